// Brushes: the host's solid, hatch and pattern brushes, the choice between a
// palette entry and a dither for a solid colour, their realization by the
// driver (DrvRealizeBrush with the pattern, mask, translation and hatch as
// GDI passes them) and the pattern the engine paints with itself, a dithered
// colour with the cell of the driver's DrvDitherColor.
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "win/error.h"

namespace {

// The 8 x 8 hatch patterns, one byte a row, the leftmost pixel in the high
// bit; a set bit is a line (foreground).
constexpr BYTE kHatch[HS_DDI_MAX][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// The capabilities with which a device asks GDI to dither solid colours.
constexpr FLONG kDitherCaps = GCAPS_COLOR_DITHER | GCAPS_MONO_DITHER;
// Larger dither cells than this are not asked for (the drivers' are 8 to 32).
constexpr LONG kMostDitherSide = 256;

// The engine's own realization of a dithered colour: what the device's
// DrvDitherColor answered, asked once for the brush as GDI asks once.
struct EngDither {
  enum State { kUnasked, kCell, kSolid, kNone };
  State state = kUnasked;
  ULONG format = 0;
  LONG cx = 0, cy = 0, stride = 0;
  std::vector<BYTE> bits;     // the cell as the driver filled it: rows padded to 32 bits, top first
  std::vector<ULONG> values;  // its pixels as values of the brush's target, row by row
  ULONG solid = 0;            // kSolid: the target value of the driver's index
};

struct EngBrush {
  BRUSHOBJ bo;
  int kind;  // 1 solid, 2 hatch, 3 pattern
  ULONG rgb;
  ULONG hatch;
  ULONG fore, back, rgbFore, rgbBack;
  SURFOBJ* target;
  SURFOBJ* pattern;
  XLATEOBJ* xlate;
  void* rbrush;   // the driver's realization
  void* pending;  // allocated during DrvRealizeBrush
  bool realizing;
  EngDither dither;  // kind 1 with iSolidColor 0xFFFFFFFF
};

void DestroyBrush(void* p) {
  EngBrush* b = static_cast<EngBrush*>(p);
  std::free(b->rbrush);
  std::free(b->pending);
  delete b;
}

EngBrush* BrushOf(BRUSHOBJ* pbo) { return EngIsLive(pbo, kEngBrush) ? reinterpret_cast<EngBrush*>(pbo) : nullptr; }

EngBrush* NewBrush(SURFOBJ* target, int kind) {
  EngBrush* b = new EngBrush{};
  b->kind = kind;
  b->target = target;
  b->bo.iSolidColor = 0xFFFFFFFF;
  EngRemember(b, kEngBrush, DestroyBrush);
  return b;
}

// Calls the driver's DrvRealizeBrush with a temporary 8 x 8 hatch bitmap, also
// passed as the mask, and a translation of its two indices (0 background,
// 1 foreground).
BOOL RealizeHatch(EngBrush* b, PFN_DrvRealizeBrush realize) {
  HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{8, 8}, 4, BMF_1BPP, BMF_TOPDOWN, nullptr));
  if (h == nullptr) return FALSE;
  SURFOBJ* pat = EngLockSurface(h);
  for (int y = 0; y < 8; ++y) static_cast<BYTE*>(pat->pvScan0)[y * pat->lDelta] = kHatch[b->hatch][y];
  ULONG table[2] = {b->back, b->fore};
  XLATEOBJ* xlo = PlatXlateCreateTable(table, 2, PAL_INDEXED, 0);
  BOOL ok = realize(&b->bo, b->target, pat, pat, xlo, b->hatch);
  PlatXlateDelete(xlo);
  EngUnlockSurface(pat);
  EngDeleteSurface(h);
  return ok;
}

// A solid colour the device cannot show or dither, as a pixel value of the
// target: white or black for 1 bit (index 1 white), the RGB value otherwise.
ULONG DitherlessValue(ULONG rgb, const SURFOBJ* target) {
  ULONG grey = ((rgb & 0xFF) * 5 + ((rgb >> 8) & 0xFF) * 9 + ((rgb >> 16) & 0xFF) * 2) >> 4;
  if (target != nullptr && target->iBitmapFormat == BMF_1BPP) return grey >= 128 ? 1 : 0;
  return rgb;
}

