// The bitmap helpers the controls and owner-drawn lists share: a colour
// transfer run over a logical palette, a bitmap drawn with one colour left
// out, and the administrator mark of a list item (mask, then image).
#include "psui/pages/drawutil.h"

namespace {

// A memory context with one bitmap selected, released in reverse order.
struct MemoryContext {
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
  MemoryContext(HDC like, HBITMAP bitmap) : dc(CreateCompatibleDC(like)) {
    if (dc != nullptr) old = SelectObject(dc, bitmap);
  }
  ~MemoryContext() {
    if (dc == nullptr) return;
    if (old != nullptr) SelectObject(dc, old);
    DeleteDC(dc);
  }
  MemoryContext(const MemoryContext&) = delete;
  MemoryContext& operator=(const MemoryContext&) = delete;
  bool ok() const { return dc != nullptr && old != nullptr; }
};

// Stretches a bitmap resource of `module` over the square with `mode` and
// `rop`; a missing resource is skipped.
void StretchResource(HDC dc, HINSTANCE module, LPCWSTR name, const RECT& square, int mode, DWORD rop) {
  HBITMAP bitmap = LoadBitmapW(module, name);
  if (bitmap == nullptr) return;
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  {
    MemoryContext source(dc, bitmap);
    if (source.ok()) {
      const int oldMode = SetStretchBltMode(dc, mode);
      StretchBlt(dc, square.left, square.top, square.right - square.left, square.bottom - square.top, source.dc, 0,
                 0, info.bmWidth, info.bmHeight, rop);
      SetStretchBltMode(dc, oldMode);
    }
  }
  DeleteObject(bitmap);
}

}  // namespace

void DisplayTransparentBitmap(HDC dc, HBITMAP bitmap, int left, int top, int /*right*/, int /*bottom*/,
                              COLORREF transparentColour) {
  if (dc == nullptr || bitmap == nullptr) return;
  BITMAP info{};
  if (GetObjectW(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) return;
  const int width = info.bmWidth, height = info.bmHeight;
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  if (mask == nullptr) return;
  {
    MemoryContext image(dc, bitmap);
    MemoryContext masked(dc, mask);
    if (image.ok() && masked.ok()) {
      // The mask is 1 where the bitmap has the transparent colour.
      const COLORREF oldImageBack = SetBkColor(image.dc, transparentColour);
      BitBlt(masked.dc, 0, 0, width, height, image.dc, 0, 0, SRCCOPY);
      SetBkColor(image.dc, oldImageBack);
      // Bitmap XOR target, AND mask, XOR bitmap: the target stays where the
      // mask is 1 (white) and takes the bitmap where it is 0 (black).
      const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
      const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
      BitBlt(dc, left, top, width, height, image.dc, 0, 0, SRCINVERT);
      BitBlt(dc, left, top, width, height, masked.dc, 0, 0, SRCAND);
      BitBlt(dc, left, top, width, height, image.dc, 0, 0, SRCINVERT);
      SetBkColor(dc, oldBack);
      SetTextColor(dc, oldText);
    }
  }
  DeleteObject(mask);
}

void DrawMaskedMark(HDC dc, HINSTANCE module, LPCWSTR mask, LPCWSTR image, const RECT& square) {
  if (dc == nullptr) return;
  // The mask's black must stay black and its white leave the target alone,
  // whatever colours the owner set for its text.
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  StretchResource(dc, module, mask, square, BLACKONWHITE, SRCAND);
  StretchResource(dc, module, image, square, WHITEONBLACK, SRCPAINT);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

void DisplayAdminIcon(const DRAWITEMSTRUCT* drawItem) {
  if (drawItem == nullptr || drawItem->hDC == nullptr) return;
  HWND parent = GetParent(drawItem->hwndItem);
  if (parent == nullptr) return;
  const auto module = reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(GetWindowLongW(parent, GWL_HINSTANCE)));
  const RECT& item = drawItem->rcItem;
  const int side = item.bottom - item.top - 1;
  if (side <= 0) return;
  const RECT square{item.left, item.top + 1, item.left + side, item.top + 1 + side};
  DrawMaskedMark(drawItem->hDC, module, u"ADMIN2", u"ADMIN1", square);
}
