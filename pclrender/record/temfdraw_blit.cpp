// The recorder's bit-block transfers: rectangle fills (TEMFR_PATBLT), the
// bitmap record 76 of a blit or copy and the stretched bitmap record 81 of a
// stretch, with the source rows stored as the stream keeps them (1, 4, 8 or
// 24 bits a pixel, rows of whole 4-byte words).
#include <algorithm>
#include <cstring>

#include "byteorder.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/record/temfdraw.h"

namespace {

// The part of a source surface to store: its first column and row and the
// number of columns and rows.
struct SOURCESLICE {
  LONG x;
  LONG y;
  // The width is not cut to the surface. Columns to the right of the surface are stored as zeros,
  // because StoreSource clears a row before it copies the bytes that exist.
  LONG cx;
  LONG rows;
};

// Decides between the two ways of storing rows. 1, 4 and 8 bits keep their indexes and get a
// translated colour table, while 16, 24 and 32 bits all become 24-bit rows translated pixel by
// pixel.
WORD StoredBits(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    default: return 24;
  }
}

// The byte of a row where the source column x lies.
size_t ColumnByte(ULONG format, LONG x) {
  const auto ux = static_cast<size_t>(x);
  switch (format) {
    case BMF_1BPP: return ux / 8;
    case BMF_4BPP: return ux / 2;
    case BMF_8BPP: return ux;
    case BMF_16BPP: return ux * 2;
    case BMF_24BPP: return ux * 3;
    default: return ux * 4;
  }
}

// One true-colour row of `cx` pixels from `in` translated into {blue, green,
// red}, reading no more than `avail` bytes.
void TranslateRow(const BYTE* in, size_t avail, ULONG format, XLATEOBJ* pxlo, LONG cx, BYTE* out) {
  const size_t step = format == BMF_16BPP ? 2 : format == BMF_24BPP ? 3 : 4;
  // Stops at the last pixel that lies wholly within `avail`: with 24-bit pixels, cx 10 and avail
  // 24, 8 pixels are translated and the other two keep the zeros the caller put there.
  for (LONG x = 0; x < cx && (static_cast<size_t>(x) + 1) * step <= avail; ++x, in += step, out += 3) {
    ULONG value = step == 2 ? Get16Le(in) : step == 3 ? (in[0] | in[1] << 8 | in[2] << 16) : Get32Le(in);
    value = XLATEOBJ_iXlate(pxlo, value);
    // The translated value is 0x00BBGGRR, so its top colour byte goes first: 0x00112233 is stored
    // as 11, 22, 33.
    out[0] = static_cast<BYTE>(value >> 16);
    out[1] = static_cast<BYTE>(value >> 8);
    out[2] = static_cast<BYTE>(value);
  }
}

