// Dither cells worked out by hand from matrix 0 (set 0, 1200 dpi, fine): rows 0
// and 8 for a few greys and tone curves, the whole cell for white and black,
// the threshold of 0 that keeps grey 0 white, and the set-up's fallbacks.
#include "pclrender/device/dither.h"

#include <gtest/gtest.h>

#include <cstring>

#include "brushtest.h"
#include "pclrender/device/screens.h"

namespace {

struct CellRow {
  const char* name;
  ULONG rgb;
  BYTE toneCurve;
  BYTE row0[4];
  BYTE row8[4];
};

// Row 0 of matrix 0 reads 126 106 92 76 78 96 111 123 | 130 143 159 174 176 161
// 145 132 across the 16 columns, row 8 reads 135 139 155 168 169 152 136 128 |
// 125 118 102 87 89 103 119 127; a pixel is black when the grey is below.
TEST(DitherColourCell, RowsWorkedOutByHand) {
  const CellRow rows[] = {
      {"grey 128, identity", 0x808080, 2, {0xFF, 0x00, 0xFF, 0x00}, {0x01, 0xFF, 0x01, 0xFF}},
      {"grey 128, curve 0 gives 109", 0x808080, 0, {0x7C, 0x00, 0x7C, 0x00}, {0x00, 0x3C, 0x00, 0x3C}},
      {"grey 128, curve 4 gives 154", 0x808080, 4, {0xFF, 0xC3, 0xFF, 0xC3}, {0xC7, 0xFF, 0xC7, 0xFF}},
      {"grey 131, identity", 0x838383, 2, {0xFF, 0x80, 0xFF, 0x80}, {0x01, 0xFF, 0x01, 0xFF}},
      {"grey 255 all white", 0xFFFFFF, 2, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"grey 0 all black", 0x000000, 2, {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}},
  };
  for (const CellRow& row : rows) {
    DITHERSETUP setup{row.toneCurve, 0, 0, 1200};
    BYTE cell[128];
    std::memset(cell, 0xA5, sizeof cell);
    ASSERT_EQ(DitherColourCell(&setup, row.rgb, cell), ULONG{DCR_DRIVER}) << row.name;
    for (UINT i = 0; i < 4; ++i) {
      EXPECT_EQ(cell[i], row.row0[i]) << row.name << " row 0 byte " << i;
      EXPECT_EQ(cell[8 * 4 + i], row.row8[i]) << row.name << " row 8 byte " << i;
      EXPECT_EQ(cell[16 * 4 + i], row.row0[i]) << row.name << " row 16 repeats row 0, byte " << i;
      EXPECT_EQ(cell[24 * 4 + i], row.row8[i]) << row.name << " row 24 repeats row 8, byte " << i;
    }
  }
}

// Matrix 0 holds every threshold 1..255 once and the value 1 twice, so grey g
// leaves 4 x (g + 1) pixels white in the 32 x 32 cell (two per tile at grey 0 are black).
TEST(DitherColourCell, WhiteCountFollowsGrey) {
  const BYTE greys[] = {0, 1, 2, 64, 127, 200, 254, 255};
  for (BYTE g : greys) {
    DITHERSETUP setup{2, 0, 0, 1200};
    BYTE cell[128];
    DitherColourCell(&setup, ULONG{g} * 0x010101, cell);
    UINT expected = g == 0 ? 0 : 4 * (UINT{g} + 1);
    EXPECT_EQ(CellWhiteCount(cell), std::min(expected, 1024u)) << "grey " << int{g};
  }
}

TEST(DitherColourCell, ZeroThresholdKeepsGreyZeroWhite) {
  DITHERSETUP setup{2, 28, 1, 300};
  BYTE cell[128];
  DitherColourCell(&setup, 0x000000, cell);
  EXPECT_EQ(CellWhiteCount(cell), 4u);
  const BYTE* m = DitherMatrix(&setup);
  for (UINT y = 0; y < 32; ++y)
    for (UINT x = 0; x < 32; ++x) EXPECT_EQ(CellWhite(cell, x, y), m[(x % 16) * 16 + y % 16] == 0) << x << "," << y;
}

TEST(DitherColourCell, CurveAboveEightAndOtherResolutions) {
  BYTE a[128], b[128];
  DITHERSETUP nine{9, 3, 2, 400}, four{4, 3, 2, 300};
  DitherColourCell(&nine, 0x406080, a);
  DitherColourCell(&four, 0x406080, b);
  EXPECT_EQ(std::memcmp(a, b, 128), 0);
  EXPECT_EQ(DitherMatrix(&nine), ScreenMatrix(3, 300, 2));
}

TEST(DitherColourCell, NullArgumentsLeaveTheCell) {
  DITHERSETUP setup{2, 0, 0, 600};
  BYTE cell[128];
  std::memset(cell, 0x5A, sizeof cell);
  EXPECT_EQ(DitherColourCell(nullptr, 0x808080, cell), ULONG{DCR_HALFTONE});
  EXPECT_EQ(DitherColourCell(&setup, 0x808080, nullptr), ULONG{DCR_HALFTONE});
  for (BYTE v : cell) EXPECT_EQ(v, 0x5A);
}

}  // namespace
