// The PCL XL colour state of the vector bodies: colour space, the palette
// last set (compared before it is sent again), the transparency modes and the
// raster patterns of hatch and pattern brushes, sent as ReadRastPattern blocks.
#include <algorithm>
#include <cstring>
#include <vector>

#include "pclrender/ddi/pdev/vecstate.h"
#include "pclrender/device/compress_pcl.h"
#include "pclrender/device/pclxlout.h"
#include "pclrender/device/tonecurve.h"

namespace {

// Keeps the PCL XL colour space, palette and transparency modes in step with the PDEV's record of
// them, and defines raster patterns on top of that state. A setter compares with the record, sends
// attributes followed by their operator, and then updates the record. DefineXlPattern first sets
// the palette or direct colour space the pixels need, then opens the pattern, sends its rows in
// blocks that fit the output buffer, and closes it.
constexpr BYTE kSpaceGrey = 1;
constexpr BYTE kSpaceRgb = 2;
constexpr ULONG kWhite = 0xFFFFFF;

BYTE SpaceOfJob(const PDEV* pdev) { return pdev->fColour != 0 ? kSpaceRgb : kSpaceGrey; }

// Bits and palette lie in the same memory block as the brush, at offsets from its start, so a
// REALBRUSH must not be copied by its struct size alone.
const BYTE* PatternBits(const REALBRUSH* b) { return reinterpret_cast<const BYTE*>(b) + kRealBrushBits; }
const ULONG* PatternPalette(const REALBRUSH* b) {
  return reinterpret_cast<const ULONG*>(reinterpret_cast<const BYTE*>(b) + b->offPalette);
}

ULONG BitsOf(const REALBRUSH* b) {
  switch (b->iFormat) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    default: return 32;
  }
}

// The destination size of a pattern: hatches by resolution, pattern brushes
// scaled from 150 dpi, others their own size. FALSE for no size.
bool PatternDestination(const PDEV* pdev, const REALBRUSH* b, WORD* w, WORD* h) {
  const WORD dpi = pdev->wResolution;
  if (b->bKind == kBrushKindHatch) {
    WORD side = 0;
    if (dpi == 300) side = 16;
    else if (dpi == 600) side = 32;
    else if (dpi == 1200) side = (b->cx <= 64 || b->cy <= 64) ? 32 : 64;
    *w = *h = side;
    return side != 0;
  }
  // A pattern pixel covers 1/150 inch, so 8 pixels at 600 dpi become 32 dots.
  if (b->dwPattern != 0) {
    *w = static_cast<WORD>(MulDiv(static_cast<int>(b->cx), dpi, 150));
    *h = static_cast<WORD>(MulDiv(static_cast<int>(b->cy), dpi, 150));
    return true;
  }
  *w = static_cast<WORD>(b->cx);
  *h = static_cast<WORD>(b->cy);
  return true;
}

// The rows of a pattern as PCL XL takes them (top row first, 32-bit padded).
std::vector<BYTE> PatternRows(const PDEV* pdev, const REALBRUSH* b, ULONG* stride) {
  const ULONG bits = BitsOf(b);
  const bool converted = bits == 32;
  // Converted pixels stay in colour only with colour output and capability bit 0x200; otherwise
  // each becomes one grey byte. DefineXlPattern makes the same test for the colour space, and the
  // two must agree.
  const ULONG outBits = converted ? (pdev->fColour != 0 && (pdev->colorCaps & 0x200) != 0 ? 24 : 8) : bits;
  *stride = (outBits * b->cx + 31) / 32 * 4;
  const ULONG inStride = (bits * b->cx + 31) / 32 * 4;
  // Zero-filled, so the padding at the end of a converted row is defined.
  std::vector<BYTE> rows(static_cast<size_t>(*stride) * b->cy, 0);
  for (ULONG y = 0; y < b->cy; ++y) {
    const ULONG stored = (b->flBitmap & BMF_TOPDOWN) != 0 ? y : b->cy - 1 - y;
    const BYTE* in = PatternBits(b) + static_cast<size_t>(stored) * inStride;
    BYTE* o = rows.data() + static_cast<size_t>(y) * *stride;
    if (!converted) {
      std::memcpy(o, in, std::min(inStride, *stride));
      continue;
    }
    for (ULONG x = 0; x < b->cx; ++x) {
      const BYTE* px = in + x * 4;
      // Copies the three colour bytes and drops the fourth.
      if (outBits == 24) std::memcpy(o + x * 3, px, 3);
      else o[x] = ToneCurveApply(pdev->toneCurve, ColourGrey(px[0] | px[1] << 8 | px[2] << 16));
    }
  }
  return rows;
}

}  // namespace

