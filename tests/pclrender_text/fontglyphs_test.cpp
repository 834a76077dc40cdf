// DrvQueryFontTree, DrvQueryFontData, DrvQueryAdvanceWidths and
// DrvGetGlyphMode over the data set's resident fonts and hand-made lists:
// glyph sets (the shared ANSI set, runs from code ranges), kerning pairs in
// their sorted order, glyph metrics, maximum extents and advance widths in
// 28.4 through a font transform, against values worked out by hand from the
// metric records, and the refusals.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "pclrender/text/fontquery.h"
#include "tests/pclrender_text/fontquerytest.h"

namespace {

constexpr int kTl1200 = 0;
constexpr int kTl2400 = 1;
constexpr int kTl1800J = 3;

// A device font of face `iFace` whose notional units scale by `scale`
// device pixels, turned `degrees` counter-clockwise.
struct DeviceFont {
  DeviceFont(ULONG iFace, double scale, double degrees = 0) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    XFORML m{static_cast<FLOATL>(scale * std::cos(a)), static_cast<FLOATL>(-scale * std::sin(a)),
             static_cast<FLOATL>(scale * std::sin(a)), static_cast<FLOATL>(scale * std::cos(a)), 0, 0};
    if (degrees == 90) m = XFORML{0, static_cast<FLOATL>(-scale), static_cast<FLOATL>(scale), 0, 0, 0};
    fo = PlatFontCreateDevice(iFace, &m, &ifi, 600);
  }
  ~DeviceFont() { PlatFontDelete(fo); }
  IFIMETRICS ifi{};
  FONTOBJ* fo = nullptr;
};

TEST_F(FontQueryTest, GlyphModeIsGlyphHandles) { EXPECT_EQ(DrvGetGlyphMode(nullptr, nullptr), 1u); }

TEST_F(FontQueryTest, LatinFontsShareTheAnsiGlyphSet) {
  PDEV* pdev = EnableFonts(kTl1200, 0x1);
  ASSERT_NE(pdev, nullptr);
  for (ULONG face = 1; face <= 7; ++face) {
    ULONG_PTR id = 3;
    EXPECT_EQ(DrvQueryFontTree(D(pdev), 0, face, QFT_GLYPHSET, &id), gGlyphSet) << face;
    EXPECT_EQ(id, 0u);
  }
  Disable(pdev);
}

// Torvane Mincho (record 14): code ranges 0x20-0x7E, 0x3000-0x30FF,
// 0x4E00-0x9FFF, 0xFF01-0xFF9F and the 0xFFFF segment.
TEST_F(FontQueryTest, DoubleByteGlyphSetFromTheCodeRanges) {
  PDEV* pdev = EnableFonts(kTl1800J, 0x1);
  ASSERT_NE(pdev, nullptr);
  ASSERT_EQ(FaceName(pdev, 6), u"Torvane Mincho (W1)");
  ULONG_PTR id = 0;
  const BYTE* gs = static_cast<const BYTE*>(DrvQueryFontTree(D(pdev), 0, 6, QFT_GLYPHSET, &id));
  ASSERT_NE(gs, nullptr);
  ASSERT_NE(static_cast<const void*>(gs), gGlyphSet);
  EXPECT_EQ(Le32(gs, 0), 16 + 8 * 4);
  EXPECT_EQ(Le32(gs, 4), 1);  // the handles are the Unicode values
  EXPECT_EQ(Le32(gs, 8), 95 + 256 + 20992 + 159);
  EXPECT_EQ(Le32(gs, 12), 4);
  const unsigned runs[4][2] = {{0x20, 95}, {0x3000, 256}, {0x4E00, 20992}, {0xFF01, 159}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Le16(gs, 16 + 8 * i), runs[i][0]) << i;
    EXPECT_EQ(Le16(gs, 18 + 8 * i), runs[i][1]) << i;
    EXPECT_EQ(Le32(gs, 20 + 8 * i), 0) << i;
  }
  DrvFree(const_cast<BYTE*>(gs), id);
  Disable(pdev);
}

