// What a person at the screen does to the controls, for tests and hosts:
// clicks, picks from lists and typing, each through the messages the mouse
// and keyboard would bring.
#include "user/ctlpaint.h"
#include "user/wnd.h"
#include "win/controls.h"

extern "C" BOOL PlatClickWindow(HWND window) {
  auto w = tvr::WndCheck(window);
  if (!w || !IsWindowEnabled(window)) return FALSE;
  if (w->cls.proc == tvr::ButtonProc) {
    SendMessageW(window, BM_CLICK, 0, 0);
    return TRUE;
  }
  const LPARAM middle = MAKELPARAM((w->rect.right - w->rect.left) / 2, (w->rect.bottom - w->rect.top) / 2);
  SendMessageW(window, WM_LBUTTONDOWN, 0, middle);
  SendMessageW(window, WM_LBUTTONUP, 0, middle);
  return TRUE;
}

extern "C" BOOL PlatChooseItem(HWND window, int index) {
  auto w = tvr::WndCheck(window);
  if (!w || !IsWindowEnabled(window)) return FALSE;
  if (w->cls.proc == tvr::ComboBoxProc) return tvr::ComboPick(window, index) != CB_ERR;
  if (w->cls.proc != tvr::ListBoxProc) return FALSE;
  if (index < 0 || index >= SendMessageW(window, LB_GETCOUNT, 0, 0)) return FALSE;
  SendMessageW(window, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  SendMessageW(window, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  return TRUE;
}

extern "C" BOOL PlatTypeText(HWND window, LPCWSTR text) {
  auto w = tvr::WndCheck(window);
  if (!w || !IsWindowEnabled(window) || text == nullptr) return FALSE;
  SetFocus(window);
  if (w->cls.proc == tvr::EditProc) {
    SendMessageW(window, EM_SETSEL, 0, -1);
  } else if (w->cls.proc == tvr::ComboBoxProc) {
    // The field's text goes as a person selects it all and types over it.
    while (GetWindowTextLengthW(window) > 0) SendMessageW(window, WM_CHAR, VK_BACK, 0);
  } else {
    return FALSE;
  }
  for (const WCHAR* c = text; *c != 0; ++c) SendMessageW(window, WM_CHAR, *c, 0);
  return TRUE;
}
