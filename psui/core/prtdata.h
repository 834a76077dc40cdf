// The PostScript driver's stored printer settings: the 116-byte printer
// properties record PRINTERDATA, the size-and-data value pairs of printer data,
// the TrueType substitution list, the form-to-tray and Type 1 download tables,
// the device halftone setup and the per-user keys with their migrations.
#pragma once

#include <cstddef>

#include "psui/core/ppd/ppdtypes.h"
#include "psui/core/psdevmode.h"
#include "win/windows.h"

// PRINTERDATA ------------------------------------------------------------------

inline constexpr WORD PRINTERDATA_VERSION = 0x0100;
inline constexpr DWORD PRINTERDATA_SIZE = 116;
inline constexpr DWORD PRINTERDATA_SIGNATURE = 19;
inline constexpr DWORD PRINTERDATA_MAX_OPTIONS = 64;

// Flags of PRINTERDATA.
inline constexpr DWORD PDF_METRIC = 0x1;             // the default paper is A4
inline constexpr DWORD PDF_PRINTER_HALFTONE = 0x2;   // halftoning by the printer
inline constexpr DWORD PDF_NOT_ANSI_1252 = 0x8;      // the system ANSI code page is not 1252
inline constexpr DWORD PDF_PRINTER_COLLATE = 0x20;   // collation by the printer
inline constexpr DWORD PDF_BIDI_UPDATE = 0x400000;   // automatic update of the installed options

// The printer properties record, as it is held in memory. Stored bytes are
// never cast to it: EncodePrinterData and DecodePrinterData convert.
struct PRINTERDATA {
  WORD version;           // 0x0100
  WORD size;              // 116
  DWORD signature1;       // 19
  DWORD flags;            // PDF_*
  DWORD freeMem;          // free printer memory, bytes
  DWORD installedMem;     // number that begins the current VMOption option
  DWORD jobTimeout;
  DWORD waitTimeout;
  BYTE reserved[16];
  WORD ppdCrc;            // CRC-16 of the PPD file
  WORD optionCount;       // installable-option bytes in use
  BYTE options[PRINTERDATA_MAX_OPTIONS];  // current option of each installable group, by slot
  DWORD signature2;       // 19
};
static_assert(sizeof(PRINTERDATA) == PRINTERDATA_SIZE);
static_assert(offsetof(PRINTERDATA, flags) == 8 && offsetof(PRINTERDATA, freeMem) == 12);
static_assert(offsetof(PRINTERDATA, installedMem) == 16 && offsetof(PRINTERDATA, waitTimeout) == 24);
static_assert(offsetof(PRINTERDATA, reserved) == 28 && offsetof(PRINTERDATA, ppdCrc) == 44);
static_assert(offsetof(PRINTERDATA, optionCount) == 46 && offsetof(PRINTERDATA, options) == 48);
static_assert(offsetof(PRINTERDATA, signature2) == 112);

// Writes the record as its 116 stored little-endian bytes.
void EncodePrinterData(const PRINTERDATA* record, BYTE out[PRINTERDATA_SIZE]);
// Reads stored bytes into a record: FALSE (record untouched) unless `size`
// is exactly 116. Nothing but the length is checked here.
BOOL DecodePrinterData(const BYTE* bytes, DWORD size, PRINTERDATA* record);
// 1 when both are given, the version is 0x0100, the size 116, both
// signatures 19 and the CRC-16 that of the PPD; else 0.
BOOL IsLatestPRINTERDATA(const PRINTERDATA* record, const PPDOBJ* ppd);

// Size-and-data pairs ---------------------------------------------------------------

// Indices of the pairs: substitution list, form-to-tray table, PRINTERDATA,
// Type 1 download table, default configuration data, default PSDEVMODE.
enum : DWORD {
  PAIR_TTSUBST = 0,
  PAIR_TRAYFORM = 1,
  PAIR_PRINTERDATA = 2,
  PAIR_DLFONT = 3,
  PAIR_DEFDRVCFG = 4,
  PAIR_CURDEFDEVMODE = 5,
  PAIR_COUNT = 6,
};

// Reads the REG_DWORD size value of pair `index`, then its data value into a
// new GlobalAlloc block of that size (caller frees) with the size in
// *sizeOut. Null (and *sizeOut 0) when the index is unknown, the size value is
// missing, not 4 bytes or 0, or the data value is missing or of another size.
PBYTE GetPrinterDataFromRegistry(HANDLE printer, DWORD* sizeOut, DWORD index);
// Writes the size value, then the data value (REG_BINARY). 1 when both were
// written; 0 when either failed. A failed size write leaves both untouched;
// a failed data write leaves a pair that reads as absent.
BOOL SavePrinterDataToRegistry(HANDLE printer, const BYTE* data, DWORD size, DWORD index);

