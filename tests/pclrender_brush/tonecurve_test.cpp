// Tone curves and grey values: the telling values of the nine curves, their
// shape (non-decreasing, darkening and lightening in order), the index
// fallback and the grey formula.
#include "pclrender/device/tonecurve.h"

#include <gtest/gtest.h>

namespace {

// outputs is indexed by curve number, so its third entry, for the identity curve 2, repeats input.
struct CurveRow {
  const char* name;
  BYTE input;
  BYTE outputs[9];
};

TEST(ToneCurves, TellingValues) {
  const CurveRow rows[] = {
      {"input 1", 1, {1, 1, 1, 5, 9, 13, 17, 21, 26}},
      {"input 32", 32, {27, 29, 32, 49, 67, 84, 100, 117, 135}},
      {"input 128", 128, {109, 118, 128, 140, 154, 166, 179, 191, 204}},
      {"input 224", 224, {198, 211, 224, 227, 231, 234, 237, 241, 244}},
      {"input 254", 254, {248, 251, 254, 254, 254, 254, 254, 255, 255}},
      {"input 255", 255, {255, 255, 255, 255, 255, 255, 255, 255, 255}},
      {"input 0", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const CurveRow& row : rows) {
    for (BYTE curve = 0; curve < 9; ++curve) {
      EXPECT_EQ(ToneCurveApply(curve, row.input), row.outputs[curve]) << row.name << " curve " << int{curve};
    }
  }
}

TEST(ToneCurves, ShapeOfEachCurve) {
  for (UINT in = 0; in < 256; ++in) {
    BYTE g = static_cast<BYTE>(in);
    EXPECT_EQ(ToneCurveApply(2, g), g) << "curve 2 is the identity at " << in;
    EXPECT_LE(ToneCurveApply(0, g), ToneCurveApply(1, g)) << "curve 0 darkens more than 1 at " << in;
    EXPECT_LE(ToneCurveApply(1, g), g) << "curve 1 darkens at " << in;
    // Starting at 3 compares with curve 2, the identity checked above, so the chain also shows
    // that curves 3 to 8 do not darken.
    for (BYTE c = 3; c < 9; ++c) {
      EXPECT_GE(ToneCurveApply(c, g), ToneCurveApply(c - 1, g)) << "curve " << int{c} << " at " << in;
    }
    // 255 has no successor: in + 1 would wrap to 0 as a BYTE, and the comparison would set 255
    // against the 0 expected for input 0.
    if (in == 255) continue;
    for (BYTE c = 0; c < 9; ++c) {
      EXPECT_LE(ToneCurveApply(c, g), ToneCurveApply(c, static_cast<BYTE>(in + 1)))
          << "curve " << int{c} << " at " << in;
    }
  }
}

TEST(ToneCurves, IndexAboveEightSelectsCurveFour) {
  const BYTE indices[] = {9, 10, 128, 255};
  for (BYTE index : indices) {
    EXPECT_EQ(ToneCurve(index), ToneCurve(4)) << "index " << int{index};
    // 154 is the curve 4 entry for input 128 in TellingValues, which ties the fallback to a known
    // value too.
    EXPECT_EQ(ToneCurveApply(index, 128), 154) << "index " << int{index};
  }
}

struct GreyRow {
  const char* name;
  ULONG rgb;
  BYTE grey;
};

// Red sits in the low byte, blue in the third. The weighted sum is shifted once, after adding: red
// alone gives 5 x 255 = 1275, >> 4 = 79, and white gives 16 x 255 >> 4 = 255, although the three
// single colours add up to only 253.
TEST(ColourGrey, FiveNineTwoSixteenths) {
  const GreyRow rows[] = {
      {"black", 0x000000, 0},
      {"white", 0xFFFFFF, 255},
      {"red", 0x0000FF, 79},
      {"green", 0x00FF00, 143},
      {"blue", 0xFF0000, 31},
      {"mid grey", 0x808080, 128},
      {"high byte ignored", 0xFF000000, 0},
      {"mixed 10 20 30", 0x1E140A, (5 * 10 + 9 * 20 + 2 * 30) >> 4},
  };
  for (const GreyRow& row : rows) EXPECT_EQ(ColourGrey(row.rgb), row.grey) << row.name;
}

}  // namespace
