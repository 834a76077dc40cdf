// The PSDEVMODE's own rules: its defaults from the PPD and the locale, the
// test for a current record, the checked merge of a caller's public fields,
// the document option bytes behind the public fields, the halftone table,
// the colour adjustment check and the record's CRC-32.
#pragma once

#include "common/htpattern.h"
#include "psui/core/ppd/ppdtypes.h"
#include "psui/core/prtdata.h"
#include "psui/core/psdevmode.h"
#include "win/windows.h"

// Bits of the job and PostScript option word (flags1).
inline constexpr DWORD PSDM1_COMPRESS_HIGH = 0x00000400;
inline constexpr DWORD PSDM1_ENUM_DEV_FONTS = 0x00000800;
inline constexpr DWORD PSDM1_LANDSCAPE_MINUS90 = 0x00002000;
inline constexpr DWORD PSDM1_RES_VARIANT = 0x00004000;
inline constexpr DWORD PSDM1_CTRLD_END = 0x00010000;
inline constexpr DWORD PSDM1_BINARY = 0x00040000;
inline constexpr DWORD PSDM1_NO_PJL = 0x00080000;
inline constexpr DWORD PSDM1_FONT_SUBST = 0x40000000;
inline constexpr DWORD PSDM1_DEFAULT = 0x40010800;
// Bits of the further option word (flags2).
inline constexpr DWORD PSDM2_RES_KIND4 = 0x100;
// Bit of the download format word: send Level 3 font forms.
inline constexpr DWORD PSDL_LEVEL3_FONTS = 0x10;

// dmFields of every defaulted record, and what a colour PPD adds.
inline constexpr DWORD PSDM_DEFAULT_FIELDS = 0x14713;
inline constexpr DWORD PSDM_COLOR_FIELDS = 0x1800800;
// The smallest public part a caller's record may have: the header through dmFields.
inline constexpr DWORD PSDM_MIN_PUBLIC = 76;

// Fills all 1804 bytes with the defaults for the PPD (colour, duplex and
// collate from the PPD, Letter or, with `a4`, A4); `deviceName` (may be
// null) is cut to 31 units. Returns 1; 0 for a null record or PPD.
BOOL SetDefaultDevMode(PSDEVMODE* dm, LPCWSTR deviceName, PPDOBJ* ppd, BOOL a4);
// 1 when all three are given, the driver version is 0x0100, dmSize 220,
// dmDriverExtra 1584, both signatures 43 and the CRC-16 the PPD's; else 0.
// The caller has made sure that 1804 bytes can be read.
BOOL IsLatestPSDEVMODE(const PSDEVMODE* dm, LPCWSTR deviceName, const PPDOBJ* ppd);
// Whether the `given` bytes at `dm` hold a DEVMODE header that can be read:
// at least the header through dmFields, a dmSize of at least that and a
// dmSize plus dmDriverExtra within `given`. Nothing is read before `given`
// is checked.
BOOL CheckCallerDevMode(const DEVMODEW* dm, DWORD given);
// Merges the caller's public fields into `dm` by the merge rules; only the
// fields that lie inside the caller's dmSize are read, and nothing at all
// unless CheckCallerDevMode accepts the `given` bytes. Returns 1 always
// (doing nothing when an argument is missing).
BOOL MergeDEVMODEEx(PSDEVMODE* dm, const DEVMODEW* callerDm, DWORD given, PPDOBJ* ppd);
// MergeDEVMODEEx for a caller's record whose size only its header states
// (dmSize plus dmDriverExtra is taken as given).
BOOL MergeDEVMODE(PSDEVMODE* dm, const DEVMODEW* callerDm, PPDOBJ* ppd);
// Brings the document option bytes in line with the public fields named in
// `fields` (Collate, Duplex, InputSlot) and always the PageSize byte with
// dmPaperSize; an option not found gives 255, missing groups are skipped.
void DevModeFieldsToOptions(PSDEVMODE* dm, DWORD fields, PPDOBJ* ppd);
// Selects option `index` (or the option named `keyword` when given) of the
// group at list position `group`: an installable group's byte in
// `printerData` (slot below 64), a document group's byte in the record
// with the public field it stands for. An unknown option changes nothing.
void SetOptFeatCurrentSetting(HANDLE printer, PPDOBJ* ppd, PSDEVMODE* dm, PRINTERDATA* printerData, WORD group,
                              WORD index, const char* keyword);
