// The span painter's byte-at-a-time rows against its pixel-by-pixel path:
// every ROP3 without source, every bit depth, solid, hatch, pattern and dither
// brushes at odd origins, and runs and clips that start and end inside bytes,
// on rows of mixed pixels; and blits of brush and destination alone, which
// paint through the same rows, against the same pixel path; and rows of
// values set and read at once against pixels set and read one by one.
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "engine_test.h"

namespace {

struct Format {
  const char* name;
  ULONG format;
};
constexpr Format kFormats[] = {{"1bpp", BMF_1BPP},   {"4bpp", BMF_4BPP},   {"8bpp", BMF_8BPP},
                               {"16bpp", BMF_16BPP}, {"24bpp", BMF_24BPP}, {"32bpp", BMF_32BPP}};

// Clip shapes: the rectangles the span is limited to.
struct ClipShape {
  const char* name;
  std::vector<RECTL> rects;
};

// The brushes a painter takes, made on the target.
struct Brushes {
  ULONG cell[12] = {};
  TestBitmap pattern8{8, 8, BMF_1BPP};
  TestBitmap pattern5{5, 3, BMF_4BPP};
  TestBitmap pattern3{3, 2, BMF_24BPP};
  XLATEOBJ* xlate = nullptr;
  std::vector<BRUSHOBJ*> made;
  explicit Brushes(SURFOBJ* target) {
    for (ULONG i = 0; i < 12; ++i) cell[i] = i * 0x2F1D07u + 3;
    FillMixed(pattern8.so, 7);
    FillMixed(pattern5.so, 8);
    FillMixed(pattern3.so, 9);
    xlate = PlatXlateCreateTrivial();
    made.push_back(PlatBrushCreateSolid(target, 0x00A5C35Au, 0x00A5C35Au));
    for (ULONG h = 0; h < HS_DDI_MAX; ++h) made.push_back(PlatBrushCreateHatch(target, h, 0x12345679u, 0x0FEDCBA6u, 0, 0));
    made.push_back(PlatBrushCreatePattern(target, pattern8.so, xlate));
    made.push_back(PlatBrushCreatePattern(target, pattern5.so, xlate));
    made.push_back(PlatBrushCreatePattern(target, pattern3.so, xlate));
  }
  ~Brushes() {
    for (BRUSHOBJ* b : made) PlatBrushDelete(b);
    PlatXlateDelete(xlate);
  }
  Brushes(const Brushes&) = delete;
  Brushes& operator=(const Brushes&) = delete;
  // Every pattern: none, each brush, and a 4 x 3 dither cell.
  std::vector<EngPattern> Patterns(POINTL org) {
    std::vector<EngPattern> all{EngPatternOf(nullptr, &org)};
    for (BRUSHOBJ* b : made) all.push_back(EngPatternOf(b, &org));
    EngPattern dither{};
    dither.kind = 4, dither.cell = cell, dither.cx = 4, dither.cy = 3, dither.org = org;
    all.push_back(dither);
    return all;
  }
};

class SpanTest : public EngTest {};

TEST_F(SpanTest, RowsAreTheSameAsPixelByPixel) {
  constexpr LONG kWidth = 77, kHeight = 3;
  const std::vector<ClipShape> shapes = {
      {"whole rows", {{0, 0, kWidth, kHeight}}},
      {"one pixel", {{13, 0, 14, kHeight}}},
      {"inside one byte", {{9, 0, 14, kHeight}}},
      {"across bytes", {{3, 0, 70, kHeight}}},
      {"byte edges", {{8, 0, 64, kHeight}}},
      {"several", {{0, 0, 5, kHeight}, {6, 0, 7, kHeight}, {17, 1, 41, 2}, {50, 0, 76, kHeight}}},
  };
  const POINTL origins[] = {{0, 0}, {3, 5}, {-7, -2}};
  for (const Format& f : kFormats) {
    TestBitmap fast(kWidth, kHeight, f.format), slow(kWidth, kHeight, f.format);
    Brushes brushes(fast.so);
    for (POINTL org : origins) {
      for (const EngPattern& pat : brushes.Patterns(org)) {
        for (const ClipShape& shape : shapes) {
          for (int rop = 0; rop < 256; ++rop) {
            FillMixed(fast.so, static_cast<uint32_t>(rop + 1));
            FillMixed(slow.so, static_cast<uint32_t>(rop + 1));
            EngPainter a{fast.so, static_cast<BYTE>(rop), static_cast<BYTE>(rop), pat, &shape.rects};
            EngPainter b{slow.so, static_cast<BYTE>(rop), static_cast<BYTE>(rop), pat, &shape.rects};
            for (LONG y = 0; y < kHeight; ++y) {
              EngPaintSpan(a, y, 1, kWidth);
              EngPaintSpanByPixel(b, y, 1, kWidth);
            }
            const std::string diff = FirstDifference(fast, slow);
            ASSERT_EQ(diff, "") << f.name << ", pattern kind " << pat.kind << ", origin " << org.x << "," << org.y
                                << ", " << shape.name << ", ROP3 0x" << std::hex << rop;
          }
        }
      }
    }
  }
}

TEST_F(SpanTest, HatchWithItsOwnBackgroundRopStaysPixelByPixel) {
  TestBitmap fast(40, 2, BMF_1BPP), slow(40, 2, BMF_1BPP);
  BRUSHOBJ* hatch = PlatBrushCreateHatch(fast.so, HS_CROSS, 1, 0, 0, 0);
  const POINTL org{1, 1};
  const std::vector<RECTL> clip{{2, 0, 37, 2}};
  FillMixed(fast.so, 5);
  FillMixed(slow.so, 5);
  EngPainter a{fast.so, 0x5A, 0xAA, EngPatternOf(hatch, &org), &clip};
  EngPainter b = a;
  b.pso = slow.so;
  for (LONG y = 0; y < 2; ++y) {
    EngPaintSpan(a, y, 0, 40);
    EngPaintSpanByPixel(b, y, 0, 40);
  }
  EXPECT_EQ(FirstDifference(fast, slow), "");
  PlatBrushDelete(hatch);
}

TEST_F(SpanTest, BrushBlitsAreTheSameAsPixelByPixel) {
  struct Row {
    const char* name;
    ROP4 rop4;
    RECTL target;
    std::vector<RECTL> clip;  // empty: none
  };
  const Row rows[] = {
      {"pattern copy", 0xF0F0, {3, 1, 60, 9}, {}},
      {"pattern xor destination", 0x5A5A, {0, 0, 64, 10}, {}},
      {"destination invert, clipped", 0x5555, {5, 2, 55, 8}, {{0, 0, 9, 10}, {20, 3, 47, 6}}},
      {"blackness", 0x0000, {1, 0, 2, 10}, {}},
      {"pattern and destination", 0xA0A0, {-4, -3, 70, 20}, {{7, 1, 33, 9}}},
      {"pattern or not destination", 0xF5F5, {9, 4, 17, 5}, {}},
  };
  for (const Format& f : kFormats) {
    TestBitmap fast(64, 10, f.format), slow(64, 10, f.format);
    Brushes brushes(fast.so);
    POINTL org{2, 3};
    for (const Row& row : rows) {
      for (BRUSHOBJ* brush : brushes.made) {
        FillMixed(fast.so, 11);
        FillMixed(slow.so, 11);
        CLIPOBJ* clip = row.clip.empty() ? nullptr
                                         : PlatClipCreate(row.clip.data(), static_cast<ULONG>(row.clip.size()));
        RECTL target = row.target;
        ASSERT_TRUE(EngBitBlt(fast.so, nullptr, nullptr, clip, nullptr, &target, nullptr, nullptr, brush, &org,
                              row.rop4));
        RECTL inside;
        EngIntersect(row.target, EngSurfRect(slow.so), &inside);
        std::vector<RECTL> rects = EngClipRects(clip, inside);
        EngPainter b{slow.so, ROP4_FGROP3(row.rop4), ROP4_FGROP3(row.rop4), EngPatternOf(brush, &org), &rects};
        for (LONG y = inside.top; y < inside.bottom; ++y) EngPaintSpanByPixel(b, y, inside.left, inside.right);
        if (clip != nullptr) PlatClipDelete(clip);
        ASSERT_EQ(FirstDifference(fast, slow), "") << f.name << ", " << row.name;
      }
    }
  }
}

TEST_F(SpanTest, RowOfValuesIsSetAsPixelByPixel) {
  for (const Format& f : kFormats) {
    for (LONG x0 : {0, 1, 3, 8, 13}) {
      for (LONG count : {1, 5, 8, 20, 27, 45}) {
        TestBitmap fast(60, 2, f.format), slow(60, 2, f.format);
        FillMixed(fast.so, 21);
        FillMixed(slow.so, 21);
        std::vector<ULONG> values(static_cast<size_t>(count));
        uint32_t v = static_cast<uint32_t>(x0 * 64 + count) + 1;
        for (ULONG& value : values) value = v = v * 1103515245u + 12345u;  // wider than any pixel
        EngSetRowPixels(fast.so, 1, x0, values.data(), count);
        for (size_t i = 0; i < values.size(); ++i) EngSetPixel(slow.so, x0 + static_cast<LONG>(i), 1, values[i]);
        EXPECT_EQ(FirstDifference(fast, slow), "") << f.name << ", from " << x0 << ", " << count << " values";
        std::vector<ULONG> read(static_cast<size_t>(count) + 1, 0xDEADBEEF);
        EngGetRowPixels(fast.so, 1, x0, read.data(), count);
        for (LONG i = 0; i < count; ++i) {
          ASSERT_EQ(read[static_cast<size_t>(i)], EngGetPixel(fast.so, x0 + i, 1))
              << f.name << ", from " << x0 << ", pixel " << i;
        }
        EXPECT_EQ(read.back(), 0xDEADBEEFu) << f.name << ": read past the row";
      }
    }
  }
}

}  // namespace

