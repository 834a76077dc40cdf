// STROBJ: a string's glyph handles and positions (default placement from
// the font's advances, or the positions given), its enumeration and advance
// widths; EngTextOut, which paints glyph images with the foreground brush
// after the opaque rectangle, and the extra rectangles, clipped.
#include <algorithm>
#include <cmath>

#include "engine/fontobj.h"
#include "win/error.h"

namespace {

// Lays strings out as glyphs with positions and advances, and paints them. PlatStrCreate settles
// the layout, and enumeration then hands out the positions from the shared cursor next, fetching
// images from the font's cache. PlatDrvTextOut calls the driver's hook if there is one and
// EngTextOut otherwise. EngTextOut walks the string twice, for the bounds and for the painting,
// and restarts the cursor each time. A surface without bits is painted through a temporary one.
// The string holds a bare pointer to its font, so the font must outlive it.
struct EngStr {
  STROBJ so;
  EngFont* font;
  std::vector<GLYPHPOS> pos;
  std::vector<POINTQF> advances;
  std::vector<WCHAR> text;
  size_t next = 0;
};

void DestroyStr(void* p) { delete static_cast<EngStr*>(p); }

// Relies on the STROBJ being the first member of EngStr.
EngStr* StrOf(STROBJ* pstro) { return EngIsLive(pstro, kEngStr) ? reinterpret_cast<EngStr*>(pstro) : nullptr; }

LONG RoundL(double v) { return static_cast<LONG>(std::lround(v)); }

// The font's notional vector (x, y) in device pixels.
void Notional(const EngFont* f, double x, double y, double* dx, double* dy) {
  *dx = x * f->notional.eM11 + y * f->notional.eM21;
  *dy = x * f->notional.eM12 + y * f->notional.eM22;
}

// The cell of the string: from the first origin to the end of the last
// advance, from the font's ascent above the baseline to its descent below.
RECTL BackgroundOf(const EngStr* s, POINTL origin, double endX, double endY) {
  const EngFont* f = s->font;
  double asc = 0, desc = 0;
  if (f->face != nullptr) {
    const PlatFaceInfo& info = PlatFaceInfoOf(f->face);
    asc = info.winAscent, desc = info.winDescent;
  } else if (f->deviceIfi != nullptr) {
    asc = f->deviceIfi->fwdWinAscender, desc = f->deviceIfi->fwdWinDescender;
  }
  double ax, ay, dx, dy;
  // Notional y runs downwards, so the ascent is negated and the descent is not. At 1/128 pixel per
  // unit, 1792 above and 512 below a baseline at y 100 give a cell from 86 to 104.
  Notional(f, 0, -asc, &ax, &ay);
  Notional(f, 0, desc, &dx, &dy);
  // Takes both edges at both ends of the baseline, so turned text gets the upright box around its
  // four corners.
  const double xs[4] = {origin.x + ax, origin.x + dx, endX + ax, endX + dx};
  const double ys[4] = {origin.y + ay, origin.y + dy, endY + ay, endY + dy};
  return RECTL{static_cast<LONG>(std::floor(*std::min_element(xs, xs + 4))),
               static_cast<LONG>(std::floor(*std::min_element(ys, ys + 4))),
               static_cast<LONG>(std::ceil(*std::max_element(xs, xs + 4))),
               static_cast<LONG>(std::ceil(*std::max_element(ys, ys + 4)))};
}

// Delivers everything left in one batch and returns FALSE, meaning no more. Callers should
// therefore use the batch before testing the result, as the do-while loops below do.
BOOL Enumerate(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos, bool withBits) {
  EngStr* s = StrOf(pstro);
  if (s == nullptr || pc == nullptr || ppgpos == nullptr) {
    // A zero count lets such a loop pass over a failed call without touching the array.
    if (pc != nullptr) *pc = 0;
    return FALSE;
  }
  size_t first = s->next;
  size_t count = s->pos.size() - first;
  // Another call without STROBJ_vEnumStart gets a count of 0 and a null array.
  s->next = s->pos.size();
  for (size_t i = first; i < first + count; ++i) {
    GLYPHPOS& gp = s->pos[i];
    // The array is reused between enumerations, so image pointers from an earlier one are cleared
    // first. A glyph that fails to render also stays null, and the painting loops skip it.
    gp.pgdf = nullptr;
    if (withBits) {
      if (EngGlyph* g = EngFontGlyph(s->font, gp.hg, true)) gp.pgdf = &g->bitsDef;
    }
  }
  *pc = static_cast<ULONG>(count);
  *ppgpos = count > 0 ? &s->pos[first] : nullptr;
  return FALSE;
}

}  // namespace