BOOL IsXlPaletteCurrent(const PDEV* pdev, BYTE colourSpace, ULONG count, const ULONG* colours) {
  // Without memory for a kept palette nothing can be compared, so the palette is sent each time.
  if (pdev->xl.pPalette == nullptr || pdev->xl.bColorSpace != colourSpace || pdev->xl.wPaletteCount != count)
    return FALSE;
  const ULONG* kept = static_cast<const ULONG*>(pdev->xl.pPalette);
  for (ULONG i = 0; i < count; ++i) {
    if ((kept[i] & kWhite) != (colours[i] & kWhite)) return FALSE;
  }
  return TRUE;
}

void RememberXlPalette(PDEV* pdev, BYTE colourSpace, ULONG count, const ULONG* colours) {
  pdev->xl.bColorSpace = colourSpace;
  // The copy below writes up to 256 entries of 4 bytes, so pPalette has to point at 1024 bytes.
  if (pdev->xl.pPalette == nullptr || count > 256) {
    pdev->xl.wPaletteCount = 0xFFFF;  // set, but not kept: never current
    return;
  }
  pdev->xl.wPaletteCount = static_cast<WORD>(count);
  std::memcpy(pdev->xl.pPalette, colours, count * 4);
}

DWORD XlFreeRoom(const PCLOUT* out) {
  // Tested before subtracting, because the unsigned difference would wrap if the count were past
  // the size.
  return *out->pcbMain < kPclOutBufferSize ? kPclOutBufferSize - *out->pcbMain : 0;
}

ULONG XlBlockRows(const PCLOUT* out, ULONG stride, ULONG rowsLeft) {
  const DWORD free = XlFreeRoom(out);
  const DWORD room = free > kXlBlockHeaderBytes ? free - kXlBlockHeaderBytes : 0;
  // A row is added while two rows of room remain before it: with 1020 bytes free and a stride of
  // 100, room is 1000 and the result is 9. With too little room it is still 1, so the caller's
  // loop moves on.
  const ULONG rows = stride != 0 && room >= 2 * stride ? (room - 2 * stride) / stride + 1 : 1;
  return std::min(rows, rowsLeft);
}

void SetXlPaletteColours(PDEV* pdev, PCLOUT* out, const ULONG* colours, ULONG available, ULONG count) {
  SetXlPaletteIn(pdev, out, SpaceOfJob(pdev), colours, available, count);
}

void SetXlPaletteIn(PDEV* pdev, PCLOUT* out, BYTE space, const ULONG* colours, ULONG available, ULONG count) {
  if (count == 0 || count > 256) return;
  // Entries beyond those available are 0, black, and take part in the comparison, so a short table
  // equals its padded form.
  std::vector<ULONG> padded(count, 0);
  if (colours != nullptr) std::copy(colours, colours + std::min(available, count), padded.begin());
  if (IsXlPaletteCurrent(pdev, space, count, padded.data())) return;
  XlUByteAttr(out, XLATTR_ColorSpace, space);
  XlUByteAttr(out, XLATTR_PaletteDepth, 2);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(padded.data());
  if (space == kSpaceRgb) XlRgbArrayAttr(out, XLATTR_PaletteData, bytes, count);
  else XlGrayArrayAttr(out, XLATTR_PaletteData, bytes, count, ToneCurve(pdev->toneCurve));
  XlOperator(out, XLOP_SetColorSpace);
  // The colours are kept as they were before the tone curve, which is also how the next call
  // compares them.
  RememberXlPalette(pdev, space, count, padded.data());
}

void SetXlPalette(PDEV* pdev, PCLOUT* out, XLATEOBJ* pxlo, ULONG count) {
  const ULONG* table = pxlo != nullptr ? pxlo->pulXlate : nullptr;
  // Without a translation or table no entry is available, and the palette becomes all black.
  const ULONG available = table != nullptr ? pxlo->cEntries : 0;
  SetXlPaletteColours(pdev, out, table, available, count);
}

void SetXlColourSpace(PDEV* pdev, PCLOUT* out, BYTE colourSpace) {
  // A count of 0 means a space without palette. After any palette the space is sent again even if
  // it is the same one, so direct colours do not follow a palette.
  if (pdev->xl.bColorSpace == colourSpace && pdev->xl.wPaletteCount == 0) return;
  XlUByteAttr(out, XLATTR_ColorSpace, colourSpace);
  XlOperator(out, XLOP_SetColorSpace);
  pdev->xl.bColorSpace = colourSpace;
  pdev->xl.wPaletteCount = 0;
}