namespace {

// A row of pattern values, at every origin and start (left of the origin
// too) and length (past several periods), is what EngPatternPixel gives
// pixel by pixel.
TEST_F(SpanTest, PatternRowIsThePatternsPixelsOneByOne) {
  TestBitmap target(4, 1, BMF_24BPP);
  Brushes brushes(target.so);
  const POINTL origins[] = {{0, 0}, {3, 5}, {-7, -2}, {1000, -999}};
  struct Run {
    LONG x, count;
  };
  const Run runs[] = {{0, 1}, {0, 8}, {5, 3}, {-13, 40}, {77, 300}, {-1, 2}};
  for (POINTL org : origins) {
    for (const EngPattern& pat : brushes.Patterns(org)) {
      for (LONG y : {-9, 0, 1, 7, 8, 123}) {
        for (const Run& run : runs) {
          std::vector<ULONG> values(static_cast<size_t>(run.count));
          EngPatternRow(pat, y, run.x, run.count, values.data());
          for (LONG i = 0; i < run.count; ++i) {
            ASSERT_EQ(values[static_cast<size_t>(i)], EngPatternPixel(pat, run.x + i, y))
                << "pattern kind " << pat.kind << ", origin " << org.x << "," << org.y << ", row " << y
                << ", pixel " << run.x + i;
          }
        }
      }
    }
  }
}

// The ceilings of (start + k * step) / den stepped without division against
// the ceilings worked out one by one, for numerators and steps of either
// sign.
TEST_F(SpanTest, CeilStepsAreTheCeilingOfEachStep) {
  struct Row {
    const char* name;
    int64_t start, step, den;
  };
  const Row rows[] = {
      {"whole steps", 0, 16, 16},           {"negative start", -37, 5, 16},  {"negative step", 100, -7, 12},
      {"step beyond the denominator", 3, 50, 7}, {"zero step", -5, 0, 3},   {"large", -5000000000LL, 123456789, 4096},
      {"one", 0, 1, 1},
  };
  auto ceilOf = [](int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
  };
  for (const Row& row : rows) {
    EngCeilSteps s(row.start, row.step, row.den);
    for (int64_t k = 0; k < 200; ++k, s.Next()) {
      ASSERT_EQ(s.Value(), static_cast<LONG>(ceilOf(row.start + k * row.step, row.den))) << row.name << ", step " << k;
    }
  }
}

}  // namespace

