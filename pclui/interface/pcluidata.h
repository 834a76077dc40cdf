// FillPclUiData, which builds the context of one open PCL property sheet
// (PCLUIDATA, laid out in include/pcluictx.h for both PCL UI DLLs), the
// capability fillers it uses and the installed-configuration body of
// "PrinterConfig" that it keeps.
#pragma once

#include <cstddef>

#include "pcluictx.h"
#include "win/windows.h"

// Byte positions in the installed-configuration body: the 16-bit
// default-source code and output bin (option type 57).
inline constexpr size_t kConfigDefaultSource = 20;
inline constexpr size_t kConfigOutputBin = 22;

// TRUE when `context` is a context whose two self pointers point at it.
BOOL IsValidPclUiData(const PCLUIDATA* context);

// Builds the context of a sheet of `printer` on a new private heap: the
// printer's stored settings with `input` (may be NULL) merged as the working
// PCLDEVMODE, its printer-scope fields refreshed from the installed defaults,
// the model's capability arrays, the installed configuration, the help file
// and the administrator test. NULL (the heap destroyed) when the heap, a
// buffer, the printer information, the source or tray table, the dialog DLL
// or its GetTrayID, or the bin table is missing. The caller ends it with
// DestroyPclUiData.
PCLUIDATA* FillPclUiData(HANDLE printer, const DEVMODEW* input);
// Frees the option-record blocks of the context (when built) and destroys
// its heap; NULL is ignored.
void DestroyPclUiData(PCLUIDATA* context);

// The installed configuration (+88) of a context whose model index is not
// kNoModelIndex: the body of "PrinterConfig" when it is 32 bytes of version
// 1; otherwise the model's defaults, written back as "PrinterConfig" only
// when the value was absent or damaged (another size or version).
void LoadInstalledConfig(PCLUIDATA* context);
// Fills `body` (seven words) with the model's default installed configuration
// and copies the ANSI model name into the context.
void SetPrinterConfigDefaults(PCLUIDATA* context, DWORD* body);
// Sets the default-source code and the output bin of the installed
// configuration (+88) from the working PCLDEVMODE.
void SyncDefaultSourceConfig(PCLUIDATA* context);

// The capability fillers, each over the whole PCLDEVMODE by value: called
// once with NULL arrays for the count, then with arrays of that many words.
// -1 when the model's table is missing (trays: or the dialog DLL or its
// GetTrayID); bins give 0 for a model without bins.
int FillSourceCaps(PCLDEVMODE devmode, LPWORD bits, LPWORD positions);
int FillTrayCaps(PCLDEVMODE devmode, LPWORD ids, LPWORD bits, LPWORD slots);
int FillBinCaps(PCLDEVMODE devmode, LPWORD nameIds, LPWORD bits, LPWORD slots);
// OR the code-page masks of the model's list (type 276) into +192/+196.
void FillCodePageCaps(PCLUIDATA* context);
// The model's custom-size limits (type 279) into +272, zeros when missing.
void FillCustomSizeLimits(PCLUIDATA* context);

// The printer's help file (DRIVER_INFO_3), else "VJKEW2DA.HLP" in the printer
// driver directory, as a wide string on `heap`; NULL when neither is known.
LPWSTR GetHelpFilePath(HANDLE printer, HANDLE heap);
// A copy of the wide string on `heap`; NULL for NULL or when out of memory.
LPWSTR GetStringFromUnicode(LPCWSTR text, HANDLE heap);
// TRUE when the printer opens with PRINTER_ALL_ACCESS (the handle is closed
// at once); FALSE for NULL.
BOOL HasPrinterAdminAccessA(LPCSTR printerName);
BOOL HasPrinterAdminAccessW(LPCWSTR printerName);
