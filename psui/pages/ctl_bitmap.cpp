// The bitmap control ("TvrBmp"): a picture loaded from a bitmap resource and
// painted through a palette of its own, whose colours a transfer function
// can change (the first-built palette is kept, so transfers do not add up).
#include <cstdlib>

#include "byteorder.h"
#include "psui/pages/drawutil.h"
#include "psui/pages/wndclass.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/module.h"
#include "win/window.h"

namespace {

#ifndef WA_INACTIVE
constexpr WORD WA_INACTIVE = 0;
#endif

// The control's state, 20 bytes, its address in the window extra bytes.
struct BitmapState {
  HINSTANCE module;      // where pictures are loaded from (null: the window's instance)
  HGLOBAL dib;           // a movable copy of the packed DIB
  HPALETTE palette;      // the palette it paints through
  LOGPALETTE* original;  // the palette as first built from the DIB
  PALETTETRANSFER transfer;
};
static_assert(sizeof(BitmapState) == 20);

constexpr LRESULT kFailed = -1;

BitmapState* State(HWND window) {
  return reinterpret_cast<BitmapState*>(static_cast<LONG_PTR>(GetWindowLongW(window, 0)));
}

HINSTANCE Instance(HWND window) {
  return reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(GetWindowLongW(window, GWL_HINSTANCE)));
}

SIZE_T LogPaletteSize(WORD entries) { return sizeof(LOGPALETTE) + (entries > 0 ? entries - 1 : 0) * sizeof(PALETTEENTRY); }

void Release(BitmapState* s) {
  if (s->dib != nullptr) GlobalFree(s->dib);
  if (s->palette != nullptr) DeleteObject(s->palette);
  if (s->original != nullptr) LocalFree(s->original);
  s->dib = nullptr;
  s->palette = nullptr;
  s->original = nullptr;
}

// The animatable palette of the DIB's colour table (of `size` bytes with its
// header), whose table is then replaced by the indexes 0, 1, 2 ... so that
// it paints through it. A table that does not fit gives no palette.
void BuildPalette(BitmapState* s, BYTE* dib, DWORD size) {
  const DWORD colours = GetDibNumColors(dib);
  if (colours == 0 || colours > 256) return;
  const DWORD header = dib[0] | (DWORD{dib[1]} << 8) | (DWORD{dib[2]} << 16) | (DWORD{dib[3]} << 24);
  const DWORD entrySize = header == 12 ? 3 : 4;
  if (header > size || colours * entrySize > size - header) return;
  auto* palette = static_cast<LOGPALETTE*>(LocalAlloc(LPTR, LogPaletteSize(static_cast<WORD>(colours))));
  if (palette == nullptr) return;
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(colours);
  BYTE* table = const_cast<BYTE*>(GetDibColorTable(dib));
  for (DWORD i = 0; i < colours; ++i) {
    const BYTE* quad = table + i * entrySize;
    palette->palPalEntry[i] = PALETTEENTRY{quad[2], quad[1], quad[0], PC_RESERVED};
  }
  for (DWORD i = 0; i < colours; ++i) {
    table[i * 2] = static_cast<BYTE>(i);
    table[i * 2 + 1] = static_cast<BYTE>(i >> 8);
  }
  s->original = palette;
  s->palette = CreatePalette(palette);
}

// Whether the uncompressed rows the header claims (and its colour table)
// lie inside the resource's `size` bytes, as painting reads them all.
bool BitsFit(const BYTE* dib, DWORD size) {
  const BYTE* bits = GetDibBitsAddr(dib);
  if (bits < dib || static_cast<size_t>(bits - dib) > size) return false;
  const bool core = dib[0] == 12;
  const DWORD bitCount = core ? Get16Le(dib + 10) : Get16Le(dib + 14);
  if (!core && Get32Le(dib + 16) != BI_RGB) return Get32Le(dib + 20) <= size - static_cast<DWORD>(bits - dib);
  const unsigned long long width = core ? Get16Le(dib + 4) : std::llabs(static_cast<LONG>(Get32Le(dib + 4)));
  const unsigned long long stride = (width * bitCount + 31) / 32 * 4;
  // A top-down bitmap has a negative height: its rows count the same.
  const long long height = core ? Get16Le(dib + 6) : std::llabs(static_cast<LONG>(Get32Le(dib + 8)));
  return stride * static_cast<unsigned long long>(height) <= size - static_cast<DWORD>(bits - dib);
}