namespace {

// Blits with a source through the row paths against the pixel loop: every
// ROP3, with and without a mask (whose background ROP3 is another), each
// target format, sources of the same format, of 1 bit through a table and
// of 8 bits through a table, solid, hatch and pattern brushes, a clip of
// several rectangles, and a source that is the target, shifted over itself.
TEST_F(SpanTest, SourceBlitsAreTheSameAsPixelByPixel) {
  constexpr LONG kWidth = 45, kHeight = 6;
  const RECTL parts[] = {{0, 0, 7, kHeight}, {9, 1, 30, 4}, {33, 0, 44, kHeight}};
  ULONG twoColours[2] = {0x00123456u, 0x00FEDCBAu};
  std::vector<ULONG> greys(256);
  for (ULONG i = 0; i < 256; ++i) greys[i] = i * 0x010203u + 7;
  for (const Format& f : kFormats) {
    TestBitmap fast(kWidth, kHeight, f.format), slow(kWidth, kHeight, f.format);
    TestBitmap same(kWidth + 3, kHeight + 2, f.format), bit(kWidth + 3, kHeight + 2, BMF_1BPP),
        byte(kWidth + 3, kHeight + 2, BMF_8BPP), mask(kWidth + 5, kHeight + 1, BMF_1BPP);
    FillMixed(same.so, 31);
    FillMixed(bit.so, 32);
    FillMixed(byte.so, 33);
    FillMixed(mask.so, 34);
    XLATEOBJ* trivial = PlatXlateCreateTrivial();
    XLATEOBJ* fromBit = PlatXlateCreateTable(twoColours, 2, PAL_INDEXED, 0);
    XLATEOBJ* fromByte = PlatXlateCreateTable(greys.data(), 256, PAL_INDEXED, 0);
    struct Source {
      const char* name;
      SURFOBJ* so;
      XLATEOBJ* xlo;
    };
    const Source sources[] = {{"same format", same.so, trivial}, {"1 bit", bit.so, fromBit}, {"8 bits", byte.so, fromByte}};
    Brushes brushes(fast.so);
    BRUSHOBJ* brushList[] = {brushes.made[0], brushes.made[5], brushes.made[HS_DDI_MAX + 1]};
    CLIPOBJ* clip = PlatClipCreate(parts, 3);
    for (const Source& src : sources) {
      for (bool masked : {false, true}) {
        for (BRUSHOBJ* brush : brushList) {
          for (int rop = 0; rop < 256; ++rop) {
            const ROP4 rop4 = masked ? static_cast<ROP4>(rop | ((rop ^ 0x3C) << 8)) : static_cast<ROP4>(rop | (rop << 8));
            FillMixed(fast.so, static_cast<uint32_t>(rop + 2));
            FillMixed(slow.so, static_cast<uint32_t>(rop + 2));
            RECTL target{1, 0, kWidth - 1, kHeight};
            POINTL at{2, 1}, maskAt{3, 0}, org{5, 2};
            SURFOBJ* m = masked ? mask.so : nullptr;
            ASSERT_TRUE(EngBitBlt(fast.so, src.so, m, clip, src.xlo, &target, &at, &maskAt, brush, &org, rop4));
            ASSERT_TRUE(EngBitBltByPixel(slow.so, src.so, m, clip, src.xlo, &target, &at, &maskAt, brush, &org, rop4));
            ASSERT_EQ(FirstDifference(fast, slow), "")
                << f.name << ", source " << src.name << (masked ? ", masked" : "") << ", ROP4 0x" << std::hex << rop4;
          }
        }
      }
    }
    // The target as its own source, moved by a pixel each way.
    for (int rop : {0xCC, 0x66, 0x88, 0xB8, 0x1D}) {
      for (POINTL at : {POINTL{0, 0}, POINTL{2, 1}, POINTL{0, 3}}) {
        FillMixed(fast.so, 41);
        FillMixed(slow.so, 41);
        RECTL target{1, 1, kWidth - 2, kHeight - 1};
        POINTL org{0, 0};
        const ROP4 rop4 = static_cast<ROP4>(rop | (rop << 8));
        ASSERT_TRUE(EngBitBlt(fast.so, fast.so, nullptr, nullptr, trivial, &target, &at, nullptr, brushList[0], &org, rop4));
        ASSERT_TRUE(
            EngBitBltByPixel(slow.so, slow.so, nullptr, nullptr, trivial, &target, &at, nullptr, brushList[0], &org, rop4));
        ASSERT_EQ(FirstDifference(fast, slow), "") << f.name << ", over itself from " << at.x << "," << at.y << ", ROP3 0x"
                                                   << std::hex << rop;
      }
    }
    PlatClipDelete(clip);
    PlatXlateDelete(fromByte);
    PlatXlateDelete(fromBit);
    PlatXlateDelete(trivial);
  }
}

}  // namespace

