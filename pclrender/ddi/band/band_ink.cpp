// The inked part of a colour band: for each band row the columns that the
// drawing handed to the engine may have changed since the band was last made
// white, so that the band's clears and its raster writers pass over white
// rows and columns without touching them.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "pclrender/ddi/band/band.h"

namespace {

// One PDEV's band. The record holds only while the band's iUniq is the one
// seen after the last recorded drawing: the engine gives the surface a new
// one whenever anything draws on it, so drawing that passed the record by
// (text drawn into the band, a band made anew) makes the whole band count.
struct BandInk {
  const PDEV* pdev = nullptr;
  const SURFOBJ* band = nullptr;
  ULONG uniq = 0;
  bool whole = true;    // every row counts as inked (not known, or not kept)
  bool marked = false;  // drawing was recorded since the band was last white
  LONG rows = 0;
  LONG blockWords = 0;
  std::unique_ptr<LONG[]> left;
  std::unique_ptr<LONG[]> right;
  std::unique_ptr<DWORD[]> blocks;  // blockWords a row
};

// The table beside the PDEVs, one entry a PDEV with a colour band. Entries
// are kept by pointer, so that a writer reads its own entry's rows while
// other PDEVs (other jobs, other threads) come and go.
constinit std::mutex tableLock;
constinit std::vector<std::unique_ptr<BandInk>> table;

bool IsColourBand(const PDEV* pdev) {
  const SURFOBJ* band = pdev != nullptr ? pdev->psoBand : nullptr;
  return band != nullptr && band->pvScan0 != nullptr && band->iBitmapFormat == BMF_24BPP &&
         band->sizlBitmap.cx > 0 && band->sizlBitmap.cy > 0;
}

BandInk* EntryOf(const PDEV* pdev) {
  for (const auto& e : table) {
    if (e->pdev == pdev) return e.get();
  }
  return nullptr;
}

void SetAllWhite(BandInk* e) {
  std::fill_n(e->left.get(), e->rows, e->band->sizlBitmap.cx);
  std::fill_n(e->right.get(), e->rows, 0);
  std::fill_n(e->blocks.get(), static_cast<size_t>(e->rows) * e->blockWords, DWORD{0});
  e->whole = false;
  e->marked = false;
}

// The PDEV's entry for its current band, made anew (with the whole band
// counting as inked) when it has none or the band is another; NULL without
// memory.
BandInk* BandEntryOf(const PDEV* pdev) {
  const SURFOBJ* band = pdev->psoBand;
  BandInk* e = EntryOf(pdev);
  if (e != nullptr && e->band == band && e->rows == band->sizlBitmap.cy) return e;
  if (e == nullptr) {
    std::unique_ptr<BandInk> made(new (std::nothrow) BandInk);
    if (made == nullptr) return nullptr;
    made->pdev = pdev;
    try {
      table.push_back(std::move(made));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    e = table.back().get();
  }
  e->band = band;
  e->rows = band->sizlBitmap.cy;
  e->left.reset(new (std::nothrow) LONG[static_cast<size_t>(e->rows)]);
  e->right.reset(new (std::nothrow) LONG[static_cast<size_t>(e->rows)]);
  e->blockWords = (band->sizlBitmap.cx + 32 * kInkBlockPixels - 1) / (32 * kInkBlockPixels);
  e->blocks.reset(new (std::nothrow) DWORD[static_cast<size_t>(e->rows) * e->blockWords]);
  e->whole = true;
  e->marked = false;
  e->uniq = band->iUniq;
  if (e->left == nullptr || e->right == nullptr || e->blocks == nullptr) {
    e->rows = 0;
    e->band = nullptr;
    return nullptr;
  }
  return e;
}

// Whether the record tells the band as it is: its contents known, nothing
// drawn past the record since, and no drawing state set by anyone else
// without a recorded drawing.
bool Holds(const BandInk* e, const PDEV* pdev) {
  if (e == nullptr || e->whole || e->band != pdev->psoBand || e->uniq != pdev->psoBand->iUniq) return false;
  return e->marked || (pdev->wDrawState & kDrawBandInked) == 0;
}

// Whitens the inked blocks of band row y, a run of neighbouring blocks at a
// time, within the row's inked columns.
void WhitenRow(const BandInk* e, SURFOBJ* band, LONG y) {
  if (e->left[y] >= e->right[y]) return;
  BYTE* row = static_cast<BYTE*>(band->pvScan0) + static_cast<ptrdiff_t>(y) * band->lDelta;
  const DWORD* words = e->blocks.get() + static_cast<size_t>(y) * e->blockWords;
  const auto inked = [words](LONG k) { return (words[k / 32] >> (k % 32) & 1u) != 0; };
  const LONG lastBlock = (e->right[y] - 1) / kInkBlockPixels;
  for (LONG k = e->left[y] / kInkBlockPixels; k <= lastBlock;) {
    if (!inked(k)) {
      ++k;
      continue;
    }
    LONG end = k;
    while (end <= lastBlock && inked(end)) ++end;
    const LONG from = std::max(k * kInkBlockPixels, e->left[y]), to = std::min(end * kInkBlockPixels, e->right[y]);
    std::memset(row + static_cast<ptrdiff_t>(from) * 3, 0xFF, static_cast<size_t>(to - from) * 3);
    k = end;
  }
}

}  // namespace

namespace {

// Widens the record of `e` by `bounds` (band pixels, any order of edges).
void MarkRect(BandInk* e, LONG width, const RECTL& bounds) {
  const LONG left = std::max<LONG>(std::min(bounds.left, bounds.right), 0);
  const LONG right = std::min<LONG>(std::max(bounds.left, bounds.right), width);
  const LONG top = std::max<LONG>(std::min(bounds.top, bounds.bottom), 0);
  const LONG bottom = std::min<LONG>(std::max(bounds.top, bounds.bottom), e->rows);
  if (left >= right) return;
  const LONG firstBlock = left / kInkBlockPixels, lastBlock = (right - 1) / kInkBlockPixels;
  for (LONG y = top; y < bottom; ++y) {
    e->left[y] = std::min(e->left[y], left);
    e->right[y] = std::max(e->right[y], right);
    DWORD* words = e->blocks.get() + static_cast<size_t>(y) * e->blockWords;
    for (LONG w = firstBlock / 32; w <= lastBlock / 32; ++w) {
      const LONG from = std::max<LONG>(firstBlock - 32 * w, 0), to = std::min<LONG>(lastBlock - 32 * w, 31);
      words[w] |= (~DWORD{0} >> (31 - to)) & (~DWORD{0} << from);
    }
  }
}

}  // namespace

void MarkBandInk(PDEV* pdev, const RECTL* bounds) { MarkBandInkRects(pdev, bounds, bounds != nullptr ? 1 : 0); }

void MarkBandInkRects(PDEV* pdev, const RECTL* rects, size_t count) {
  if (!IsColourBand(pdev)) return;
  const std::lock_guard<std::mutex> hold(tableLock);
  BandInk* e = BandEntryOf(pdev);
  if (e == nullptr) return;
  if (!Holds(e, pdev)) {
    e->whole = true;
    return;
  }
  e->marked = true;
  if (rects == nullptr) {
    e->whole = true;
    return;
  }
  for (size_t k = 0; k < count; ++k) MarkRect(e, pdev->psoBand->sizlBitmap.cx, rects[k]);
}

void NoteBandDrawn(PDEV* pdev) {
  if (!IsColourBand(pdev)) return;
  const std::lock_guard<std::mutex> hold(tableLock);
  BandInk* e = EntryOf(pdev);
  if (e != nullptr && e->band == pdev->psoBand) e->uniq = pdev->psoBand->iUniq;
}

BOOL GetBandInkRows(PDEV* pdev, BANDINKROWS* rows) {
  if (!IsColourBand(pdev) || rows == nullptr) return FALSE;
  const std::lock_guard<std::mutex> hold(tableLock);
  const BandInk* e = EntryOf(pdev);
  if (!Holds(e, pdev)) return FALSE;
  rows->plLeft = e->left.get();
  rows->plRight = e->right.get();
  rows->pdwBlocks = e->blocks.get();
  rows->lBlockWords = e->blockWords;
  rows->lRows = e->rows;
  return TRUE;
}

void WhitenBand(PDEV* pdev) {
  SURFOBJ* band = pdev != nullptr ? pdev->psoBand : nullptr;
  if (band == nullptr || band->pvBits == nullptr) return;
  if (!IsColourBand(pdev)) {
    std::memset(band->pvBits, 0xFF, band->cjBits);
    return;
  }
  const std::lock_guard<std::mutex> hold(tableLock);
  BandInk* e = BandEntryOf(pdev);
  if (e == nullptr || !Holds(e, pdev)) {
    std::memset(band->pvBits, 0xFF, band->cjBits);
  } else {
    for (LONG y = 0; y < e->rows; ++y) WhitenRow(e, band, y);
  }
  if (e == nullptr) return;
  SetAllWhite(e);
  e->uniq = band->iUniq;
}

void ForgetBandInk(const PDEV* pdev) {
  const std::lock_guard<std::mutex> hold(tableLock);
  std::erase_if(table, [pdev](const std::unique_ptr<BandInk>& e) { return e->pdev == pdev; });
}
