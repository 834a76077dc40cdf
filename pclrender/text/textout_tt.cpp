// Device text in a downloaded TrueType font: the font made current and each
// glyph downloaded by the way the job's language and the font allow (PCL 5
// outlines here, PCL XL fonts and bitmap soft fonts in ttxl/ttbitmap), the
// PCL 5 text of such a font, the mapping of double-byte glyph indices back to
// characters, and the purge of downloaded fonts at a page start.
#include <algorithm>
#include <cstring>

#include "pclrender/device/pclxlout.h"
#include "pclrender/text/textout_impl.h"

namespace {

constexpr WORD kUnknown = 0xFFFF;

// The slot of the font for this download, made when there is none (a PCL 5
// outline font's slot comes from its selection); -1 when it cannot be had.
int GlyphSlot(PDEV* pdev, FONTOBJ* pfo, BOOL outline, BOOL doubleByte) {
  const int index = FindDownloadSlot(pdev, pfo, outline);
  if (index >= 0) return index;
  if (outline && pdev->bPdl != kPdlPclXl) return -1;
  return NewTrueTypeSlot(pdev, pfo, outline, doubleByte);
}

BOOL DownloadDbcsGlyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, HGLYPH hg, WCHAR code, BOOL map, STROBJ* pstro,
                       WORD* outCode) {
  const BOOL outline = CanDownloadAsOutline(pdev, pfo);
  const int slot = GlyphSlot(pdev, pfo, outline, TRUE);
  if (slot < 0) return FALSE;
  if (!outline) return DownloadSubFontGlyph(pdev, out, pfo, slot, FALSE, TRUE, hg, code, map, pstro, outCode);
  if (pdev->bPdl == kPdlPclXl) return DownloadXlDbcsGlyph(pdev, out, pfo, slot, hg, code, map, pstro, outCode);
  return DownloadPcl5DbcsGlyph(pdev, out, pfo, slot, hg, code, map, pstro, outCode);
}

// The character GDI gave for glyph `i` of the string (0 when none).
WCHAR RunChar(const TEXTRUN* run, ULONG i) { return i < run->cText ? run->pwszText[i] : 0; }

// Sends a double-byte code, switching the printer's two-byte parsing as needed.
void PutDbcsCode(PCLOUT* out, WORD code, bool* twoByte) {
  const bool high = (code >> 8) != 0;
  if (high && !*twoByte) OutPutText(out, "\x1B&t21P");
  if (!high && *twoByte) OutPutText(out, "\x1B&t0P");
  *twoByte = high;
  const BYTE bytes[2] = {static_cast<BYTE>(code >> 8), static_cast<BYTE>(code)};
  OutPutBytes(out, high ? bytes : bytes + 1, high ? 2 : 1);
}

}  // namespace

BOOL MakeTrueTypeFontCurrent(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo) {
  // PCL XL text in downloaded fonts is not written by the XL text route yet.
  if (pdev->bPdl == kPdlPclXl) return FALSE;
  if (CanDownloadAsOutline(pdev, pfo)) return SelectPclTrueTypeFont(pdev, out, pfo);
  // Bitmap fonts are selected sub-font by sub-font as their glyphs are sent.
  pdev->wTTSymbolSet = kUnknown;
  pdev->wCurDevFont = kUnknown;
  return TRUE;
}

BOOL DownloadTrueTypeGlyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, HGLYPH hg, WCHAR code, BOOL map, STROBJ* pstro,
                           WORD* outCode) {
  if (IsDbcsFont(pfo)) return DownloadDbcsGlyph(pdev, out, pfo, hg, code, map, pstro, outCode);
  const BOOL outline = CanDownloadAsOutline(pdev, pfo);
  const int slot = GlyphSlot(pdev, pfo, outline, FALSE);
  if (slot < 0) return FALSE;
  if (outline && pdev->bPdl != kPdlPclXl) return DownloadPcl5Glyph(pdev, out, pfo, slot, hg, code, map, pstro, outCode);
  return DownloadSubFontGlyph(pdev, out, pfo, slot, outline, FALSE, hg, code, map, pstro, outCode);
}

