// Helpers of the engine tests: small bitmaps that free themselves, pictures of
// their pixels as text rows, and a test base that resets the platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tvrtest.h"
#include "win/ddi.h"

// A locked engine bitmap, deleted at the end of the scope.
struct TestBitmap {
  HSURF hsurf = nullptr;
  SURFOBJ* so = nullptr;
  TestBitmap(LONG cx, LONG cy, ULONG format, FLONG fl = BMF_TOPDOWN, PVOID bits = nullptr, LONG width = 0);
  ~TestBitmap();
  TestBitmap(const TestBitmap&) = delete;
  TestBitmap& operator=(const TestBitmap&) = delete;
  // Every pixel set to value.
  void Fill(ULONG value);
  // Pixel value at (x, y) (row 0 the top row), read from the bits by the
  // layout of the format, not through the engine.
  ULONG At(LONG x, LONG y) const;
  // Writes the pixel through the engine's EngSetPixel.
  void Set(LONG x, LONG y, ULONG value);
};

// The pixels as rows of characters: the value's digit in base 36 for values
// below 36 ('0'-'9', 'a'-'z'), else '?'. Rows are joined with '|'.
std::string Picture(const TestBitmap& b);
// Sets pixels from a picture of the same form.
void Paint(TestBitmap* b, const std::string& picture);
// Fills the bits with deterministic bytes (a linear congruential sequence
// from `seed`), so a pixel painted twice or missed shows.
void FillMixed(SURFOBJ* so, uint32_t seed);
// The first pixel where two surfaces of one size differ, as "(x, y) a / b";
// empty when they are the same.
std::string FirstDifference(const TestBitmap& a, const TestBitmap& b);

class EngTest : public PlatTest {};