// For each installable (document) group with a keyword and options, the
// printer-data value named by the keyword selects its option when present.
void ReadOptSettings(HANDLE printer, PPDOBJ* ppd, PRINTERDATA* printerData);
void ReadFeatSettings(HANDLE printer, PPDOBJ* ppd, PSDEVMODE* dm);

// The halftone table: the state of the enumeration over Resolution options.
struct HTENUMSTATE {
  PSDEVMODE* dm;
  const PPDOBJ* ppd;
  DWORD count;
};
// Fills the next entry from one Resolution option (at most 8); returns
// TRUE to go on.
BOOL GetFreqAngValues(LISTITEM* option, PVOID state);
// Frequency and angle of the entry of dmPrintQuality (60 and 45 when none);
// the setters store into every matching entry.
SHORT GetCurrentFreq(const PSDEVMODE* dm);
SHORT GetCurrentAng(const PSDEVMODE* dm);
void SetCurrentFreq(PSDEVMODE* dm, SHORT value);
void SetCurrentAng(PSDEVMODE* dm, SHORT value);
// The default TrueType download format: 2 (Type 1).
DWORD GetDefdownloadFmt();

// Sets the default COLORADJUSTMENT (size 24, gammas and reference white
// 10000, the rest 0). ValidateColorAdj checks one: a size other than 24 or
// flags beyond CA_NEGATIVE and CA_LOG_FILTER replace the whole record by the
// default; each field outside its range (illuminant 0-8, gammas 1344-65000,
// black 0-4000, white 6000-10000, contrast, brightness, colourfulness and
// tint -100 to 100) gets its default. 1 when it passed unchanged, else 0
// (also for a null record). Exported for the driver's other components.
void DefaultColorAdj(COLORADJUSTMENT* adjustment);
TVR_EXPORT BOOL WINAPI ValidateColorAdj(COLORADJUSTMENT* adjustment);

// The reflected CRC-32 (0xEDB88320) from 0xFFFFFFFF, without the final
// inversion; "abc" gives 0xCADBBE3D.
DWORD CalcCRC32(const BYTE* bytes, DWORD size, DWORD crc = 0xFFFFFFFF);
// CalcCRC32 over the first dmSize bytes with DM_COLLATE counted as set in
// dmFields; the record is not written. 0 for a null record or a dmSize
// below the header.
DWORD Filter_CalcCRC32(const DEVMODEW* dm);

// Selects PageSize option `index` into the option byte at `slot` with its
// paper number; with 255 the user form `formName` of the forms database, as
// a custom size (byte 255, dmFormName, dmPaperSize 256) when the PPD takes
// its size. Nothing changes otherwise.
void SetFormsTypeCurrentSetting(HANDLE printer, PPDOBJ* ppd, PSDEVMODE* dm, WORD slot, WORD index, LPCWSTR formName);
// 1 when the forms database has a form of exactly that name that the
// printer can print: a built-in or printer form whose ANSI name matches,
// without regard to case, the translation of a PageSize option (its paper
// number goes to *paperOut when given), or a user form that fits the PPD's
// custom page size. Else 0 (also for a missing printer, PPD or name).
// Exported.
TVR_EXPORT BOOL WINAPI FindPrinterForms(HANDLE printer, PPDOBJ* ppd, LPCWSTR formName, WORD* paperOut);
// The opposites of ReadOptSettings and ReadFeatSettings: the keyword of each
// group's current option written as the printer-data value named by the
// group's keyword (REG_SZ, ANSI, terminated), directly through the spooler;
// the document writer skips PageSize. Nothing happens when an argument is
// missing. Exported.
TVR_EXPORT VOID WINAPI WriteOptSettings(HANDLE printer, PPDOBJ* ppd, const PRINTERDATA* printerData);
TVR_EXPORT VOID WINAPI WriteFeatSettings(HANDLE printer, PPDOBJ* ppd, const PSDEVMODE* dm);
