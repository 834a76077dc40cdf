// The common controls' helper that makes an up-down control with its
// buddy, range and position in one call.
#include "win/commctrl.h"
#include "win/window.h"

extern "C" HWND WINAPI CreateUpDownControl(DWORD style, int x, int y, int cx, int cy, HWND parent, int id,
                                           HINSTANCE instance, HWND buddy, int upper, int lower, int pos) {
  HWND control = CreateWindowExW(0, UPDOWN_CLASSW, nullptr, style, x, y, cx, cy, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (control == nullptr) return nullptr;
  SendMessageW(control, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
  SendMessageW(control, UDM_SETRANGE, 0, MAKELPARAM(upper, lower));
  SendMessageW(control, UDM_SETPOS, 0, MAKELPARAM(pos, 0));
  return control;
}
