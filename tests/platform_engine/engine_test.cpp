// Helpers of the engine tests.
#include "engine_test.h"

#include "engine/engine.h"

TestBitmap::TestBitmap(LONG cx, LONG cy, ULONG format, FLONG fl, PVOID bits, LONG width) {
  hsurf = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{cx, cy}, width, format, fl, bits));
  so = EngLockSurface(hsurf);
}

// Unlocks before deleting, the reverse of the constructor's order.
TestBitmap::~TestBitmap() {
  if (so != nullptr) EngUnlockSurface(so);
  if (hsurf != nullptr) EngDeleteSurface(hsurf);
}

void TestBitmap::Fill(ULONG value) {
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
    for (LONG x = 0; x < so->sizlBitmap.cx; ++x) Set(x, y, value);
}

// Reads the pixel straight from the memory layout, independently of the engine.
ULONG TestBitmap::At(LONG x, LONG y) const {
  // lDelta is signed and pvScan0 points at the top row, so this also holds for bottom-up bitmaps,
  // whose lDelta is negative.
  const BYTE* r = static_cast<const BYTE*>(so->pvScan0) + y * so->lDelta;
  switch (so->iBitmapFormat) {
    // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
    case BMF_1BPP: return (r[x / 8] >> (7 - x % 8)) & 1;
    case BMF_4BPP: return x % 2 ? r[x / 2] & 15 : r[x / 2] >> 4;
    case BMF_8BPP: return r[x];
    case BMF_16BPP: return r[2 * x] | r[2 * x + 1] << 8;
    case BMF_24BPP: return r[3 * x] | r[3 * x + 1] << 8 | r[3 * x + 2] << 16;
    // The top byte is widened to ULONG first, since shifting it as an int could reach the sign
    // bit.
    default: return r[4 * x] | r[4 * x + 1] << 8 | r[4 * x + 2] << 16 | static_cast<ULONG>(r[4 * x + 3]) << 24;
  }
}

// Pixels are written through the engine's own write; At reads them back from
// the bits without it, and pixels_test.cpp pins both to hand-worked bytes.
void TestBitmap::Set(LONG x, LONG y, ULONG v) { EngSetPixel(so, x, y, v); }

std::string Picture(const TestBitmap& b) {
  std::string out;
  for (LONG y = 0; y < b.so->sizlBitmap.cy; ++y) {
    if (y > 0) out += '|';
    for (LONG x = 0; x < b.so->sizlBitmap.cx; ++x) {
      ULONG v = b.At(x, y);
      out += v < 10 ? static_cast<char>('0' + v) : v < 36 ? static_cast<char>('a' + v - 10) : '?';
    }
  }
  return out;
}

void Paint(TestBitmap* b, const std::string& picture) {
  LONG x = 0, y = 0;
  for (char c : picture) {
    if (c == '|') {
      ++y;
      x = 0;
      continue;
    }
    // Takes only '0'-'9' and 'a'-'z'. A '?' from Picture has lost its value and cannot be painted
    // back.
    b->Set(x++, y, c <= '9' ? static_cast<ULONG>(c - '0') : static_cast<ULONG>(c - 'a' + 10));
  }
}

void FillMixed(SURFOBJ* so, uint32_t seed) {
  BYTE* bits = static_cast<BYTE*>(so->pvBits);
  for (ULONG i = 0; i < so->cjBits; ++i) {
    // Takes bits 16 to 23 because the low bits of such a sequence repeat after short periods.
    // Equal seeds give equal bytes, so two bitmaps can start out identical.
    seed = seed * 1103515245u + 12345u;
    bits[i] = static_cast<BYTE>(seed >> 16);
  }
}

std::string FirstDifference(const TestBitmap& a, const TestBitmap& b) {
  // The size of `a` sets the range, so `b` must be at least as large. Rows are searched from the
  // top, each from the left.
  for (LONG y = 0; y < a.so->sizlBitmap.cy; ++y) {
    for (LONG x = 0; x < a.so->sizlBitmap.cx; ++x) {
      if (a.At(x, y) != b.At(x, y)) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + std::to_string(a.At(x, y)) + " / " +
               std::to_string(b.At(x, y));
      }
    }
  }
  return {};
}
