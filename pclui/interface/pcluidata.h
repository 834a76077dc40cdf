// PCLUIDATA, the context of one open PCL property sheet (1532 bytes on a
// private heap, valid while the pointers at 0 and 1528 point at itself), with
// FillPclUiData that builds it, the capability fillers it uses and the
// installed-configuration body of "PrinterConfig" that it keeps.
#pragma once

#include <cstddef>

#include "pcldevmode.h"
#include "win/windows.h"

// The option-type slots: index t (1-124) points at the record of type t.
inline constexpr int kOptTypeSlots = 125;
// The installed-configuration body of "PrinterConfig" (seven 32-bit words).
inline constexpr int kPrinterConfigWords = 7;
inline constexpr int kDocumentPages = 10;
// The model index of a printer without a model of its own. It guards every
// read and write of "PrinterConfig".
inline constexpr WORD kNoModelIndex = 255;

// The sheet's compstui callback (pfnComPropSheet).
typedef LONG_PTR(CALLBACK* PCLSHEETCALLBACK)(HANDLE sheet, UINT function, LPARAM first, LPARAM second);

struct _OPTRECHEAD;
typedef struct _PCLUIDATA {
  struct _PCLUIDATA* self;         // 0 validity check, with selfEnd
  DWORD mayChange;                 // 4 nonzero: the user may change settings
  HANDLE printer;                  // 8
  HANDLE heap;                     // 12 the private heap of the context
  PCLSHEETCALLBACK sheetCallback;  // 16
  HANDLE sheetHandle;              // 20
  LPWSTR printerName;              // 24 from PRINTER_INFO_2
  LPWSTR driverName;               // 28 from PRINTER_INFO_2
  LPSTR printerNameA;              // 32 the printer name in the ANSI code page
  DWORD documentSheetStarted;      // 36
  WORD documentPages;              // 40 document pages initialised
  WORD documentApplies;            // 42
  WORD devicePages;                // 44
  WORD deviceApplies;              // 46
  BYTE deviceUpdatePending;        // 48
  BYTE unusedAfterUpdate[3];
  DWORD helpUsed;                  // 52
  DWORD printerDataReadOnly;       // 56 1 when printer data could not be written at the start
  DWORD printerFolderProcess;      // 60
  LPWSTR helpFile;                 // 64
  HMODULE bitmapResourceDll;       // 68
  HMODULE bitmapUtilityDll;        // 72
  FARPROC paintPrinter;            // 76
  FARPROC managePalette;           // 80
  HWND summaryWindow;              // 84
  DWORD installedConfig[kPrinterConfigWords];  // 88 the body of "PrinterConfig", current
  DWORD appliedConfig[kPrinterConfigWords];    // 116 as of the last start or apply
  DWORD defaultConfig[kPrinterConfigWords];    // 144 the model's defaults
  WORD pageFlags[kDocumentPages];  // 172
  DWORD charSetMask1;              // 192 OR of the model's code-page masks
  DWORD charSetMask2;              // 196
  DWORD sheetResult;               // 200
  DWORD unsavedChanges;            // 204
  WORD modelIndex;                 // 208 kNoModelIndex: no model
  BYTE unusedAfterModelIndex[6];
  WORD metric;                     // 216 1 when the locale is not the US one; the size dialogs' unit
  WORD statusWindowChanged;        // 218 1 when a profile operation changed statusWindow
  LPVOID engine;                   // 220 common UI engine record, or NULL
  DWORD deviceSheet;               // 224
  DWORD sourceCount;               // 228
  LPWORD sourceBits;               // 232
  LPWORD sourcePositions;          // 236
  DWORD trayCount;                 // 240
  LPWORD trayIds;                  // 244
  LPWORD trayBits;                 // 248
  LPWORD traySlots;                // 252
  DWORD binCount;                  // 256 0: no output bins
  LPWORD binNameIds;               // 260
  LPWORD binBits;                  // 264
  LPWORD binSlots;                 // 268
  WORD customLimits[4];            // 272 1/1200 inch, zeros when missing
  BYTE unusedAfterLimits[4];
  char refreshProcName[128];       // 284 "RefreshProc", the export the pages bind
  LPBYTE optRecs;                  // 412 current OPTRECLIST block
  LPBYTE appliedOptRecs;           // 416 the block as of the last apply
  DWORD optRecsSize;               // 420 bytes in each block
  struct _OPTRECHEAD* slots[kOptTypeSlots];         // 424 + 4t
  struct _OPTRECHEAD* appliedSlots[kOptTypeSlots];  // 924 + 4t
  PCLDEVMODE* workingDevmode;      // 1424 1257-byte heap buffer
  PCLDEVMODE* defaultDevmode;      // 1428 1257-byte heap buffer
  HMODULE pclUiModule;             // 1432 this DLL, for the pages' bindings by name
  HMODULE dialogDll;               // 1436 loaded for this sheet
  LONG_PTR sheetFrameProc;         // 1440
  LPBYTE watermarkWork1;           // 1444 204-byte WATERMARKINFO
  LPBYTE watermarkWork2;           // 1448 204-byte WATERMARKINFO
  DWORD administrator;             // 1452 HasPrinterAdminAccessW
  DWORD holdOptionsEditable;       // 1456 1 from creation
  char accountId[17];              // 1460 the confirmed account ID, at most 16 digits
  BYTE editedWatermarkId;          // 1477 the watermark the editor has open, 0 none
  WORD colorCaps;                  // 1478 PCLMODELREC word at devmode 400
  WORD fontCaps;                   // 1480 devmode 392
  WORD jobCaps;                    // 1482 devmode 394
  WORD dialogDllChoice;            // 1484 devmode 416
  WORD dialogValue;                // 1486 devmode 412
  WORD printRate;                  // 1488 devmode 350
  WORD paperTable;                 // 1490 devmode 354
  char modelName[32];              // 1492 ANSI, from devmode 239
  DWORD engineFlag;                // 1524
  struct _PCLUIDATA* selfEnd;      // 1528 validity check, with self
} PCLUIDATA, *PPCLUIDATA;

