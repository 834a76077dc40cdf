// Grey rectangles of monochrome bands: remembered when drawn, checked against
// the band's pixels when the band is sent, and sent as PCL rectangle fills
// with the grey's user pattern (ESC*c#G, the format-20 pattern ESC*c#W, the
// cursor, ESC*c#A ESC*c#B ESC*c4P) when nothing has been drawn over them.
#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/device/pcl5cmd.h"

namespace {

constexpr ULONG kUserPatternBase = 512;
constexpr LONG kCellSide = 32;
constexpr LONG kCellRowBytes = kCellSide / 8;
constexpr size_t kCellBytes = kCellSide * kCellRowBytes;
// Rectangles one band keeps; more go into the raster only.
constexpr size_t kMaxGreyRectangles = 1024;

struct GreyRectangle {
  RECTL rect;  // on the band, inside it
  LONG grey;
  BYTE cell[kCellBytes];  // set bits white, as GDI draws
};

// The rectangles of one PDEV's current band. The band they were drawn on is
// told by the band bitmap, the page and the band's top, so that rectangles
// of a band that was never sent are not taken for the next one's.
struct BandGreys {
  const PDEV* pdev;
  const SURFOBJ* band;
  WORD page;
  WORD bandTop;
  std::vector<GreyRectangle> rectangles;
};

// The table beside the PDEVs: one entry for each PDEV whose band holds grey
// rectangles, dropped when the band is sent. PDEVs of different jobs may be
// drawn on different threads, hence the lock.
constinit std::mutex tableLock;
constinit std::vector<BandGreys> table;

std::vector<BandGreys>::iterator EntryOf(const PDEV* pdev) {
  return std::find_if(table.begin(), table.end(), [pdev](const BandGreys& e) { return e.pdev == pdev; });
}

bool SameBand(const BandGreys& e, const PDEV* pdev) {
  return e.band == pdev->psoBand && e.page == pdev->wPageCount && e.bandTop == pdev->wBandTop;
}

// The bits of byte `b` of a row that lie between rect.left and rect.right.
BYTE RowMask(const RECTL& rect, LONG b) {
  BYTE mask = 0xFF;
  if (b == rect.left / 8) mask &= static_cast<BYTE>(0xFF >> (rect.left % 8));
  if (b == (rect.right - 1) / 8) mask &= static_cast<BYTE>(0xFF << (7 - (rect.right - 1) % 8));
  return mask;
}

// Whether every pixel of the band row from rect.left to rect.right is the
// cell row's (4 bytes, repeated from the page's left edge).
bool RowIsCell(const BYTE* row, const RECTL& rect, const BYTE* cellRow) {
  for (LONG b = rect.left / 8; b <= (rect.right - 1) / 8; ++b) {
    if (((row[b] ^ cellRow[b % kCellRowBytes]) & RowMask(rect, b)) != 0) return false;
  }
  return true;
}

void WhitenRow(BYTE* row, const RECTL& rect) {
  for (LONG b = rect.left / 8; b <= (rect.right - 1) / 8; ++b) row[b] |= RowMask(rect, b);
}

BYTE* BandRow(const SURFOBJ* band, LONG y) { return static_cast<BYTE*>(band->pvScan0) + y * band->lDelta; }

// Whether the band's pixels inside the rectangle are its cell tiled from the
// page's top-left corner, as the printer fills it.
bool StillTheCell(const PDEV* pdev, const GreyRectangle& g) {
  for (LONG y = g.rect.top; y < g.rect.bottom; ++y) {
    const LONG cellRow = (pdev->wBandTop + y) % kCellSide;
    if (!RowIsCell(BandRow(pdev->psoBand, y), g.rect, g.cell + cellRow * kCellRowBytes)) return false;
  }
  return true;
}

// The grey's dither cell as the resolution-specified user pattern (format
// 20) of the pattern id just sent: 32 x 32 pixels at the device resolution,
// a set bit black.
void DefineGreyPattern(PCLOUT* out, const BYTE* cell, WORD dpi) {
  BYTE pattern[12 + kCellBytes] = {20, 0, 1, 0, 0, 32, 0, 32, HIBYTE(dpi), LOBYTE(dpi), HIBYTE(dpi), LOBYTE(dpi)};
  for (size_t i = 0; i < kCellBytes; ++i) pattern[12 + i] = static_cast<BYTE>(~cell[i]);
  PclCmd(out, '*', 'c', sizeof pattern, 'W');
  WriteSpoolBuffer(out, pattern, sizeof pattern);
}

// The printer fills the rectangle with the grey's user pattern. The pattern
// is defined with the fill and named by the fill itself (ESC*c4P), so the
// current pattern, through which the band raster prints, stays as it is.
void FillGreyRectangle(PDEV* pdev, const GreyRectangle& g) {
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  PclCmd(&out, '*', 'c', g.grey + static_cast<LONG>(kUserPatternBase), 'G');
  DefineGreyPattern(&out, g.cell, pdev->wResolution);
  MoveCursorXUnscaled(&out, &pdev->wCursorX, static_cast<SHORT>(g.rect.left));
  MoveCursorYUnscaled(&out, &pdev->wCursorY, static_cast<SHORT>(pdev->wBandTop + g.rect.top));
  PclCmd(&out, '*', 'c', g.rect.right - g.rect.left, 'A');
  PclCmd(&out, '*', 'c', g.rect.bottom - g.rect.top, 'B');
  PclCmd(&out, '*', 'c', 4, 'P');
}

// Takes the PDEV's rectangles out of the table (empty when it has none, or
// only those of another band).
std::vector<GreyRectangle> TakeRectangles(const PDEV* pdev) {
  std::vector<GreyRectangle> out;
  const std::lock_guard<std::mutex> hold(tableLock);
  auto it = EntryOf(pdev);
  if (it == table.end()) return out;
  if (SameBand(*it, pdev)) out.swap(it->rectangles);
  table.erase(it);
  return out;
}

}  // namespace

