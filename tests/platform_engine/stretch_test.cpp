// EngStretchBlt and EngStretchBltROP: nearest-pixel enlarging, shrinking and
// mirroring, HALFTONE averaging and its ordered dither onto one bit, masks and
// refused rectangles, against hand-worked pixels.
#include <string>

#include "engine_test.h"
#include "win/error.h"

namespace {

// One row of the nearest-pixel table. A picture is written as one digit per pixel with '|' between
// rows, so "12|34" is a 2 x 2 bitmap. The rectangles may have left > right or top > bottom, which
// mirrors that axis. The destination is not filled before the call, so the zeros in a picture are
// pixels the stretch left alone.
struct StretchRow {
  const char* name;
  const char* source;
  LONG scx, scy;
  RECTL dst;
  RECTL src;
  LONG dcx, dcy;
  const char* expect;
};

// The expected pictures sample at the centre of the target pixel: pixel i of d takes source pixel
// (2i + 1) * s / (2d), rounded down. For "half as large", s = 4 and d = 2 give 4 / 4 = 1 and 12 /
// 4 = 3, the pixels 2 and 4. Sampling at the left edge would give 1 and 3 instead.
TEST_F(EngTest, StretchBltTakesTheNearestSourcePixel) {
  const StretchRow rows[] = {
      {"twice as large", "12", 2, 1, {0, 0, 4, 2}, {0, 0, 2, 1}, 4, 2, "1122|1122"},
      {"half as large", "1234", 4, 1, {0, 0, 2, 1}, {0, 0, 4, 1}, 2, 1, "24"},
      {"mirrored target", "12", 2, 1, {4, 0, 0, 1}, {0, 0, 2, 1}, 4, 1, "2211"},
      {"mirrored source upside down", "1|2", 1, 2, {0, 0, 1, 4}, {0, 2, 1, 0}, 1, 4, "2|2|1|1"},
      {"part of the source, placed", "123|456", 3, 2, {1, 1, 3, 3}, {1, 0, 3, 2}, 4, 3, "0000|0230|0560"},
      {"one to three", "7", 1, 1, {0, 0, 3, 1}, {0, 0, 1, 1}, 3, 1, "777"},
  };
  for (const StretchRow& row : rows) {
    TestBitmap s(row.scx, row.scy, BMF_8BPP), d(row.dcx, row.dcy, BMF_8BPP);
    Paint(&s, row.source);
    // The call takes pointers to rectangles that are not const, so the const table row is copied
    // first.
    RECTL dr = row.dst, sr = row.src;
    ASSERT_TRUE(EngStretchBlt(d.so, s.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dr, &sr, nullptr,
                              COLORONCOLOR))
        << row.name;
    EXPECT_EQ(Picture(d), row.expect) << row.name;
  }
}

TEST_F(EngTest, StretchBltOf24BitPixelsRepeatsRowsAndColumnsOfTheSource) {
  // Source 3 x 2 of six colours: A B C over D E F.
  const ULONG colours[2][3] = {{0x102030, 0x405060, 0x708090}, {0xA0B0C0, 0xD0E0F0, 0x0F1E2D}};
  struct Row {
    const char* name;
    RECTL dst;
    bool translated;  // through a translation between two RGB palettes, not the trivial one
    const char* expect;  // rows of letters of the colours, '.' untouched
  };
  // Five rows from two put the centre of row 2 exactly on the border between the source rows: (2 *
  // 2 + 1) * 2 / 10 = 1, so it takes the second one met. Unmirrored that is D E F. Mirrored, the
  // source is walked backwards and the second one met is A B C, which is why the mirrored picture
  // has two rows of F E D and three of C B A.
  const Row rows[] = {
      {"enlarged", {0, 0, 6, 5}, false, "AABBCC|AABBCC|DDEEFF|DDEEFF|DDEEFF"},
      {"enlarged, translated", {0, 0, 6, 5}, true, "AABBCC|AABBCC|DDEEFF|DDEEFF|DDEEFF"},
      {"mirrored both ways", {6, 5, 0, 0}, false, "FFEEDD|FFEEDD|CCBBAA|CCBBAA|CCBBAA"},
      {"shrunk to one column, placed", {2, 1, 3, 4}, false, "......|..B...|..E...|..E...|......"},
  };
  HPALETTE prgb = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  HPALETTE prgb2 = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  // Both sides are RGB palettes, so the translation must leave the colours as they are; the
  // translated row therefore expects the same picture as the plain one.
  XLATEOBJ* rgbToRgb = PlatXlateCreate(prgb, prgb2);
  for (const Row& row : rows) {
    TestBitmap src(3, 2, BMF_24BPP), dst(6, 5, BMF_24BPP);
    for (LONG y = 0; y < 2; ++y)
      for (LONG x = 0; x < 3; ++x) src.Set(x, y, colours[y][x]);
    // White is not one of the six source colours, so a pixel that is still white was not written.
    dst.Fill(0xFFFFFF);
    RECTL dr = row.dst, sr{0, 0, 3, 2};
    ASSERT_TRUE(EngStretchBlt(dst.so, src.so, nullptr, nullptr, row.translated ? rgbToRgb : nullptr, nullptr, nullptr,
                              &dr, &sr, nullptr, COLORONCOLOR))
        << row.name;
    std::string got;
    for (LONG y = 0; y < 5; ++y) {
      if (y > 0) got += '|';
      for (LONG x = 0; x < 6; ++x) {
        const ULONG v = dst.At(x, y);
        // A '?' in the result means a colour that is neither the background nor one of the
        // source's, such as a blend or swapped channels.
        char c = v == 0xFFFFFF ? '.' : '?';
        // k runs through the colours row by row: k = 4 is colours[1][1], the letter E.
        for (int k = 0; k < 6; ++k)
          if (v == colours[k / 3][k % 3]) c = static_cast<char>('A' + k);
        got += c;
      }
    }
    EXPECT_EQ(got, row.expect) << row.name;
  }
  PlatXlateDelete(rgbToRgb);
  EngDeletePalette(prgb);
  EngDeletePalette(prgb2);
}

TEST_F(EngTest, StretchBltHalftoneAveragesAndDithers) {
  // Index 0 is black and index 1 is white, so a 1 in a one-bit picture is a white pixel.
  ULONG mono[2] = {0x000000, 0xFFFFFF};
  HPALETTE pm = EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0);
  HPALETTE prgb = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  // Middle grey dithers to half of the cell's pixels.
  TestBitmap grey(2, 2, BMF_24BPP), d(4, 4, BMF_1BPP);
  grey.Fill(0x808080);
  XLATEOBJ* toMono = PlatXlateCreate(prgb, pm);
  RECTL dr{0, 0, 4, 4}, sr{0, 0, 2, 2};
  ASSERT_TRUE(EngStretchBlt(d.so, grey.so, nullptr, nullptr, toMono, nullptr, nullptr, &dr, &sr, nullptr, HALFTONE));
  EXPECT_EQ(Picture(d), "1010|0101|1010|0101");
  // Black and white side by side average to the grey between them.
  TestBitmap bw(2, 1, BMF_24BPP), avg(1, 1, BMF_24BPP);
  bw.Set(0, 0, 0x000000);
  bw.Set(1, 0, 0xFFFFFF);
  XLATEOBJ* same = PlatXlateCreate(prgb, prgb);
  RECTL one{0, 0, 1, 1}, both{0, 0, 2, 1};
  ASSERT_TRUE(EngStretchBlt(avg.so, bw.so, nullptr, nullptr, same, nullptr, nullptr, &one, &both, nullptr, HALFTONE));
  // (0 + 255) / 2 is 127.5 in each channel, and the half is dropped: 127 is 0x7F.
  EXPECT_EQ(avg.At(0, 0), 0x7F7F7Fu);
  PlatXlateDelete(toMono);
  PlatXlateDelete(same);
  EngDeletePalette(pm);
  EngDeletePalette(prgb);
}

