// Polygon filling by GDI's pixel rule: pixel (x, y) is sampled at the 28.4
// point (16x, 16y); it is inside when the sample lies inside the polygon or on
// a left or top edge (lower-right exclusive). EngFillPath over it.
#include <algorithm>
#include <cstdint>

#include "engine/engine.h"
#include "win/error.h"

namespace {

struct Edge {
  FIX x0, y0, x1, y1;  // y0 < y1
  int dir;             // +1 drawn downwards, -1 upwards
};

int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a > 0) ? q + 1 : q;
}

std::vector<Edge> EdgesOf(const std::vector<EngFigure>& figs) {
  std::vector<Edge> edges;
  for (const EngFigure& f : figs) {
    size_t n = f.pts.size();
    for (size_t i = 0; n >= 2 && i < n; ++i) {
      POINTFIX a = f.pts[i], b = f.pts[(i + 1) % n];
      if (a.y == b.y) continue;
      if (a.y < b.y) edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
      else edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
    }
  }
  return edges;
}

// The first pixel column whose sample lies at or right of an edge on the
// rows from yc on: the ceilings of (x0 * dy + (yc - y0) * dx) / (16 * dy),
// the numerator growing by 16 * dx a row.
EngCeilSteps CrossingColumns(const Edge& e, int64_t yc) {
  const int64_t dy = e.y1 - e.y0, dx = e.x1 - e.x0;
  return EngCeilSteps(static_cast<int64_t>(e.x0) * dy + (yc - e.y0) * dx, 16 * dx, 16 * dy);
}

struct FillDevice {
  PATHOBJ* ppo;
  CLIPOBJ* pco;
  BRUSHOBJ* pbo;
  POINTL* org;
  MIX mix;
  FLONG fl;
  RECTL area;
};

BOOL FillOnTemp(SURFOBJ* tmp, POINTL off, void* ctx) {
  FillDevice* d = static_cast<FillDevice*>(ctx);
  return EngDrawPathMoved(d->ppo, d->pco, d->org, d->area, off, [&](PATHOBJ* moved, CLIPOBJ* clip, POINTL* org) {
    return EngFillPath(tmp, moved, clip, d->pbo, org, d->mix, d->fl);
  });
}

}  // namespace