void SetXlPatternTx(PDEV* pdev, PCLOUT* out, DWORD mode) {
  if (pdev->xl.dwPatternTx == mode) return;
  XlUByteAttr(out, XLATTR_TxMode, static_cast<BYTE>(mode));
  XlOperator(out, XLOP_SetPaintTxMode);
  pdev->xl.dwPatternTx = mode;
}

void SetXlSourceTx(PDEV* pdev, PCLOUT* out, DWORD mode) {
  if (pdev->xl.dwSourceTx == mode) return;
  XlUByteAttr(out, XLATTR_TxMode, static_cast<BYTE>(mode));
  XlOperator(out, XLOP_SetSourceTxMode);
  pdev->xl.dwSourceTx = mode;
}

void DefineXlPattern(PDEV* pdev, PCLOUT* out, const REALBRUSH* b, ULONG rop4) {
  const ULONG bits = BitsOf(b);
  BYTE mapping = 1, depth = 0;
  if (bits == 1) {
    // Used when a 1-bit brush has no palette: 0 is black, 1 white. A hatch replaces both with its
    // background and line colours.
    ULONG two[2] = {0, kWhite};
    if (b->cPalette >= 2) two[0] = PatternPalette(b)[0], two[1] = PatternPalette(b)[1];
    if (b->bKind == kBrushKindHatch) two[0] = b->ajBackColour[0] | b->ajBackColour[1] << 8 | b->ajBackColour[2] << 16,
                                     two[1] = b->ajColour[0] | b->ajColour[1] << 8 | b->ajColour[2] << 16;
    // With a transparent background the 0 pixels are made white, whatever the palette or hatch
    // gave.
    if (((rop4 >> 8) & 0xFF) == 0xAA) two[0] = kWhite;
    SetXlPaletteColours(pdev, out, two, 2, 2);
  } else if (bits == 4 || bits == 8) {
    // Padded to 16 or 256 entries, so every index a pixel can hold has one.
    SetXlPaletteColours(pdev, out, b->cPalette != 0 ? PatternPalette(b) : nullptr, b->cPalette, bits == 4 ? 16 : 256);
    depth = bits == 4 ? 1 : 2;
  } else {
    SetXlColourSpace(pdev, out, pdev->fColour != 0 && (pdev->colorCaps & 0x200) != 0 ? kSpaceRgb : kSpaceGrey);
    // Direct pixels: the bytes are the colour or grey itself, always 8 bits a component.
    mapping = 0;
    depth = 2;
  }
  XlUByteAttr(out, XLATTR_ColorMapping, mapping);
  XlUByteAttr(out, XLATTR_ColorDepth, depth);
  XlUInt16Attr(out, XLATTR_SourceWidth, static_cast<WORD>(b->cx));
  XlUInt16Attr(out, XLATTR_SourceHeight, static_cast<WORD>(b->cy));
  WORD dw = 0, dh = 0;
  if (PatternDestination(pdev, b, &dw, &dh)) XlUInt16XYAttr(out, XLATTR_DestinationSize, dw, dh);
  // The caller sets dwBrushSource beforehand and selects the pattern by the same low 16 bits.
  XlSInt16Attr(out, XLATTR_PatternDefineID, static_cast<SHORT>(pdev->xl.dwBrushSource & 0xFFFF));
  XlUByteAttr(out, XLATTR_PatternPersistence, 1);
  XlOperator(out, XLOP_BeginRastPattern);
  ULONG stride = 0;
  const std::vector<BYTE> rows = PatternRows(pdev, b, &stride);
  // Each block holds the rows that leave twice a row of room in the buffer;
  // the next block starts in a flushed buffer.
  if (XlFreeRoom(out) < 2 * stride + 100) FlushSpoolBuffer(out);
  // n is set inside the loop and is at least 1 while rows remain, so y advances each time and
  // stops exactly at cy.
  for (ULONG y = 0, n = 0; y < b->cy; y += n) {
    if (y != 0) FlushSpoolBuffer(out);
    n = XlBlockRows(out, stride, b->cy - y);
    XlUInt16Attr(out, XLATTR_StartLine, static_cast<WORD>(y));
    XlUInt16Attr(out, XLATTR_BlockHeight, static_cast<WORD>(n));
    XlUByteAttr(out, XLATTR_CompressMode, 0);
    XlOperator(out, XLOP_ReadRastPattern);
    // The length counts the padded rows of this block and must equal the bytes written next, since
    // the printer reads on from there.
    XlDataLength(out, n * stride);
    OutPutBytes(out, rows.data() + static_cast<size_t>(y) * stride, static_cast<size_t>(n) * stride);
  }
  XlOperator(out, XLOP_EndRastPattern);
}
