// The bitmap view ("TvrPclBmp"): a bitmap resource drawn as it is, stretched
// or centred, optionally with one colour transparent, through a palette made
// from its colour table that a transfer function can animate.
#include "pcldlg/controls/ctl_pclbitmap.h"

#include "pcldlg/controls/controls.h"
#include "pcldlg/controls/ctlshared.h"

namespace {

// Keeps one heap record per window, its pointer in the extra bytes from WM_CREATE to WM_DESTROY;
// the handlers fetch it through State and do nothing much without it. A load replaces bitmap,
// colour table and palette together and asks for a repaint, and painting selects the palette
// before it draws as the flags say. The flag messages only store, so their sender has to
// invalidate the view. An instance must be set before the load that is to use it, and a transfer
// after the load, because loading drops the old one.
constexpr int kStateSlot = 0;
// Returned from WM_CREATE this makes the window's creation fail; elsewhere it reports a failed
// load.
constexpr LRESULT kFailed = -1;
constexpr UINT kMostColours = 256;

PCLBITMAPSTATE* State(HWND window) { return static_cast<PCLBITMAPSTATE*>(ExtraPointer(window, kStateSlot)); }

// LOGPALETTE already holds one entry, so 16 colours add 15 entries of 4 bytes to its 8.
SIZE_T PaletteBytes(UINT entries) { return sizeof(LOGPALETTE) + (entries > 1 ? entries - 1 : 0) * sizeof(PALETTEENTRY); }

// Clears what it frees, so a second call does nothing and Paint finds no bitmap. The instance, the
// flags and the transparent colour outlast a load.
void Release(PCLBITMAPSTATE* s) {
  if (s->bitmap != nullptr) DeleteObject(s->bitmap);
  if (s->colours != nullptr) LocalFree(s->colours);
  if (s->palette != nullptr) DeleteObject(s->palette);
  s->bitmap = nullptr;
  s->colours = nullptr;
  s->palette = nullptr;
  s->transfer = nullptr;
}

// The palette of the loaded bitmap's colour table, its entries animatable;
// none for a bitmap without a table.
void MakePalette(PCLBITMAPSTATE* s) {
  HDC memory = CreateCompatibleDC(nullptr);
  if (memory == nullptr) return;
  HGDIOBJ old = SelectObject(memory, s->bitmap);
  RGBQUAD table[kMostColours];
  // The colour table can be read only through a DC that holds a DIB section, which is why Load
  // asks for LR_CREATEDIBSECTION.
  const UINT count = GetDIBColorTable(memory, 0, kMostColours, table);
  SelectObject(memory, old);
  DeleteDC(memory);
  if (count == 0) return;
  auto* colours = static_cast<LOGPALETTE*>(LocalAlloc(LPTR, PaletteBytes(count)));
  if (colours == nullptr) return;
  colours->palVersion = 0x300;
  colours->palNumEntries = static_cast<WORD>(count);
  // PC_RESERVED matters to Recolour: AnimatePalette changes only entries that carry it.
  for (UINT i = 0; i < count; ++i)
    colours->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, PC_RESERVED};
  s->colours = colours;
  s->palette = CreatePalette(colours);
}

HINSTANCE WindowInstance(HWND window) {
  return reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(GetWindowLongW(window, GWL_HINSTANCE)));
}

// Replaces the bitmap by the one named `name`; -1 (the view left empty)
// when it cannot be loaded.
LRESULT Load(HWND window, LPCWSTR name) {
  PCLBITMAPSTATE* s = State(window);
  if (s == nullptr) return kFailed;
  // Comes before the load, so a failure or a null name leaves an empty view rather than the old
  // picture.
  Release(s);
  InvalidateRect(window, nullptr, TRUE);
  const HINSTANCE module = s->instance != nullptr ? s->instance : WindowInstance(window);
  if (name == nullptr) return kFailed;
  s->bitmap = static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (s->bitmap == nullptr) return kFailed;
  MakePalette(s);
  return 0;
}

// Starts from the stored original colours each time, so transfers do not add up, and changes a
// copy to keep those colours intact. Without a palette only the pointer is stored.
LRESULT Recolour(HWND window, PALETTETRANSFER transfer) {
  PCLBITMAPSTATE* s = State(window);
  if (s == nullptr) return 0;
  s->transfer = transfer;
  if (s->palette == nullptr || s->colours == nullptr) return 0;
  const SIZE_T bytes = PaletteBytes(s->colours->palNumEntries);
  auto* copy = static_cast<LOGPALETTE*>(LocalAlloc(LPTR, bytes));
  if (copy == nullptr) return 0;
  CopyMemory(copy, s->colours, bytes);
  ApplyTransfer(copy, transfer);
  AnimatePalette(s->palette, 0, copy->palNumEntries, copy->palPalEntry);
  LocalFree(copy);
  return 0;
}

