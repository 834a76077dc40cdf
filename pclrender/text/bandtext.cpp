// Keeping the strings of colour host raster pages for replay after the band:
// the band-text font of each GDI font with its kept glyph bitmaps, the
// TEXTRECORD of each string in drawing order, and freeing both lists.
#include "pclrender/text/bandtext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "pclrender/device/pcl5cmd.h"
#include "pclrender/text/bandtext_keep.h"

namespace {

// Limits on what an application's string may ask for before it is kept.
constexpr ULONG kMaxKeptGlyphs = 0x10000;
constexpr ULONG kMaxExtraRects = 256;
// Both glyph limits hold for the size after emboldening, so KeepGlyphBitmap tests the unemboldened
// size with two pixels added.
constexpr LONG kMaxGlyphSide = 0x7FFF;
constexpr LONG kMaxGlyphBytes = 0x400000;

// The length in device pixels of the notional vector (x, y) through the transform.
WORD TransformedLength(const XFORML& m, LONG x, LONG y) {
  // Only the linear part of the transform counts, since a length has no position. With eM21 = 0
  // and eM22 = -0.05, the vector (0, 1000) gives dy = -50 and a length of 50, so the sign of the y
  // axis drops out.
  const double dx = x * static_cast<double>(m.eM11) + y * static_cast<double>(m.eM21);
  const double dy = x * static_cast<double>(m.eM12) + y * static_cast<double>(m.eM22);
  const double length = std::hypot(dx, dy);
  // Clamped before the cast, because a larger value would wrap in a WORD.
  return length >= 0xFFFF ? WORD{0xFFFF} : static_cast<WORD>(std::lround(length));
}

// The face name of the IFIMETRICS as 16 bytes of ANSI, NUL-padded.
void CopyFaceName(const IFIMETRICS* pifi, char* name) {
  std::memset(name, 0, 16);
  // The name's offset must lie inside the structure; otherwise the name stays all zero.
  if (pifi->dpwszFaceName <= 0 || static_cast<ULONG>(pifi->dpwszFaceName) >= pifi->cjThis) return;
  const BYTE* base = reinterpret_cast<const BYTE*>(pifi);
  const ULONG room = (pifi->cjThis - static_cast<ULONG>(pifi->dpwszFaceName)) / sizeof(WCHAR);
  // At most 15 characters are copied, so the last of the 16 bytes stays NUL. `room` stops the read
  // at the end of the metrics even if the name has no terminator.
  for (ULONG i = 0; i < 15 && i < room; ++i) {
    WCHAR ch;
    std::memcpy(&ch, base + pifi->dpwszFaceName + i * sizeof(WCHAR), sizeof ch);
    if (ch == 0) break;
    name[i] = ch < 0x100 ? static_cast<char>(ch) : '?';
  }
}

// The glyph data of handle `hg` in bitmap mode, or NULL.
GLYPHDATA* GlyphBitsOf(FONTOBJ* pfo, HGLYPH hg) {
  PVOID data = nullptr;
  if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &data) != 1 || data == nullptr) return nullptr;
  GLYPHDATA* gd = static_cast<GLYPHDATA*>(data);
  return gd->gdf.pgb != nullptr ? gd : nullptr;
}

// The edges are half open: a box whose bottom is 100 does not meet a clip whose top is 100.
bool BoxMeetsClip(const RECTL& box, const RECTL& clip) {
  return box.left < clip.right && clip.left < box.right && box.top < clip.bottom && clip.top < box.bottom;
}

// A clip that cuts the box may only cut it at the band edges that the string
// crosses, where the next or the previous band prints the rest of it.
BOOL ClipKeepsString(const PDEV* pdev, const CLIPOBJ* pco, const RECTL& box) {
  if (pco == nullptr || pco->iDComplexity != DC_RECT) return TRUE;
  RECTL cut = box;
  IntersectRectInPlace(&cut, &pco->rclBounds);
  // Bands split the page only by rows, so no other band would print a part cut off at the left or
  // right.
  if (cut.left != box.left || cut.right != box.right) return FALSE;
  const LONG offset = pdev->wBandTop;
  const LONG bandRows = pdev->psoBand != nullptr ? pdev->psoBand->sizlBitmap.cy : pdev->wBandHeight;
  // A cut at the top is accepted only if an earlier band exists and the box starts on the page.
  // With the band's top at 1000, a box top of -20 is page row 980 and passes; -1001 would lie
  // above the page and fails.
  if (cut.top != box.top && !(box.top < 0 && pdev->wBand != 0 && pdev->wBand != 1 && box.top >= -offset)) return FALSE;
  // Below, the next band prints the rest, so the string must end on the page.
  if (cut.bottom != box.bottom && !(cut.bottom == bandRows && pdev->wBand != 0 && pdev->wBand != pdev->wBandCount &&
                                    box.bottom + offset <= pdev->wPageHeight))
    return FALSE;
  return TRUE;
}

