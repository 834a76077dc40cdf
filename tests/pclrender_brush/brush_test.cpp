// Realized brushes: the dispatch of the realization by dither colour, hatch,
// language and colour output; the solid and hatch brush bytes; failed
// allocations; and the tone-curved grey table of a palette.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "brushtest.h"
#include "byteorder.h"
#include "pclrender/device/tonecurve.h"
#include "win/error.h"

namespace {

// Runs BrushRealize through its different outcomes and checks which parts of the realized brush
// are filled: a dither cell in the first 128 bytes, a plain colour, a hatch style with two
// colours, or the pattern's bits. Further tests make the allocation fail and check the grey table
// built from a palette. Buffers are prefilled with 0x77 where a test must see that bytes were left
// alone.
bool AllZero(const BYTE* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

// A row0 starting with 0 means the cell's bytes are not compared, only that there is a cell; the
// red row uses this.
struct SolidRow {
  const char* name;
  ULONG rgb;
  BYTE fColour;
  BYTE toneCurve;
  WORD value;
  bool hasCell;
  BYTE row0[4];
};

TEST(BrushRealize, DitherColour) {
  // The third and fourth rows differ in the tone curve alone: the cell changes from 0xFF to 0x7C,
  // while the stored value stays at 128.
  const SolidRow rows[] = {
      {"black: no cell", 0x000000, 0, 2, 0, false, {}},
      {"white: no cell", 0xFFFFFF, 0, 2, 255, false, {}},
      {"grey 128 dithered", 0x808080, 0, 2, 128, true, {0xFF, 0x00, 0xFF, 0x00}},
      {"cell toned, value not", 0x808080, 0, 0, 128, true, {0x7C, 0x00, 0x7C, 0x00}},
      {"colour output: no cell", 0x808080, 1, 2, 128, false, {}},
      {"red", 0x0000FF, 0, 2, 79, true, {}},
  };
  for (const SolidRow& row : rows) {
    TestBrush brush;
    BRUSHENV env = DefaultEnv();
    env.dither.wResolution = 1200;
    env.dither.toneCurve = row.toneCurve;
    env.fColour = row.fColour;
    // The colour travels in the low bits of the hatch argument, so neither a pattern nor a
    // translation is needed.
    ASSERT_TRUE(BrushRealize(brush.bo, &env, nullptr, nullptr, RB_DITHERCOLOR | row.rgb)) << row.name;
    const BYTE* b = brush.Bytes();
    EXPECT_EQ(b[128], kBrushKindSolid) << row.name;
    EXPECT_EQ(b[129], 0) << row.name;
    EXPECT_EQ(Get16Le(b + 130), row.value) << row.name;
    EXPECT_EQ(b[132], row.rgb & 0xFF) << row.name;
    EXPECT_EQ(b[133], (row.rgb >> 8) & 0xFF) << row.name;
    EXPECT_EQ(b[134], (row.rgb >> 16) & 0xFF) << row.name;
    // Everything after the three colour bytes must stay zero, since a solid brush has no size,
    // bits or palette.
    EXPECT_TRUE(AllZero(b + 135, kRealBrushSize - 135)) << row.name;
    EXPECT_EQ(!AllZero(b, 128), row.hasCell) << row.name;
    if (row.hasCell && row.row0[0] != 0) {
      EXPECT_EQ(std::memcmp(b, row.row0, 4), 0) << row.name;
    }
  }
}

struct HatchRow {
  const char* name;
  BYTE pdl;
  BYTE fColour;
  ULONG hatch;
  BYTE kind;
  WORD value;
};

// A hatch outside PCL XL is a style number and two colours; in PCL XL, or
// for a pattern with colour output, the brush carries the pattern's bits.
TEST(BrushRealize, HatchesAndPatternsByLanguage) {
  // A style-only brush stores 512 plus the hatch number, so style 5 gives 517 and style 3 gives
  // 515. Brushes made from the pattern store 256, even for a hatch in PCL XL.
  const HatchRow rows[] = {
      {"hatch 5 in HP-GL/2", kBrushPdlHpgl, 0, HS_DIAGCROSS, kBrushKindHatch, 517},
      {"hatch 0 in PCL 5", 0, 0, HS_HORIZONTAL, kBrushKindHatch, 512},
      {"hatch 3 in PCL 5 with colour", 0, 1, HS_BDIAGONAL, kBrushKindHatch, 515},
      {"hatch 5 in PCL XL carries bits", kBrushPdlXl, 0, HS_DIAGCROSS, kBrushKindHatch, 256},
      {"pattern in PCL XL", kBrushPdlXl, 0, HS_DDI_MAX, kBrushKindPattern, 256},
      {"pattern in HP-GL/2 with colour", kBrushPdlHpgl, 1, HS_DDI_MAX, kBrushKindPattern, 256},
      {"mono pattern in PCL 5", 0, 0, HS_DDI_MAX, kBrushKindPattern, 256},
  };
  const ULONG table[2] = {0x00112233, 0x00445566};
  for (const HatchRow& row : rows) {
    TestBrush brush;
    TestSurface pattern(8, 8, BMF_1BPP);
    XLATEOBJ* xlo = PlatXlateCreateTable(table, 2, PAL_INDEXED, PAL_RGB);
    BRUSHENV env = DefaultEnv();
    env.bPdl = row.pdl;
    env.fColour = row.fColour;
    ASSERT_TRUE(BrushRealize(brush.bo, &env, pattern.so, xlo, row.hatch)) << row.name;
    const REALBRUSH* rb = brush.Real();
    EXPECT_EQ(rb->bKind, row.kind) << row.name;
    EXPECT_EQ(rb->wValue, row.value) << row.name;
    bool styleOnly = row.value >= kBrushValueHatch;
    if (styleOnly) {
      // The foreground is palette entry 1 and the background entry 0, each stored low byte first:
      // 0x445566 becomes 66 55 44.
      const BYTE fore[4] = {0x66, 0x55, 0x44, 0}, back[4] = {0x33, 0x22, 0x11, 0};
      EXPECT_EQ(std::memcmp(rb->ajColour, fore, 4), 0) << row.name;
      EXPECT_EQ(std::memcmp(rb->ajBackColour, back, 4), 0) << row.name;
      EXPECT_EQ(rb->cx, 0u) << row.name;
    } else {
      EXPECT_EQ(rb->cx, 8u) << row.name;
      EXPECT_EQ(rb->cy, 8u) << row.name;
    }
    // In PCL XL or with colour output the bits are kept and the palette starts at 176 + 8 * 4 =
    // 208. The mono pattern in PCL 5 has just its dither cell, so the offset stays 0.
    bool ownBits = !styleOnly && !(row.pdl != kBrushPdlXl && !row.fColour);
    EXPECT_EQ(rb->offPalette, ownBits ? 208u : 0u) << row.name;
    PlatXlateDelete(xlo);
  }
}

// GDI's own allocation failing makes every kind of realization fail without a last error.
TEST(BrushRealize, FailedAllocationSetsNoError) {
  struct Row {
    const char* name;
    BYTE pdl;
    ULONG hatch;
  };
  const Row rows[] = {
      {"dither colour", 0, RB_DITHERCOLOR | 0x808080},
      {"hatch", 0, HS_CROSS},
      {"mono pattern", 0, HS_DDI_MAX},
      {"PCL XL pattern", kBrushPdlXl, HS_DDI_MAX},
  };
  for (const Row& row : rows) {
    // This object does not come from the engine, so GDI has nothing to allocate the realization
    // for. The pattern is valid, which rules out the invalid-parameter path.
    BRUSHOBJ unknown{};
    TestSurface pattern(8, 8, BMF_1BPP);
    BRUSHENV env = DefaultEnv();
    env.bPdl = row.pdl;
    SetLastError(0);
    EXPECT_FALSE(BrushRealize(&unknown, &env, pattern.so, nullptr, row.hatch)) << row.name;
    EXPECT_EQ(GetLastError(), 0u) << row.name;
  }
}

TEST(BrushBuildPaletteGreyTable, NoTranslationOrNoTable) {
  BYTE table[256];
  std::memset(table, 0x77, sizeof table);
  EXPECT_EQ(BrushBuildPaletteGreyTable(2, nullptr, table), nullptr);
  XLATEOBJ* trivial = PlatXlateCreateTrivial();
  EXPECT_EQ(BrushBuildPaletteGreyTable(2, trivial, table), nullptr);
  PlatXlateDelete(trivial);
  // On a null return the caller's table is untouched.
  for (BYTE v : table) EXPECT_EQ(v, 0x77);
}

TEST(BrushBuildPaletteGreyTable, TonedGreyOfEachEntry) {
  // The third entry has 0xAA in its top byte, which must not affect the grey.
  const ULONG entries[3] = {0x00808080, 0x000000FF, 0xAAFFFFFF};
  XLATEOBJ* xlo = PlatXlateCreateTable(entries, 3, PAL_INDEXED, PAL_RGB);
  BYTE table[256];
  std::memset(table, 0x77, sizeof table);
  // The result points just past the last entry used. Grey 128 becomes 109 under curve 0, and pure
  // red is first reduced to grey 79 and then toned.
  EXPECT_EQ(BrushBuildPaletteGreyTable(0, xlo, table), xlo->pulXlate + 3);
  EXPECT_EQ(table[0], 109);
  EXPECT_EQ(table[1], ToneCurveApply(0, 79));
  EXPECT_EQ(table[2], 255);
  EXPECT_EQ(table[3], 0x77);
  PlatXlateDelete(xlo);
}

TEST(BrushBuildPaletteGreyTable, LongPaletteFillsOnly256) {
  std::vector<ULONG> entries(300, 0x00FFFFFF);
  XLATEOBJ* xlo = PlatXlateCreateTable(entries.data(), 300, PAL_INDEXED, PAL_RGB);
  // Four bytes longer than the 256 entries a table holds, so a write past the end shows up at
  // index 256.
  BYTE table[260];
  std::memset(table, 0x77, sizeof table);
  // The pointer stops at entry 256 and not at 300, matching the number of entries converted.
  EXPECT_EQ(BrushBuildPaletteGreyTable(2, xlo, table), xlo->pulXlate + 256);
  EXPECT_EQ(table[255], 255);
  EXPECT_EQ(table[256], 0x77);
  PlatXlateDelete(xlo);
}

}  // namespace
