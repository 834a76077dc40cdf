// How the standard controls paint: for now each one validates its window;
// the pictures come with the device contexts of GDI.
#include "user/ctlpaint.h"

#include "user/wnd.h"

namespace {

LRESULT Validate(HWND window) {
  if (auto w = tvr::WndGet(window)) w->dirty = false;
  return 0;
}

}  // namespace

LRESULT tvr::PaintButton(HWND window, UINT, UINT, bool, bool) { return Validate(window); }
LRESULT tvr::PaintStatic(HWND window, HANDLE, UINT) { return Validate(window); }
LRESULT tvr::PaintEdit(HWND window, size_t, size_t, WCHAR) { return Validate(window); }
LRESULT tvr::PaintList(HWND window, UINT, const std::vector<PaintItem>&, int, int, bool) { return Validate(window); }
LRESULT tvr::PaintCombo(HWND window, const PaintItem&, int, int, bool) { return Validate(window); }
LRESULT tvr::PaintRange(HWND window, int, int, int, bool, COLORREF) { return Validate(window); }
LRESULT tvr::PaintTable(HWND window, const std::vector<std::u16string>&, const std::vector<int>&,
                        const std::vector<std::vector<std::u16string>>&, const std::vector<bool>&) {
  return Validate(window);
}
HANDLE tvr::UserLoadBitmap(HINSTANCE, LPCWSTR) { return nullptr; }
