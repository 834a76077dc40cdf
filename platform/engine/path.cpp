// Paths in 28.4 fixed point: building (move, lines, Beziers, close), the
// PATHOBJ enumeration in batches of one kind of point, bounds, and the
// flattening of Beziers into lines within a quarter of a pixel.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "internal.h"
#include "win/error.h"

namespace {

// Points handed out by one PATHOBJ_bEnum at most (a multiple of 3, so a
// batch of Beziers never splits a curve).
constexpr size_t kBatch = 240;
// Flattening tolerance: a quarter of a pixel, in 28.4.
constexpr double kTolerance = 4.0;

// A figure is one or more runs. The first holds PD_BEGINSUBPATH and the start point; a change
// between lines and Beziers adds a run without them, which continues from the last point of the
// run before. Append builds this list, PATHOBJ_bEnum hands it out in pieces, and EngFlattenPath
// joins the runs of a figure again.
struct Run {
  FLONG flags;  // PD_BEGINSUBPATH with the figure's first point, PD_BEZIERS ...
  std::vector<POINTFIX> pts;
};

struct EngPath {
  // Must stay first: PathOf casts the address of this member back to the whole path.
  PATHOBJ po;
  std::vector<Run> runs;
  POINTFIX current;
  POINTFIX start;
  bool open;     // a figure is being built
  bool hasPoint; // a current point exists
  // Where the next PATHOBJ_bEnum resumes: the run, and the point within it.
  size_t enumRun;
  size_t enumPos;
};

void DestroyPath(void* p) { delete static_cast<EngPath*>(p); }

EngPath* PathOf(PATHOBJ* ppo) { return EngIsLive(ppo, kEngPath) ? reinterpret_cast<EngPath*>(ppo) : nullptr; }

void Recount(EngPath* p) {
  ULONG curves = 0;
  FLONG fl = 0;
  for (const Run& r : p->runs) {
    // The start point draws nothing by itself, so it is not counted. A run of a start point and 6
    // Bezier points makes 2 curves, a run of a start point and 3 line points makes 3.
    size_t n = r.pts.size() - ((r.flags & PD_BEGINSUBPATH) ? 1 : 0);
    if (r.flags & PD_BEZIERS) {
      curves += static_cast<ULONG>(n / 3);
      fl |= PO_BEZIERS;
    } else {
      curves += static_cast<ULONG>(n);
    }
  }
  p->po.cCurves = curves;
  p->po.fl = fl;
}

// Appends points of one kind to the figure, opening one at the current point
// when none is open.
bool Append(EngPath* p, const POINTFIX* pts, ULONG n, bool bezier) {
  // Drawing needs a current point, so a new path refuses lines and curves until PATHOBJ_bMoveTo.
  if (!p->hasPoint) return false;
  if (!p->open) {
    // Reached after PATHOBJ_bCloseFigure, which leaves the current point at the start of the
    // closed figure; the new figure begins there.
    p->runs.push_back(Run{PD_BEGINSUBPATH | PD_RESETSTYLE, {p->current}});
    p->start = p->current;
    p->open = true;
  }
  Run& last = p->runs.back();
  // A run with only its start point has no kind yet, so it takes the kind of the first points
  // added instead of leaving a run of one point behind.
  bool onlyStart = (last.flags & PD_BEGINSUBPATH) && last.pts.size() == 1;
  if (onlyStart) {
    if (bezier) last.flags |= PD_BEZIERS;
  } else if (((last.flags & PD_BEZIERS) != 0) != bezier) {
    p->runs.push_back(Run{bezier ? static_cast<FLONG>(PD_BEZIERS) : 0, {}});
  }
  p->runs.back().pts.insert(p->runs.back().pts.end(), pts, pts + n);
  p->current = pts[n - 1];
  Recount(p);
  return true;
}

// Beziers from p0 through c1, c2 to p3 as lines (the end points included, p0 not).
void FlattenBezier(POINTFIX p0, POINTFIX c1, POINTFIX c2, POINTFIX p3, std::vector<POINTFIX>* out) {
  // The larger second difference of the control points bounds how far the curve bends away from
  // its chords. With n equal steps the error is at most 0.75 * dd / (n * n), which gives the
  // formula for n below. For dd = 1200 that is the root of 900 / 4 = 225, so 15 lines.
  double ddx = std::max(std::fabs(p0.x - 2.0 * c1.x + c2.x), std::fabs(c1.x - 2.0 * c2.x + p3.x));
  double ddy = std::max(std::fabs(p0.y - 2.0 * c1.y + c2.y), std::fabs(c1.y - 2.0 * c2.y + p3.y));
  double dd = std::sqrt(ddx * ddx + ddy * ddy);
  int n = static_cast<int>(std::ceil(std::sqrt(dd * 0.75 / kTolerance)));
  // A straight curve with even control points gives 0 steps and still needs one line; the upper
  // limit bounds the work for huge curves.
  n = std::clamp(n, 1, 1024);
  for (int i = 1; i <= n; ++i) {
    double t = static_cast<double>(i) / n, u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    POINTFIX q{static_cast<FIX>(std::lround(a * p0.x + b * c1.x + c * c2.x + d * p3.x)),
               static_cast<FIX>(std::lround(a * p0.y + b * c1.y + c * c2.y + d * p3.y))};
    // The exact end point, so that rounding cannot open a gap before the next segment.
    if (i == n) q = p3;
    out->push_back(q);
  }
}

}  // namespace

