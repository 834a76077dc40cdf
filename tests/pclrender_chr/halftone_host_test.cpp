// The host halftone: the default table's bytes at their offsets, the level
// rule of prepared screens, refused tables, the eight row halftoners against
// the rule pixel by pixel, and the trim of trailing white pixels.
#include "pclrender/device/halftone_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using Bytes8 = std::vector<BYTE>;

std::unique_ptr<HOSTSCREEN> Screen(std::span<const BYTE> table, bool enhanced = false) {
  auto screen = std::make_unique<HOSTSCREEN>();
  const BOOL ok = enhanced ? PrepareEnhancedScreen(table, screen.get()) : PrepareHostScreen(table, screen.get());
  EXPECT_TRUE(ok);
  return screen;
}

// The level rule of the table format, read from the table's bytes.
BYTE RuleLevel(std::span<const BYTE> t, LONG r, LONG c, LONG dark) {
  const LONG rows = t[0], columns = t[1], cells = rows * columns;
  const LONG cell = r * columns + c;
  const LONG base = t[2 + cell];
  if (dark < base) return 0;
  const LONG at = 2 + 2 * cells + t[2 + cells + cell];
  const LONG k = dark - base;
  return k < t[at] ? t[at + 1 + k] : 3;
}

TEST(HostTable, DefaultTableHoldsItsFixedBytes) {
  const std::span<const BYTE> t = DefaultHostRasterTable();
  ASSERT_EQ(t.size(), 2u + 192 + 192 + 74);
  EXPECT_EQ(t[0], 16);
  EXPECT_EQ(t[1], 12);
  const Bytes8 firstBase = {43, 56, 69, 163, 187, 200, 45, 57, 70, 164, 188, 201};
  const Bytes8 firstOffsets = {34, 25, 42, 25, 25, 25, 34, 25, 42, 25, 25, 25};
  EXPECT_EQ(Bytes8(t.begin() + 2, t.begin() + 14), firstBase);
  EXPECT_EQ(Bytes8(t.begin() + 194, t.begin() + 206), firstOffsets);
  // The level area from byte 386: count, levels, at offsets 0, 1, 3, 7, 13,
  // 18, 25, 34, 42, 52 and 63.
  const Bytes8 area = {0,  1, 2, 3, 1, 2, 2, 5, 1, 1, 2, 2, 2, 4, 2, 2, 2, 2, 6, 1, 1, 1, 2, 2, 2,
                       8,  1, 1, 1, 1, 2, 2, 2, 2, 7, 2, 2, 2, 2, 2, 2, 2, 9, 1, 1, 1, 1, 2, 2, 2, 2, 2,
                       10, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 10, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  EXPECT_EQ(Bytes8(t.begin() + 386, t.end()), area);
  const Bytes8 offsets = {0, 1, 3, 7, 13, 18, 25, 34, 42, 52, 63};
  for (size_t cell = 0; cell < 192; ++cell) {
    EXPECT_GE(t[2 + cell], 1) << "cell " << cell;
    EXPECT_LE(t[2 + cell], 254) << "cell " << cell;
    EXPECT_NE(std::find(offsets.begin(), offsets.end(), t[194 + cell]), offsets.end()) << "cell " << cell;
  }
}

TEST(HostTable, DefaultThresholdsSpreadEachLevelOverTheScreen) {
  // For every darkness each 4 x 4 block of the screen holds within 3 of its
  // share (a twelfth) of the cells that print at that darkness.
  const std::span<const BYTE> t = DefaultHostRasterTable();
  for (LONG dark = 0; dark < 256; ++dark) {
    LONG total = 0;
    for (LONG cell = 0; cell < 192; ++cell) total += t[2 + cell] <= dark;
    for (LONG br = 0; br < 16; br += 4) {
      for (LONG bc = 0; bc < 12; bc += 4) {
        LONG n = 0;
        for (LONG r = br; r < br + 4; ++r)
          for (LONG c = bc; c < bc + 4; ++c) n += t[2 + r * 12 + c] <= dark;
        EXPECT_LE(std::abs(n * 12 - total), 36) << "darkness " << dark << ", block " << br << "," << bc;
      }
    }
  }
}

TEST(HostTable, PreparedScreenFollowsTheLevelRule) {
  const std::span<const BYTE> t = DefaultHostRasterTable();
  auto s = Screen(t);
  ASSERT_EQ(s->lRows, 16);
  ASSERT_EQ(s->lColumns, 12);
  for (LONG r = 0; r < 16; ++r)
    for (LONG c = 0; c < 12; ++c)
      for (LONG d = 0; d < 256; ++d) ASSERT_EQ(s->abValue[r * 12 + c][d], RuleLevel(t, r, c, d)) << r << "," << c;
  // Cell (0, 0): threshold 43, seven 2s, then 3. Cell (0, 1): threshold 56, four 1s, four 2s.
  const struct {
    LONG cell, dark;
    BYTE level;
  } spots[] = {{0, 42, 0}, {0, 43, 2}, {0, 49, 2}, {0, 50, 3}, {1, 55, 0}, {1, 59, 1}, {1, 60, 2}, {1, 64, 3}};
  for (const auto& spot : spots) EXPECT_EQ(s->abValue[spot.cell][spot.dark], spot.level) << spot.cell;
}

TEST(HostTable, NearWhitePrintsAFullDotWhereTheThresholdIsOne) {
  const std::span<const BYTE> t = DefaultHostRasterTable();
  auto s = Screen(t);
  const BYTE nearWhite[3] = {254, 255, 255};
  EXPECT_EQ(HostPixelDarkness(nearWhite), 1);
  LONG full = 0;
  for (LONG cell = 0; cell < 192; ++cell) {
    if (t[2 + cell] == 1) {
      EXPECT_EQ(t[194 + cell], 0) << "its level list is empty";
      EXPECT_EQ(s->abValue[cell][1], 3);
      ++full;
    }
  }
  EXPECT_EQ(full, 1);
}

TEST(HostTable, UnusableTablesAreRefused) {
  struct Row {
    const char* name;
    Bytes8 table;
    BOOL ok;
  };
  const Row rows[] = {
      {"a 1 x 2 screen", {1, 2, 10, 20, 0, 1, 0, 1, 2}, TRUE},
      {"no rows", {0, 2, 10, 20, 0, 1, 0, 1, 2}, FALSE},
      {"17 x 16 cells", Bytes8(2 + 2 * 272 + 1, 0), FALSE},
      {"shorter than its planes", {1, 2, 10, 20, 0}, FALSE},
      {"an offset past the level area", {1, 2, 10, 20, 0, 5, 0, 1, 2}, FALSE},
      {"a list running past the end", {1, 2, 10, 20, 0, 1, 0, 3, 2}, FALSE},
      {"a level of 4", {1, 2, 10, 20, 0, 1, 0, 1, 4}, FALSE},
      {"no level area", {1, 2, 10, 20, 0, 0}, FALSE},
  };
  for (const Row& row : rows) {
    Bytes8 table = row.table;
    if (table.size() == 2 + 2 * 272 + 1) table[0] = 17, table[1] = 16;
    auto s = std::make_unique<HOSTSCREEN>();
    EXPECT_EQ(PrepareHostScreen(table, s.get()), row.ok) << row.name;
  }
  auto e = std::make_unique<HOSTSCREEN>();
  EXPECT_FALSE(PrepareEnhancedScreen(Bytes8{1, 2, 1, 2, 3, 4, 5, 6, 7}, e.get())) << "three planes and a byte";
  EXPECT_TRUE(PrepareEnhancedScreen(Bytes8{1, 2, 1, 2, 3, 4, 5, 6, 7, 8, 99}, e.get()));
  EXPECT_EQ(e->abValue[0][0], 0);
  EXPECT_EQ(e->abValue[0][5], 0xE) << "darkness 5 reaches planes 1, 2 and 3 (1, 3, 5), not plane 4 (7)";
  EXPECT_EQ(e->abValue[1][8], 0xF);
}

// A band of `width` x `height` noise pixels, every tenth one white.
Bytes8 NoiseBand(LONG width, LONG height, unsigned seed) {
  std::minstd_rand noise(seed);
  Bytes8 band(static_cast<size_t>(width * height * 3));
  for (size_t k = 0; k < band.size(); k += 3) {
    const bool white = noise() % 10 == 0;
    for (size_t j = 0; j < 3; ++j) band[k + j] = white ? 0xFF : static_cast<BYTE>(noise() >> 7);
  }
  return band;
}

// The value the walks must give tile position `i`: the rule at the pixel's
// screen cell, the cell stepping with the walk.
struct WalkCase {
  const char* name;
  int bits;
  int walk;  // 0 forward, 1 reversed, 2 column down, 3 column up
};

BOOL RunWalk(const WalkCase& w, const HOSTSCREEN* s, BYTE* out, const BYTE* src, LONG col, LONG row, LONG first,
             LONG end, LONG stride) {
  switch (w.walk + (w.bits == 4 ? 4 : 0)) {
    case 0: return HalftoneRowForward(s, out, src, col, row, first, end);
    case 1: return HalftoneRowReversed(s, out, src, col, row, first, end);
    case 2: return HalftoneColumnDown(s, out, src, col, row, first, end, stride);
    case 3: return HalftoneColumnUp(s, out, src, col, row, first, end, stride);
    case 4: return HalftoneRowForward4(s, out, src, col, row, first, end);
    case 5: return HalftoneRowReversed4(s, out, src, col, row, first, end);
    case 6: return HalftoneColumnDown4(s, out, src, col, row, first, end, stride);
    default: return HalftoneColumnUp4(s, out, src, col, row, first, end, stride);
  }
}

TEST(HostHalftone, EveryWalkGivesTheRuleAtEachPixel) {
  const WalkCase walks[] = {{"forward", 2, 0},  {"reversed", 2, 1},  {"column down", 2, 2},  {"column up", 2, 3},
                            {"forward4", 4, 0}, {"reversed4", 4, 1}, {"column down4", 4, 2}, {"column up4", 4, 3}};
  // An enhanced 3 x 5 table of four planes, and the default table.
  Bytes8 enhanced = {3, 5};
  for (int k = 0; k < 60; ++k) enhanced.push_back(static_cast<BYTE>(1 + (k * 37) % 250));
  const LONG width = 600, height = 600, stride = width * 3;
  const Bytes8 band = NoiseBand(width, height, 7);
  // (first, end): a whole row, a row starting mid-group and ending mid-group, one pixel.
  const LONG ranges[][2] = {{0, 512}, {5, 37}, {511, 512}, {17, 18}};
  for (const WalkCase& w : walks) {
    const std::span<const BYTE> table = w.bits == 4 ? std::span<const BYTE>(enhanced) : DefaultHostRasterTable();
    auto s = Screen(table, w.bits == 4);
    for (const auto& range : ranges) {
      const LONG first = range[0], end = range[1];
      // Start at band pixel (x, y) with screen cell (col, row) for position `first`.
      const LONG x = w.walk == 1 ? 550 : 40, y = w.walk == 3 ? 560 : 30;
      const LONG col = x % s->lColumns, row = y % s->lRows;
      const BYTE* src = band.data() + y * stride + x * 3;
      Bytes8 out(256, 0);
      const BOOL any = RunWalk(w, s.get(), out.data(), src, col, row, first, end, stride);
      bool inked = false;
      const LONG perByte = 8 / w.bits;
      for (LONG i = 0; i < 512; ++i) {
        const BYTE got = static_cast<BYTE>((out[static_cast<size_t>(i / perByte)] >> (8 - w.bits * (i % perByte + 1))) &
                                           ((1 << w.bits) - 1));
        BYTE want = 0;
        if (i >= first && i < end) {
          const LONG n = i - first;
          LONG px = x, py = y;
          if (w.walk == 0) px += n;
          if (w.walk == 1) px -= n;
          if (w.walk == 2) py += n;
          if (w.walk == 3) py -= n;
          const BYTE* p = band.data() + py * stride + px * 3;
          const LONG cell = (py % s->lRows) * s->lColumns + px % s->lColumns;
          want = s->abValue[cell][HostPixelDarkness(p)];
          if (w.bits == 2) {
            ASSERT_EQ(want, RuleLevel(table, py % s->lRows, px % s->lColumns, HostPixelDarkness(p)));
          }
        }
        inked = inked || want != 0;
        ASSERT_EQ(got, want) << w.name << " [" << first << "," << end << ") position " << i;
      }
      EXPECT_EQ(any != FALSE, inked) << w.name;
      for (size_t k = static_cast<size_t>(512 / perByte); k < out.size(); ++k) ASSERT_EQ(out[k], 0) << w.name;
    }
  }
}

// White in long runs (whole groups of a 32-bit word, and runs that start
// and end inside one) between inked pixels: the forward walks give every
// position the rule, whether white gives no ink (the default screen, an
// enhanced screen without a zero threshold) or does at some cell (an
// enhanced screen with a zero threshold at cell 0).
TEST(HostHalftone, ForwardWalksOverWhiteRunsGiveTheRule) {
  Bytes8 enhanced = {3, 5};
  for (int k = 0; k < 60; ++k) enhanced.push_back(static_cast<BYTE>(1 + (k * 37) % 250));
  Bytes8 whiteInks = enhanced;
  whiteInks[2] = 0;  // plane 1, cell 0
  const struct {
    const char* name;
    std::span<const BYTE> table;
    bool enhanced;
    bool whiteBlank;
  } screens[] = {{"default", DefaultHostRasterTable(), false, true},
                 {"enhanced", enhanced, true, true},
                 {"enhanced, white inks cell 0", whiteInks, true, false}};
  constexpr LONG kPixels = 512;
  Bytes8 row(kPixels * 3, 0xFF);
  // Ink at 3 (inside the first group), 70 to 71, 200 and 511: white runs of
  // every length in between.
  for (LONG at : {3L, 70L, 71L, 200L, 511L}) row[static_cast<size_t>(at * 3)] = 0x20;
  for (const auto& sc : screens) {
    auto s = Screen(sc.table, sc.enhanced);
    EXPECT_EQ(HostWhiteIsBlank(s.get(), 0), sc.whiteBlank) << sc.name;
    const int bits = sc.enhanced ? 4 : 2;
    for (const LONG first : {0L, 1L, 9L}) {
      const LONG col = first % s->lColumns;
      Bytes8 out(256, 0);
      const BOOL any = sc.enhanced ? HalftoneRowForward4(s.get(), out.data(), row.data(), col, 0, first, kPixels)
                                   : HalftoneRowForward(s.get(), out.data(), row.data(), col, 0, first, kPixels);
      bool inked = false;
      const LONG perByte = 8 / bits;
      for (LONG i = first; i < kPixels; ++i) {
        const BYTE got = static_cast<BYTE>((out[static_cast<size_t>(i / perByte)] >> (8 - bits * (i % perByte + 1))) &
                                           ((1 << bits) - 1));
        const BYTE* p = row.data() + (i - first) * 3;
        const BYTE want = s->abValue[(col + i - first) % s->lColumns][HostPixelDarkness(p)];
        inked = inked || want != 0;
        ASSERT_EQ(got, want) << sc.name << " from " << first << " position " << i;
      }
      EXPECT_EQ(any != FALSE, inked) << sc.name;
    }
  }
}

// Stretches of one colour (a fill's inside) over many groups, a colour
// coming back after another at the same screen column, two colours of one
// darkness, a dither whose groups repeat, a stretch ending inside a group:
// the forward walks give every position the rule, as they do for pixels of
// every colour.
TEST(HostHalftone, ForwardWalksOverOneColourGiveTheRule) {
  Bytes8 enhanced = {3, 5};
  for (int k = 0; k < 60; ++k) enhanced.push_back(static_cast<BYTE>(1 + (k * 37) % 250));
  const struct {
    const char* name;
    std::span<const BYTE> table;
    bool enhanced;
  } screens[] = {{"default", DefaultHostRasterTable(), false}, {"enhanced", enhanced, true}};
  constexpr LONG kPixels = 512;
  Bytes8 row(kPixels * 3, 0xFF);
  struct Stretch {
    LONG from, to;
    BYTE r, g, b;
  };
  // (16, 0, 0) and (0, 0, 40) have the same darkness (250); 0x60 grey is a
  // second darkness met again at 400.
  for (const Stretch& st : {Stretch{0, 130, 0x60, 0x60, 0x60}, Stretch{130, 211, 16, 0, 0}, Stretch{211, 300, 0, 0, 40},
                            Stretch{300, 350, 0xC0, 0x20, 0x80}, Stretch{350, 450, 0x20, 0x30, 0x40},
                            Stretch{450, 505, 0x60, 0x60, 0x60}}) {
    for (LONG x = st.from; x < st.to; ++x) {
      row[static_cast<size_t>(x * 3)] = st.r, row[static_cast<size_t>(x * 3 + 1)] = st.g;
      row[static_cast<size_t>(x * 3 + 2)] = st.b;
    }
  }
  // A dither of two colours over 350 .. 450: every third pixel of each four
  // lighter, the same groups coming back along the row; one group of it
  // differs by a pixel.
  for (LONG x = 350; x < 450; x += 4) row[static_cast<size_t>(x * 3 + 2)] = 0xE0;
  row[static_cast<size_t>(421 * 3)] = 0x90;
  for (const auto& sc : screens) {
    auto s = Screen(sc.table, sc.enhanced);
    const int bits = sc.enhanced ? 4 : 2;
    for (const LONG first : {0L, 1L, 9L}) {
      for (const LONG screenRow : {0L, 2L}) {
        const LONG col = (first * 7) % s->lColumns;
        Bytes8 out(256, 0);
        const BOOL any = sc.enhanced ? HalftoneRowForward4(s.get(), out.data(), row.data(), col, screenRow, first, kPixels)
                                     : HalftoneRowForward(s.get(), out.data(), row.data(), col, screenRow, first, kPixels);
        bool inked = false;
        const LONG perByte = 8 / bits;
        for (LONG i = first; i < kPixels; ++i) {
          const BYTE got = static_cast<BYTE>(
              (out[static_cast<size_t>(i / perByte)] >> (8 - bits * (i % perByte + 1))) & ((1 << bits) - 1));
          const BYTE* p = row.data() + (i - first) * 3;
          const LONG cell = screenRow * s->lColumns + (col + i - first) % s->lColumns;
          const BYTE want = s->abValue[cell][HostPixelDarkness(p)];
          inked = inked || want != 0;
          ASSERT_EQ(got, want) << sc.name << " from " << first << " screen row " << screenRow << " position " << i;
        }
        EXPECT_TRUE(inked) << sc.name;
        EXPECT_EQ(any != FALSE, inked) << sc.name;
      }
    }
  }
}

TEST(HostHalftone, WalksOrIntoTheRowAndRefuseBadRanges) {
  auto s = Screen(DefaultHostRasterTable());
  const BYTE black[3 * 4] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Bytes8 out(128, 0);
  out[0] = 0x01;
  EXPECT_TRUE(HalftoneRowForward(s.get(), out.data(), black, 0, 0, 0, 1));
  EXPECT_EQ(out[0], 0xC1) << "the level 3 of darkness 255 ORed into the high bits";
  const struct {
    const char* name;
    LONG column, row, first, end;
  } bad[] = {{"empty", 0, 0, 3, 3}, {"negative first", 0, 0, -1, 2}, {"past the tile", 0, 0, 510, 513},
             {"column outside the screen", 12, 0, 0, 1}, {"row outside the screen", 0, 16, 0, 1}};
  for (const auto& b : bad) {
    Bytes8 row(128, 0);
    EXPECT_FALSE(HalftoneRowForward(s.get(), row.data(), black, b.column, b.row, b.first, b.end)) << b.name;
    EXPECT_FALSE(HalftoneColumnDown4(s.get(), row.data(), black, b.column, b.row, b.first, b.end, 3)) << b.name;
    EXPECT_EQ(row, Bytes8(128, 0)) << b.name;
  }
}

TEST(HostHalftone, WhitePixelsTrimmedFromTheEnd) {
  Bytes8 row(3 * 8, 0xFF);
  struct Row {
    const char* name;
    LONG inked;  // pixel made dark, -1 none
    BYTE value;
    LONG count, want;
  };
  const Row rows[] = {
      {"all white", -1, 0, 8, 0},   {"last pixel", 7, 0, 8, 8},        {"first pixel", 0, 0, 8, 1},
      {"254 is not white", 4, 254, 8, 5}, {"count 0", 0, 0, 0, 0},     {"count cuts before the ink", 5, 0, 5, 0},
  };
  for (const Row& r : rows) {
    Bytes8 px = row;
    if (r.inked >= 0) px[static_cast<size_t>(r.inked * 3)] = r.value;
    EXPECT_EQ(TrimWhitePixels(px.data(), r.count), r.want) << r.name;
    // The same walked backwards from the last pixel, and as a column of 24-byte rows.
    const LONG back = r.count > 0 ? TrimWhitePixelsStep(px.data() + 21, r.count, -3) : 0;
    if (r.inked >= 0 && r.count == 8) {
      EXPECT_EQ(back, 8 - r.inked) << r.name;
    }
  }
  // Long rows, which are passed over a block of pixels at a time: ink at
  // each place of a block and at the ends, walked both ways.
  for (LONG inked : {-1L, 0L, 1L, 31L, 32L, 33L, 100L, 479L, 480L, 510L, 511L}) {
    Bytes8 longRow(3 * 512 + 1, 0xFF);
    if (inked >= 0) longRow[static_cast<size_t>(inked * 3 + 2)] = 0xFE;
    EXPECT_EQ(TrimWhitePixels(longRow.data() + 1, 512), inked + 1) << "ink at " << inked;
    EXPECT_EQ(TrimWhitePixelsStep(longRow.data() + 1 + 511 * 3, 512, -3), inked < 0 ? 0 : 512 - inked)
        << "ink at " << inked << ", walked back";
  }
  Bytes8 column(24 * 5, 0xFF);
  column[24 * 2 + 1] = 0;
  EXPECT_EQ(TrimWhitePixelsStep(column.data(), 5, 24), 3);
}

}  // namespace
