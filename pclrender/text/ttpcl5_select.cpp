// PCL 5 TrueType soft fonts in a job: making a font current (its header sent
// when the printer lacks it, then its size and id), the symbol sets of the
// single-byte glyph ranges, and the download of glyphs and of the components
// of composite glyphs, each checked against the printer-memory estimate.
#include <cstring>
#include <utility>
#include <vector>

#include "pclrender/text/textout_impl.h"
#include "pclrender/text/ttpcl5.h"
#include "common/strcopy.h"

namespace {

constexpr WORD kUnknown = 0xFFFF;
constexpr WORD kComponentCode = 65535;

void Put(PCLOUT* out, const std::vector<BYTE>& bytes) { OutPutBytes(out, bytes.data(), bytes.size()); }

PCLTTFACEINFO FaceInfo(const IFIMETRICS* ifi, const DLFONTSLOT& slot) {
  PCLTTFACEINFO info{};
  char name[80] = {};
  if (ifi->dpwszFaceName > 0) {
    const WCHAR* face = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName);
    CopyUnicode2Str(name, face, sizeof name);
  }
  // The name field holds the first 16 characters, NUL-padded.
  for (size_t i = 0; i < sizeof info.name && name[i] != 0; ++i) info.name[i] = name[i];
  info.aveCharWidth = static_cast<WORD>(ifi->fwdAveCharWidth);
  info.breakChar = ifi->wcBreakChar;
  info.fixedPitch = (ifi->jWinPitchAndFamily & 1) != 0;
  info.doubleByte = slot.doubleByte != 0;
  info.fontId = slot.fontId;
  return info;
}

// Sends the font's header when the memory estimate has room; TRUE when it is
// in the printer afterwards.
BOOL SendPclHeader(PDEV* pdev, PCLOUT* out, int index, const IFIMETRICS* ifi) {
  DLFONTSLOT* slot = SlotAt(pdev, index);
  TTFACE face;
  if (!OpenTableFace(slot->tables, &face)) return FALSE;
  const std::vector<BYTE> header = PclTrueTypeHeaderBytes(face, FaceInfo(ifi, *slot));
  if (header.empty()) return FALSE;
  const DWORD extra = slot->doubleByte != 0 ? 8 : 0;
  const DWORD size = static_cast<DWORD>(header.size()) - extra;
  BOOL deleted = FALSE;
  if (!ReserveFontMemory(pdev, out, index, size, &deleted)) return FALSE;
  slot = SlotAt(pdev, index);
  PclCmd(out, '*', 'c', slot->fontId, 'D');
  PclCmd(out, ')', 's', static_cast<LONG>(header.size()), 'W');
  Put(out, header);
  pdev->wLastFontIdD = slot->fontId;
  slot->flags |= kSlotHeaderSent;
  slot->chargedBytes = 0;
  ChargeFontMemory(pdev, slot, size + extra);
  return TRUE;
}

// The size and id selection of a current font.
void SelectPclSize(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, const IFIMETRICS* ifi, const DLFONTSLOT& slot) {
  const bool fixed = (ifi->jWinPitchAndFamily & 1) != 0;
  const LONG v = DeviceFontSizeValue(pdev, pfo, fixed ? kFontSizePitch : kFontSizeHeight);
  if (pdev->wLastSoftSize == static_cast<WORD>(v) && pdev->wSelSoftFont == slot.fontId) return;
  pdev->wLastSoftSize = static_cast<WORD>(v);
  char digits[16];
  FormatHundredths(ScaleSizeForCell(TextNup(pdev), v, fixed), digits);
  OutPutText(out, "\x1B(s");
  OutPutText(out, digits);
  OutPutText(out, fixed ? "H" : "V");
  PclCmd(out, '*', 'c', slot.fontId, 'D');
  PclCmd(out, '(', '0', slot.fontId, 'X');
  pdev->wSelSoftFont = pdev->wLastFontIdD = slot.fontId;
}

// The symbol set of glyph range r, defined once a job.
void DefineGlyphSymbolSet(PDEV* pdev, PCLOUT* out, WORD range) {
  if (range >= 19 * 16) return;
  WORD* words = reinterpret_cast<WORD*>(pdev->abFontState);
  const WORD bit = static_cast<WORD>(1u << (range % 16));
  if ((words[range / 16] & bit) != 0) return;
  words[range / 16] = static_cast<WORD>(words[range / 16] | bit);
  Put(out, GlyphSymbolSetBytes(range));
}

