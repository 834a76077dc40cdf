// Pens and fills of the vector languages: HP-GL/2 SV and FT with the PCL 5
// user patterns they name, the PCL 5 patterns of rectangles, and the PCL XL
// grey, colour and raster-pattern sources with the palettes they use.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/ddi/pdev/vecstate.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/pclxlout.h"
#include "pclrender/device/tonecurve.h"

namespace {

// Turns a realized brush into the commands that make it the pen or fill in HP-GL/2 or PCL XL, or
// the pattern of PCL 5 rectangles. SelectVectorBrush branches on colour output, then on the page
// language; SelectPclBrush and SelectPclColorBrush are separate entries for PCL 5. The brush value
// picks the path: grey or solid colour, user pattern, or hatch. A PCL download sends the pattern
// id and any palette before the pattern data, and selects the pattern last. Caches in the PDEV
// stand for what the printer holds, so they have to change together with what is sent.
constexpr ULONG kWhite = 0xFFFFFF;
// Colours here use 24 bits, so this marker equals no colour; stored in a cache, it makes the next
// comparison fail.
constexpr DWORD kCacheNone = 0xFFFFFFFF;
// One id serves these downloads in turn, each replacing the pattern before it, so a pattern must
// be selected right after its own download.
constexpr ULONG kPatternId = 256;
// Stored in a cache in place of a pattern brush's value; its low 16 bits are also the PCL XL
// pattern id.
constexpr DWORD kPatternCache = 257;

// The PCL cross-hatch pattern id of a hatch brush value (512 + GDI style).
LONG HatchId(ULONG value) {
  // The table swaps the two diagonals: 514 is style 2 and gives id 4, 515 gives id 3.
  static constexpr LONG kIds[6] = {1, 2, 4, 3, 5, 6};
  // Unsigned, so a value below the hatches wraps to a large number and gets the horizontal id 1
  // instead of reading outside the table.
  const ULONG style = value - kBrushValueHatch;
  return style < 6 ? kIds[style] : 1;
}

// Whether pixel (x, y) of the 16 x 16 cell of a hatch id is a line.
bool HatchPixel(LONG id, int x, int y) {
  switch (id) {
    case 1: return y == 14;
    case 2: return x == 12;
    case 3: return (x + y) % 16 == 7;
    // The second modulo keeps the remainder of a negative x - y in 0 to 15: at (0, 8) the
    // difference is -8, which becomes 8, a line pixel.
    case 4: return ((x - y) % 16 + 16) % 16 == 8;
    case 5: return y == 7 || x == 12;
    case 6: return (x + y) % 16 == 7 || ((x - y) % 16 + 16) % 16 == 8;
    default: return false;
  }
}

ULONG ColourOf(const BYTE bytes[4]) {
  return static_cast<ULONG>(bytes[0]) | static_cast<ULONG>(bytes[1]) << 8 | static_cast<ULONG>(bytes[2]) << 16;
}

// Bits 8 to 15 of a ROP4 are the raster operation of the background; 0xAA leaves the destination
// as it is, as in 0xAAF0.
bool BackgroundTransparent(ULONG rop4) { return ((rop4 >> 8) & 0xFF) == 0xAA; }

// The two colours of a coloured hatch: background first, then the line.
void HatchColours(const REALBRUSH* brush, ULONG rop4, ULONG colours[2], bool* transparent) {
  *transparent = BackgroundTransparent(rop4);
  // A transparent background is given as white, so callers need the flag as well to tell it from
  // an opaque white one.
  colours[0] = *transparent ? kWhite : ColourOf(brush->ajBackColour);
  colours[1] = ColourOf(brush->ajColour);
}

// The 46-byte coloured hatch pattern: ESC*c40W, format 1, bits 1, 16 x 16, its cell.
void SendColouredHatch(PCLOUT* out, LONG id) {
  // Eight header bytes and 16 rows of 2 bytes make the 40; the cell starts out clear, so only line
  // pixels have to be set.
  BYTE pattern[40] = {1, 0, 1, 0, 0, 16, 0, 16};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (HatchPixel(id, x, y)) pattern[8 + y * 2 + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  }
  PclCmd(out, '*', 'c', sizeof pattern, 'W');
  OutPutBytes(out, pattern, sizeof pattern);
}

// The resolution-specified 32 x 32 user pattern of the dither cell (a set
// bit prints black).
void SendCellPattern(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush) {
  const WORD dpi = pdev->wResolution;
  BYTE pattern[12 + 128] = {20, 0, 1, 0, 0, 32, 0, 32, HIBYTE(dpi), LOBYTE(dpi), HIBYTE(dpi), LOBYTE(dpi)};
  // The dither cell has its bits the other way round, 1 for white, hence the inversion; 32 rows of
  // 4 bytes are 128.
  for (size_t i = 0; i < 128; ++i) pattern[12 + i] = static_cast<BYTE>(~brush->ajDither[i]);
  PclCmd(out, '*', 'c', sizeof pattern, 'W');
  OutPutBytes(out, pattern, sizeof pattern);
}

const BYTE* PatternBits(const REALBRUSH* brush) { return reinterpret_cast<const BYTE*>(brush) + kRealBrushBits; }
const ULONG* PatternPalette(const REALBRUSH* brush) {
  return reinterpret_cast<const ULONG*>(reinterpret_cast<const BYTE*>(brush) + brush->offPalette);
}
ULONG PatternBitsPerPixel(const REALBRUSH* brush) {
  switch (brush->iFormat) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    default: return 32;
  }
}
ULONG PatternStride(const REALBRUSH* brush) { return (PatternBitsPerPixel(brush) * brush->cx + 31) / 32 * 4; }
// Row `y` counted from the top.
const BYTE* PatternRow(const REALBRUSH* brush, ULONG y) {
  // Bottom-up bitmaps store the last row first: with cy 8, row 0 from the top is stored row 7.
  const ULONG stored = (brush->flBitmap & BMF_TOPDOWN) != 0 ? y : brush->cy - 1 - y;
  return PatternBits(brush) + static_cast<size_t>(stored) * PatternStride(brush);
}
ULONG PatternIndex(const REALBRUSH* brush, const BYTE* row, ULONG x) {
  switch (PatternBitsPerPixel(brush)) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
    case 8: return row[x];
    default: return x;
  }
}

