// PCL XL text in a downloaded TrueType font: the batch's glyphs downloaded,
// then set by font name (the decimal id of each sub-font's slot) with Text,
// single-byte fonts as the byte codes of their sub-fonts, double-byte
// outline fonts as 16-bit glyph indices.
#include <vector>

#include "pclrender/text/textout_impl.h"
#include "pclrender/text/ttdownload.h"
#include "pclrender/text/ttxl.h"

namespace {

// The symbol set the downloaded fonts are made for.
constexpr WORD kDownloadSymbolSet = 629;

// The decimal text of the selected soft font's id.
size_t SelectedFontName(const PDEV* pdev, BYTE name[8]) {
  char text[8];
  const int n = FormatUInt16(pdev->wSelSoftFont, text);
  for (int i = 0; i < n; ++i) name[i] = static_cast<BYTE>(text[i]);
  return static_cast<size_t>(n);
}

// The glyph at `pos` with `code`, when its position fits the printer's cursor.
void AddGlyph(XlRun* r, const GLYPHPOS& pos, WORD code) {
  if (FitsCursor(pos.ptl.x, pos.ptl.y)) r->glyphs.push_back(XlGlyph{pos.ptl.x, pos.ptl.y, code});
}

}  // namespace

int WriteXlSoftFontText(PDEV* pdev, PCLOUT* out, ULONG count, const GLYPHPOS* pos, FONTOBJ* pfo, STROBJ* pstro,
                        TEXTRUN* run, ULONG first, ULONG last) {
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  FLOATL m[4];
  if (ifi == nullptr || !GetTextXform(pfo, m) || first < 1 || last > count || last < first) return 0;
  std::vector<WORD> glyphs(last - first + 1);
  for (ULONG i = first; i <= last; ++i) {
    const ULONG at = run->iBatchBase + i - 1;
    const WCHAR code = at < run->cText ? run->pwszText[at] : 0;
    if (!DownloadTrueTypeGlyph(pdev, out, pfo, pos[i - 1].hg, code, FALSE, pstro, &glyphs[i - first])) return 0;
  }
  const bool outline = CanDownloadAsOutline(pdev, pfo) != 0;
  const bool dbcs = outline && IsDbcsFont(pfo);
  WORD size = static_cast<WORD>(ifi->fwdUnitsPerEm);
  if (outline) {
    SetXlCharTransform(pdev, out, pfo, m);
  } else {
    // The engine's bitmaps are already scaled and turned: one pixel a unit.
    static constexpr FLOATL kUnit[4] = {1, 0, 0, 1};
    SetXlCharTransform(pdev, out, pfo, kUnit);
    size = static_cast<WORD>(FontTransformLength(FONTOBJ_pxoGetXform(pfo), ifi->fwdUnitsPerEm));
  }
  SetXlBold(pdev, out, pfo, dbcs);
  BYTE name[8];
  if (dbcs) {
    // Glyphs already in the printer select nothing: the font is made current here.
    const int slot = FindDownloadSlot(pdev, pfo, TRUE);
    if (slot < 0 || !SelectXlTrueTypeFont(pdev, out, pfo, slot)) return 0;
    XlRun r{kDownloadSymbolSet, {}};
    for (ULONG i = first; i <= last; ++i) AddGlyph(&r, pos[i - 1], glyphs[i - first]);
    PutXlRun(out, r, name, SelectedFontName(pdev, name), size, true, nullptr, true);
    return 1;
  }
  std::vector<BYTE> codes(glyphs.size());
  for (size_t done = 0; done < glyphs.size();) {
    const ULONG n = XlGlyphRunCodes(pdev, codes.data() + done, glyphs.data() + done,
                                    static_cast<ULONG>(glyphs.size() - done), pfo);
    if (n == 0) return 0;
    XlRun r{kDownloadSymbolSet, {}};
    for (size_t i = done; i < done + n; ++i) AddGlyph(&r, pos[first - 1 + i], codes[i]);
    const size_t after = done + n;
    XlGlyph next{};
    const bool hasNext = after < glyphs.size() && FitsCursor(pos[first - 1 + after].ptl.x, pos[first - 1 + after].ptl.y);
    if (hasNext) next = XlGlyph{pos[first - 1 + after].ptl.x, pos[first - 1 + after].ptl.y, 0};
    PutXlRun(out, r, name, SelectedFontName(pdev, name), size, false, hasNext ? &next : nullptr, false);
    done = after;
  }
  return 1;
}
