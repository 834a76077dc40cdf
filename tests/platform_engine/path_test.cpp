// Paths and fills: building and enumerating paths in batches with their
// flags, bounds, and EngFillPath by the pixel-centre rule in both fill modes,
// with clips, Beziers and transparent hatches, against hand-worked pixels.
#include <vector>

#include "engine_test.h"

namespace {

// Builds paths from points given in pixels, checks how PATHOBJ_bEnum divides them into flagged
// batches, and fills them with EngFillPath into small 8-bit bitmaps. Coordinates are in sixteenths
// of a pixel, so 0.5 becomes 8; values that are not multiples of 1/16 would be truncated. Fill
// results are compared as text, one digit a pixel and rows parted by bars. A path has to be given
// a current point before lines, curves or a close are accepted, and each test deletes the path it
// made.
POINTFIX Fx(double x, double y) { return POINTFIX{static_cast<FIX>(x * 16), static_cast<FIX>(y * 16)}; }

// A closed polygon path of the points (in pixels).
PATHOBJ* Polygon(std::vector<POINTFIX> pts) {
  // The caller owns the returned path and must delete it. The list must not be empty, since its
  // first point becomes the start and the rest are counted as size - 1.
  PATHOBJ* ppo = EngCreatePath();
  PATHOBJ_bMoveTo(ppo, pts[0]);
  PATHOBJ_bPolyLineTo(ppo, pts.data() + 1, static_cast<ULONG>(pts.size() - 1));
  PATHOBJ_bCloseFigure(ppo);
  return ppo;
}

// Keeps only the flags and the count, because the PATHDATA they come from is overwritten by the
// next call.
struct Batch {
  FLONG flags;
  ULONG count;
};

std::vector<Batch> Batches(PATHOBJ* ppo) {
  std::vector<Batch> out;
  PATHDATA pd;
  PATHOBJ_vEnumStart(ppo);
  BOOL more;
  do {
    more = PATHOBJ_bEnum(ppo, &pd);
    // Stored before the loop condition is tested, since the final batch arrives with FALSE;
    // batches without points are dropped.
    if (pd.count > 0) out.push_back(Batch{pd.flags, pd.count});
  } while (more);
  return out;
}

TEST_F(EngTest, PathEnumeratesFiguresWithTheirFlags) {
  PATHOBJ* ppo = EngCreatePath();
  POINTFIX lines[2] = {Fx(4, 0), Fx(4, 4)};
  POINTFIX curve[3] = {Fx(3, 5), Fx(1, 5), Fx(0, 4)};
  POINTFIX last = Fx(12, 10);
  ASSERT_TRUE(PATHOBJ_bMoveTo(ppo, Fx(0, 0)));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(ppo, lines, 2));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(ppo, curve, 3));
  ASSERT_TRUE(PATHOBJ_bCloseFigure(ppo));
  ASSERT_TRUE(PATHOBJ_bMoveTo(ppo, Fx(10, 10)));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(ppo, &last, 1));
  // Counts segments, not points: two lines, one Bezier of three points and one line. The line that
  // closes the first figure is not counted.
  EXPECT_EQ(ppo->cCurves, 4u);
  EXPECT_EQ(ppo->fl, static_cast<FLONG>(PO_BEZIERS));
  std::vector<Batch> b = Batches(ppo);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].flags, static_cast<FLONG>(PD_BEGINSUBPATH | PD_RESETSTYLE));
  // The starting point and two line ends. The curve then needs a batch of its own, because one
  // batch holds either lines or curves.
  EXPECT_EQ(b[0].count, 3u);
  EXPECT_EQ(b[1].flags, static_cast<FLONG>(PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE));
  // Only the three control points: the curve continues from the last point of the batch before,
  // which is not repeated.
  EXPECT_EQ(b[1].count, 3u);
  // The second figure was never closed, so it ends without PD_CLOSEFIGURE.
  EXPECT_EQ(b[2].flags, static_cast<FLONG>(PD_BEGINSUBPATH | PD_RESETSTYLE | PD_ENDSUBPATH));
  EXPECT_EQ(b[2].count, 2u);
  RECTFX r;
  PATHOBJ_vGetBounds(ppo, &r);
  EXPECT_EQ(r.xLeft, 0);
  EXPECT_EQ(r.yBottom, 10 * 16);  // the control points count
  EXPECT_EQ(r.xRight, 12 * 16);
  EngDeletePath(ppo);
}