// The stored form of the slice: bitmap information and rows in the PDEV's
// row buffer, described in *bitmap (no bits when the slice is empty). The
// slice is cut to the surface so that no byte outside its bits is read.
// FALSE when the row buffer cannot be had.
BOOL StoreSource(PDEV* pdev, SURFOBJ* so, XLATEOBJ* pxlo, SOURCESLICE s, TEMFBITMAP* bitmap,
                 std::vector<BYTE>* info) {
  const WORD bpp = StoredBits(so->iBitmapFormat);
  s.x = std::max<LONG>(s.x, 0);
  s.y = std::max<LONG>(s.y, 0);
  s.cx = std::max<LONG>(s.cx, 0);
  // The inner max keeps the upper bound from going negative, which std::clamp requires. For a
  // surface of 100 rows, y 90 and 20 rows give 10; y 120 gives 0.
  s.rows = std::clamp<LONG>(s.rows, 0, std::max<LONG>(so->sizlBitmap.cy - s.y, 0));
  // Rounds a row up to whole 4-byte words: 10 columns of 1 bit take 4 bytes, 5 columns of 24 bits
  // take 16.
  const DWORD stride = (static_cast<DWORD>(s.cx) * bpp + 31) / 32 * 4;
  const bool topDown = (so->fjBitmap & BMF_TOPDOWN) != 0;
  std::vector<DWORD> colours;
  // Indexed rows are copied untranslated, so the translation happens here in the colour table: 2,
  // 16 or 256 entries. True colour leaves the table empty.
  for (DWORD i = 0; bpp < 24 && i < (DWORD{1} << bpp); ++i) colours.push_back(XLATEOBJ_iXlate(pxlo, i));
  // The width follows from the padded row and can exceed cx: 10 columns of 1 bit give 32, and 3
  // columns of 24 bits take 12 bytes and give 4.
  const LONG width = bpp > 0 ? static_cast<LONG>(stride * 8 / bpp) : 0;
  *info = TemfBitmapInfo(pdev, width, topDown ? -s.rows : s.rows, bpp, colours.data(),
                         static_cast<DWORD>(colours.size()));
  *bitmap = TEMFBITMAP{};
  // Points into the caller's vector, which must stay alive and unchanged until the bitmap record
  // is written.
  bitmap->info = info->data();
  bitmap->infoSize = static_cast<DWORD>(info->size());
  bitmap->stride = stride;
  bitmap->rows = static_cast<DWORD>(s.rows);
  bitmap->width = static_cast<DWORD>(width);  // the row length the bitmap info gives, as the reader takes it
  bitmap->bitsPerPixel = bpp;
  bitmap->compress = TRUE;
  // The bits stay null here, and both callers take that as nothing to draw and write no record.
  if (s.rows == 0 || s.cx == 0) return TRUE;
  const DWORD size = stride * static_cast<DWORD>(s.rows);
  // The rows live in a buffer shared through the PDEV, so the record has to be written before the
  // next StoreSource call overwrites them.
  if (!TemfGrowBuffer(&pdev->pRowBuffer, &pdev->cbRowBuffer, size + 10)) return FALSE;
  auto* out = static_cast<BYTE*>(pdev->pRowBuffer);
  const size_t rowBytes = static_cast<size_t>(so->lDelta < 0 ? -so->lDelta : so->lDelta);
  // Rows are taken in memory order, and the sign of the height given to TemfBitmapInfo tells which
  // way up they are. In a bottom-up surface the lowest image row comes first, so the slice starts
  // at cy - y - rows: with cy 100, y 10 and 20 rows, at memory row 70.
  const BYTE* first = topDown ? static_cast<const BYTE*>(so->pvBits) + rowBytes * static_cast<size_t>(s.y)
                              : static_cast<const BYTE*>(so->pvBits) +
                                    rowBytes * static_cast<size_t>(so->sizlBitmap.cy - s.y - s.rows);
  const size_t offset = ColumnByte(so->iBitmapFormat, s.x);
  // Zero when the first column lies beyond the row, so nothing is read and the stored row stays
  // zero.
  const size_t avail = offset < rowBytes ? rowBytes - offset : 0;
  for (LONG r = 0; r < s.rows; ++r) {
    BYTE* row = out + static_cast<size_t>(stride) * static_cast<size_t>(r);
    std::memset(row, 0, stride);
    const BYTE* in = first + rowBytes * static_cast<size_t>(r) + offset;
    if (bpp < 24) {
      // Copies the bytes that hold cx pixels, rounded up (10 pixels of 1 bit take 2 bytes), but no
      // more than the source row has left.
      std::memcpy(row, in, std::min(avail, (static_cast<size_t>(s.cx) * bpp + 7) / 8));
    } else {
      TranslateRow(in, avail, so->iBitmapFormat, pxlo, s.cx, row);
    }
  }
  bitmap->bits = out;
  return TRUE;
}

// Writes the target as a corner and a size, not as two corners. The record carries no brush or
// clip, so TemfBitBlt has to select them first.
BOOL EmitPatBlt(PDEV* pdev, const RECTL* r, DWORD rop3) {
  TEMFRECBUF rec = TemfRecord();
  for (int i = 0; i < 4; ++i) TemfAdd32(&rec, 0);
  TemfAdd32(&rec, static_cast<DWORD>(r->left));
  TemfAdd32(&rec, static_cast<DWORD>(r->top));
  TemfAdd32(&rec, static_cast<DWORD>(r->right - r->left));
  TemfAdd32(&rec, static_cast<DWORD>(r->bottom - r->top));
  TemfAdd32(&rec, rop3);
  return TemfEmit(pdev, TEMFR_PATBLT, &rec);
}

bool IsDestinationOnly(DWORD rop3) { return rop3 == 0x00 || rop3 == 0x55 || rop3 == 0xAA || rop3 == 0xFF; }
// The high half of a ROP3 holds the results where the pattern bit is 1, the low half those where
// it is 0. Equal halves mean the pattern has no effect: 0xCC ignores it, 0xC0 needs it. The
// argument must already be masked to 8 bits.
bool IgnoresPattern(DWORD rop3) { return (rop3 >> 4) == (rop3 & 0x0F); }
// Lists the codes whose result depends on the pattern but not on the source: both halves come from
// 0, 5, A and F, and they differ.
bool IsPatternOnly(DWORD rop3) {
  constexpr BYTE kPatternRops[] = {0x05, 0x0A, 0x0F, 0x50, 0x5A, 0x5F, 0xA0, 0xA5, 0xAF, 0xF0, 0xF5, 0xFA};
  return std::find(std::begin(kPatternRops), std::end(kPatternRops), rop3) != std::end(kPatternRops);
}
// An empty rectangle, with equal edges, does not count as inverted.
bool IsInverted(const RECTL* r) { return r->right < r->left || r->bottom < r->top; }

