// The hook layer: each wrapped DDI hook checks the PDEV of its surface,
// honours the job's output suppression and sends the call to the PCL renderer
// or, in recorded mode, to the metafile recorder.
#include "pclrender/ddi/hooks/ddihooks.h"

namespace {

// What the wrapper does after its checks.
enum class Gate { kInvalid, kSuppressed, kRecord, kRender };

// The PDEV of a surface, or NULL.
PDEV* SurfacePdev(SURFOBJ* pso) { return pso != nullptr ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr; }

// What every hook wrapper checks first for the PDEV of `pso`: an invalid PDEV
// (with ERROR_INVALID_PARAMETER when `setError`), suppressed output when
// `honourSuppress`, else recorder or renderer by the output mode.
Gate CheckHook(SURFOBJ* pso, PDEV** pdevOut, bool setError, bool honourSuppress) {
  PDEV* pdev = SurfacePdev(pso);
  *pdevOut = pdev;
  // Validity comes first because the tests below read fields of the PDEV. `pdevOut` has been
  // written by now even for a PDEV that fails, so callers must go by the returned Gate and not by
  // the pointer.
  if (!IsValidPdev(pdev)) {
    if (setError) EngSetLastError(ERROR_INVALID_PARAMETER);
    return Gate::kInvalid;
  }
  // Suppression wins over the output mode: a suppressed job in recorded mode yields kSuppressed,
  // so its drawing does not reach the recorder either.
  if (honourSuppress && pdev->fSuppressed != 0) return Gate::kSuppressed;
  return pdev->bOutputMode == kOutputRecorded ? Gate::kRecord : Gate::kRender;
}

}  // namespace

// Either of two marker values counts as valid; a test against one alone would refuse every PDEV
// that carries the other. The marker is read through the pointer, so a non-null argument must
// point at readable memory.
BOOL IsValidPdev(const PDEV* pdev) {
  return pdev != nullptr && (pdev->wValid == kPdevValidPortrait || pdev->wValid == kPdevValidLandscape);
}

// Shows the shape that the other drawing wrappers share: the switch returns for each outcome
// except kRender, which breaks out to the renderer call at the end. The recorder body takes the
// checked PDEV as an extra first argument, while the renderer body is given only the surface that
// leads to it.
BOOL WINAPI DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                      ROP4 rop4) {
  PDEV* pdev = nullptr;
  switch (CheckHook(psoTrg, &pdev, true, true)) {
    case Gate::kInvalid: return FALSE;
    // TRUE tells GDI that the drawing is done, so a suppressed job runs on without an error.
    case Gate::kSuppressed: return TRUE;
    case Gate::kRecord:
      return TemfBitBlt(pdev, psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
    case Gate::kRender: break;
  }
  return PclBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
}

BOOL WINAPI DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                          POINTL* pptlMask, ULONG iMode) {
  PDEV* pdev = nullptr;
  // Only the destination decides the outcome. Source and mask surfaces pass through unexamined,
  // null or not, and are left to the body.
  switch (CheckHook(psoDest, &pdev, true, true)) {
    case Gate::kInvalid: return FALSE;
    case Gate::kSuppressed: return TRUE;
    case Gate::kRecord:
      return TemfStretchBlt(pdev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                            iMode);
    case Gate::kRender: break;
  }
  return PclStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
}

BOOL WINAPI DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                             COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                             POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
  PDEV* pdev = nullptr;
  // `rop4` is not looked at here, so whether the operation needs a source, a mask or the brush is
  // for the body to work out.
  switch (CheckHook(psoDest, &pdev, true, true)) {
    case Gate::kInvalid: return FALSE;
    case Gate::kSuppressed: return TRUE;
    case Gate::kRecord:
      return TemfStretchBltROP(pdev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc,
                               pptlMask, iMode, pbo, rop4);
    case Gate::kRender: break;
  }
  return PclStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                          pbo, rop4);
}