// A coloured pattern as a PCL 5 user pattern (format 1), top row first: one
// bit a pixel for a 1-bit pattern, else one byte a pixel (its palette index,
// or for converted colour its own position in the palette of its pixels).
void SendColourPattern(PCLOUT* out, const REALBRUSH* brush) {
  // The pixel values written here are only meaningful with the palette that SetPatternPalette
  // sends before, and both walk the pixels in the same order.
  const ULONG bpp = PatternBitsPerPixel(brush);
  const ULONG w = brush->cx, h = brush->cy;
  const bool oneBit = bpp == 1;
  const ULONG rowBytes = oneBit ? (w + 7) / 8 : w;
  std::vector<BYTE> data = {1, 0, static_cast<BYTE>(oneBit ? 1 : 8), 0, HIBYTE(h), LOBYTE(h), HIBYTE(w), LOBYTE(w)};
  for (ULONG y = 0; y < h; ++y) {
    const BYTE* row = PatternRow(brush, y);
    for (ULONG b = 0; b < rowBytes; ++b) {
      if (oneBit) data.push_back(row[b]);
      else data.push_back(static_cast<BYTE>(bpp == 32 ? (y * w + b) : PatternIndex(brush, row, b)));
    }
  }
  PclCmd(out, '*', 'c', static_cast<LONG>(data.size()), 'W');
  OutPutBytes(out, data.data(), data.size());
}

