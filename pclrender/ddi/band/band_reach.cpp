// Where a stroke can draw on the band: rectangles around each line and each
// piece of a curve of its path, so that the band's ink record takes in the
// stroke's pixels rather than the whole box the path spans (the outline of a
// rectangle, a diagonal rule, the rim of an ellipse).
#include <algorithm>
#include <cmath>

#include "pclrender/ddi/band/band.h"

namespace {

// Rows of one piece of a line, at most (more for lines of very many rows).
constexpr double kPieceRows = 16.0;
constexpr double kMostPieces = 256.0;
// A curve is halved until its control points lie within this many pixels
// across or down, or it has been halved this often.
constexpr double kCurveSpan = 32.0;
constexpr int kMostHalvings = 6;
// The most rectangles one path is given; a path of more takes its bounds.
constexpr size_t kMostRects = 4096;
// Coordinates are kept within this many pixels of the band: beyond it a
// rectangle only has to stay beyond.
constexpr double kFar = 1 << 28;

struct Pt {
  double x, y;  // pixels
};

Pt PixelsOf(const POINTFIX& p) { return Pt{p.x / 16.0, p.y / 16.0}; }
Pt Mid(Pt a, Pt b) { return Pt{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

struct Reach {
  double grow;
  std::vector<RECTL>* rects;
  bool full;
};

LONG Clamped(double v) { return static_cast<LONG>(std::clamp(v, -kFar, kFar)); }

// The box of `count` points, `grow` pixels wider on every side.
void AddBox(Reach* r, const Pt* pts, int count) {
  if (r->rects->size() >= kMostRects) {
    r->full = true;
    return;
  }
  double left = pts[0].x, right = pts[0].x, top = pts[0].y, bottom = pts[0].y;
  for (int k = 1; k < count; ++k) {
    left = std::min(left, pts[k].x), right = std::max(right, pts[k].x);
    top = std::min(top, pts[k].y), bottom = std::max(bottom, pts[k].y);
  }
  r->rects->push_back(RECTL{Clamped(std::floor(left - r->grow)), Clamped(std::floor(top - r->grow)),
                            Clamped(std::ceil(right + r->grow) + 1), Clamped(std::ceil(bottom + r->grow) + 1)});
}

// A line in pieces of a few rows each: consecutive pieces share their ends,
// so together they hold the whole line.
void AddLine(Reach* r, Pt a, Pt b) {
  const double rows = std::fabs(b.y - a.y);
  const int pieces = static_cast<int>(std::clamp(std::ceil(rows / kPieceRows), 1.0, kMostPieces));
  Pt from = a;
  for (int k = 1; k <= pieces && !r->full; ++k) {
    const double t = static_cast<double>(k) / pieces;
    const Pt to = k == pieces ? b : Pt{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    const Pt ends[2] = {from, to};
    AddBox(r, ends, 2);
    from = to;
  }
}

// A Bezier curve lies within the box of its control points; a wide one is
// halved (de Casteljau) into curves of smaller boxes.
void AddCurve(Reach* r, const Pt (&c)[4], int halvings) {
  double left = c[0].x, right = c[0].x, top = c[0].y, bottom = c[0].y;
  for (const Pt& p : c) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  if (halvings >= kMostHalvings || std::min(right - left, bottom - top) <= kCurveSpan) {
    AddBox(r, c, 4);
    return;
  }
  const Pt ab = Mid(c[0], c[1]), bc = Mid(c[1], c[2]), cd = Mid(c[2], c[3]);
  const Pt abc = Mid(ab, bc), bcd = Mid(bc, cd), middle = Mid(abc, bcd);
  const Pt first[4] = {c[0], ab, abc, middle}, second[4] = {middle, bcd, cd, c[3]};
  AddCurve(r, first, halvings + 1);
  if (!r->full) AddCurve(r, second, halvings + 1);
}

}  // namespace

BOOL StrokeReachRects(PATHOBJ* ppo, LONG grow, std::vector<RECTL>* rects) {
  if (ppo == nullptr || rects == nullptr || grow < 0) return FALSE;
  Reach r{static_cast<double>(grow), rects, false};
  Pt start{}, at{};
  bool open = false;
  PATHOBJ_vEnumStart(ppo);
  BOOL more = TRUE;
  while (more && !r.full) {
    PATHDATA pd{};
    more = PATHOBJ_bEnum(ppo, &pd);
    if (pd.count == 0) continue;
    if (pd.pptfx == nullptr) {
      r.full = true;
      break;
    }
    ULONG i = 0;
    // A figure starts: the one before is closed (whether its stroke closes
    // it or not), and its first point alone holds its caps.
    if ((pd.flags & PD_BEGINSUBPATH) != 0 || !open) {
      if (open) AddLine(&r, at, start);
      start = at = PixelsOf(pd.pptfx[0]);
      AddBox(&r, &start, 1);
      open = true;
      i = 1;
    }
    if ((pd.flags & PD_BEZIERS) != 0) {
      for (; i + 2 < pd.count && !r.full; i += 3) {
        const Pt c[4] = {at, PixelsOf(pd.pptfx[i]), PixelsOf(pd.pptfx[i + 1]), PixelsOf(pd.pptfx[i + 2])};
        AddCurve(&r, c, 0);
        at = c[3];
      }
    }
    // Lines, and any points left over from a batch of curves.
    for (; i < pd.count && !r.full; ++i) {
      const Pt to = PixelsOf(pd.pptfx[i]);
      AddLine(&r, at, to);
      at = to;
    }
  }
  if (open && !r.full) AddLine(&r, at, start);
  PATHOBJ_vEnumStart(ppo);
  return r.full ? FALSE : TRUE;
}
