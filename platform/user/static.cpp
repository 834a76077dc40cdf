// The static control: text (left, centred, right), icons and bitmaps set by
// STM_SETIMAGE, frames and rectangles, owner-drawn statics, and STN_CLICKED
// for SS_NOTIFY.
#include "user/ctlpaint.h"
#include "user/wnd.h"
#include "win/controls.h"

namespace {

// Keeps one picture handle and its type per static control, and answers the messages that set,
// read and paint it. The picture comes from the window's name at WM_NCCREATE or later from
// STM_SETIMAGE or STM_SETICON, and PaintStatic receives it with its type. Nothing here frees a
// handle.
struct Static {
  HANDLE image = nullptr;
  UINT imageType = IMAGE_BITMAP;
};

}  // namespace

LRESULT CALLBACK tvr::StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = WndGet(window);
  if (!w) return 0;
  Static* s = WndControl<Static>(*w);
  switch (message) {
    case WM_NCCREATE: {
      // An icon or bitmap static names its picture by ordinal: load it from
      // the instance.
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The kind of static is a number in the low style bits, so it is masked out and compared
      // whole, not tested bit by bit.
      const UINT type = w->style & SS_TYPEMASK;
      // An ordinal name is 0xFFFF followed by the number. IS_INTRESOURCE has to be asked first,
      // since such a name is no pointer to read through.
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName) && cs->lpszName[0] == 0xFFFF) {
        const LPCWSTR id = MAKEINTRESOURCEW(cs->lpszName[1]);
        if (type == SS_ICON) {
          s->image = LoadIconW(cs->hInstance, id);
          s->imageType = IMAGE_ICON;
        } else if (type == SS_BITMAP) {
          s->image = UserLoadBitmap(cs->hInstance, id);
          s->imageType = IMAGE_BITMAP;
        }
      }
      return DefWindowProcW(window, message, wParam, lParam);
    }
    case STM_SETIMAGE: {
      // The old handle goes back to the caller, who may still need it or have to free it.
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(lParam);
      s->imageType = static_cast<UINT>(wParam);
      WndInvalidate(window);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(s->image);
    case STM_SETICON: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(wParam);
      s->imageType = IMAGE_ICON;
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON: return reinterpret_cast<LRESULT>(s->image);
    case WM_LBUTTONDOWN:
      if ((w->style & SS_NOTIFY) != 0) WndNotifyParent(window, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if ((w->style & SS_NOTIFY) != 0) WndNotifyParent(window, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      // The notification depends on SS_NOTIFY, the repaint does not.
      if ((w->style & SS_NOTIFY) != 0) WndNotifyParent(window, wParam ? STN_ENABLE : STN_DISABLE);
      WndInvalidate(window);
      return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT: w->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_PAINT: return PaintStatic(window, s->image, s->imageType);
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
