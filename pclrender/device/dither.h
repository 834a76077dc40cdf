// The 32 x 32 one-bit dither cell of a solid colour: 32 rows of 4 bytes, the
// most significant bit of each byte the leftmost pixel, a set bit white; a pixel
// is black when its tone-curved grey is below the screen's threshold.
#pragma once

#include "win/windows.h"

constexpr UINT kDitherCellSize = 32;
constexpr UINT kDitherCellBytes = kDitherCellSize * kDitherCellSize / 8;

// The values of the device that choose the dither: tone-curve index, screen set
// (0..39), dither kind (0 fine, 1 other, 2 coarse) and device resolution in dpi.
typedef struct _DITHERSETUP {
  BYTE toneCurve;
  BYTE screenSet;
  BYTE bDitherKind;
  WORD wResolution;
} DITHERSETUP;

// The threshold matrix (256 entries, column by column) of a dither set-up.
const BYTE* DitherMatrix(const DITHERSETUP* setup);

// Whether the pixel (x, y) of a cell of grey g is black under matrix m: g < m[(x mod 16) x 16 + (y mod 16)].
inline bool DitherIsBlack(const BYTE* m, UINT x, UINT y, BYTE grey) { return grey < m[(x % 16) * 16 + y % 16]; }

// Writes every bit of the 128-byte cell for the grey given (already through
// the tone curve) and the matrix given.
void DitherFillCell(BYTE* cell, BYTE grey, const BYTE* matrix);

// The DrvDitherColor body: the colour's grey through the set-up's tone curve,
// dithered into the 128-byte cell with the set-up's matrix. Returns DCR_DRIVER;
// DCR_HALFTONE, touching nothing, for a null set-up or cell.
ULONG DitherColourCell(const DITHERSETUP* setup, ULONG rgb, BYTE* cell);
