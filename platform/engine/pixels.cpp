// Pixel access for the bitmap formats (1 bit with the leftmost pixel in the
// high bit, 4 bits with the high nibble first, 8 to 32 bits little-endian),
// raster operations on pixel values, the span painter and the drawing of
// device surfaces through a temporary bitmap and the driver's DrvCopyBits.
#include <cstring>

#include "engine/engine.h"
#include "win/error.h"

namespace {

// The stride is signed, so a bottom-up bitmap, whose rows run backwards in memory, needs no case
// of its own. Coordinates are not checked here or in the pixel functions; callers clip first.
BYTE* Row(const SURFOBJ* pso, LONG y) { return static_cast<BYTE*>(pso->pvScan0) + y * pso->lDelta; }

}  // namespace

ULONG EngGetPixel(const SURFOBJ* pso, LONG x, LONG y) {
  const BYTE* r = Row(pso, y);
  switch (pso->iBitmapFormat) {
    // Pixel 10 is in byte 1, shifted down by 7 - 2 = 5.
    case BMF_1BPP: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    case BMF_4BPP: return (x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4);
    case BMF_8BPP: return r[x];
    case BMF_16BPP: return r[2 * x] | (r[2 * x + 1] << 8);
    case BMF_24BPP: return r[3 * x] | (r[3 * x + 1] << 8) | (static_cast<ULONG>(r[3 * x + 2]) << 16);
    case BMF_32BPP:
      // The top byte is made unsigned before the shift, as 24 places would run into the sign bit
      // of an int.
      return r[4 * x] | (r[4 * x + 1] << 8) | (static_cast<ULONG>(r[4 * x + 2]) << 16) |
             (static_cast<ULONG>(r[4 * x + 3]) << 24);
    default: return 0;
  }
}

// Bits of v beyond the pixel's depth are dropped. The formats below 8 bits read the byte and put
// it back, so the neighbouring pixels in it survive.
void EngSetPixel(SURFOBJ* pso, LONG x, LONG y, ULONG v) {
  BYTE* r = Row(pso, y);
  switch (pso->iBitmapFormat) {
    case BMF_1BPP: {
      BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
      r[x >> 3] = static_cast<BYTE>((v & 1) ? (r[x >> 3] | bit) : (r[x >> 3] & ~bit));
      break;
    }
    case BMF_4BPP:
      r[x >> 1] = static_cast<BYTE>((x & 1) ? ((r[x >> 1] & 0xF0) | (v & 0x0F)) : ((r[x >> 1] & 0x0F) | (v << 4)));
      break;
    case BMF_8BPP: r[x] = static_cast<BYTE>(v); break;
    case BMF_16BPP:
      r[2 * x] = static_cast<BYTE>(v);
      r[2 * x + 1] = static_cast<BYTE>(v >> 8);
      break;
    case BMF_24BPP:
      r[3 * x] = static_cast<BYTE>(v);
      r[3 * x + 1] = static_cast<BYTE>(v >> 8);
      r[3 * x + 2] = static_cast<BYTE>(v >> 16);
      break;
    case BMF_32BPP:
      for (int i = 0; i < 4; ++i) r[4 * x + i] = static_cast<BYTE>(v >> (8 * i));
      break;
    default: break;
  }
}