STROBJ* PlatStrCreate(FONTOBJ* pfo, LPCWSTR pwsz, ULONG c, const HGLYPH* phg, const POINTL* pptl, POINTL ptlOrigin) {
  EngFont* f = EngFontOf(pfo);
  // A device font has no face to map characters or measure glyphs, so it needs both handles and
  // positions from the caller. A TrueType font can do with the text alone.
  if (f == nullptr || (f->face == nullptr && (phg == nullptr || pptl == nullptr)) ||
      (phg == nullptr && pwsz == nullptr && c > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  EngStr* s = new EngStr{};
  s->font = f;
  s->pos.resize(c);
  s->advances.resize(c);
  if (pwsz != nullptr) s->text.assign(pwsz, pwsz + c);
  // Added even when no text was given, so pwszOrg points at a terminated string in either case.
  s->text.push_back(0);
  // Default placement sums the advances in 28.4 and rounds each origin to a pixel.
  double accX = ptlOrigin.x * 16.0, accY = ptlOrigin.y * 16.0;
  bool horizontal = true;
  for (ULONG i = 0; i < c; ++i) {
    HGLYPH hg = phg != nullptr ? phg[i] : PlatFaceGlyphIndex(f->face, pwsz[i]);
    s->pos[i].hg = hg;
    LONG ax = 0, ay = 0;
    if (f->face != nullptr) {
      // Asks for metrics alone; the image is rendered when the string is first enumerated with
      // bits.
      if (EngGlyph* g = EngFontGlyph(f, hg, false)) {
        ax = g->data.ptqD.x.u.HighPart;
        ay = g->data.ptqD.y.u.HighPart;
      }
    }
    // The high half carries the 28.4 advance. It stays 0 for a device font or a glyph that could
    // not be loaded.
    s->advances[i].x.u.HighPart = ax;
    s->advances[i].y.u.HighPart = ay;
    if (pptl != nullptr) {
      s->pos[i].ptl = pptl[i];
    } else {
      // Rounding the running sum keeps errors from adding up. Advances of 88 (5.5 pixels) from 0
      // place glyphs at 0, 6, 11 and 17, while rounding each advance to 6 would put the fourth at
      // 18.
      s->pos[i].ptl = POINTL{RoundL(accX / 16.0), RoundL(accY / 16.0)};
      accX += ax, accY += ay;
    }
    if (ay != 0) horizontal = false;
  }
  double endX = accX / 16.0, endY = accY / 16.0;
  // The running sum does not move when positions are given, so the end is the last position plus
  // the last advance.
  if (pptl != nullptr && c > 0) {
    endX = pptl[c - 1].x + s->advances[c - 1].x.u.HighPart / 16.0;
    endY = pptl[c - 1].y + s->advances[c - 1].y.u.HighPart / 16.0;
    // Given positions count as horizontal when they share one y and, from the loop above, no glyph
    // has a vertical advance.
    for (ULONG i = 0; i < c; ++i) horizontal = horizontal && pptl[i].y == pptl[0].y;
  }
  POINTL first = c > 0 ? s->pos[0].ptl : ptlOrigin;
  s->so.cGlyphs = c;
  s->so.flAccel = (pptl == nullptr ? SO_FLAG_DEFAULT_PLACEMENT : 0) | (horizontal ? SO_HORIZONTAL : 0);
  s->so.rclBkGround = BackgroundOf(s, first, endX, endY);
  s->so.pgp = nullptr;
  // Points into the string's own copy, which must not change after this.
  s->so.pwszOrg = s->text.data();
  EngRemember(s, kEngStr, DestroyStr);
  return &s->so;
}

void PlatStrDelete(STROBJ* pstro) {
  if (EngStr* s = StrOf(pstro)) {
    // Taken off the registry first, so that it holds no entry for freed memory.
    EngForget(s);
    delete s;
  }
}

void WINAPI STROBJ_vEnumStart(STROBJ* pstro) {
  if (EngStr* s = StrOf(pstro)) s->next = 0;
}

BOOL WINAPI STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos) { return Enumerate(pstro, pc, ppgpos, true); }

BOOL WINAPI STROBJ_bEnumPositionsOnly(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos) {
  return Enumerate(pstro, pc, ppgpos, false);
}

BOOL WINAPI STROBJ_bGetAdvanceWidths(STROBJ* pstro, ULONG iFirst, ULONG c, POINTQF* pptqD) {
  EngStr* s = StrOf(pstro);
  // Comparing c with what remains avoids the wrap of iFirst + c: 3 + 0xFFFFFFFF would come to 2.
  // The test of iFirst comes first so the subtraction cannot go below zero. A count of 0 at the
  // very end is accepted.
  if (s == nullptr || pptqD == nullptr || iFirst > s->advances.size() || c > s->advances.size() - iFirst) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::copy(s->advances.begin() + iFirst, s->advances.begin() + iFirst + c, pptqD);
  return TRUE;
}

DWORD WINAPI STROBJ_dwGetCodePage(STROBJ*) { return 0; }

namespace {

// Gathers the arguments so they can pass through EngDrawOnDevice as one context pointer. The area
// is filled in for that route alone.
struct TextCall {
  STROBJ* pstro;
  EngFont* font;
  CLIPOBJ* pco;
  RECTL* prclExtra;
  RECTL* prclOpaque;
  BRUSHOBJ* pboFore;
  BRUSHOBJ* pboOpaque;
  POINTL* pptlOrg;
  MIX mix;
  RECTL area;
};

void PaintRect(const EngPainter& painter, RECTL r, POINTL off) {
  r = EngMovedRect(r, off);
  for (LONG y = r.top; y < r.bottom; ++y) EngPaintSpan(painter, y, r.left, r.right);
}

// Paints the call on pso, whose pixels are the device's moved by off, with clip
// rectangles already in pso's coordinates.
void PaintText(SURFOBJ* pso, const TextCall& t, POINTL off, const std::vector<RECTL>& clips) {
  POINTL org = EngMovedOrigin(t.pptlOrg, off);
  if (t.prclOpaque != nullptr && t.pboOpaque != nullptr) {
    // The opaque rectangle uses copy for both halves of the mix, whatever mix the call gave. It is
    // painted first so the glyphs land on top.
    EngPainter op = EngMakePainter(pso, t.pboOpaque, &org, R2_COPYPEN | (R2_COPYPEN << 8), &clips);
    PaintRect(op, *t.prclOpaque, off);
  }
  // Without a foreground brush the extra rectangles are left out too, since they use the same
  // painter.
  if (t.pboFore == nullptr) return;
  EngPainter fore = EngMakePainter(pso, t.pboFore, &org, t.mix, &clips);
  // TextBounds has left the cursor at the end; without this restart no glyph would be enumerated.
  STROBJ_vEnumStart(t.pstro);
  ULONG c = 0;
  GLYPHPOS* gp = nullptr;
  BOOL more;
  do {
    more = STROBJ_bEnum(t.pstro, &c, &gp);
    for (ULONG i = 0; i < c; ++i) {
      if (gp[i].pgdf == nullptr || gp[i].pgdf->pgb == nullptr) continue;
      const GLYPHBITS* gb = gp[i].pgdf->pgb;
      // The image's corner is the glyph position plus the image's own origin: (40, 100) with (2,
      // -10) gives (42, 90) before the offset.
      LONG x0 = gp[i].ptl.x + gb->ptlOrigin.x + off.x, y0 = gp[i].ptl.y + gb->ptlOrigin.y + off.y;
      size_t rowBytes = (static_cast<size_t>(gb->sizlBitmap.cx) + 7) / 8;
      for (LONG row = 0; row < gb->sizlBitmap.cy; ++row) {
        const BYTE* bits = gb->aj + rowBytes * static_cast<size_t>(row);
        LONG col = 0;
        // Turns each row into spans of set pixels, the leftmost pixel being the high bit. A row of
        // 0x3C gives one span, from 2 up to but not including 6. The width is tested before the
        // bit, so the scan does not read beyond the row.
        while (col < gb->sizlBitmap.cx) {
          while (col < gb->sizlBitmap.cx && !(bits[col / 8] & (0x80 >> (col % 8)))) ++col;
          LONG start = col;
          while (col < gb->sizlBitmap.cx && (bits[col / 8] & (0x80 >> (col % 8)))) ++col;
          // When just clear pixels remain, start and col both equal the width and there is nothing
          // to paint.
          if (col > start) EngPaintSpan(fore, y0 + row, x0 + start, x0 + col);
        }
      }
    }
  } while (more);
  if (t.prclExtra != nullptr) {
    // The list has no count; a rectangle of four zeros ends it, so the caller must supply one.
    for (const RECTL* r = t.prclExtra; r->left != 0 || r->top != 0 || r->right != 0 || r->bottom != 0; ++r) {
      PaintRect(fore, *r, off);
    }
  }
}

BOOL TextOnTemp(SURFOBJ* tmp, POINTL off, void* ctx) {
  const TextCall* t = static_cast<const TextCall*>(ctx);
  // The caller's clip is in device coordinates, so a shifted one is made for the temporary
  // surface. It belongs to this function and is deleted once painting is done.
  CLIPOBJ* clip = EngClipOffset(t->pco, off, t->area);
  std::vector<RECTL> clips = EngClipRects(clip, EngSurfRect(tmp));
  PaintText(tmp, *t, off, clips);
  PlatClipDelete(clip);
  return TRUE;
}

void Grow(RECTL* into, const RECTL& r) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  // An empty box is replaced, not merged. Merging (40, 90, 48, 102) into the initial zeros would
  // stretch the bounds back to (0, 0).
  if (into->left >= into->right || into->top >= into->bottom) {
    *into = r;
    return;
  }
  into->left = std::min(into->left, r.left);
  into->top = std::min(into->top, r.top);
  into->right = std::max(into->right, r.right);
  into->bottom = std::max(into->bottom, r.bottom);
}

// Everything the call may paint: the opaque rectangle, each glyph's image
// and the extra rectangles.
RECTL TextBounds(const TextCall& t) {
  RECTL b{0, 0, 0, 0};
  if (t.prclOpaque != nullptr) Grow(&b, *t.prclOpaque);
  STROBJ_vEnumStart(t.pstro);
  ULONG c = 0;
  GLYPHPOS* gp = nullptr;
  BOOL more;
  do {
    // Enumerating with images puts them in the font's cache, so the paint pass finds them ready.
    more = STROBJ_bEnum(t.pstro, &c, &gp);
    for (ULONG i = 0; i < c; ++i) {
      if (gp[i].pgdf == nullptr || gp[i].pgdf->pgb == nullptr) continue;
      const GLYPHBITS* gb = gp[i].pgdf->pgb;
      LONG x = gp[i].ptl.x + gb->ptlOrigin.x, y = gp[i].ptl.y + gb->ptlOrigin.y;
      Grow(&b, RECTL{x, y, x + gb->sizlBitmap.cx, y + gb->sizlBitmap.cy});
    }
  } while (more);
  if (t.prclExtra != nullptr) {
    for (const RECTL* r = t.prclExtra; r->left != 0 || r->top != 0 || r->right != 0 || r->bottom != 0; ++r) Grow(&b, *r);
  }
  return b;
}

}  // namespace

