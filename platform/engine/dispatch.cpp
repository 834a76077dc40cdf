// GDI's side of the drawing calls, for the print host: each goes to the
// driver's hook when the target surface hooks it and the driver exports it,
// and to the engine's own drawing otherwise.
#include "engine/engine.h"

// Routes six drawing calls by one pattern. PlatSurfaceHook is asked for the target surface's
// function at the call's INDEX_ constant, EngHookAs casts the untyped PFN to the call's signature,
// and a null result falls through to the Eng function with the same arguments. The cast checks
// nothing, so the PFN_ type and the index must name the same function. Whatever the hook returns
// is final: a FALSE from it is not retried with the engine's drawing.
BOOL PlatDrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  if (auto fn = EngHookAs<PFN_DrvBitBlt>(PlatSurfaceHook(psoTrg, INDEX_DrvBitBlt)))
    return fn(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
}

BOOL PlatDrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                     POINTL* pptlSrc) {
  // The destination alone picks the route; psoSrc is passed on without a look at its hooks.
  if (auto fn = EngHookAs<PFN_DrvCopyBits>(PlatSurfaceHook(psoDest, INDEX_DrvCopyBits)))
    return fn(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
  return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
}

BOOL PlatDrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                       ULONG iMode) {
  if (auto fn = EngHookAs<PFN_DrvStretchBlt>(PlatSurfaceHook(psoDest, INDEX_DrvStretchBlt)))
    return fn(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
  return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
}

BOOL PlatDrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                       LINEATTRS* plineattrs, MIX mix) {
  if (auto fn = EngHookAs<PFN_DrvStrokePath>(PlatSurfaceHook(pso, INDEX_DrvStrokePath)))
    return fn(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
  return EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}

BOOL PlatDrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                     FLONG flOptions) {
  // A hooked call skips the null and fill mode checks of EngFillPath, so the hook gets the
  // arguments as they came.
  if (auto fn = EngHookAs<PFN_DrvFillPath>(PlatSurfaceHook(pso, INDEX_DrvFillPath)))
    return fn(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
  // For a surface whose pixels the engine cannot reach, EngFillPath draws on a temporary bitmap
  // and copies that to the device.
  return EngFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

BOOL PlatDrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                   RECTL* prclBounds, MIX mix) {
  if (auto fn = EngHookAs<PFN_DrvLineTo>(PlatSurfaceHook(pso, INDEX_DrvLineTo)))
    return fn(pso, pco, pbo, x1, y1, x2, y2, prclBounds, mix);
  return EngLineTo(pso, pco, pbo, x1, y1, x2, y2, prclBounds, mix);
}