void EngSetRowPixels(SURFOBJ* pso, LONG y, LONG x0, const ULONG* values, LONG count) {
  BYTE* r = Row(pso, y);
  switch (pso->iBitmapFormat) {
    case BMF_1BPP: {
      // Bit by bit up to a byte edge and after the last whole byte; the
      // whole bytes between are made from eight values at once.
      LONG i = 0, x = x0;
      // Works on the current i and x by reference, so the loops before and after the whole bytes
      // share it.
      auto one = [&] {
        const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
        r[x >> 3] = static_cast<BYTE>((values[i] & 1) ? (r[x >> 3] | bit) : (r[x >> 3] & ~bit));
      };
      for (; i < count && (x & 7) != 0; ++i, ++x) one();
      // Whole bytes are written without being read. For x0 = 5 and 14 pixels, 3 go singly up to x
      // = 8, 8 fill one byte, and 3 are left for the last loop.
      for (; count - i >= 8; i += 8, x += 8) {
        const ULONG* v = values + i;
        r[x >> 3] = static_cast<BYTE>((v[0] & 1) << 7 | (v[1] & 1) << 6 | (v[2] & 1) << 5 | (v[3] & 1) << 4 |
                                      (v[4] & 1) << 3 | (v[5] & 1) << 2 | (v[6] & 1) << 1 | (v[7] & 1));
      }
      for (; i < count; ++i, ++x) one();
      break;
    }
    case BMF_4BPP:
      for (LONG i = 0, x = x0; i < count; ++i, ++x) {
        const ULONG v = values[i];
        r[x >> 1] = static_cast<BYTE>((x & 1) ? ((r[x >> 1] & 0xF0) | (v & 0x0F)) : ((r[x >> 1] & 0x0F) | (v << 4)));
      }
      break;
    case BMF_8BPP:
      for (LONG i = 0; i < count; ++i) r[x0 + i] = static_cast<BYTE>(values[i]);
      break;
    case BMF_16BPP:
      for (LONG i = 0; i < count; ++i) {
        BYTE* p = r + 2 * (x0 + i);
        p[0] = static_cast<BYTE>(values[i]);
        p[1] = static_cast<BYTE>(values[i] >> 8);
      }
      break;
    case BMF_24BPP:
      for (LONG i = 0; i < count; ++i) {
        BYTE* p = r + 3 * (x0 + i);
        p[0] = static_cast<BYTE>(values[i]);
        p[1] = static_cast<BYTE>(values[i] >> 8);
        p[2] = static_cast<BYTE>(values[i] >> 16);
      }
      break;
    case BMF_32BPP:
      // Copies the value as it lies in memory, which on a little-endian machine is the byte order
      // EngSetPixel writes. The copy also works where the row is not aligned.
      for (LONG i = 0; i < count; ++i) std::memcpy(r + 4 * (x0 + i), &values[i], 4);
      break;
    default: break;
  }
}

void EngGetRowPixels(const SURFOBJ* pso, LONG y, LONG x0, ULONG* values, LONG count) {
  const BYTE* r = Row(pso, y);
  switch (pso->iBitmapFormat) {
    case BMF_1BPP:
      for (LONG i = 0, x = x0; i < count; ++i, ++x) values[i] = (r[x >> 3] >> (7 - (x & 7))) & 1;
      break;
    case BMF_4BPP:
      for (LONG i = 0, x = x0; i < count; ++i, ++x) values[i] = (x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4);
      break;
    case BMF_8BPP:
      for (LONG i = 0; i < count; ++i) values[i] = r[x0 + i];
      break;
    case BMF_16BPP:
      for (LONG i = 0; i < count; ++i) {
        const BYTE* p = r + 2 * (x0 + i);
        values[i] = p[0] | (p[1] << 8);
      }
      break;
    case BMF_24BPP:
      for (LONG i = 0; i < count; ++i) {
        const BYTE* p = r + 3 * (x0 + i);
        values[i] = p[0] | (p[1] << 8) | (static_cast<ULONG>(p[2]) << 16);
      }
      break;
    case BMF_32BPP:
      for (LONG i = 0; i < count; ++i) std::memcpy(&values[i], r + 4 * (x0 + i), 4);
      break;
    default:
      // An unknown format reads as zeros, as in EngGetPixel, so the caller's buffer is always
      // filled.
      for (LONG i = 0; i < count; ++i) values[i] = 0;
      break;
  }
}

// Bit i of the code is the result for P, S and D taken as the bits of i, with P highest. The cases
// are shortcuts for common codes and give what the loop would. For 0x22, bits 1 and 5 are set, so
// the terms join to ~S & D. Complements also set bits above the pixel's depth, which the caller
// has to mask off.
ULONG EngRop3(BYTE rop, ULONG P, ULONG S, ULONG D) {
  switch (rop) {
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0xCC: return S;
    case 0xF0: return P;
    case 0xAA: return D;
    case 0x33: return ~S;
    case 0x0F: return ~P;
    case 0x55: return ~D;
    case 0x66: return S ^ D;
    case 0x88: return S & D;
    case 0xEE: return S | D;
    case 0x5A: return P ^ D;
    default: break;
  }
  ULONG r = 0;
  for (int i = 0; i < 8; ++i) {
    if ((rop >> i) & 1) r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
  }
  return r;
}

