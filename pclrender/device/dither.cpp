// Dithering of solid colours into the 32 x 32 one-bit cell through the tone
// curves and the threshold screens.
#include "pclrender/device/dither.h"

#include <cstring>

#include "pclrender/device/screens.h"
#include "pclrender/device/tonecurve.h"
#include "win/ddi.h"

// Reduces a colour to one tone-curved grey and thresholds it against the set-up's screen matrix,
// pixel by pixel, into a one-bit cell; DitherColourCell checks for null before the set-up is read
// here.
const BYTE* DitherMatrix(const DITHERSETUP* setup) {
  return ScreenMatrix(setup->screenSet, setup->wResolution, setup->bDitherKind);
}

void DitherFillCell(BYTE* cell, BYTE grey, const BYTE* matrix) {
  // All pixels start black, since the loop only ever sets white bits.
  std::memset(cell, 0, kDitherCellBytes);
  for (UINT y = 0; y < kDitherCellSize; ++y) {
    for (UINT x = 0; x < kDitherCellSize; ++x) {
      // Pixel x = 10, y = 2 is bit 0x20 of byte 9.
      if (!DitherIsBlack(matrix, x, y, grey)) cell[y * 4 + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  }
}

ULONG DitherColourCell(const DITHERSETUP* setup, ULONG rgb, BYTE* cell) {
  if (setup == nullptr || cell == nullptr) return DCR_HALFTONE;
  // The curve must be applied here, as DitherFillCell compares the grey unchanged.
  BYTE grey = ToneCurveApply(setup->toneCurve, ColourGrey(rgb));
  DitherFillCell(cell, grey, DitherMatrix(setup));
  return DCR_DRIVER;
}
