// compstui.dll as drivers load it by name: its one export, a thin door onto
// the sheets of libtvrwin, so that tests and hosts that link the platform
// drive the same sheets.
#include "win/compstui.h"

// Runs the sheet of a driver's sheet function (PlatCommonPropertySheetUI).
TVR_EXPORT LONG WINAPI CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI sheetFunction, LPARAM lParam,
                                              LPDWORD result) {
  return PlatCommonPropertySheetUI(owner, sheetFunction, lParam, result);
}