// The value on the brush's target of an index of the device's palette: the
// index itself on a surface of the device's dither format, else the nearest
// value of the palette entry's colour.
ULONG TargetValueOf(const EngDeviceInfo& info, const SURFOBJ* target, ULONG index) {
  if (target->iBitmapFormat == info.ditherFormat) return index;
  return DitherlessValue(EngPalToRgb(&info.palette, index), target);
}

// Asks the device's DrvDitherColor for the brush's colour once; a device
// that did not ask for dithering, has no DrvDitherColor or leaves the colour
// to GDI's halftoning (DCR_HALFTONE) gives no dither.
const EngDither& DitherOf(EngBrush* b) {
  EngDither& d = b->dither;
  if (d.state != EngDither::kUnasked) return d;
  d.state = EngDither::kNone;
  const EngDeviceInfo* info = EngDeviceInfoOf(b->target);
  if (info == nullptr || (info->caps & kDitherCaps) == 0) return d;
  auto ditherColor = EngHookAs<PFN_DrvDitherColor>(EngDeviceFunc(b->target, INDEX_DrvDitherColor));
  const ULONG bpp = EngFormatBits(info->ditherFormat);
  if (ditherColor == nullptr || bpp == 0 || info->cxDither <= 0 || info->cyDither <= 0 ||
      info->cxDither > kMostDitherSide || info->cyDither > kMostDitherSide)
    return d;
  d.format = info->ditherFormat;
  d.cx = info->cxDither;
  d.cy = info->cyDither;
  d.stride = static_cast<LONG>((static_cast<ULONG>(d.cx) * bpp + 31) / 32 * 4);
  std::vector<ULONG> cell(static_cast<size_t>(d.stride * d.cy) / sizeof(ULONG), 0);
  const ULONG mode = d.format == BMF_1BPP ? DM_MONOCHROME : DM_DEFAULT;
  const ULONG answer = ditherColor(EngDevicePdev(b->target), mode, b->rgb, cell.data());
  if (answer == DCR_SOLID) {
    d.state = EngDither::kSolid;
    d.solid = TargetValueOf(*info, b->target, cell[0]);
    return d;
  }
  if (answer != DCR_DRIVER) return d;
  d.bits.resize(static_cast<size_t>(d.stride * d.cy));
  std::memcpy(d.bits.data(), cell.data(), d.bits.size());
  SURFOBJ so{};
  so.pvScan0 = d.bits.data();
  so.lDelta = d.stride;
  so.iBitmapFormat = d.format;
  d.values.resize(static_cast<size_t>(d.cx * d.cy));
  for (LONG y = 0; y < d.cy; ++y)
    for (LONG x = 0; x < d.cx; ++x)
      d.values[static_cast<size_t>(y * d.cx + x)] = TargetValueOf(*info, b->target, EngGetPixel(&so, x, y));
  d.state = EngDither::kCell;
  return d;
}

// The driver's realization of a dithered colour: RB_DITHERCOLOR with the
// colour for a device that dithers on realization (or was never given its
// DEVINFO); otherwise the cell of its DrvDitherColor as a pattern of the
// device's own palette indices. FALSE when there is no cell to hand over.
BOOL RealizeDithered(EngBrush* b, PFN_DrvRealizeBrush realize) {
  const EngDeviceInfo* info = EngDeviceInfoOf(b->target);
  if (info == nullptr || (info->caps & GCAPS_DITHERONREALIZE) != 0)
    return realize(&b->bo, b->target, nullptr, nullptr, nullptr, RB_DITHERCOLOR | b->rgb);
  const EngDither& d = DitherOf(b);
  if (d.state != EngDither::kCell) return FALSE;
  HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{d.cx, d.cy}, d.stride, d.format, BMF_TOPDOWN, nullptr));
  if (h == nullptr) return FALSE;
  SURFOBJ* pat = EngLockSurface(h);
  for (LONG y = 0; y < d.cy; ++y)
    std::memcpy(static_cast<BYTE*>(pat->pvScan0) + y * pat->lDelta, d.bits.data() + y * d.stride,
                static_cast<size_t>(d.stride));
  XLATEOBJ* xlo = PlatXlateCreateTrivial();
  BOOL ok = realize(&b->bo, b->target, pat, nullptr, xlo, HS_DDI_MAX);
  PlatXlateDelete(xlo);
  EngUnlockSurface(pat);
  EngDeleteSurface(h);
  return ok;
}

}  // namespace