PATHOBJ* WINAPI EngCreatePath() {
  if (tvr::InjectedFailure("EngCreatePath")) return nullptr;
  EngPath* p = new EngPath{};
  EngRemember(p, kEngPath, DestroyPath);
  return &p->po;
}

void WINAPI EngDeletePath(PATHOBJ* ppo) {
  if (EngPath* p = PathOf(ppo)) {
    EngForget(p);
    delete p;
  }
}

BOOL WINAPI PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx) {
  EngPath* p = PathOf(ppo);
  if (p == nullptr) return FALSE;
  // The figure before is ended but not closed: no line back to its start is implied.
  if (p->open) p->runs.back().flags |= PD_ENDSUBPATH;
  p->open = false;
  p->current = ptfx;
  p->hasPoint = true;
  p->runs.push_back(Run{PD_BEGINSUBPATH | PD_RESETSTYLE, {ptfx}});
  p->start = ptfx;
  p->open = true;
  Recount(p);
  return TRUE;
}

BOOL WINAPI PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  EngPath* p = PathOf(ppo);
  if (p == nullptr || pptfx == nullptr || cptfx == 0) return FALSE;
  return Append(p, pptfx, cptfx, false);
}

BOOL WINAPI PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  EngPath* p = PathOf(ppo);
  // Each curve takes three points, two controls and an end; the current point serves as its
  // beginning.
  if (p == nullptr || pptfx == nullptr || cptfx == 0 || cptfx % 3 != 0) return FALSE;
  return Append(p, pptfx, cptfx, true);
}

BOOL WINAPI PATHOBJ_bCloseFigure(PATHOBJ* ppo) {
  EngPath* p = PathOf(ppo);
  if (p == nullptr || !p->open) return FALSE;
  p->runs.back().flags |= PD_CLOSEFIGURE | PD_ENDSUBPATH;
  p->open = false;
  // The start point is not added again; the flag on the last run stands for the closing line.
  p->current = p->start;
  return TRUE;
}

void WINAPI PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (EngPath* p = PathOf(ppo)) {
    p->enumRun = 0;
    p->enumPos = 0;
  }
}

// The result tells whether more batches follow, so the last batch comes with FALSE and its data
// must still be used. The points are not copied: ppd points into the path and holds only until the
// path is changed or deleted. A line figure of 500 points comes as 241, 240 and 19.
BOOL WINAPI PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  EngPath* p = PathOf(ppo);
  if (p == nullptr || ppd == nullptr) return FALSE;
  if (p->enumRun >= p->runs.size()) {
    *ppd = PATHDATA{0, 0, nullptr};
    return FALSE;
  }
  Run& r = p->runs[p->enumRun];
  // A last figure still being built is reported as ended, without marking it so in the path, which
  // can therefore still grow.
  FLONG last = (p->enumRun + 1 == p->runs.size() && p->open) ? PD_ENDSUBPATH : 0;
  size_t from = p->enumPos;
  // The first batch of a figure carries its first point on top of the batch.
  size_t take = std::min(kBatch + ((r.flags & PD_BEGINSUBPATH) && from == 0 ? 1 : 0), r.pts.size() - from);
  FLONG flags = r.flags & PD_BEZIERS;
  if (from == 0) flags |= r.flags & (PD_BEGINSUBPATH | PD_RESETSTYLE);
  // The end and close flags belong to the batch that finishes the run; earlier batches must not
  // carry them.
  if (from + take == r.pts.size()) {
    flags |= (r.flags & (PD_ENDSUBPATH | PD_CLOSEFIGURE)) | last;
    ++p->enumRun;
    p->enumPos = 0;
  } else {
    p->enumPos = from + take;
  }
  *ppd = PATHDATA{flags, static_cast<ULONG>(take), r.pts.data() + from};
  return p->enumRun < p->runs.size();
}