TEST_F(FontQueryTest, GlyphSetFromHandMadeRanges) {
  struct Row {
    const char* name;
    WORD charSet;
    std::vector<WORD> ends, starts;
    bool own;
  } rows[] = {
      {"Unicode font, two runs", 1, {0x7E, 0x3A9, 0xFFFF}, {0x20, 0x391, 0xFFFF}, true},
      {"Unicode font without ranges", 1, {}, {}, false},
      {"only the 0xFFFF segment", 1, {0xFFFF}, {0xFFFF}, false},
      {"Latin font with ranges", 0, {0x7E, 0xFFFF}, {0x20, 0xFFFF}, false},
  };
  for (const Row& row : rows) {
    HandFont f;
    f.charSet = row.charSet;
    f.rangeEnds = row.ends;
    f.rangeStarts = row.starts;
    f.rangeDeltas.assign(row.ends.size(), 0);
    PDEV* pdev = EnableFonts(kTl1200, 0x1);
    ASSERT_NE(pdev, nullptr);
    UseList(pdev, HandFontList({f}), 0x1);
    ULONG_PTR id = 0;
    const BYTE* gs = static_cast<const BYTE*>(DrvQueryFontTree(D(pdev), 0, 1, QFT_GLYPHSET, &id));
    ASSERT_NE(gs, nullptr) << row.name;
    EXPECT_EQ(static_cast<const void*>(gs) != gGlyphSet, row.own) << row.name;
    if (row.own) {
      EXPECT_EQ(Le32(gs, 0), 32) << row.name;
      EXPECT_EQ(Le32(gs, 8), 95 + 25) << row.name;
      EXPECT_EQ(Le32(gs, 12), 2) << row.name;
      EXPECT_EQ(Le16(gs, 24), 0x391u) << row.name;
      EXPECT_EQ(Le16(gs, 26), 25u) << row.name;
    }
    DrvFree(const_cast<BYTE*>(gs), id);
    Disable(pdev);
  }
}

TEST_F(FontQueryTest, KerningPairsSortedBySecondCodeThenFirst) {
  HandFont f;
  f.kerns = {{0x41, 0x56, static_cast<WORD>(-80)}, {0x56, 0x41, static_cast<WORD>(-70)}, {0x54, 0x2E, 0xFFC0},
             {0x41, 0x2E, 5},  {0x4C, 0x54, static_cast<WORD>(-90)}, {0x46, 0x2E, 12}};
  PDEV* pdev = EnableFonts(kTl1200, 0x1);
  ASSERT_NE(pdev, nullptr);
  UseList(pdev, HandFontList({f}), 0x1);
  ULONG_PTR id = 4;
  const BYTE* k = static_cast<const BYTE*>(DrvQueryFontTree(D(pdev), 0, 1, QFT_KERNPAIRS, &id));
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(GlobalSize(const_cast<BYTE*>(k)), 7u * 6);
  const int expect[7][3] = {{0x41, 0x2E, 5},    {0x46, 0x2E, 12},  {0x54, 0x2E, -64}, {0x56, 0x41, -70},
                            {0x4C, 0x54, -90},  {0x41, 0x56, -80}, {0, 0, 0}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(static_cast<int>(Le16(k, 6 * i)), expect[i][0]) << i;
    EXPECT_EQ(static_cast<int>(Le16(k, 6 * i + 2)), expect[i][1]) << i;
    EXPECT_EQ(Le16s(k, 6 * i + 4), expect[i][2]) << i;
  }
  DrvFree(const_cast<BYTE*>(k), id);
  // The pairs stay sorted inside the PDEV's list.
  const BYTE* list = static_cast<const BYTE*>(pdev->pFontList);
  const size_t kerns = 1280 + 192 + Le32(list, 8) + Le32(list, 12);
  EXPECT_EQ(Le16(list, kerns), 0x41u);
  EXPECT_EQ(Le16(list, kerns + 2), 0x2Eu);
  EXPECT_EQ(Le16(list, kerns + 5 * 8), 0x41u);
  EXPECT_EQ(Le16(list, kerns + 5 * 8 + 2), 0x56u);
  Disable(pdev);
}

