// The band raster of PCL 5 (PDL 0): each band GDI has drawn goes out as 1-bit
// or RGB raster rows in adaptive compression (mode 5, or 1008 with 16-bit
// PackBits), placed at the band's top, scaled into the n-up cell by the host
// (1-bit) or by the printer (RGB); colour host raster bands go to their writer.
#include <algorithm>
#include <cstring>

#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/raster_rows.h"

namespace {

// Work memory of host scaling: rows of the n-up cell in 64 KB.
constexpr LONG kScaleChunkBytes = 65536;
// Model flag word (colorCaps): the printer scales RGB raster.
constexpr WORD kFlagPrinterScalesRgb = 0x0020;
// The raster operation of RGB bands (destination AND source): white band
// pixels leave the page as it is.
constexpr ULONG kRopRgbBand = 136;
// Colour variant words (wColourVariant) of the enhanced colour host raster.
constexpr WORD kColourVariantEnhanced = 7;
constexpr WORD kColourVariantEnhancedToo = 9;

LONG PrintableWidth(const PDEV* pdev) { return pdev->pfPage.printableWidth; }
LONG PrintableHeight(const PDEV* pdev) { return pdev->pfPage.printableLength; }

// Rows of a page band to send: the band, cut at the printable area's last
// row (the last band runs on to the paper's length, below what is drawn).
LONG PageBandRows(const PDEV* pdev, const SURFOBJ* band) {
  const LONG left = BandedPageRows(pdev) - pdev->wBandTop;
  return std::clamp<LONG>(left, 0, band->sizlBitmap.cy);
}

// The horizontal start of a raster band: the left edge, unless the printer is
// known to be there already.
void ReturnToLeftEdge(PDEV* pdev, PCLOUT* out) {
  if (pdev->wCursorX == 0 || pdev->bPdl != kPdlPcl5Raster) return;
  const PCLNUP nup = BandPageNup(pdev);
  MoveCursorX(out, &pdev->wCursorX, &nup, 0);
}

BYTE* FirstRow(const SURFOBJ* surface) { return static_cast<BYTE*>(surface->pvScan0); }

void SendMonoChunk(PCLOUT* out, const PDEV* pdev, SURFOBJ* surface, LONG rows) {
  PclCmd(out, '*', 'r', 1, 'A');
  const DWORD rowBytes = static_cast<DWORD>((surface->sizlBitmap.cx + 7) / 8);
  (void)SendMonoRows(out, FirstRow(surface), surface->lDelta, rowBytes, static_cast<DWORD>(rows), pdev->colorCaps);
  PclEndRaster(out);
}

// Rounds numerator / denominator to the nearest whole number (halves up).
LONG RoundedRatio(long long numerator, long long denominator) {
  if (denominator <= 0) return 0;
  return static_cast<LONG>((numerator * 10 / denominator + 5) / 10);
}

// The band's rows scaled into the n-up cell through a 64 KB work bitmap,
// chunk by chunk.
void SendScaledMonoBand(PCLOUT* out, const PDEV* pdev, SURFOBJ* band, LONG rows) {
  const LONG cellWidth = pdev->wCellWidth, cellHeight = pdev->wCellHeight;
  const LONG printHeight = PrintableHeight(pdev);
  const LONG cellStride = RowStride(cellWidth, 1);
  if (cellWidth <= 0 || cellHeight <= 0 || printHeight <= 0 || cellStride <= 0) return;
  const LONG chunkRows = std::min(kScaleChunkBytes / cellStride, cellHeight);
  const LONG sourcePerChunk = std::max<LONG>(1, RoundedRatio(static_cast<long long>(chunkRows) * printHeight, cellHeight));
  const LONG outputRows = RoundedRatio(static_cast<long long>(cellHeight) * rows, printHeight);
  if (chunkRows <= 0 || outputRows <= 0) return;
  HBITMAP work = EngCreateBitmap(SIZEL{cellWidth, chunkRows}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
  if (work == nullptr) return;
  SURFOBJ* chunk = EngLockSurface(reinterpret_cast<HSURF>(work));
  LONG sourceDone = 0, outputDone = 0;
  while (chunk != nullptr && sourceDone < rows && outputDone < outputRows) {
    const LONG sourceRows = std::min(sourcePerChunk, rows - sourceDone);
    const LONG outputEnd = RoundedRatio(static_cast<long long>(sourceDone + sourceRows) * cellHeight, printHeight);
    const LONG chunkOut = std::clamp<LONG>(std::min(outputEnd, outputRows) - outputDone, 1, chunkRows);
    std::memset(chunk->pvBits, 0xFF, chunk->cjBits);
    const RECTL from{0, sourceDone, band->sizlBitmap.cx, sourceDone + sourceRows};
    const RECTL to{0, 0, cellWidth, chunkOut};
    ScaleMonoRows(band, chunk, &from, &to);
    SendMonoChunk(out, pdev, chunk, chunkOut);
    sourceDone += sourceRows;
    outputDone += chunkOut;
  }
  if (chunk != nullptr) EngUnlockSurface(chunk);
  EngDeleteSurface(reinterpret_cast<HSURF>(work));
}

// Columns [x, x + columns) of the band's first `rows` rows as one raster
// graphic at the cursor: source size, the printer's scaling into the n-up
// cell when it scales (the strip's share of the cell width), ESC*r#A, the
// rows in adaptive compression, ESC*rB.
void SendRgbStrip(PDEV* pdev, PCLOUT* out, SURFOBJ* band, const BANDINKROWS* ink, LONG x, LONG columns, LONG rows) {
  const BOOL printerScaled = IsPageScaled(pdev) && (pdev->colorCaps & kFlagPrinterScalesRgb) != 0;
  if (printerScaled) {
    const LONG dpi = pdev->wResolution > 0 ? pdev->wResolution : 600;
    const LONG scaledRows = MulDiv(rows, pdev->wCellHeight, PrintableHeight(pdev));
    const LONG width = band->sizlBitmap.cx;
    const LONG cellColumns = columns == width ? pdev->wCellWidth : MulDiv(columns, pdev->wCellWidth, width);
    const PCLPARAM source[] = {{0, 'f', FALSE}, {rows + 1, 't', FALSE}, {columns, 'S', FALSE}};
    const PCLPARAM target[] = {{MulDiv(scaledRows, 720, dpi) + 2, 'v', FALSE},
                               {MulDiv(cellColumns, 720, dpi), 'H', FALSE}};
    PclCmdGroup(out, '*', 'r', source);
    PclCmdGroup(out, '*', 't', target);
    PclCmd(out, '*', 'r', 3, 'A');
  } else {
    const PCLPARAM size[] = {{rows, 't', FALSE}, {columns, 'S', FALSE}};
    PclCmdGroup(out, '*', 'r', size);
    PclCmd(out, '*', 'r', 1, 'A');
  }
  (void)SendRgbRows(out, FirstRow(band) + static_cast<ptrdiff_t>(x) * 3, band->lDelta,
                    static_cast<DWORD>(columns) * 3, static_cast<DWORD>(rows), printerScaled, ink, x);
  PclEndRaster(out);
}

}  // namespace

// The current cell is index wNupCellIndex into the cell table of 16-bit left,
// top, right, bottom values in 32-bit slots.
PCLNUP BandPageNup(const PDEV* pdev) {
  PCLNUP nup{};
  nup.wPagesPerSheet = PagesPerSheet(pdev);
  nup.lCellWidth = pdev->wCellWidth;
  nup.lCellHeight = pdev->wCellHeight;
  nup.lPrintableWidth = PrintableWidth(pdev);
  nup.lPrintableHeight = PrintableHeight(pdev);
  if (pdev->pNupCells != nullptr) {
    const LONG index = std::clamp<LONG>(static_cast<LONG>(pdev->wNupCellIndex) - 1, 0, nup.wPagesPerSheet - 1);
    const DWORD* cell = static_cast<const DWORD*>(pdev->pNupCells) + index * 4;
    nup.lCellLeft = static_cast<SHORT>(cell[0] & 0xFFFF);
    nup.lCellTop = static_cast<SHORT>(cell[1] & 0xFFFF);
  }
  return nup;
}

BOOL IsPageScaled(const PDEV* pdev) {
  if (pdev->bPdl != kPdlPcl5Raster) return FALSE;
  return PagesPerSheet(pdev) > 1 || pdev->wCellWidth != static_cast<WORD>(PrintableWidth(pdev)) ||
         pdev->wCellHeight != static_cast<WORD>(PrintableHeight(pdev));
}

void SendMonoBand(PDEV* pdev, SURFOBJ* band, DWORD flags) {
  if (pdev->bSkipPage != 0 || band == nullptr || band->pvScan0 == nullptr) return;
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  if (flags == 0) PclCmd(&out, '*', 'r', 0, 'F');
  ReturnToLeftEdge(pdev, &out);
  const LONG rows = flags == 0 ? PageBandRows(pdev, band) : band->sizlBitmap.cy;
  if (rows <= 0) return;
  if (IsPageScaled(pdev)) {
    SendScaledMonoBand(&out, pdev, band, rows);
  } else {
    SendMonoChunk(&out, pdev, band, rows);
  }
}

void SendRgbBand(PDEV* pdev, SURFOBJ* band) {
  if (pdev->bSkipPage != 0 || band == nullptr || band->pvScan0 == nullptr) return;
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  SelectPalette(pdev, &out, PALETTE_DirectRgb, nullptr, 0, FALSE, FALSE, kRopRgbBand);
  PclCmd(&out, '*', 'r', 0, 'F');
  PclCmd(&out, '*', 'v', 0, 'S');
  PclCmd(&out, '*', 'v', 0, 'T');
  SelectPclRop(pdev, &out, kRopRgbBand);
  ReturnToLeftEdge(pdev, &out);
  const LONG rows = PageBandRows(pdev, band);
  const LONG width = band->sizlBitmap.cx;
  if (rows <= 0 || width <= 0) return;
  // A row goes out as one transfer only while its PackBits record surely fits
  // one; a wider band is sent as strips side by side, each a raster graphic
  // of its own started at the band's top, the first at the left edge.
  const LONG strip = static_cast<LONG>(AdaptiveMaxRowBytes(ADAPTIVE_PackBits) / 3);
  // Rows known to be white are sent without being read.
  BANDINKROWS inkRows{};
  const BANDINKROWS* ink = band == pdev->psoBand && GetBandInkRows(pdev, &inkRows) ? &inkRows : nullptr;
  for (LONG x = 0; x < width; x += strip) {
    if (x > 0) {
      const PCLNUP nup = BandPageNup(pdev);
      MoveCursorX(&out, &pdev->wCursorX, &nup, static_cast<SHORT>(x));
      pdev->wCursorY = kPclCursorUnknown;
      MoveCursorY(&out, &pdev->wCursorY, &nup, static_cast<SHORT>(pdev->wBandTop));
    }
    SendRgbStrip(pdev, &out, band, ink, x, std::min(strip, width - x), rows);
  }
}

BOOL SendBand(PDEV* pdev) {
  const BOOL raster = pdev->bPdl == kPdlPcl5Raster || pdev->bPdl == kPdlColorRaster;
  if (!raster || pdev->psoBand == nullptr) return TRUE;
  ++pdev->wBandsWanted;
  UpdateSkipPage(pdev);
  // Grey rectangles nothing was drawn over go out as fills before the raster.
  if (SendGreyRectangles(pdev)) pdev->wDrawState |= kDrawBandInked;
  const BOOL hostRaster = pdev->fColour != 0 && pdev->bPdl == kPdlColorRaster;
  if ((pdev->wDrawState & kDrawBandInked) == 0) {
    pdev->wDrawState |= kDrawBandEmpty;
    if (hostRaster) (void)PlayBandTextRecords(pdev);
    return TRUE;
  }
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  FlushSpoolBuffer(&out);
  POINTL origin;
  GetBandOrigin(&origin, pdev, pdev->wBand);
  if (pdev->bSkipPage == 0) {
    const PCLNUP nup = BandPageNup(pdev);
    MoveCursorY(&out, &pdev->wCursorY, &nup, static_cast<SHORT>(origin.y));
    if (IsNupScaled(&nup)) MoveCursorX(&out, &pdev->wCursorX, &nup, static_cast<SHORT>(origin.x));
    // Raster is painted through the current pattern: back to solid black.
    if (pdev->pcl5.dwPattern != 0) {
      pdev->pcl5.dwPattern = 0;
      PclCmd(&out, '*', 'v', 0, 'T');
    }
  }
  BOOL sent = TRUE;
  if (pdev->fColour == 0) {
    SendMonoBand(pdev, pdev->psoBand, 0);
  } else if (hostRaster) {
    if (pdev->wColourVariant == kColourVariantEnhanced || pdev->wColourVariant == kColourVariantEnhancedToo) {
      sent = SendEnhancedColorRaster(pdev, pdev->psoBand, origin.x, origin.y);
    } else {
      sent = SendColorHostRaster(pdev, pdev->psoBand, origin.x, origin.y);
    }
  } else {
    SendRgbBand(pdev, pdev->psoBand);
  }
  pdev->wCursorX = kPclCursorUnknown;
  pdev->wCursorY = kPclCursorUnknown;
  WhitenBand(pdev);
  pdev->wDrawState = static_cast<WORD>(pdev->wDrawState & ~(kDrawBandInked | kDrawBandEmpty));
  // The text kept for this band is printed over its raster.
  if (hostRaster) (void)PlayBandTextRecords(pdev);
  return sent;
}