// Control points count too, so the box can be larger than the curve, but the curve never leaves
// it. An empty or unknown path gives all zeros.
void WINAPI PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx) {
  EngPath* p = PathOf(ppo);
  if (prectfx == nullptr) return;
  *prectfx = RECTFX{0, 0, 0, 0};
  bool first = true;
  for (const Run& r : p != nullptr ? p->runs : std::vector<Run>{}) {
    for (const POINTFIX& q : r.pts) {
      if (first) *prectfx = RECTFX{q.x, q.y, q.x, q.y};
      first = false;
      prectfx->xLeft = std::min(prectfx->xLeft, q.x);
      prectfx->yTop = std::min(prectfx->yTop, q.y);
      prectfx->xRight = std::max(prectfx->xRight, q.x);
      prectfx->yBottom = std::max(prectfx->yBottom, q.y);
    }
  }
}

std::vector<EngFigure> EngFlattenPath(PATHOBJ* ppo) {
  std::vector<EngFigure> figs;
  EngPath* p = PathOf(ppo);
  if (p == nullptr) return figs;
  for (const Run& r : p->runs) {
    size_t i = 0;
    if (r.flags & PD_BEGINSUBPATH) {
      figs.push_back(EngFigure{{r.pts[0]}, false, (r.flags & PD_RESETSTYLE) != 0});
      i = 1;
    }
    // A run that continues a figure needs one to continue.
    if (figs.empty()) continue;
    EngFigure& f = figs.back();
    if (r.flags & PD_BEZIERS) {
      // The curve starts at the last point gathered so far. It is passed by value, which matters
      // because the same vector grows during the call and may move.
      for (; i + 2 < r.pts.size(); i += 3) FlattenBezier(f.pts.back(), r.pts[i], r.pts[i + 1], r.pts[i + 2], &f.pts);
    } else {
      f.pts.insert(f.pts.end(), r.pts.begin() + static_cast<std::ptrdiff_t>(i), r.pts.end());
    }
    if (r.flags & PD_CLOSEFIGURE) f.closed = true;
  }
  return figs;
}

BOOL WINAPI PATHOBJ_bFlatten(PATHOBJ* ppo) {
  EngPath* p = PathOf(ppo);
  if (p == nullptr) return FALSE;
  if ((p->po.fl & PO_BEZIERS) == 0) return TRUE;
  bool open = p->open;
  std::vector<EngFigure> figs = EngFlattenPath(ppo);
  p->runs.clear();
  for (size_t k = 0; k < figs.size(); ++k) {
    Run r{PD_BEGINSUBPATH | (figs[k].resetStyle ? static_cast<FLONG>(PD_RESETSTYLE) : 0), figs[k].pts};
    // The last figure stays unended if it was open before, so later lines and curves still join
    // it; current and start remain valid, as flattening keeps the end points.
    if (figs[k].closed) r.flags |= PD_CLOSEFIGURE | PD_ENDSUBPATH;
    else if (k + 1 < figs.size() || !open) r.flags |= PD_ENDSUBPATH;
    p->runs.push_back(std::move(r));
  }
  Recount(p);
  return TRUE;
}

// Right and bottom are exclusive, and the extra 1 takes in the pixel that an edge on a whole
// coordinate touches. For x from 24 to 40 (1.5 to 2.5 pixels) and grow 0, left is 1 and right is 3
// + 1 = 4.
RECTL EngPathPixelBounds(PATHOBJ* ppo, LONG grow) {
  RECTFX b;
  PATHOBJ_vGetBounds(ppo, &b);
  return RECTL{FXTOLFLOOR(b.xLeft) - grow, FXTOLFLOOR(b.yTop) - grow, FXTOLCEILING(b.xRight) + 1 + grow,
               FXTOLCEILING(b.yBottom) + 1 + grow};
}

PATHOBJ* EngPathOffset(PATHOBJ* ppo, POINTL off) {
  EngPath* p = PathOf(ppo);
  PATHOBJ* copy = EngCreatePath();
  // An unknown source yields a new empty path, not null. The caller owns the result and ends it
  // with EngDeletePath.
  if (p == nullptr || copy == nullptr) return copy;
  EngPath* c = PathOf(copy);
  c->runs = p->runs;
  for (Run& r : c->runs)
    for (POINTFIX& q : r.pts) q = POINTFIX{q.x + LTOFX(off.x), q.y + LTOFX(off.y)};
  c->open = p->open;
  c->hasPoint = p->hasPoint;
  c->current = POINTFIX{p->current.x + LTOFX(off.x), p->current.y + LTOFX(off.y)};
  c->start = POINTFIX{p->start.x + LTOFX(off.x), p->start.y + LTOFX(off.y)};
  Recount(c);
  return copy;
}