namespace {

// One-bit copies, a word at a time, against the pixel loop at every
// alignment of source and target within a byte, for runs inside one byte,
// of whole words and longer, through no translation and a table whose white
// is an odd value.
TEST_F(SpanTest, OneBitCopiesAreTheSourceBitsAtEveryAlignment) {
  TestBitmap src(120, 3, BMF_1BPP);
  FillMixed(src.so, 51);
  ULONG blackWhite[2] = {0, 0x00FFFFFFu};
  XLATEOBJ* table = PlatXlateCreateTable(blackWhite, 2, PAL_INDEXED, 0);
  for (XLATEOBJ* xlo : {static_cast<XLATEOBJ*>(nullptr), table}) {
    for (LONG sx = 0; sx < 16; ++sx) {
      for (LONG dx = 0; dx < 16; ++dx) {
        for (LONG width : {1, 3, 8, 9, 31, 32, 33, 64, 70, 100}) {
          TestBitmap fast(120, 3, BMF_1BPP), slow(120, 3, BMF_1BPP);
          FillMixed(fast.so, static_cast<uint32_t>(sx * 16 + dx));
          FillMixed(slow.so, static_cast<uint32_t>(sx * 16 + dx));
          RECTL target{dx, 1, dx + width, 3};
          POINTL at{sx, 0};
          ASSERT_TRUE(EngCopyBits(fast.so, src.so, nullptr, xlo, &target, &at));
          ASSERT_TRUE(EngBitBltByPixel(slow.so, src.so, nullptr, nullptr, xlo, &target, &at, nullptr, nullptr, nullptr,
                                       0xCCCC));
          ASSERT_EQ(FirstDifference(fast, slow), "")
              << "from " << sx << " to " << dx << ", " << width << " pixels" << (xlo != nullptr ? ", table" : "");
        }
      }
    }
  }
  PlatXlateDelete(table);
}

}  // namespace