LRESULT Load(HWND window, LPCWSTR name) {
  BitmapState* s = State(window);
  if (s == nullptr) return kFailed;
  const HINSTANCE module = s->module != nullptr ? s->module : Instance(window);
  HRSRC found = FindResourceW(module, name, RT_BITMAP);
  if (found == nullptr) return kFailed;
  const DWORD size = SizeofResource(module, found);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  // A resource too short for its header is refused like a missing one.
  if (bytes == nullptr || size < 12) return kFailed;
  const DWORD header = bytes[0] | (DWORD{bytes[1]} << 8) | (DWORD{bytes[2]} << 16) | (DWORD{bytes[3]} << 24);
  if (header != 12 && (header < 40 || size < header)) return kFailed;
  if (!BitsFit(bytes, size)) return kFailed;
  Release(s);
  s->module = module;
  s->dib = GlobalAlloc(GMEM_MOVEABLE, size);
  if (s->dib == nullptr) return kFailed;
  auto* dib = static_cast<BYTE*>(GlobalLock(s->dib));
  CopyMemory(dib, bytes, size);
  BuildPalette(s, dib, size);
  GlobalUnlock(s->dib);
  InvalidateRect(window, nullptr, TRUE);
  return 0;
}

// A copy of the first-built palette through `transfer`, animated into the
// control's palette.
LRESULT Recolour(HWND window, PALETTETRANSFER transfer) {
  BitmapState* s = State(window);
  if (s == nullptr || s->original == nullptr || s->palette == nullptr) return 0;
  const SIZE_T size = LogPaletteSize(s->original->palNumEntries);
  auto* copy = static_cast<LOGPALETTE*>(LocalAlloc(LPTR, size));
  if (copy == nullptr) return kFailed;
  CopyMemory(copy, s->original, size);
  ApplyTransfer(copy, transfer);
  AnimatePalette(s->palette, 0, copy->palNumEntries, copy->palPalEntry);
  LocalFree(copy);
  s->transfer = transfer;
  InvalidateRect(window, nullptr, TRUE);
  return 0;
}

// Realises the palette; true when colours changed (then it repaints).
bool Realise(HWND window, BOOL background) {
  BitmapState* s = State(window);
  if (s == nullptr || s->palette == nullptr) return false;
  return RealiseWindowPalette(window, s->palette, background);
}

void Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (dc == nullptr) return;
  BitmapState* s = State(window);
  if (s != nullptr && s->dib != nullptr) {
    const auto* dib = static_cast<const BYTE*>(GlobalLock(s->dib));
    RECT r{};
    GetClientRect(window, &r);
    HPALETTE old = s->palette != nullptr ? SelectPalette(dc, s->palette, FALSE) : nullptr;
    if (s->palette != nullptr) RealizePalette(dc);
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, r.right, r.bottom, 0, 0, GetDibWidth(dib), GetDibHeight(dib), GetDibBitsAddr(dib),
                  reinterpret_cast<const BITMAPINFO*>(dib), s->palette != nullptr ? DIB_PAL_COLORS : DIB_RGB_COLORS,
                  SRCCOPY);
    SetStretchBltMode(dc, oldMode);
    if (old != nullptr) SelectPalette(dc, old, TRUE);
    GlobalUnlock(s->dib);
  }
  EndPaint(window, &ps);
}

LRESULT Create(HWND window, const CREATESTRUCTW* create) {
  auto* s = static_cast<BitmapState*>(LocalAlloc(LPTR, sizeof(BitmapState)));
  if (s == nullptr) return -1;
  SetWindowLongW(window, 0, static_cast<LONG>(reinterpret_cast<LONG_PTR>(s)));
  if (create != nullptr && create->lpszName != nullptr) SetWindowTextW(window, create->lpszName);
  return 0;
}

void Destroy(HWND window) {
  BitmapState* s = State(window);
  if (s == nullptr) return;
  Release(s);
  SetWindowLongW(window, 0, 0);
  LocalFree(s);
}

}  // namespace

LRESULT CALLBACK TorvaneBitmapControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return Create(window, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY: Destroy(window); return 0;
    case WM_SETTEXT:
      if (Load(window, reinterpret_cast<LPCWSTR>(lParam)) == kFailed) return kFailed;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_USER + 1: return Load(window, reinterpret_cast<LPCWSTR>(lParam));
    case WM_USER + 2:
      if (BitmapState* s = State(window)) s->module = reinterpret_cast<HINSTANCE>(lParam);
      return 0;
    case WM_USER: return Recolour(window, reinterpret_cast<PALETTETRANSFER>(lParam));
    case WM_QUERYNEWPALETTE: return Realise(window, FALSE) ? 1 : 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) return 0;
      return Realise(window, FALSE) ? 1 : 0;
    case WM_PALETTECHANGED:
      if (reinterpret_cast<HWND>(wParam) != window) Realise(window, TRUE);
      return 0;
    case WM_LBUTTONUP:
      SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), 0), reinterpret_cast<LPARAM>(window));
      return 0;
    case WM_PAINT: Paint(window); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
