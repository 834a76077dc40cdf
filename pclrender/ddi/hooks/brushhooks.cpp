// The brush and dither hooks of the renderer over the PDEV: DrvDitherColor,
// PclRealizeBrush, RealizePatternBrush and BuildPaletteGreyTable read the PDEV
// bytes they depend on and call the cores of device/brush and device/dither.
#include "pclrender/ddi/hooks/ddihooks.h"
#include "pclrender/ddi/pdev/pdev.h"
#include "pclrender/device/brush.h"

// BuildPaletteGreyTable (for the image code); see BrushBuildPaletteGreyTable.
// The pattern surface of the grey table is not used.
const ULONG* BuildPaletteGreyTable(PDEV* pdev, SURFOBJ* psoPattern, XLATEOBJ* pxlo, BYTE* table);

namespace {

// The device values of a realization, from the PDEV's dither set-up, colour
// output, language, output mode and the recorder's next object number.
BRUSHENV BrushEnvOf(const PDEV* pdev) {
  BRUSHENV env{};
  env.dither = DITHERSETUP{pdev->toneCurve, pdev->screenSet, pdev->bDitherKind, pdev->wResolution};
  env.fColour = pdev->fColour;
  env.bPdl = pdev->bPdl;
  env.bOutputMode = pdev->bOutputMode;
  env.dwSerial = pdev->dwNextObject;
  return env;
}

}  // namespace

ULONG WINAPI DrvDitherColor(DHPDEV dhpdev, ULONG, ULONG rgb, ULONG* pul) {
  auto* pdev = reinterpret_cast<PDEV*>(dhpdev);
  if (!IsValidPdev(pdev)) return DCR_HALFTONE;
  BRUSHENV env = BrushEnvOf(pdev);
  return DitherColourCell(&env.dither, rgb, reinterpret_cast<BYTE*>(pul));
}

BOOL PclRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ* pxlo, ULONG iHatch) {
  auto* pdev = psoTarget != nullptr ? reinterpret_cast<PDEV*>(psoTarget->dhpdev) : nullptr;
  if (!IsValidPdev(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BRUSHENV env = BrushEnvOf(pdev);
  return BrushRealize(pbo, &env, psoPattern, pxlo, iHatch);
}

BOOL RealizePatternBrush(PDEV* pdev, BRUSHOBJ* pbo, SURFOBJ* psoPattern, XLATEOBJ* pxlo, ULONG iHatch) {
  if (!IsValidPdev(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BRUSHENV env = BrushEnvOf(pdev);
  return BrushRealizePattern(pbo, &env, psoPattern, pxlo, iHatch);
}

const ULONG* BuildPaletteGreyTable(PDEV* pdev, SURFOBJ*, XLATEOBJ* pxlo, BYTE* table) {
  if (pdev == nullptr || table == nullptr) return nullptr;
  return BrushBuildPaletteGreyTable(pdev->toneCurve, pxlo, table);
}
