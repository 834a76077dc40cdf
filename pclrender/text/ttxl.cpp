// PCL XL TrueType fonts (outline download): the font header (8 bytes of
// format 0, scaling technology 1, then the "GT" segment of the global
// TrueType data and the null segment), its selection, and the characters
// (format 1: class 0 with the glyph index, class 1 with the "hmtx" metrics
// too for double-byte faces), composite components under code 65535.
#include <algorithm>
#include <span>
#include <vector>

#include "byteorder.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/pclxlout.h"
#include "pclrender/text/ttdownload.h"
#include "pclrender/text/ttxl.h"

namespace {

constexpr WORD kUnknown = 0xFFFF;
constexpr DWORD kXlHeaderBytes = 8;
constexpr DWORD kSegmentHeader = 6;
constexpr DWORD kGlyphHeader = 6;
constexpr DWORD kDbcsGlyphHeader = 10;
// The largest piece of a double-byte header.
constexpr DWORD kPiece = 32768;
constexpr BYTE kNullSegment[kSegmentHeader] = {0xFF, 0xFF, 0, 0, 0, 0};

// FontHeaderLength n, ReadFontHeader and the n bytes as embedded data.
void WriteHeaderPiece(PCLOUT* out, const BYTE* bytes, DWORD n) {
  XlUInt16Attr(out, XLATTR_FontHeaderLength, static_cast<WORD>(n));
  XlOperator(out, XLOP_ReadFontHeader);
  XlDataLength(out, n);
  OutPutBytes(out, bytes, n);
}

// The 8 header bytes: format 0, symbol set 629, scaling technology 1, the
// face's glyph count, and the "GT" segment header of `gtSize` bytes.
void FillHeaderStart(BYTE* h, WORD numGlyphs, DWORD gtSize) {
  const BYTE start[kXlHeaderBytes] = {0, 0, 0x02, 0x75, 1, 0, 0, 0};
  std::copy(start, start + kXlHeaderBytes, h);
  Put16Be(h + 6, numGlyphs);
  h[8] = 'G';
  h[9] = 'T';
  Put32Be(h + 10, gtSize);
}

// The global data's directory size and the padded length of each table in
// directory order; false when the data does not hold its own directory.
bool GlobalDataPieces(const std::vector<BYTE>& data, DWORD* directory, std::vector<DWORD>* tables) {
  if (data.size() < 12) return false;
  const DWORD entries = Get16Be(data.data() + 4);
  *directory = 12 + 16 * entries;
  if (*directory > data.size()) return false;
  DWORD at = *directory;
  for (DWORD i = 0; i < entries; ++i) {
    const DWORD length = Get32Be(data.data() + 12 + 16 * i + 12);
    const DWORD padded = (length + 3) & ~3u;
    if (padded < length || padded > data.size() - at) return false;
    tables->push_back(padded);
    at += padded;
  }
  return at == data.size();
}

// The single-piece header of a single-byte face.
void WriteXlTrueTypeHeader(PCLOUT* out, WORD id, WORD numGlyphs, const std::vector<BYTE>& data) {
  const DWORD size = kXlHeaderBytes + kSegmentHeader + static_cast<DWORD>(data.size()) + kSegmentHeader;
  BYTE head[kXlHeaderBytes + kSegmentHeader];
  FillHeaderStart(head, numGlyphs, static_cast<DWORD>(data.size()));
  XlUByteAttr(out, XLATTR_FontFormat, 0);
  XlFontNameAttr(out, id);
  XlOperator(out, XLOP_BeginFontHeader);
  XlUInt16Attr(out, XLATTR_FontHeaderLength, static_cast<WORD>(size));
  XlOperator(out, XLOP_ReadFontHeader);
  XlDataLength(out, size);
  OutPutBytes(out, head, sizeof head);
  OutPutBytes(out, data.data(), data.size());
  OutPutBytes(out, kNullSegment, sizeof kNullSegment);
  XlOperator(out, XLOP_EndFontHeader);
}

// The header of a double-byte face in pieces: the 8 bytes, the "GT" segment
// header, the directory, each table (long ones cut), the null segment.
void WriteXlDbcsTrueTypeHeader(PCLOUT* out, WORD id, WORD numGlyphs, const std::vector<BYTE>& data, DWORD directory,
                               const std::vector<DWORD>& tables) {
  BYTE head[kXlHeaderBytes + kSegmentHeader];
  FillHeaderStart(head, numGlyphs, static_cast<DWORD>(data.size()));
  XlUByteAttr(out, XLATTR_FontFormat, 0);
  XlFontNameAttr(out, id);
  XlOperator(out, XLOP_BeginFontHeader);
  WriteHeaderPiece(out, head, kXlHeaderBytes);
  WriteHeaderPiece(out, head + kXlHeaderBytes, kSegmentHeader);
  WriteHeaderPiece(out, data.data(), directory);
  DWORD at = directory;
  // A table of up to 32,767 bytes goes whole with its padding; a longer one
  // in pieces of 32,768 bytes, the padding in the last.
  for (const DWORD padded : tables) {
    for (DWORD done = 0; done < padded; done += kPiece)
      WriteHeaderPiece(out, data.data() + at + done, std::min(kPiece, padded - done));
    at += padded;
  }
  WriteHeaderPiece(out, kNullSegment, kSegmentHeader);
  XlOperator(out, XLOP_EndFontHeader);
}

// Sends the slot's header when there is room; false when there is not, or
// the face's global data cannot be carried.
bool SendXlTrueTypeHeader(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, int index, PVOID tables) {
  DLFONTSLOT* slot = SlotAt(pdev, index);
  TTFACE face;
  if (!OpenTableFace(tables, &face)) return false;
  const bool dbcs = IsDbcsFont(pfo) != 0;
  std::vector<BYTE> data;
  if (BuildGlobalTrueTypeData(face, !dbcs, false, &data) == 0) return false;
  DWORD directory = 0;
  std::vector<DWORD> pieces;
  if (!GlobalDataPieces(data, &directory, &pieces)) return false;
  const DWORD size = kXlHeaderBytes + kSegmentHeader + static_cast<DWORD>(data.size()) + kSegmentHeader;
  // The single-piece form announces its length in 16 bits: larger global
  // data is refused and the font goes another way.
  if (!dbcs && size > 0xFFFF) return false;
  BOOL deleted = FALSE;
  if (!ReserveFontMemory(pdev, out, index, size, &deleted)) return false;
  if (dbcs)
    WriteXlDbcsTrueTypeHeader(out, slot->fontId, face.numGlyphs, data, directory, pieces);
  else
    WriteXlTrueTypeHeader(out, slot->fontId, face.numGlyphs, data);
  slot->flags |= kSlotHeaderSent;
  slot->chargedBytes = 0;
  ChargeFontMemory(pdev, slot, size);
  return true;
}

// The face whose "glyf" holds the outlines: the table buffer's own copy, or
// the font file itself when the buffer is a compact copy without "glyf".
bool OutlineFace(FONTOBJ* pfo, PVOID tables, TTFACE* face) {
  if (OpenTableFace(tables, face) && TtHasTable(*face, kTtGlyf)) return true;
  return OpenFontFileFace(pfo, face);
}

// A character's download context: where it goes and which face it reads.
struct XLCHAR {
  PDEV* pdev;
  PCLOUT* out;
  int index;
  const TTFACE* face;
  bool dbcs;
};

// CharCode, CharDataSize, ReadChar and the character data: the descriptor,
// then the outline.
void WriteXlCharData(PCLOUT* out, WORD code, const BYTE* head, DWORD headSize, std::span<const BYTE> outline) {
  const DWORD n = static_cast<DWORD>(outline.size());
  XlUInt16Attr(out, XLATTR_CharCode, code);
  XlUInt16Attr(out, XLATTR_CharDataSize, static_cast<WORD>(n + headSize));
  XlOperator(out, XLOP_ReadChar);
  XlDataLength(out, n + headSize);
  OutPutBytes(out, head, headSize);
  OutPutBytes(out, outline.data(), n);
}

// FontName, BeginChar, then CharCode, CharDataSize, ReadChar and the class 0
// descriptor with the outline; EndChar.
void WriteXlGlyph(const XLCHAR& c, WORD code, WORD glyph, std::span<const BYTE> outline) {
  const DWORD n = static_cast<DWORD>(outline.size());
  BYTE head[kGlyphHeader] = {1, 0};
  Put16Be(head + 2, static_cast<uint16_t>(n + 4));
  Put16Be(head + 4, glyph);
  XlFontNameAttr(c.out, SlotAt(c.pdev, c.index)->fontId);
  XlOperator(c.out, XLOP_BeginChar);
  WriteXlCharData(c.out, code, head, sizeof head, outline);
  XlOperator(c.out, XLOP_EndChar);
}

// The class 1 character (metrics, then the glyph index): opened with
// FontName and BeginChar unless it is a component inside an open character.
void WriteXlDbcsGlyph(const XLCHAR& c, WORD code, WORD glyph, std::span<const BYTE> outline, bool component) {
  const DWORD n = static_cast<DWORD>(outline.size());
  WORD advance = 0;
  SHORT lsb = 0;
  if (!TtHMetric(*c.face, glyph, &advance, &lsb)) advance = 0, lsb = 0;
  BYTE head[kDbcsGlyphHeader] = {1, 1};
  Put16Be(head + 2, static_cast<uint16_t>(n + 8));
  Put16Be(head + 4, static_cast<uint16_t>(lsb));
  Put16Be(head + 6, advance);
  Put16Be(head + 8, glyph);
  if (!component) {
    XlFontNameAttr(c.out, SlotAt(c.pdev, c.index)->fontId);
    XlOperator(c.out, XLOP_BeginChar);
  }
  WriteXlCharData(c.out, code, head, sizeof head, outline);
}

// The outline of a glyph, empty when it has none or cannot be read.
std::span<const BYTE> GlyphOutline(const TTFACE& face, WORD glyph) {
  DWORD offset = 0, length = 0;
  if (!TtGlyphLocation(face, glyph, &offset, &length)) return {};
  return {face.data + offset, length};
}

// A character's outline is carried in a 16-bit size with its descriptor.
bool FitsCharacter(std::span<const BYTE> outline, DWORD header) { return outline.size() <= 0xFFFF - header; }

struct COMPONENTWALK {
  const XLCHAR* c;
  int depth;
};

bool SendComponent(void* context, WORD glyph, int depth);

// Sends the components of a composite outline, nested ones walked in turn.
void DownloadComponents(const XLCHAR& c, std::span<const BYTE> outline, int depth) {
  if (depth > kTtMaxComponentDepth) return;
  COMPONENTWALK walk = {&c, depth};
  (void)TtWalkComponents(*c.face, outline, depth, SendComponent, &walk);
}

// One component: skipped when empty, too large, already sent (double-byte
// fonts keep a record) or when there is no room; else charged and sent.
bool SendComponent(void* context, WORD glyph, int) {
  const COMPONENTWALK* walk = static_cast<const COMPONENTWALK*>(context);
  const XLCHAR& c = *walk->c;
  DLFONTSLOT* slot = SlotAt(c.pdev, c.index);
  if (c.dbcs && HasKeyBit(slot->componentBits, glyph)) return true;
  const std::span<const BYTE> outline = GlyphOutline(*c.face, glyph);
  if (outline.empty() || !FitsCharacter(outline, c.dbcs ? kDbcsGlyphHeader : kGlyphHeader)) return true;
  BOOL deleted = FALSE;
  if (!ReserveFontMemory(c.pdev, c.out, c.index, static_cast<DWORD>(outline.size()), &deleted)) return true;
  ChargeFontMemory(c.pdev, slot, static_cast<DWORD>(outline.size()));
  if (c.dbcs) {
    WriteXlDbcsGlyph(c, kXlComponentCode, glyph, outline, true);
    SetKeyBit(slot->componentBits, glyph);
  } else {
    WriteXlGlyph(c, kXlComponentCode, glyph, outline);
  }
  if (TtIsComposite(outline)) DownloadComponents(c, outline, walk->depth + 1);
  return true;
}

}  // namespace

