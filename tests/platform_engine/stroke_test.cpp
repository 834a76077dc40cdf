// Lines: cosmetic lines (pixels per step along the major axis, ties to the
// smaller coordinate, the last pixel left out), styles, mixes and clips, and
// geometric lines with caps, joins, dashes and the transform's scale.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine_test.h"

namespace {

// Converts pixels to the path's 28.4 fixed point, 16 units to a pixel: 1.5 becomes 24. The cast
// cuts off anything finer than 1/16.
POINTFIX Fx(double x, double y) { return POINTFIX{static_cast<FIX>(x * 16), static_cast<FIX>(y * 16)}; }

// Builds a path of one figure: the first point starts it and the rest are joined by lines, so pts
// must hold at least one point. The caller owns the path and frees it with EngDeletePath.
PATHOBJ* Polyline(std::vector<POINTFIX> pts, bool closed) {
  PATHOBJ* ppo = EngCreatePath();
  PATHOBJ_bMoveTo(ppo, pts[0]);
  PATHOBJ_bPolyLineTo(ppo, pts.data() + 1, static_cast<ULONG>(pts.size() - 1));
  if (closed) PATHOBJ_bCloseFigure(ppo);
  return ppo;
}

struct LineRow {
  const char* name;
  LONG x0, y0, x1, y1;
  const char* expect;  // 5 x 4
};

// With n the longer of the two distances, step i moves i pixels along the longer axis and i * d /
// n along the other. From (0,0) to (4,2) y is 0, 0.5, 1, 1.5, and the halves go to the smaller
// value: 0, 0, 1, 1. Drawn backwards y is 2, 1.5, 1, 0.5, giving 2, 1, 1, 0, so the two directions
// do not cover the same pixels.
TEST_F(EngTest, LineToDrawsCosmeticLinesByTheStepRule) {
  const LineRow rows[] = {
      {"horizontal", 0, 1, 4, 1, "00000|11110|00000|00000"},
      {"vertical", 2, 0, 2, 3, "00100|00100|00100|00000"},
      {"diagonal", 0, 0, 3, 3, "10000|01000|00100|00000"},
      {"half slope ties up", 0, 0, 4, 2, "11000|00110|00000|00000"},
      {"half slope backwards", 4, 2, 0, 0, "01000|00110|00001|00000"},
      {"steep", 0, 0, 1, 3, "10000|10000|01000|00000"},
      {"a single point draws nothing", 2, 2, 2, 2, "00000|00000|00000|00000"},
      {"off the surface", -2, 1, 2, 1, "00000|11000|00000|00000"},
  };
  for (const LineRow& row : rows) {
    TestBitmap b(5, 4, BMF_8BPP);
    BRUSHOBJ* pbo = PlatBrushCreateSolid(b.so, 1, 0);
    // 0x0D0D is R2_COPYPEN in both bytes of the mix: the brush colour replaces the pixel.
    ASSERT_TRUE(EngLineTo(b.so, nullptr, pbo, row.x0, row.y0, row.x1, row.y1, nullptr, 0x0D0D)) << row.name;
    EXPECT_EQ(Picture(b), row.expect) << row.name;
    PlatBrushDelete(pbo);
  }
}

// The line covers pixels 0 to 5 and the clip lets 1 to 3 through, where 3 ^ 1 = 2.
TEST_F(EngTest, LineToMixesAndClips) {
  TestBitmap b(6, 1, BMF_8BPP);
  b.Fill(3);
  BRUSHOBJ* pbo = PlatBrushCreateSolid(b.so, 1, 0);
  RECTL clip{1, 0, 4, 1};
  CLIPOBJ* c = PlatClipCreate(&clip, 1);
  ASSERT_TRUE(EngLineTo(b.so, c, pbo, 0, 0, 6, 0, nullptr, R2_XORPEN));
  EXPECT_EQ(Picture(b), "322233");
  PlatClipDelete(c);
  PlatBrushDelete(pbo);
}

// Each edge leaves out its last pixel, and the next edge draws that pixel as its first. The
// closing edge does the same for the start point, so the triangle has nine pixels. A corner drawn
// by two edges would be XORed back to 0.
TEST_F(EngTest, StrokePathClosesCosmeticFiguresOnce) {
  TestBitmap b(4, 4, BMF_8BPP);
  BRUSHOBJ* pbo = PlatBrushCreateSolid(b.so, 2, 0);
  PATHOBJ* ppo = Polyline({Fx(0, 0), Fx(3, 0), Fx(0, 3)}, true);
  // All zero means a cosmetic line without a style.
  LINEATTRS la{};
  ASSERT_TRUE(EngStrokePath(b.so, ppo, nullptr, nullptr, pbo, nullptr, &la, R2_XORPEN));
  // XOR shows that no pixel is drawn twice.
  EXPECT_EQ(Picture(b), "2222|2020|2200|2000");
  EngDeletePath(ppo);
  PlatBrushDelete(pbo);
}

// The style entries are lengths in pixels, in turn dash and gap. The picture has seven pixels; the
// test adds the eighth.
struct StyleRow {
  const char* name;
  FLONG fl;
  std::vector<LONG> style;
  const char* expect;
};

TEST_F(EngTest, StrokePathStylesCosmeticLines) {
  // With the start-gap flag the 2 stays the dash and the 1 the gap, but the line begins in the
  // gap: 0 11 0 11 0. An array of odd length changes roles on each pass, so {1} is one pixel on,
  // then one off.
  const StyleRow rows[] = {
      {"alternate", LA_ALTERNATE, {}, "1010101"},
      {"two on one off", LA_STYLED, {2, 1}, "1101101"},
      {"start with the gap", LA_STYLED | LA_STARTGAP, {2, 1}, "0110110"},
      {"odd array swaps", LA_STYLED, {1}, "1010101"},
  };
  for (const StyleRow& row : rows) {
    TestBitmap b(8, 1, BMF_8BPP);
    BRUSHOBJ* pbo = PlatBrushCreateSolid(b.so, 1, 0);
    PATHOBJ* ppo = Polyline({Fx(0, 0), Fx(7, 0)}, false);
    std::vector<FLOAT_LONG> style;
    for (LONG v : row.style) {
      FLOAT_LONG e;
      // FLOAT_LONG is a union: cosmetic styles are read as integers through l, geometric ones as
      // floats through e.
      e.l = v;
      style.push_back(e);
    }
    LINEATTRS la{};
    la.fl = row.fl;
    la.cstyle = static_cast<ULONG>(style.size());
    // Points into the vector, so it is set after the last push_back and the vector must live until
    // the stroke is done.
    la.pstyle = style.empty() ? nullptr : style.data();
    ASSERT_TRUE(EngStrokePath(b.so, ppo, nullptr, nullptr, pbo, nullptr, &la, 0x0D0D)) << row.name;
    // The added 0 is pixel 7, the end point, which a cosmetic line leaves out.
    EXPECT_EQ(Picture(b), std::string(row.expect) + "0") << row.name;
    EngDeletePath(ppo);
    PlatBrushDelete(pbo);
  }
}

// One geometric line. Width and dash lengths are given before the transform; scale is the same for
// x and y. The points are already in device pixels.
struct WideRow {
  const char* name;
  std::vector<POINTFIX> pts;
  float width;
  ULONG cap, join;
  float scale;
  std::vector<float> dashes;
  LONG cx, cy;
  const char* expect;
};

TEST_F(EngTest, StrokePathOutlinesGeometricLines) {
  // A width of 2 around y = 2 spans 1 to 3, which is rows 1 and 2. Butt caps end at x = 1 and 5,
  // pixels 1 to 4; square caps add half the width at each end, 0 to 6, pixels 0 to 5. A width of 1
  // under scale 2 gives the same picture as width 2, with the end points unmoved. The joins differ
  // in one pixel, the outer corner (5, 0), which the miter fills and the bevel cuts off.
  const WideRow rows[] = {
      {"butt caps", {Fx(1, 2), Fx(5, 2)}, 2, ENDCAP_BUTT, JOIN_MITER, 1, {}, 7, 4, "0000000|0111100|0111100|0000000"},
      {"square caps", {Fx(1, 2), Fx(5, 2)}, 2, ENDCAP_SQUARE, JOIN_MITER, 1, {}, 7, 4,
       "0000000|1111110|1111110|0000000"},
      {"width from the transform", {Fx(1, 2), Fx(5, 2)}, 1, ENDCAP_BUTT, JOIN_MITER, 2, {}, 7, 4,
       "0000000|0111100|0111100|0000000"},
      {"round caps", {Fx(1, 2), Fx(5, 2)}, 3, ENDCAP_ROUND, JOIN_ROUND, 1, {}, 8, 5,
       "00000000|11111110|11111110|11111110|00000000"},
      {"miter join", {Fx(1, 1), Fx(5, 1), Fx(5, 5)}, 2, ENDCAP_BUTT, JOIN_MITER, 1, {}, 7, 6,
       "0111110|0111110|0000110|0000110|0000110|0000000"},
      {"bevel join", {Fx(1, 1), Fx(5, 1), Fx(5, 5)}, 2, ENDCAP_BUTT, JOIN_BEVEL, 1, {}, 7, 6,
       "0111100|0111110|0000110|0000110|0000110|0000000"},
      {"dashes", {Fx(0, 1), Fx(8, 1)}, 2, ENDCAP_BUTT, JOIN_MITER, 1, {2, 2}, 8, 3, "11001100|11001100|00000000"},
  };
  for (const WideRow& row : rows) {
    TestBitmap b(row.cx, row.cy, BMF_8BPP);
    BRUSHOBJ* pbo = PlatBrushCreateSolid(b.so, 1, 0);
    PATHOBJ* ppo = Polyline(row.pts, false);
    std::vector<FLOAT_LONG> style;
    for (float v : row.dashes) {
      FLOAT_LONG e;
      e.e = v;
      style.push_back(e);
    }
    LINEATTRS la{};
    la.fl = LA_GEOMETRIC | (style.empty() ? 0 : LA_STYLED);
    la.iEndCap = row.cap;
    la.iJoin = row.join;
    la.elWidth.e = row.width;
    // A right-angled miter is about 1.41 times the line width, well under this limit, so the miter
    // row is not cut to a bevel.
    la.eMiterLimit = 10;
    la.cstyle = static_cast<ULONG>(style.size());
    la.pstyle = style.empty() ? nullptr : style.data();
    XFORML m{row.scale, 0, 0, row.scale, 0, 0};
    XFORMOBJ* pxo = PlatXformCreate(&m);
    ASSERT_TRUE(EngStrokePath(b.so, ppo, nullptr, pxo, pbo, nullptr, &la, 0x0D0D)) << row.name;
    EXPECT_EQ(Picture(b), row.expect) << row.name;
    PlatXformDelete(pxo);
    EngDeletePath(ppo);
    PlatBrushDelete(pbo);
  }
}

// The outline runs over pixels 0 to 3 each way. It shows the pen's 2 on all four sides and the
// fill's 1 in the 2 x 2 pixels within, so the stroke has to come after the fill.
TEST_F(EngTest, StrokeAndFillPathFillsThenStrokes) {
  TestBitmap b(5, 5, BMF_8BPP);
  BRUSHOBJ* fill = PlatBrushCreateSolid(b.so, 1, 0);
  BRUSHOBJ* pen = PlatBrushCreateSolid(b.so, 2, 0);
  PATHOBJ* ppo = Polyline({Fx(0, 0), Fx(3, 0), Fx(3, 3), Fx(0, 3)}, true);
  LINEATTRS la{};
  ASSERT_TRUE(EngStrokeAndFillPath(b.so, ppo, nullptr, nullptr, pen, &la, fill, nullptr, 0x0D0D, FP_ALTERNATEMODE));
  EXPECT_EQ(Picture(b), "22220|21120|21120|22220|00000");
  EngDeletePath(ppo);
  PlatBrushDelete(fill);
  PlatBrushDelete(pen);
}

// The point (1, 1) goes to 2 * 1 + 10 = 12 and 3 * 1 + 20 = 23. In fixed point that is 192 and
// 368, and the inverse leads back: (12 - 10) / 2 = 1 and (23 - 20) / 3 = 1.
TEST_F(EngTest, XformAppliesAndInverts) {
  XFORML m{2, 0, 0, 3, 10, 20};
  XFORMOBJ* pxo = PlatXformCreate(&m);
  XFORML got;
  // The result classes the matrix: no shear or rotation makes it GX_SCALE, even with a
  // translation.
  EXPECT_EQ(XFORMOBJ_iGetXform(pxo, &got), static_cast<ULONG>(GX_SCALE));
  EXPECT_EQ(got.eDy, 20.0f);
  POINTL in{1, 1}, out{};
  ASSERT_TRUE(XFORMOBJ_bApplyXform(pxo, XF_LTOL, 1, &in, &out));
  EXPECT_EQ(out.x, 12);
  EXPECT_EQ(out.y, 23);
  ASSERT_TRUE(XFORMOBJ_bApplyXform(pxo, XF_LTOFX, 1, &in, &out));
  EXPECT_EQ(out.x, 12 * 16);
  POINTL fx{12 * 16, 23 * 16}, back{};
  ASSERT_TRUE(XFORMOBJ_bApplyXform(pxo, XF_INV_FXTOL, 1, &fx, &back));
  EXPECT_EQ(back.x, 1);
  EXPECT_EQ(back.y, 1);
  FLOATOBJ_XFORM fo;
  EXPECT_EQ(XFORMOBJ_iGetFloatObjXform(pxo, &fo), static_cast<ULONG>(GX_SCALE));
  EXPECT_EQ(fo.eM22, 3.0f);
  PlatXformDelete(pxo);
  // A zero determinant has no inverse, so the inverse mapping fails. The matrix is still classed
  // as GX_SCALE, because its off-diagonal terms are zero, and the class can be asked for without
  // an output matrix.
  XFORML singular{0, 0, 0, 0, 0, 0};
  XFORMOBJ* s = PlatXformCreate(&singular);
  EXPECT_FALSE(XFORMOBJ_bApplyXform(s, XF_INV_LTOL, 1, &in, &out));
  EXPECT_EQ(XFORMOBJ_iGetXform(s, nullptr), static_cast<ULONG>(GX_SCALE));
  PlatXformDelete(s);
}

}  // namespace