// The source bit of i is ignored, so both halves of the code agree whatever S is. R2_COPYPEN is
// 13: t = 12 has bits 2 and 3 set, which means P = 1, so bits 4 to 7 are set and the result is
// 0xF0.
BYTE EngMixToRop3(ULONG r2) {
  ULONG t = (r2 - 1) & 0x0F;  // bit (P * 2 + D) of the binary operation
  BYTE rop = 0;
  for (int i = 0; i < 8; ++i) {
    int p = (i >> 2) & 1, d = i & 1;
    if ((t >> (p * 2 + d)) & 1) rop = static_cast<BYTE>(rop | (1 << i));
  }
  return rop;
}

// The result is built aside before it is stored, so out may be one of the inputs, as
// EngDrawOnDevice does. Rectangles that only touch count as empty, and out is written even then.
bool EngIntersect(const RECTL& a, const RECTL& b, RECTL* out) {
  RECTL r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
          a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  *out = r;
  return r.left < r.right && r.top < r.bottom;
}

// Paints x0 up to but not including x1, clipped to each rectangle. EngPaintRun is tried first;
// where it declines with false, the piece goes to the slower loop by pixel.
void EngPaintSpan(const EngPainter& pt, LONG y, LONG x0, LONG x1) {
  // A hatch whose background takes its own ROP3 is painted pixel by pixel.
  const bool oneRop = pt.rop3 == pt.bgRop3 || pt.pat.kind != 2;
  for (const RECTL& c : *pt.clips) {
    if (y < c.top || y >= c.bottom) continue;
    LONG a = x0 > c.left ? x0 : c.left;
    LONG b = x1 < c.right ? x1 : c.right;
    if (a >= b) continue;
    if (oneRop && EngPaintRun(pt.pso, pt.rop3, pt.pat, y, a, b)) continue;
    // The slow loop walks a clip list itself, so it gets a copy of the painter with this one piece
    // as its list; the full list would be walked again for each rectangle.
    const std::vector<RECTL> one{RECTL{a, y, b, y + 1}};
    EngPainter part = pt;
    part.clips = &one;
    EngPaintSpanByPixel(part, y, a, b);
  }
}

void EngPaintSpanByPixel(const EngPainter& pt, LONG y, LONG x0, LONG x1) {
  ULONG bpp = EngFormatBits(pt.pso->iBitmapFormat);
  // A shift by 32 is undefined, so full depth has its own case.
  ULONG mask = bpp == 32 ? ~0u : ((1u << bpp) - 1);
  bool usesP = ROP3_USES_PATTERN(pt.rop3);
  bool usesD = ROP3_USES_DEST(pt.rop3);
  for (const RECTL& c : *pt.clips) {
    if (y < c.top || y >= c.bottom) continue;
    LONG a = x0 > c.left ? x0 : c.left;
    LONG b = x1 < c.right ? x1 : c.right;
    for (LONG x = a; x < b; ++x) {
      // Background pixels of the pattern take the second code if the two differ.
      BYTE rop = pt.rop3 != pt.bgRop3 && EngPatternIsBack(pt.pat, x, y) ? pt.bgRop3 : pt.rop3;
      // 0xAA leaves the destination as it is, so nothing is read or written.
      if (rop == 0xAA) continue;
      // usesP and usesD describe the foreground code only, so both operands are fetched if the
      // background code was chosen.
      ULONG P = usesP || rop != pt.rop3 ? EngPatternPixel(pt.pat, x, y) : 0;
      ULONG D = usesD || rop != pt.rop3 ? EngGetPixel(pt.pso, x, y) : 0;
      // Masked because complements fill all 32 bits: at 8 bits, code 0x55 on 0x0F gives
      // 0xFFFFFFF0, stored as 0xF0. There is no source, hence the 0.
      EngSetPixel(pt.pso, x, y, EngRop3(rop, P, 0, D) & mask);
    }
  }
}

