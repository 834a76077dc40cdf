// The polygon fill's spans against pixels decided one by one: for each pixel
// the edges crossing its row left of or at its sample are counted (by
// direction for the winding rule, by number for the alternate one) and the
// pixel is painted alone when the count says inside. Overlapping figures,
// stars, strewn points, wide-stroke pieces and clips, under inverting and copying ROPs, on
// bitmaps of mixed pixels, so a pixel painted twice or missed shows.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine_test.h"

namespace {

// Whether the sample of pixel (x, y) is inside: each edge (closing edges
// included) that spans the row's sample and crosses it at a column at or left
// of x counts.
bool InsideByPixel(const std::vector<EngFigure>& figs, LONG x, LONG y, FLONG mode) {
  const int64_t yc = static_cast<int64_t>(y) * 16;
  int wind = 0;
  for (const EngFigure& f : figs) {
    const size_t n = f.pts.size();
    for (size_t i = 0; n >= 2 && i < n; ++i) {
      POINTFIX a = f.pts[i], b = f.pts[(i + 1) % n];
      if (a.y == b.y) continue;
      const int dir = a.y < b.y ? 1 : -1;
      if (a.y > b.y) std::swap(a, b);
      if (yc < a.y || yc >= b.y) continue;
      // The first column whose sample lies at or right of the edge.
      const int64_t dy = b.y - a.y;
      const int64_t num = static_cast<int64_t>(a.x) * dy + (yc - a.y) * (b.x - a.x);
      const int64_t den = 16 * dy;
      int64_t col = num / den;
      if (num % den != 0 && num > 0) ++col;
      if (col <= x) wind += mode == FP_WINDINGMODE ? dir : 1;
    }
  }
  return mode == FP_WINDINGMODE ? wind != 0 : (wind & 1) != 0;
}

EngFigure Figure(std::vector<POINTFIX> pts) { return EngFigure{std::move(pts), true, false}; }

POINTFIX Px(double x, double y) { return POINTFIX{static_cast<FIX>(x * 16), static_cast<FIX>(y * 16)}; }

struct Shape {
  const char* name;
  std::vector<EngFigure> figs;
};

class FillTest : public PlatTest {};

TEST_F(FillTest, SpansPaintEachInsidePixelOnceAsPixelByPixel) {
  constexpr LONG kWidth = 61, kHeight = 40;
  // Overlapping squares side by side and over each other; a star whose
  // middle winds twice; the pieces of a wide stroke (quads meeting with
  // round-ish joins); figures touching at one column; one off the surface.
  std::vector<EngFigure> stroke;
  for (int i = 0; i < 6; ++i) {
    const double x = 3 + i * 8.3, y = 5 + (i % 2) * 9.6;
    stroke.push_back(Figure({Px(x, y), Px(x + 11.2, y + 4.1), Px(x + 9.7, y + 8.4), Px(x - 1.5, y + 4.3)}));
    stroke.push_back(
        Figure({Px(x - 2, y - 2), Px(x + 2.5, y - 2.4), Px(x + 3, y + 2), Px(x, y + 3.5), Px(x - 2.5, y + 1.5)}));
  }
  // A figure of 24 points strewn over the surface and past it: its edges
  // cross each other from row to row, so their order along a row keeps
  // changing.
  std::vector<POINTFIX> strewn;
  for (uint32_t i = 0, seed = 5; i < 24; ++i) {
    seed = seed * 1103515245u + 12345u;
    const FIX x = static_cast<FIX>((seed >> 8) % (16 * 80)) - 16 * 10;
    seed = seed * 1103515245u + 12345u;
    const FIX y = static_cast<FIX>((seed >> 8) % (16 * 56)) - 16 * 8;
    strewn.push_back(POINTFIX{x, y});
  }
  const Shape shapes[] = {
      {"strewn points", {Figure(strewn)}},
      {"overlapping squares",
       {Figure({Px(2, 2), Px(30, 2), Px(30, 30), Px(2, 30)}),
        Figure({Px(10.5, 8), Px(50, 8), Px(50, 36), Px(10.5, 36)}),
        Figure({Px(20, 1), Px(20, 25), Px(58, 25), Px(58, 1)})}},
      {"star", {Figure({Px(30, 1), Px(42, 38), Px(4, 13), Px(56, 13), Px(18, 38)})}},
      {"wide stroke pieces", stroke},
      {"touching",
       {Figure({Px(0, 0), Px(20, 0), Px(20, 20), Px(0, 20)}), Figure({Px(20, 5), Px(40, 5), Px(40, 30), Px(20, 30)})}},
      {"off the surface",
       {Figure({Px(-20, -10), Px(80, -3), Px(70, 55), Px(-5, 60)}), Figure({Px(5, 5), Px(15, 6), Px(9, 17)})}},
  };
  const std::vector<RECTL> clips[] = {{{0, 0, kWidth, kHeight}}, {{3, 2, 17, 39}, {17, 10, 44, 20}, {50, 0, 61, 40}}};
  const BYTE rops[] = {0x5A, 0xF0, 0xA5};
  const ULONG formats[] = {BMF_1BPP, BMF_8BPP, BMF_24BPP};
  for (ULONG format : formats) {
    TestBitmap fast(kWidth, kHeight, format), slow(kWidth, kHeight, format);
    BRUSHOBJ* brush = PlatBrushCreateSolid(fast.so, 0x00A5C35Au, 0x00A5C35Au);
    const POINTL org{0, 0};
    const EngPattern pat = EngPatternOf(brush, &org);
    for (const Shape& shape : shapes) {
      for (const std::vector<RECTL>& clip : clips) {
        for (FLONG mode : {FP_WINDINGMODE, FP_ALTERNATEMODE}) {
          for (BYTE rop : rops) {
            FillMixed(fast.so, rop + 1u);
            FillMixed(slow.so, rop + 1u);
            EngPainter a{fast.so, rop, rop, pat, &clip};
            EngPainter b{slow.so, rop, rop, pat, &clip};
            EngFillPolygons(a, shape.figs, mode);
            for (LONG y = 0; y < kHeight; ++y) {
              for (LONG x = 0; x < kWidth; ++x) {
                if (InsideByPixel(shape.figs, x, y, mode)) EngPaintSpanByPixel(b, y, x, x + 1);
              }
            }
            ASSERT_EQ(FirstDifference(fast, slow), "")
                << shape.name << ", format " << format << ", clip of " << clip.size() << ", mode " << mode
                << ", ROP3 0x" << std::hex << int{rop};
          }
        }
      }
    }
    PlatBrushDelete(brush);
  }
}

}  // namespace