// Realises the palette; true when entries changed (the view is then
// repainted with erase).
bool Realise(HWND window, BOOL background) {
  PCLBITMAPSTATE* s = State(window);
  if (s == nullptr || s->palette == nullptr) return false;
  return RealiseWindowPalette(window, s->palette, background);
}

// Draws `source` (w x h) at (x, y) so that its pixels of `transparent` show
// what lies under them: a mask of that colour, then XOR, AND and XOR onto a
// copy of the area, which is copied back.
void DrawTransparent(HDC dc, HDC source, int x, int y, int w, int h, COLORREF transparent) {
  HDC maskDc = CreateCompatibleDC(dc);
  HDC backDc = CreateCompatibleDC(dc);
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  HBITMAP back = CreateCompatibleBitmap(dc, w, h);
  if (maskDc != nullptr && backDc != nullptr && mask != nullptr && back != nullptr) {
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    HGDIOBJ oldBack = SelectObject(backDc, back);
    const COLORREF oldSourceBack = SetBkColor(source, transparent);
    // Copying colour to one bit per pixel sets the pixels equal to the source's background colour
    // to 1 and the rest to 0.
    BitBlt(maskDc, 0, 0, w, h, source, 0, 0, SRCCOPY);
    SetBkColor(source, oldSourceBack);
    // These turn the mask's 1 into white and its 0 into black when it is copied to the colour DC.
    SetBkColor(backDc, RGB(255, 255, 255));
    SetTextColor(backDc, RGB(0, 0, 0));
    BitBlt(backDc, 0, 0, w, h, dc, x, y, SRCCOPY);
    // Where the mask is white, the two XORs cancel and the old pixel returns; where it is black,
    // the AND clears it and the last XOR leaves the source. With 0F under F0: FF, then FF or 00,
    // then 0F or F0.
    BitBlt(backDc, 0, 0, w, h, source, 0, 0, SRCINVERT);
    BitBlt(backDc, 0, 0, w, h, maskDc, 0, 0, SRCAND);
    BitBlt(backDc, 0, 0, w, h, source, 0, 0, SRCINVERT);
    BitBlt(dc, x, y, w, h, backDc, 0, 0, SRCCOPY);
    SelectObject(maskDc, oldMask);
    SelectObject(backDc, oldBack);
  }
  if (mask != nullptr) DeleteObject(mask);
  if (back != nullptr) DeleteObject(back);
  if (maskDc != nullptr) DeleteDC(maskDc);
  if (backDc != nullptr) DeleteDC(backDc);
}