// The mask has the size of the source and is stretched along with it: "01" becomes 0011 and "36"
// becomes 3366. The first two pixels keep the destination's 1, the last two become 6 | 4 = 6.
TEST_F(EngTest, StretchBltRopUsesBrushAndMask) {
  TestBitmap s(2, 1, BMF_8BPP), d(4, 1, BMF_8BPP), m(2, 1, BMF_1BPP);
  Paint(&s, "36");
  Paint(&m, "01");
  d.Fill(1);
  BRUSHOBJ* pbo = PlatBrushCreateSolid(d.so, 4, 0);
  RECTL dr{0, 0, 4, 1}, sr{0, 0, 2, 1};
  // Mask position that corresponds to the corner of the source rectangle.
  POINTL at{0, 0};
  // Where the stretched mask is 1: source OR pattern; elsewhere the destination.
  ASSERT_TRUE(EngStretchBltROP(d.so, s.so, m.so, nullptr, nullptr, nullptr, nullptr, &dr, &sr, &at, COLORONCOLOR, pbo,
                               0xAAFC));
  EXPECT_EQ(Picture(d), "1166");
  PlatBrushDelete(pbo);
}

TEST_F(EngTest, StretchBltRefusesSourceOutsideTheBitmap) {
  TestBitmap s(2, 2, BMF_8BPP), d(4, 4, BMF_8BPP);
  RECTL dr{0, 0, 4, 4}, sr{0, 0, 3, 2};
  // Cleared first, so that an error code left by an earlier call cannot satisfy the check below.
  SetLastError(0);
  EXPECT_FALSE(EngStretchBlt(d.so, s.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dr, &sr, nullptr, COLORONCOLOR));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(EngStretchBlt(d.so, s.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dr, &sr, nullptr, 9));
  // Left equals right, so the target has no pixels. That counts as success, not as a bad
  // parameter.
  RECTL empty{2, 2, 2, 4};
  RECTL ok{0, 0, 2, 2};
  EXPECT_TRUE(EngStretchBlt(d.so, s.so, nullptr, nullptr, nullptr, nullptr, nullptr, &empty, &ok, nullptr, COLORONCOLOR));
}

