// EngStretchBlt and EngStretchBltROP: the source (and mask) scaled to the
// destination rectangle, mirrored when a rectangle is inverted, by nearest
// pixel (COLORONCOLOR and the other modes) or by area averaging with an
// ordered dither onto few-colour destinations (HALFTONE), then blitted. Only
// the destination pixels inside the surface and the clip are computed, each
// from its own source position, so a huge rectangle costs what it shows.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "win/error.h"

namespace {

// Thresholds of a 4 x 4 ordered dither, scaled to 0 .. 255.
constexpr BYTE kBayer[4][4] = {{8, 136, 40, 168}, {200, 72, 232, 104}, {56, 184, 24, 152}, {248, 120, 216, 88}};

// The longest destination side a stretch takes.
constexpr long long kMostSide = 1LL << 30;

struct Axis {
  LONG s0, sn;  // source start and length
  LONG dn;      // destination length
  bool flip;
};

// Source pixel whose centre maps nearest to destination pixel i.
LONG Nearest(const Axis& a, LONG i) {
  LONG k = static_cast<LONG>((2LL * i + 1) * a.sn / (2LL * a.dn));
  return a.s0 + (a.flip ? a.sn - 1 - k : k);
}

// Source pixels [*first, *last] that destination pixel i covers.
void Covered(const Axis& a, LONG i, LONG* first, LONG* last) {
  LONG lo = static_cast<LONG>(1LL * i * a.sn / a.dn);
  LONG hi = static_cast<LONG>((1LL * (i + 1) * a.sn + a.dn - 1) / a.dn) - 1;
  hi = std::max(hi, lo);
  *first = a.s0 + (a.flip ? a.sn - 1 - hi : lo);
  *last = a.s0 + (a.flip ? a.sn - 1 - lo : hi);
}

ULONG Grey(ULONG rgb) { return ((rgb & 0xFF) * 5 + ((rgb >> 8) & 0xFF) * 9 + ((rgb >> 16) & 0xFF) * 2) >> 4; }

struct Stretch {
  SURFOBJ* src;
  XLATEOBJ* xlo;
  Axis ax, ay;
  ULONG mode;
  ULONG dstFormat;
  POINTL htOrg;
  RECTL dst;  // normalised destination rectangle
  RECTL vis;  // the part of dst that is drawn: inside the surface and the clip
};

// The average colour (RGB) of source pixels [x0, x1] x [y0, y1].
ULONG AverageRgb(const Stretch& s, const EngPalette* srcPal, LONG x0, LONG x1, LONG y0, LONG y1) {
  ULONG sum[3] = {0, 0, 0}, n = 0;
  for (LONG y = y0; y <= y1; ++y) {
    for (LONG x = x0; x <= x1; ++x) {
      ULONG v = EngGetPixel(s.src, x, y);
      ULONG rgb = srcPal != nullptr ? EngPalToRgb(srcPal, v) : XLATEOBJ_iXlate(s.xlo, v);
      for (int c = 0; c < 3; ++c) sum[c] += (rgb >> (8 * c)) & 0xFF;
      ++n;
    }
  }
  return (sum[0] / n) | ((sum[1] / n) << 8) | ((sum[2] / n) << 16);
}

// What HALFTONE takes from the translation, worked out once a stretch: its
// palettes, and for a destination of 2 to 16 indexed colours its darkest and
// lightest entries, between which the averaged colours are dithered.
struct Halftone {
  bool pals;
  const EngPalette* sp;
  const EngPalette* dp;
  bool dither;
  ULONG dark, light;
};

Halftone HalftoneOf(const Stretch& s) {
  Halftone h{};
  h.pals = EngXlatePalettes(s.xlo, &h.sp, &h.dp);
  h.dither = h.pals && h.dp->mode == PAL_INDEXED && h.dp->colors.size() <= 16;
  for (ULONG k = 0; h.dither && k < h.dp->colors.size(); ++k) {
    if (Grey(h.dp->colors[k]) < Grey(h.dp->colors[h.dark])) h.dark = k;
    if (Grey(h.dp->colors[k]) > Grey(h.dp->colors[h.light])) h.light = k;
  }
  return h;
}

// A destination pixel value for HALFTONE from the averaged colour of the
// source pixels under destination pixel (i, j).
ULONG HalftonePixel(const Stretch& s, const Halftone& h, LONG i, LONG j, ULONG rgb) {
  if (!h.pals) return rgb;
  if (h.dither) {
    LONG dx = s.dst.left + i - s.htOrg.x, dy = s.dst.top + j - s.htOrg.y;
    BYTE t = kBayer[((dy % 4) + 4) % 4][((dx % 4) + 4) % 4];
    return Grey(rgb) >= t ? h.light : h.dark;
  }
  return EngRgbToPal(h.dp, rgb);
}

SIZEL VisibleSize(const Stretch& s) { return SIZEL{s.vis.right - s.vis.left, s.vis.bottom - s.vis.top}; }

// The HALFTONE pixels of the visible part into t: the source columns each
// destination column covers are worked out once, and a pixel that covers the
// same source pixels as its left neighbour takes the same average.
void HalftoneRows(const Stretch& s, SURFOBJ* t, LONG di, LONG dj) {
  const SIZEL size = VisibleSize(s);
  const Halftone h = HalftoneOf(s);
  std::vector<LONG> first(static_cast<size_t>(size.cx)), last(static_cast<size_t>(size.cx));
  std::vector<ULONG> values(static_cast<size_t>(size.cx));
  for (LONG i = 0; i < size.cx; ++i) Covered(s.ax, di + i, &first[static_cast<size_t>(i)], &last[static_cast<size_t>(i)]);
  for (LONG j = 0; j < size.cy; ++j) {
    LONG y0, y1;
    Covered(s.ay, dj + j, &y0, &y1);
    ULONG rgb = 0;
    for (LONG i = 0; i < size.cx; ++i) {
      const size_t k = static_cast<size_t>(i);
      if (i == 0 || first[k] != first[k - 1] || last[k] != last[k - 1]) {
        rgb = AverageRgb(s, h.pals ? h.sp : nullptr, first[k], last[k], y0, y1);
      }
      values[k] = HalftonePixel(s, h, di + i, dj + j, rgb);
    }
    EngSetRowPixels(t, j, 0, values.data(), size.cx);
  }
}

// The stretched source over the visible part, as a bitmap in the
// destination's format; pixel (i, j) of it is destination pixel
// (vis.left + i, vis.top + j).
HSURF StretchSource(const Stretch& s) {
  SIZEL size = VisibleSize(s);
  HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, s.dstFormat, BMF_TOPDOWN, nullptr));
  if (h == nullptr) return nullptr;
  SURFOBJ* t = EngLockSurface(h);
  const LONG di = s.vis.left - s.dst.left, dj = s.vis.top - s.dst.top;
  if (s.mode == HALFTONE) {
    HalftoneRows(s, t, di, dj);
    return h;
  }
  std::vector<LONG> column(static_cast<size_t>(size.cx));
  std::vector<ULONG> values(static_cast<size_t>(size.cx));
  for (LONG i = 0; i < size.cx; ++i) column[static_cast<size_t>(i)] = Nearest(s.ax, di + i);
  // 24-bit pixels that the translation leaves as they are are copied as
  // bytes; a row taken from the same source row as the one above is a copy
  // of it.
  const bool copyBytes = s.src->iBitmapFormat == BMF_24BPP && s.dstFormat == BMF_24BPP &&
                         (s.xlo == nullptr || (s.xlo->flXlate & XO_TRIVIAL) != 0);
  const size_t rowBytes = static_cast<size_t>(t->lDelta < 0 ? -static_cast<long long>(t->lDelta) : t->lDelta);
  const BYTE* above = nullptr;
  LONG aboveY = 0;
  for (LONG j = 0; j < size.cy; ++j) {
    const LONG y = Nearest(s.ay, dj + j);
    BYTE* row = static_cast<BYTE*>(t->pvScan0) + static_cast<ptrdiff_t>(j) * t->lDelta;
    if (above != nullptr && y == aboveY) {
      std::memcpy(row, above, rowBytes);
      continue;
    }
    if (copyBytes) {
      const BYTE* from = static_cast<const BYTE*>(s.src->pvScan0) + static_cast<ptrdiff_t>(y) * s.src->lDelta;
      for (LONG i = 0; i < size.cx; ++i) {
        const BYTE* px = from + static_cast<ptrdiff_t>(column[static_cast<size_t>(i)]) * 3;
        row[3 * i] = px[0];
        row[3 * i + 1] = px[1];
        row[3 * i + 2] = px[2];
      }
    } else {
      for (LONG i = 0; i < size.cx; ++i) {
        values[static_cast<size_t>(i)] =
            XLATEOBJ_iXlate(s.xlo, EngGetPixel(s.src, column[static_cast<size_t>(i)], y));
      }
      EngSetRowPixels(t, j, 0, values.data(), size.cx);
    }
    above = row;
    aboveY = y;
  }
  return h;
}