// Printer properties ----------------------------------------------------------------

// A new record with the defaults from the PPD, the locale and the switches
// "PrinterHT" and "FreeMem" (caller frees with GlobalFree); null for a null
// PPD or when memory is short.
PRINTERDATA* DefaultPrinterProperties(HANDLE printer, const PPDOBJ* ppd);
// The stored record when it is current for the PPD, in a new GlobalAlloc
// block (caller frees); null when absent, malformed or not current.
PRINTERDATA* GetPrinterProperties(HANDLE printer, const PPDOBJ* ppd);
// Writes "FreeMem" (kilobytes), "PrinterHT" (flag 0x2 as 32 bits) and the
// record as pair 2, stopping at the first write that fails. 1 when all were
// written; 0 for a missing record, a size other than 116 or a failed write.
BOOL SavePrinterProperties(HANDLE printer, const PPDOBJ* ppd, const PRINTERDATA* record, DWORD size);

// The device halftone setup ----------------------------------------------------------

inline constexpr DWORD DEVHTINFO_SIZE = 132;
// Writes the 132 bytes as "CurDevHTInfo"; 1 on success.
BOOL SaveDeviceHalftoneSetup(HANDLE printer, const BYTE* setup);
// Reads "CurDevHTInfo" into the 132-byte buffer: 1 only when exactly 132
// bytes were stored; the buffer is left unchanged otherwise.
BOOL GetDeviceHalftoneSetup(HANDLE printer, BYTE* buffer);

// Small printer-data helpers ----------------------------------------------------------

// Writes and deletes "TempAccessData": 1 when the user may change printer
// data, 0 when the write fails.
BOOL CanAccessPrinterData(HANDLE printer);
// PRINTER_INFO_<level> or DRIVER_INFO_<level> (wide) in a zeroed GlobalAlloc
// block (caller frees); null unless the size query fails with
// ERROR_INSUFFICIENT_BUFFER and the read then succeeds.
PBYTE MyGetPrinter(HANDLE printer, DWORD level);
PBYTE MyGetPrinterDriver(HANDLE printer, DWORD level);
// Reads a 32-bit printer-data value of at most 4 bytes into *value; an
// absent or longer value leaves *value unchanged. TRUE when read.
BOOL GetRegSwitch(HANDLE printer, LPCWSTR name, DWORD* value);
// Whether the system default locale's country uses metric paper. With
// `extended` 0 every country but 1 and 2 is metric; otherwise 50-54, 56-59
// and 500-599 use Letter too. 0 when the locale cannot be read.
BOOL IsMetricCountry(BOOL extended);

// The TrueType substitution list ------------------------------------------------

// One node: a TrueType face and the printer font that replaces it, allocated
// with both strings in one GlobalAlloc block.
struct TTSUBSTNODE {
  TTSUBSTNODE* next;
  LPWSTR face;
  LPWSTR font;
};

// Ids of the first string of each run of defaults in the font resource DLL.
inline constexpr UINT kSubstRunIds[] = {5300, 5500, 5700, 5900, 6100};

// A new node with copies of the two strings (lengths in units); null when
// memory is short.
TTSUBSTNODE* NewSubstNode(LPCWSTR face, size_t faceLength, LPCWSTR font, size_t fontLength);
// One run of default strings "face,font" from id `firstId` on, until an id
// is missing; each node goes to the front. Strings without a comma, or with
// an empty face or font, are skipped. Null for none.
TTSUBSTNODE* GetSubTableResource(HMODULE module, UINT firstId);
// Appends `more` at the end of `list`; answers the head.
TTSUBSTNODE* AddSubTables(TTSUBSTNODE* list, TTSUBSTNODE* more);
// The five runs of defaults, chained in order; null when there are none.
TTSUBSTNODE* DefaultTrueTypeSubstTable(HMODULE fontResourceModule);
// The node of that face (exact comparison), moved to the front of *listHead;
// null when there is none.
TTSUBSTNODE* FindTrueTypeSubst(TTSUBSTNODE** listHead, LPCWSTR face);
// The defaults overridden and preceded by the stored pairs of pair 0, when
// "TTFontSubTableVer" is 2. Free with FreeSubTable.
TTSUBSTNODE* CurrentTrueTypeSubstTable(HANDLE printer, HMODULE fontResourceModule);
// Bytes of the stored multi-string: twice the total of (face + font + 2)
// characters, plus 2.
DWORD SizeOfSubTable(const TTSUBSTNODE* list);
// The stored multi-string of the list in a new GlobalAlloc block; null when
// memory is short.
PBYTE BuildSubTableBytes(const TTSUBSTNODE* list, DWORD* size);
// Parses stored multi-string bytes into the list as CurrentTrueTypeSubstTable
// does: each face and font pair replaces a node of the face or goes to the
// front. Reading stops at the empty string, at a face without a font or at
// the end of the bytes. FALSE when memory ran out.
BOOL MergeStoredSubstPairs(TTSUBSTNODE** listHead, const BYTE* bytes, DWORD size);
// Writes the list as pair 0, then "TTFontSubTableVer" = 2 (only when the
// pair was written). The module is not read. 1 on success.
BOOL SaveTrueTypeSubstTable(HANDLE printer, HMODULE fontResourceModule, const TTSUBSTNODE* list);
// Frees every node.
void FreeSubTable(TTSUBSTNODE* list);

