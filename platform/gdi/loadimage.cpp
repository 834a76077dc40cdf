// LoadImageW for bitmaps, and the colour table of a loaded DIB section: the
// bitmap is LoadBitmapW's, with the resource's colour table kept beside its
// pixels so that a caller can build a palette from it.
#include <algorithm>

#include "byteorder.h"
#include "gdi/gdiobj.h"
#include "win/controls.h"
#include "win/module.h"

namespace {

// The colour table of a packed DIB of `size` bytes with 1, 4 or 8 bits a
// pixel; empty for more bits or a table that does not fit.
std::vector<RGBQUAD> ColourTable(const BYTE* dib, DWORD size) {
  const DWORD header = Get32Le(dib);
  const bool core = header == 12;
  const WORD bitCount = Get16Le(dib + (core ? 10 : 14));
  if (bitCount > 8) return {};
  DWORD colours = 1u << bitCount;
  if (!core && header >= 36 && Get32Le(dib + 32) != 0) colours = std::min<DWORD>(Get32Le(dib + 32), colours);
  const DWORD entry = core ? 3 : 4;
  if (header > size || colours * entry > size - header) return {};
  std::vector<RGBQUAD> table(colours);
  for (DWORD i = 0; i < colours; ++i) {
    const BYTE* p = dib + header + i * entry;
    table[i] = RGBQUAD{p[0], p[1], p[2], 0};
  }
  return table;
}

}  // namespace

extern "C" HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags) {
  if (type != IMAGE_BITMAP || width != 0 || height != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HRSRC found = FindResourceW(instance, name, RT_BITMAP);
  const auto* dib = found != nullptr ? static_cast<const BYTE*>(LockResource(LoadResource(instance, found))) : nullptr;
  const DWORD size = found != nullptr ? SizeofResource(instance, found) : 0;
  HBITMAP bitmap = dib != nullptr ? tvr::GdiBitmapFromDib(dib, size) : nullptr;
  if (bitmap == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  if ((flags & LR_CREATEDIBSECTION) != 0) {
    if (auto o = tvr::GdiGet(bitmap, OBJ_BITMAP)) o->bitmap->colourTable = ColourTable(dib, size);
  }
  return bitmap;
}

extern "C" UINT WINAPI GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colours) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr || !d->memory || colours == nullptr) return 0;
  auto target = tvr::GdiTarget(d);
  if (!target || start >= target->colourTable.size()) return 0;
  const UINT n = std::min<UINT>(count, static_cast<UINT>(target->colourTable.size()) - start);
  std::copy_n(target->colourTable.begin() + start, n, colours);
  return n;
}
