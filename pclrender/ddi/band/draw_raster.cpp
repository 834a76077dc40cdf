// The drawing bodies of the raster languages: paths and blits are handed back
// to the engine to draw into the band bitmap (and the band is marked as
// holding drawing); grey rectangles on a monochrome page are remembered for
// the band's PCL 5 rectangle fills. The vector languages go to their own
// bodies (vecpath.cpp, vecblit.cpp).
#include <algorithm>
#include <cmath>

#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/band/vecdraw.h"
#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/brush.h"

namespace {

// PATCOPY with a transparent background is still PATCOPY: the ROP4 of a plain
// brush fill.
constexpr ROP4 kRopPatCopy = 0xF0F0;
constexpr ULONG kWhite24 = 0xFFFFFF;
constexpr ULONG kWhite1 = 1;


BOOL IsVectorPdl(const PDEV* pdev) { return pdev->bPdl == kPdlHpgl || pdev->bPdl == kPdlPclXl; }

// The answer of a language with no drawing bodies.
BOOL NotRaster(const PDEV*) { return FALSE; }

// The band the engine draws into, marked as holding drawing within `bounds`
// (band pixels; NULL: anywhere); NULL when the PDEV has no band bitmap
// (ERROR_INVALID_PARAMETER).
SURFOBJ* InkBand(PDEV* pdev, const RECTL* bounds) {
  if (pdev->psoBand == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  MarkBandInk(pdev, bounds);
  pdev->wDrawState |= kDrawBandInked;
  return pdev->psoBand;
}

// What a drawing call into the band answers, once the band's ink record has
// taken in what the engine drew.
BOOL Drawn(PDEV* pdev, BOOL drawn) {
  NoteBandDrawn(pdev);
  return drawn;
}

// The pixels a path's points reach, `grow` more on every side.
RECTL PathReach(PATHOBJ* ppo, LONG grow) {
  RECTFX b{};
  PATHOBJ_vGetBounds(ppo, &b);
  return RECTL{FXTOLFLOOR(b.xLeft) - grow, FXTOLFLOOR(b.yTop) - grow, FXTOLCEILING(b.xRight) + 1 + grow,
               FXTOLCEILING(b.yBottom) + 1 + grow};
}

// How far a stroke's pixels reach beyond its path's points: a cosmetic line
// a pixel; a geometric one its width (through the transform's scale) times
// the miter limit of a mitered join, with room to spare.
LONG StrokeGrowth(const LINEATTRS* la, XFORMOBJ* pxo) {
  if (la == nullptr || (la->fl & LA_GEOMETRIC) == 0) return 3;
  XFORML m{1, 0, 0, 1, 0, 0};
  if (pxo != nullptr) XFORMOBJ_iGetXform(pxo, &m);
  const double across = std::fabs(static_cast<double>(m.eM11)) + std::fabs(static_cast<double>(m.eM21));
  const double down = std::fabs(static_cast<double>(m.eM12)) + std::fabs(static_cast<double>(m.eM22));
  const double scale = std::max({across, down, 1.0});
  const double miter = la->iJoin == JOIN_MITER ? std::max(static_cast<double>(la->eMiterLimit), 1.5) : 1.5;
  const double reach = std::fabs(static_cast<double>(la->elWidth.e)) * scale * miter + 4;
  return reach < 1e6 ? static_cast<LONG>(std::ceil(reach)) : 1000000;
}

constexpr DWORD kErrorPixelFormat = 2000;
constexpr ULONG kRopSource = 0xCC;

bool Mirrored(const RECTL* r) { return r->right < r->left || r->bottom < r->top; }

// The PDEV of a surface that draws in a vector language, else NULL (an
// invalid PDEV's error is left to the raster path).
PDEV* VectorPdev(SURFOBJ* pso) {
  PDEV* pdev = pso != nullptr ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
  return IsValidPdev(pdev) && IsVectorPdl(pdev) ? pdev : nullptr;
}

// The PDEV of a path body of `pso` that draws into its band; NULL (with the
// error set) for an invalid PDEV, a vector language or no band.
PDEV* PathPdev(SURFOBJ* pso) {
  PDEV* pdev = CheckedPdev(pso);
  if (pdev == nullptr) return nullptr;
  if (!IsRasterPdl(pdev)) {
    NotRaster(pdev);
    return nullptr;
  }
  if (pdev->psoBand == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return pdev;
}

// The band a path body draws into, marked as holding drawing where the
// path's pixels reach (`grow` beyond its points).
SURFOBJ* PathBand(PDEV* pdev, PATHOBJ* ppo, LONG grow) {
  if (ppo == nullptr) return InkBand(pdev, nullptr);
  const RECTL reach = PathReach(ppo, grow);
  return InkBand(pdev, &reach);
}

// The band a stroke draws into, marked as holding drawing along its lines
// and curves, `grow` pixels beyond them (within the path's reach when the
// path has too many pieces to follow, or on a 1-bit band, which keeps no
// record).
SURFOBJ* StrokeBand(PDEV* pdev, PATHOBJ* ppo, LONG grow) {
  std::vector<RECTL> pieces;
  if (ppo == nullptr || pdev->psoBand == nullptr || pdev->psoBand->iBitmapFormat != BMF_24BPP ||
      !StrokeReachRects(ppo, grow, &pieces))
    return PathBand(pdev, ppo, grow);
  const RECTL none{0, 0, 0, 0};
  MarkBandInkRects(pdev, pieces.empty() ? &none : pieces.data(), pieces.size());
  pdev->wDrawState |= kDrawBandInked;
  return pdev->psoBand;
}

// The target of a blit, cut to a clip that is not the whole surface.
RECTL BlitReach(const RECTL* target, const CLIPOBJ* pco) {
  RECTL r{std::min(target->left, target->right), std::min(target->top, target->bottom),
          std::max(target->left, target->right), std::max(target->top, target->bottom)};
  if (pco != nullptr && (pco->iDComplexity == DC_RECT || pco->iDComplexity == DC_COMPLEX))
    IntersectRectInPlace(&r, &pco->rclBounds);
  return r;
}

// The band a blit draws into, marked within its target (anywhere without one).
SURFOBJ* BlitBand(PDEV* pdev, const RECTL* target, const CLIPOBJ* pco) {
  if (target == nullptr) return InkBand(pdev, nullptr);
  const RECTL reach = BlitReach(target, pco);
  return InkBand(pdev, &reach);
}

// The solid realized brush of a grey (1 .. 254), else NULL.
const REALBRUSH* SolidGreyBrush(BRUSHOBJ* pbo) {
  if (pbo == nullptr) return nullptr;
  void* realized = pbo->pvRbrush;
  if (realized == nullptr && pbo->iSolidColor == 0xFFFFFFFF) realized = BRUSHOBJ_pvGetRbrush(pbo);
  if (realized == nullptr) return nullptr;
  const REALBRUSH* brush = static_cast<const REALBRUSH*>(realized);
  if (brush->bKind != kBrushKindSolid || brush->wValue == 0 || brush->wValue >= 255) return nullptr;
  return brush;
}

// A grey rectangle on a monochrome page is drawn into the band like any fill
// and remembered, so that it can go out as a PCL rectangle fill with the
// grey's user pattern when nothing is drawn over it (band_grey.cpp). What is
// remembered is the rectangle cut to the band and to a rectangular clip; a
// complex clip cannot be expressed, so such fills are drawn only. A page
// scaled into an n-up cell keeps its grey rectangles in the scaled raster.
BOOL DrawGreyRectangle(PDEV* pdev, CLIPOBJ* pco, RECTL* target, BRUSHOBJ* pbo, POINTL* pptlBrush,
                       const REALBRUSH* brush) {
  if (!EngBitBlt(pdev->psoBand, nullptr, nullptr, pco, nullptr, target, nullptr, nullptr, pbo, pptlBrush,
                 kRopPatCopy)) {
    pdev->wDrawState |= kDrawBandInked;
    return FALSE;
  }
  RECTL rect = *target;
  const RECTL band{0, 0, pdev->psoBand->sizlBitmap.cx, pdev->psoBand->sizlBitmap.cy};
  IntersectRectInPlace(&rect, &band);
  if (pco != nullptr && pco->iDComplexity == DC_RECT) IntersectRectInPlace(&rect, &pco->rclBounds);
  if (IsPageScaled(pdev) || !RememberGreyRectangle(pdev, &rect, brush->wValue, brush->ajDither))
    pdev->wDrawState |= kDrawBandInked;
  return TRUE;
}

BOOL TakesGreyShortcut(const PDEV* pdev, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, ROP4 rop4) {
  return pdev->cPaletteColors == 2 && psoSrc == nullptr && psoMask == nullptr && rop4 == kRopPatCopy &&
         (pco == nullptr || pco->iDComplexity != DC_COMPLEX);
}

// The source rectangle of the target's size at the source point.
RECTL SourceOfTargetSize(const RECTL* target, const POINTL* source) {
  const POINTL at = source != nullptr ? *source : POINTL{0, 0};
  return RECTL{at.x, at.y, at.x + (target->right - target->left), at.y + (target->bottom - target->top)};
}

}  // namespace

BOOL PclStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix) {
  PDEV* vector = VectorPdev(pso);
  if (vector != nullptr) return VectorStrokePath(vector, ppo, pco, pxo, pbo, plineattrs, mix);
  PDEV* pdev = PathPdev(pso);
  if (pdev == nullptr) return FALSE;
  FlushTextUnderPath(pdev, ppo, pco, pxo, plineattrs);
  SURFOBJ* band = StrokeBand(pdev, ppo, StrokeGrowth(plineattrs, pxo));
  return Drawn(pdev, EngStrokePath(band, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix));
}

BOOL PclFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions) {
  PDEV* vector = VectorPdev(pso);
  if (vector != nullptr) return VectorFillPath(vector, ppo, pco, pbo, mix, flOptions);
  PDEV* pdev = PathPdev(pso);
  if (pdev == nullptr) return FALSE;
  FlushTextUnderPath(pdev, ppo, pco, nullptr, nullptr);
  SURFOBJ* band = PathBand(pdev, ppo, 2);
  return Drawn(pdev, EngFillPath(band, ppo, pco, pbo, pptlBrushOrg, mix, flOptions));
}

