// Where a stroke marks the colour band's ink record: along its lines and
// curves rather than over the box its path spans, and never short of a
// pixel the engine draws (joins, caps and dashes of cosmetic and geometric
// pens, open and closed figures, curves).
#include <initializer_list>
#include <string>
#include <vector>

#include "bandtest.h"
#include "pclrender/ddi/band/band.h"

namespace {

// Strokes paths of known shape through the driver's hook and compares each pixel of the band with
// the ink record. A case pairs figures with a pen; MakePath turns the figures into an engine path,
// and the fixture supplies a 24-bit band with a page started. The band is whitened before each
// case, so a case counts only its own ink. The last test asks for the reach rectangles directly,
// with input that must be refused.
struct Figure {
  POINTL start;
  std::vector<POINTL> points;  // lines, or Bezier control points in threes
  bool curves;
  bool closed;
};

struct Pen {
  bool geometric;
  float width;
  ULONG join;
  ULONG cap;
  std::vector<float> dashes;  // pixels on and off, none for a solid pen
};

// FIX is 28.4 fixed point: pixel 40 becomes 640. The box sizes below are divided by 16 to get back
// to pixels.
FIX Fix(LONG v) { return v * 16; }

// The caller owns the returned path and must release it with EngDeletePath. A curved figure needs
// a multiple of three points: the ellipse's twelve make four curves, the last ending on the start
// point.
PATHOBJ* MakePath(const std::vector<Figure>& figures) {
  PATHOBJ* path = EngCreatePath();
  for (const Figure& f : figures) {
    PATHOBJ_bMoveTo(path, POINTFIX{Fix(f.start.x), Fix(f.start.y)});
    std::vector<POINTFIX> pts;
    for (const POINTL& p : f.points) pts.push_back(POINTFIX{Fix(p.x), Fix(p.y)});
    if (f.curves) {
      PATHOBJ_bPolyBezierTo(path, pts.data(), static_cast<ULONG>(pts.size()));
    } else {
      PATHOBJ_bPolyLineTo(path, pts.data(), static_cast<ULONG>(pts.size()));
    }
    if (f.closed) PATHOBJ_bCloseFigure(path);
  }
  return path;
}

class StrokeReach : public BandTest {
 protected:
  void SetUp() override {
    BandTest::SetUp();
    dm_ = SmallColourDevmode();
    Open(&dm_, 4000000);
    ASSERT_NE(pdev_->psoBand, nullptr);
    ASSERT_EQ(pdev_->psoBand->iBitmapFormat, static_cast<ULONG>(BMF_24BPP));
    ASSERT_TRUE(DrvStartPage(surface_));
  }
  bool White(LONG x, LONG y) const {
    const BYTE* px = static_cast<const BYTE*>(pdev_->psoBand->pvScan0) + y * pdev_->psoBand->lDelta + x * 3;
    return px[0] == 0xFF && px[1] == 0xFF && px[2] == 0xFF;
  }
  PCLDEVMODE dm_{};
};

// A pixel drawn outside the record would outlive the next whitening, which clears recorded blocks
// only, so not one may be missed. Recording too much is harmless to the output but costs work, and
// the tight cases bound it.
TEST_F(StrokeReach, StrokesAreRecordedAlongTheirLinesAndNeverShortOfTheirPixels) {
  struct Case {
    const char* name;
    std::vector<Figure> figures;
    Pen pen;
    bool tight;  // the record holds less than half the path's box
  };
  const Pen hairline{false, 0, JOIN_ROUND, ENDCAP_ROUND, {}};
  auto pts = [](std::initializer_list<LONG> xy) {
    std::vector<POINTL> v;
    for (auto it = xy.begin(); it + 1 < xy.end(); it += 2) v.push_back(POINTL{it[0], it[1]});
    return v;
  };
  const std::vector<Case> cases = {
      {"a cosmetic diagonal", {Figure{{40, 30}, pts({1230, 640}), false, false}}, hairline, true},
      {"a mitered rectangle outline 5 px wide",
       {Figure{{60, 60}, pts({1220, 60, 1220, 940, 60, 940}), false, true}},
       Pen{true, 5, JOIN_MITER, ENDCAP_SQUARE, {}},
       true},
      {"a sharp mitered zigzag 7 px wide",
       {Figure{{60, 200}, pts({300, 260, 60, 320, 300, 380}), false, false}},
       Pen{true, 7, JOIN_MITER, ENDCAP_BUTT, {}},
       false},
      {"an ellipse of four curves 5 px wide",
       {Figure{{640, 100},
               pts({916, 100, 1140, 280, 1140, 500, 1140, 720, 916, 900, 640, 900, 364, 900, 140, 720, 140, 500, 140,
                    280, 364, 100, 640, 100}),
               true, true}},
       Pen{true, 5, JOIN_ROUND, ENDCAP_ROUND, {}},
       true},
      {"a dashed open figure with square caps",
       {Figure{{200, 700}, pts({1100, 760, 1000, 980}), false, false}},
       Pen{true, 11, JOIN_BEVEL, ENDCAP_SQUARE, {30.0f, 20.0f}},
       false},
      {"two figures, the first a lone point",
       {Figure{{500, 500}, pts({500, 500}), false, false}, Figure{{20, 950}, pts({1260, 40}), false, false}},
       Pen{true, 14, JOIN_ROUND, ENDCAP_ROUND, {}},
       true},
  };
  BRUSHOBJ* black = PlatBrushCreateSolid(surface_, 0, 0);
  ASSERT_NE(black, nullptr);
  const LONG width = pdev_->psoBand->sizlBitmap.cx, height = pdev_->psoBand->sizlBitmap.cy;
  for (const Case& c : cases) {
    // The whitening comes before the reset: wDrawState can hold the mark that makes the whole band
    // count, and without it ink outside the recorded blocks would stay for the next case.
    WhitenBand(pdev_);
    pdev_->wDrawState = 0;
    PATHOBJ* path = MakePath(c.figures);
    std::vector<FLOAT_LONG> style;
    for (float d : c.pen.dashes) style.push_back(FLOAT_LONG{.e = d});
    LINEATTRS la{};
    la.fl = c.pen.geometric ? LA_GEOMETRIC : 0;
    la.iJoin = c.pen.join;
    la.iEndCap = c.pen.cap;
    // elWidth is a union that geometric pens read as a float. The cosmetic hairline gets by with
    // 0, whose bits are the same as an integer; another cosmetic width would have to go in as one.
    la.elWidth.e = c.pen.width;
    la.eMiterLimit = 4;
    la.cstyle = static_cast<ULONG>(style.size());
    // The attributes only point at the dashes, so style has to live until the stroke call returns.
    la.pstyle = style.empty() ? nullptr : style.data();
    ASSERT_TRUE(PlatDrvStrokePath(surface_, path, nullptr, nullptr, black, nullptr, &la, 0x0D0D)) << c.name;
    RECTFX box{};
    PATHOBJ_vGetBounds(path, &box);
    EngDeletePath(path);
    BANDINKROWS ink{};
    ASSERT_TRUE(GetBandInkRows(pdev_, &ink)) << c.name << ": the record still holds";
    long long drawn = 0, recorded = 0, missed = 0;
    for (LONG y = 0; y < height; ++y) {
      for (LONG x = 0; x < width; ++x) {
        // Both tests are needed. The row's extent runs from its leftmost to its rightmost ink, so
        // alone it would count the inside of the rectangle outline, whose sides at 60 and 1220 lie
        // in blocks 1 and 38.
        const bool inRecord = x >= ink.plLeft[y] && x < ink.plRight[y] && InkedBlock(&ink, y, x / kInkBlockPixels);
        if (inRecord) ++recorded;
        if (White(x, y)) continue;
        ++drawn;
        if (!inRecord) ++missed;
      }
    }
    EXPECT_GT(drawn, 0) << c.name;
    EXPECT_EQ(missed, 0) << c.name << ": every drawn pixel is in the record";
    if (c.tight) {
      // Both edges count, hence the + 1: the diagonal's box is 1191 x 611 = 727,701 pixels, so its
      // record must stay below 363,850.
      const long long boxArea = static_cast<long long>((box.xRight - box.xLeft) / 16 + 1) * ((box.yBottom - box.yTop) / 16 + 1);
      EXPECT_LT(recorded, boxArea / 2) << c.name << ": " << drawn << " pixels drawn, " << recorded << " recorded";
    }
  }
  PlatBrushDelete(black);
}

TEST_F(StrokeReach, APathOfTooManyPiecesTakesItsBounds) {
  std::vector<POINTFIX> pts;
  // x runs from 10 to 1209 five times over while y alternates between 10 and 910, giving thousands
  // of long lines within a small area.
  for (LONG k = 0; k < 6000; ++k) pts.push_back(POINTFIX{Fix(10 + k % 1200), Fix(10 + (k % 2) * 900)});
  PATHOBJ* path = EngCreatePath();
  PATHOBJ_bMoveTo(path, POINTFIX{Fix(10), Fix(10)});
  PATHOBJ_bPolyLineTo(path, pts.data(), static_cast<ULONG>(pts.size()));
  std::vector<RECTL> rects;
  EXPECT_FALSE(StrokeReachRects(path, 3, &rects));
  EngDeletePath(path);
  EXPECT_FALSE(StrokeReachRects(nullptr, 3, &rects));
}

}  // namespace