// The mask scaled like the source (nearest pixel), as a one-bit bitmap.
HSURF StretchMask(SURFOBJ* mask, const Stretch& s, POINTL at) {
  SIZEL size = VisibleSize(s);
  HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  if (h == nullptr) return nullptr;
  SURFOBJ* t = EngLockSurface(h);
  const LONG di = s.vis.left - s.dst.left, dj = s.vis.top - s.dst.top;
  for (LONG j = 0; j < size.cy; ++j) {
    for (LONG i = 0; i < size.cx; ++i) {
      LONG mx = at.x + Nearest(s.ax, di + i) - s.ax.s0, my = at.y + Nearest(s.ay, dj + j) - s.ay.s0;
      bool in = mx >= 0 && my >= 0 && mx < mask->sizlBitmap.cx && my < mask->sizlBitmap.cy;
      EngSetPixel(t, i, j, in ? EngGetPixel(mask, mx, my) : 0);
    }
  }
  return h;
}

struct DeviceStretch {
  SURFOBJ *src, *mask;
  CLIPOBJ* pco;
  XLATEOBJ* xlo;
  POINTL* htOrg;
  RECTL dst, srcRect;
  POINTL* maskAt;
  ULONG mode;
  BRUSHOBJ* pbo;
  DWORD rop4;
  RECTL area;
};