BOOL PclStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                          FLONG flOptions) {
  PDEV* vector = VectorPdev(pso);
  if (vector != nullptr)
    return VectorStrokeAndFillPath(vector, ppo, pco, pxo, pboStroke, plineattrs, pboFill, mixFill, flOptions);
  PDEV* pdev = PathPdev(pso);
  if (pdev == nullptr) return FALSE;
  FlushTextUnderPath(pdev, ppo, pco, nullptr, nullptr);
  SURFOBJ* band = PathBand(pdev, ppo, std::max<LONG>(StrokeGrowth(plineattrs, pxo), 2));
  return Drawn(pdev, EngStrokeAndFillPath(band, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                          flOptions));
}

BOOL PclBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  PDEV* pdev = CheckedPdev(psoTrg);
  if (pdev == nullptr) return FALSE;
  if (IsVectorPdl(pdev))
    return VectorBitBlt(pdev, psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  if (!IsRasterPdl(pdev)) return NotRaster(pdev);
  FlushTextUnderRect(pdev, prclTrg, pco);
  if (pdev->psoBand != nullptr && prclTrg != nullptr && TakesGreyShortcut(pdev, psoSrc, psoMask, pco, rop4)) {
    const REALBRUSH* grey = SolidGreyBrush(pbo);
    if (grey != nullptr) return DrawGreyRectangle(pdev, pco, prclTrg, pbo, pptlBrush, grey);
  }
  SURFOBJ* band = BlitBand(pdev, prclTrg, pco);
  return band != nullptr &&
         Drawn(pdev, EngBitBlt(band, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4));
}