TEST_F(FontQueryTest, SortKeepsEveryPairOfLongRuns) {
  struct Row {
    const char* name;
    std::vector<DWORD> keys;
  } rows[] = {
      {"ascending", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"descending", {8, 7, 6, 5, 4, 3, 2, 1}},
      {"all equal", {5, 5, 5, 5, 5}},
      {"one", {9}},
      {"high halves decide", {0x00020001, 0x00010002, 0x00010001, 0x00020000}},
  };
  for (const Row& row : rows) {
    Bytes pairs(8 * row.keys.size());
    for (size_t i = 0; i < row.keys.size(); ++i) {
      pairs[8 * i] = static_cast<BYTE>(row.keys[i]), pairs[8 * i + 1] = static_cast<BYTE>(row.keys[i] >> 8);
      pairs[8 * i + 2] = static_cast<BYTE>(row.keys[i] >> 16), pairs[8 * i + 3] = static_cast<BYTE>(row.keys[i] >> 24);
      pairs[8 * i + 4] = static_cast<BYTE>(i);
    }
    SortKerningPairs(pairs.data(), row.keys.size());
    std::vector<DWORD> sorted = row.keys, got;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < row.keys.size(); ++i) got.push_back(static_cast<DWORD>(Le32(pairs.data(), 8 * i)));
    EXPECT_EQ(got, sorted) << row.name;
  }
}

// Kestrel (record 10, DejaVu Sans) carries 174 pairs, among them A . -36.
TEST_F(FontQueryTest, KerningPairsOfTheDataSet) {
  PDEV* pdev = EnableFonts(kTl2400, 0x1);
  ASSERT_NE(pdev, nullptr);
  ASSERT_EQ(FaceName(pdev, 10), u"Kestrel (W1)");
  ULONG_PTR id = 0;
  const BYTE* k = static_cast<const BYTE*>(DrvQueryFontTree(D(pdev), 0, 10, QFT_KERNPAIRS, &id));
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(GlobalSize(const_cast<BYTE*>(k)), 175u * 6);
  bool found = false;
  DWORD previous = 0;
  for (int i = 0; i < 174; ++i) {
    const DWORD key = Le16(k, 6 * i + 2) << 16 | Le16(k, 6 * i);
    EXPECT_LE(previous, key) << i;
    previous = key;
    found = found || (key == (0x2Eu << 16 | 0x41u) && Le16s(k, 6 * i + 4) == -36);
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(Le32(k, 6 * 174), 0);
  EXPECT_EQ(Le16(k, 6 * 174 + 4), 0u);
  DrvFree(const_cast<BYTE*>(k), id);
  // Arden Sans has none.
  EXPECT_EQ(DrvQueryFontTree(D(pdev), 0, 3, QFT_KERNPAIRS, &id), nullptr);
  Disable(pdev);
}

TEST_F(FontQueryTest, FontTreeRefusals) {
  PDEV* pdev = EnableFonts(kTl1200, 0x1);
  ASSERT_NE(pdev, nullptr);
  struct Row {
    const char* name;
    DHPDEV dhpdev;
    ULONG face, mode;
  } rows[] = {
      {"face 0", D(pdev), 0, QFT_GLYPHSET},
      {"one past the last face", D(pdev), 8, QFT_GLYPHSET},
      {"ligatures", D(pdev), 1, QFT_LIGATURES},
      {"mode 4", D(pdev), 1, 4},
      {"no PDEV", nullptr, 1, QFT_GLYPHSET},
  };
  for (const Row& row : rows) {
    EngSetLastError(0);
    ULONG_PTR id = 5;
    EXPECT_EQ(DrvQueryFontTree(row.dhpdev, 0, row.face, row.mode, &id), nullptr) << row.name;
    EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER)) << row.name;
    EXPECT_EQ(id, 0u) << row.name;
  }
  Disable(pdev);
}