int WritePclSoftFontText(PDEV* pdev, PCLOUT* out, ULONG count, const GLYPHPOS* pos, FONTOBJ* pfo, STROBJ* pstro,
                         TEXTRUN* run, ULONG first, ULONG last) {
  if (first < 1 || last > count || last < first) return 0;
  const bool dbcs = run->fDbcsFont != 0;
  std::vector<WORD> codes(last - first + 1);
  // Downloads go to the main buffer, before the page's raster.
  const DWORD textSwitch = pdev->fTextSwitch;
  pdev->fTextSwitch = 0;
  BOOL all = TRUE;
  for (ULONG i = first; i <= last && all; ++i)
    all = DownloadTrueTypeGlyph(pdev, out, pfo, pos[i - 1].hg, RunChar(run, run->iBatchBase + i - 1), FALSE, pstro,
                                &codes[i - first]);
  pdev->fTextSwitch = textSwitch;
  if (!all) return 0;
  if (textSwitch != 0 && pdev->wSelSoftFont != pdev->wTextSoftFont) {
    PclCmd(out, '(', '0', pdev->wSelSoftFont, 'X');
    pdev->wTextSoftFont = pdev->wSelSoftFont;
  }
  const PCLNUP nup = TextNup(pdev);
  const int direction = PclPrintDirection(pdev->aeFontXform);
  const bool forward = pdev->aeFontXform[0] > 0;
  const bool italic = dbcs && (pfo->flFontType & FO_SIM_ITALIC) != 0;
  const bool bold = dbcs && (pfo->flFontType & FO_SIM_BOLD) != 0;
  if (italic) OutPutText(out, "\x1B(s1S");
  if (bold) OutPutText(out, "\x1B(s5B");
  bool twoByte = false;
  for (ULONG i = first; i <= last; ++i) {
    if (!FitsCursor(pos[i - 1].ptl.x, pos[i - 1].ptl.y + pdev->wBandTop)) continue;
    MoveCursorX(out, &pdev->wCursorX, &nup, static_cast<SHORT>(pos[i - 1].ptl.x));
    MoveCursorY(out, &pdev->wCursorY, &nup, static_cast<SHORT>(pos[i - 1].ptl.y + pdev->wBandTop));
    if (direction != 0) PclCmd(out, '&', 'a', direction, 'P');
    const WORD code = codes[i - first];
    if (dbcs) {
      PutDbcsCode(out, code, &twoByte);
    } else {
      SelectGlyphRange(pdev, out, pfo, code);
      const BYTE b = static_cast<BYTE>(code % kSubFontGlyphs + 32);
      OutPutBytes(out, &b, 1);
    }
    if (!forward) PclCmd(out, '&', 'a', 0, 'P');
    // The printer moved on by the glyph's advance, which the cache does not know.
    pdev->wCursorX = kPclCursorUnknown;
    if (!forward) pdev->wCursorY = kPclCursorUnknown;
  }
  if (twoByte) OutPutText(out, "\x1B&t0P");
  if (italic) OutPutText(out, "\x1B(s0S");
  if (bold) OutPutText(out, "\x1B(s0B");
  pdev->wCursorX = pdev->wCursorY = kPclCursorUnknown;
  return 1;
}

BOOL GlyphIndicesToCodes(FONTOBJ* pfo, STROBJ* pstro) {
  if (FONTOBJ_pifi(pfo) == nullptr) return 0xFFFF;
  TTFACE face;
  if (pstro == nullptr || pstro->pwszOrg == nullptr || !OpenFontFileFace(pfo, &face)) return FALSE;
  for (ULONG i = 0; i < pstro->cGlyphs; ++i) {
    WORD code = 0;
    if (!TtCmapReverse(face, pstro->pwszOrg[i], &code)) return FALSE;
    pstro->pwszOrg[i] = code;
  }
  return TRUE;
}

void PurgeDbcsDownloadFonts(PDEV* pdev, PCLOUT* out) {
  bool dbcs = false;
  DWORD charged = 0;
  for (int i = 0; i < UsedSlotCount(pdev); ++i) {
    const DLFONTSLOT* slot = SlotAt(pdev, i);
    dbcs = dbcs || slot->doubleByte != 0;
    charged += slot->chargedBytes;
  }
  if (!dbcs || pdev->lDbcsMemory <= 0 || charged < static_cast<DWORD>(pdev->lDbcsMemory)) return;
  if (pdev->bPdl == kPdlPclXl) {
    for (int i = 0; i < UsedSlotCount(pdev); ++i) {
      char name[8];
      const int n = FormatUInt16(SlotAt(pdev, i)->fontId, name);
      XlUByteArrayAttr(out, XLATTR_FontName, reinterpret_cast<const BYTE*>(name), static_cast<DWORD>(n));
      XlOperator(out, XLOP_RemoveFont);
    }
  } else {
    PclCmd(out, '*', 'c', 0, 'F');
  }
  // The deleted fonts' memory comes back to the estimate with the fresh table.
  if (pdev->memoryTracking != 0) pdev->lMemLeft = std::min<LONG>(pdev->lMemBudget, pdev->lMemLeft + static_cast<LONG>(charged));
  FreeDownloadFontTable(pdev);
  pdev->wNextSoftFontId = kFirstSoftFontId;
  pdev->wSelSoftFont = pdev->wLastFontIdD = pdev->wTextSoftFont = kUnknown;
  pdev->wTTSymbolSet = kUnknown;
  std::memset(pdev->abFontState, 0, sizeof pdev->abFontState);
}