// What the two stretching bodies share before the bitmap: the stretch mode,
// a halftone origin, the background mode and the colour adjustment.
BOOL RecordStretchState(PDEV* pdev, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, ULONG iMode) {
  if (!TemfRecordValue(pdev, kTemfStretchMode, iMode)) return FALSE;
  // The brush origin is written after the stretch mode because setting halftone mode calls for the
  // origin to be set again.
  if (iMode == HALFTONE && !TemfRecordBrushOrigin(pdev, pptlHTOrg)) return FALSE;
  if (!TemfRecordValue(pdev, kTemfBkMode, 2)) return FALSE;
  if (pca == nullptr) return TRUE;
  TEMFRECBUF rec = TemfRecord();
  TemfAddBytes(&rec, pca, sizeof *pca);
  return TemfEmit(pdev, EMR_SETCOLORADJUSTMENT, &rec);
}

// The source rectangle cut at the right and bottom to the source surface.
RECTL CutSource(const RECTL* prclSrc, const SURFOBJ* so) {
  // Works on a copy, so the caller's rectangle stays as it was. A negative left or top is left
  // alone here and raised to 0 when the slice is stored.
  RECTL r = *prclSrc;
  r.right = std::min(r.right, so->sizlBitmap.cx);
  r.bottom = std::min(r.bottom, so->sizlBitmap.cy);
  return r;
}

