// Grey values of colours and the tone curves that lighten or darken them: the
// grey of a 32-bit colour (red lowest byte) is (5 red + 9 green + 2 blue) >> 4.
#pragma once

#include "win/windows.h"

constexpr UINT kToneCurveCount = 9;
// The curve used for an index above 8.
constexpr BYTE kToneCurveFallback = 4;

// The grey value 0 (black) .. 255 (white) of a colour whose lowest byte is red,
// then green, then blue; the high byte is ignored.
BYTE ColourGrey(ULONG rgb);

// The 256-entry curve of a tone-curve index (an index above 8 gives curve 4).
const BYTE* ToneCurve(BYTE curve);

// Grey through the tone curve of an index (an index above 8 gives curve 4).
BYTE ToneCurveApply(BYTE curve, BYTE grey);
