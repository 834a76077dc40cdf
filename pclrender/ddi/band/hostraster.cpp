// The colour host raster writers of PDL 5: per band the set-up commands, the
// band's tiles on the grid the page's geometry anchors (hostraster_tiles),
// and the closing commands.
#include <algorithm>
#include <memory>
#include <new>

#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/device/halftone_host.h"
#include "pclrender/device/hostraster_tiles.h"
#include "pclrender/device/pcl5cmd.h"

namespace {

// Raster operation of the tiles: the source as it is.
constexpr ULONG kRopSource = 204;
// Pattern transparency of the tiles: opaque.
constexpr WORD kTransparencyOpaque = 1;
constexpr WORD kTransparencyClear = 0;

void SendSetUp(PDEV* pdev, PCLOUT* out) {
  SelectPalette(pdev, out, PALETTE_HostRaster, nullptr, 0, FALSE, FALSE, kRopSource);
  PclCmd(out, '*', 'r', 0, 'F');
  PclCmd(out, '*', 'v', 0, 'S');
  PclCmd(out, '*', 'v', 0, 'T');
  PclCmd(out, '*', 'v', 1, 'O');
  PclCmd(out, '*', 'v', 1, 'N');
  pdev->pcl5.wTransparency = kTransparencyOpaque;
  SelectPclRop(pdev, out, kRopSource);
}

void SendClosing(PDEV* pdev, PCLOUT* out) {
  PclCmd(out, '*', 'v', 0, 'O');
  PclCmd(out, '*', 'v', 0, 'N');
  pdev->pcl5.wTransparency = kTransparencyClear;
}

}  // namespace

BOOL SendHostRasterBand(PDEV* pdev, SURFOBJ* band, LONG originX, LONG originY, std::span<const BYTE> table,
                        BOOL enhanced) {
  (void)originX;
  if (pdev->bSkipPage != 0) return TRUE;
  if (band == nullptr || band->pvScan0 == nullptr) return FALSE;
  std::unique_ptr<HOSTSCREEN> screen(new (std::nothrow) HOSTSCREEN);
  if (screen == nullptr) return FALSE;
  const BOOL ready = enhanced ? PrepareEnhancedScreen(table, screen.get()) : PrepareHostScreen(table, screen.get());
  if (!ready) return FALSE;
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  SendSetUp(pdev, &out);
  const PAGEFORMAT& page = pdev->pfPage;
  HOSTTILEBAND tiles{};
  tiles.pbBits = static_cast<const BYTE*>(band->pvScan0);
  tiles.lStride = band->lDelta;
  tiles.lWidth = std::min<LONG>(band->sizlBitmap.cx, page.printableWidth);
  tiles.lHeight = band->sizlBitmap.cy;
  tiles.lTop = originY;
  tiles.lPageRows = BandedPageRows(pdev);
  tiles.sOrientation = HostRasterOrientation(pdev);
  tiles.lPhase = TileGridPhase(pdev);
  // The walks to the right start at the logical page's left, the walks to the
  // left at its right edge, both in printable-area pixels.
  tiles.lLeft = page.logicalLeft - page.leftMargin;
  tiles.lRight = static_cast<LONG>(page.paperWidth) - page.logicalLeft - page.leftMargin - 1;
  tiles.pScreen = screen.get();
  tiles.fEnhanced = enhanced;
  // Rows and columns known to be white are passed over unread.
  BANDINKROWS ink{};
  tiles.pInk = band == pdev->psoBand && GetBandInkRows(pdev, &ink) ? &ink : nullptr;
  const PCLNUP nup = BandPageNup(pdev);
  // Without its buffers the band cannot be sent, but the set-up above is
  // undone all the same, so the page's later drawing is not left opaque.
  const BOOL sent = SendHostTiles(&out, &tiles, &nup, &pdev->wCursorX, &pdev->wCursorY);
  SendClosing(pdev, &out);
  return sent;
}

BOOL SendColorHostRaster(PDEV* pdev, SURFOBJ* band, LONG originX, LONG originY) {
  return SendHostRasterBand(pdev, band, originX, originY, DefaultHostRasterTable(), FALSE);
}

BOOL SendEnhancedColorRaster(PDEV* pdev, SURFOBJ* band, LONG originX, LONG originY) {
  // This driver family has no enhanced halftone table: its bands go out with
  // the plain halftone rather than not at all.
  return SendColorHostRaster(pdev, band, originX, originY);
}