// The bytes of one glyph outline and whether it could be had: from the table
// buffer, or from the font file for a compact copy (double-byte fonts,
// collections).
bool GlyphOutline(const TTFACE& tables, FONTOBJ* pfo, WORD glyph, TTFACE* source, std::span<const BYTE>* outline) {
  *source = tables;
  if (!TtHasTable(tables, kTtGlyf) && !OpenFontFileFace(pfo, source)) return false;
  DWORD offset = 0, length = 0;
  if (!TtGlyphLocation(*source, glyph, &offset, &length)) return false;
  *outline = {source->data + offset, length};
  return true;
}

// The outlines one glyph download sends: the glyph, then for a composite
// each non-empty component (code 65535) and the components of nested
// composites, in record order.
struct GlyphParts {
  const TTFACE* face;
  std::vector<std::pair<WORD, std::span<const BYTE>>> parts;
  DWORD bytes = 0;
};

bool AddComponent(void* context, WORD glyph, int depth) {
  auto* walk = static_cast<GlyphParts*>(context);
  DWORD offset = 0, length = 0;
  if (!TtGlyphLocation(*walk->face, glyph, &offset, &length)) return false;
  if (length == 0) return true;
  std::span<const BYTE> outline{walk->face->data + offset, length};
  walk->parts.emplace_back(glyph, outline);
  walk->bytes += length;
  if (!TtIsComposite(outline)) return true;
  // Deeper nesting than any real font has is taken for a cycle.
  if (depth >= kTtMaxComponentDepth) return false;
  return TtWalkComponents(*walk->face, outline, depth + 1, AddComponent, walk);
}

}  // namespace

BOOL SelectPclTrueTypeFont(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo) {
  int index = FindDownloadSlot(pdev, pfo, TRUE);
  if (index < 0) index = NewTrueTypeSlot(pdev, pfo, TRUE, IsDbcsFont(pfo));
  if (index < 0) {
    pdev->wSelSoftFont = pdev->wLastFontIdD = kUnknown;
    return FALSE;
  }
  DLFONTSLOT* slot = SlotAt(pdev, index);
  if (slot->lastUsePage == 0) slot->flags = static_cast<BYTE>(slot->flags & ~kSlotHeaderSent);
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (LoadTrueTypeTables(pdev, index, pfo) == nullptr || ifi == nullptr) return FALSE;
  pdev->wCurDevFont = kUnknown;
  if ((SlotAt(pdev, index)->flags & kSlotHeaderSent) == 0 && !SendPclHeader(pdev, out, index, ifi)) {
    pdev->wSelSoftFont = pdev->wLastFontIdD = kUnknown;
    return FALSE;
  }
  slot = SlotAt(pdev, index);
  slot->inUse = 1;
  slot->lastUsePage = pdev->wPageCount;
  MoveSlotToLruTail(pdev, index);
  SelectPclSize(pdev, out, pfo, ifi, *slot);
  return TRUE;
}

void SelectGlyphRange(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, WORD glyph) {
  const BOOL outline = CanDownloadAsOutline(pdev, pfo);
  int index = FindDownloadSlot(pdev, pfo, outline);
  if (index < 0) return;
  const WORD range = static_cast<WORD>(glyph / kSubFontGlyphs);
  if (outline) {
    const WORD set = GlyphRangeSymbolSet(range);
    if (pdev->wTTSymbolSet != set) {
      pdev->wTTSymbolSet = set;
      OutPutText(out, "\x1B(");
      char digits[8];
      FormatUInt16(static_cast<WORD>(set / 32), digits);
      OutPutText(out, digits);
      const char letter[2] = {static_cast<char>(64 + set % 32), 0};
      OutPutText(out, letter);
      pdev->wSelSoftFont = pdev->wLastFontIdD = kUnknown;
    }
  } else {
    const int first = index;
    for (int n = 0; n <= UsedSlotCount(pdev) && SlotAt(pdev, index)->subFont != range + 1; ++n) {
      index = SlotAt(pdev, index)->chainNext;
      if (index == first) return;
    }
  }
  const WORD id = SlotAt(pdev, index)->fontId;
  if (pdev->wSelSoftFont != id) {
    pdev->wSelSoftFont = id;
    PclCmd(out, '(', '0', id, 'X');
  }
  if (pdev->fTextSwitch != 0) pdev->wTextSoftFont = id;
}