LONG FontTransformLength(XFORMOBJ* pxo, LONG value) {
  POINTL in = {0, value};
  POINTL image = {0, 0};
  if (pxo == nullptr || !XFORMOBJ_bApplyXform(pxo, XF_LTOL, 1, &in, &image)) return 0;
  return IntHypot(image.x, image.y);
}

void XlFontNameAttr(PCLOUT* out, WORD id) {
  char name[8];
  const int n = FormatUInt16(id, name);
  XlUByteArrayAttr(out, XLATTR_FontName, reinterpret_cast<const BYTE*>(name), static_cast<DWORD>(n));
}

BOOL SelectXlTrueTypeFont(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, int index) {
  DLFONTSLOT* slot = SlotAt(pdev, index);
  if (slot == nullptr) return FALSE;
  const WORD id = slot->fontId;
  if (slot->lastUsePage != 0 && (slot->flags & kSlotHeaderSent) != 0 && pdev->wSelSoftFont == id) {
    pdev->wLastFontIdD = id;
    slot->inUse = 1;
    slot->lastUsePage = pdev->wPageCount;
    return TRUE;
  }
  if (slot->lastUsePage == 0) slot->flags &= static_cast<BYTE>(~kSlotHeaderSent);
  PVOID tables = LoadTrueTypeTables(pdev, index, pfo);
  if (tables == nullptr) return FALSE;
  pdev->wCurDevFont = kUnknown;
  if ((slot->flags & kSlotHeaderSent) == 0 && !SendXlTrueTypeHeader(pdev, out, pfo, index, tables)) {
    pdev->wSelSoftFont = pdev->wLastFontIdD = kUnknown;
    return FALSE;
  }
  slot->inUse = 1;
  slot->lastUsePage = pdev->wPageCount;
  if (pdev->wLruTail != index) MoveSlotToLruTail(pdev, index);
  pdev->wSelSoftFont = pdev->wLastFontIdD = id;
  return TRUE;
}

BOOL DownloadXlTrueTypeGlyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, WORD glyph, int index, WCHAR code,
                             STROBJ*) {
  const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (ifi == nullptr || FONTOBJ_pxoGetXform(pfo) == nullptr) return FALSE;
  if (!SelectXlTrueTypeFont(pdev, out, pfo, index)) return FALSE;
  DLFONTSLOT* slot = SlotAt(pdev, index);
  TTFACE face;
  if ((slot->flags & kSlotHeaderSent) == 0 || slot->tables == nullptr || !OutlineFace(pfo, slot->tables, &face))
    return FALSE;
  const bool dbcs = IsDbcsCharSet(ifi->jWinCharSet);
  const BYTE k = static_cast<BYTE>(glyph % kSubFontGlyphs + 32);
  DWORD offset = 0, length = 0;
  if (!TtGlyphLocation(face, glyph, &offset, &length)) return FALSE;
  const std::span<const BYTE> outline(face.data + offset, length);
  if (!FitsCharacter(outline, dbcs ? kDbcsGlyphHeader : kGlyphHeader)) return FALSE;
  if (length != 0) {
    BOOL deleted = FALSE;
    // A glyph the printer has no room for stays unmarked: the caller prints
    // the batch another way and a later page may find room.
    if (!ReserveFontMemory(pdev, out, index, length, &deleted)) return FALSE;
    ChargeFontMemory(pdev, slot, length);
    const XLCHAR c = {pdev, out, index, &face, dbcs};
    if (dbcs) {
      WriteXlDbcsGlyph(c, glyph, glyph, outline, false);
      if (TtIsComposite(outline)) DownloadComponents(c, outline, 1);
      XlOperator(out, XLOP_EndChar);
    } else {
      WriteXlGlyph(c, k, glyph, outline);
      if (TtIsComposite(outline)) DownloadComponents(c, outline, 1);
    }
  }
  if (dbcs)
    SetKeyBit(slot->glyphBits, code);
  else
    slot->codeBits[k / 16] = static_cast<WORD>(slot->codeBits[k / 16] | (1u << (k % 16)));
  return TRUE;
}
