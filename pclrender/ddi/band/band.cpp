// Band geometry of the raster languages: row strides, the colour host raster
// tile pads, band heights and counts, the origin of each band and the walk
// from band to band that GDI's banding loop follows.
#include "pclrender/ddi/band/band.h"

#include <algorithm>

#include "pclrender/ddi/pdev/bodies.h"

namespace {

constexpr LONG kTileRowsLong = 512;
constexpr LONG kTileRowsShort = 128;
// paperCaps bit 3: on envelopes and small papers (ids 19 to 38) the colour host
// raster runs in the other print direction.
constexpr WORD kPaperTurnsSmall = 0x0008;

BOOL IsColorRaster(const PDEV* pdev) { return pdev->bPdl == kPdlColorRaster; }

// Whether the current band ends above the printable area's bottom, so that
// rows of it are left for the next band: bands wholly below it would hold
// nothing that is drawn, and in colour host raster the band that reaches it
// has sent the page's last tiles.
bool NextBandOnPage(const PDEV* pdev) {
  POINTL current;
  GetBandOrigin(&current, pdev, pdev->wBand);
  return current.y + pdev->wBandHeight < BandedPageRows(pdev);
}

// The top of the band after a band that starts at `top`: the last tile
// boundary at or above the band's bottom, so that the tiles wholly inside a
// band are the band's and the next band begins with the first tile it cut.
LONG NextBandTop(const PDEV* pdev, LONG top, LONG bandHeight) {
  const LONG tile = TileRows(pdev);
  if (bandHeight < tile) return top + bandHeight;
  const LONG phase = TileGridPhase(pdev);
  return phase + (top + bandHeight - phase) / tile * tile;
}

// The top of band `band` (from 1) of `bandHeight` rows.
LONG BandTop(const PDEV* pdev, LONG bandHeight, LONG band) {
  if (!IsColorRaster(pdev)) return bandHeight * (band - 1);
  LONG top = 0;
  for (LONG n = 1; n < band; ++n) top = NextBandTop(pdev, top, bandHeight);
  return top;
}

}  // namespace

SHORT HostRasterOrientation(const PDEV* pdev) {
  const SHORT orientation = pdev->pfPage.usedOrientation;
  const SHORT paper = pdev->pfPage.usedPaperId;
  if ((pdev->paperCaps & kPaperTurnsSmall) == 0 || paper < 19 || paper > 38) return orientation;
  switch (orientation) {
    case -2: return 2;
    case -1: return 1;
    case 2: return -2;
    default: return -1;
  }
}

LONG TileGridPhase(const PDEV* pdev) {
  const LONG tile = TileRows(pdev);
  const SHORT orientation = HostRasterOrientation(pdev);
  const PAGEFORMAT& page = pdev->pfPage;
  // The walks that run up the page start from the paper's bottom edge less
  // the logical page's offset; the others from the logical page's top (or
  // the printable top when that lies higher).
  const LONG anchor = orientation == -1 || orientation == -2
                          ? static_cast<LONG>(page.paperLength) - page.logicalTop - page.topMargin
                          : std::min<LONG>(page.logicalTop - page.topMargin, 0);
  return (anchor % tile + tile) % tile;
}

void UpdateSkipPage(PDEV* pdev) {
  pdev->bSkipPage = pdev->pageParity != 0 ? static_cast<BYTE>((pdev->pageParity ^ pdev->wPageCount) & 1) : 0;
}

LONG RowStride(LONG width, LONG bits) { return ((width * bits + 31) / 8) & ~3L; }

LONG AlignPad(LONG value) { return value == 0 ? 0 : 32 - value % 32; }

LONG TileRows(const PDEV* pdev) {
  const SHORT orientation = HostRasterOrientation(pdev);
  return orientation == 2 || orientation == -2 ? kTileRowsLong : kTileRowsShort;
}

LONG TileRemainder(const PDEV* pdev) {
  const LONG tile = TileRows(pdev);
  return (tile - TileGridPhase(pdev)) % tile;
}

DWORD BandMemoryNeed(const PDEV* pdev, LONG width) {
  if (!IsColorRaster(pdev)) return kRasterBandMemory;
  const LONG rows = TileRows(pdev) + AlignPad(TileRemainder(pdev));
  return static_cast<DWORD>(rows) * static_cast<DWORD>(RowStride(width, 24));
}

LONG AlignBandHeight(const PDEV* pdev, LONG height) {
  if (!IsColorRaster(pdev)) return height;
  const LONG tile = TileRows(pdev);
  return std::max(tile, height - height % tile) + AlignPad(TileRemainder(pdev));
}

LONG ComputeBandCount(const PDEV* pdev, LONG pageHeight, LONG bandHeight) {
  if (bandHeight <= 0) return 0;
  if (!IsColorRaster(pdev)) return (pageHeight + bandHeight - 1) / bandHeight;
  // Bands of colour host raster start at tile boundaries (BandTop): count
  // them until one reaches the page's end.
  LONG count = 1;
  for (LONG top = 0; top + bandHeight < pageHeight && count < 0xFFFF; ++count) {
    top = NextBandTop(pdev, top, bandHeight);
  }
  return count;
}

LONG BandStep(const PDEV* pdev) {
  const LONG height = pdev->wBandHeight;
  return IsColorRaster(pdev) ? height - AlignPad(TileRemainder(pdev)) : height;
}

LONG BandedPageRows(const PDEV* pdev) {
  return std::min<LONG>(pdev->wPageHeight, pdev->pfPage.printableLength);
}

int AdvanceBand(PDEV* pdev) {
  UpdateSkipPage(pdev);
  const LONG wanted = static_cast<LONG>(pdev->wBandsWanted) - (pdev->bSkipPage != 0 ? 1 : 0);
  if (pdev->wBand < pdev->wBandCount && wanted > 0 && pdev->bSkipPage == 0 && NextBandOnPage(pdev)) {
    ++pdev->wBand;
    pdev->bBandPending = 1;
    return 1;
  }
  return wanted == 0 ? 1 : 0;
}

void GetBandOrigin(POINTL* origin, const PDEV* pdev, WORD number) {
  origin->x = 0;
  origin->y = 0;
  if (pdev->wBandCount < 2 || number < 1) return;
  const LONG band = std::min<LONG>(number, pdev->wBandCount);
  origin->y = BandTop(pdev, pdev->wBandHeight, band);
}

int GetNextBand(PDEV* pdev, POINTL* origin) {
  const WORD before = pdev->wBand;
  // A walk that reports more without moving on would have GDI replay the
  // same band for ever: the page ends there instead.
  if (AdvanceBand(pdev) == 0 || pdev->wBand == before) {
    origin->x = -1;
    origin->y = -1;
    return 0;
  }
  GetBandOrigin(origin, pdev, pdev->wBand);
  pdev->wBandTop = static_cast<WORD>(origin->y);
  return 1;
}

void StartBandWalk(PDEV* pdev) {
  ForgetGreyRectangles(pdev);
  UpdateSkipPage(pdev);
  pdev->wBand = 1;
  pdev->wBandTop = 0;
  // Where the printer's cursor stands after the page header is not known.
  pdev->wCursorX = 0xFFFF;
  pdev->wCursorY = 0xFFFF;
}
