// Device-independent bitmaps read into pixels: the info header (40 bytes or
// longer) or core header (12 bytes), the colour table, and the bits of 1, 4,
// 8, 24 or 32 bits a pixel, rows padded to 32 bits, bottom-up unless the
// height is negative. Every size is checked against the bytes given.
#include "byteorder.h"
#include "gdi/gdiobj.h"

namespace tvr {

// Turns a bitmap in memory into top-down COLORREF pixels. GdiBitmapFromDib finds where the colour
// table ends in a single block and passes both halves to GdiDecodeDib, which checks sizes and
// format before it writes any output and returns false for what it does not take. The pixels then
// become those of a new bitmap.
bool GdiDecodeDib(const BITMAPINFO* info, size_t infoSize, const BYTE* bits, size_t bitsSize, int* width, int* height,
                  std::vector<COLORREF>* pixels) {
  const BYTE* h = reinterpret_cast<const BYTE*>(info);
  if (h == nullptr || infoSize < 12) return false;
  const DWORD headerSize = Get32Le(h);
  const bool core = headerSize == 12;
  if (!core && (headerSize < 40 || headerSize > infoSize)) return false;
  // Core sizes are unsigned 16-bit values, so a core bitmap cannot be top-down.
  const LONG w = core ? Get16Le(h + 4) : static_cast<LONG>(Get32Le(h + 4));
  const LONG rawHeight = core ? Get16Le(h + 6) : static_cast<LONG>(Get32Le(h + 8));
  const WORD bitCount = Get16Le(h + (core ? 10 : 14));
  const DWORD compression = core ? BI_RGB : Get32Le(h + 16);
  // These limits also keep the negated height and the size products below in range.
  if (w <= 0 || w > 16384 || rawHeight == 0 || rawHeight < -16384 || rawHeight > 16384 || compression != BI_RGB) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return false;
  DWORD colours = bitCount <= 8 ? (1u << bitCount) : 0;
  // A count in the header can only shorten the table: 300 at 8 bits stays 256, and 20 gives 20.
  if (!core && headerSize >= 36 && Get32Le(h + 32) != 0 && bitCount <= 8) colours = std::min<DWORD>(Get32Le(h + 32), colours);
  const size_t entry = core ? 3 : 4;
  if (infoSize < headerSize + colours * entry) return false;
  const BYTE* table = h + headerSize;
  const bool topDown = rawHeight < 0;
  const LONG hgt = topDown ? -rawHeight : rawHeight;
  // Ten pixels of 4 bits are 40 bits, rounded up to 64, so 8 bytes a row.
  const size_t stride = ((static_cast<size_t>(w) * bitCount + 31) / 32) * 4;
  if (bits == nullptr || bitsSize < stride * static_cast<size_t>(hgt)) return false;
  pixels->assign(static_cast<size_t>(w) * static_cast<size_t>(hgt), 0);
  for (LONG y = 0; y < hgt; ++y) {
    const BYTE* row = bits + stride * static_cast<size_t>(topDown ? y : hgt - 1 - y);
    for (LONG x = 0; x < w; ++x) {
      COLORREF c = 0;
      if (bitCount >= 24) {
        const BYTE* p = row + x * (bitCount / 8);
        c = RGB(p[2], p[1], p[0]);
      } else {
        const DWORD per = 8 / bitCount;
        // The leftmost pixel is in the highest bits. At 4 bits, x = 2 reads row[1] shifted by 4,
        // and x = 3 the same byte shifted by 0.
        const DWORD index = (row[x / per] >> ((per - 1 - x % per) * bitCount)) & ((1u << bitCount) - 1);
        // An index beyond a shortened table stays black and reads nothing past it.
        if (index < colours) {
          const BYTE* e = table + index * entry;
          c = RGB(e[2], e[1], e[0]);
        }
      }
      (*pixels)[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = c;
    }
  }
  *width = w;
  *height = hgt;
  return true;
}

HBITMAP GdiBitmapFromDib(const BYTE* dib, size_t size) {
  if (dib == nullptr || size < 12) return nullptr;
  const DWORD headerSize = Get32Le(dib);
  const bool core = headerSize == 12;
  if (!core && (headerSize < 40 || headerSize > size)) return nullptr;
  const WORD bitCount = Get16Le(dib + (core ? 10 : 14));
  DWORD colours = bitCount <= 8 ? (1u << bitCount) : 0;
  if (!core && headerSize >= 36 && Get32Le(dib + 32) != 0 && bitCount <= 8) colours = std::min<DWORD>(Get32Le(dib + 32), colours);
  const size_t tableEnd = headerSize + colours * (core ? 3 : 4);
  if (tableEnd > size) return nullptr;
  int w = 0, h = 0;
  std::vector<COLORREF> pixels;
  if (!GdiDecodeDib(reinterpret_cast<const BITMAPINFO*>(dib), tableEnd, dib + tableEnd, size - tableEnd, &w, &h, &pixels)) {
    return nullptr;
  }
  // One-bit images with other colours than black and white become 32-bit, because blits replace a
  // monochrome bitmap's two values with the text and background colours.
  bool mono = bitCount == 1;
  for (COLORREF c : pixels) mono = mono && (c == 0 || c == RGB(255, 255, 255));
  HBITMAP bitmap = CreateBitmap(w, h, 1, mono ? 1 : 32, nullptr);
  auto o = GdiGet(bitmap, OBJ_BITMAP);
  if (!o) return nullptr;
  // The new bitmap has the decoded width and height, so the row layout matches.
  o->bitmap->pixels = std::move(pixels);
  return bitmap;
}

}  // namespace tvr