// The common checks of the stretching bodies: a mask surface fails, a
// missing or compressed source fails with error 2000.
BOOL StretchSourceUsable(SURFOBJ* psoSrc, SURFOBJ* psoMask) {
  // A mask fails without setting an error code, unlike an unusable source.
  if (psoMask != nullptr) return FALSE;
  if (psoSrc == nullptr || psoSrc->iBitmapFormat > BMF_32BPP) {
    EngSetLastError(kTemfErrorSource);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// The caller must have checked that the source exists and is uncompressed, and must have selected
// the clip, since neither is done here.
BOOL RecordBitmap(PDEV* pdev, const RECTL* prclTrg, DWORD rop3, const POINTL* pptlSrc, SURFOBJ* psoSrc,
                  XLATEOBJ* pxlo) {
  if (!TemfEnsurePage(pdev) || !TemfRecordValue(pdev, kTemfBkMode, 2)) return FALSE;
  const POINTL src = pptlSrc != nullptr ? *pptlSrc : POINTL{0, 0};
  const LONG height = prclTrg->bottom - prclTrg->top;
  const SOURCESLICE slice{src.x, src.y, prclTrg->right - prclTrg->left, std::min(psoSrc->sizlBitmap.cy, height)};
  TEMFBITMAP bitmap;
  std::vector<BYTE> info;
  if (!StoreSource(pdev, psoSrc, pxlo, slice, &bitmap, &info)) return FALSE;
  // An empty slice counts as success, although no record is written.
  if (bitmap.bits == nullptr) return TRUE;
  bitmap.type = EMR_BITBLT;
  Put32Le(bitmap.head + 24, static_cast<DWORD>(prclTrg->left));
  Put32Le(bitmap.head + 28, static_cast<DWORD>(prclTrg->top));
  Put32Le(bitmap.head + 32, static_cast<DWORD>(prclTrg->right - prclTrg->left));
  Put32Le(bitmap.head + 36, static_cast<DWORD>(height));
  Put32Le(bitmap.head + 40, rop3);
  return TemfWriteBitmapRecord(pdev, &bitmap);
}

BOOL RecordStretchedBitmap(PDEV* pdev, const RECTL* prclTrg, DWORD rop3, const RECTL* prclSrc, SURFOBJ* psoSrc,
                           CLIPOBJ* pco, XLATEOBJ* pxlo) {
  if (!TemfEnsurePage(pdev)) return FALSE;
  RECTL target = *prclTrg;
  SOURCESLICE slice{};
  LONG recordX = 0, recordCx = 0, recordCy = 0;
  const LONG srcW = prclSrc->right - prclSrc->left, srcH = prclSrc->bottom - prclSrc->top;
  const LONG trgW = prclTrg->right - prclTrg->left, trgH = prclTrg->bottom - prclTrg->top;
  // For these clips the clipping is done by arithmetic: the target shrinks to the visible part and
  // the source slice shrinks in proportion, so fewer rows and columns are stored. The default clip
  // is selected so that an earlier clip cannot cut the result.
  if (pco != nullptr && (pco->iDComplexity == DC_TRIVIAL || pco->iDComplexity == DC_RECT)) {
    RECTL clip = pco->iDComplexity == DC_RECT ? pco->rclBounds : *prclTrg;
    IntersectRectInPlace(&clip, prclTrg);
    if (!RecordClip(pdev, nullptr)) return FALSE;
    const bool empty = clip.right <= clip.left || clip.bottom <= clip.top;
    // Maps a distance in the target to source pixels, truncating: 45 of 300 target columns over a
    // source 100 wide gives 45 * 100 * 10 / 300 / 10 = 15. A target side of zero length gives 0.
    const auto scale = [](LONG part, LONG whole, LONG to) {
      return whole != 0 ? static_cast<SHORT>(part * to * 10 / whole / 10) : SHORT{0};
    };
    slice.x = std::max<LONG>(prclSrc->left, 0) + scale(clip.left - prclTrg->left, trgW, srcW);
    slice.y = std::max<LONG>(prclSrc->top, 0) + scale(clip.top - prclTrg->top, trgH, srcH);
    slice.cx = scale(clip.right - clip.left, trgW, srcW);
    slice.rows = scale(clip.bottom - clip.top, trgH, srcH);
    if (!empty) {
      // Strong enlargement can scale a visible clip down to nothing: 50 of 1000 target columns
      // over 10 source columns gives 0. One column and one row are then kept so that something is
      // drawn. An empty clip skips this and ends without a record.
      slice.cx = std::max<LONG>(slice.cx, 1);
      slice.rows = std::max<LONG>(slice.rows, 1);
    }
    recordCx = slice.cx;
    recordCy = slice.rows;
    target = clip;
  } else {
    if (!RecordClip(pdev, pco)) return FALSE;
    // Here the rows are stored over the full surface width and the record selects the columns: a
    // source left of 40 and width of 20 in a 640-wide surface stores 640 columns with recordX 40.
    // In the other branch the slice already starts at the right column, so recordX stays 0.
    slice = SOURCESLICE{0, prclSrc->top, psoSrc->sizlBitmap.cx, srcH};
    recordX = prclSrc->left;
    recordCx = srcW;
    recordCy = srcH;
  }
  const LONG w = target.right - target.left, h = target.bottom - target.top;
  // Counted before the source is stored, so the area is added even when no record follows.
  pdev->dwPageStretchArea += static_cast<DWORD>(w) * static_cast<DWORD>(h);
  TEMFBITMAP bitmap;
  std::vector<BYTE> info;
  if (!StoreSource(pdev, psoSrc, pxlo, slice, &bitmap, &info)) return FALSE;
  if (bitmap.bits == nullptr) return TRUE;
  bitmap.type = EMR_STRETCHDIBITS;
  Put32Le(bitmap.head + 24, static_cast<DWORD>(target.left));
  Put32Le(bitmap.head + 28, static_cast<DWORD>(target.top));
  Put32Le(bitmap.head + 32, static_cast<DWORD>(recordX));
  Put32Le(bitmap.head + 40, static_cast<DWORD>(recordCx));
  Put32Le(bitmap.head + 44, static_cast<DWORD>(recordCy));
  Put32Le(bitmap.head + 72, rop3);
  Put32Le(bitmap.head + 76, static_cast<DWORD>(w));
  Put32Le(bitmap.head + 80, static_cast<DWORD>(h));
  return TemfWriteBitmapRecord(pdev, &bitmap);
}

BOOL TemfBitBlt(PDEV* pdev, SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                RECTL* prclTrg, POINTL* pptlSrc, POINTL*, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  if (!TemfEnsurePage(pdev)) return FALSE;
  if (psoMask != nullptr || prclTrg == nullptr) return FALSE;
  // Without a mask the foreground byte of the ROP4 decides the drawing. The background byte is
  // looked at just for the background mode below.
  const DWORD rop3 = rop4 & 0xFF;
  if (IsUnusualRop3(rop3)) TemfSetPageFlags(pdev, kTemfFlagUnusualRop);
  if (IsDestinationOnly(rop3) || IsPatternOnly(rop3)) {
    if (IsPatternOnly(rop3)) {
      if (pbo == nullptr) return FALSE;
      // A background byte of 0xAA leaves the background untouched, so 0xAAF0 selects transparent
      // mode (1) and 0xF0F0 opaque mode (2).
      if (!TemfRecordValue(pdev, kTemfBkMode, ((rop4 >> 8) & 0xFF) == 0xAA ? 1 : 2) ||
          !TemfRecordNonZeroOrigin(pdev, pptlBrush)) {
        return FALSE;
      }
      // A brush that cannot be recorded ends the call as done: nothing is drawn and the drawing
      // flag is not set.
      if (!RecordBrush(pdev, pbo)) return TRUE;
    }
    // The clip must come before the fill, which is drawn with whatever clip and brush are selected
    // at that point in the stream.
    if (!RecordClip(pdev, pco) || !EmitPatBlt(pdev, prclTrg, rop3)) return FALSE;
  } else {
    if (psoSrc == nullptr || psoSrc->iBitmapFormat > BMF_32BPP) {
      EngSetLastError(kTemfErrorSource);
      return FALSE;
    }
    if (!IgnoresPattern(rop3)) {
      if (pbo == nullptr) return FALSE;
      if (!TemfRecordNonZeroOrigin(pdev, pptlBrush)) return FALSE;
      if (!RecordBrush(pdev, pbo)) return TRUE;
    }
    if (!RecordClip(pdev, pco) || !RecordBitmap(pdev, prclTrg, rop3, pptlSrc, psoSrc, pxlo)) return FALSE;
  }
  TemfSetPageFlags(pdev, kTemfFlagDrawing);
  return TRUE;
}

BOOL TemfStretchBlt(PDEV* pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                    XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                    POINTL* pptlMask, ULONG iMode) {
  if (!TemfEnsurePage(pdev)) return FALSE;
  if (!StretchSourceUsable(psoSrc, psoMask) || prclDest == nullptr || prclSrc == nullptr) return FALSE;
  // A mirrored target goes to GDI's own stretch, before any stretch state has been written to the
  // stream.
  if (IsInverted(prclDest)) {
    return EngStretchBlt(psoDest, psoSrc, nullptr, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
  }
  if (!RecordStretchState(pdev, pca, pptlHTOrg, iMode)) return FALSE;
  const RECTL source = CutSource(prclSrc, psoSrc);
  if (!RecordStretchedBitmap(pdev, prclDest, 0xCC, &source, psoSrc, pco, pxlo)) return FALSE;
  TemfSetPageFlags(pdev, kTemfFlagStretch);
  return TRUE;
}

BOOL TemfStretchBltROP(PDEV* pdev, SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL*,
                       ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
  if (!TemfEnsurePage(pdev)) return FALSE;
  if (!StretchSourceUsable(psoSrc, psoMask) || prclDest == nullptr || prclSrc == nullptr) return FALSE;
  // Unlike TemfStretchBlt, a mirrored target is refused here and not handed to GDI.
  if (IsInverted(prclDest)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!RecordStretchState(pdev, pca, pptlHTOrg, iMode)) return FALSE;
  const RECTL source = CutSource(prclSrc, psoSrc);
  const DWORD rop3 = rop4 & 0xFF;
  if (IsUnusualRop3(rop3)) TemfSetPageFlags(pdev, kTemfFlagUnusualRop);
  if (ROP3_USES_PATTERN(rop3)) {
    if (pbo == nullptr) return FALSE;
    // The stretch state is already in the stream at this point, but the bitmap and the page's
    // stretch flag are left out, and the call still reports success.
    if (!RecordBrush(pdev, pbo)) return TRUE;
  }
  if (!RecordStretchedBitmap(pdev, prclDest, rop3, &source, psoSrc, pco, pxlo)) return FALSE;
  TemfSetPageFlags(pdev, kTemfFlagStretch);
  return TRUE;
}

BOOL TemfCopyBits(PDEV* pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                  POINTL* pptlSrc) {
  if (!TemfEnsurePage(pdev)) return FALSE;
  // Tested before the target checks: a source that is not a plain bitmap has no bits to store, so
  // the target rectangle is erased instead. A null source passes on to the checks below.
  if (psoSrc != nullptr && psoSrc->iType != STYPE_BITMAP) return EngEraseSurface(psoDest, prclDest, 0xFFFFFFFF);
  if (psoDest == nullptr || psoDest->iType != STYPE_DEVICE) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (psoSrc == nullptr || prclDest == nullptr || IsInverted(prclDest) || psoSrc->iBitmapFormat > BMF_32BPP) {
    EngSetLastError(kTemfErrorSource);
    return FALSE;
  }
  if (!RecordClip(pdev, pco) || !RecordBitmap(pdev, prclDest, 0xCC, pptlSrc, psoSrc, pxlo)) return FALSE;
  TemfSetPageFlags(pdev, kTemfFlagDrawing);
  return TRUE;
}