// Arden Sans regular (face 2 of the TL 1200) at 1/16 pixel a unit: the unit
// vector (4096, 0) is 256 pixels, 4096 in 28.4, so a width w is w in 28.4.
// "A" 1366 -> (1366 + 8) & ~15 = 1360; ascender 1854 -> 1856, descender 434
// -> 432. Turned 90 degrees the advance points up: y = -1360.
TEST_F(FontQueryTest, GlyphMetricsThroughTheTransform) {
  PDEV* pdev = EnableFonts(kTl1200, 0x1);
  ASSERT_NE(pdev, nullptr);
  struct Row {
    const char* name;
    ULONG face;
    double scale, degrees;
    HGLYPH hg;
    LONG advance, top, bottom, x, y;
  } rows[] = {
      {"A upright", 2, 1.0 / 16, 0, 0x41, 1360, 1856, -432, 1360, 0},
      {"space upright", 2, 1.0 / 16, 0, 0x20, 576, 1856, -432, 576, 0},
      {"A turned 90", 2, 1.0 / 16, 90, 0x41, 1360, 1856, -432, 0, -1360},
      // 12 points at 600 dpi: 100 / 2048 a unit, the unit vector 3200 in
      // 28.4; 1366 x 3200 >> 12 = 1067 -> 1072; 1854 -> 1448.4 -> 1456;
      // 434 -> 339.1 -> 336.
      {"A at 12 points", 2, 100.0 / 2048, 0, 0x41, 1072, 1456, -336, 1072, 0},
      // Arden Mono: fixed pitch, the average width 1229 for every code.
      {"mono", 1, 1.0 / 16, 0, 0x41, 1232, 1712, -608, 1232, 0},
      // Line Printer: bitmap, 40 pixels wide, ascent 62 of 78 at one pixel a unit.
      {"bitmap", 6, 1, 0, 0x41, 640, 992, -256, 640, 0},
      // A code outside Arden Sans' width table has no width.
      {"below the first code", 2, 1.0 / 16, 0, 0x10, 0, 1856, -432, 0, 0},
  };
  for (const Row& row : rows) {
    DeviceFont font(row.face, row.scale, row.degrees);
    ASSERT_NE(font.fo, nullptr) << row.name;
    BYTE gd[sizeof(GLYPHDATA)];
    std::memset(gd, 0xEE, sizeof gd);
    EXPECT_EQ(DrvQueryFontData(D(pdev), font.fo, QFD_GLYPHANDBITMAP, row.hg, reinterpret_cast<GLYPHDATA*>(gd),
                               nullptr, 0),
              0)
        << row.name;
    EXPECT_EQ(Le32(gd, 0), 0) << row.name;  // no glyph image
    EXPECT_EQ(static_cast<HGLYPH>(Le32(gd, 4)), row.hg) << row.name;
    EXPECT_EQ(Le32(gd, 8), row.advance) << row.name;
    EXPECT_EQ(Le32(gd, 12), 0) << row.name;
    EXPECT_EQ(Le32(gd, 16), row.advance) << row.name;
    EXPECT_EQ(Le32(gd, 20), row.top) << row.name;
    EXPECT_EQ(Le32(gd, 24), row.bottom) << row.name;
    EXPECT_EQ(Le32(gd, 48), 0) << row.name;
    EXPECT_EQ(Le32(gd, 52), row.x) << row.name;
    EXPECT_EQ(Le32(gd, 56), 0) << row.name;
    EXPECT_EQ(Le32(gd, 60), row.y) << row.name;
  }
  Disable(pdev);
}

// Arden Sans at 1/16: maximum increment 2079 -> 130 pixels, ascender 1856
// and descender 432 in 28.4; underline (0, -67) -> -4 pixels, strike-out
// (0, -530) -> -33, thickness (0, 150) -> 9.
TEST_F(FontQueryTest, MaximumExtents) {
  PDEV* pdev = EnableFonts(kTl1200, 0x1);
  ASSERT_NE(pdev, nullptr);
  DeviceFont font(2, 1.0 / 16);
  BYTE dm[sizeof(FD_DEVICEMETRICS) + 4];
  std::memset(dm, 0xEE, sizeof dm);
  EXPECT_EQ(DrvQueryFontData(D(pdev), font.fo, QFD_MAXEXTENTS, 0, nullptr, dm, sizeof(FD_DEVICEMETRICS)), 124);
  EXPECT_EQ(Le32(dm, 0), 0);
  FLOATL f[4];
  std::memcpy(f, dm + 4, sizeof f);
  EXPECT_FLOAT_EQ(f[0], 1);
  EXPECT_FLOAT_EQ(f[1], 0);
  EXPECT_FLOAT_EQ(f[2], 0);
  EXPECT_FLOAT_EQ(f[3], -1);
  EXPECT_EQ(Le32(dm, 20), 0);  // variable pitch: no fixed advance
  EXPECT_EQ(Le32(dm, 24), 1856);
  EXPECT_EQ(Le32(dm, 28), 432);
  const LONG points[][2] = {{32, 0}, {36, -4}, {40, 0}, {44, -33}, {48, 0}, {52, 9}, {56, 0}, {60, 9}};
  for (const auto& p : points) EXPECT_EQ(Le32(dm, p[0]), p[1]) << "offset " << p[0];
  EXPECT_EQ(Le32(dm, 64), 130);
  EXPECT_EQ(Le32(dm, 92), 0);
  EXPECT_EQ(dm[124], 0xEE);  // nothing past the record
  // Without a buffer only the size; Arden Mono has a fixed advance of 1229
  // units: (1229 + 8) >> 4 = 77 pixels.
  EXPECT_EQ(DrvQueryFontData(D(pdev), font.fo, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), 124);
  DeviceFont mono(1, 1.0 / 16);
  EXPECT_EQ(DrvQueryFontData(D(pdev), mono.fo, QFD_MAXEXTENTS, 0, nullptr, dm, sizeof(FD_DEVICEMETRICS)), 124);
  EXPECT_EQ(Le32(dm, 20), 77);
  EXPECT_EQ(Le32(dm, 64), 77);
  Disable(pdev);
}