TEST_F(EngTest, PathSplitsLongRunsIntoBatches) {
  PATHOBJ* ppo = EngCreatePath();
  std::vector<POINTFIX> pts;
  for (int i = 1; i < 500; ++i) pts.push_back(Fx(i, i % 7));
  PATHOBJ_bMoveTo(ppo, Fx(0, 0));
  PATHOBJ_bPolyLineTo(ppo, pts.data(), static_cast<ULONG>(pts.size()));
  std::vector<Batch> b = Batches(ppo);
  ASSERT_EQ(b.size(), 3u);
  // 499 line ends and the starting point. Only the total is fixed, not where the batches divide.
  EXPECT_EQ(b[0].count + b[1].count + b[2].count, 500u);
  EXPECT_EQ(b[0].flags & PD_BEGINSUBPATH, static_cast<FLONG>(PD_BEGINSUBPATH));
  // A middle batch neither begins nor ends the figure, so a reader must carry on from the previous
  // batch's last point.
  EXPECT_EQ(b[1].flags, 0u);
  EXPECT_EQ(b[2].flags, static_cast<FLONG>(PD_ENDSUBPATH));
  EngDeletePath(ppo);
}

TEST_F(EngTest, PathRefusesBadBuilding) {
  PATHOBJ* ppo = EngCreatePath();
  POINTFIX two[2] = {Fx(1, 1), Fx(2, 2)};
  EXPECT_FALSE(PATHOBJ_bPolyLineTo(ppo, two, 2));  // no current point
  EXPECT_FALSE(PATHOBJ_bCloseFigure(ppo));
  PATHOBJ_bMoveTo(ppo, Fx(0, 0));
  EXPECT_FALSE(PATHOBJ_bPolyBezierTo(ppo, two, 2));  // not in threes
  POINTFIX curve[3] = {Fx(1, 0), Fx(2, 0), Fx(3, 0)};
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(ppo, curve, 3));
  std::vector<Batch> b = Batches(ppo);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].flags, static_cast<FLONG>(PD_BEGINSUBPATH | PD_RESETSTYLE | PD_BEZIERS | PD_ENDSUBPATH));
  // A curve straight after a move carries the starting point in its own batch, so there are 1 + 3
  // points. It also shows that the refused calls added nothing.
  EXPECT_EQ(b[0].count, 4u);
  ASSERT_TRUE(PATHOBJ_bFlatten(ppo));
  // Flattening changes the path in place: the curve becomes lines and the flag goes.
  EXPECT_EQ(ppo->fl & PO_BEZIERS, 0u);
  EngDeletePath(ppo);
}

// One fill: each inner list of polys is a closed figure of the same path, so the fill mode decides
// what happens where figures overlap.
struct FillRow {
  const char* name;
  std::vector<std::vector<POINTFIX>> polys;
  FLONG mode;
  LONG cx, cy;
  const char* expect;
};

TEST_F(EngTest, FillPathLightsPixelCentresTopLeftInclusive) {
  const FillRow rows[] = {
      {"whole-pixel rectangle", {{Fx(1, 1), Fx(4, 1), Fx(4, 3), Fx(1, 3)}}, FP_ALTERNATEMODE, 5, 4,
       "00000|01110|01110|00000"},
      {"half-pixel rectangle", {{Fx(0.5, 0.5), Fx(2.5, 0.5), Fx(2.5, 2.5), Fx(0.5, 2.5)}}, FP_ALTERNATEMODE, 4, 4,
       "0000|0110|0110|0000"},
      {"rectangle drawn backwards", {{Fx(1, 1), Fx(1, 3), Fx(4, 3), Fx(4, 1)}}, FP_WINDINGMODE, 5, 4,
       "00000|01110|01110|00000"},
      {"triangle", {{Fx(0, 0), Fx(4, 0), Fx(0, 4)}}, FP_ALTERNATEMODE, 5, 5, "11110|11100|11000|10000|00000"},
      {"overlap alternate",
       {{Fx(0, 0), Fx(4, 0), Fx(4, 4), Fx(0, 4)}, {Fx(2, 2), Fx(6, 2), Fx(6, 6), Fx(2, 6)}},
       FP_ALTERNATEMODE, 6, 6, "111100|111100|110011|110011|001111|001111"},
      {"overlap winding",
       {{Fx(0, 0), Fx(4, 0), Fx(4, 4), Fx(0, 4)}, {Fx(2, 2), Fx(6, 2), Fx(6, 6), Fx(2, 6)}},
       FP_WINDINGMODE, 6, 6, "111100|111100|111111|111111|001111|001111"},
      {"thinner than a pixel between centres", {{Fx(0.25, 0), Fx(0.75, 0), Fx(0.75, 2), Fx(0.25, 2)}},
       FP_ALTERNATEMODE, 2, 2, "00|00"},
      {"partly off the surface", {{Fx(-2, -2), Fx(2, -2), Fx(2, 2), Fx(-2, 2)}}, FP_ALTERNATEMODE, 3, 3,
       "110|110|000"},
  };
  for (const FillRow& row : rows) {
    TestBitmap b(row.cx, row.cy, BMF_8BPP);
    PATHOBJ* ppo = EngCreatePath();
    for (const auto& poly : row.polys) {
      PATHOBJ_bMoveTo(ppo, poly[0]);
      // The cast is needed because the call takes a non-const pointer; the first point is skipped,
      // as the move has already used it.
      PATHOBJ_bPolyLineTo(ppo, const_cast<POINTFIX*>(poly.data()) + 1, static_cast<ULONG>(poly.size() - 1));
      PATHOBJ_bCloseFigure(ppo);
    }
    BRUSHOBJ* pbo = PlatBrushCreateSolid(b.so, 1, 0);
    // 0x0D is R2_COPYPEN, here for both the foreground and the background.
    ASSERT_TRUE(EngFillPath(b.so, ppo, nullptr, pbo, nullptr, 0x0D0D, row.mode)) << row.name;
    EXPECT_EQ(Picture(b), row.expect) << row.name;
    PlatBrushDelete(pbo);
    EngDeletePath(ppo);
  }
}

