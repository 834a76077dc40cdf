// Line drawing: cosmetic lines one pixel wide (end points rounded to pixels,
// the last pixel of each line left out, styles counted in pixels along the
// major axis), geometric lines as filled outlines with joins, caps and dashes,
// and EngStrokePath, EngStrokeAndFillPath and EngLineTo over them.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/engine.h"
#include "win/error.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The pen's on/off pattern along a figure.
struct Style {
  std::vector<double> dashes;  // alternating on and off lengths, first on
  double pos;                  // distance into the pattern
  double total;
};

Style MakeStyle(const LINEATTRS* la, double scale) {
  Style s{};
  if (la == nullptr) return s;
  if (la->fl & LA_ALTERNATE) {
    s.dashes = {1.0, 1.0};
  } else if (la->pstyle != nullptr && la->cstyle > 0) {
    for (ULONG i = 0; i < la->cstyle; ++i) {
      double v = (la->fl & LA_GEOMETRIC) ? la->pstyle[i].e * scale : la->pstyle[i].l;
      s.dashes.push_back(std::max(v, 0.0));
    }
    if (s.dashes.size() % 2 == 1) {  // an odd array repeats with on and off swapped
      std::vector<double> twice = s.dashes;
      twice.insert(twice.end(), s.dashes.begin(), s.dashes.end());
      s.dashes = twice;
    }
  }
  for (double d : s.dashes) s.total += d;
  if (s.total <= 0) s.dashes.clear();
  if (!s.dashes.empty() && (la->fl & LA_STARTGAP)) s.pos = s.dashes[0];
  return s;
}

// Whether the pen is down at the style position.
bool StyleOn(const Style& s) {
  if (s.dashes.empty()) return true;
  double p = std::fmod(s.pos, s.total);
  for (size_t i = 0; i < s.dashes.size(); ++i) {
    if (p < s.dashes[i]) return i % 2 == 0;
    p -= s.dashes[i];
  }
  return true;
}

// One cosmetic line from a to b (pixels), b left out. The pen-down pixels
// that follow each other on one row go to the painter as one span: each pixel
// is still painted once.
void CosmeticLine(const EngPainter& pt, POINTL a, POINTL b, Style* st) {
  LONG dx = b.x - a.x, dy = b.y - a.y;
  LONG n = std::max(std::abs(dx), std::abs(dy));
  bool xMajor = std::abs(dx) >= std::abs(dy);
  LONG runY = 0, runLo = 0, runHi = 0;  // the open span [runLo, runHi) of row runY
  bool open = false;
  if (n == 0) return;
  // The minor axis' offsets, i * d / n rounded with halves down: the
  // ceilings of (2 * i * d - n) / (2 * n).
  EngCeilSteps minor(-static_cast<int64_t>(n), 2 * static_cast<int64_t>(xMajor ? dy : dx), 2 * static_cast<int64_t>(n));
  for (LONG i = 0; i < n; ++i, minor.Next()) {
    LONG x, y;
    if (xMajor) {
      x = a.x + (dx > 0 ? i : -i);
      y = a.y + minor.Value();
    } else {
      y = a.y + (dy > 0 ? i : -i);
      x = a.x + minor.Value();
    }
    if (StyleOn(*st)) {
      if (open && y == runY && x == runHi) {
        ++runHi;
      } else if (open && y == runY && x + 1 == runLo) {
        --runLo;
      } else {
        if (open) EngPaintSpan(pt, runY, runLo, runHi);
        open = true, runY = y, runLo = x, runHi = x + 1;
      }
    } else if (open) {
      EngPaintSpan(pt, runY, runLo, runHi);
      open = false;
    }
    st->pos += 1.0;
  }
  if (open) EngPaintSpan(pt, runY, runLo, runHi);
}

