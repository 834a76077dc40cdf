// Inside the stand-in GDI engine: the private records behind the public
// objects (each begins with its public record), the registry of live objects,
// pixel access, raster operations and the span painter that every drawing
// call ends in.
#pragma once

#include <cstdint>
#include <vector>

#include "win/ddi.h"
#include "win/plat.h"

// Kinds of engine objects in the registry.
enum EngKind : int {
  kEngSurface = 1,
  kEngDevice,
  kEngPalette,
  kEngClip,
  kEngPath,
  kEngBrush,
  kEngXlate,
  kEngXform,
  kEngSemaphore,
  kEngFont,
  kEngStr,
};

// Records a live object with the function that frees it when the platform is
// reset; EngForget drops it (the caller frees). EngIsLive answers whether p is
// a live object of that kind.
void EngRemember(void* p, EngKind kind, void (*destroy)(void*));
void EngForget(void* p);
bool EngIsLive(const void* p, EngKind kind);

struct EngDevice;

// A surface: bitmap or device surface.
struct EngSurf {
  SURFOBJ so;
  FLONG flHooks;
  BOOL banding;
  BYTE* ownBits;   // engine-allocated bits, or NULL
  EngDevice* dev;  // set by EngAssociateSurface
  int simDepth;    // drawing through the driver's DrvCopyBits in progress
};
// The private record of a SURFOBJ the engine made, or NULL.
EngSurf* EngSurfOf(const SURFOBJ* pso);
// The driver function iFunc of the surface's device, or NULL.
PFN EngDeviceFunc(const SURFOBJ* pso, ULONG iFunc);
// A hook of the table as the function type it has.
template <class F>
F EngHookAs(PFN pfn) {
  return reinterpret_cast<F>(pfn);
}

struct EngPalette {
  ULONG mode;
  std::vector<ULONG> colors;  // PAL_INDEXED: 0x00BBGGRR
  ULONG masks[3];             // PAL_BITFIELDS: red, green, blue
};
// The palette of a handle, or NULL.
EngPalette* EngPaletteOf(HPALETTE hpal);
// RGB (0x00BBGGRR) of a pixel value under a palette, and back (nearest entry
// for an indexed palette).
ULONG EngPalToRgb(const EngPalette* pal, ULONG value);
ULONG EngRgbToPal(const EngPalette* pal, ULONG rgb);

// What a device's driver answered in its DEVINFO (PlatDevSetInfo).
struct EngDeviceInfo {
  bool known;          // the host handed the DEVINFO on
  FLONG caps;          // flGraphicsCaps
  ULONG ditherFormat;  // iDitherFormat
  LONG cxDither, cyDither;
  EngPalette palette;  // copy of hpalDefault; mode 0 when there was none
};
// The DEVINFO of the device pso is associated with, NULL for a surface of no
// device or a device never given one.
const EngDeviceInfo* EngDeviceInfoOf(const SURFOBJ* pso);
// The driver's PDEV of the device pso is associated with, or NULL.
DHPDEV EngDevicePdev(const SURFOBJ* pso);

// The palettes of a translation the host built from two palettes (false for
// other translations).
bool EngXlatePalettes(XLATEOBJ* pxlo, const EngPalette** src, const EngPalette** dst);

// Pixels -------------------------------------------------------------------------
// Bits a pixel of a BMF_ format (0 for one the engine cannot draw).
ULONG EngFormatBits(ULONG iFormat);
// Whether the engine can read and write pixels of the surface.
bool EngHasBits(const SURFOBJ* pso);
ULONG EngGetPixel(const SURFOBJ* pso, LONG x, LONG y);
void EngSetPixel(SURFOBJ* pso, LONG x, LONG y, ULONG value);
// Pixels x0 .. x0 + count - 1 of row y set to values[0 .. count - 1], as
// EngSetPixel sets them one by one.
void EngSetRowPixels(SURFOBJ* pso, LONG y, LONG x0, const ULONG* values, LONG count);
// Pixels x0 .. x0 + count - 1 of row y into values, as EngGetPixel reads them
// one by one.
void EngGetRowPixels(const SURFOBJ* pso, LONG y, LONG x0, ULONG* values, LONG count);
// Each of values[0 .. count - 1] through the translation, as XLATEOBJ_iXlate
// translates them one by one.
void EngXlateRow(XLATEOBJ* pxlo, ULONG* values, LONG count);
// The value of ROP3 rop for pattern P, source S and destination D, bit by bit.
ULONG EngRop3(BYTE rop, ULONG P, ULONG S, ULONG D);
// The ROP3 of a binary raster operation (R2_ code 1 .. 16) on pen and destination.
BYTE EngMixToRop3(ULONG r2);

