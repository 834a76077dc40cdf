// Bitmap soft fonts of rendered TrueType glyphs: the font of a sub-font slot
// (PCL 5 format 20 descriptor, 68 bytes; PCL XL format 0 header with a "BR"
// resolution segment) and its characters, each the bitmap the graphics
// engine renders for the glyph (PCL 5 format 4 class 1; PCL XL format 0
// class 0, 10-byte descriptor), all words big-endian.
#include <algorithm>
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "common/strcopy.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/pclxlout.h"
#include "pclrender/text/bandtext.h"
#include "pclrender/text/textout_impl.h"
#include "pclrender/text/ttdownload.h"
#include "pclrender/text/ttxl.h"

namespace {

constexpr WORD kUnknown = 0xFFFF;
constexpr DWORD kHeaderCharge = 64;
constexpr DWORD kXlHeaderBytes = 24;
constexpr DWORD kPclCharHeader = 16;
constexpr DWORD kXlCharHeader = 10;
// PCL XL carries a character's length in 16 bits.
constexpr DWORD kXlCharLimit = 65536;

void PutBe16(BYTE* at, LONG value) { Put16Be(at, static_cast<uint16_t>(value)); }

// The face name of the IFIMETRICS as 16 ANSI bytes, NUL-padded.
void FaceNameBytes(const IFIMETRICS* ifi, char name[16]) {
  std::memset(name, 0, 16);
  if (ifi->dpwszFaceName <= 0 || static_cast<ULONG>(ifi->dpwszFaceName) + sizeof(WCHAR) > ifi->cjThis) return;
  const ULONG room = (ifi->cjThis - static_cast<ULONG>(ifi->dpwszFaceName)) / sizeof(WCHAR);
  WCHAR wide[17] = {};
  std::memcpy(wide, reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName, std::min<ULONG>(room, 16) * sizeof(WCHAR));
  char ansi[17] = {};
  CopyUnicode2Str(ansi, wide, sizeof ansi);
  std::memcpy(name, ansi, 16);
}

// The em height and the format 20 lengths of the font in device pixels.
BITMAPFONTSIZES BitmapFontSizes(FONTOBJ* pfo, const IFIMETRICS* ifi, XFORMOBJ* pxo) {
  BITMAPFONTSIZES s{};
  s.ascender = FontTransformLength(pxo, ifi->fwdWinAscender);
  s.descender = FontTransformLength(pxo, ifi->fwdWinDescender);
  s.maxAdvance = FontTransformLength(pxo, ifi->fwdMaxCharInc);
  s.advance = FontTransformLength(pxo, ifi->fwdAveCharWidth);
  s.emHeight = FontTransformLength(pxo, ifi->fwdUnitsPerEm);
  if ((ifi->jWinPitchAndFamily & 0x01) == 0) {
    // The pitch of a proportional face is the advance of glyph handle 3.
    HGLYPH hg = 3;
    PVOID data = nullptr;
    if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &data) == 1 && data != nullptr)
      s.advance = static_cast<GLYPHDATA*>(data)->fxD >> 4;
  }
  return s;
}

// The PCL XL header of a bitmap font: the 8 header bytes (256 characters of
// symbol set 629, scaling technology 254), "BR" with the resolution both
// ways, and the null segment.
void WriteXlBitmapHeader(PCLOUT* out, WORD id, LONG dpi) {
  BYTE h[kXlHeaderBytes] = {0, 0, 0x02, 0x75, 254, 0, 0x01, 0x00, 'B', 'R', 0, 0, 0, 4};
  PutBe16(h + 14, dpi);
  PutBe16(h + 16, dpi);
  static constexpr BYTE kNullSegment[6] = {0xFF, 0xFF, 0, 0, 0, 0};
  std::memcpy(h + 18, kNullSegment, sizeof kNullSegment);
  XlUByteAttr(out, XLATTR_FontFormat, 0);
  XlFontNameAttr(out, id);
  XlOperator(out, XLOP_BeginFontHeader);
  XlUInt16Attr(out, XLATTR_FontHeaderLength, kXlHeaderBytes);
  XlOperator(out, XLOP_ReadFontHeader);
  XlDataLength(out, kXlHeaderBytes);
  OutPutBytes(out, h, sizeof h);
  XlOperator(out, XLOP_EndFontHeader);
}