BRUSHOBJ* PlatBrushCreateSolid(SURFOBJ* psoTarget, ULONG iSolidColor, ULONG rgb) {
  EngBrush* b = NewBrush(psoTarget, 1);
  b->bo.iSolidColor = iSolidColor;
  b->bo.flColorType = BR_ORIGCOLOR;
  b->rgb = rgb & 0x00FFFFFF;
  return &b->bo;
}

BRUSHOBJ* PlatBrushCreateColour(SURFOBJ* psoTarget, ULONG rgb, BOOL bDither) {
  rgb &= 0x00FFFFFF;
  ULONG value = DitherlessValue(rgb, psoTarget);
  const EngDeviceInfo* info = EngDeviceInfoOf(psoTarget);
  if (info != nullptr && info->palette.mode != 0) {
    value = EngRgbToPal(&info->palette, rgb);
    const bool exact = EngPalToRgb(&info->palette, value) == rgb;
    if (!exact && bDither && (info->caps & kDitherCaps) != 0) value = 0xFFFFFFFF;
  }
  return PlatBrushCreateSolid(psoTarget, value, rgb);
}

BRUSHOBJ* PlatBrushCreateHatch(SURFOBJ* psoTarget, ULONG iHatch, ULONG iFore, ULONG iBack, ULONG rgbFore,
                               ULONG rgbBack) {
  if (iHatch >= HS_DDI_MAX) return nullptr;
  EngBrush* b = NewBrush(psoTarget, 2);
  b->hatch = iHatch;
  b->fore = iFore;
  b->back = iBack;
  b->rgbFore = rgbFore;
  b->rgbBack = rgbBack;
  return &b->bo;
}

BRUSHOBJ* PlatBrushCreatePattern(SURFOBJ* psoTarget, SURFOBJ* psoPattern, XLATEOBJ* pxlo) {
  if (!EngHasBits(psoPattern)) return nullptr;
  EngBrush* b = NewBrush(psoTarget, 3);
  b->pattern = psoPattern;
  b->xlate = pxlo;
  return &b->bo;
}

void PlatBrushDelete(BRUSHOBJ* pbo) {
  if (EngBrush* b = BrushOf(pbo)) {
    EngForget(b);
    DestroyBrush(b);
  }
}

PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  EngBrush* b = BrushOf(pbo);
  if (b == nullptr || cj == 0) return nullptr;
  void* mem = std::calloc(cj, 1);
  if (mem == nullptr) return nullptr;
  void*& slot = b->realizing ? b->pending : b->rbrush;
  std::free(slot);
  slot = mem;
  if (!b->realizing) pbo->pvRbrush = mem;
  return mem;
}

PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  if (pbo == nullptr) return nullptr;
  if (pbo->pvRbrush != nullptr) return pbo->pvRbrush;
  EngBrush* b = BrushOf(pbo);
  if (b == nullptr || b->realizing || (b->kind == 1 && pbo->iSolidColor != 0xFFFFFFFF)) return nullptr;
  auto realize = EngHookAs<PFN_DrvRealizeBrush>(EngDeviceFunc(b->target, INDEX_DrvRealizeBrush));
  if (realize == nullptr) return nullptr;
  b->realizing = true;
  BOOL ok = FALSE;
  if (b->kind == 1) ok = RealizeDithered(b, realize);
  if (b->kind == 2) ok = RealizeHatch(b, realize);
  if (b->kind == 3) ok = realize(pbo, b->target, b->pattern, nullptr, b->xlate, HS_DDI_MAX);
  b->realizing = false;
  if (ok && b->pending != nullptr) {
    std::free(b->rbrush);
    b->rbrush = b->pending;
    pbo->pvRbrush = b->rbrush;
  } else {
    std::free(b->pending);
  }
  b->pending = nullptr;
  return pbo->pvRbrush;
}

ULONG WINAPI BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) {
  EngBrush* b = BrushOf(pbo);
  if (b == nullptr) return pbo != nullptr ? pbo->iSolidColor : 0xFFFFFFFF;
  return b->kind == 1 ? b->rgb : 0xFFFFFFFF;
}

