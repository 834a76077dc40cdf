// The sub-font ring of a TrueType font sent with 224 codes a sub-font (PCL XL
// outline fonts of single-byte faces and every bitmap download): glyph g is
// code (g mod 224) + 32 of sub-font 1 + g / 224, each sub-font a slot of the
// font's ring that claims its range the first time one of its glyphs is sent.
#include "pclrender/text/ttdownload.h"
#include "pclrender/text/ttxl.h"

namespace {

WORD SubFontOf(WORD glyph) { return static_cast<WORD>(glyph / kSubFontGlyphs + 1); }
BYTE SubFontCode(WORD glyph) { return static_cast<BYTE>(glyph % kSubFontGlyphs + 32); }

bool HasCode(const DLFONTSLOT* slot, BYTE code) { return (slot->codeBits[code / 16] & (1u << (code % 16))) != 0; }

// The slot of the ring from `first` that carries sub-font `subFont`; with
// `claim`, the ring's last slot claims it when it carries none yet, else a
// slot joins the ring after it (double-byte flag `doubleByte`). -1 when the
// ring has no such slot (or, claiming, when the table cannot grow).
int RingSlotOf(PDEV* pdev, int first, WORD subFont, bool claim, BOOL doubleByte) {
  int index = first;
  // A ring is never longer than the table; a broken ring ends the walk.
  for (WORD walked = 0; walked < UsedSlotCount(pdev); ++walked) {
    DLFONTSLOT* slot = SlotAt(pdev, index);
    if (slot == nullptr) return -1;
    if (slot->subFont == subFont) return index;
    const int next = slot->chainNext;
    if (next != first && SlotAt(pdev, next) != nullptr) {
      index = next;
      continue;
    }
    if (!claim) return -1;
    if (slot->subFont == 0) {
      slot->subFont = subFont;
      return index;
    }
    const int added = AddChainedSlot(pdev, index);
    if (added < 0) return -1;
    DLFONTSLOT* fresh = SlotAt(pdev, added);
    fresh->doubleByte = doubleByte != 0 ? 1 : 0;
    fresh->subFont = subFont;
    return added;
  }
  return -1;
}

// The glyph of a character through the font's "cmap": of `code`, or of the
// handle when the code is 0; glyph 0 when the lookup fails.
WORD MappedGlyph(PVOID tables, DWORD key, STROBJ* pstro) {
  WORD glyph = 0;
  if (!CmapLookup(tables, key, pstro, &glyph)) glyph = 0;
  return glyph;
}

}  // namespace

BOOL DownloadSubFontGlyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, int firstSlot, BOOL outline, BOOL doubleByte,
                          HGLYPH hg, WCHAR code, BOOL map, STROBJ* pstro, WORD* outCode) {
  if (SlotAt(pdev, firstSlot) == nullptr || outCode == nullptr || hg > 0xFFFF) return FALSE;
  WORD glyph = static_cast<WORD>(hg);
  if (outline && ((hg == code && code != 0) || map)) {
    PVOID tables = LoadTrueTypeTables(pdev, firstSlot, pfo);
    if (tables != nullptr) glyph = MappedGlyph(tables, code != 0 ? code : hg, pstro);
  }
  *outCode = glyph;
  const int index = RingSlotOf(pdev, firstSlot, SubFontOf(glyph), true, doubleByte);
  if (index < 0) return FALSE;
  if (HasCode(SlotAt(pdev, index), SubFontCode(glyph))) return TRUE;
  if (outline) return DownloadXlTrueTypeGlyph(pdev, out, pfo, glyph, index, code, pstro);
  return DownloadBitmapGlyph(pdev, out, pfo, glyph, index);
}

BOOL DownloadXlDbcsGlyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, int slot, HGLYPH hg, WCHAR code, BOOL map,
                         STROBJ* pstro, WORD* outCode) {
  DLFONTSLOT* s = SlotAt(pdev, slot);
  if (s == nullptr || outCode == nullptr || hg > 0xFFFF) return FALSE;
  WORD glyph = static_cast<WORD>(hg);
  if (((hg == code && code != 0) || map) && code != 0) {
    PVOID tables = LoadTrueTypeTables(pdev, slot, pfo);
    if (tables != nullptr) glyph = MappedGlyph(tables, code, pstro);
  }
  // The text sends 16-bit glyph indices; characters are keyed by their code.
  *outCode = glyph;
  if (HasKeyBit(s->glyphBits, code)) return TRUE;
  return DownloadXlTrueTypeGlyph(pdev, out, pfo, glyph, slot, code, pstro);
}

ULONG XlGlyphRunCodes(PDEV* pdev, BYTE* codes, const WORD* glyphs, ULONG count, FONTOBJ* pfo) {
  if (codes == nullptr || glyphs == nullptr || count == 0) return 0;
  const int first = FindDownloadSlot(pdev, pfo, CanDownloadAsOutline(pdev, pfo));
  if (first < 0) return 0;
  const WORD subFont = SubFontOf(glyphs[0]);
  const int index = RingSlotOf(pdev, first, subFont, false, FALSE);
  if (index < 0) return 0;
  ULONG n = 0;
  for (; n < count && SubFontOf(glyphs[n]) == subFont; ++n) codes[n] = SubFontCode(glyphs[n]);
  pdev->wSelSoftFont = SlotAt(pdev, index)->fontId;
  return n;
}