// A destination rectangle far larger than the surface: only the pixels on
// the surface are computed (the whole rectangle would be 131072 x 131072
// pixels, more than a bitmap may hold), each from its own source position.
TEST_F(EngTest, StretchBltComputesOnlyThePixelsOnTheSurface) {
  struct Row {
    const char* name;
    RECTL dst;
    const char* expect;
  };
  // In the first row the rectangle is 131072 wide and surface pixel 0 lies 65536 into it: (2 *
  // 65536 + 1) * 2 / 262144 rounds down to 1, the second source column, and the same holds for the
  // rows, hence 4. Mirrored, that becomes column 0 and row 0, hence 1. In the last row the right
  // edge is 0 and exclusive, so nothing is drawn, yet the call succeeds.
  const Row rows[] = {
      {"page-sized source over a huge rectangle", {-65536, -65536, 65536, 65536}, "4444|4444|4444|4444"},
      {"huge rectangle ending inside", {-131068, -131068, 4, 4}, "4444|4444|4444|4444"},
      {"huge rectangle beginning inside", {2, 2, 131074, 131074}, "0000|0000|0011|0011"},
      {"huge mirrored rectangle", {65536, 65536, -65536, -65536}, "1111|1111|1111|1111"},
      {"entirely beside the surface", {-65536, 0, 0, 4}, "0000|0000|0000|0000"},
  };
  for (const Row& row : rows) {
    TestBitmap s(2, 2, BMF_8BPP), d(4, 4, BMF_8BPP);
    Paint(&s, "12|34");
    RECTL dr = row.dst, sr{0, 0, 2, 2};
    ASSERT_TRUE(EngStretchBlt(d.so, s.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dr, &sr, nullptr,
                              COLORONCOLOR))
        << row.name << " error " << GetLastError();
    EXPECT_EQ(Picture(d), row.expect) << row.name;
  }
  // A one-bit page under a huge HALFTONE stretch, as a host stretches an image.
  ULONG mono[2] = {0x000000, 0xFFFFFF};
  HPALETTE pm = EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0);
  HPALETTE prgb = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  XLATEOBJ* toMono = PlatXlateCreate(prgb, pm);
  TestBitmap grey(1, 1, BMF_24BPP), page(4, 4, BMF_1BPP);
  grey.Fill(0x808080);
  // A single grey pixel covers the whole target, so the picture shows the dither alone, the same
  // chequered pattern as in the small HALFTONE stretch.
  RECTL dr{-65536, -65536, 65536, 65536}, sr{0, 0, 1, 1};
  EXPECT_TRUE(EngStretchBlt(page.so, grey.so, nullptr, nullptr, toMono, nullptr, nullptr, &dr, &sr, nullptr, HALFTONE));
  EXPECT_EQ(Picture(page), "1010|0101|1010|0101");
  PlatXlateDelete(toMono);
  EngDeletePalette(pm);
  EngDeletePalette(prgb);
  // Being mostly off the surface does not excuse any size: 131072 is accepted above, a width of
  // 0x7FFFFFFF is refused.
  RECTL tooLong{0, 0, 0x7FFFFFFF, 4};
  EXPECT_FALSE(EngStretchBlt(page.so, grey.so, nullptr, nullptr, nullptr, nullptr, nullptr, &tooLong, &sr, nullptr,
                             COLORONCOLOR));
}