// The ceilings of (start + k * step) / den for k = 0, 1, 2 ... (den > 0), one
// after the other without a division: the numerator is kept as a floored
// quotient and a remainder 0 <= r < den.
struct EngCeilSteps {
  int64_t q, r, den, stepQ, stepR;
  EngCeilSteps(int64_t start, int64_t step, int64_t denominator) : den(denominator) {
    Split(start, &q, &r);
    Split(step, &stepQ, &stepR);
  }
  LONG Value() const { return static_cast<LONG>(r != 0 ? q + 1 : q); }
  void Next() {
    q += stepQ;
    r += stepR;
    if (r >= den) r -= den, ++q;
  }

 private:
  void Split(int64_t x, int64_t* quot, int64_t* rem) const {
    *quot = x / den;
    *rem = x % den;
    if (*rem < 0) *rem += den, --*quot;
  }
};

// Rectangles ---------------------------------------------------------------------
// Intersection of two rectangles into *out; false when empty.
bool EngIntersect(const RECTL& a, const RECTL& b, RECTL* out);
// The rectangles of pco within bounds (surface size and more), in top-down
// order; a NULL or trivial clip gives bounds itself.
std::vector<RECTL> EngClipRects(const CLIPOBJ* pco, const RECTL& bounds);
// A new engine clip of pco's rectangles within bounds, moved by off; the
// caller deletes it with PlatClipDelete.
CLIPOBJ* EngClipOffset(const CLIPOBJ* pco, POINTL off, const RECTL& bounds);
// The surface's rectangle (0, 0, cx, cy).
RECTL EngSurfRect(const SURFOBJ* pso);
// A rectangle moved by off.
inline RECTL EngMovedRect(const RECTL& r, POINTL off) {
  return RECTL{r.left + off.x, r.top + off.y, r.right + off.x, r.bottom + off.y};
}
// A brush or halftone origin (0, 0 for NULL) moved by off.
inline POINTL EngMovedOrigin(const POINTL* org, POINTL off) {
  return org != nullptr ? POINTL{org->x + off.x, org->y + off.y} : off;
}

// Brushes as the engine paints them -----------------------------------------------------
struct EngPattern {
  int kind;           // 0 none, 1 solid, 2 monochrome 8x8 (hatch), 3 surface, 4 dither cell
  ULONG solid;        // kind 1
  BYTE mono[8];       // kind 2: row bits, MSB leftmost, 1 = foreground
  ULONG fore, back;   // kind 2
  SURFOBJ* pattern;   // kind 3
  XLATEOBJ* xlate;    // kind 3
  const ULONG* cell;  // kind 4: cx x cy target pixel values, row by row (owned by the brush)
  LONG cx, cy;        // kind 4
  POINTL org;         // brush origin
};
// The pattern of a brush for the engine's own drawing; kind 0 without a brush.
EngPattern EngPatternOf(BRUSHOBJ* pbo, const POINTL* pptlBrush);
// The pattern's pixel value at device pixel (x, y).
ULONG EngPatternPixel(const EngPattern& pat, LONG x, LONG y);
// The pattern's pixel values at device pixels x .. x + count - 1 of row y
// into values, as EngPatternPixel gives them one by one (the row's cell
// found once, the column stepped without division).
void EngPatternRow(const EngPattern& pat, LONG y, LONG x, LONG count, ULONG* values);
// Whether (x, y) is a background pixel of a hatch pattern.
bool EngPatternIsBack(const EngPattern& pat, LONG x, LONG y);

