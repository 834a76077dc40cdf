// The sheet context's lists for the pages and the common UI engine (papers,
// sources, resolutions), and the binding of the engine to a sheet. The
// engine's own path (its objects and the request-code interface) is not
// written yet: binding it fails, and the sheets show the native pages.
#pragma once

#include "psui/core/uidata.h"
#include "win/compstui.h"

// Fills the context's paper list (names of 64 units, paper numbers, the
// enumeration's third value), source names (24 units) and resolutions
// (8 bytes) on its heap, then opens and brings up to date the per-user list
// key in the working record. Always 0; lists that cannot be had stay empty.
DWORD PrepareDataForCommonUi(UIDATA* uidata);

// The engine's binding for a sheet, or null when there is none. The engine's
// objects are not written yet: always null, with ERROR_CALL_NOT_IMPLEMENTED.
PVOID LoadCommonUI(LPCWSTR path);
// Hands the document (device) sheet to the engine: 1 when it took it. The
// engine's sheets are not written yet: 0 with ERROR_CALL_NOT_IMPLEMENTED.
BOOL UIDocumentPropertySheets(PVOID binding, UIDATA* uidata, PROPSHEETUI_INFO* info, LPARAM lParam);
BOOL UIDevicePropertySheets(PVOID binding, UIDATA* uidata, PROPSHEETUI_INFO* info, LPARAM lParam);
// Passes a reason the sheet function handled on to the engine that holds the
// sheet: not written yet, answers 0.
LONG UIForwardSheetReason(PVOID binding, PROPSHEETUI_INFO* info, LPARAM lParam);
// Releases a binding; null is ignored.
void UnloadCommonUI(PVOID binding);
