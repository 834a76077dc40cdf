// Pattern brushes: a monochrome pattern dithered into the 32 x 32 cell of the
// brush (PCL 5 and HP-GL/2 without colour), and RealizePatternBrush's copy of
// the pattern's own bits and palette after the brush record.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "byteorder.h"
#include "pclrender/device/brush.h"
#include "pclrender/device/tonecurve.h"
#include "win/ddi_eng.h"
#include "win/error.h"
#include "win/strings.h"

namespace {

// How source pixels are read: format, translation, tone curve, and the grey
// table of an indexed pattern (NULL when its translation has no table).
struct PATTERNREAD {
  ULONG format;
  XLATEOBJ* pxlo;
  BYTE toneCurve;
  const BYTE* greys;
};

// The tile of a monochrome pattern in the cell: size, and source pixels a cell
// pixel covers across and down.
struct MONOTILE {
  LONG cx, cy;
  LONG fx, fy;
};

bool IsTrueColour(ULONG format) { return format == BMF_16BPP || format == BMF_24BPP || format == BMF_32BPP; }

// Translated colour value of pixel col of a true-colour row (16-bit, three
// bytes lowest first, or 32-bit, all little-endian).
ULONG TrueColourPixel(const BYTE* row, ULONG format, LONG col, XLATEOBJ* pxlo) {
  ULONG v = 0;
  if (format == BMF_16BPP) v = Get16Le(row + col * 2);
  if (format == BMF_24BPP) v = Get16Le(row + col * 3) | (ULONG{row[col * 3 + 2]} << 16);
  if (format == BMF_32BPP) v = Get32Le(row + col * 4);
  return XLATEOBJ_iXlate(pxlo, v);
}

// The grey of pixel col of a source row. An indexed pixel without a grey table
// is taken as a grey level of its depth (1 bit: 0 or 255; 4 bits: 17 a step).
BYTE PatternPixelGrey(const PATTERNREAD* r, const BYTE* row, LONG col) {
  if (IsTrueColour(r->format))
    return ToneCurveApply(r->toneCurve, ColourGrey(TrueColourPixel(row, r->format, col, r->pxlo)));
  ULONG index = 0, scale = 1;
  if (r->format == BMF_1BPP) {
    index = (row[col / 8] >> (7 - col % 8)) & 1;
    scale = 255;
  } else if (r->format == BMF_4BPP) {
    index = col % 2 == 0 ? row[col / 2] >> 4 : row[col / 2] & 0x0F;
    scale = 17;
  } else {
    index = row[col];
  }
  if (r->greys != nullptr) return r->greys[index];
  return ToneCurveApply(r->toneCurve, static_cast<BYTE>(index * scale));
}

// The tile: an 8 x 8 pattern in HP-GL/2 takes MulDiv(8, dpi, 150) pixels each
// way, capped at 32; everything else keeps its size, capped at 32. At least one
// source pixel a cell pixel, so a resolution below 150 dpi crops the pattern.
MONOTILE MonoTileOf(const BRUSHENV* env, LONG width, LONG height) {
  if (env->bPdl == kBrushPdlHpgl && width == 8 && height == 8) {
    LONG side = std::clamp(MulDiv(8, env->dither.wResolution, 150), 1, 32);
    LONG factor = std::max(side / 8, 1);
    return {side, side, factor, factor};
  }
  return {std::min(width, LONG{32}), std::min(height, LONG{32}), 1, 1};
}

// Fills the dither cell: cell pixel (x, y) shows source pixel ((x mod cx) / fx,
// (y mod cy) / fy), clamped to the pattern so that a tile of a size that is no
// multiple of 8 never reads past it; grey 255 white, 0 black, else the screen.
void FillMonoCell(REALBRUSH* rb, const MONOTILE* tile, const PATTERNREAD* r, const SURFOBJ* pso, const BYTE* m) {
  std::memset(rb->ajDither, 0xFF, sizeof(rb->ajDither));
  for (UINT y = 0; y < kDitherCellSize; ++y) {
    LONG srcRow = std::min(static_cast<LONG>(y) % tile->cy / tile->fy, pso->sizlBitmap.cy - 1);
    const BYTE* row = static_cast<const BYTE*>(pso->pvScan0) + static_cast<std::ptrdiff_t>(srcRow) * pso->lDelta;
    for (UINT x = 0; x < kDitherCellSize; ++x) {
      LONG srcCol = std::min(static_cast<LONG>(x) % tile->cx / tile->fx, pso->sizlBitmap.cx - 1);
      BYTE g = PatternPixelGrey(r, row, srcCol);
      bool black = g == 0 || (g != 255 && DitherIsBlack(m, x, y, g));
      if (black) rb->ajDither[y * 4 + x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
    }
  }
}

// A pattern surface with a first line and a size of at least one pixel.
bool PatternUsable(const SURFOBJ* pso) {
  return pso != nullptr && pso->pvScan0 != nullptr && pso->sizlBitmap.cx > 0 && pso->sizlBitmap.cy > 0;
}

// Bits a row of the stored pattern, as RealizePatternBrush counts them.
uint64_t StoredBitsPerRow(ULONG format, LONG width) {
  uint64_t w = static_cast<uint64_t>(width);
  if (format == BMF_4BPP) return w * 4;
  if (format == BMF_8BPP) return w * 8;
  return IsTrueColour(format) ? w * 32 : w;
}

// Stores each pixel of the (cut) pattern as its translated colour's low,
// middle and high byte and 0, the top row first.
void ConvertTrueColour(BYTE* bits, ULONG stride, const SURFOBJ* pso, LONG width, LONG height, XLATEOBJ* pxlo) {
  for (LONG y = 0; y < height; ++y) {
    const BYTE* row = static_cast<const BYTE*>(pso->pvScan0) + static_cast<std::ptrdiff_t>(y) * pso->lDelta;
    BYTE* out = bits + static_cast<size_t>(y) * stride;
    for (LONG x = 0; x < width; ++x) {
      ULONG v = TrueColourPixel(row, pso->iBitmapFormat, x, pxlo);
      out[x * 4] = static_cast<BYTE>(v);
      out[x * 4 + 1] = static_cast<BYTE>(v >> 8);
      out[x * 4 + 2] = static_cast<BYTE>(v >> 16);
      out[x * 4 + 3] = 0;
    }
  }
}

// Copies stride x rows bytes of the surface's memory in memory order (the
// bottom row first for a bottom-up surface): row by row at the surface's own
// line distance for the uncompressed formats, and at most cjBits bytes of a
// compressed one, so a surface smaller than the stored size is never overread.
void CopyStoredBits(BYTE* bits, ULONG stride, LONG rows, const SURFOBJ* pso) {
  const BYTE* scan0 = static_cast<const BYTE*>(pso->pvScan0);
  LONG delta = pso->lDelta;
  const BYTE* start = pso->lDelta < 0 ? scan0 + static_cast<std::ptrdiff_t>(rows - 1) * delta : scan0;
  if (pso->pvBits != nullptr) start = static_cast<const BYTE*>(pso->pvBits);
  if (pso->iBitmapFormat > BMF_32BPP || delta == 0) {
    std::memcpy(bits, start, std::min<uint64_t>(uint64_t{stride} * static_cast<uint64_t>(rows), pso->cjBits));
    return;
  }
  ULONG line = static_cast<ULONG>(delta < 0 ? -delta : delta);
  for (LONG y = 0; y < rows; ++y) {
    std::memcpy(bits + static_cast<size_t>(y) * stride, start + static_cast<size_t>(y) * line, std::min(stride, line));
  }
}

// The stored layout of RealizePatternBrush: the (cut) size, the row stride
// in bytes, the palette entries and position, and the whole brush's size.
struct PATTERNLAYOUT {
  LONG cx, cy;
  uint64_t stride;
  ULONG cPalette;
  uint64_t offPalette;
  uint64_t size;
};

PATTERNLAYOUT PatternLayoutOf(const BRUSHENV* env, const SURFOBJ* pso, const XLATEOBJ* pxlo) {
  PATTERNLAYOUT l{pso->sizlBitmap.cx, pso->sizlBitmap.cy, 0, 0, 0, 0};
  if (IsTrueColour(pso->iBitmapFormat) && env->bPdl == kBrushPdlHpgl && env->bOutputMode != kBrushOutputRecorded) {
    l.cx = std::min(l.cx, LONG{16});
    l.cy = std::min(l.cy, LONG{16});
  }
  l.stride = (StoredBitsPerRow(pso->iBitmapFormat, l.cx) + 31) / 32 * 4;
  l.cPalette = (pxlo != nullptr && pxlo->pulXlate != nullptr) ? pxlo->cEntries : 0;
  l.offPalette = kRealBrushSize + l.stride * static_cast<uint64_t>(l.cy);
  l.size = l.offPalette + uint64_t{l.cPalette} * 4;
  return l;
}

}  // namespace

BOOL BrushRealizeMonoPattern(BRUSHOBJ* pbo, const BRUSHENV* env, SURFOBJ* psoPattern, XLATEOBJ* pxlo) {
  auto* rb = static_cast<REALBRUSH*>(BRUSHOBJ_pvAllocRbrush(pbo, kRealBrushSize));
  if (rb == nullptr) return FALSE;
  if (!PatternUsable(psoPattern) || psoPattern->iBitmapFormat < BMF_1BPP || psoPattern->iBitmapFormat > BMF_32BPP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memset(rb, 0, kRealBrushSize);
  rb->bKind = kBrushKindPattern;
  rb->wValue = kBrushValuePattern;
  MONOTILE tile = MonoTileOf(env, psoPattern->sizlBitmap.cx, psoPattern->sizlBitmap.cy);
  rb->cx = static_cast<DWORD>(tile.cx);
  rb->cy = static_cast<DWORD>(tile.cy);
  BYTE greys[256] = {};
  PATTERNREAD read{psoPattern->iBitmapFormat, pxlo, env->dither.toneCurve, nullptr};
  if (!IsTrueColour(read.format) && BrushBuildPaletteGreyTable(read.toneCurve, pxlo, greys) != nullptr)
    read.greys = greys;
  FillMonoCell(rb, &tile, &read, psoPattern, DitherMatrix(&env->dither));
  return TRUE;
}

BOOL BrushRealizePattern(BRUSHOBJ* pbo, const BRUSHENV* env, SURFOBJ* psoPattern, XLATEOBJ* pxlo, ULONG iHatch) {
  if (!PatternUsable(psoPattern)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PATTERNLAYOUT l = PatternLayoutOf(env, psoPattern, pxlo);
  if (l.size > 0x7FFFFFFF) return FALSE;  // no allocation can be that large
  auto* base = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(pbo, static_cast<ULONG>(l.size)));
  if (base == nullptr) return FALSE;
  std::memset(base, 0, static_cast<size_t>(l.size));
  auto* rb = reinterpret_cast<REALBRUSH*>(base);
  rb->bKind = kBrushKindPattern;
  rb->wValue = kBrushValuePattern;
  rb->cPalette = l.cPalette;
  rb->offPalette = static_cast<DWORD>(l.offPalette);
  if (l.cPalette != 0) std::memcpy(base + l.offPalette, pxlo->pulXlate, size_t{l.cPalette} * 4);
  rb->cx = static_cast<DWORD>(l.cx);
  rb->cy = static_cast<DWORD>(l.cy);
  rb->flBitmap = psoPattern->fjBitmap;
  rb->iFormat = psoPattern->iBitmapFormat;
  if (IsTrueColour(rb->iFormat)) {
    rb->flBitmap |= BMF_TOPDOWN;
    rb->iFormat = kBrushFormatConverted;
    ConvertTrueColour(base + kRealBrushBits, static_cast<ULONG>(l.stride), psoPattern, l.cx, l.cy, pxlo);
    rb->cPalette = static_cast<DWORD>(l.cx) * static_cast<DWORD>(l.cy);
  } else {
    CopyStoredBits(base + kRealBrushBits, static_cast<ULONG>(l.stride), l.cy, psoPattern);
  }
  rb->dwPattern = iHatch >= HS_DDI_MAX ? 1 : 0;
  if (iHatch < HS_DDI_MAX && env->bPdl == kBrushPdlXl) rb->bKind = kBrushKindHatch;
  rb->dwSerial = env->dwSerial;
  return TRUE;
}
