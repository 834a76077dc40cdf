// Drawing kept band text into the band bitmap before later graphics paint
// over it, so that the page keeps the order it was drawn in: each glyph's
// kept bitmap is the mask of a solid blit in the text colour.
#include <algorithm>
#include <vector>

#include "pclrender/ddi/band/band.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/text/bandtext_keep.h"
#include "pclrender/text/fontquery.h"

namespace {

// Paints kept text records into the band bitmap when later graphics would cover them.
// FlushTextUnderPath and FlushTextUnderRect turn a drawing into an area in band rows;
// FlushOverlappedText moves it to page rows and picks the records it meets from
// pdev->pTextRecords2. RasterizeTextRecord then paints each one and either frees it or marks it
// with the band it was painted in. Records hold page rows while the bitmap starts at wBandTop, so
// that offset is subtracted before each paint.
constexpr ROP4 kRopPatCopy = 0xF0F0;
// The text colour where the mask has ink, the band unchanged elsewhere.
constexpr ROP4 kRopMaskedPattern = 0xAAF0;

bool Meets(const RECTL& a, const RECTL& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool StrictlyInside(const RECTL& inner, const RECTL& outer) {
  return inner.left > outer.left && inner.top > outer.top && inner.right < outer.right && inner.bottom < outer.bottom;
}

// The band surface's value of the colour 0x00BBGGRR.
ULONG BandValueOf(const SURFOBJ* band, ULONG rgb) {
  if (band->iBitmapFormat != BMF_1BPP) return rgb & 0x00FFFFFF;
  // The weights 5, 9 and 2 add up to 16, so the shift by 4 brings the sum back to 0..255. Pure
  // green gives 2295 >> 4 = 143 and becomes 1; pure red gives 1275 >> 4 = 79 and becomes 0.
  const ULONG grey = ((rgb & 0xFF) * 5 + ((rgb >> 8) & 0xFF) * 9 + ((rgb >> 16) & 0xFF) * 2) >> 4;
  return grey >= 128 ? 1 : 0;
}

// Fills `rect` (band rows) within `cut` with the solid colour.
BOOL FillBandRect(PDEV* pdev, RECTL rect, const RECTL& cut, ULONG rgb) {
  IntersectRectInPlace(&rect, &cut);
  // Nothing left after the cut counts as success, so the caller goes on with the rest of the
  // record.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return TRUE;
  BRUSHOBJ brush{BandValueOf(pdev->psoBand, rgb), nullptr, 0};
  MarkBandInk(pdev, &rect);
  pdev->wDrawState |= kDrawBandInked;
  const BOOL drawn = EngBitBlt(pdev->psoBand, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, &brush,
                               nullptr, kRopPatCopy);
  NoteBandDrawn(pdev);
  return drawn;
}

// Blits one kept glyph with its origin at (x, y) on the band, within `cut`.
BOOL BlitGlyph(PDEV* pdev, const KEPTGLYPH* glyph, LONG x, LONG y, const RECTL& cut, ULONG rgb) {
  if (glyph->cx == 0 || glyph->cy == 0) return TRUE;
  const LONG left = x + glyph->xOrigin, top = y + glyph->yOrigin;
  RECTL target{left, top, left + glyph->cx, top + glyph->cy};
  IntersectRectInPlace(&target, &cut);
  if (target.right <= target.left || target.bottom <= target.top) return TRUE;
  // Kept rows are packed to whole bytes, but the bitmap needs rows of whole 32-bit units. A glyph
  // 33 pixels wide has 5 bytes a row in the record and 8 in the mask, hence the copy row by row.
  const LONG stride = (glyph->cx + 31) / 32 * 4;
  std::vector<BYTE> rows(static_cast<size_t>(stride * glyph->cy));
  const LONG rowBytes = (glyph->cx + 7) / 8;
  const BYTE* bits = reinterpret_cast<const BYTE*>(glyph) + glyph->dpBits;
  for (LONG r = 0; r < glyph->cy; ++r)
    std::copy(bits + r * rowBytes, bits + (r + 1) * rowBytes, rows.begin() + r * stride);
  // The bitmap draws straight from the memory of `rows`, so the vector has to outlive the surface,
  // which is deleted before the function returns.
  HBITMAP hbm = EngCreateBitmap(SIZEL{glyph->cx, glyph->cy}, stride, BMF_1BPP, BMF_TOPDOWN, rows.data());
  if (hbm == nullptr) return FALSE;
  SURFOBJ* mask = EngLockSurface(reinterpret_cast<HSURF>(hbm));
  if (mask == nullptr) {
    EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
    return FALSE;
  }
  // Where the cut trims the left or top, the mask must start equally far in: a glyph at column -3
  // cut at 0 reads its mask from column 3.
  POINTL from{target.left - left, target.top - top};
  BRUSHOBJ brush{BandValueOf(pdev->psoBand, rgb), nullptr, 0};
  MarkBandInk(pdev, &target);
  pdev->wDrawState |= kDrawBandInked;
  const BOOL ok = EngBitBlt(pdev->psoBand, nullptr, mask, nullptr, nullptr, &target, nullptr, &from, &brush, nullptr,
                            kRopMaskedPattern);
  NoteBandDrawn(pdev);
  EngUnlockSurface(mask);
  EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
  return ok;
}

RECTL ToBand(const RECTL& r, LONG top) { return RECTL{r.left, r.top - top, r.right, r.bottom - top}; }

// The record was drawn into this band already.
bool DrawnInThisBand(const PDEV* pdev, const TEXTRECORD* r) { return r->lRasterBand == pdev->wBand; }

// How far down the page a record may be drawn in this band: on an n-up sheet
// the band's rows below the cell's top, else no limit.
LONG BandRasterLimit(const PDEV* pdev) {
  if (PagesPerSheet(pdev) <= 1) return kNoRasterLimit;
  LONG cellTop = 0;
  if (pdev->pNupCells != nullptr) {
    // wNupCellIndex counts from 1; the clamp also keeps an index of 0 or one past the sheet inside
    // the cell table.
    const LONG index = std::clamp<LONG>(static_cast<LONG>(pdev->wNupCellIndex) - 1, 0, PagesPerSheet(pdev) - 1);
    // Each cell takes four DWORDs, and its top is the signed low word of the second: the third
    // cell reads DWORD 2 * 4 + 1 = 9.
    cellTop = static_cast<SHORT>(static_cast<const DWORD*>(pdev->pNupCells)[index * 4 + 1] & 0xFFFF);
  }
  return pdev->wBandHeight + cellTop;
}

}  // namespace

// On success the record may be gone: it is freed when `limit` is absent or reaches its bottom, so
// the caller must not touch it then. On FALSE it stays in the list.
BOOL RasterizeTextRecord(PDEV* pdev, TEXTRECORD* record, LONG limit) {
  if (pdev->psoBand == nullptr) return FALSE;
  const LONG top = pdev->wBandTop;
  const SIZEL size = pdev->psoBand->sizlBitmap;
  RECTL cut{0, 0, size.cx, size.cy};
  // The limit is a page row: with limit 900 and the band starting at row 800, only the first 100
  // band rows may be painted.
  if (limit != kNoRasterLimit) cut.bottom = std::min(cut.bottom, limit - top);
  const BANDTEXTFONT* font = FindBandTextFont(pdev, record->iUniq);
  if (font == nullptr) return FALSE;
  const RECTL& o = record->rclOpaque;
  // The opaque background goes first, since it would otherwise wipe out the glyphs.
  if (o.right > o.left && o.bottom > o.top && !FillBandRect(pdev, ToBand(o, top), cut, record->opaqueColor))
    return FALSE;
  const TEXTGLYPH* glyphs = RecordGlyphs(record);
  for (ULONG i = 0; i < record->cGlyphs; ++i) {
    const KEPTGLYPH* glyph = FindKeptGlyph(font, glyphs[i].hg);
    // A glyph without a kept bitmap is passed over; only a failed blit ends the record.
    if (glyph != nullptr && !BlitGlyph(pdev, glyph, glyphs[i].x, glyphs[i].y - top, cut, record->textColor))
      return FALSE;
  }
  const RECTL* extra = RecordExtras(record);
  for (ULONG i = 0; i < record->cExtra; ++i)
    if (!FillBandRect(pdev, ToBand(extra[i], top), cut, record->textColor)) return FALSE;
  if (limit == kNoRasterLimit || limit >= record->rclClipped.bottom) {
    FreeTextRecord(pdev, record);
  } else {
    // Part of the record lies below the limit, so it stays for later bands. The flag makes
    // PlayBandTextRecords skip it, and the band number stops a second painting in this band.
    record->fRasterized = 1;
    record->lRasterBand = pdev->wBand;
  }
  return TRUE;
}

void FlushOverlappedText(PDEV* pdev, const RECTL* area, const RECTL* spare) {
  if (pdev == nullptr || area == nullptr || pdev->pTextRecords2 == nullptr) return;
  const LONG limit = BandRasterLimit(pdev);
  const LONG top = pdev->wBandTop;
  const RECTL pageArea{area->left, area->top + top, area->right, area->bottom + top};
  RECTL pageSpare{};
  if (spare != nullptr) pageSpare = RECTL{spare->left, spare->top + top, spare->right, spare->bottom + top};
  // Rasterising frees records, so the walk goes over a copy of the list.
  std::vector<TEXTRECORD*> records;
  for (TEXTRECORD* r = static_cast<TEXTRECORD*>(pdev->pTextRecords2); r != nullptr; r = r->pNext) records.push_back(r);
  auto wanted = [&](const TEXTRECORD* r) {
    // A record already begun in another band is wanted even without an overlap, because its
    // remaining rows can now only come from the bitmap.
    return (Meets(pageArea, r->rclClipped) || r->fRasterized != 0) && !DrawnInThisBand(pdev, r);
  };
  for (size_t i = 0; i < records.size(); ++i) {
    TEXTRECORD* r = records[i];
    if (r == nullptr) continue;
    // This test only stops a record from starting a flush. The inner loop may still paint it ahead
    // of a later record if it meets the area.
    if (spare != nullptr && StrictlyInside(r->rclClipped, pageSpare)) continue;
    if (!wanted(r)) continue;
    // Wanted records before this one are painted first, so overlapping strings keep their order.
    // Those done in an earlier round are null or carry this band's number and are not painted
    // twice.
    for (size_t j = 0; j <= i; ++j) {
      TEXTRECORD* earlier = records[j];
      if (earlier == nullptr || !wanted(earlier)) continue;
      // Worked out before the call, because the record may no longer exist after it. The condition
      // must match the one that frees the record in RasterizeTextRecord.
      const bool freed = limit == kNoRasterLimit || limit >= earlier->rclClipped.bottom;
      if (!RasterizeTextRecord(pdev, earlier, limit)) return;
      if (freed) records[j] = nullptr;
    }
  }
}

namespace {

void CutToClip(RECTL* area, const CLIPOBJ* pco) {
  // For a complex clip only the bounds are used, so the area may cover more than is really drawn.
  if (pco != nullptr && (pco->iDComplexity == DC_RECT || pco->iDComplexity == DC_COMPLEX))
    IntersectRectInPlace(area, &pco->rclBounds);
}

bool KeepsBandText(const PDEV* pdev) {
  return pdev != nullptr && pdev->bPdl == kPdlColorRaster && pdev->pTextRecords2 != nullptr;
}

}  // namespace

void FlushTextUnderPath(PDEV* pdev, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, const LINEATTRS* plineattrs) {
  if (!KeepsBandText(pdev) || ppo == nullptr) return;
  RECTFX bounds{};
  PATHOBJ_vGetBounds(ppo, &bounds);
  // Path bounds have 4 fraction bits. The shift rounds down and the 1 makes the far edge
  // exclusive: xRight 165 (10.3) gives 11, so pixel 10 is covered.
  RECTL area{bounds.xLeft >> 4, bounds.yTop >> 4, (bounds.xRight >> 4) + 1, (bounds.yBottom >> 4) + 1};
  if (plineattrs == nullptr) {
    CutToClip(&area, pco);
    FlushOverlappedText(pdev, &area, nullptr);
    return;
  }
  const LONG width =
      (plineattrs->fl & LA_GEOMETRIC) != 0 ? static_cast<LONG>(plineattrs->elWidth.e) : plineattrs->elWidth.l;
  XFORML m{1, 0, 0, 1, 0, 0};
  if (pxo != nullptr) XFORMOBJ_iGetXform(pxo, &m);
  // The pen size is the length of the line width taken through the transform's second row: width 4
  // at a scale of 2 gives (0, 8), so 8.
  const LONG pen = IntHypot(static_cast<LONG>(width * m.eM21), static_cast<LONG>(width * m.eM22));
  // If the pen is wider than half the area, this rectangle turns inside out (0..10 with pen 8
  // gives 8..2) and no record can lie inside it.
  RECTL spare{area.left + pen, area.top + pen, area.right - pen, area.bottom - pen};
  CutToClip(&area, pco);
  CutToClip(&spare, pco);
  FlushOverlappedText(pdev, &area, &spare);
}

void FlushTextUnderRect(PDEV* pdev, const RECTL* target, CLIPOBJ* pco) {
  if (!KeepsBandText(pdev) || target == nullptr) return;
  // The target may come with swapped corners; the overlap test needs left below right and top
  // below bottom.
  RECTL area{std::min(target->left, target->right), std::min(target->top, target->bottom),
             std::max(target->left, target->right), std::max(target->top, target->bottom)};
  CutToClip(&area, pco);
  FlushOverlappedText(pdev, &area, nullptr);
}