ULONG SelectHpglMono(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL pen) {
  const ULONG v = brush->wValue;
  // A reference, so that the pen and the fill share the code below while each keeps its own cache.
  DWORD& cache = pen ? pdev->hpgl.dwPenCache : pdev->hpgl.dwFillCache;
  if (v == cache || v == kBrushNothing) return v;
  cache = v;
  const char* op = pen ? "SV" : "FT";
  if (v == 0) {
    OutPrintf(out, "%s", op);
  } else if (v == 255) {
    // White is a shading of 0 percent, type 1 for SV and type 10 for FT.
    OutPrintf(out, pen ? "SV1,%d" : "FT10,%d", 0);
  } else if (v < 255) {
    OutPrintf(out, "%s9,%d", op, ToneCurveApply(pdev->toneCurve, static_cast<BYTE>(v)));
  } else if (v < kBrushValueHatch) {
    // Replaces the v stored above, so that a pattern brush of value 256 does not match the cache
    // next time and is downloaded again; its bits are not compared.
    cache = kPatternCache;
    // The pattern goes out as PCL escapes, which HP-GL/2 mode would not take; the mode is entered
    // again before the SV or FT that names the pattern.
    EnterHpgl(pdev, out, FALSE);
    PclCmd(out, '*', 'c', kPatternId, 'G');
    if (brush->cx == 8 && brush->cy == 8) DownloadScaledPattern(pdev, out, brush, FALSE);
    else SendCellPattern(pdev, out, brush);
    EnterHpgl(pdev, out, TRUE);
    OutPrintf(out, "%s22,%u", op, kPatternId);
  } else if (v < kBrushNothing) {
    OutPrintf(out, "%s21,%d", op, HatchId(v));
  }
  return v;
}

void XlSource(PCLOUT* out, BOOL pen) { XlOperator(out, pen ? XLOP_SetPenSource : XLOP_SetBrushSource); }

void SelectXlPattern(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL pen, ULONG rop4) {
  // Must come before DefineXlPattern, which takes the pattern id from this field, for a pen too.
  // Definition and selection thus agree on id 257, and a pen pattern displaces the fill value
  // cached here.
  pdev->xl.dwBrushSource = kPatternCache;
  DefineXlPattern(pdev, out, brush, rop4);
  XlSInt16Attr(out, XLATTR_PatternSelectID, static_cast<SHORT>(pdev->xl.dwBrushSource & 0xFFFF));
  XlSource(out, pen);
}

ULONG SelectXlMono(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL pen, ULONG rop4) {
  const ULONG v = brush->wValue;
  DWORD& cache = pen ? pdev->xl.dwPenSource : pdev->xl.dwBrushSource;
  if (v == cache || v == kBrushNothing) return v;
  cache = v;
  // The value is cached although nothing is sent, so the next brush that paints still differs from
  // the cache and is selected.
  if (v > kBrushNothing) return v;
  // Greys need the grey space without a palette before GrayLevel; patterns and hatches set their
  // own space or palette in DefineXlPattern.
  if (v < kBrushValuePattern) {
    SetXlColourSpace(pdev, out, 1);
    XlUByteAttr(out, XLATTR_GrayLevel, ToneCurveApply(pdev->toneCurve, static_cast<BYTE>(v)));
    XlSource(out, pen);
  } else {
    SelectXlPattern(pdev, out, brush, pen, rop4);
  }
  return v;
}

void SelectHpglColourPattern(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL pen, ULONG rop4) {
  EnterHpgl(pdev, out, FALSE);
  PclCmd(out, '*', 'c', kPatternId, 'G');
  // HP-GL/2 has been left already, so the palette is asked for with leaveHpgl FALSE. It has to
  // precede the data, whose pixels are indexes into it.
  SetPatternPalette(pdev, out, brush, FALSE, rop4);
  // Only a 1-bit 8 x 8 pattern is enlarged to the resolution; larger or deeper ones go out pixel
  // for pixel.
  if (brush->iFormat == BMF_1BPP && brush->cx == 8 && brush->cy == 8) DownloadScaledPattern(pdev, out, brush, TRUE);
  else SendColourPattern(out, brush);
  EnterHpgl(pdev, out, TRUE);
  OutPrintf(out, "%s22,%u", pen ? "SV" : "FT", kPatternId);
}