BOOL WINAPI EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                       BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  EngFont* font = EngFontOf(pfo);
  // Device fonts are refused, having no face to render glyphs from. The images come from the font
  // the string was created with.
  if (pso == nullptr || StrOf(pstro) == nullptr || font == nullptr || font->face == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TextCall t{pstro, font, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix, RECTL{}};
  RECTL bounds;
  // Text wholly outside the surface counts as success with nothing drawn.
  if (!EngIntersect(TextBounds(t), EngSurfRect(pso), &bounds)) return TRUE;
  if (!EngHasBits(pso)) {
    // Must be set before the call below, because TextOnTemp reads it through the context pointer.
    t.area = bounds;
    return EngDrawOnDevice(pso, bounds, pco, true, TextOnTemp, &t);
  }
  std::vector<RECTL> clips = EngClipRects(pco, EngSurfRect(pso));
  PaintText(pso, t, POINTL{0, 0}, clips);
  EngTouch(pso);
  return TRUE;
}

BOOL PlatDrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                    BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  typedef BOOL(WINAPI * TextOutFn)(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                                   POINTL*, MIX);
  // A hooked driver gets the arguments unchanged, and its result is returned as it is.
  if (auto fn = EngHookAs<TextOutFn>(PlatSurfaceHook(pso, INDEX_DrvTextOut)))
    return fn(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
}
