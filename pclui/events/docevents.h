// The document events of the PCL driver (DrvDocumentEvent): the job's
// PCLDEVMODE prepared before the renderer sees it, the renderer's interface
// check, the font names, account IDs and option records handed over at the
// first page, the watermark requests of every page, the instruction page at
// the end of the document, and a DEVMODE an application saves with escape
// 5021. Also ConvertTagListToDevmode, a whole job DEVMODE from option records.
#pragma once

#include "pcldevmode.h"
#include "win/docevent.h"
#include "win/fontenum.h"
#include "win/windows.h"

// GDI's call around every printer DC of the driver. Answers per event: 1 or
// -1 for CREATEDCPRE/RESETDCPRE (the job DEVMODE, a GlobalAlloc block, goes
// to `*out` and is freed at the matching POST event; on -1 it is freed and
// `*out` is null); -1 for a POST event without its input, else 1; 0 for
// ABORTDOC and for codes it does not know; 1 for the others.
TVR_EXPORT int WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, PVOID in, ULONG outSize,
                                       PVOID out);

// A whole job DEVMODE for `printerName` from the option-record list `list`
// into `devmode` (1256 bytes), marked as a converted job (job origin 0x80).
// With a null buffer answers 1256, the size to allocate; 1 when filled, 0
// when the printer cannot be opened or read. The two numbers are not used.
TVR_EXPORT int WINAPI ConvertTagListToDevmode(DWORD unused1, LPCWSTR printerName, LPBYTE list, PCLDEVMODE* devmode,
                                              DWORD unused2);

// The job-origin byte of a DEVMODE this DLL prepared, and of one that
// ConvertTagListToDevmode made.
inline constexpr BYTE kJobOriginPrepared = 1;
inline constexpr BYTE kJobOriginConverted = 0x80;

// CREATEDCPRE/RESETDCPRE: a fresh job DEVMODE for `printer` (the stored
// settings with `input` merged) in a GlobalAlloc block stored in `*out`,
// with its page formats, available memory, per-program choices, overlay
// macros and paper association. 1, or -1 (last error ERROR_INVALID_DATA
// when the block or the settings cannot be had) with the block freed and
// `*out` null.
int PrepareJobDevmode(HANDLE printer, PCLDEVMODE** out, LPCWSTR deviceName, const DEVMODEW* input);

// Fills the page-format records 1 to 3 of `devmode` for the printer named
// `printerName`; false at the first record GetPaperFormat refuses.
bool FillJobPageFormats(LPCSTR printerName, HANDLE printer, PCLDEVMODE* devmode);

// Finds the ids of the two overlay macros the DEVMODE names in the printer's
// "Macro" list into `id1` and `id2` (0 when not found) and `selected` (id 1
// when the overlay option is set, else id 2). A macro of the wrong language
// for the job (6 for PCL XL, else 5) clears its overlay name instead.
void ResolveJobMacros(PCLDEVMODE* devmode, WORD* id1, WORD* selected, WORD* id2, HANDLE printer);

// Copies the settings, overlays and watermark ids of the paper association
// whose paper is the one of page-format record 1 into the DEVMODE; nothing
// when the printer has no such association.
void ApplyPaperAssociation(PCLDEVMODE* devmode, HANDLE printer);

// Sets the job-origin byte to kJobOriginPrepared unless it holds
// kJobOriginConverted.
void MarkJobDevmode(HANDLE printer, PCLDEVMODE* devmode);

// The font enumeration of CREATEDCPOST/RESETDCPOST: a count and, once
// allocated, the 64-byte slots the face names go to.
typedef struct _FONTENUMCTX {
  DWORD count;
  BYTE* slots;
} FONTENUMCTX;
static_assert(sizeof(FONTENUMCTX) == 8);
// One 64-byte slot of the font-name list: the face name in 32 wide characters.
inline constexpr size_t kFontNameSlot = 64;

// Counts (slots null) or fills the family of `font` unless it is a device
// font that is not TrueType. `lParam` is the FONTENUMCTX. Always 1.
int CALLBACK FontFamilyEnumProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM lParam);

// The message box of a renderer that does not speak this DLL's escapes,
// with the printer's name in the dialog DLL's text.
void ShowDocEventError(HANDLE printer, const PCLDEVMODE* devmode);

// The steps of the page and document events, each answering the event's
// result: STARTPAGE (account IDs and option records at the first page, the
// watermarks behind the page), ENDPAGE (the watermarks over it) and ENDDOC
// (the manual-duplex instruction page of a recorded job).
int StartPageEvent(HANDLE printer, HDC dc);
int EndPageEvent(HANDLE printer, HDC dc);
int EndDocEvent(HANDLE printer, HDC dc);
// Hands a recording renderer the option records of `devmode` (escape 5015,
// when it answers it); silent when a context cannot be had.
void SendOptionRecords(HANDLE printer, HDC dc, const PCLDEVMODE* devmode);

// The application's escape 5021: stores a valid DEVMODE of `size` bytes as
// the printer's current settings (printer data, the per-user key and the
// stored configuration block), without its hold PIN. Only for a caller with
// the right to change the printer; anything else changes nothing. True
// when stored.
bool SaveEscapeDevmode(HANDLE printer, const BYTE* devmode, ULONG size);