void StrokeCosmetic(const EngPainter& pt, const std::vector<EngFigure>& figs, const LINEATTRS* la) {
  Style st = MakeStyle(la, 1.0);
  for (const EngFigure& f : figs) {
    if (f.resetStyle) st = MakeStyle(la, 1.0);
    std::vector<POINTL> p;
    for (const POINTFIX& q : f.pts) p.push_back(POINTL{FXTOLROUND(q.x), FXTOLROUND(q.y)});
    if (f.closed && p.size() > 1) p.push_back(p[0]);
    for (size_t i = 0; i + 1 < p.size(); ++i) CosmeticLine(pt, p[i], p[i + 1], &st);
  }
}

// Geometric lines ---------------------------------------------------------------------

struct Vec {
  double x, y;
};
Vec operator+(Vec a, Vec b) { return Vec{a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return Vec{a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return Vec{a.x * k, a.y * k}; }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double Len(Vec a) { return std::sqrt(a.x * a.x + a.y * a.y); }

struct Outline {
  std::vector<EngFigure> polys;
  double half;  // half the width, in 28.4 units
  const LINEATTRS* la;
  std::vector<Vec> disc;  // the round pen's points around (0, 0), made at its first use
  LONG rows;              // the surface's height: polygons wholly above or below it are left out
};

// Adds a polygon, turned so that every polygon winds the same way (then the
// winding fill of them all is their union).
void AddPoly(Outline* o, const std::vector<Vec>& v) {
  if (v.size() < 3) return;
  double area = 0;
  for (size_t i = 0; i < v.size(); ++i) area += Cross(v[i], v[(i + 1) % v.size()]);
  EngFigure f{{}, true, false};
  FIX top = INT32_MAX, bottom = INT32_MIN;
  for (const Vec& p : v) {
    f.pts.push_back(POINTFIX{static_cast<FIX>(std::lround(p.x)), static_cast<FIX>(std::lround(p.y))});
    top = std::min(top, f.pts.back().y);
    bottom = std::max(bottom, f.pts.back().y);
  }
  // No pixel row's sample (16 y, 0 <= y < rows) lies within a polygon that
  // ends at or above row 0's or starts below the last row's: the fill would
  // take none of its edges.
  if (bottom <= 0 || top > 16 * static_cast<int64_t>(o->rows - 1)) return;
  if (area < 0) std::reverse(f.pts.begin(), f.pts.end());
  o->polys.push_back(std::move(f));
}

void AddDisc(Outline* o, Vec c) {
  if (o->disc.empty()) {
    int n = std::clamp(static_cast<int>(std::ceil(2 * kPi * o->half / 16.0)), 8, 256);
    for (int i = 0; i < n; ++i) o->disc.push_back(Vec{std::cos(2 * kPi * i / n), std::sin(2 * kPi * i / n)} * o->half);
  }
  std::vector<Vec> v;
  v.reserve(o->disc.size());
  for (const Vec& d : o->disc) v.push_back(c + d);
  AddPoly(o, v);
}

void AddJoin(Outline* o, Vec v, Vec d1, Vec d2) {
  if (o->la->iJoin == JOIN_ROUND) return AddDisc(o, v);
  double turn = Cross(d1, d2);
  if (std::fabs(turn) < 1e-9) return;
  Vec n1{-d1.y, d1.x}, n2{-d2.y, d2.x};
  double side = turn > 0 ? -1.0 : 1.0;  // the outer side of the turn
  Vec a = v + n1 * (o->half * side), b = v + n2 * (o->half * side);
  if (o->la->iJoin == JOIN_MITER) {
    Vec bis = n1 + n2;
    double cosHalf = Len(bis) / 2;  // cos of half the angle between the normals
    double limit = std::max(static_cast<double>(o->la->eMiterLimit), 1.0);
    if (cosHalf > 1e-9 && 1.0 / cosHalf <= limit) {
      Vec m = v + bis * (o->half * side / (2 * cosHalf * cosHalf));
      return AddPoly(o, {v, a, m, b});
    }
  }
  AddPoly(o, {v, a, b});
}

// One open or closed polyline of distinct points, with its caps and joins.
void OutlinePolyline(Outline* o, const std::vector<Vec>& p, bool closed) {
  if (p.size() == 1) {
    if (o->la->iEndCap == ENDCAP_ROUND) AddDisc(o, p[0]);
    if (o->la->iEndCap == ENDCAP_SQUARE) {
      Vec h{o->half, o->half};
      AddPoly(o, {p[0] - h, Vec{p[0].x + h.x, p[0].y - h.y}, p[0] + h, Vec{p[0].x - h.x, p[0].y + h.y}});
    }
    return;
  }
  size_t segs = closed ? p.size() : p.size() - 1;
  for (size_t i = 0; i < segs; ++i) {
    Vec a = p[i], b = p[(i + 1) % p.size()];
    Vec d = (b - a) * (1.0 / Len(b - a));
    Vec n{-d.y * o->half, d.x * o->half};
    if (!closed && o->la->iEndCap == ENDCAP_SQUARE) {
      if (i == 0) a = a - d * o->half;
      if (i + 1 == segs) b = b + d * o->half;
    }
    AddPoly(o, {a + n, b + n, b - n, a - n});
  }
  for (size_t i = closed ? 0 : 1; i < (closed ? p.size() : p.size() - 1); ++i) {
    Vec prev = p[(i + p.size() - 1) % p.size()], v = p[i], next = p[(i + 1) % p.size()];
    AddJoin(o, v, (v - prev) * (1.0 / Len(v - prev)), (next - v) * (1.0 / Len(next - v)));
  }
  if (!closed && o->la->iEndCap == ENDCAP_ROUND) {
    AddDisc(o, p.front());
    AddDisc(o, p.back());
  }
}

// Cuts a figure into the dashes of the style (open polylines).
std::vector<std::vector<Vec>> Dashes(const std::vector<Vec>& p, Style* st) {
  std::vector<std::vector<Vec>> out;
  std::vector<Vec> cur;
  bool on = StyleOn(*st);
  if (on) cur.push_back(p[0]);
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    Vec a = p[i], b = p[i + 1];
    double len = Len(b - a) / 16.0, done = 0;  // in pixels
    while (done < len) {
      double p0 = std::fmod(st->pos, st->total), left = 0;
      for (size_t k = 0; k < st->dashes.size(); ++k) {
        if (p0 < st->dashes[k]) {
          left = st->dashes[k] - p0;
          break;
        }
        p0 -= st->dashes[k];
      }
      double step = std::min(std::max(left, 1e-6), len - done);
      done += step;
      st->pos += step;
      Vec q = a + (b - a) * (done / len);
      if (on) cur.push_back(q);
      bool now = StyleOn(*st);
      if (now != on) {
        if (on && cur.size() > 1) out.push_back(cur);
        cur.clear();
        if (now) cur.push_back(q);
        on = now;
      }
    }
  }
  if (on && cur.size() > 1) out.push_back(cur);
  return out;
}

double XformScale(XFORMOBJ* pxo) {
  XFORML m{1, 0, 0, 1, 0, 0};
  if (pxo != nullptr) XFORMOBJ_iGetXform(pxo, &m);
  return std::sqrt(std::fabs(static_cast<double>(m.eM11) * m.eM22 - static_cast<double>(m.eM12) * m.eM21));
}

void StrokeGeometric(const EngPainter& pt, const std::vector<EngFigure>& figs, const LINEATTRS* la, XFORMOBJ* pxo) {
  double scale = XformScale(pxo);
  Outline o{{}, std::max(la->elWidth.e * scale, 1.0) * 8.0, la, {}, pt.pso->sizlBitmap.cy};  // half width in 28.4
  Style st = MakeStyle(la, scale);
  for (const EngFigure& f : figs) {
    if (f.resetStyle) st = MakeStyle(la, scale);
    std::vector<Vec> p;
    for (const POINTFIX& q : f.pts) {
      Vec v{static_cast<double>(q.x), static_cast<double>(q.y)};
      if (p.empty() || Len(v - p.back()) > 1e-9) p.push_back(v);
    }
    bool closed = f.closed && p.size() > 2;
    if (closed && Len(p.back() - p.front()) < 1e-9) p.pop_back();
    if (p.empty()) continue;
    if (st.dashes.empty() || p.size() == 1) {
      OutlinePolyline(&o, p, closed);
      continue;
    }
    if (closed) p.push_back(p.front());
    for (const auto& dash : Dashes(p, &st)) OutlinePolyline(&o, dash, false);
  }
  EngFillPolygons(pt, o.polys, FP_WINDINGMODE);
}

struct StrokeDevice {
  PATHOBJ* ppo;
  CLIPOBJ* pco;
  XFORMOBJ* pxo;
  BRUSHOBJ* pbo;
  POINTL* org;
  LINEATTRS* la;
  MIX mix;
  RECTL area;
};

BOOL StrokeOnTemp(SURFOBJ* tmp, POINTL off, void* ctx) {
  StrokeDevice* d = static_cast<StrokeDevice*>(ctx);
  return EngDrawPathMoved(d->ppo, d->pco, d->org, d->area, off, [&](PATHOBJ* moved, CLIPOBJ* clip, POINTL* org) {
    return EngStrokePath(tmp, moved, clip, d->pxo, d->pbo, org, d->la, d->mix);
  });
}

// The pixels a stroke can reach beyond the path's points.
LONG StrokeReach(const LINEATTRS* la, XFORMOBJ* pxo) {
  if ((la->fl & LA_GEOMETRIC) == 0) return 1;
  double w = la->elWidth.e * XformScale(pxo);
  double k = la->iJoin == JOIN_MITER ? std::max(static_cast<double>(la->eMiterLimit), 1.5) : 1.5;
  return static_cast<LONG>(std::ceil(w * k)) + 2;
}

}  // namespace

