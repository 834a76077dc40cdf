// The default painting answers of the window layer: erasing with the class
// background, WM_PAINT through BeginPaint and EndPaint, the brushes of
// WM_CTLCOLOR, and the font of a dialog template.
#include "user/wnd.h"
#include "win/gdi.h"

namespace {

// A class background of COLOR_x + 1 stands for that colour's brush.
HBRUSH BrushOf(HBRUSH background) {
  const ULONG_PTR v = reinterpret_cast<ULONG_PTR>(background);
  if (v != 0 && v <= 25) return GetSysColorBrush(static_cast<int>(v) - 1);
  return background;
}

}  // namespace

LRESULT tvr::UserEraseBackground(HWND window, HDC dc) {
  auto w = WndGet(window);
  if (!w || w->cls.background == nullptr || dc == nullptr) return 0;
  RECT r;
  GetClientRect(window, &r);
  FillRect(dc, &r, BrushOf(w->cls.background));
  return 1;
}

LRESULT tvr::UserDefaultPaint(HWND window) {
  PAINTSTRUCT ps;
  if (BeginPaint(window, &ps) != nullptr) EndPaint(window, &ps);
  return 0;
}

LRESULT tvr::UserControlColour(UINT message, HDC dc) {
  const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE));
}

HFONT tvr::UserDialogFont(const std::u16string& face, WORD pointSize, WORD weight, bool italic) {
  // Points at the screen's 96 dots an inch, as a negative (character) height.
  const int height = -static_cast<int>((pointSize * 96 + 36) / 72);
  return CreateFontW(height, 0, 0, 0, weight != 0 ? weight : FW_NORMAL, italic, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                     face.c_str());
}

void tvr::UserDeleteDialogFont(HFONT font) {
  if (font != nullptr) DeleteObject(font);
}