BOOL WINAPI DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                        POINTL* pptlSrc) {
  // This test runs ahead of the gate, so the destination is blanked even while output is
  // suppressed or recorded. A null source skips it and travels on to the body.
  if (psoSrc != nullptr && psoSrc->iType != STYPE_BITMAP) {
    return EngEraseSurface(psoDest, prclDest, 0xFFFFFFFF);
  }
  // A copy into an ordinary bitmap is refused here, before `dhpdev` is read from the destination.
  if (psoDest == nullptr || psoDest->iType != STYPE_DEVICE) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PDEV* pdev = nullptr;
  switch (CheckHook(psoDest, &pdev, true, true)) {
    case Gate::kInvalid: return FALSE;
    case Gate::kSuppressed: return TRUE;
    case Gate::kRecord: return TemfCopyBits(pdev, psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
    case Gate::kRender: break;
  }
  return PclCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
}

BOOL WINAPI DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                       RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  // Tested ahead of the gate, so a call without a string or font fails even while output is
  // suppressed, when a complete call would be answered TRUE.
  if (pso == nullptr || pstro == nullptr || pfo == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PDEV* pdev = nullptr;
  switch (CheckHook(pso, &pdev, true, true)) {
    case Gate::kInvalid: return FALSE;
    case Gate::kSuppressed: return TRUE;
    case Gate::kRecord:
      return TemfTextOut(pdev, pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
    case Gate::kRender: break;
  }
  return PclTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
}

BOOL WINAPI DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                          POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  PDEV* pdev = nullptr;
  switch (CheckHook(pso, &pdev, true, true)) {
    case Gate::kInvalid: return FALSE;
    case Gate::kSuppressed: return TRUE;
    case Gate::kRecord: return TemfStrokePath(pdev, pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
    case Gate::kRender: break;
  }
  return PclStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}

BOOL WINAPI DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                        FLONG flOptions) {
  PDEV* pdev = nullptr;
  // The first false leaves the last error untouched for an invalid PDEV. FALSE without an error is
  // also how a driver leaves a path to GDI, so the caller cannot tell the two cases apart.
  switch (CheckHook(pso, &pdev, false, true)) {
    case Gate::kInvalid: return FALSE;
    case Gate::kSuppressed: return TRUE;
    case Gate::kRecord: return TemfFillPath(pdev, pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
    case Gate::kRender: break;
  }
  return PclFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

BOOL WINAPI DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                 LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                 FLONG flOptions) {
  PDEV* pdev = nullptr;
  switch (CheckHook(pso, &pdev, false, true)) {
    case Gate::kInvalid: return FALSE;
    case Gate::kSuppressed: return TRUE;
    case Gate::kRecord:
      // Outline and interior go to one body in a single call, each with its own brush but with one
      // brush origin and one mix, and one result answers for both.
      return TemfStrokeAndFillPath(pdev, pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                   flOptions);
    case Gate::kRender: break;
  }
  return PclStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions);
}

BOOL WINAPI DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                            XLATEOBJ* pxlo, ULONG iHatch) {
  PDEV* pdev = nullptr;
  // The final false leaves suppression out, so a brush is realized even while drawing is being
  // swallowed. TRUE without a realization would claim a brush that does not exist.
  switch (CheckHook(psoTarget, &pdev, true, false)) {
    case Gate::kInvalid: return FALSE;
    case Gate::kSuppressed: return TRUE;
    case Gate::kRecord: return TemfRealizeBrush(pdev, pbo, psoTarget, psoPattern, psoMask, pxlo, iHatch);
    case Gate::kRender: break;
  }
  // PclRealizeBrush looks the PDEV up again from `psoTarget` and ignores `psoMask`, so the mask
  // matters only to the recorder.
  return PclRealizeBrush(pbo, psoTarget, psoPattern, psoMask, pxlo, iHatch);
}