ULONG SelectHpglColour(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL pen, ULONG rop4) {
  const ULONG v = brush->wValue;
  DWORD& cache = pen ? pdev->hpgl.dwPenCache : pdev->hpgl.dwFillCache;
  if (v < kBrushValuePattern) {
    const ULONG colour = ColourOf(brush->ajColour);
    // White needs neither palette nor pen colour: a shading of 0 percent gives it.
    if (colour == kWhite) {
      OutPrintf(out, pen ? "SV1,%d" : "FT10,%d", 0);
    } else {
      const ULONG colours[2] = {kWhite, colour};
      SelectPalette(pdev, out, PALETTE_HpglColour, colours, 2, TRUE, FALSE, 0xF0);
      // PC redefines pen 1 and the same text then selects solid pen or fill: a fill with colour
      // bytes 255, 0, 0 sends PC1,255,0,0;FT.
      OutPrintf(out, "PC1,%d,%d,%d;%s", brush->ajColour[0], brush->ajColour[1], brush->ajColour[2],
                pen ? "SV0" : "FT");
    }
    cache = colour;
    return v;
  }
  if (v >= kBrushValueHatch && v < kBrushNothing) {
    ULONG colours[2];
    bool transparent = false;
    HatchColours(brush, rop4, colours, &transparent);
    const LONG id = HatchId(v);
    // The built-in hatch has only its line colour to set. A coloured or transparent background
    // needs the downloaded cell, where bit 0 takes palette entry 0 and bit 1 the line colour.
    if (colours[0] != kWhite || transparent) {
      SelectPalette(pdev, out, PALETTE_Hatch, colours, 2, TRUE, TRUE, 0xF0);
      PclCmd(out, '*', 'c', kPatternId, 'G');
      SendColouredHatch(out, id);
      EnterHpgl(pdev, out, TRUE);
      OutPrintf(out, "%s22,%u", pen ? "SV" : "FT", kPatternId);
    } else {
      SelectPalette(pdev, out, PALETTE_Hatch, colours, 2, TRUE, FALSE, 0xF0);
      OutPrintf(out, "%s21,%d", pen ? "SV" : "FT", id);
    }
    // The brush value does not tell the hatch's two colours, so no later comparison may match it.
    cache = kCacheNone;
    return v;
  }
  if (v >= kBrushValuePattern && v < kBrushValueHatch) {
    SelectHpglColourPattern(pdev, out, brush, pen, rop4);
    cache = kCacheNone;
  }
  return v;
}

ULONG SelectXlColour(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL pen, ULONG rop4) {
  const ULONG v = brush->wValue;
  if (v < kBrushValuePattern) {
    // Runs before the cache test because a raster pattern may have left a palette or the grey
    // space behind, even when the source colour is unchanged.
    SetXlColourSpace(pdev, out, 2);
    const ULONG colour = ColourOf(brush->ajColour);
    DWORD& cache = pen ? pdev->xl.dwPenSource : pdev->xl.dwBrushSource;
    if (colour != cache || cache == kCacheNone) {
      XlUByteArrayAttr(out, XLATTR_RGBColor, brush->ajColour, 3);
      XlSource(out, pen);
    }
    cache = colour;
  } else if (v < kBrushNothing) {
    // SelectXlPattern writes only the brush-source field, so the pen's own cache is brought up to
    // date here.
    if (pen) pdev->xl.dwPenSource = v;
    SelectXlPattern(pdev, out, brush, pen, rop4);
  }
  return v;
}