namespace {

// Downloads glyph `glyph` of slot `index` under `code` (single-byte fonts:
// glyph + 256) with its components, and marks `key` as sent. FALSE when the
// glyph cannot be had or the printer has no room for it: it is then not
// marked, so the text prints it another way and a later try may send it.
bool DownloadPclTrueTypeGlyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, WORD glyph, int index, WORD code, WORD key) {
  DLFONTSLOT* slot = SlotAt(pdev, index);
  TTFACE tables;
  if ((slot->flags & kSlotHeaderSent) == 0 || !OpenTableFace(slot->tables, &tables)) return false;
  TTFACE source;
  std::span<const BYTE> outline;
  if (!GlyphOutline(tables, pfo, glyph, &source, &outline)) return false;
  GlyphParts glyphParts{&source, {}, static_cast<DWORD>(outline.size())};
  if (TtIsComposite(outline) && !TtWalkComponents(source, outline, 1, AddComponent, &glyphParts)) return false;
  if (slot->doubleByte == 0) DefineGlyphSymbolSet(pdev, out, static_cast<WORD>(glyph / kSubFontGlyphs));
  if (!outline.empty()) {
    BOOL deleted = FALSE;
    if (!ReserveFontMemory(pdev, out, index, glyphParts.bytes, &deleted)) return false;
    if (deleted) {
      PclCmd(out, '*', 'c', pdev->wSelSoftFont, 'D');
      PclCmd(out, '(', '0', pdev->wSelSoftFont, 'X');
      pdev->wLastFontIdD = pdev->wSelSoftFont;
    }
    ChargeFontMemory(pdev, SlotAt(pdev, index), glyphParts.bytes);
    Put(out, PclTrueTypeGlyphBytes(code, glyph, outline));
    for (const auto& [component, bytes] : glyphParts.parts)
      Put(out, PclTrueTypeGlyphBytes(kComponentCode, component, bytes));
  }
  SetKeyBit(SlotAt(pdev, index)->glyphBits, key);
  return true;
}

// The glyph of a run position for an outline download: the handle, or the
// character through "cmap" when the handle is the character or mapping is asked.
bool OutlineGlyph(PVOID tables, HGLYPH hg, WCHAR code, BOOL map, STROBJ* pstro, WORD* glyph) {
  if (hg == code && code != 0) return CmapLookup(tables, code, pstro, glyph);
  if (map) return CmapLookup(tables, code != 0 ? code : hg, pstro, glyph);
  *glyph = static_cast<WORD>(hg);
  return true;
}

}  // namespace

BOOL DownloadPcl5Glyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, int index, HGLYPH hg, WCHAR code, BOOL map,
                       STROBJ* pstro, WORD* outCode) {
  WORD glyph = 0;
  if (!OutlineGlyph(SlotAt(pdev, index)->tables, hg, code, map, pstro, &glyph)) return FALSE;
  *outCode = glyph;
  if (HasKeyBit(SlotAt(pdev, index)->glyphBits, glyph)) return TRUE;
  return DownloadPclTrueTypeGlyph(pdev, out, pfo, glyph, index, static_cast<WORD>(glyph + 256), glyph) ? TRUE : FALSE;
}

BOOL DownloadPcl5DbcsGlyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, int index, HGLYPH hg, WCHAR code, BOOL map,
                           STROBJ* pstro, WORD* outCode) {
  WORD glyph = 0;
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (ifi == nullptr || !OutlineGlyph(SlotAt(pdev, index)->tables, hg, code, map, pstro, &glyph)) return FALSE;
  BYTE bytes[2] = {};
  const UINT codePage = DbcsCodePage(ifi->jWinCharSet);
  if (codePage == 0 || CharToCodePage(codePage, code, bytes) == 0) return FALSE;
  const WORD key = static_cast<WORD>(bytes[0] | bytes[1] << 8);
  *outCode = key;
  if (HasKeyBit(SlotAt(pdev, index)->glyphBits, key)) return TRUE;
  return DownloadPclTrueTypeGlyph(pdev, out, pfo, glyph, index, key, key) ? TRUE : FALSE;
}
