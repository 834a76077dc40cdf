// Pattern brushes: the monochrome dither cell of a pattern (tile size by
// language and resolution, pixel formats, palette indices, greys 0 and 255)
// and RealizePatternBrush's copy of bits and palette (cuts, conversion, order).
#include <gtest/gtest.h>

#include <cstring>

#include "brushtest.h"
#include "byteorder.h"
#include "pclrender/device/screens.h"
#include "win/error.h"

namespace {

// Realizes small hand-made patterns and checks what lands in the brush. The MonoPattern tests
// mostly go through RealizeMono and read the 32 x 32 cell in ajDither pixel by pixel, comparing it
// with the tile worked out from the source pattern. The RealizePattern tests look at the copied
// bits instead, which start at byte 172, and at the palette position and count. Each test builds
// its own surface, environment and brush, so the order of the tests does not matter. Index 0 of
// this table is black and index 1 white.
const ULONG kBlackWhite[2] = {0x000000, 0xFFFFFF};

// Realizes a monochrome pattern brush (PCL 5 or HP-GL/2, no colour) into brush.
void RealizeMono(TestBrush* brush, const BRUSHENV& env, SURFOBJ* pattern, const ULONG* table, ULONG count) {
  // Without a table the translation is trivial, so pixel values pass through as they are.
  XLATEOBJ* xlo =
      table != nullptr ? PlatXlateCreateTable(table, count, PAL_INDEXED, PAL_RGB) : PlatXlateCreateTrivial();
  // HS_DDI_MAX lies past the hatch styles, which makes the brush a pattern and not a hatch.
  ASSERT_TRUE(BrushRealize(brush->bo, &env, pattern, xlo, HS_DDI_MAX));
  PlatXlateDelete(xlo);
}

// tile is the expected cx and cy; block is the side, in cell pixels, of the square that one source
// pixel becomes.
struct TileRow {
  const char* name;
  BYTE pdl;
  WORD dpi;
  DWORD tile;
  UINT block;
};

// An 8 x 8 one-bit pattern whose only black pixel is (0, 0): the cell shows a
// block x block black square at the start of each tile.
TEST(MonoPattern, EightByEightTileByLanguageAndResolution) {
  // The HP-GL/2 size follows MulDiv(8, dpi, 150): 16 at 300 dpi and 32 at 600 dpi. At 1200 dpi
  // that would be 64, but the tile stays at 32, the side of the cell. PCL 5 keeps the source size
  // at both resolutions.
  const TileRow rows[] = {
      {"HP-GL/2 300 dpi", kBrushPdlHpgl, 300, 16, 2},
      {"HP-GL/2 600 dpi", kBrushPdlHpgl, 600, 32, 4},
      {"HP-GL/2 1200 dpi", kBrushPdlHpgl, 1200, 32, 4},
      {"PCL 5 600 dpi", 0, 600, 8, 1},
      {"PCL 5 300 dpi", 0, 300, 8, 1},
  };
  for (const TileRow& row : rows) {
    TestSurface pattern(8, 8, BMF_1BPP);
    for (LONG y = 0; y < 8; ++y) pattern.Row(y)[0] = 0xFF;
    // The leftmost pixel is the high bit, so 0x7F clears pixel (0, 0) alone.
    pattern.Row(0)[0] = 0x7F;
    TestBrush brush;
    BRUSHENV env = DefaultEnv();
    env.bPdl = row.pdl;
    env.dither.wResolution = row.dpi;
    RealizeMono(&brush, env, pattern.so, kBlackWhite, 2);
    const REALBRUSH* rb = brush.Real();
    EXPECT_EQ(rb->bKind, kBrushKindPattern) << row.name;
    EXPECT_EQ(rb->wValue, kBrushValuePattern) << row.name;
    EXPECT_EQ(rb->cx, row.tile) << row.name;
    EXPECT_EQ(rb->cy, row.tile) << row.name;
    for (UINT y = 0; y < 32; ++y) {
      for (UINT x = 0; x < 32; ++x) {
        // At 300 dpi in HP-GL/2 this gives black columns 0, 1, 16 and 17; at 600 dpi the single
        // tile fills the cell and columns 0 to 3 are black.
        bool black = x % row.tile < row.block && y % row.tile < row.block;
        EXPECT_EQ(CellWhite(rb->ajDither, x, y), !black) << row.name << " at " << x << "," << y;
      }
    }
  }
}

// HP-GL/2 tiles of a size that is no multiple of 8: at 400 dpi MulDiv(8, 400,
// 150) = 21 pixels, two a source pixel and the last source column kept for the
// remainder; at 100 dpi 5 pixels, one a source pixel, the pattern cropped.
TEST(MonoPattern, TilesOfOddSizeStayInsideThePattern) {
  struct Row {
    const char* name;
    WORD dpi;
    DWORD tile;
    UINT firstBlack, lastBlack;
  };
  // At 400 dpi source column 7 starts at 7 * 2 = 14 and takes the remainder up to 20. The next
  // tile starts at 21, so its black run would begin at 35, outside the cell, and one range is
  // enough. At 100 dpi the crop keeps source columns 0 to 4, so column 7 never shows; 99 is a
  // column the loop does not reach.
  const Row rows[] = {{"400 dpi", 400, 21, 14, 20}, {"100 dpi", 100, 5, 99, 99}};
  for (const Row& row : rows) {
    TestSurface pattern(8, 8, BMF_1BPP);
    for (LONG y = 0; y < 8; ++y) pattern.Row(y)[0] = 0xFE;  // column 7 black
    TestBrush brush;
    BRUSHENV env = DefaultEnv();
    env.bPdl = kBrushPdlHpgl;
    env.dither.wResolution = row.dpi;
    RealizeMono(&brush, env, pattern.so, kBlackWhite, 2);
    EXPECT_EQ(brush.Real()->cx, row.tile) << row.name;
    for (UINT x = 0; x < 32; ++x) {
      bool black = x >= row.firstBlack && x <= row.lastBlack;
      EXPECT_EQ(CellWhite(brush.Real()->ajDither, x, 0), !black) << row.name << " column " << x;
    }
  }
}

TEST(MonoPattern, FiveWideRepeatsEveryFiveColumns) {
  TestSurface pattern(5, 3, BMF_8BPP);
  for (LONG y = 0; y < 3; ++y) std::memset(pattern.Row(y), 1, 5);
  pattern.Row(0)[0] = 0;
  TestBrush brush;
  RealizeMono(&brush, DefaultEnv(), pattern.so, kBlackWhite, 2);
  // Read as raw bytes to pin the layout: cx at 148 and cy at 152, low byte first.
  EXPECT_EQ(brush.Bytes()[148], 5);
  EXPECT_EQ(brush.Bytes()[152], 3);
  // Neither 5 nor 3 divides 32, so the cell ends in a cut tile: column 30 starts a seventh tile
  // that has room for two columns.
  for (UINT y = 0; y < 32; ++y)
    for (UINT x = 0; x < 32; ++x)
      EXPECT_EQ(CellWhite(brush.Real()->ajDither, x, y), !(x % 5 == 0 && y % 3 == 0)) << x << "," << y;
}

// A grey pattern is dithered as DitherColourCell dithers the same grey; grey 0
// is black even where the screen has a threshold of 0 (set 28, 300 dpi, other).
TEST(MonoPattern, GreysThroughCurveAndScreen) {
  struct Row {
    const char* name;
    ULONG colour;
    BYTE toneCurve, set, kind;
    WORD dpi;
  };
  const Row rows[] = {
      {"grey 128", 0x808080, 2, 0, 0, 1200},
      {"grey 128 curve 0", 0x808080, 0, 0, 0, 1200},
      {"grey 200 coarse 300 dpi", 0xC8C8C8, 2, 5, 2, 300},
      {"white", 0xFFFFFF, 2, 0, 0, 600},
      {"black over a 0 threshold", 0x000000, 2, 28, 1, 300},
  };
  for (const Row& row : rows) {
    TestSurface pattern(4, 4, BMF_1BPP);
    TestBrush brush;
    BRUSHENV env = DefaultEnv();
    env.dither = DITHERSETUP{row.toneCurve, row.set, row.kind, row.dpi};
    // Both entries hold the same colour, so the bits of the pattern have no influence on the
    // result.
    ULONG table[2] = {row.colour, row.colour};
    RealizeMono(&brush, env, pattern.so, table, 2);
    BYTE expected[128];
    DitherColourCell(&env.dither, row.colour, expected);
    // DitherColourCell leaves some white pixels for black on this screen, while the pattern brush
    // must be fully black, so the expected cell is cleared by hand.
    if (row.colour == 0) std::memset(expected, 0, sizeof expected);
    EXPECT_EQ(std::memcmp(brush.Real()->ajDither, expected, 128), 0) << row.name;
  }
  // Shows that the black row above tests something: on that screen the plain dither of black has 4
  // white pixels.
  BYTE zeroGrey[128];
  DITHERSETUP zeroScreen{2, 28, 1, 300};
  DitherColourCell(&zeroScreen, 0x000000, zeroGrey);
  EXPECT_EQ(CellWhiteCount(zeroGrey), 4u);
}

struct IndexRow {
  const char* name;
  ULONG format;
  BYTE bytes[2];
};

// Even cell columns show index 200 (8 bits) or 12 (4 bits, the high nibble
// first), white; odd columns index 130 or 3, black.
TEST(MonoPattern, HighIndicesSelectHighEntries) {
  // 0xC3 holds index 12 in the high nibble and 3 in the low one, so two 4-bit pixels fit in the
  // first byte. The 8-bit indices are above 127, where a byte taken as signed would go wrong.
  const IndexRow rows[] = {{"8 bits", BMF_8BPP, {200, 130}}, {"4 bits", BMF_4BPP, {0xC3, 0}}};
  ULONG table[256];
  // Unused entries are mid grey, so a wrong lookup would be dithered instead of solid.
  for (ULONG& t : table) t = 0x808080;
  table[200] = table[12] = 0xFFFFFF;
  table[130] = table[3] = 0x000000;
  for (const IndexRow& row : rows) {
    TestSurface pattern(2, 1, row.format);
    std::memcpy(pattern.Row(0), row.bytes, 2);
    TestBrush brush;
    RealizeMono(&brush, DefaultEnv(), pattern.so, table, 256);
    // The pattern is one row high and repeats downwards, so row 5 shows the same as row 0.
    for (UINT x = 0; x < 32; ++x)
      EXPECT_EQ(CellWhite(brush.Real()->ajDither, x, 5), x % 2 == 0) << row.name << " column " << x;
  }
}

// True-colour pixels go through the translation (trivial here); without a
// palette table, indices are greys of their depth (one bit: 0 black, 1 white).
TEST(MonoPattern, TrueColourAndIndicesWithoutTable) {
  struct Row {
    const char* name;
    ULONG format;
    BYTE bytes[8];
  };
  // Each row holds a white pixel followed by a black one; in the 1-bit case 0x80 sets the first
  // pixel and clears the second.
  const Row rows[] = {
      {"24 bits", BMF_24BPP, {0xFF, 0xFF, 0xFF, 0, 0, 0}},
      {"32 bits", BMF_32BPP, {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}},
      {"16 bits", BMF_16BPP, {0xFF, 0xFF, 0xFF, 0}},
      {"1 bit, no table", BMF_1BPP, {0x80}},
  };
  for (const Row& row : rows) {
    TestSurface pattern(2, 1, row.format);
    std::memcpy(pattern.Row(0), row.bytes,
                row.format == BMF_32BPP   ? 8
                : row.format == BMF_24BPP ? 6
                : row.format == BMF_16BPP ? 4
                                          : 1);
    TestBrush brush;
    BRUSHENV env = DefaultEnv();
    RealizeMono(&brush, env, pattern.so, nullptr, 0);
    for (UINT x = 1; x < 32; x += 2)
      EXPECT_FALSE(CellWhite(brush.Real()->ajDither, x, 3)) << row.name << " column " << x;
    // A 16-bit 0xFFFF passed through unchanged is the colour 0x00FFFF, which has no blue and so is
    // not pure white. Its even columns are therefore not checked.
    if (row.format != BMF_16BPP) {
      for (UINT x = 0; x < 32; x += 2)
        EXPECT_TRUE(CellWhite(brush.Real()->ajDither, x, 3)) << row.name << " column " << x;
    }
  }
}

TEST(MonoPattern, MissingOrCompressedPatternIsInvalid) {
  BYTE bits[64] = {};
  SURFOBJ compressed{};
  compressed.sizlBitmap = SIZEL{8, 8};
  compressed.pvBits = compressed.pvScan0 = bits;
  compressed.lDelta = 8;
  compressed.cjBits = sizeof bits;
  // Size, stride and bits are all filled in, so the compressed format is the one thing that can be
  // refused.
  compressed.iBitmapFormat = BMF_8RLE;
  SURFOBJ empty = compressed;
  // Back to an accepted format, leaving the zero width as the reason to fail.
  empty.iBitmapFormat = BMF_8BPP;
  empty.sizlBitmap = SIZEL{0, 8};
  SURFOBJ* cases[] = {nullptr, &compressed, &empty};
  for (SURFOBJ* pattern : cases) {
    TestBrush brush;
    BRUSHENV env = DefaultEnv();
    // Cleared first, so that the error found below must come from this call.
    SetLastError(0);
    EXPECT_FALSE(BrushRealize(brush.bo, &env, pattern, nullptr, HS_DDI_MAX));
    EXPECT_EQ(GetLastError(), ULONG{ERROR_INVALID_PARAMETER});
  }
}

TEST(RealizePattern, OneBitPatternWithPalette) {
  TestSurface pattern(8, 8, BMF_1BPP);
  // Rows run from 0x11 to 0x88, all different, so a swapped or skipped row is noticed.
  for (LONG y = 0; y < 8; ++y) pattern.Row(y)[0] = static_cast<BYTE>(0x11 * (y + 1));
  XLATEOBJ* xlo = PlatXlateCreateTable(kBlackWhite, 2, PAL_INDEXED, PAL_RGB);
  TestBrush brush;
  BRUSHENV env = DefaultEnv();
  env.bPdl = kBrushPdlXl;
  env.dwSerial = 77;
  ASSERT_TRUE(BrushRealizePattern(brush.bo, &env, pattern.so, xlo, HS_DDI_MAX));
  const REALBRUSH* rb = brush.Real();
  const BYTE* b = brush.Bytes();
  EXPECT_EQ(rb->bKind, kBrushKindPattern);
  EXPECT_EQ(rb->wValue, kBrushValuePattern);
  EXPECT_EQ(rb->dwPattern, 1u);
  EXPECT_EQ(rb->dwSerial, 77u);
  EXPECT_EQ(rb->iFormat, ULONG{BMF_1BPP});
  EXPECT_EQ(rb->flBitmap, pattern.so->fjBitmap);
  EXPECT_EQ(rb->cPalette, 2u);
  // Eight rows padded to 4 bytes run from 172 to 203, four empty bytes follow, and the palette
  // starts at 176 + 32 = 208.
  EXPECT_EQ(rb->offPalette, 176u + 4 * 8);
  for (UINT y = 0; y < 8; ++y) EXPECT_EQ(b[172 + 4 * y], 0x11 * (y + 1)) << "row " << y;
  EXPECT_EQ(Get32Le(b + 204), 0u) << "four empty bytes before the palette";
  EXPECT_EQ(Get32Le(b + 208), 0x000000u);
  EXPECT_EQ(Get32Le(b + 212), 0xFFFFFFu);
  PlatXlateDelete(xlo);
}

TEST(RealizePattern, BottomUpBitsKeepMemoryOrder) {
  TestSurface pattern(3, 2, BMF_8BPP, 0);
  pattern.Row(0)[0] = 0xAA;  // top row
  pattern.Row(1)[0] = 0xBB;  // bottom row, first in memory
  TestBrush brush;
  BRUSHENV env = DefaultEnv();
  // With colour output the brush keeps the pattern's own bits rather than a dither cell.
  env.fColour = 1;
  ASSERT_TRUE(BrushRealize(brush.bo, &env, pattern.so, nullptr, HS_DDI_MAX));
  const BYTE* b = brush.Bytes();
  EXPECT_EQ(brush.Real()->flBitmap & BMF_TOPDOWN, 0u);
  // Bits are copied as they lie in memory, so the bottom row comes first. Its 3 bytes are padded
  // to 4, which puts the top row at 176.
  EXPECT_EQ(b[172], 0xBB);
  EXPECT_EQ(b[176], 0xAA);
  EXPECT_EQ(brush.Real()->offPalette, 176u + 4 * 2);
  EXPECT_EQ(brush.Real()->cPalette, 0u);
}

// size is the side of the square source and stored the side expected after any cut.
struct TrueRow {
  const char* name;
  ULONG format;
  LONG size;
  BYTE pdl;
  BYTE outputMode;
  DWORD stored;
};

// 16-, 24- and 32-bit patterns become 32-bit colours, the top row first; in
// HP-GL/2 in direct output they are cut to 16 x 16, indexed patterns never.
TEST(RealizePattern, TrueColourConvertedAndCut) {
  const TrueRow rows[] = {
      {"24 bits PCL XL", BMF_24BPP, 20, kBrushPdlXl, 0, 20},
      {"32 bits HP-GL/2 cut", BMF_32BPP, 20, kBrushPdlHpgl, 0, 16},
      {"16 bits HP-GL/2 cut", BMF_16BPP, 17, kBrushPdlHpgl, 0, 16},
      {"32 bits HP-GL/2 recorded", BMF_32BPP, 20, kBrushPdlHpgl, kBrushOutputRecorded, 20},
      {"8 bits HP-GL/2 not cut", BMF_8BPP, 20, kBrushPdlHpgl, 0, 20},
  };
  for (const TrueRow& row : rows) {
    // The surface is bottom-up, so finding the top row first below shows that the conversion
    // turned the rows over.
    TestSurface pattern(row.size, row.size, row.format, 0);
    BYTE* top = pattern.Row(0);
    const BYTE pixel[4] = {0x10, 0x20, 0x30, 0x40};
    std::memcpy(top, pixel, 4);
    TestBrush brush;
    BRUSHENV env = DefaultEnv();
    env.bPdl = row.pdl;
    env.bOutputMode = row.outputMode;
    env.fColour = 1;
    ASSERT_TRUE(BrushRealize(brush.bo, &env, pattern.so, nullptr, HS_DDI_MAX)) << row.name;
    const REALBRUSH* rb = brush.Real();
    const BYTE* b = brush.Bytes();
    EXPECT_EQ(rb->cx, row.stored) << row.name;
    EXPECT_EQ(rb->cy, row.stored) << row.name;
    if (row.format == BMF_8BPP) {
      EXPECT_EQ(rb->iFormat, ULONG{BMF_8BPP}) << row.name;
      // An indexed pattern keeps its format and size, and the checks below hold for converted
      // ones.
      continue;
    }
    EXPECT_EQ(rb->iFormat, kBrushFormatConverted) << row.name;
    EXPECT_EQ(rb->flBitmap & BMF_TOPDOWN, ULONG{BMF_TOPDOWN}) << row.name;
    // For converted bits the palette count is the number of pixels: 20 x 20 gives 400, with
    // offPalette at 176 + 1600 = 1776. Cut to 16 x 16 it is 256 and 1200.
    EXPECT_EQ(rb->cPalette, row.stored * row.stored) << row.name;
    EXPECT_EQ(rb->offPalette, 176 + row.stored * 4 * row.stored) << row.name;
    DWORD first = Get32Le(b + 172);
    // The 32-bit pixel loses its fourth byte, 0x40. The 16-bit one is its raw value 0x2010, since
    // no translation is given.
    DWORD expected = row.format == BMF_16BPP ? 0x2010u : 0x302010u;
    EXPECT_EQ(first, expected) << row.name;
  }
}

TEST(RealizePattern, HatchBelowSixKeepsKindOutsidePclXl) {
  struct Row {
    const char* name;
    BYTE pdl;
    BYTE kind;
  };
  // Given a real hatch style, BrushRealizePattern marks the brush as a hatch in PCL XL and as a
  // pattern in PCL 5. dwPattern is 0 in both, against 1 for HS_DDI_MAX in the test above.
  const Row rows[] = {{"PCL XL", kBrushPdlXl, kBrushKindHatch}, {"PCL 5 colour", 0, kBrushKindPattern}};
  for (const Row& row : rows) {
    TestSurface pattern(8, 8, BMF_1BPP);
    TestBrush brush;
    BRUSHENV env = DefaultEnv();
    env.bPdl = row.pdl;
    ASSERT_TRUE(BrushRealizePattern(brush.bo, &env, pattern.so, nullptr, HS_CROSS)) << row.name;
    EXPECT_EQ(brush.Real()->bKind, row.kind) << row.name;
    EXPECT_EQ(brush.Real()->dwPattern, 0u) << row.name;
  }
}

TEST(RealizePattern, MissingPatternIsInvalid) {
  TestBrush brush;
  BRUSHENV env = DefaultEnv();
  SetLastError(0);
  // Calls BrushRealizePattern directly, so its own check for a null pattern is tested and not the
  // one reached through BrushRealize.
  EXPECT_FALSE(BrushRealizePattern(brush.bo, &env, nullptr, nullptr, HS_DDI_MAX));
  EXPECT_EQ(GetLastError(), ULONG{ERROR_INVALID_PARAMETER});
}

}  // namespace
