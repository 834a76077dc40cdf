// EngStretchBlt and EngStretchBltROP: nearest-pixel enlarging, shrinking and
// mirroring, HALFTONE averaging and its ordered dither onto one bit, masks and
// refused rectangles, against hand-worked pixels.
#include "engine_test.h"
#include "win/error.h"

namespace {

struct StretchRow {
  const char* name;
  const char* source;
  LONG scx, scy;
  RECTL dst;
  RECTL src;
  LONG dcx, dcy;
  const char* expect;
};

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
    RECTL dr = row.dst, sr = row.src;
    ASSERT_TRUE(EngStretchBlt(d.so, s.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dr, &sr, nullptr,
                              COLORONCOLOR))
        << row.name;
    EXPECT_EQ(Picture(d), row.expect) << row.name;
  }
}

TEST_F(EngTest, StretchBltHalftoneAveragesAndDithers) {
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
  EXPECT_EQ(avg.At(0, 0), 0x7F7F7Fu);
  PlatXlateDelete(toMono);
  PlatXlateDelete(same);
  EngDeletePalette(pm);
  EngDeletePalette(prgb);
}

TEST_F(EngTest, StretchBltRopUsesBrushAndMask) {
  TestBitmap s(2, 1, BMF_8BPP), d(4, 1, BMF_8BPP), m(2, 1, BMF_1BPP);
  Paint(&s, "36");
  Paint(&m, "01");
  d.Fill(1);
  BRUSHOBJ* pbo = PlatBrushCreateSolid(d.so, 4, 0);
  RECTL dr{0, 0, 4, 1}, sr{0, 0, 2, 1};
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
  SetLastError(0);
  EXPECT_FALSE(EngStretchBlt(d.so, s.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dr, &sr, nullptr, COLORONCOLOR));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(EngStretchBlt(d.so, s.so, nullptr, nullptr, nullptr, nullptr, nullptr, &dr, &sr, nullptr, 9));
  RECTL empty{2, 2, 2, 4};
  RECTL ok{0, 0, 2, 2};
  EXPECT_TRUE(EngStretchBlt(d.so, s.so, nullptr, nullptr, nullptr, nullptr, nullptr, &empty, &ok, nullptr, COLORONCOLOR));
}

}  // namespace
