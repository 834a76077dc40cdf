// Brushes: the host's solid, hatch and pattern brushes, their realization by
// the driver (DrvRealizeBrush with the pattern, mask, translation and hatch
// as GDI passes them) and the pattern the engine paints with itself.
#include <cstdlib>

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

}  // namespace

BRUSHOBJ* PlatBrushCreateSolid(SURFOBJ* psoTarget, ULONG iSolidColor, ULONG rgb) {
  EngBrush* b = NewBrush(psoTarget, 1);
  b->bo.iSolidColor = iSolidColor;
  b->bo.flColorType = BR_ORIGCOLOR;
  b->rgb = rgb & 0x00FFFFFF;
  return &b->bo;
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
  if (b->kind == 1) ok = realize(pbo, b->target, nullptr, nullptr, nullptr, RB_DITHERCOLOR | b->rgb);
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

// A solid colour the host gave only as RGB, as a pixel value of the target:
// white or black for 1 bit (index 1 white), the RGB value itself otherwise.
static ULONG DitherlessValue(ULONG rgb, const SURFOBJ* target) {
  ULONG grey = ((rgb & 0xFF) * 5 + ((rgb >> 8) & 0xFF) * 9 + ((rgb >> 16) & 0xFF) * 2) >> 4;
  if (target != nullptr && target->iBitmapFormat == BMF_1BPP) return grey >= 128 ? 1 : 0;
  return rgb;
}

EngPattern EngPatternOf(BRUSHOBJ* pbo, const POINTL* pptlBrush) {
  EngPattern pat{};
  if (pptlBrush != nullptr) pat.org = *pptlBrush;
  if (pbo == nullptr) return pat;
  EngBrush* b = BrushOf(pbo);
  pat.kind = 1;
  pat.solid = pbo->iSolidColor;
  if (b == nullptr) return pat;
  if (b->kind == 1 && pbo->iSolidColor == 0xFFFFFFFF) pat.solid = DitherlessValue(b->rgb, b->target);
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
    default: return 0;
  }
}
