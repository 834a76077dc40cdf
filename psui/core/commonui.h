// The sheet context's lists for the pages and the common UI engine (papers,
// sources, resolutions), and the binding of the engine to a sheet: the
// engine's object, the request callback registered on the first call of a
// sheet, and the calls of the sheet function passed on to it.
#pragma once

#include "psui/core/uidata.h"
#include "win/compstui.h"

// Fills the context's paper list (names of 64 units, paper numbers, the
// enumeration's third value), source names (24 units) and resolutions
// (8 bytes) on its heap, then opens and brings up to date the per-user list
// key in the working record. Always 0; lists that cannot be had stay empty.
DWORD PrepareDataForCommonUi(UIDATA* uidata);

class DEVIC;

// The binding of the engine to one sheet (GlobalAlloc'd, zeroed).
struct COMMONUI {
  HINSTANCE module;  // the engine loaded at start-up
  DEVIC* devic;      // the engine's object from getDevIC
  DWORD flags;       // COMMONUI_*
};
inline constexpr DWORD COMMONUI_CALLBACK_SET = 0x1;  // the request callback is registered
inline constexpr DWORD COMMONUI_DEVICE_SHEET = 0x2;  // the binding holds a device sheet

// A new binding (a COMMONUI) over the object of the engine that start-up loaded
// (ghCommonUI); `path` is not used. Null when the engine is not loaded, has
// no "getDevIC", gives no object, or memory runs out.
PVOID LoadCommonUI(LPCWSTR path);
// Hands one compstui call of the document (device) sheet to the engine,
// registering RequestHandler with `uidata` on the binding's first call: 1
// when the engine answered 0, else 0 (also for a null binding).
BOOL UIDocumentPropertySheets(PVOID handle, UIDATA* uidata, PROPSHEETUI_INFO* info, LPARAM lParam);
BOOL UIDevicePropertySheets(PVOID handle, UIDATA* uidata, PROPSHEETUI_INFO* info, LPARAM lParam);
// Passes a reason the sheet function handled on to the engine, to the
// document or device operation the binding's sheet was given to; the
// engine's answer (1 for a null binding).
LONG UIForwardSheetReason(PVOID handle, PROPSHEETUI_INFO* info, LPARAM lParam);
// Releases the engine's object and frees the binding; null is ignored. The
// engine module stays loaded until the DLL detaches.
void UnloadCommonUI(PVOID handle);
