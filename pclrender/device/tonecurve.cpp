// Grey values of colours and the lookup of the nine tone curves.
#include "pclrender/device/tonecurve.h"

#include "pclrender/device/tonecurve_data.h"

static_assert(sizeof(ToneCurves) == kToneCurveCount * 256);

BYTE ColourGrey(ULONG rgb) {
  ULONG red = rgb & 0xFF, green = (rgb >> 8) & 0xFF, blue = (rgb >> 16) & 0xFF;
  return static_cast<BYTE>((5 * red + 9 * green + 2 * blue) >> 4);
}

const BYTE* ToneCurve(BYTE curve) { return ToneCurves[curve < kToneCurveCount ? curve : kToneCurveFallback]; }

BYTE ToneCurveApply(BYTE curve, BYTE grey) { return ToneCurve(curve)[grey]; }