// Rows of a scaled 8 x 8 pattern: source row r repeated fy times, each pixel fx times.
void SendScaledRows(std::vector<BYTE>& data, const BYTE rows[8], LONG fx, LONG fy) {
  // Eight pixels widened fx times fill exactly fx bytes, so a row needs no padding.
  const LONG rowBytes = 8 * fx / 8;
  for (int r = 0; r < 8; ++r) {
    std::vector<BYTE> line(static_cast<size_t>(std::max<LONG>(rowBytes, 1)), 0);
    for (LONG x = 0; x < 8 * fx; ++x) {
      // Dividing by fx finds the source pixel: row 0x81 with fx 2 becomes the bytes 0xC0 0x03.
      if ((rows[r] >> (7 - x / fx)) & 1) line[static_cast<size_t>(x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
    for (LONG k = 0; k < fy; ++k) {
      const size_t at = data.size();
      data.resize(at + line.size());
      std::memcpy(data.data() + at, line.data(), line.size());
    }
  }
}

}  // namespace

void OutPrintf(PCLOUT* out, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, so it is capped at the 255
  // characters the buffer can hold; a negative result sends nothing.
  if (length > 0) OutPutBytes(out, text, std::min<size_t>(static_cast<size_t>(length), sizeof text - 1));
}

void SetHpglInputWindow(PDEV* pdev, PCLOUT* out, const RECTL* rect) {
  HPGLSTATE& s = pdev->hpgl;
  // IW without parameters resets the window. Clearing the flag makes the same rectangle count as
  // new afterwards, although rclWindow still holds it.
  if (rect == nullptr) {
    if (s.fWindowSet == 0) return;
    OutPutText(out, "IW");
    s.fWindowSet = 0;
    return;
  }
  if (s.fWindowSet != 0 && std::memcmp(&s.rclWindow, rect, sizeof(RECTL)) == 0) return;
  s.rclWindow = *rect;
  s.fWindowSet = 1;
  OutPrintf(out, "IW%d,%d,%d,%d", rect->left, rect->bottom, rect->right, rect->top);
}

ULONG SelectHpglBrush(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL pen, ULONG rop4) {
  if (brush == nullptr) return kBrushNothing;
  // Despite the name this serves PCL XL as well; rop4 matters only there, since a monochrome
  // HP-GL/2 pattern has no background colour to choose.
  if (pdev->bPdl == kPdlPclXl) return SelectXlMono(pdev, out, brush, pen, rop4);
  return SelectHpglMono(pdev, out, brush, pen);
}

ULONG SelectHpglColorBrush(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL pen, ULONG rop4) {
  if (brush == nullptr) return kBrushNothing;
  if (pdev->bPdl == kPdlPclXl) return SelectXlColour(pdev, out, brush, pen, rop4);
  return SelectHpglColour(pdev, out, brush, pen, rop4);
}

ULONG SelectVectorBrush(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL pen, ULONG rop4) {
  return pdev->fColour != 0 ? SelectHpglColorBrush(pdev, out, brush, pen, rop4)
                            : SelectHpglBrush(pdev, out, brush, pen, rop4);
}

void SelectPclBrush(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL opaqueWhite) {
  if (brush == nullptr) return;
  const ULONG v = brush->wValue;
  PCL5STATE& s = pdev->pcl5;
  // Hatches are sent on every call, without a look at the cached pattern.
  if (brush->bKind == kBrushKindHatch || (v >= kBrushValueHatch && v < kBrushNothing)) {
    PclCmd(out, '*', 'c', HatchId(v), 'G');
    PclCmd(out, '*', 'v', 3, 'T');
    s.dwPattern = v;
    return;
  }
  if (v == 0) {
    if (s.dwPattern != 0) PclCmd(out, '*', 'v', 0, 'T');
    s.dwPattern = 0;
    return;
  }
  if (v == 255) {
    if (s.dwPattern != 255) PclCmd(out, '*', 'v', 1, 'T');
    s.dwPattern = 255;
    // In PCL 5's transparent pattern mode white leaves the page as it is, so white that must cover
    // needs ESC*v1O.
    if (opaqueWhite && s.wTransparency != 1) {
      PclCmd(out, '*', 'v', 1, 'O');
      s.wTransparency = 1;
    }
    return;
  }
  if (v < 255) {
    // An unchanged grey may be skipped only while opaque mode still holds, because greys are
    // printed opaque.
    if (v == s.dwPattern && s.wTransparency == 1) return;
    s.dwPattern = v;
    if (s.wTransparency != 1) {
      PclCmd(out, '*', 'v', 1, 'O');
      s.wTransparency = 1;
    }
    if (pdev->hpgl.dwFillCache == kPatternId) pdev->hpgl.dwFillCache = kBrushNothing;
    // With this capability bit the printer takes the grey level itself as the pattern id under
    // pattern type 9, and no download is needed.
    if ((pdev->colorCaps & 0x10) != 0) {
      PclCmd(out, '*', 'c', static_cast<LONG>(v), 'G');
      PclCmd(out, '*', 'v', 9, 'T');
      return;
    }
  }
  // Greys without that capability and user patterns end up here. Adding 512 gives each grey an id
  // of its own, 640 for grey 128, away from the 256 used by the HP-GL/2 downloads.
  PclCmd(out, '*', 'c', static_cast<LONG>(v + kBrushValueHatch), 'G');
  if (brush->cx == 8 && brush->cy == 8) DownloadScaledPattern(pdev, out, brush, FALSE);
  else SendCellPattern(pdev, out, brush);
  PclCmd(out, '*', 'v', 4, 'T');
  s.dwPattern = v;
}

void SelectPclColorBrush(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL fill, ULONG rop4) {
  if (brush == nullptr) return;
  const ULONG v = brush->wValue;
  PCL5STATE& s = pdev->pcl5;
  if (v < kBrushValuePattern) {
    const ULONG colour = ColourOf(brush->ajColour);
    const ULONG colours[2] = {kWhite, colour};
    // The colour becomes entry 1 of a two-colour palette, and ESC*v1S then makes that entry the
    // foreground.
    SelectPalette(pdev, out, fill ? PALETTE_SolidFill : PALETTE_Solid, colours, 2, FALSE, FALSE, 0xF0);
    PclCmd(out, '*', 'v', 1, 'S');
    PclCmd(out, '*', 'v', 0, 'T');
    // Tells ResetForegroundColor that there is something to undo; black is the colour it restores,
    // so black does not raise the flag.
    if (colour != 0) pdev->hpgl.fForegroundSet = 1;
    // Only a white fill needs opaque mode in order to cover what lies below; other colours go back
    // to transparent.
    if (fill && colour == kWhite) {
      if (s.wTransparency != 1) PclCmd(out, '*', 'v', 1, 'O');
      s.wTransparency = 1;
    } else {
      if (s.wTransparency != 0) PclCmd(out, '*', 'v', 0, 'O');
      s.wTransparency = 0;
    }
    return;
  }
  if (v >= kBrushValueHatch && v < kBrushNothing) {
    ULONG colours[2];
    bool transparent = false;
    HatchColours(brush, rop4, colours, &transparent);
    SelectPalette(pdev, out, PALETTE_Hatch, colours, 2, FALSE, FALSE, 0xF0);
    // The built-in hatch is enough on opaque white; other backgrounds take the downloaded
    // two-colour cell, as in SelectHpglColour.
    if (colours[0] == kWhite && !transparent) {
      PclCmd(out, '*', 'c', HatchId(v), 'G');
      PclCmd(out, '*', 'v', 3, 'T');
    } else {
      PclCmd(out, '*', 'c', kPatternId, 'G');
      SendColouredHatch(out, HatchId(v));
      PclCmd(out, '*', 'v', 4, 'T');
    }
    return;
  }
  if (v < kBrushValueHatch) {
    PclCmd(out, '*', 'c', kPatternId, 'G');
    SetPatternPalette(pdev, out, brush, FALSE, rop4);
    if (brush->iFormat == BMF_1BPP && brush->cx == 8 && brush->cy == 8) DownloadScaledPattern(pdev, out, brush, TRUE);
    else SendColourPattern(out, brush);
    PclCmd(out, '*', 'v', 4, 'T');
  }
}

void SetPatternPalette(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL leaveHpgl, ULONG rop4) {
  if (brush->iFormat == BMF_1BPP && brush->cPalette >= 2) {
    // The mask drops the fourth byte of each entry, which is not part of the colour.
    ULONG colours[2] = {PatternPalette(brush)[0] & kWhite, PatternPalette(brush)[1] & kWhite};
    if (BackgroundTransparent(rop4)) colours[0] = kWhite;
    SelectPalette(pdev, out, PALETTE_PatternBrush, colours, 2, leaveHpgl, FALSE, 0xF0);
    return;
  }
  if (brush->iFormat == kBrushFormatConverted) {
    // The palette is the list of all pixels, top row first and repeats included, so that pixel (x,
    // y) finds its colour at y * cx + x.
    std::vector<ULONG> pixels;
    for (ULONG y = 0; y < brush->cy; ++y) {
      const BYTE* row = PatternRow(brush, y);
      for (ULONG x = 0; x < brush->cx; ++x) pixels.push_back(ColourOf(row + x * 4));
    }
    SelectPalette(pdev, out, PALETTE_PatternBrush, pixels.data(), static_cast<ULONG>(pixels.size()), leaveHpgl, FALSE,
                  0xF0);
    return;
  }
  SelectPalette(pdev, out, PALETTE_PatternBrush, brush->cPalette != 0 ? PatternPalette(brush) : nullptr,
                brush->cPalette, leaveHpgl, FALSE, 0xF0);
}

void DownloadScaledPattern(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL bits) {
  // One pattern pixel covers 1/300 inch in colour and 1/150 inch in monochrome: at 600 dpi the 8
  // pixels become 16 or 32 dots, a factor of 2 or 4.
  const LONG per = pdev->fColour != 0 ? 300 : 150;
  // The side is at least 8 and a multiple of 8. That keeps the factor from being 0, by which
  // SendScaledRows divides, and makes whole bytes of each row.
  const LONG side = std::max<LONG>(MulDiv(8, pdev->wResolution, per), 8) / 8 * 8;
  const LONG factor = side / 8;
  BYTE rows[8] = {};
  for (ULONG r = 0; r < 8; ++r) {
    if (bits) {
      // One byte is a whole row only for a 1-bit pattern 8 wide, which callers check before
      // passing TRUE.
      rows[r] = r < brush->cy ? PatternRow(brush, r)[0] : 0;
    } else {
      // Takes the first byte of each 4-byte dither row and inverts it, as SendCellPattern does.
      rows[r] = static_cast<BYTE>(~brush->ajDither[r * 4]);
    }
  }
  std::vector<BYTE> data = {1, 0, 1, 0, HIBYTE(side), LOBYTE(side), HIBYTE(side), LOBYTE(side)};
  SendScaledRows(data, rows, factor, factor);
  PclCmd(out, '*', 'c', static_cast<LONG>(data.size()), 'W');
  OutPutBytes(out, data.data(), data.size());
}

void ResetForegroundColor(PDEV* pdev, PCLOUT* out) {
  if (pdev->hpgl.fForegroundSet == 0) return;
  // Pushes the palette, selects the simple black and white one, takes its entry 1 (black) as the
  // foreground, and pops the palette again. The foreground keeps the colour it had when selected,
  // so the job's palette survives.
  PclCmd(out, '*', 'p', 0, 'P');
  PclCmd(out, '*', 'r', 1, 'U');
  PclCmd(out, '*', 'v', 1, 'S');
  PclCmd(out, '*', 'p', 1, 'P');
  pdev->hpgl.fForegroundSet = 0;
}
