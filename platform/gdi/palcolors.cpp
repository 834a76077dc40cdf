// Palettes as pictures use them: animating the entries made with
// PC_RESERVED, and DIB colour tables that index the selected palette
// (DIB_PAL_COLORS) turned into colours.
#include <cstring>

#include "byteorder.h"
#include "gdi/gdiobj.h"

extern "C" BOOL WINAPI AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto o = tvr::GdiGet(palette, OBJ_PAL);
  if (!o || o->stock || entries == nullptr || count == 0) return FALSE;
  for (UINT n = 0; n < count && start + n < o->palette.size(); ++n) {
    PALETTEENTRY& e = o->palette[start + n];
    if ((e.peFlags & PC_RESERVED) == 0) continue;
    e.peRed = entries[n].peRed;
    e.peGreen = entries[n].peGreen;
    e.peBlue = entries[n].peBlue;
  }
  return TRUE;
}

namespace tvr {

bool GdiPaletteColoursToRgb(HDC dc, const BITMAPINFO* info, std::vector<BYTE>* rgbInfo) {
  GdiDc* d = GdiDcOf(dc);
  if (d == nullptr) return false;
  const auto* h = reinterpret_cast<const BYTE*>(info);
  const DWORD headerSize = Get32Le(h);
  const WORD bitCount = Get16Le(h + 14);
  // The longest header Windows knows is 124 bytes; more is no header.
  if (headerSize < 40 || headerSize > 124 || (bitCount != 1 && bitCount != 4 && bitCount != 8)) return false;
  DWORD colours = Get32Le(h + 32) != 0 ? Get32Le(h + 32) : (1u << bitCount);
  if (colours > (1u << bitCount)) colours = 1u << bitCount;
  auto pal = GdiGet(d->s.palette, OBJ_PAL);
  rgbInfo->assign(h, h + headerSize);
  rgbInfo->resize(headerSize + colours * 4, 0);
  for (DWORD i = 0; i < colours; ++i) {
    const WORD index = Get16Le(h + headerSize + i * 2);
    PALETTEENTRY e{};
    if (pal && index < pal->palette.size()) e = pal->palette[index];
    BYTE* q = rgbInfo->data() + headerSize + i * 4;
    q[0] = e.peBlue;
    q[1] = e.peGreen;
    q[2] = e.peRed;
    q[3] = 0;
  }
  return true;
}

}  // namespace tvr