// The low byte of mix is for the foreground, the next for the background, and a zero background
// takes the foreground's code. Mix 0x0B0D gives 0xF0 and 0xAA, so the background is left
// untouched. The clip list is kept by pointer and must outlive the painter.
EngPainter EngMakePainter(SURFOBJ* pso, BRUSHOBJ* pbo, const POINTL* pptlBrush, MIX mix,
                          const std::vector<RECTL>* clips) {
  EngPainter pt{};
  pt.pso = pso;
  pt.rop3 = EngMixToRop3(mix & 0xFF);
  ULONG back = (mix >> 8) & 0xFF;
  pt.bgRop3 = back != 0 ? EngMixToRop3(back) : pt.rop3;
  pt.pat = EngPatternOf(pbo, pptlBrush);
  pt.clips = clips;
  return pt;
}

// Device surfaces --------------------------------------------------------------------

namespace {

// Resets the surface's re-entry mark on every path out.
struct SimGuard {
  EngSurf* s;
  ~SimGuard() { --s->simDepth; }
};

}  // namespace

// Draws into a temporary bitmap the size of the visible area, then has the driver copy it to the
// device. Nothing visible counts as success. draw gets the bitmap and the offset that takes device
// coordinates into it.
BOOL EngDrawOnDevice(SURFOBJ* pso, const RECTL& rcl, CLIPOBJ* pco, bool needDest, EngDrawFn draw, void* ctx) {
  EngSurf* s = EngSurfOf(pso);
  RECTL area;
  if (pco != nullptr && pco->iDComplexity != DC_TRIVIAL) {
    if (!EngIntersect(rcl, pco->rclBounds, &area)) return TRUE;
  } else {
    area = rcl;
  }
  if (!EngIntersect(area, EngSurfRect(pso), &area)) return TRUE;
  PFN_DrvCopyBits copy = EngHookAs<PFN_DrvCopyBits>(PlatSurfaceHook(pso, INDEX_DrvCopyBits));
  // A driver that punts a device surface back to the engine cannot be served
  // again through its own DrvCopyBits.
  if (s == nullptr || copy == nullptr || s->simDepth > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A surface whose format has no known depth is drawn in 24 bits.
  ULONG format = EngFormatBits(pso->iBitmapFormat) != 0 ? pso->iBitmapFormat : BMF_24BPP;
  SIZEL size{area.right - area.left, area.bottom - area.top};
  HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, format, BMF_TOPDOWN, nullptr));
  if (h == nullptr) return FALSE;
  SURFOBJ* tmp = EngLockSurface(h);
  ++s->simDepth;
  // Set up right after the count goes up, so each return from here on brings it down again.
  SimGuard guard{s};
  RECTL whole{0, 0, size.cx, size.cy};
  POINTL at{area.left, area.top};
  BOOL ok = TRUE;
  // An operation that reads the destination needs the device's present pixels in the bitmap first.
  if (needDest) {
    ok = copy(tmp, pso, nullptr, nullptr, &whole, &at);
  } else {
    // Pixels that the drawing leaves alone stay white.
    ULONG bpp = EngFormatBits(format);
    for (LONG y = 0; y < size.cy; ++y)
      for (LONG x = 0; x < size.cx; ++x) EngSetPixel(tmp, x, y, bpp == 32 ? 0x00FFFFFF : (1u << bpp) - 1);
  }
  // With area.left = 100, the offset is -100 and device column 105 lands in column 5.
  if (ok) ok = draw(tmp, POINTL{-area.left, -area.top}, ctx);
  POINTL origin{0, 0};
  RECTL dest = area;
  // The clip goes along because area allowed only for its bounding rectangle. If the fetch or the
  // drawing failed, nothing is copied back.
  if (ok) ok = copy(pso, tmp, pco, nullptr, &dest, &origin);
  // Reached on failure too, so the bitmap is unlocked and then deleted either way.
  EngUnlockSurface(tmp);
  EngDeleteSurface(h);
  return ok;
}
