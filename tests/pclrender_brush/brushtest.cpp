// Support of the brush tests: engine bitmaps, brushes and dither-cell reading.
#include "brushtest.h"

TestSurface::TestSurface(LONG cx, LONG cy, ULONG format, FLONG flags) {
  handle = EngCreateBitmap(SIZEL{cx, cy}, 0, format, flags, nullptr);
  if (handle != nullptr) so = EngLockSurface(reinterpret_cast<HSURF>(handle));
}

TestSurface::~TestSurface() {
  // Unlock comes first, because so is only valid while the surface behind handle exists; the two
  // tests are separate since a failed lock leaves handle set and so null.
  if (so != nullptr) EngUnlockSurface(so);
  if (handle != nullptr) EngDeleteSurface(reinterpret_cast<HSURF>(handle));
}

BYTE* TestSurface::Row(LONG y) const { return static_cast<BYTE*>(so->pvScan0) + y * so->lDelta; }

TestBrush::TestBrush() { bo = PlatBrushCreateSolid(target.so, 0xFFFFFFFF, 0); }

TestBrush::~TestBrush() { PlatBrushDelete(bo); }

BRUSHENV DefaultEnv() {
  BRUSHENV env{};
  env.dither = DITHERSETUP{2, 0, 0, 600};
  return env;
}

// Each row takes 4 bytes with the leftmost pixel in the high bit: (10, 1) reads byte 5 and shifts
// it right by 5.
bool CellWhite(const BYTE* cell, UINT x, UINT y) { return (cell[y * 4 + x / 8] >> (7 - x % 8)) & 1; }

UINT CellWhiteCount(const BYTE* cell) {
  UINT n = 0;
  for (UINT y = 0; y < 32; ++y)
    for (UINT x = 0; x < 32; ++x) n += CellWhite(cell, x, y) ? 1 : 0;
  return n;
}
