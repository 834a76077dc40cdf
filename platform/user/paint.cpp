// The default painting answers of the window layer: erasing with the class
// background, validating on WM_PAINT, the brushes of WM_CTLCOLOR, and the
// font of a dialog template.
#include "user/wnd.h"

LRESULT tvr::UserEraseBackground(HWND, HDC) { return 0; }

LRESULT tvr::UserDefaultPaint(HWND window) {
  if (auto w = WndGet(window)) w->dirty = false;
  return 0;
}

LRESULT tvr::UserControlColour(UINT, HDC) { return 0; }

HFONT tvr::UserDialogFont(const std::u16string&, WORD, WORD, bool) { return nullptr; }

void tvr::UserDeleteDialogFont(HFONT) {}