// The form-to-tray table --------------------------------------------------------

// The stored table, a pointer just past its 16-bit count word; null when
// absent, when the count word is not the stored size, or when its entries
// (three strings and a flag word each, then an empty string) do not fit.
PWSTR CurrentFormTrayTable(HANDLE printer);
// Frees a table of CurrentFormTrayTable (from its count word).
void FreeFormTrayTable(PWSTR table);
// The parts of the entry at `entry` (pointers into the table) and the next
// entry; at the terminating empty string the same pointer, nothing filled.
PWSTR EnumFormTrayTable(PWSTR entry, PWSTR* tray, PWSTR* form, PWSTR* printerForm, WORD* flag);
// Whether `bytes` hold a whole table: a count word equal to `size` and
// entries that end with an empty string inside it.
BOOL IsValidFormTrayTable(const BYTE* bytes, DWORD size);
// Stores a whole table (from its count word) as pair 1; 0 when the table is
// not valid or a write failed.
BOOL SaveFormTrayTable(HANDLE printer, const BYTE* table, DWORD size);

// The Type 1 download table ---------------------------------------------------

// The stored multi-string (caller frees with FreeType1DownloadTable), or a
// shared empty multi-string when absent or not ended by an empty string.
PWSTR CurrentType1DownloadTable(HANDLE printer);
// Frees a table of CurrentType1DownloadTable; the shared empty one is kept.
void FreeType1DownloadTable(PWSTR table);
// Stores the multi-string as pair 3; 1 on success.
BOOL SaveType1DownloadTable(HANDLE printer, const BYTE* table, DWORD size);

// Per-user keys -------------------------------------------------------------------

// A GlobalAlloc copy of the name with every backslash turned into a comma;
// null for a null or empty name.
LPWSTR FixPrtObjNameForReg(LPCWSTR name);
// Opens (KEY_READ) or with `create` creates (KEY_ALL_ACCESS) the printer's
// per-user key under HKEY_CURRENT_USER or HKEY_USERS\.DEFAULT; creation is
// reported to the uninstall log. 1 with the key, 0 with a null key.
BOOL GetPrtObjUserRegHandle(HANDLE printer, HKEY root, HKEY* keyOut, BOOL create);
// One value of the per-user key (opened and closed here when `key` is null)
// in a new GlobalAlloc block with its size; null and 0 when absent or empty.
PBYTE GetPtrObjUserRegKeyValue(HANDLE printer, HKEY root, HKEY key, DWORD* sizeOut, LPCWSTR valueName);
// Moves the default user's "CurDefPSDEVMODE" and "DefDrvCfgData" into the
// current user's per-printer key; the default user's key is deleted only
// when everything it held was copied. FALSE when something could not be moved.
BOOL MoveHKUDEVMODERegData(HANDLE printer);
// Moves "EnableSummary" and the default user's text-stamp list to the
// current user (see the store of the stamps). FALSE when a copy failed; the
// default user's values are then kept.
BOOL RestoreRegKeyInfo(LPCWSTR printerName, HANDLE printer);
// Opens or creates the user's list key, keeps its handle in dm->userListKey
// and, when the user has no list yet, moves the machine-wide list there.
// FALSE when the key cannot be had.
BOOL RegCompatibility(PSDEVMODE* dm, HANDLE printer);
// Replaces the key's DACL by full control for the current user, SYSTEM and
// Administrators only. 1 on success, 0 when a security call fails.
BOOL ResetKeySecurity(HKEY key);

// Module and process names ------------------------------------------------------

// The module's path as a GlobalAlloc string (caller frees); with
// `fullPath` 0 only the part after the last backslash (null when none).
LPWSTR TvrGetModuleFileName(HMODULE module, BOOL fullPath);
// With a null module: whether the process is "explorer.exe" or
// "tvrdcm.exe", without regard to case. FALSE for any other module.
BOOL IsProcPrtFolderLike(HMODULE module);