TEST_F(FontQueryTest, FontDataRefusals) {
  PDEV* pdev = EnableFonts(kTl1200, 0x1);
  ASSERT_NE(pdev, nullptr);
  DeviceFont font(2, 1.0 / 16);
  DeviceFont past(8, 1.0 / 16);
  FONTOBJ stranger{};
  stranger.iFace = 2;
  GLYPHDATA gd{};
  struct Row {
    const char* name;
    DHPDEV dhpdev;
    FONTOBJ* fo;
    ULONG mode;
    ULONG error;
  } rows[] = {
      {"outlines", D(pdev), font.fo, QFD_GLYPHANDOUTLINE, 0},
      {"TrueType bitmaps", D(pdev), font.fo, QFD_TT_GLYPHANDBITMAP, 0},
      {"no PDEV", nullptr, font.fo, QFD_GLYPHANDBITMAP, ERROR_INVALID_PARAMETER},
      {"face past the last", D(pdev), past.fo, QFD_GLYPHANDBITMAP, ERROR_INVALID_PARAMETER},
      {"no font transform", D(pdev), &stranger, QFD_GLYPHANDBITMAP, 0},
      {"no font transform, extents", D(pdev), &stranger, QFD_MAXEXTENTS, 0},
  };
  for (const Row& row : rows) {
    EngSetLastError(0);
    EXPECT_EQ(DrvQueryFontData(row.dhpdev, row.fo, row.mode, 0x41, &gd, nullptr, 0), -1) << row.name;
    EXPECT_EQ(EngGetLastError(), row.error) << row.name;
  }
  // Without a GLYPHDATA: 0 and nothing written.
  EXPECT_EQ(DrvQueryFontData(D(pdev), font.fo, QFD_GLYPHANDBITMAP, 0x41, nullptr, nullptr, 0), 0);
  Disable(pdev);
}

TEST_F(FontQueryTest, AdvanceWidthsIn28Dot4) {
  PDEV* pdev = EnableFonts(kTl1200, 0x1);
  ASSERT_NE(pdev, nullptr);
  struct Row {
    const char* name;
    ULONG face;
    double scale;
    std::vector<HGLYPH> hg;
    std::vector<unsigned> widths;
  } rows[] = {
      // Arden Sans: A 1366, V 1366, space 569, e-acute 1139 -> (w + 8) & 0xFFF0.
      {"Arden Sans", 2, 1.0 / 16, {0x41, 0x56, 0x20, 0xE9}, {1360, 1360, 576, 1136}},
      // Arden Serif: A 1479 -> 1487 & 0xFFF0 = 1472; space 512 -> 512.
      {"Arden Serif", 4, 1.0 / 16, {0x41, 0x20}, {1472, 512}},
      // Arden Mono: 1229 for every code -> 1232.
      {"Arden Mono", 1, 1.0 / 16, {0x41, 0x20, 0xFF}, {1232, 1232, 1232}},
      // At 12 points: 1366 x 3200 >> 12 = 1067 -> 1072; 569 -> 444 -> 448.
      {"Arden Sans at 12 points", 2, 100.0 / 2048, {0x41, 0x20}, {1072, 448}},
  };
  for (const Row& row : rows) {
    DeviceFont font(row.face, row.scale);
    std::vector<USHORT> widths(row.hg.size() + 1, 0xEEEE);
    std::vector<HGLYPH> hg = row.hg;
    ASSERT_TRUE(DrvQueryAdvanceWidths(D(pdev), font.fo, QAW_GETWIDTHS, hg.data(), widths.data(),
                                      static_cast<ULONG>(hg.size())))
        << row.name;
    for (size_t i = 0; i < row.hg.size(); ++i) EXPECT_EQ(widths[i], row.widths[i]) << row.name << " " << i;
    EXPECT_EQ(widths.back(), 0xEEEE) << row.name;
  }
  Disable(pdev);
}