BOOL RememberGreyRectangle(PDEV* pdev, const RECTL* rect, LONG grey, const BYTE* cell) {
  if (pdev->psoBand == nullptr || pdev->psoBand->iBitmapFormat != BMF_1BPP || rect->left < 0 || rect->top < 0 ||
      rect->right > pdev->psoBand->sizlBitmap.cx || rect->bottom > pdev->psoBand->sizlBitmap.cy)
    return FALSE;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return TRUE;
  GreyRectangle g{*rect, grey, {}};
  std::copy(cell, cell + kCellBytes, g.cell);
  const std::lock_guard<std::mutex> hold(tableLock);
  try {
    auto it = EntryOf(pdev);
    if (it != table.end() && !SameBand(*it, pdev)) it->rectangles.clear();
    if (it == table.end()) {
      table.push_back(BandGreys{pdev, pdev->psoBand, pdev->wPageCount, pdev->wBandTop, {}});
      it = table.end() - 1;
    }
    it->band = pdev->psoBand;
    it->page = pdev->wPageCount;
    it->bandTop = pdev->wBandTop;
    if (it->rectangles.size() >= kMaxGreyRectangles) return FALSE;
    it->rectangles.push_back(g);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

BOOL SendGreyRectangles(PDEV* pdev) {
  const std::vector<GreyRectangle> rectangles = TakeRectangles(pdev);
  if (rectangles.empty()) return FALSE;
  if (pdev->bSkipPage != 0) return TRUE;
  // Every rectangle is checked before any is cleared: where untouched ones
  // overlap, each shows the same pixels, which all of their fills print.
  std::vector<bool> untouched(rectangles.size());
  BOOL drawnOver = FALSE;
  for (size_t i = 0; i < rectangles.size(); ++i) {
    untouched[i] = StillTheCell(pdev, rectangles[i]);
    if (!untouched[i]) drawnOver = TRUE;
  }
  for (size_t i = 0; i < rectangles.size(); ++i) {
    if (!untouched[i]) continue;
    FillGreyRectangle(pdev, rectangles[i]);
    for (LONG y = rectangles[i].rect.top; y < rectangles[i].rect.bottom; ++y)
      WhitenRow(BandRow(pdev->psoBand, y), rectangles[i].rect);
  }
  return drawnOver;
}

void ForgetGreyRectangles(const PDEV* pdev) {
  const std::lock_guard<std::mutex> hold(tableLock);
  auto it = EntryOf(pdev);
  if (it != table.end()) table.erase(it);
}
