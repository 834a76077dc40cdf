// The device surface of a PDEV: DrvCompletePDEV, DrvEnableSurface (a banding
// surface for the raster languages in direct mode, with the fall-back to
// HP-GL/2 when no band fits) and DrvDisableSurface; and the band surface.
#include <algorithm>
#include <cstring>

#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/hooks/ddihooks.h"

namespace {

bool IsRasterDirect(const PDEV* pdev) {
  return IsRasterPdl(pdev) && pdev->bOutputMode != kOutputRecorded;
}

// Releases what one attempt at a band size made.
void ReleaseBand(PDEV* pdev) {
  if (pdev->psoBand != nullptr) EngUnlockSurface(pdev->psoBand);
  if (pdev->hbmBand != nullptr) EngDeleteSurface(reinterpret_cast<HSURF>(pdev->hbmBand));
  if (pdev->hsurf != nullptr) EngDeleteSurface(pdev->hsurf);
  pdev->psoBand = nullptr;
  pdev->hbmBand = nullptr;
  pdev->hsurf = nullptr;
  pdev->pvBandBits = nullptr;
}

// One band size: the bitmap, its lock and the banding device surface.
bool MakeBand(PDEV* pdev, LONG width, LONG bandHeight) {
  const ULONG format = pdev->fColour != 0 ? BMF_24BPP : BMF_1BPP;
  pdev->hbmBand = EngCreateBitmap(SIZEL{width, bandHeight}, 0, format, BMF_TOPDOWN, nullptr);
  if (pdev->hbmBand == nullptr) return false;
  EngAssociateSurface(reinterpret_cast<HSURF>(pdev->hbmBand), pdev->hdev, 0);
  pdev->psoBand = EngLockSurface(reinterpret_cast<HSURF>(pdev->hbmBand));
  if (pdev->psoBand != nullptr) {
    pdev->pvBandBits = pdev->psoBand->pvBits;
    // The engine's bits start as zeros, which are black: the band starts white.
    if (pdev->pvBandBits != nullptr) std::memset(pdev->pvBandBits, 0xFF, pdev->psoBand->cjBits);
    pdev->hsurf = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), SIZEL{width, bandHeight}, format);
  }
  if (pdev->hsurf != nullptr) return true;
  ReleaseBand(pdev);
  return false;
}

}  // namespace

int CreateBandSurface(PDEV* pdev) {
  if (pdev->psoBand != nullptr || !IsRasterDirect(pdev)) return 0;
  const LONG width = pdev->pfPage.printableWidth;
  const LONG height = pdev->wPageHeight;
  const LONG stride = RowStride(width, pdev->fColour != 0 ? 24 : 1);
  const DWORD need = BandMemoryNeed(pdev, width);
  DWORD limit = std::max(std::min(pdev->cbBandMemory, kBandMemoryCeiling), need);
  // After a reset that gave up banding, the page is drawn as one band as far
  // as the ceiling allows.
  if (pdev->fReset != 0 && pdev->fBanding == 0) limit = std::max(kBandMemoryCeiling, need);
  // Band heights of page height / i, i = 1, 2, ...: those over the limit are
  // passed over, and up to height / 128 + 1 of those that fit are tried. A
  // 24-bit page needs bands far thinner than 128 rows to fit 1,000,000
  // bytes, so the walk goes on until the first fitting height rather than
  // stopping after height / 128 + 1 heights and giving the page up.
  const LONG tries = height / 128 + 1;
  for (LONG i = 1, tried = 0; i <= height && tried < tries; ++i) {
    const LONG bandHeight = AlignBandHeight(pdev, height / i);
    if (bandHeight <= 0 || bandHeight > 0xFFFF) continue;
    if (static_cast<unsigned long long>(stride) * static_cast<unsigned long long>(bandHeight) > limit) continue;
    ++tried;
    const LONG count = ComputeBandCount(pdev, height, bandHeight);
    if (count <= 0 || count > 0xFFFF || !MakeBand(pdev, width, bandHeight)) continue;
    pdev->wBandHeight = static_cast<WORD>(bandHeight);
    pdev->wBandCount = static_cast<WORD>(count);
    return 0;
  }
  return -5;
}

void WINAPI DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  PDEV* pdev = reinterpret_cast<PDEV*>(dhpdev);
  if (!IsValidPdev(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  pdev->hdev = hdev;
}

HSURF WINAPI DrvEnableSurface(DHPDEV dhpdev) {
  PDEV* pdev = reinterpret_cast<PDEV*>(dhpdev);
  if (!IsValidPdev(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The page height of the page format: the PDEV's page height word reads 1
  // once banding has been abandoned.
  const SIZEL size{pdev->pfPage.printableWidth, static_cast<WORD>(pdev->pfPage.paperLength)};
  if (IsRasterDirect(pdev) && CreateBandSurface(pdev) == -5) {
    // No band fits: the job prints in HP-GL/2 on a plain surface of the whole
    // page, and the page height word reads 1 so the PCL UI DLL sees it.
    pdev->bPdl = kPdlHpgl;
    pdev->wHpglState = kHpglOn;
    pdev->wBandCount = 1;
    pdev->wPageHeight = 1;
  }
  if (pdev->hsurf == nullptr) {
    pdev->hsurf = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), size, BMF_24BPP);
    if (pdev->hsurf == nullptr) return nullptr;
  }
  const bool raster = pdev->bPdl == kPdlPcl5Raster || pdev->bPdl == kPdlColorRaster;
  if ((raster && pdev->fBanding != 0) || (pdev->wBandCount > 1 && pdev->bOutputMode != kOutputRecorded)) {
    EngMarkBandingSurface(pdev->hsurf);
    pdev->fBanding = 1;
  }
  EngAssociateSurface(pdev->hsurf, pdev->hdev, kSurfaceHooks);
  return pdev->hsurf;
}

void WINAPI DrvDisableSurface(DHPDEV dhpdev) {
  PDEV* pdev = reinterpret_cast<PDEV*>(dhpdev);
  if (!IsValidPdev(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  if (pdev->psoBand != nullptr) EngUnlockSurface(pdev->psoBand);
  if (pdev->hbmBand != nullptr) EngDeleteSurface(reinterpret_cast<HSURF>(pdev->hbmBand));
  pdev->psoBand = nullptr;
  pdev->hbmBand = nullptr;
  pdev->pvBandBits = nullptr;
  if (pdev->hsurf != nullptr) EngDeleteSurface(pdev->hsurf);
  pdev->hsurf = nullptr;
}