BOOL PclCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                 POINTL* pptlSrc) {
  PDEV* pdev = CheckedPdev(psoDest);
  if (pdev == nullptr) return FALSE;
  if (psoDest->iType != STYPE_DEVICE || prclDest == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (IsVectorPdl(pdev) && psoSrc != nullptr && psoSrc->iType == STYPE_BITMAP) {
    RECTL source = SourceOfTargetSize(prclDest, pptlSrc);
    return VectorImage(pdev, psoSrc, pco, pxlo, prclDest, &source, kRopSource, TRUE);
  }
  if (!IsRasterPdl(pdev) && !IsVectorPdl(pdev)) return NotRaster(pdev);
  if (IsVectorPdl(pdev)) return EngEraseSurface(psoDest, prclDest, pdev->fColour != 0 ? kWhite24 : kWhite1);
  FlushTextUnderRect(pdev, prclDest, pco);
  SURFOBJ* band = BlitBand(pdev, prclDest, pco);
  if (band == nullptr) return FALSE;
  if (psoSrc == nullptr || psoSrc->iType != STYPE_BITMAP) {
    return Drawn(pdev, EngEraseSurface(band, prclDest, pdev->fColour != 0 ? kWhite24 : kWhite1));
  }
  const BOOL colourCopy = pdev->fColour != 0 && !(pdev->bPdl == kPdlColorRaster && (pdev->colorCaps & 0x8000) != 0);
  if (colourCopy) return Drawn(pdev, EngCopyBits(band, psoSrc, pco, pxlo, prclDest, pptlSrc));
  RECTL source = SourceOfTargetSize(prclDest, pptlSrc);
  return Drawn(pdev,
               EngStretchBlt(band, psoSrc, nullptr, pco, pxlo, nullptr, nullptr, prclDest, &source, nullptr, HALFTONE));
}

BOOL PclStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode) {
  PDEV* pdev = CheckedPdev(psoDest);
  if (pdev == nullptr) return FALSE;
  if (IsVectorPdl(pdev)) {
    if (psoSrc != nullptr && psoSrc->iBitmapFormat > BMF_32BPP) return EngSetLastError(kErrorPixelFormat), FALSE;
    if (psoMask != nullptr || prclDest == nullptr || prclSrc == nullptr || Mirrored(prclDest))
      return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, HALFTONE);
    return VectorImage(pdev, psoSrc, pco, pxlo, prclDest, prclSrc, kRopSource);
  }
  if (!IsRasterPdl(pdev)) return NotRaster(pdev);
  FlushTextUnderRect(pdev, prclDest, pco);
  SURFOBJ* band = BlitBand(pdev, prclDest, pco);
  const ULONG mode = pdev->fColour != 0 ? iMode : HALFTONE;
  return band != nullptr &&
         Drawn(pdev, EngStretchBlt(band, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, mode));
}

BOOL PclStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                      ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
  PDEV* pdev = CheckedPdev(psoDest);
  if (pdev == nullptr) return FALSE;
  if (IsVectorPdl(pdev)) {
    if (psoSrc != nullptr && psoSrc->iBitmapFormat > BMF_32BPP) return EngSetLastError(kErrorPixelFormat), FALSE;
    if (psoMask != nullptr || prclDest == nullptr || prclSrc == nullptr || Mirrored(prclDest))
      return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                              HALFTONE, pbo, rop4);
    return VectorImage(pdev, psoSrc, pco, pxlo, prclDest, prclSrc, rop4 & 0xFF, FALSE, nullptr, TRUE);
  }
  if (!IsRasterPdl(pdev)) return NotRaster(pdev);
  FlushTextUnderRect(pdev, prclDest, pco);
  SURFOBJ* band = BlitBand(pdev, prclDest, pco);
  const ULONG mode = pdev->fColour != 0 ? iMode : HALFTONE;
  return band != nullptr && Drawn(pdev, EngStretchBltROP(band, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest,
                                                         prclSrc, pptlMask, mode, pbo, rop4));
}
