// The sheet context PCLUIDATA of one open PCL property sheet, as both PCL
// UI DLLs lay it out: VJKEW2DA builds it (1532 bytes on a private heap,
// valid while the pointers at 0 and 1528 point at itself) and hands it to
// the dialog DLL's pages, which read and write its fields in place; and
// the head of the option records its two blocks hold.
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
  BYTE unusedAfterModelIndex[2];
  LPBYTE pendingWatermarks;        // 212 the engine's watermark edits not yet applied (on the heap), or NULL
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
static_assert(offsetof(PCLUIDATA, pendingWatermarks) == 212);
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

// The head of every option record: size, option type, the refresh tag of the
// model table, and the changed flag that pages set and RefreshProc clears.
typedef struct _OPTRECHEAD {
  WORD size;
  WORD type;
  BYTE tag;
  BYTE changed;
} OPTRECHEAD;
static_assert(sizeof(OPTRECHEAD) == 6 && offsetof(OPTRECHEAD, changed) == 5);