// A clipped stretch gives inside the clip the very pixels of the unclipped
// one (nearest pixel, mirrored, HALFTONE with its dither phase, a mask) and
// leaves the rest alone.
TEST_F(EngTest, StretchBltInsideAClipMatchesTheWholeStretch) {
  struct Row {
    const char* name;
    RECTL dst;
    ULONG mode;
    bool mask;
  };
  const Row rows[] = {
      {"enlarged", {1, 2, 12, 11}, COLORONCOLOR, false},
      {"shrunk and mirrored", {12, 11, 3, 0}, COLORONCOLOR, false},
      {"halftone", {0, 1, 12, 12}, HALFTONE, false},
      {"with a mask", {2, 0, 11, 12}, COLORONCOLOR, true},
  };
  ULONG mono[2] = {0x000000, 0xFFFFFF};
  HPALETTE pm = EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0);
  HPALETTE prgb = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  XLATEOBJ* toMono = PlatXlateCreate(prgb, pm);
  // Two separate rectangles, so the clip is more than one box and the stretch has to be cut into
  // pieces.
  RECTL clipRects[2] = {{3, 4, 7, 6}, {5, 8, 10, 10}};
  CLIPOBJ* clip = PlatClipCreate(clipRects, 2);
  // A null clip means unclipped, as in the reference call below, so the test must not go on with
  // one.
  ASSERT_NE(clip, nullptr);
  for (const Row& row : rows) {
    TestBitmap s(5, 5, BMF_24BPP), m(5, 5, BMF_1BPP), whole(12, 12, BMF_1BPP), part(12, 12, BMF_1BPP);
    for (LONG y = 0; y < 5; ++y)
      for (LONG x = 0; x < 5; ++x) {
        // Multiplying by 0x010101 copies the grey level into the three channels: x = 4, y = 4
        // gives 600 % 256 = 88, that is 0x585858.
        s.Set(x, y, ((x * 53 + y * 97) % 256) * 0x010101u);
        // Diagonal stripes of holes: the mask is 0 where x + y is a multiple of 3.
        m.Set(x, y, (x + y) % 3 != 0 ? 1 : 0);
      }
    whole.Fill(0);
    part.Fill(0);
    // The dither origin is off zero, so a clipped stretch that started its dither at the clip's
    // corner or at the surface's would show a different pattern.
    POINTL at{0, 0}, ht{1, 2};
    RECTL dr = row.dst, sr{0, 0, 5, 5};
    SURFOBJ* mask = row.mask ? m.so : nullptr;
    // The reference: same arguments, but no clip.
    ASSERT_TRUE(EngStretchBlt(whole.so, s.so, mask, nullptr, toMono, nullptr, &ht, &dr, &sr, &at, row.mode)) << row.name;
    ASSERT_TRUE(EngStretchBlt(part.so, s.so, mask, clip, toMono, nullptr, &ht, &dr, &sr, &at, row.mode)) << row.name;
    for (LONG y = 0; y < 12; ++y)
      for (LONG x = 0; x < 12; ++x) {
        bool in = false;
        // Right and bottom edges are exclusive, as in the clip itself.
        for (const RECTL& r : clipRects) in = in || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
        EXPECT_EQ(part.At(x, y), in ? whole.At(x, y) : 0u) << row.name << " at " << x << "," << y;
      }
  }
  PlatClipDelete(clip);
  PlatXlateDelete(toMono);
  EngDeletePalette(pm);
  EngDeletePalette(prgb);
}

}  // namespace
