// The window services of the page helpers. The headless user layer has no
// windows yet: there is no active window and no sheet window to send to, so
// boxes have no owner, the sheet hears nothing of its pages' changes and no
// modal dialog can be shown.
#include "psui/pages/wndadapt.h"

HWND ActiveOwnerWindow() { return nullptr; }

LRESULT SendToSheet(HWND, UINT, WPARAM, LPARAM) { return 0; }

INT_PTR RunPageDialog(HWND, WORD, LPARAM) { return -1; }

LRESULT SendToItem(HWND, int, UINT, WPARAM, LPARAM) { return 0; }
