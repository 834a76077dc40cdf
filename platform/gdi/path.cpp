// Paths of a context and the clip made of them: MoveToEx and LineTo between
// BeginPath and EndPath add figures, SelectClipPath turns the ended path
// into the clip, which drawing then tests pixel by pixel (alternate rule:
// a pixel whose centre lies inside an odd number of the figures is in).
#include <algorithm>

#include "gdi/gdiobj.h"

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The figure that takes the next point: the open last one, or a new one
// starting at `from`.
void OpenFigure(tvr::GdiPath& p, POINT from) {
  if (p.figureOpen) return;
  p.points.push_back(from);
  p.figures.push_back(1);
  p.figureOpen = true;
}

// Whether the point lies inside the figures by the alternate rule.
bool Inside(const std::vector<POINT>& points, const std::vector<UINT>& figures, double x, double y) {
  bool in = false;
  size_t start = 0;
  for (UINT n : figures) {
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const POINT& a = points[start + i];
      const POINT& b = points[start + j];
      if ((a.y > y) != (b.y > y)) {
        const double crossX = a.x + (y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
        if (x < crossX) in = !in;
      }
    }
    start += n;
  }
  return in;
}

}  // namespace

namespace tvr {

bool GdiClipFiguresHold(const GdiDc* dc, int x, int y) {
  if (!dc->s.clipped || dc->s.clipFigures.empty()) return true;
  return Inside(dc->s.clipPoints, dc->s.clipFigures, x + 0.5, y + 0.5);
}

void GdiClipReset(GdiDc* dc) {
  dc->s.clipped = false;
  dc->s.clip = RECT{};
  dc->s.clipPoints.clear();
  dc->s.clipFigures.clear();
}

bool GdiPathMoveTo(GdiDc* dc, POINT at) {
  GdiPath& p = dc->s.path;
  if (p.state != GdiPath::kOpen) return false;
  // A figure of a lone point adds nothing; the new one takes its place.
  if (p.figureOpen && p.figures.back() == 1) {
    p.points.back() = at;
    return true;
  }
  p.figureOpen = false;
  OpenFigure(p, at);
  return true;
}

bool GdiPathLineTo(GdiDc* dc, POINT from, POINT to) {
  GdiPath& p = dc->s.path;
  if (p.state != GdiPath::kOpen) return false;
  OpenFigure(p, from);
  p.points.push_back(to);
  ++p.figures.back();
  return true;
}

}  // namespace tvr

extern "C" BOOL WINAPI BeginPath(HDC dc) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return Fail(ERROR_INVALID_HANDLE);
  d->s.path = tvr::GdiPath{};
  d->s.path.state = tvr::GdiPath::kOpen;
  return TRUE;
}

extern "C" BOOL WINAPI EndPath(HDC dc) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (d->s.path.state != tvr::GdiPath::kOpen) return Fail(ERROR_CAN_NOT_COMPLETE);
  d->s.path.state = tvr::GdiPath::kClosed;
  d->s.path.figureOpen = false;
  return TRUE;
}

extern "C" BOOL WINAPI CloseFigure(HDC dc) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return Fail(ERROR_INVALID_HANDLE);
  tvr::GdiPath& p = d->s.path;
  if (p.state != tvr::GdiPath::kOpen || !p.figureOpen) return Fail(ERROR_CAN_NOT_COMPLETE);
  // Every figure closes back to its first point when it is filled or clips;
  // the next LineTo starts a new one.
  p.figureOpen = false;
  return TRUE;
}

extern "C" BOOL WINAPI AbortPath(HDC dc) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return Fail(ERROR_INVALID_HANDLE);
  d->s.path = tvr::GdiPath{};
  return TRUE;
}

extern "C" BOOL WINAPI SelectClipPath(HDC dc, int mode) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return Fail(ERROR_INVALID_HANDLE);
  tvr::GdiPath& p = d->s.path;
  if (p.state != tvr::GdiPath::kClosed) return Fail(ERROR_CAN_NOT_COMPLETE);
  // Figures of fewer than three points enclose nothing.
  std::vector<POINT> points;
  std::vector<UINT> figures;
  size_t start = 0;
  for (UINT n : p.figures) {
    if (n >= 3) {
      points.insert(points.end(), p.points.begin() + static_cast<std::ptrdiff_t>(start),
                    p.points.begin() + static_cast<std::ptrdiff_t>(start + n));
      figures.push_back(n);
    }
    start += n;
  }
  RECT box{0, 0, 0, 0};
  if (!points.empty()) {
    box = RECT{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const POINT& pt : points) {
      box.left = std::min(box.left, pt.x);
      box.top = std::min(box.top, pt.y);
      box.right = std::max(box.right, pt.x);
      box.bottom = std::max(box.bottom, pt.y);
    }
  }
  if (mode == RGN_AND) {
    // Two sets of figures do not make one; a rectangle and figures do.
    if (d->s.clipped && !d->s.clipFigures.empty()) return Fail(ERROR_INVALID_PARAMETER);
    if (d->s.clipped) {
      box = RECT{std::max(box.left, d->s.clip.left), std::max(box.top, d->s.clip.top),
                 std::min(box.right, d->s.clip.right), std::min(box.bottom, d->s.clip.bottom)};
    }
  } else if (mode != RGN_COPY) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (box.right < box.left) box.right = box.left;
  if (box.bottom < box.top) box.bottom = box.top;
  d->s.clipped = true;
  d->s.clip = box;
  d->s.clipPoints = std::move(points);
  d->s.clipFigures = std::move(figures);
  p = tvr::GdiPath{};
  return TRUE;
}
