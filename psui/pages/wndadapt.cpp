// The window services of the page helpers over the user layer. The conflict
// dialog has no procedure yet (it comes with the constraint handling of the
// pages), so RunPageDialog shows nothing and answers -1.
#include "psui/pages/wndadapt.h"

HWND ActiveOwnerWindow() { return GetActiveWindow(); }

LRESULT SendToSheet(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND sheet = page != nullptr ? GetParent(page) : nullptr;
  return sheet != nullptr ? SendMessageW(sheet, message, wParam, lParam) : 0;
}

LRESULT SendToItem(HWND page, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = page != nullptr ? GetDlgItem(page, id) : nullptr;
  return item != nullptr ? SendMessageW(item, message, wParam, lParam) : 0;
}

INT_PTR RunPageDialog(HWND, WORD, LPARAM) { return -1; }