EngPattern EngPatternOf(BRUSHOBJ* pbo, const POINTL* pptlBrush) {
  EngPattern pat{};
  if (pptlBrush != nullptr) pat.org = *pptlBrush;
  if (pbo == nullptr) return pat;
  EngBrush* b = BrushOf(pbo);
  pat.kind = 1;
  pat.solid = pbo->iSolidColor;
  if (b == nullptr) return pat;
  if (b->kind == 1 && pbo->iSolidColor == 0xFFFFFFFF) {
    const EngDither& d = DitherOf(b);
    pat.solid = d.state == EngDither::kSolid ? d.solid : DitherlessValue(b->rgb, b->target);
    if (d.state == EngDither::kCell) {
      pat.kind = 4;
      pat.cell = d.values.data();
      pat.cx = d.cx;
      pat.cy = d.cy;
    }
  }
  if (b->kind == 2) {
    pat.kind = 2;
    for (int i = 0; i < 8; ++i) pat.mono[i] = kHatch[b->hatch][i];
    pat.fore = b->fore;
    pat.back = b->back;
  }
  if (b->kind == 3) {
    pat.kind = 3;
    pat.pattern = b->pattern;
    pat.xlate = b->xlate;
  }
  return pat;
}

// x mod m for any x and positive m.
static LONG Wrap(LONG x, LONG m) {
  LONG r = x % m;
  return r < 0 ? r + m : r;
}

bool EngPatternIsBack(const EngPattern& pat, LONG x, LONG y) {
  if (pat.kind != 2) return false;
  LONG px = Wrap(x - pat.org.x, 8), py = Wrap(y - pat.org.y, 8);
  return ((pat.mono[py] >> (7 - px)) & 1) == 0;
}

ULONG EngPatternPixel(const EngPattern& pat, LONG x, LONG y) {
  switch (pat.kind) {
    case 1: return pat.solid;
    case 2: {
      LONG px = Wrap(x - pat.org.x, 8), py = Wrap(y - pat.org.y, 8);
      return ((pat.mono[py] >> (7 - px)) & 1) ? pat.fore : pat.back;
    }
    case 3: {
      LONG px = Wrap(x - pat.org.x, pat.pattern->sizlBitmap.cx);
      LONG py = Wrap(y - pat.org.y, pat.pattern->sizlBitmap.cy);
      return XLATEOBJ_iXlate(pat.xlate, EngGetPixel(pat.pattern, px, py));
    }
    case 4: return pat.cell[Wrap(y - pat.org.y, pat.cy) * pat.cx + Wrap(x - pat.org.x, pat.cx)];
    default: return 0;
  }
}

void EngPatternRow(const EngPattern& pat, LONG y, LONG x, LONG count, ULONG* values) {
  switch (pat.kind) {
    case 2: {
      const BYTE bits = pat.mono[Wrap(y - pat.org.y, 8)];
      for (LONG i = 0, px = Wrap(x - pat.org.x, 8); i < count; ++i, px = (px + 1) & 7) {
        values[i] = ((bits >> (7 - px)) & 1) ? pat.fore : pat.back;
      }
      return;
    }
    case 3: {
      const LONG cx = pat.pattern->sizlBitmap.cx;
      const LONG py = Wrap(y - pat.org.y, pat.pattern->sizlBitmap.cy);
      for (LONG i = 0, px = Wrap(x - pat.org.x, cx); i < count; ++i, px = px + 1 == cx ? 0 : px + 1) {
        values[i] = XLATEOBJ_iXlate(pat.xlate, EngGetPixel(pat.pattern, px, py));
      }
      return;
    }
    case 4: {
      const ULONG* cells = pat.cell + Wrap(y - pat.org.y, pat.cy) * pat.cx;
      for (LONG i = 0, px = Wrap(x - pat.org.x, pat.cx); i < count; ++i, px = px + 1 == pat.cx ? 0 : px + 1) {
        values[i] = cells[px];
      }
      return;
    }
    default: {
      const ULONG v = pat.kind == 1 ? pat.solid : 0;
      for (LONG i = 0; i < count; ++i) values[i] = v;
      return;
    }
  }
}