BOOL WINAPI EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                          POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  if (pso == nullptr || ppo == nullptr || pbo == nullptr || plineattrs == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL bounds;
  if (!EngIntersect(EngPathPixelBounds(ppo, StrokeReach(plineattrs, pxo)), EngSurfRect(pso), &bounds)) return TRUE;
  if (!EngHasBits(pso)) {
    StrokeDevice d{ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix, bounds};
    return EngDrawOnDevice(pso, bounds, pco, true, StrokeOnTemp, &d);
  }
  std::vector<RECTL> clips = EngClipRects(pco, EngSurfRect(pso));
  EngPainter painter = EngMakePainter(pso, pbo, pptlBrushOrg, mix, &clips);
  std::vector<EngFigure> figs = EngFlattenPath(ppo);
  if (plineattrs->fl & LA_GEOMETRIC) StrokeGeometric(painter, figs, plineattrs, pxo);
  else StrokeCosmetic(painter, figs, plineattrs);
  EngTouch(pso);
  return TRUE;
}

BOOL WINAPI EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                 LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                 FLONG flOptions) {
  if (!EngFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions)) return FALSE;
  return EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
}

BOOL WINAPI EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL*,
                      MIX mix) {
  PATHOBJ* ppo = EngCreatePath();
  if (ppo == nullptr) return FALSE;
  POINTFIX end{LTOFX(x2), LTOFX(y2)};
  LINEATTRS la{};
  BOOL ok = PATHOBJ_bMoveTo(ppo, POINTFIX{LTOFX(x1), LTOFX(y1)}) && PATHOBJ_bPolyLineTo(ppo, &end, 1) &&
            EngStrokePath(pso, ppo, pco, nullptr, pbo, nullptr, &la, mix);
  EngDeletePath(ppo);
  return ok;
}