// ESC*c<id>D and ESC(0<id>X: the slot's font made the primary font.
void SendPclFontSelection(PDEV* pdev, PCLOUT* out, WORD id) {
  PclCmd(out, '*', 'c', id, 'D');
  char esc[16];
  const int n = BuildEscSeqUnsigned(esc, '(', '0', 'X', id);
  WriteSpoolBuffer(out, esc, static_cast<SHORT>(n));
  pdev->wLastFontIdD = id;
  pdev->wSelSoftFont = id;
}

// Sends the slot's font header when the printer lacks it; FALSE when no
// room can be made for it.
BOOL SendBitmapFontHeader(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, int index, const IFIMETRICS* ifi, XFORMOBJ* pxo) {
  DLFONTSLOT* slot = SlotAt(pdev, index);
  std::memset(slot->codeBits, 0, sizeof slot->codeBits);
  const BITMAPFONTSIZES sizes = BitmapFontSizes(pfo, ifi, pxo);
  const LONG dpi = pdev->wResolution != 0 ? pdev->wResolution : 600;
  // The printer needs room for the glyphs the font will hold: an em square
  // of 32 bytes a pixel.
  const DWORD em = static_cast<DWORD>(std::max<LONG>(sizes.emHeight, 0));
  const DWORD need = em > 0x2000 ? 0x80000000u : em * em * 32;
  BOOL deleted = FALSE;
  if (!ReserveFontMemory(pdev, out, index, need, &deleted)) return FALSE;
  if (pdev->bPdl == kPdlPclXl) {
    WriteXlBitmapHeader(out, slot->fontId, dpi);
  } else {
    char name[16];
    FaceNameBytes(ifi, name);
    BYTE d[kBitmapFontHeaderSize];
    BuildBitmapFontDescriptor(d, sizes, name, dpi);
    PclCmd(out, '*', 'c', slot->fontId, 'D');
    pdev->wLastFontIdD = slot->fontId;
    PclCmd(out, ')', 's', kBitmapFontHeaderSize, 'W');
    WriteSpoolBuffer(out, d, kBitmapFontHeaderSize);
  }
  slot->flags |= kSlotHeaderSent;
  slot->chargedBytes = 0;
  ChargeFontMemory(pdev, slot, kHeaderCharge);
  return TRUE;
}

// One PCL XL bitmap character of the selected font.
void WriteXlBitmapChar(PCLOUT* out, WORD fontId, BYTE code, const BITMAPCHAR& c, DWORD dataBytes) {
  BYTE head[kXlCharHeader] = {0, 0};
  PutBe16(head + 2, c.left);
  PutBe16(head + 4, -c.originY);
  PutBe16(head + 6, c.cx);
  PutBe16(head + 8, c.cy);
  const DWORD length = kXlCharHeader + dataBytes;
  XlFontNameAttr(out, fontId);
  XlOperator(out, XLOP_BeginChar);
  XlUInt16Attr(out, XLATTR_CharCode, code);
  XlUInt16Attr(out, XLATTR_CharDataSize, static_cast<WORD>(length));
  XlOperator(out, XLOP_ReadChar);
  XlDataLength(out, length);
  OutPutBytes(out, head, sizeof head);
  OutPutBytes(out, c.bits, dataBytes);
  XlOperator(out, XLOP_EndChar);
}

}  // namespace