// A new band-text font for the FONTOBJ, appended to the PDEV's font list.
BANDTEXTFONT* MakeBandTextFont(PDEV* pdev, FONTOBJ* pfo, const IFIMETRICS* pifi, const XFORML& xform,
                               const GLYPHPOS* first, const TEXTRUN* run) {
  // GPTR returns fixed, zeroed memory, so the glyph list starts empty and pNext already ends the
  // font list.
  BANDTEXTFONT* font = static_cast<BANDTEXTFONT*>(GlobalAlloc(GPTR, sizeof(BANDTEXTFONT)));
  if (font == nullptr) return nullptr;
  font->iUniq = pfo->iUniq;
  font->ascender = TransformedLength(xform, 0, pifi->fwdWinAscender);
  font->maxAdvance = TransformedLength(xform, pifi->fwdMaxCharInc, 0);
  font->descender = TransformedLength(xform, 0, pifi->fwdWinDescender);
  font->advance = TransformedLength(xform, pifi->fwdAveCharWidth, 0);
  // Unless the face is marked fixed pitch, the first glyph's advance replaces the average width.
  // fxD is 28.4 fixed point: 424 (26.5 pixels) becomes 26. A missing bitmap or a negative advance
  // leaves the average in place.
  if ((pifi->jWinPitchAndFamily & 0x01) == 0 && first != nullptr) {
    const GLYPHDATA* gd = GlyphBitsOf(pfo, first->hg);
    if (gd != nullptr && gd->fxD >= 0) font->advance = static_cast<WORD>(std::min<LONG>(gd->fxD >> 4, 0xFFFF));
  }
  font->emHeight = TransformedLength(xform, 0, pifi->fwdUnitsPerEm);
  font->xform = xform;
  font->sizeValue = BandFontSizeValue(pdev, pfo, run);
  CopyFaceName(pifi, font->faceName);
  font->fDbcs = BandFontIsDbcs(pfo) ? 1 : 0;
  // pTextRecords heads the list of fonts; the strings hang on pTextRecords2. Walking the address
  // of each link lets an empty list take the same path as a filled one.
  BANDTEXTFONT** tail = reinterpret_cast<BANDTEXTFONT**>(&pdev->pTextRecords);
  while (*tail != nullptr) tail = &(*tail)->pNext;
  *tail = font;
  return font;
}

}  // namespace

std::vector<BYTE> EmboldenGlyphBits(const GLYPHBITS* gb, LONG* cx, LONG* cy) {
  // Rows are padded to whole bytes, not to words. Two more pixels can add a byte: a width of 8 has
  // 1-byte rows, the grown width of 10 has 2-byte rows, so source and result need their own row
  // lengths.
  const LONG srcRow = (gb->sizlBitmap.cx + 7) / 8;
  *cx = gb->sizlBitmap.cx + 2;
  *cy = gb->sizlBitmap.cy + 2;
  const LONG row = (*cx + 7) / 8;
  // The vector starts zeroed, which the OR below depends on.
  std::vector<BYTE> bits(static_cast<size_t>(row * *cy));
  for (LONG y = 0; y < gb->sizlBitmap.cy; ++y) {
    for (LONG x = 0; x < gb->sizlBitmap.cx; ++x) {
      if ((gb->aj[y * srcRow + x / 8] & (0x80 >> (x % 8))) == 0) continue;
      // Each set pixel becomes a 3 by 3 block growing right and down. The last source column, cx -
      // 1, reaches cx + 1, which is the last column of the grown bitmap.
      for (LONG sy = 0; sy <= 2; ++sy)
        for (LONG sx = 0; sx <= 2; ++sx)
          bits[static_cast<size_t>((y + sy) * row + (x + sx) / 8)] |= 0x80 >> ((x + sx) % 8);
    }
  }
  return bits;
}