namespace {

// Cosmetic lines in every direction, with and without a style, drawn with
// XOR: each pixel the step rule names is inverted exactly once, however
// the pixels of a row are grouped into spans.
TEST_F(EngTest, CosmeticLinesInvertEachPixelOnce) {
  struct Row {
    const char* name;
    LONG x0, y0, x1, y1;
    bool dotted;
  };
  const Row rows[] = {
      {"right, shallow", 2, 3, 40, 9, false},     {"left, shallow", 40, 9, 2, 3, false},
      {"right, up", 3, 20, 37, 11, false},        {"steep down", 5, 1, 9, 22, false},
      {"steep up, left", 30, 23, 21, 2, false},   {"horizontal", 1, 12, 39, 12, false},
      {"horizontal, left", 39, 13, 1, 13, false}, {"dotted shallow", 2, 4, 38, 8, true},
      {"dotted horizontal", 0, 15, 40, 15, true},
  };
  for (const Row& row : rows) {
    TestBitmap drawn(41, 24, BMF_1BPP), expected(41, 24, BMF_1BPP);
    // Both bitmaps start with the same mixed contents, so after the XOR they differ just where the
    // drawn line departs from the rule.
    FillMixed(drawn.so, 11);
    FillMixed(expected.so, 11);
    // The step rule: along the major axis one pixel a step, the minor
    // coordinate i * d / n rounded with halves to the smaller value, the
    // last pixel left out; dotted lines draw every other pixel from the first.
    const LONG dx = row.x1 - row.x0, dy = row.y1 - row.y0;
    const LONG n = std::max(std::abs(dx), std::abs(dy));
    // On an exact diagonal both axes give the same pixels, so the tie may go to x.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    for (LONG i = 0; i < n; ++i) {
      if (row.dotted && i % 2 == 1) continue;
      // The signed distance along the minor axis. The loop below counts m up to the first value
      // that fits, so halves go down for either sign: with n = 4 and i = 1, d = 2 gives 0 for 0.5,
      // and d = -2 gives -1 for -0.5. The start of -1000 lies below any offset these rows reach.
      const LONG d = xMajor ? dy : dx;
      // The smallest m with 2 * (i * d - m * n) <= n, that is m >= (2 i d - n) / 2n.
      LONG m = -1000;
      while (2 * (static_cast<long long>(i) * d - static_cast<long long>(m) * n) > n) ++m;
      const LONG x = xMajor ? row.x0 + (dx > 0 ? i : -i) : row.x0 + m;
      const LONG y = xMajor ? row.y0 + m : row.y0 + (dy > 0 ? i : -i);
      // Inverts the bit, as XOR with brush colour 1 does.
      expected.Set(x, y, expected.At(x, y) ^ 1);
    }
    BRUSHOBJ* pbo = PlatBrushCreateSolid(drawn.so, 1, 0);
    PATHOBJ* ppo = Polyline({Fx(row.x0, row.y0), Fx(row.x1, row.y1)}, false);
    LINEATTRS la{};
    la.fl = row.dotted ? LA_ALTERNATE : 0;
    // The line must come out right in one call over mixed contents; a pixel inverted twice would
    // look untouched and show up as a difference.
    ASSERT_TRUE(EngStrokePath(drawn.so, ppo, nullptr, nullptr, pbo, nullptr, &la, 0x0707)) << row.name;  // R2_XORPEN
    EXPECT_EQ(FirstDifference(drawn, expected), "") << row.name;
    EngDeletePath(ppo);
    PlatBrushDelete(pbo);
  }
}

}  // namespace