BOOL SelectBitmapSoftFont(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, int index) {
  DLFONTSLOT* slot = SlotAt(pdev, index);
  const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
  if (slot == nullptr || ifi == nullptr || pxo == nullptr) return FALSE;
  const WORD id = slot->fontId;
  if (slot->lastUsePage != 0 && (slot->flags & kSlotHeaderSent) != 0 && pdev->wSelSoftFont == id) {
    if (pdev->wLastFontIdD != id) {
      pdev->wLastFontIdD = id;
      if (pdev->bPdl != kPdlPclXl) PclCmd(out, '*', 'c', id, 'D');
    }
    slot->inUse = 1;
    slot->lastUsePage = pdev->wPageCount;
    return TRUE;
  }
  if (slot->lastUsePage == 0) slot->flags &= static_cast<BYTE>(~kSlotHeaderSent);
  if ((slot->flags & kSlotHeaderSent) == 0 && !SendBitmapFontHeader(pdev, out, pfo, index, ifi, pxo)) {
    pdev->wSelSoftFont = kUnknown;
    return FALSE;
  }
  slot->lastUsePage = pdev->wPageCount;
  slot->inUse = 1;
  if (pdev->wLruTail != index) MoveSlotToLruTail(pdev, index);
  pdev->wCurDevFont = kUnknown;
  pdev->wSelSoftFont = pdev->wLastFontIdD = id;
  if (pdev->bPdl != kPdlPclXl) SendPclFontSelection(pdev, out, id);
  return TRUE;
}

BOOL DownloadBitmapGlyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, HGLYPH hg, int index) {
  if (FONTOBJ_pifi(pfo) == nullptr || FONTOBJ_pxoGetXform(pfo) == nullptr) return FALSE;
  if (!SelectBitmapSoftFont(pdev, out, pfo, index)) return FALSE;
  DLFONTSLOT* slot = SlotAt(pdev, index);
  PVOID data = nullptr;
  if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &data) != 1 || data == nullptr) return FALSE;
  const GLYPHDATA* gd = static_cast<const GLYPHDATA*>(data);
  const GLYPHBITS* gb = gd->gdf.pgb;
  if (gb == nullptr || gb->sizlBitmap.cx < 0 || gb->sizlBitmap.cy < 0 || gb->sizlBitmap.cx > 0x7FFD ||
      gb->sizlBitmap.cy > 0x7FFD)
    return FALSE;
  BITMAPCHAR c = {gb->ptlOrigin.x, gb->ptlOrigin.y, gb->sizlBitmap.cx, gb->sizlBitmap.cy, gd->fxD >> 4, gb->aj};
  // Windows before XP leaves the bold of double-byte faces to the driver:
  // the glyph grows by two pixels each way; the engine's glyph stays as it is.
  std::vector<BYTE> bold;
  if (IsDbcsFont(pfo) && (pfo->flFontType & FO_SIM_BOLD) != 0 && !IsWindowsXpOrLater()) {
    bold = EmboldenGlyphBits(gb, &c.cx, &c.cy);
    c.bits = bold.data();
  }
  const DWORD dataBytes = static_cast<DWORD>((c.cx + 7) / 8) * static_cast<DWORD>(c.cy);
  const bool xl = pdev->bPdl == kPdlPclXl;
  const DWORD length = (xl ? kXlCharHeader : kPclCharHeader) + dataBytes;
  if (xl && length >= kXlCharLimit) return FALSE;
  const BYTE code = static_cast<BYTE>(hg % kSubFontGlyphs + 32);
  WORD& bits = slot->codeBits[code / 16];
  const WORD bit = static_cast<WORD>(1u << (code % 16));
  if (dataBytes != 0) {
    BOOL deleted = FALSE;
    // A character the printer has no room for is left unmarked: the caller
    // draws the batch another way, and the next try may find room.
    if (!ReserveFontMemory(pdev, out, index, length, &deleted)) return FALSE;
    if (deleted && !xl) SendPclFontSelection(pdev, out, slot->fontId);
    ChargeFontMemory(pdev, slot, length);
    if (xl)
      WriteXlBitmapChar(out, slot->fontId, code, c, dataBytes);
    else
      SendBitmapCharacter(out, code, c);
  }
  bits = static_cast<WORD>(bits | bit);
  return TRUE;
}
