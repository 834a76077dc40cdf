// The context of one open sheet or silent settings request, UIDATA: the
// printer, its PPD, the printer properties and the working PSDEVMODE, on a
// private heap that the record owns; built by FillUiData and valid while its
// two self pointers point to it.
#pragma once

#include "psui/core/ppd/ppdtypes.h"
#include "psui/core/prtdata.h"
#include "psui/core/psdevmode.h"
#include "win/windows.h"

// Sheet kinds.
inline constexpr DWORD UIDATA_DOCUMENT_SHEET = 0;
inline constexpr DWORD UIDATA_DEVICE_SHEET = 1;

struct UIDATA {
  UIDATA* self;                // points to the record while it is valid
  DWORD sheetKind;             // UIDATA_DOCUMENT_SHEET or UIDATA_DEVICE_SHEET
  DWORD mayChange;             // 1 when the user may change the settings
  DWORD noMoreConflictDialogs; // the user asked the sheet to report no more conflicts
  HANDLE printer;
  PPDOBJ* ppd;                 // through the one-entry cache
  HANDLE heap;                 // the record's private heap
  PVOID comPropSheet;          // compstui's callback
  HANDLE comPropSheetHandle;   // compstui's sheet handle
  LPWSTR driverName;           // on the heap
  PRINTERDATA printerData;     // copy of the printer properties
  BYTE unused[4];              // no meaning; the PSDEVMODE starts at byte 160
  PSDEVMODE devMode;           // the working record
  DWORD paperCount;
  PVOID paperNames;            // 64 UTF-16 units each
  PVOID paperNumbers;          // 16-bit each
  PVOID paperValues;           // a second 16-bit value per paper
  DWORD sourceCount;
  PVOID sourceNames;           // 24 UTF-16 units each
  DWORD resolutionCount;
  PVOID resolutions;           // 8 bytes each
  PVOID deviceHalftone;        // the device halftone setup that the device sheet edits
  UIDATA* selfAgain;           // points to the record while it is valid
  DWORD saveSettings;          // the user confirmed the sheet
  DWORD applied;               // an apply of the sheet has been committed
  WORD pagesApplied;           // pages that have received the current cycle of PSN_APPLY
  WORD pageCount;              // pages of the sheet, counted as each is initialised
  BYTE printerPicture[16];     // the printer-picture DLL's handles and entry points
  LPWSTR printerName;          // on the heap
  DWORD applyEnabled;          // the Apply button is enabled
  PVOID commonUi;              // the common UI engine's object when it took the sheet
};
static_assert(offsetof(UIDATA, printer) == 16 && offsetof(UIDATA, ppd) == 20 && offsetof(UIDATA, heap) == 24);
static_assert(offsetof(UIDATA, driverName) == 36 && offsetof(UIDATA, printerData) == 40);
static_assert(offsetof(UIDATA, devMode) == 160 && offsetof(UIDATA, paperCount) == 1964);
static_assert(offsetof(UIDATA, deviceHalftone) == 1996 && offsetof(UIDATA, selfAgain) == 2000);
static_assert(offsetof(UIDATA, pagesApplied) == 2012 && offsetof(UIDATA, printerPicture) == 2016);
static_assert(offsetof(UIDATA, printerName) == 2032 && offsetof(UIDATA, commonUi) == 2040);
static_assert(sizeof(UIDATA) == 2044);

// Builds a context for `printer` on a new private heap (8192 bytes to start,
// growable): the PPD through the cache, the printer's driver and printer
// names, the working record from the printer's settings merged with
// `callerDm` (may be null) with its paper checked against the PPD and the
// forms (its run-time list-key field cleared), and the printer properties. Null, with everything released, when
// the heap, the PPD, the names or the record cannot be had. The caller gives
// it back with DestroyUiData.
UIDATA* FillUiData(HANDLE printer, const DEVMODEW* callerDm);
// Whether both self pointers point to the record; FALSE for null.
BOOL IsValidUiData(const UIDATA* uidata);
// The end of a context: closes the per-user list key held in the working
// record, gives the PPD back to the cache and destroys the heap (and the
// record with it). Nothing for a record that fails IsValidUiData.
void DestroyUiData(UIDATA* uidata);