// Returns the glyphs either straight from pgp or by enumerating them in batches. An empty result
// can also mean that the string exceeds `limit` or that no batch came, so callers compare it with
// cGlyphs.
std::vector<GLYPHPOS> StringGlyphs(STROBJ* pstro, size_t limit) {
  std::vector<GLYPHPOS> glyphs;
  if (pstro->pgp != nullptr) {
    if (pstro->cGlyphs > limit) return {};
    glyphs.assign(pstro->pgp, pstro->pgp + pstro->cGlyphs);
    return glyphs;
  }
  STROBJ_vEnumStart(pstro);
  BOOL more = TRUE;
  while (more) {
    ULONG count = 0;
    GLYPHPOS* batch = nullptr;
    more = STROBJ_bEnumPositionsOnly(pstro, &count, &batch);
    if (batch == nullptr) break;
    if (glyphs.size() + count > limit) return {};
    // Grown and copied rather than inserted: a range insert would bring the
    // standard library's unique iterator objects into the DLL's exports.
    const size_t at = glyphs.size();
    glyphs.resize(at + count);
    std::copy(batch, batch + count, glyphs.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // Rewinds the enumeration, so that the next walk over the same string starts at its first glyph.
  STROBJ_vEnumStart(pstro);
  return glyphs;
}

BANDTEXTFONT* FindBandTextFont(PDEV* pdev, ULONG iUniq) {
  for (BANDTEXTFONT* f = static_cast<BANDTEXTFONT*>(pdev->pTextRecords); f != nullptr; f = f->pNext)
    if (f->iUniq == iUniq) return f;
  return nullptr;
}

const KEPTGLYPH* FindKeptGlyph(const BANDTEXTFONT* font, ULONG hg) {
  for (const KEPTGLYPH* g = font->pGlyphs; g != nullptr; g = g->pNext)
    if (g->hg == hg) return g;
  return nullptr;
}

BOOL KeepGlyphBitmap(PDEV*, BANDTEXTFONT* font, FONTOBJ* pfo, STROBJ*, HGLYPH hg) {
  // The kept handle is a WORD; a larger one would be cut and could match another glyph.
  if (hg > 0xFFFF) return FALSE;
  if (FindKeptGlyph(font, hg) != nullptr) return TRUE;
  const GLYPHDATA* gd = GlyphBitsOf(pfo, hg);
  if (gd == nullptr) return FALSE;
  const GLYPHBITS* gb = gd->gdf.pgb;
  LONG cx = gb->sizlBitmap.cx, cy = gb->sizlBitmap.cy;
  if (cx < 0 || cy < 0 || cx > kMaxGlyphSide - 2 || cy > kMaxGlyphSide - 2) return FALSE;
  // (cx + 9) / 8 is the row length after two pixels are added: a width of 30 gives 4 bytes, enough
  // for 32 pixels. The side limits above keep this product within a LONG.
  if (((cx + 9) / 8) * (cy + 2) > kMaxGlyphBytes) return FALSE;
  std::vector<BYTE> bold;
  const BYTE* bits = gb->aj;
  // Emboldening updates cx and cy, so the size and the byte count below are those of the grown
  // image. `bold` is declared outside this block because `bits` points into it until the copy.
  if (font->fDbcs != 0 && (pfo->flFontType & FO_SIM_BOLD) != 0) {
    bold = EmboldenGlyphBits(gb, &cx, &cy);
    bits = bold.data();
  }
  const DWORD bytes = static_cast<DWORD>(((cx + 7) / 8) * cy);
  // Head and bits share one block, so a single GlobalFree releases both.
  KEPTGLYPH* kept = static_cast<KEPTGLYPH*>(GlobalAlloc(GPTR, sizeof(KEPTGLYPH) + bytes));
  if (kept == nullptr) return FALSE;
  kept->hg = static_cast<WORD>(hg);
  kept->xOrigin = gb->ptlOrigin.x;
  kept->yOrigin = gb->ptlOrigin.y;
  kept->cx = cx;
  kept->cy = cy;
  kept->advance = gd->fxD >> 4;
  kept->dpBits = sizeof(KEPTGLYPH);
  if (bytes != 0) std::memcpy(reinterpret_cast<BYTE*>(kept) + kept->dpBits, bits, bytes);
  // New glyphs go to the front; their order does not matter because they are looked up by handle.
  kept->pNext = font->pGlyphs;
  font->pGlyphs = kept;
  return TRUE;
}

// The clip is tested before anything is allocated. Then the font is found or made, each glyph
// bitmap is kept, and the record is appended last, so a failure leaves no record whose bitmaps are
// missing. A font or glyphs kept before a failure stay in the lists, serve later strings and are
// released by FreeTextRecordLists.
BOOL RecordBandText(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                    BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, const TEXTRUN* run) {
  if (pdev == nullptr || pstro == nullptr || pfo == nullptr) return FALSE;
  const IFIMETRICS* pifi = FONTOBJ_pifi(pfo);
  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
  XFORML xform{};
  if (pifi == nullptr || pxo == nullptr) return FALSE;
  XFORMOBJ_iGetXform(pxo, &xform);
  // A string the band's clip does not meet has nothing in this band: the
  // bands it lies in keep it, so it is neither kept again nor drawn here.
  if (pco != nullptr && pco->iDComplexity == DC_RECT && !BoxMeetsClip(pstro->rclBkGround, pco->rclBounds)) return TRUE;
  if (!ClipKeepsString(pdev, pco, pstro->rclBkGround)) return FALSE;
  const std::vector<GLYPHPOS> glyphs = StringGlyphs(pstro, kMaxKeptGlyphs);
  // The string claims glyphs but none were obtained, so the caller has to draw it.
  if (glyphs.empty() && pstro->cGlyphs != 0) return FALSE;
  BANDTEXTFONT* font = FindBandTextFont(pdev, pfo->iUniq);
  if (font == nullptr) font = MakeBandTextFont(pdev, pfo, pifi, xform, glyphs.empty() ? nullptr : &glyphs[0], run);
  if (font == nullptr) return FALSE;
  for (const GLYPHPOS& g : glyphs)
    if (!KeepGlyphBitmap(pdev, font, pfo, pstro, g.hg)) return FALSE;
  return MakeTextRecord(pdev, font, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, run);
}

namespace {

// The array ends with an all-zero rectangle. Counting stops at kMaxExtraRects + 1, so a result of
// 257 means too many and MakeTextRecord refuses the string.
ULONG CountExtraRects(const RECTL* extra) {
  if (extra == nullptr) return 0;
  ULONG count = 0;
  while (count <= kMaxExtraRects &&
         (extra[count].left | extra[count].top | extra[count].right | extra[count].bottom) != 0)
    ++count;
  return count;
}

RECTL Shifted(const RECTL& r, LONG dy) { return RECTL{r.left, r.top + dy, r.right, r.bottom + dy}; }

bool SameGlyph(const TEXTGLYPH& a, const TEXTGLYPH& b) { return a.hg == b.hg && a.x == b.x && a.y == b.y; }

// Every glyph of `record` is a glyph of `earlier`.
bool GlyphsWithin(const TEXTRECORD* record, const TEXTRECORD* earlier) {
  // The test runs one way: `earlier` may hold more glyphs than `record`. It compares page
  // positions, so the same string met again in another band matches.
  const TEXTGLYPH* mine = RecordGlyphs(record);
  const TEXTGLYPH* theirs = RecordGlyphs(earlier);
  for (ULONG i = 0; i < record->cGlyphs; ++i) {
    bool found = false;
    for (ULONG j = 0; j < earlier->cGlyphs && !found; ++j) found = SameGlyph(mine[i], theirs[j]);
    if (!found) return false;
  }
  return true;
}

bool FitsCursor(LONG v) { return v >= std::numeric_limits<SHORT>::min() && v <= std::numeric_limits<SHORT>::max(); }

}  // namespace

BOOL MakeTextRecord(PDEV* pdev, BANDTEXTFONT* font, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                    RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, const TEXTRUN* run) {
  const ULONG extras = CountExtraRects(prclExtra);
  if (extras > kMaxExtraRects) return FALSE;
  const std::vector<GLYPHPOS> glyphs = StringGlyphs(pstro, kMaxKeptGlyphs);
  const ULONG count = static_cast<ULONG>(glyphs.size());
  if (count == 0) return pstro->cGlyphs == 0;
  const LONG offset = pdev->wBandTop;
  // Positions go out as 16-bit cursor moves: a string beyond them is drawn instead.
  const LONG step = static_cast<LONG>(pstro->ulCharInc);
  // With a fixed increment only the first position is used: a first x of 100 and a step of 20 put
  // glyph 3 at 160. The loop that fills the record repeats this formula, and both must stay alike
  // for this check to hold. Checking first means nothing has to be freed on refusal.
  for (ULONG i = 0; i < count; ++i) {
    const LONG x = step != 0 ? glyphs[0].ptl.x + static_cast<LONG>(i) * step : glyphs[i].ptl.x;
    const LONG y = (step != 0 ? glyphs[0].ptl.y : glyphs[i].ptl.y) + offset;
    if (!FitsCursor(x) || !FitsCursor(y) || glyphs[i].hg > 0xFFFF) return FALSE;
  }
  const DWORD bytes = sizeof(TEXTRECORD) + 16 * extras + 14 * count;
  TEXTRECORD* record = static_cast<TEXTRECORD*>(GlobalAlloc(GPTR, bytes));
  if (record == nullptr) return FALSE;
  record->iUniq = font->iUniq;
  record->rclBox = Shifted(pstro->rclBkGround, offset);
  // Without a rectangular or complex clip the clipped box stays the whole box and rclClip stays
  // zero.
  record->rclClipped = record->rclBox;
  if (pco != nullptr && (pco->iDComplexity == DC_RECT || pco->iDComplexity == DC_COMPLEX)) {
    record->rclClip = Shifted(pco->rclBounds, offset);
    IntersectRectInPlace(&record->rclClipped, &record->rclClip);
  }
  if (prclOpaque != nullptr) record->rclOpaque = Shifted(*prclOpaque, offset);
  record->opaqueColor = pboOpaque != nullptr ? BRUSHOBJ_ulGetBrushColor(pboOpaque) : 0;
  record->textColor = pboFore != nullptr ? BRUSHOBJ_ulGetBrushColor(pboFore) : 0;
  record->cExtra = extras;
  record->cGlyphs = count;
  record->lRasterBand = -1;
  record->dpExtra = sizeof(TEXTRECORD);
  // With 1 extra rectangle and 3 glyphs, the rectangles start at 128, the glyphs at 144 and the
  // codes at 180, and the block ends at 186. This must agree with the allocation of 16 bytes a
  // rectangle and 14 a glyph.
  record->dpGlyphs = record->dpExtra + 16 * extras;
  record->dpCodes = record->dpGlyphs + 12 * count;
  RECTL* extra = RecordExtras(record);
  for (ULONG i = 0; i < extras; ++i) extra[i] = Shifted(prclExtra[i], offset);
  TEXTGLYPH* out = RecordGlyphs(record);
  for (ULONG i = 0; i < count; ++i) {
    out[i].hg = glyphs[i].hg;
    out[i].x = step != 0 ? glyphs[0].ptl.x + static_cast<LONG>(i) * step : glyphs[i].ptl.x;
    out[i].y = (step != 0 ? glyphs[0].ptl.y : glyphs[i].ptl.y) + offset;
  }
  // Called only after the glyph count, offsets and handles are set, because filling the codes
  // reads them. Without a substituted device font it leaves those fields zero.
  FillDeviceFontFields(pdev, record, pfo, pstro, run);
  // Append, and mark a duplicate of a string already drawn into a band.
  TEXTRECORD** tail = reinterpret_cast<TEXTRECORD**>(&pdev->pTextRecords2);
  bool duplicate = false;
  while (*tail != nullptr) {
    if ((*tail)->iUniq == record->iUniq && (*tail)->fRasterized != 0 && GlyphsWithin(record, *tail)) duplicate = true;
    tail = &(*tail)->pNext;
  }
  // The duplicate is still appended, with lRasterBand left at -1.
  if (duplicate) record->fRasterized = 1;
  *tail = record;
  return TRUE;
}

// Each link is read before its block is freed, and a font's glyphs go before the font that holds
// their list.
void FreeTextRecordLists(PDEV* pdev) {
  BANDTEXTFONT* font = static_cast<BANDTEXTFONT*>(pdev->pTextRecords);
  while (font != nullptr) {
    BANDTEXTFONT* next = font->pNext;
    KEPTGLYPH* glyph = font->pGlyphs;
    while (glyph != nullptr) {
      KEPTGLYPH* after = glyph->pNext;
      GlobalFree(glyph);
      glyph = after;
    }
    GlobalFree(font);
    font = next;
  }
  TEXTRECORD* record = static_cast<TEXTRECORD*>(pdev->pTextRecords2);
  while (record != nullptr) {
    TEXTRECORD* next = record->pNext;
    GlobalFree(record);
    record = next;
  }
  // With both heads cleared, a second call finds nothing to free and the next string starts new
  // lists.
  pdev->pTextRecords = nullptr;
  pdev->pTextRecords2 = nullptr;
}