void EngFillPolygons(const EngPainter& painter, const std::vector<EngFigure>& figs, FLONG mode) {
  std::vector<Edge> edges = EdgesOf(figs);
  if (edges.empty()) return;
  FIX ymin = edges[0].y0, ymax = edges[0].y1;
  for (const Edge& e : edges) {
    ymin = std::min(ymin, e.y0);
    ymax = std::max(ymax, e.y1);
  }
  LONG top = static_cast<LONG>(CeilDiv(ymin, 16));
  LONG bottom = static_cast<LONG>(CeilDiv(ymax, 16));  // first row not sampled
  RECTL limit = EngSurfRect(painter.pso);
  top = std::max(top, limit.top);
  bottom = std::min(bottom, limit.bottom);
  if (top >= bottom) return;
  // The edges in one bucket a row, by the first row whose sample lies at or
  // below their top (those above the first row painted in its bucket). Those
  // a row crosses are kept in `active`, in the order of their crossings on the
  // row before: from one row to the next that order changes only where edges
  // cross, so sorting it again by insertion moves few entries.
  std::vector<size_t> firstOfRow(static_cast<size_t>(bottom - top) + 2, 0);
  auto rowOf = [&](const Edge& e) {
    const int64_t row = std::max<int64_t>(CeilDiv(e.y0, 16), top);
    return static_cast<size_t>(std::min<int64_t>(row, bottom) - top);
  };
  for (const Edge& e : edges) ++firstOfRow[rowOf(e) + 1];
  for (size_t i = 1; i < firstOfRow.size(); ++i) firstOfRow[i] += firstOfRow[i - 1];
  std::vector<const Edge*> byRow(edges.size());
  {
    std::vector<size_t> at(firstOfRow.begin(), firstOfRow.end() - 1);
    for (const Edge& e : edges) byRow[at[rowOf(e)]++] = &e;
  }
  struct Crossing {
    LONG col;
    int dir;
    const Edge* edge;
  };
  // Each edge's columns from the row it became active on, kept beside the
  // crossings so that sorting them moves little.
  std::vector<EngCeilSteps> columns(edges.size(), EngCeilSteps(0, 0, 1));
  std::vector<Crossing> active;
  FIX firstEnd = INT32_MAX;  // the lowest bottom among the active edges
  for (LONG y = top; y < bottom; ++y) {
    int64_t yc = static_cast<int64_t>(y) * 16;
    const size_t row = static_cast<size_t>(y - top);
    for (size_t k = firstOfRow[row]; k < firstOfRow[row + 1]; ++k) {
      active.push_back(Crossing{0, byRow[k]->dir, byRow[k]});
      columns[static_cast<size_t>(byRow[k] - edges.data())] = CrossingColumns(*byRow[k], yc);
      firstEnd = std::min(firstEnd, byRow[k]->y1);
    }
    // Edges leave the list only on rows at or past the first bottom.
    if (yc >= firstEnd) {
      active.erase(std::remove_if(active.begin(), active.end(), [yc](const Crossing& c) { return yc >= c.edge->y1; }),
                   active.end());
      firstEnd = INT32_MAX;
      for (const Crossing& c : active) firstEnd = std::min(firstEnd, c.edge->y1);
    }
    for (Crossing& c : active) {
      EngCeilSteps& steps = columns[static_cast<size_t>(c.edge - edges.data())];
      c.col = steps.Value();
      steps.Next();
    }
    // By column, then direction: the same sequence of crossings as any sort.
    for (size_t i = 1; i < active.size(); ++i) {
      const Crossing c = active[i];
      size_t j = i;
      for (; j > 0 && (active[j - 1].col > c.col || (active[j - 1].col == c.col && active[j - 1].dir > c.dir)); --j) {
        active[j] = active[j - 1];
      }
      active[j] = c;
    }
    const std::vector<Crossing>& xs = active;
    // Inside intervals that meet (overlapping figures under the winding rule,
    // the pieces of a wide stroke) are painted as one span: each pixel is
    // still painted once.
    int wind = 0;
    bool open = false;
    LONG runStart = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += mode == FP_WINDINGMODE ? xs[i].dir : 1;
      bool inside = mode == FP_WINDINGMODE ? wind != 0 : (wind & 1) != 0;
      if (inside && !open) open = true, runStart = xs[i].col;
      if (!inside && open) {
        open = false;
        if (runStart < xs[i].col) EngPaintSpan(painter, y, runStart, xs[i].col);
      }
    }
    if (open && runStart < xs.back().col) EngPaintSpan(painter, y, runStart, xs.back().col);
  }
}

BOOL WINAPI EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                        FLONG flOptions) {
  if (pso == nullptr || ppo == nullptr || pbo == nullptr ||
      (flOptions != FP_ALTERNATEMODE && flOptions != FP_WINDINGMODE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL bounds;
  if (!EngIntersect(EngPathPixelBounds(ppo, 0), EngSurfRect(pso), &bounds)) return TRUE;
  if (!EngHasBits(pso)) {
    FillDevice d{ppo, pco, pbo, pptlBrushOrg, mix, flOptions, bounds};
    return EngDrawOnDevice(pso, bounds, pco, true, FillOnTemp, &d);
  }
  std::vector<RECTL> clips = EngClipRects(pco, EngSurfRect(pso));
  EngPainter painter = EngMakePainter(pso, pbo, pptlBrushOrg, mix, &clips);
  EngFillPolygons(painter, EngFlattenPath(ppo), flOptions);
  EngTouch(pso);
  return TRUE;
}