// The part of the destination rectangle d that a stretch draws: inside the
// surface and the bounds of the clip's rectangles. False when nothing is.
bool VisiblePart(SURFOBJ* pso, CLIPOBJ* pco, const RECTL& d, RECTL* vis) {
  RECTL inSurf;
  if (!EngIntersect(d, EngSurfRect(pso), &inSurf)) return false;
  std::vector<RECTL> rects = EngClipRects(pco, inSurf);
  if (rects.empty()) return false;
  *vis = rects[0];
  for (const RECTL& r : rects) {
    vis->left = std::min(vis->left, r.left);
    vis->top = std::min(vis->top, r.top);
    vis->right = std::max(vis->right, r.right);
    vis->bottom = std::max(vis->bottom, r.bottom);
  }
  return true;
}

BOOL StretchOnTemp(SURFOBJ* tmp, POINTL off, void* ctx) {
  DeviceStretch* d = static_cast<DeviceStretch*>(ctx);
  RECTL r = EngMovedRect(d->dst, off);
  POINTL ht = EngMovedOrigin(d->htOrg, off);
  CLIPOBJ* clip = EngClipOffset(d->pco, off, d->area);
  BOOL ok = EngStretchBltROP(tmp, d->src, d->mask, clip, d->xlo, nullptr, &ht, &r, &d->srcRect, d->maskAt, d->mode,
                             d->pbo, d->rop4);
  PlatClipDelete(clip);
  return ok;
}

}  // namespace

BOOL WINAPI EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                             COLORADJUSTMENT*, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                             POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
  if (psoDest == nullptr || !EngHasBits(psoSrc) || prclDest == nullptr || prclSrc == nullptr || iMode < 1 ||
      iMode > HALFTONE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL d = *prclDest, sr = *prclSrc;
  bool flipX = (d.right < d.left) != (sr.right < sr.left), flipY = (d.bottom < d.top) != (sr.bottom < sr.top);
  if (d.right < d.left) std::swap(d.left, d.right);
  if (d.bottom < d.top) std::swap(d.top, d.bottom);
  if (sr.right < sr.left) std::swap(sr.left, sr.right);
  if (sr.bottom < sr.top) std::swap(sr.top, sr.bottom);
  if (d.left == d.right || d.top == d.bottom) return TRUE;
  // Sides of up to 2^30 pixels keep every source position in 64-bit range.
  if (1LL * d.right - d.left > kMostSide || 1LL * d.bottom - d.top > kMostSide) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL inSrc;
  bool whole = EngIntersect(sr, EngSurfRect(psoSrc), &inSrc) && inSrc.left == sr.left && inSrc.top == sr.top &&
               inSrc.right == sr.right && inSrc.bottom == sr.bottom;
  if (!whole) {  // the source rectangle must lie inside the source
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!EngHasBits(psoDest)) {
    DeviceStretch ds{psoSrc, psoMask, pco, pxlo, pptlHTOrg, d, sr, pptlMask, iMode, pbo, rop4, d};
    return EngDrawOnDevice(psoDest, d, pco, false, StretchOnTemp, &ds);
  }
  RECTL vis;
  if (!VisiblePart(psoDest, pco, d, &vis)) return TRUE;
  Stretch s{psoSrc, pxlo, {sr.left, sr.right - sr.left, d.right - d.left, flipX},
            {sr.top, sr.bottom - sr.top, d.bottom - d.top, flipY}, iMode, psoDest->iBitmapFormat,
            pptlHTOrg != nullptr ? *pptlHTOrg : POINTL{0, 0}, d, vis};
  HSURF tmp = StretchSource(s);
  if (tmp == nullptr) return FALSE;
  HSURF mtmp = psoMask != nullptr ? StretchMask(psoMask, s, pptlMask != nullptr ? *pptlMask : POINTL{0, 0}) : nullptr;
  POINTL zero{0, 0};
  XLATEOBJ* same = PlatXlateCreateTrivial();
  BOOL ok = (psoMask == nullptr || mtmp != nullptr) &&
            EngBitBlt(psoDest, EngLockSurface(tmp), mtmp != nullptr ? EngLockSurface(mtmp) : nullptr, pco, same, &vis,
                      &zero, &zero, pbo, pptlHTOrg, rop4);
  PlatXlateDelete(same);
  if (mtmp != nullptr) EngDeleteSurface(mtmp);
  EngDeleteSurface(tmp);
  return ok;
}

BOOL WINAPI EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                          ULONG iMode) {
  ROP4 rop4 = psoMask != nullptr ? 0xAACC : 0xCCCC;
  return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                          nullptr, rop4);
}