TEST_F(EngTest, FillPathFollowsBeziersAndClips) {
  TestBitmap b(5, 5, BMF_8BPP);
  PATHOBJ* ppo = EngCreatePath();
  // A square whose top edge is a straight Bezier.
  POINTFIX top[3] = {Fx(1, 0), Fx(3, 0), Fx(4, 0)};
  POINTFIX rest[2] = {Fx(4, 4), Fx(0, 4)};
  PATHOBJ_bMoveTo(ppo, Fx(0, 0));
  PATHOBJ_bPolyBezierTo(ppo, top, 3);
  PATHOBJ_bPolyLineTo(ppo, rest, 2);
  PATHOBJ_bCloseFigure(ppo);
  RECTL clip{1, 1, 3, 5};
  CLIPOBJ* c = PlatClipCreate(&clip, 1);
  BRUSHOBJ* pbo = PlatBrushCreateSolid(b.so, 2, 0);
  ASSERT_TRUE(EngFillPath(b.so, ppo, c, pbo, nullptr, 0x0D0D, FP_WINDINGMODE));
  // The clip leaves columns 1 and 2 from row 1 on. Row 4 is inside the clip but stays 0, because
  // the square's bottom edge at 4 is excluded.
  EXPECT_EQ(Picture(b), "00000|02200|02200|02200|00000");
  // Mode 3 is neither alternate nor winding, so the fill is refused.
  EXPECT_FALSE(EngFillPath(b.so, ppo, c, pbo, nullptr, 0x0D0D, 3));
  PlatBrushDelete(pbo);
  PlatClipDelete(c);
  EngDeletePath(ppo);
}

TEST_F(EngTest, FillPathLeavesHatchBackgroundUnderNopMix) {
  TestBitmap b(8, 8, BMF_8BPP);
  b.Fill(5);
  PATHOBJ* ppo = Polygon({Fx(0, 0), Fx(8, 0), Fx(8, 8), Fx(0, 8)});
  BRUSHOBJ* pbo = PlatBrushCreateHatch(b.so, HS_HORIZONTAL, 1, 0, 0, 0xFFFFFF);
  // The high byte is the background mix: R2_NOP leaves the 5s between hatch lines alone, while the
  // low byte paints the line in row 3 with 1.
  ASSERT_TRUE(EngFillPath(b.so, ppo, nullptr, pbo, nullptr, (R2_NOP << 8) | R2_COPYPEN, FP_ALTERNATEMODE));
  EXPECT_EQ(Picture(b), "55555555|55555555|55555555|11111111|55555555|55555555|55555555|55555555");
  // Opaque: the background colour too.
  ASSERT_TRUE(EngFillPath(b.so, ppo, nullptr, pbo, nullptr, 0x0D0D, FP_ALTERNATEMODE));
  // Painted over the first result: the former 5s now take the hatch's background value 0.
  EXPECT_EQ(Picture(b), "00000000|00000000|00000000|11111111|00000000|00000000|00000000|00000000");
  PlatBrushDelete(pbo);
  EngDeletePath(ppo);
}

}  // namespace
