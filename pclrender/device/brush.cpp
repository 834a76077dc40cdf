// Realization of solid (dither colour) and hatch brushes, the dispatch of
// PclRealizeBrush's body, and the tone-curved grey table of a palette.
#include "pclrender/device/brush.h"

#include <cstring>

#include "pclrender/device/tonecurve.h"
#include "win/ddi_eng.h"
#include "win/error.h"

namespace {

// A zeroed 176-byte brush of the kind given, or NULL when GDI has no memory.
REALBRUSH* AllocBrush(BRUSHOBJ* pbo, BYTE kind) {
  auto* rb = static_cast<REALBRUSH*>(BRUSHOBJ_pvAllocRbrush(pbo, kRealBrushSize));
  if (rb == nullptr) return nullptr;
  std::memset(rb, 0, kRealBrushSize);
  rb->bKind = kind;
  return rb;
}

// Red, green and blue of a 32-bit colour, then 0.
void PutColour(BYTE* out, ULONG rgb) {
  out[0] = static_cast<BYTE>(rgb);
  out[1] = static_cast<BYTE>(rgb >> 8);
  out[2] = static_cast<BYTE>(rgb >> 16);
  out[3] = 0;
}

}  // namespace

BOOL BrushRealizeDitherColour(BRUSHOBJ* pbo, const BRUSHENV* env, ULONG rgb) {
  REALBRUSH* rb = AllocBrush(pbo, kBrushKindSolid);
  if (rb == nullptr) return FALSE;
  PutColour(rb->ajColour, rgb & 0xFFFFFF);
  BYTE grey = ColourGrey(rgb);
  rb->wValue = grey;
  if (!env->fColour && grey != 0 && grey != 255) DitherColourCell(&env->dither, rgb, rb->ajDither);
  return TRUE;
}

BOOL BrushRealizeHatch(BRUSHOBJ* pbo, XLATEOBJ* pxlo, ULONG iHatch) {
  REALBRUSH* rb = AllocBrush(pbo, kBrushKindHatch);
  if (rb == nullptr) return FALSE;
  rb->wValue = static_cast<WORD>(kBrushValueHatch + iHatch);
  PutColour(rb->ajColour, XLATEOBJ_iXlate(pxlo, 1));
  PutColour(rb->ajBackColour, XLATEOBJ_iXlate(pxlo, 0));
  return TRUE;
}

BOOL BrushRealize(BRUSHOBJ* pbo, const BRUSHENV* env, SURFOBJ* psoPattern, XLATEOBJ* pxlo, ULONG iHatch) {
  if (iHatch & RB_DITHERCOLOR) return BrushRealizeDitherColour(pbo, env, iHatch & 0xFFFFFF);
  if (env->bPdl != kBrushPdlXl && iHatch < HS_DDI_MAX) return BrushRealizeHatch(pbo, pxlo, iHatch);
  if (env->bPdl == kBrushPdlXl || env->fColour) return BrushRealizePattern(pbo, env, psoPattern, pxlo, iHatch);
  return BrushRealizeMonoPattern(pbo, env, psoPattern, pxlo);
}

const ULONG* BrushBuildPaletteGreyTable(BYTE toneCurve, XLATEOBJ* pxlo, BYTE* table) {
  if (pxlo == nullptr || !(pxlo->flXlate & XO_TABLE) || pxlo->pulXlate == nullptr) return nullptr;
  ULONG count = pxlo->cEntries < 256 ? pxlo->cEntries : 256;
  for (ULONG i = 0; i < count; ++i) table[i] = ToneCurveApply(toneCurve, ColourGrey(pxlo->pulXlate[i]));
  return pxlo->pulXlate + count;
}