// A fixed-pitch double-byte font: twice its average width 1024 for a handle
// above 0xFF, the average width otherwise, at 1/16 pixel a unit.
TEST_F(FontQueryTest, DoubleByteAdvanceWidths) {
  PDEV* pdev = EnableFonts(kTl1800J, 0x1);
  ASSERT_NE(pdev, nullptr);
  ASSERT_EQ(FaceName(pdev, 5), u"Torvane Gothic (W1)");
  DeviceFont font(5, 1.0 / 16);
  HGLYPH hg[] = {0x41, 0x3042, 0xFF, 0x100, 0x4E00};
  USHORT widths[5] = {};
  ASSERT_TRUE(DrvQueryAdvanceWidths(D(pdev), font.fo, QAW_GETEASYWIDTHS, hg, widths, 5));
  const USHORT expect[5] = {1024, 2048, 1024, 2048, 2048};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(widths[i], expect[i]) << i;
  Disable(pdev);
}

// A variable-pitch Unicode font: codes through the code ranges, a code
// below its segment's start at width-table entry 0.
TEST_F(FontQueryTest, UnicodeWidthsThroughTheCodeRanges) {
  HandFont f;
  f.charSet = 1;
  f.pitch = 0x21;
  f.widths = {100, 200, 300, 400, 500, 600};
  // Segment 0: 0x41-0x43 -> entries 1-3; segment 1: 0x391-0x392 -> 4-5.
  f.rangeEnds = {0x43, 0x392, 0xFFFF};
  f.rangeStarts = {0x41, 0x391, 0xFFFF};
  f.rangeDeltas = {static_cast<WORD>(1 - 0x41), static_cast<WORD>(4 - 0x391), 1};
  f.first = 0x20, f.last = 0x24;
  PDEV* pdev = EnableFonts(kTl1200, 0x1);
  ASSERT_NE(pdev, nullptr);
  UseList(pdev, HandFontList({f}), 0x1);
  DeviceFont font(1, 1.0 / 16);
  HGLYPH hg[] = {0x41, 0x43, 0x391, 0x392, 0x100, 0x20};
  USHORT widths[6] = {};
  ASSERT_TRUE(DrvQueryAdvanceWidths(D(pdev), font.fo, QAW_GETWIDTHS, hg, widths, 6));
  // 0x100 and 0x20 lie below their segments' starts: entry 0, 100 -> 96.
  const USHORT expect[6] = {208, 400, 496, 608, 96, 96};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(widths[i], expect[i]) << i;
  Disable(pdev);
}

TEST_F(FontQueryTest, AdvanceWidthRefusals) {
  PDEV* pdev = EnableFonts(kTl1200, 0x1);
  ASSERT_NE(pdev, nullptr);
  DeviceFont font(2, 1.0 / 16);
  FONTOBJ stranger{};
  stranger.iFace = 2;
  HGLYPH hg[] = {0x41};
  USHORT widths[1] = {};
  EngSetLastError(0);
  EXPECT_FALSE(DrvQueryAdvanceWidths(D(pdev), font.fo, 2, hg, widths, 1));
  EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
  EngSetLastError(0);
  EXPECT_FALSE(DrvQueryAdvanceWidths(nullptr, font.fo, QAW_GETWIDTHS, hg, widths, 1));
  EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(DrvQueryAdvanceWidths(D(pdev), &stranger, QAW_GETWIDTHS, hg, widths, 1));
  EXPECT_TRUE(DrvQueryAdvanceWidths(D(pdev), font.fo, QAW_GETWIDTHS, nullptr, nullptr, 0));
  Disable(pdev);
}

}  // namespace