static_assert(sizeof(PCLUIDATA) == 1532);
static_assert(offsetof(PCLUIDATA, mayChange) == 4 && offsetof(PCLUIDATA, printer) == 8);
static_assert(offsetof(PCLUIDATA, heap) == 12 && offsetof(PCLUIDATA, sheetCallback) == 16);
static_assert(offsetof(PCLUIDATA, sheetHandle) == 20 && offsetof(PCLUIDATA, printerName) == 24);
static_assert(offsetof(PCLUIDATA, driverName) == 28 && offsetof(PCLUIDATA, printerNameA) == 32);
static_assert(offsetof(PCLUIDATA, documentSheetStarted) == 36 && offsetof(PCLUIDATA, documentPages) == 40);
static_assert(offsetof(PCLUIDATA, documentApplies) == 42 && offsetof(PCLUIDATA, devicePages) == 44);
static_assert(offsetof(PCLUIDATA, deviceApplies) == 46 && offsetof(PCLUIDATA, deviceUpdatePending) == 48);
static_assert(offsetof(PCLUIDATA, helpUsed) == 52 && offsetof(PCLUIDATA, printerDataReadOnly) == 56);
static_assert(offsetof(PCLUIDATA, printerFolderProcess) == 60 && offsetof(PCLUIDATA, helpFile) == 64);
static_assert(offsetof(PCLUIDATA, bitmapResourceDll) == 68 && offsetof(PCLUIDATA, bitmapUtilityDll) == 72);
static_assert(offsetof(PCLUIDATA, paintPrinter) == 76 && offsetof(PCLUIDATA, managePalette) == 80);
static_assert(offsetof(PCLUIDATA, summaryWindow) == 84 && offsetof(PCLUIDATA, installedConfig) == 88);
static_assert(offsetof(PCLUIDATA, appliedConfig) == 116 && offsetof(PCLUIDATA, defaultConfig) == 144);
static_assert(offsetof(PCLUIDATA, pageFlags) == 172 && offsetof(PCLUIDATA, charSetMask1) == 192);
static_assert(offsetof(PCLUIDATA, charSetMask2) == 196 && offsetof(PCLUIDATA, sheetResult) == 200);
static_assert(offsetof(PCLUIDATA, unsavedChanges) == 204 && offsetof(PCLUIDATA, modelIndex) == 208);
static_assert(offsetof(PCLUIDATA, metric) == 216 && offsetof(PCLUIDATA, statusWindowChanged) == 218);
static_assert(offsetof(PCLUIDATA, engine) == 220);
static_assert(offsetof(PCLUIDATA, deviceSheet) == 224 && offsetof(PCLUIDATA, sourceCount) == 228);
static_assert(offsetof(PCLUIDATA, sourceBits) == 232 && offsetof(PCLUIDATA, sourcePositions) == 236);
static_assert(offsetof(PCLUIDATA, trayCount) == 240 && offsetof(PCLUIDATA, trayIds) == 244);
static_assert(offsetof(PCLUIDATA, trayBits) == 248 && offsetof(PCLUIDATA, traySlots) == 252);
static_assert(offsetof(PCLUIDATA, binCount) == 256 && offsetof(PCLUIDATA, binNameIds) == 260);
static_assert(offsetof(PCLUIDATA, binBits) == 264 && offsetof(PCLUIDATA, binSlots) == 268);
static_assert(offsetof(PCLUIDATA, customLimits) == 272 && offsetof(PCLUIDATA, refreshProcName) == 284);
static_assert(offsetof(PCLUIDATA, optRecs) == 412 && offsetof(PCLUIDATA, appliedOptRecs) == 416);
static_assert(offsetof(PCLUIDATA, optRecsSize) == 420 && offsetof(PCLUIDATA, slots) == 424);
static_assert(offsetof(PCLUIDATA, appliedSlots) == 924 && offsetof(PCLUIDATA, workingDevmode) == 1424);
static_assert(offsetof(PCLUIDATA, defaultDevmode) == 1428 && offsetof(PCLUIDATA, pclUiModule) == 1432);
static_assert(offsetof(PCLUIDATA, dialogDll) == 1436 && offsetof(PCLUIDATA, sheetFrameProc) == 1440);
static_assert(offsetof(PCLUIDATA, watermarkWork1) == 1444 && offsetof(PCLUIDATA, watermarkWork2) == 1448);
static_assert(offsetof(PCLUIDATA, administrator) == 1452 && offsetof(PCLUIDATA, holdOptionsEditable) == 1456);
static_assert(offsetof(PCLUIDATA, accountId) == 1460 && offsetof(PCLUIDATA, editedWatermarkId) == 1477);
static_assert(offsetof(PCLUIDATA, colorCaps) == 1478 && offsetof(PCLUIDATA, fontCaps) == 1480);
static_assert(offsetof(PCLUIDATA, jobCaps) == 1482 && offsetof(PCLUIDATA, dialogDllChoice) == 1484);
static_assert(offsetof(PCLUIDATA, dialogValue) == 1486 && offsetof(PCLUIDATA, printRate) == 1488);
static_assert(offsetof(PCLUIDATA, paperTable) == 1490 && offsetof(PCLUIDATA, modelName) == 1492);
static_assert(offsetof(PCLUIDATA, engineFlag) == 1524 && offsetof(PCLUIDATA, selfEnd) == 1528);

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
