// EngBitBlt and EngCopyBits: every ROP4 over destination, source (through the
// colour translation), brush pattern (from the brush origin) and a one-bit
// mask that picks the foreground (1) or background (0) ROP3, clipped by the
// CLIPOBJ, the surfaces and the source's extent.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "win/error.h"

namespace {

struct Blt {
  SURFOBJ* trg;
  SURFOBJ* src;
  SURFOBJ* mask;  // NULL when the ROP4 needs none
  XLATEOBJ* xlo;
  RECTL rcl;
  POINTL src0;   // source pixel of rcl's top-left
  POINTL mask0;  // mask pixel of rcl's top-left
  EngPattern pat;
  BYTE fg, bg;
};

// Limits the target rectangle so that the source (and mask) pixels it reads
// lie inside their surfaces.
bool LimitToSurface(RECTL* rcl, POINTL* p0, const SURFOBJ* s) {
  LONG dx = p0->x - rcl->left, dy = p0->y - rcl->top;
  RECTL inTrg{-dx, -dy, s->sizlBitmap.cx - dx, s->sizlBitmap.cy - dy};
  RECTL r;
  if (!EngIntersect(*rcl, inTrg, &r)) return false;
  p0->x += r.left - rcl->left;
  p0->y += r.top - rcl->top;
  *rcl = r;
  return true;
}

// A copy of the source pixels under rcl, for a source that is the target.
std::vector<ULONG> SnapSource(const Blt& b) {
  std::vector<ULONG> v;
  for (LONG y = 0; y < b.rcl.bottom - b.rcl.top; ++y)
    for (LONG x = 0; x < b.rcl.right - b.rcl.left; ++x) v.push_back(EngGetPixel(b.src, b.src0.x + x, b.src0.y + y));
  return v;
}

// A blit of pattern and destination alone paints whole rows through the
// span painter; answers the rows it left to the pixel loop.
std::vector<RECTL> PaintPatternRows(const Blt& b, const std::vector<RECTL>& clips) {
  std::vector<RECTL> rest;
  for (const RECTL& c : clips) {
    for (LONG y = c.top; y < c.bottom; ++y) {
      if (!EngPaintRun(b.trg, b.fg, b.pat, y, c.left, c.right)) rest.push_back(RECTL{c.left, y, c.right, y + 1});
    }
  }
  return rest;
}

// The bytes a surface's rows take, first and one past the last.
void BitsRange(const SURFOBJ* so, const BYTE** lo, const BYTE** hi) {
  const BYTE* scan0 = static_cast<const BYTE*>(so->pvScan0);
  const ptrdiff_t span = static_cast<ptrdiff_t>(so->lDelta) * (so->sizlBitmap.cy > 0 ? so->sizlBitmap.cy - 1 : 0);
  const ptrdiff_t row = so->lDelta < 0 ? -so->lDelta : so->lDelta;
  *lo = span < 0 ? scan0 + span : scan0;
  *hi = (span < 0 ? scan0 : scan0 + span) + row;
}

// A plain copy (SRCCOPY, no mask, no translation) between two surfaces of one
// format of 8 bits a pixel or more whose bits do not overlap copies rows of
// bytes, the pixels the pixel loop would write; false for any other blit.
bool CopyRows(const Blt& b, const std::vector<RECTL>& clips) {
  const ULONG bpp = EngFormatBits(b.trg->iBitmapFormat);
  if (b.mask != nullptr || b.fg != 0xCC || bpp < 8 || b.src->iBitmapFormat != b.trg->iBitmapFormat ||
      (b.xlo != nullptr && (b.xlo->flXlate & XO_TRIVIAL) == 0)) {
    return false;
  }
  const BYTE *srcLo, *srcHi, *trgLo, *trgHi;
  BitsRange(b.src, &srcLo, &srcHi);
  BitsRange(b.trg, &trgLo, &trgHi);
  if (srcLo < trgHi && trgLo < srcHi) return false;
  const LONG bytes = static_cast<LONG>(bpp / 8);
  for (const RECTL& c : clips) {
    for (LONG y = c.top; y < c.bottom; ++y) {
      BYTE* to = static_cast<BYTE*>(b.trg->pvScan0) + static_cast<ptrdiff_t>(y) * b.trg->lDelta + c.left * bytes;
      const BYTE* from = static_cast<const BYTE*>(b.src->pvScan0) +
                         static_cast<ptrdiff_t>(b.src0.y + y - b.rcl.top) * b.src->lDelta +
                         (b.src0.x + c.left - b.rcl.left) * bytes;
      std::memcpy(to, from, static_cast<size_t>((c.right - c.left) * bytes));
    }
  }
  return true;
}

// Bits [sx, sx + n) of the source row onto bits [dx, dx + n) of the target
// row (the leftmost pixel in the high bit), 32 target bits at a time: each
// target word is the source's bits shifted into place, the end words keeping
// the target's bits outside the run.
void CopyBitRun(const BYTE* from, LONG sx, BYTE* to, LONG dx, LONG n) {
  const LONG firstSrc = sx >> 3, lastSrc = (sx + n - 1) >> 3;
  // Source byte k, 0 outside the run's bytes (those bits are masked off).
  auto srcByte = [&](LONG k) -> uint32_t { return k >= firstSrc && k <= lastSrc ? from[k] : 0u; };
  const LONG firstTrg = dx >> 3, lastTrg = (dx + n - 1) >> 3;
  for (LONG k = firstTrg; k <= lastTrg; k += 4) {
    const LONG bytes = std::min<LONG>(4, lastTrg - k + 1);
    // Target bit k * 8 takes source bit k * 8 - dx + sx.
    const LONG at = k * 8 - dx + sx;
    const LONG b = at >> 3, shift = at & 7;
    const uint64_t window = static_cast<uint64_t>(srcByte(b)) << 32 | srcByte(b + 1) << 24 | srcByte(b + 2) << 16 |
                            srcByte(b + 3) << 8 | srcByte(b + 4);
    const uint32_t bits = static_cast<uint32_t>(window >> (8 - shift));
    // The target bits of this word inside the run.
    const LONG lo = std::max<LONG>(dx, k * 8), hi = std::min<LONG>(dx + n, (k + bytes) * 8);
    const uint32_t inRun = hi - lo == 32 ? ~0u : ((1u << (hi - lo)) - 1) << (32 - (hi - k * 8));
    uint32_t old = 0;
    for (LONG i = 0; i < bytes; ++i) old |= static_cast<uint32_t>(to[k + i]) << (24 - 8 * i);
    const uint32_t out = (old & ~inRun) | (bits & inRun);
    for (LONG i = 0; i < bytes; ++i) to[k + i] = static_cast<BYTE>(out >> (24 - 8 * i));
  }
}

// A plain copy (SRCCOPY, no mask) from one 1-bit surface to another whose
// bits do not overlap, through a translation whose values keep each pixel's
// bit (none, trivial, or a table of 0 and an odd value) copies the bits a
// word at a time; false for any other blit.
bool CopyBitRows(const Blt& b, const std::vector<RECTL>& clips) {
  if (b.mask != nullptr || b.fg != 0xCC || b.trg->iBitmapFormat != BMF_1BPP || b.src->iBitmapFormat != BMF_1BPP)
    return false;
  if ((XLATEOBJ_iXlate(b.xlo, 0) & 1) != 0 || (XLATEOBJ_iXlate(b.xlo, 1) & 1) != 1) return false;
  const BYTE *srcLo, *srcHi, *trgLo, *trgHi;
  BitsRange(b.src, &srcLo, &srcHi);
  BitsRange(b.trg, &trgLo, &trgHi);
  if (srcLo < trgHi && trgLo < srcHi) return false;
  for (const RECTL& c : clips) {
    for (LONG y = c.top; y < c.bottom; ++y) {
      BYTE* to = static_cast<BYTE*>(b.trg->pvScan0) + static_cast<ptrdiff_t>(y) * b.trg->lDelta;
      const BYTE* from = static_cast<const BYTE*>(b.src->pvScan0) +
                         static_cast<ptrdiff_t>(b.src0.y + y - b.rcl.top) * b.src->lDelta;
      CopyBitRun(from, b.src0.x + c.left - b.rcl.left, to, c.left, c.right - c.left);
    }
  }
  return true;
}

// Any other SRCCOPY without mask between surfaces whose bits do not overlap:
// each row of translated source pixels is read, then written at once.
bool CopyTranslatedRows(const Blt& b, const std::vector<RECTL>& clips) {
  if (b.mask != nullptr || b.fg != 0xCC) return false;
  const BYTE *srcLo, *srcHi, *trgLo, *trgHi;
  BitsRange(b.src, &srcLo, &srcHi);
  BitsRange(b.trg, &trgLo, &trgHi);
  if (srcLo < trgHi && trgLo < srcHi) return false;
  std::vector<ULONG> values;
  for (const RECTL& c : clips) {
    values.resize(static_cast<size_t>(c.right - c.left));
    for (LONG y = c.top; y < c.bottom; ++y) {
      const LONG sy = b.src0.y + y - b.rcl.top, sx = b.src0.x + c.left - b.rcl.left;
      EngGetRowPixels(b.src, sy, sx, values.data(), c.right - c.left);
      EngXlateRow(b.xlo, values.data(), c.right - c.left);
      EngSetRowPixels(b.trg, y, c.left, values.data(), c.right - c.left);
    }
  }
  return true;
}

// The pixel loop: every pixel read, combined and written on its own.
void RunBltByPixel(const Blt& b, const std::vector<RECTL>& clips) {
  ULONG bpp = EngFormatBits(b.trg->iBitmapFormat);
  ULONG keep = bpp == 32 ? ~0u : ((1u << bpp) - 1);
  bool usesS = ROP3_USES_SOURCE(b.fg) || ROP3_USES_SOURCE(b.bg);
  bool usesP = ROP3_USES_PATTERN(b.fg) || ROP3_USES_PATTERN(b.bg);
  bool same = usesS && b.src->pvScan0 == b.trg->pvScan0;
  std::vector<ULONG> snap = same ? SnapSource(b) : std::vector<ULONG>{};
  LONG w = b.rcl.right - b.rcl.left;
  for (const RECTL& c : clips) {
    for (LONG y = c.top; y < c.bottom; ++y) {
      for (LONG x = c.left; x < c.right; ++x) {
        LONG ox = x - b.rcl.left, oy = y - b.rcl.top;
        BYTE rop = b.fg;
        if (b.mask != nullptr && EngGetPixel(b.mask, b.mask0.x + ox, b.mask0.y + oy) == 0) rop = b.bg;
        ULONG S = 0;
        if (usesS) {
          ULONG raw = same ? snap[static_cast<size_t>(oy * w + ox)] : EngGetPixel(b.src, b.src0.x + ox, b.src0.y + oy);
          S = XLATEOBJ_iXlate(b.xlo, raw);
        }
        ULONG P = usesP ? EngPatternPixel(b.pat, x, y) : 0;
        ULONG D = ROP3_USES_DEST(rop) ? EngGetPixel(b.trg, x, y) : 0;
        EngSetPixel(b.trg, x, y, EngRop3(rop, P, S, D) & keep);
      }
    }
  }
}

// Row functions of a ROP3: out[i] = rop(P[i], S[i], D[i]) for i < n. The
// common ROP3s have their own loop; any other goes through EngRop3.
typedef void (*RopRowFn)(BYTE rop, const ULONG* P, const ULONG* S, const ULONG* D, ULONG* out, LONG n);

template <class Op>
void RopRow(const ULONG* P, const ULONG* S, const ULONG* D, ULONG* out, LONG n, Op op) {
  for (LONG i = 0; i < n; ++i) out[i] = op(P[i], S[i], D[i]);
}
void RowSrcCopy(BYTE, const ULONG* P, const ULONG* S, const ULONG* D, ULONG* out, LONG n) {
  RopRow(P, S, D, out, n, [](ULONG, ULONG s, ULONG) { return s; });
}
void RowSrcAnd(BYTE, const ULONG* P, const ULONG* S, const ULONG* D, ULONG* out, LONG n) {
  RopRow(P, S, D, out, n, [](ULONG, ULONG s, ULONG d) { return s & d; });
}
void RowSrcPaint(BYTE, const ULONG* P, const ULONG* S, const ULONG* D, ULONG* out, LONG n) {
  RopRow(P, S, D, out, n, [](ULONG, ULONG s, ULONG d) { return s | d; });
}
void RowSrcInvert(BYTE, const ULONG* P, const ULONG* S, const ULONG* D, ULONG* out, LONG n) {
  RopRow(P, S, D, out, n, [](ULONG, ULONG s, ULONG d) { return s ^ d; });
}
void RowNotSrcCopy(BYTE, const ULONG* P, const ULONG* S, const ULONG* D, ULONG* out, LONG n) {
  RopRow(P, S, D, out, n, [](ULONG, ULONG s, ULONG) { return ~s; });
}
void RowMergeCopy(BYTE, const ULONG* P, const ULONG* S, const ULONG* D, ULONG* out, LONG n) {
  RopRow(P, S, D, out, n, [](ULONG p, ULONG s, ULONG) { return p & s; });
}
void RowPatCopy(BYTE, const ULONG* P, const ULONG* S, const ULONG* D, ULONG* out, LONG n) {
  RopRow(P, S, D, out, n, [](ULONG p, ULONG, ULONG) { return p; });
}
void RowPatInvert(BYTE, const ULONG* P, const ULONG* S, const ULONG* D, ULONG* out, LONG n) {
  RopRow(P, S, D, out, n, [](ULONG p, ULONG, ULONG d) { return p ^ d; });
}
void RowDestWhereSource(BYTE, const ULONG* P, const ULONG* S, const ULONG* D, ULONG* out, LONG n) {
  // 0xB8: the destination where the source is set, the pattern elsewhere.
  RopRow(P, S, D, out, n, [](ULONG p, ULONG s, ULONG d) { return (s & d) | (~s & p); });
}
void RowPatternWhereSource(BYTE, const ULONG* P, const ULONG* S, const ULONG* D, ULONG* out, LONG n) {
  // 0xE2: the pattern where the source is set, the destination elsewhere.
  RopRow(P, S, D, out, n, [](ULONG p, ULONG s, ULONG d) { return (s & p) | (~s & d); });
}
void RowAnyRop(BYTE rop, const ULONG* P, const ULONG* S, const ULONG* D, ULONG* out, LONG n) {
  for (LONG i = 0; i < n; ++i) out[i] = EngRop3(rop, P[i], S[i], D[i]);
}

struct RopRowEntry {
  BYTE rop;
  RopRowFn fn;
};
constexpr RopRowEntry kRopRows[] = {
    {0xCC, RowSrcCopy},   {0x88, RowSrcAnd},    {0xEE, RowSrcPaint},       {0x66, RowSrcInvert},
    {0x33, RowNotSrcCopy}, {0xC0, RowMergeCopy}, {0xF0, RowPatCopy},       {0x5A, RowPatInvert},
    {0xB8, RowDestWhereSource}, {0xE2, RowPatternWhereSource},
};

// The row function of a ROP3, chosen once a blit.
RopRowFn RopRowOf(BYTE rop) {
  for (const RopRowEntry& e : kRopRows) {
    if (e.rop == rop) return e.fn;
  }
  return RowAnyRop;
}

// The rows of a blit: each row's source (translated), pattern, destination
// and mask values read at once, combined by the ROP3s' row functions and
// written at once; the same pixels as the pixel loop.
void RunBltRows(const Blt& b, const std::vector<RECTL>& clips) {
  const ULONG bpp = EngFormatBits(b.trg->iBitmapFormat);
  const ULONG keep = bpp == 32 ? ~0u : ((1u << bpp) - 1);
  const bool usesS = ROP3_USES_SOURCE(b.fg) || ROP3_USES_SOURCE(b.bg);
  const bool usesP = ROP3_USES_PATTERN(b.fg) || ROP3_USES_PATTERN(b.bg);
  const bool usesD = ROP3_USES_DEST(b.fg) || (b.mask != nullptr && ROP3_USES_DEST(b.bg));
  const bool same = usesS && b.src->pvScan0 == b.trg->pvScan0;
  const std::vector<ULONG> snap = same ? SnapSource(b) : std::vector<ULONG>{};
  const RopRowFn fg = RopRowOf(b.fg), bg = RopRowOf(b.bg);
  const LONG w = b.rcl.right - b.rcl.left;
  std::vector<ULONG> S, P, D, M, out, outBg;
  for (const RECTL& c : clips) {
    const LONG n = c.right - c.left;
    if (n <= 0) continue;
    for (std::vector<ULONG>* v : {&S, &P, &D, &M, &out, &outBg}) v->assign(static_cast<size_t>(n), 0);
    for (LONG y = c.top; y < c.bottom; ++y) {
      const LONG ox = c.left - b.rcl.left, oy = y - b.rcl.top;
      if (usesS) {
        if (same) std::copy_n(snap.begin() + static_cast<ptrdiff_t>(oy) * w + ox, n, S.begin());
        else EngGetRowPixels(b.src, b.src0.y + oy, b.src0.x + ox, S.data(), n);
        EngXlateRow(b.xlo, S.data(), n);
      }
      if (usesP) EngPatternRow(b.pat, y, c.left, n, P.data());
      if (usesD) EngGetRowPixels(b.trg, y, c.left, D.data(), n);
      fg(b.fg, P.data(), S.data(), D.data(), out.data(), n);
      if (b.mask != nullptr) {
        EngGetRowPixels(b.mask, b.mask0.y + oy, b.mask0.x + ox, M.data(), n);
        // The background ROP3 reads the destination even when the
        // foreground one does not.
        if (!usesD && ROP3_USES_DEST(b.bg)) EngGetRowPixels(b.trg, y, c.left, D.data(), n);
        bg(b.bg, P.data(), S.data(), D.data(), outBg.data(), n);
        for (LONG i = 0; i < n; ++i) {
          if (M[static_cast<size_t>(i)] == 0) out[static_cast<size_t>(i)] = outBg[static_cast<size_t>(i)];
        }
      }
      for (ULONG& v : out) v &= keep;
      EngSetRowPixels(b.trg, y, c.left, out.data(), n);
    }
  }
}

// Whether the bits of two surfaces overlap.
bool BitsOverlap(const SURFOBJ* a, const SURFOBJ* c) {
  const BYTE *aLo, *aHi, *cLo, *cHi;
  BitsRange(a, &aLo, &aHi);
  BitsRange(c, &cLo, &cHi);
  return aLo < cHi && cLo < aHi;
}

// Whether the rows give what the pixel loop gives: the rows read what they
// combine before they write, so no surface read may share the target's bits
// (but a source that is the target itself, which both take from a copy).
bool RowsAreSafe(const Blt& b) {
  const bool usesS = ROP3_USES_SOURCE(b.fg) || ROP3_USES_SOURCE(b.bg);
  const bool usesP = ROP3_USES_PATTERN(b.fg) || ROP3_USES_PATTERN(b.bg);
  if (usesS && b.src->pvScan0 != b.trg->pvScan0 && BitsOverlap(b.src, b.trg)) return false;
  if (b.mask != nullptr && BitsOverlap(b.mask, b.trg)) return false;
  if (usesP && b.pat.kind == 3 && b.pat.pattern != nullptr && BitsOverlap(b.pat.pattern, b.trg)) return false;
  return true;
}

void RunBlt(const Blt& b, const std::vector<RECTL>& allClips, bool byPixel) {
  if (byPixel) return RunBltByPixel(b, allClips);
  if (CopyRows(b, allClips) || CopyBitRows(b, allClips) || CopyTranslatedRows(b, allClips)) return;
  const bool rows = b.mask == nullptr && !ROP3_USES_SOURCE(b.fg);
  const std::vector<RECTL> rest = rows ? PaintPatternRows(b, allClips) : std::vector<RECTL>{};
  const std::vector<RECTL>& clips = rows ? rest : allClips;
  if (RowsAreSafe(b)) RunBltRows(b, clips);
  else RunBltByPixel(b, clips);
}

struct DeviceBlt {
  SURFOBJ* src;
  SURFOBJ* mask;
  CLIPOBJ* pco;
  XLATEOBJ* xlo;
  RECTL rcl;
  POINTL* src0;
  POINTL* mask0;
  BRUSHOBJ* pbo;
  POINTL* brush;
  ROP4 rop4;
};

// The blit drawn on the temporary bitmap of a device surface.
BOOL BltOnTemp(SURFOBJ* tmp, POINTL off, void* ctx) {
  DeviceBlt* d = static_cast<DeviceBlt*>(ctx);
  RECTL r = EngMovedRect(d->rcl, off);
  POINTL org = EngMovedOrigin(d->brush, off);
  CLIPOBJ* clip = EngClipOffset(d->pco, off, d->rcl);
  BOOL ok = EngBitBlt(tmp, d->src, d->mask, clip, d->xlo, &r, d->src0, d->mask0, d->pbo, &org, d->rop4);
  PlatClipDelete(clip);
  return ok;
}



// EngBitBlt, through the row paths or (byPixel) the pixel loop alone.
BOOL BitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
            POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4, bool byPixel) {
  Blt b{};
  b.fg = ROP4_FGROP3(rop4);
  b.bg = ROP4_BGROP3(rop4);
  bool usesS = ROP3_USES_SOURCE(b.fg) || ROP3_USES_SOURCE(b.bg);
  bool usesP = ROP3_USES_PATTERN(b.fg) || ROP3_USES_PATTERN(b.bg);
  // Without a mask surface a one-bit source serves as the mask.
  SURFOBJ* mask = ROP4_USES_MASK(rop4) ? (psoMask != nullptr ? psoMask : psoSrc) : nullptr;
  POINTL maskAt = psoMask != nullptr ? (pptlMask != nullptr ? *pptlMask : POINTL{0, 0})
                                     : (pptlSrc != nullptr ? *pptlSrc : POINTL{0, 0});
  bool bad = psoTrg == nullptr || prclTrg == nullptr || (usesS && (!EngHasBits(psoSrc) || pptlSrc == nullptr)) ||
             (usesP && pbo == nullptr) ||
             (ROP4_USES_MASK(rop4) && (!EngHasBits(mask) || mask->iBitmapFormat != BMF_1BPP));
  if (bad) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL rcl = *prclTrg;
  if (!EngHasBits(psoTrg)) {
    DeviceBlt d{psoSrc, psoMask, pco, pxlo, rcl, pptlSrc, pptlMask, pbo, pptlBrush, rop4};
    bool needDest = ROP3_USES_DEST(b.fg) || ROP3_USES_DEST(b.bg);
    return EngDrawOnDevice(psoTrg, rcl, pco, needDest, BltOnTemp, &d);
  }
  b.trg = psoTrg;
  b.src = psoSrc;
  b.mask = mask;
  b.xlo = pxlo;
  b.src0 = usesS ? *pptlSrc : POINTL{0, 0};
  b.mask0 = maskAt;
  b.pat = EngPatternOf(usesP ? pbo : nullptr, pptlBrush);
  if (!EngIntersect(rcl, EngSurfRect(psoTrg), &b.rcl)) return TRUE;
  // Keep the source and mask points in step with the clipped rectangle.
  b.src0.x += b.rcl.left - rcl.left;
  b.src0.y += b.rcl.top - rcl.top;
  b.mask0.x += b.rcl.left - rcl.left;
  b.mask0.y += b.rcl.top - rcl.top;
  if (usesS) {
    RECTL before = b.rcl;
    if (!LimitToSurface(&b.rcl, &b.src0, psoSrc)) return TRUE;
    b.mask0.x += b.rcl.left - before.left;
    b.mask0.y += b.rcl.top - before.top;
  }
  if (mask != nullptr) {
    RECTL before = b.rcl;
    if (!LimitToSurface(&b.rcl, &b.mask0, mask)) return TRUE;
    b.src0.x += b.rcl.left - before.left;
    b.src0.y += b.rcl.top - before.top;
  }
  RunBlt(b, EngClipRects(pco, b.rcl), byPixel);
  EngTouch(psoTrg);
  return TRUE;
}

}  // namespace

BOOL WINAPI EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                      ROP4 rop4) {
  return BitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4, false);
}

BOOL EngBitBltByPixel(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                      ROP4 rop4) {
  return BitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4, true);
}

BOOL WINAPI EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                        POINTL* pptlSrc) {
  return EngBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr, nullptr, 0xCCCC);
}