// Span painting: pixels [x0, x1) of row y through the ROP3 with the pattern,
// limited to the clip rectangles.
// A hatch's background pixels take bgRop3 (R2_NOP's 0xAA leaves them).
struct EngPainter {
  SURFOBJ* pso;
  BYTE rop3;
  BYTE bgRop3;
  EngPattern pat;
  const std::vector<RECTL>* clips;
};
void EngPaintSpan(const EngPainter& painter, LONG y, LONG x0, LONG x1);
// The same, pixel by pixel: each pixel read, combined and written on its own.
// EngPaintSpan paints rows a byte at a time where it can, with the same pixels.
void EngPaintSpanByPixel(const EngPainter& painter, LONG y, LONG x0, LONG x1);
// Pixels [x0, x1) of row y (inside the surface) through rop3 with the
// pattern, a byte at a time, as EngPaintSpanByPixel paints them with one ROP3
// for every pixel. False, with nothing painted, for what it does not paint:
// a surface format the engine cannot draw, a pattern of no width, or one
// whose row repeats only after more than 256 bytes.
bool EngPaintRun(SURFOBJ* pso, BYTE rop3, const EngPattern& pat, LONG y, LONG x0, LONG x1);
// A painter for a drawing call: the ROP3s of the mix's two R2 codes, the
// brush's pattern and the clip rectangles.
EngPainter EngMakePainter(SURFOBJ* pso, BRUSHOBJ* pbo, const POINTL* pptlBrush, MIX mix,
                          const std::vector<RECTL>* clips);
// Marks a surface as changed (new iUniq).
void EngTouch(SURFOBJ* pso);

// EngBitBlt on a bitmap target with every pixel read, combined and written
// on its own, the paths by rows left out: what the rows must equal.
BOOL EngBitBltByPixel(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                      ROP4 rop4);

// Device surfaces: runs draw on a temporary bitmap of the area of prcl (in the
// device's format, its pixels first read with the driver's DrvCopyBits when
// needDest) and copies the result to the device with DrvCopyBits. The callback
// gets the bitmap and the offset to add to device coordinates.
typedef BOOL (*EngDrawFn)(SURFOBJ* psoTmp, POINTL offset, void* ctx);
BOOL EngDrawOnDevice(SURFOBJ* pso, const RECTL& rcl, CLIPOBJ* pco, bool needDest, EngDrawFn draw, void* ctx);

// Paths as polygons ----------------------------------------------------------------------
struct EngFigure {
  std::vector<POINTFIX> pts;  // flattened points, first point repeated never
  bool closed;
  bool resetStyle;
};
// The path flattened to polygons (Beziers become lines).
std::vector<EngFigure> EngFlattenPath(PATHOBJ* ppo);
// Fills the polygons by the pixel-centre rule (FP_ALTERNATEMODE or
// FP_WINDINGMODE), each figure closed.
void EngFillPolygons(const EngPainter& painter, const std::vector<EngFigure>& figs, FLONG mode);
// A copy of the path moved by off pixels; the caller deletes it.
PATHOBJ* EngPathOffset(PATHOBJ* ppo, POINTL off);
// Draws a path on a temporary surface at `off`: runs draw(path, clip, &org)
// with the path, pco's clip within `area` and the brush origin (0, 0 for NULL)
// moved by `off`, then frees the moved copies. FALSE when the path cannot be
// copied, else draw's result.
template <class Draw>
BOOL EngDrawPathMoved(PATHOBJ* ppo, const CLIPOBJ* pco, const POINTL* org, const RECTL& area, POINTL off,
                      Draw draw) {
  PATHOBJ* moved = EngPathOffset(ppo, off);
  CLIPOBJ* clip = EngClipOffset(pco, off, area);
  POINTL at = EngMovedOrigin(org, off);
  BOOL ok = moved != nullptr && draw(moved, clip, &at);
  PlatClipDelete(clip);
  EngDeletePath(moved);
  return ok;
}
// The bounds of a path in whole pixels (left/top floor, right/bottom ceiling + 1).
RECTL EngPathPixelBounds(PATHOBJ* ppo, LONG grow);