void DrawBitmap(HWND window, HDC dc, const PCLBITMAPSTATE& s) {
  BITMAP bm{};
  if (GetObjectW(s.bitmap, sizeof bm, &bm) == 0) return;
  RECT client{};
  GetClientRect(window, &client);
  const bool stretch = (s.flags & kBmpStretch) != 0;
  const int w = stretch ? client.right : bm.bmWidth;
  const int h = stretch ? client.bottom : bm.bmHeight;
  int x = 0, y = 0;
  if ((s.flags & kBmpCentre) != 0) {
    // A bitmap larger than the view gets a negative offset: 140 pixels in a view of 100 start at
    // -20 and lose 20 on each side.
    x = (client.right - bm.bmWidth) / 2;
    y = (client.bottom - bm.bmHeight) / 2;
  }
  HDC memory = CreateCompatibleDC(dc);
  if (memory == nullptr) return;
  HGDIOBJ old = SelectObject(memory, s.bitmap);
  const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
  if ((s.flags & kBmpTransparent) == 0) {
    if (stretch)
      StretchBlt(dc, x, y, w, h, memory, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    else
      BitBlt(dc, x, y, w, h, memory, 0, 0, SRCCOPY);
  } else if (!stretch) {
    DrawTransparent(dc, memory, x, y, w, h, s.transparent);
  } else if (HBITMAP sized = CreateCompatibleBitmap(dc, w, h)) {
    // The stretched picture first, so that the mask is made at its size.
    HDC sizedDc = CreateCompatibleDC(dc);
    HGDIOBJ oldSized = SelectObject(sizedDc, sized);
    // COLORONCOLOR drops pixels instead of merging them, so the transparent colour still matches
    // exactly after shrinking.
    SetStretchBltMode(sizedDc, COLORONCOLOR);
    StretchBlt(sizedDc, 0, 0, w, h, memory, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    DrawTransparent(dc, sizedDc, x, y, w, h, s.transparent);
    SelectObject(sizedDc, oldSized);
    DeleteDC(sizedDc);
    DeleteObject(sized);
  }
  SetStretchBltMode(dc, oldMode);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (dc == nullptr) return;
  const PCLBITMAPSTATE* s = State(window);
  if (s != nullptr && s->bitmap != nullptr) {
    HPALETTE old = s->palette != nullptr ? SelectPalette(dc, s->palette, FALSE) : nullptr;
    if (s->palette != nullptr) RealizePalette(dc);
    DrawBitmap(window, dc, *s);
    if (old != nullptr) SelectPalette(dc, old, TRUE);
  }
  EndPaint(window, &ps);
}

// The bitmap a template's text names: an ordinal (0xFFFF, id) or a name.
LPCWSTR CreationName(const CREATESTRUCTW* create) {
  if (create == nullptr || create->lpszName == nullptr) return nullptr;
  // Tested before the text is read, because an integer id is no address to follow.
  if (IS_INTRESOURCE(create->lpszName)) return create->lpszName;
  if (create->lpszName[0] == 0xFFFF) return MAKEINTRESOURCEW(create->lpszName[1]);
  return create->lpszName[0] != 0 ? create->lpszName : nullptr;
}

// The zeroed record means no bitmap, palette or instance yet. It goes into the window before Load,
// which looks it up through State.
LRESULT Create(HWND window, const CREATESTRUCTW* create) {
  auto* s = static_cast<PCLBITMAPSTATE*>(LocalAlloc(LPTR, sizeof(PCLBITMAPSTATE)));
  if (s == nullptr) return kFailed;
  s->flags = kBmpStretch;
  SetExtraPointer(window, kStateSlot, s);
  // A template whose text names no loadable bitmap makes an empty view.
  if (LPCWSTR name = CreationName(create)) (void)Load(window, name);
  return 0;
}

void Destroy(HWND window) {
  PCLBITMAPSTATE* s = State(window);
  if (s == nullptr) return;
  Release(s);
  // The slot is emptied so that messages arriving after WM_DESTROY find no record.
  SetExtraPointer(window, kStateSlot, nullptr);
  LocalFree(s);
}

void SetFlag(HWND window, DWORD flag, bool on) {
  if (PCLBITMAPSTATE* s = State(window)) s->flags = on ? (s->flags | flag) : (s->flags & ~flag);
}

}  // namespace

LRESULT CALLBACK TorvanePclBitmapControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return Create(window, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY: Destroy(window); return 0;
    case WM_SETTEXT:
      // A failed load returns before the default procedure, so the window text stays as it was.
      if (Load(window, reinterpret_cast<LPCWSTR>(lParam)) == kFailed) return kFailed;
      // An integer id names the bitmap but is no text to keep.
      if (IS_INTRESOURCE(lParam)) return TRUE;
      return DefWindowProcW(window, message, wParam, lParam);
    case kBmpLoad:
      if (Load(window, reinterpret_cast<LPCWSTR>(lParam)) == kFailed) return kFailed;
      return DefWindowProcW(window, message, wParam, lParam);
    case kBmpSetTransfer: return Recolour(window, reinterpret_cast<PALETTETRANSFER>(lParam));
    case kBmpSetInstance:
      if (PCLBITMAPSTATE* s = State(window)) s->instance = reinterpret_cast<HINSTANCE>(lParam);
      return 0;
    case kBmpTransparentOn:
      if (PCLBITMAPSTATE* s = State(window)) {
        s->flags |= kBmpTransparent;
        s->transparent = static_cast<COLORREF>(lParam);
      }
      return 0;
    case kBmpTransparentOff: SetFlag(window, kBmpTransparent, false); return 0;
    case kBmpSetStretch: SetFlag(window, kBmpStretch, (lParam & 1) != 0); return 0;
    case kBmpSetCentre:
      SetFlag(window, kBmpCentre, (lParam & 1) != 0);
      // Happens for either value of the bit, so turning centring off leaves the bitmap at its own
      // size in the top left corner.
      SetFlag(window, kBmpStretch, false);
      return 0;
    case WM_LBUTTONUP:
      SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), 0), reinterpret_cast<LPARAM>(window));
      return 0;
    case WM_QUERYNEWPALETTE: return Realise(window, FALSE) ? 1 : 0;
    case WM_ACTIVATE: return wParam != 0 && Realise(window, FALSE) ? 1 : 0;
    case WM_PALETTECHANGED:
      // Answering its own change would set off the same message again without end.
      if (reinterpret_cast<HWND>(wParam) != window) Realise(window, TRUE);
      return 0;
    case WM_PAINT: Paint(window); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
