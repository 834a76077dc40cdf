// Blits and images of the vector languages: rectangle fills with the brush
// (HP-GL/2 PA and RR, PCL XL Rectangle) for raster operations without a
// source, sources halftoned by the host into PCL 5 raster graphics in HP-GL/2
// jobs, and PCL XL images that the printer scales to their destination.
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "pclrender/ddi/band/vecdraw.h"
#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/ddi/pdev/vecstate.h"
#include "pclrender/device/compress_pcl.h"
#include "pclrender/device/dither.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/pclxlout.h"
#include "pclrender/device/tonecurve.h"
#include "pclrender/device/vector_encode.h"

namespace {

constexpr DWORD kErrorPixelFormat = 2000;
// Model flag word (colorCaps): colour images go out as colour raster.
constexpr WORD kFlagColourImages = 0x0020;

bool UsesSource(ULONG rop3) { return ((rop3 >> 2) & 0x33) != (rop3 & 0x33); }
bool UsesPattern(ULONG rop3) { return ((rop3 >> 4) & 0x0F) != (rop3 & 0x0F); }

ULONG BitsOfFormat(ULONG format) {
  static constexpr ULONG kBits[7] = {0, 1, 4, 8, 16, 24, 32};
  return format <= 6 ? kBits[format] : 0;
}

// The raw pixel (x, y) of a source bitmap: an index for 1 to 8 bits, the
// stored value for 16 to 32 bits.
ULONG RawPixel(const SURFOBJ* so, LONG x, LONG y) {
  const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + static_cast<std::ptrdiff_t>(y) * so->lDelta;
  switch (so->iBitmapFormat) {
    case BMF_1BPP: return (row[x / 8] >> (7 - x % 8)) & 1;
    case BMF_4BPP: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
    case BMF_8BPP: return row[x];
    case BMF_16BPP: return static_cast<ULONG>(row[x * 2] | row[x * 2 + 1] << 8);
    case BMF_24BPP: return static_cast<ULONG>(row[x * 3] | row[x * 3 + 1] << 8 | row[x * 3 + 2] << 16);
    default: return static_cast<ULONG>(row[x * 4] | row[x * 4 + 1] << 8 | row[x * 4 + 2] << 16);
  }
}

ULONG PixelColour(const SURFOBJ* so, XLATEOBJ* pxlo, LONG x, LONG y) {
  const ULONG raw = RawPixel(so, x, y);
  return (pxlo != nullptr ? XLATEOBJ_iXlate(pxlo, raw) : raw) & 0xFFFFFF;
}

bool SourceUsable(const SURFOBJ* so) {
  return so != nullptr && so->pvScan0 != nullptr && so->sizlBitmap.cx > 0 && so->sizlBitmap.cy > 0 &&
         BitsOfFormat(so->iBitmapFormat) != 0;
}

// The n-up cell of the page: its origin and its size against the printable area.
struct CellPlace {
  LONG left = 0, top = 0, width = 1, height = 1, pageWidth = 1, pageHeight = 1;
  LONG X(LONG x) const { return left + (pageWidth == width ? x : MulDiv(x, width, pageWidth)); }
  LONG Y(LONG y) const { return top + (pageHeight == height ? y : MulDiv(y, height, pageHeight)); }
};

CellPlace CellOf(const PDEV* pdev) {
  CellPlace c;
  c.pageWidth = std::max<LONG>(pdev->pfPage.printableWidth, 1);
  c.pageHeight = std::max<LONG>(pdev->pfPage.printableLength, 1);
  c.width = pdev->wCellWidth > 0 ? pdev->wCellWidth : c.pageWidth;
  c.height = pdev->wCellHeight > 0 ? pdev->wCellHeight : c.pageHeight;
  if (pdev->pNupCells != nullptr && PagesPerSheet(pdev) > 1) {
    const LONG index = std::clamp<LONG>(static_cast<LONG>(pdev->wNupCellIndex) - 1, 0, PagesPerSheet(pdev) - 1);
    const DWORD* cell = static_cast<const DWORD*>(pdev->pNupCells) + index * 4;
    c.left = static_cast<LONG>(cell[0] & 0xFFFF);
    c.top = static_cast<LONG>(cell[1] & 0xFFFF);
  }
  return c;
}

void AppendBytes(std::vector<BYTE>& to, const BYTE* bytes, size_t count) {
  const size_t at = to.size();
  to.resize(at + count);
  if (count != 0) std::memcpy(to.data() + at, bytes, count);
}

// ESC*rC: the end of a raster graphic.
void EndRaster(PCLOUT* out) { OutPutBytes(out, "\x1B*rC", 4); }

void SendRasterRow(PCLOUT* out, std::span<const BYTE> row) {
  std::vector<BYTE> packed(PackBitsWorstCase(static_cast<DWORD>(row.size())));
  const DWORD n = PackBitsEncode(row, std::span<BYTE>(packed.data(), packed.size()));
  PclCmd(out, '*', 'b', static_cast<LONG>(n), 'W');
  OutPutBytes(out, packed.data(), n);
}

// The source halftoned by the host into one-bit PCL 5 raster: each target
// pixel inside `clip` takes the nearest source pixel, its grey through the
// tone curve and the screen, row by row through a strip of the printer's
// memory. Answers FALSE (ERROR_NOT_ENOUGH_MEMORY), sending nothing, when the
// strip cannot be had: the hook then fails rather than leave the image out.
BOOL SendHalftonedImage(PDEV* pdev, PCLOUT* out, SURFOBJ* src, XLATEOBJ* pxlo, const RECTL& target,
                        const RECTL& source, const RECTL& clip, ULONG rop3, bool inLoop) {
  const LONG tw = target.right - target.left, th = target.bottom - target.top;
  const LONG sw = source.right - source.left, sh = source.bottom - source.top;
  if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0) return TRUE;
  const CellPlace cell = CellOf(pdev);
  // The clipped target on the sheet, in device pixels.
  const LONG x0 = cell.X(clip.left), x1 = std::max(cell.X(clip.right), x0 + 1);
  const LONG y0 = cell.Y(clip.top), y1 = std::max(cell.Y(clip.bottom), y0 + 1);
  const LONG width = x1 - x0;
  const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
  BYTE* strip = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, rowBytes));
  if (strip == nullptr) {
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  const std::span<BYTE> row(strip, rowBytes);
  const DITHERSETUP setup{pdev->toneCurve, pdev->screenSet, pdev->bDitherKind, pdev->wResolution};
  const BYTE* m = DitherMatrix(&setup);
  ExitHpgl(pdev, out, FALSE);
  if (!inLoop) {
    PclCmd(out, '&', 'f', 0, 'S');
    PclCmd(out, '*', 'v', 1, 'O');
    SelectPclRop(pdev, out, rop3);
  }
  PclCmd(out, '*', 'p', x0, 'X');
  PclCmd(out, '*', 'p', y0, 'Y');
  PclCmd(out, '*', 'r', width, 'S');
  PclCmd(out, '*', 'r', 1, 'A');
  PclCmd(out, '*', 'b', 2, 'M');
  const LONG sheetLeft = cell.X(target.left), sheetTop = cell.Y(target.top);
  const LONG sheetW = std::max<LONG>(cell.X(target.right) - sheetLeft, 1);
  const LONG sheetH = std::max<LONG>(cell.Y(target.bottom) - sheetTop, 1);
  for (LONG y = y0; y < y1; ++y) {
    std::fill(row.begin(), row.end(), 0);
    const LONG sy = std::clamp<LONG>(source.top + (y - sheetTop) * sh / sheetH, 0, src->sizlBitmap.cy - 1);
    for (LONG x = x0; x < x1; ++x) {
      const LONG sx = std::clamp<LONG>(source.left + (x - sheetLeft) * sw / sheetW, 0, src->sizlBitmap.cx - 1);
      const BYTE grey = ToneCurveApply(pdev->toneCurve, ColourGrey(PixelColour(src, pxlo, sx, sy)));
      const bool black = grey == 0 || (grey != 255 && DitherIsBlack(m, static_cast<UINT>(x), static_cast<UINT>(y), grey));
      if (black) row[static_cast<size_t>((x - x0) / 8)] |= static_cast<BYTE>(0x80 >> ((x - x0) % 8));
    }
    SendRasterRow(out, row);
  }
  GlobalFree(strip);
  EndRaster(out);
  if (inLoop) return TRUE;
  PclCmd(out, '*', 'v', 0, 'N');
  PclCmd(out, '*', 'v', 0, 'O');
  PclCmd(out, '*', 'l', 252, 'O');
  PclCmd(out, '&', 'f', 1, 'S');
  pdev->hpgl.wRop = 252;
  return TRUE;
}

// The colour source as PCL 5 raster scaled by the printer: its palette (or
// direct RGB), the source size (ESC*r#t#S), the destination size in
// decipoints (ESC*t#v#H) and the rows of the part of the source that the
// clip keeps. FALSE (ERROR_NOT_ENOUGH_MEMORY) when no row memory can be had.
BOOL SendColorImage(PDEV* pdev, PCLOUT* out, SURFOBJ* src, XLATEOBJ* pxlo, const RECTL& target,
                    const RECTL& source, const RECTL& clip, ULONG rop3, bool inLoop) {
  const LONG tw = target.right - target.left, th = target.bottom - target.top;
  const LONG sw = source.right - source.left, sh = source.bottom - source.top;
  if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0) return TRUE;
  // The source cut in proportion to the clip.
  const LONG sx0 = std::max<LONG>(0, source.left + MulDiv(clip.left - target.left, sw, tw));
  const LONG sx1 = std::min<LONG>(src->sizlBitmap.cx, source.left + MulDiv(clip.right - target.left, sw, tw));
  const LONG sy0 = std::max<LONG>(0, source.top + MulDiv(clip.top - target.top, sh, th));
  const LONG sy1 = std::min<LONG>(src->sizlBitmap.cy, source.top + MulDiv(clip.bottom - target.top, sh, th));
  if (sx1 <= sx0 || sy1 <= sy0) return TRUE;
  const ULONG bits = BitsOfFormat(src->iBitmapFormat);
  const bool direct = bits > 8;
  const LONG width = sx1 - sx0, height = sy1 - sy0;
  const size_t rowBytes = direct ? static_cast<size_t>(width + 1) * 3 : (static_cast<size_t>(width) * bits + 7) / 8;
  BYTE* rowMemory = static_cast<BYTE*>(GlobalAlloc(GPTR, rowBytes));
  if (rowMemory == nullptr) {
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  const std::span<BYTE> row(rowMemory, rowBytes);
  const CellPlace cell = CellOf(pdev);
  ExitHpgl(pdev, out, FALSE);
  if (!inLoop) {
    PclCmd(out, '&', 'f', 0, 'S');
    PclCmd(out, '*', 'v', 1, 'O');
    SelectPclRop(pdev, out, rop3);
  }
  if (direct) {
    SelectPalette(pdev, out, PALETTE_DirectRgb, nullptr, 0, FALSE, TRUE, rop3);
  } else {
    const int kind = bits == 1 ? PALETTE_Image1 : bits == 4 ? PALETTE_Image4 : PALETTE_Image8;
    const ULONG count = 1u << bits;
    std::vector<ULONG> colours(count, 0);
    if (pxlo != nullptr && pxlo->pulXlate != nullptr)
      for (ULONG i = 0; i < count && i < pxlo->cEntries; ++i) colours[i] = pxlo->pulXlate[i] & 0xFFFFFF;
    SelectPalette(pdev, out, kind, colours.data(), count, FALSE, TRUE, rop3);
  }
  const LONG dpi = std::max<LONG>(pdev->wResolution, 1);
  const LONG dx0 = cell.X(clip.left), dy0 = cell.Y(clip.top);
  const LONG dw = std::max<LONG>(cell.X(clip.right) - dx0, 1) + (direct ? 1 : 0);
  const LONG dh = std::max<LONG>(cell.Y(clip.bottom) - dy0, 1);
  PclCmd(out, '*', 'p', dx0, 'X');
  PclCmd(out, '*', 'p', dy0, 'Y');
  const PCLPARAM size[] = {{0, 'f', FALSE}, {height, 't', FALSE}, {width + (direct ? 1 : 0), 'S', FALSE}};
  PclCmdGroup(out, '*', 'r', size);
  const PCLPARAM dest[] = {{(dh * 720 + dpi - 1) / dpi, 'v', FALSE}, {(dw * 720 + dpi - 1) / dpi, 'H', FALSE}};
  PclCmdGroup(out, '*', 't', dest);
  PclCmd(out, '*', 'r', 3, 'A');
  if (rowBytes > 2) PclCmd(out, '*', 'b', 2, 'M');
  for (LONG y = sy0; y < sy1; ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (LONG x = 0; x < width; ++x) {
      if (direct) {
        const ULONG c = PixelColour(src, pxlo, sx0 + x, y);
        row[static_cast<size_t>(x) * 3] = static_cast<BYTE>(c);
        row[static_cast<size_t>(x) * 3 + 1] = static_cast<BYTE>(c >> 8);
        row[static_cast<size_t>(x) * 3 + 2] = static_cast<BYTE>(c >> 16);
      } else {
        const ULONG index = RawPixel(src, sx0 + x, y);
        const size_t bit = static_cast<size_t>(x) * bits;
        row[bit / 8] |= static_cast<BYTE>(index << (8 - bits - bit % 8));
      }
    }
    if (direct) std::copy_n(row.begin() + static_cast<long>((width - 1) * 3), 3, row.begin() + static_cast<long>(width * 3));
    if (rowBytes > 2) {
      SendRasterRow(out, row);
    } else {
      PclCmd(out, '*', 'b', static_cast<LONG>(rowBytes), 'W');
      OutPutBytes(out, row.data(), rowBytes);
    }
  }
  GlobalFree(rowMemory);
  EndRaster(out);
  if (inLoop) return TRUE;
  const PCLPARAM opaque[] = {{0, 'n', FALSE}, {0, 'O', FALSE}};
  PclCmdGroup(out, '*', 'v', opaque);
  PclCmd(out, '*', 'l', 252, 'O');
  PclCmd(out, '&', 'f', 1, 'S');
  pdev->hpgl.wRop = 252;
  return TRUE;
}

void XlNullPen(PDEV* pdev, PCLOUT* out) {
  if (pdev->xl.dwPenSource == kBrushNothing) return;
  XlUByteAttr(out, XLATTR_NullPen, 0);
  XlOperator(out, XLOP_SetPenSource);
  pdev->xl.dwPenSource = kBrushNothing;
}

// The digits of the largest count a PackBits row of `n` bytes can take, so
// that every raster row command of an image has the same length.
int RowCountDigits(size_t n) {
  const size_t worst = ((5 * n + 3) / 4 + 1) & ~static_cast<size_t>(1);
  int digits = 1;
  for (size_t v = worst; v >= 10; v /= 10) ++digits;
  return digits;
}

// Whether a 1-bit source at `target` can go out as it stands: one page a sheet
// on a cell that is the printable area, and no clip to cut it.
bool MonoFastPath(const PDEV* pdev, const SURFOBJ* src, CLIPOBJ* pco) {
  if (src->iBitmapFormat != BMF_1BPP || PagesPerSheet(pdev) != 1) return false;
  const CellPlace cell = CellOf(pdev);
  if (cell.width != cell.pageWidth || cell.height != cell.pageHeight) return false;
  return pco == nullptr || pco->iDComplexity == DC_TRIVIAL;
}

// The 1-bit source as PCL 5 raster of its own bits, one source pixel a device
// pixel: monochrome output takes a black-and-white pair only (FALSE: the
// caller halftones it instead), colour output prints the pair through a
// palette. Rows start at the source point (shifted into place from the even
// byte before it) and are PackBits-compressed above 2 bytes.
BOOL SendMonoImageRaster(PDEV* pdev, PCLOUT* out, SURFOBJ* src, XLATEOBJ* pxlo, const RECTL& target,
                         const POINTL& at, ULONG rop3) {
  const ULONG c0 = (pxlo != nullptr ? XLATEOBJ_iXlate(pxlo, 0) : 0) & 0xFFFFFF;
  const ULONG c1 = (pxlo != nullptr ? XLATEOBJ_iXlate(pxlo, 1) : 0xFFFFFF) & 0xFFFFFF;
  const bool blackWhite = c0 == 0 && c1 == 0xFFFFFF;
  const bool whiteBlack = c0 == 0xFFFFFF && c1 == 0;
  const LONG width = target.right - target.left, height = target.bottom - target.top;
  const bool colour = pdev->fColour != 0;
  if (!colour && !blackWhite && !whiteBlack) return FALSE;
  if (width <= 0 || height <= 0) return TRUE;
  ULONG rop = rop3;
  if (colour) {
    const ULONG colours[2] = {c0, c1};
    const bool plain = rop3 == 204 && (blackWhite || whiteBlack);
    if (plain && blackWhite) rop = 0x33;  // index 0 is black: the bits print inverted
    SelectPalette(pdev, out, plain ? PALETTE_TwoColourImage : PALETTE_Image1, colours, 2, FALSE, TRUE, rop3);
  }
  PclCmd(out, '&', 'f', 0, 'S');
  PclCmd(out, '*', 'v', 1, 'O');
  PclCmd(out, '*', 'l', static_cast<LONG>(rop), 'O');
  pdev->hpgl.wRop = static_cast<WORD>(rop);
  const PCLPARAM place[] = {{target.left, 'x', FALSE}, {target.top, 'Y', FALSE}};
  PclCmdGroup(out, '*', 'p', place);
  if (colour) {
    const PCLPARAM start[] = {{0, 'f', FALSE}, {width, 's', FALSE}, {height, 't', FALSE}, {1, 'A', FALSE}};
    PclCmdGroup(out, '*', 'r', start);
  } else {
    const PCLPARAM start[] = {{0, 'f', FALSE}, {width, 's', FALSE}, {1, 'A', FALSE}};
    PclCmdGroup(out, '*', 'r', start);
  }
  const size_t n = static_cast<size_t>(width + 7) / 8;
  if (n > 2) PclCmd(out, '*', 'b', 2, 'M');
  // A set bit prints black: GDI's index 1 is white when index 0 is black.
  const BOOL invert = !colour && blackWhite;
  const size_t from = static_cast<size_t>(at.x / 16) * 2;
  const size_t srcBytes = static_cast<size_t>(std::abs(src->lDelta));
  const int digits = RowCountDigits(n);
  std::vector<BYTE> row(n), packed(PackBitsWorstCase(static_cast<DWORD>(n)));
  for (LONG y = 0; y < height; ++y) {
    const LONG sy = at.y + y;
    std::fill(row.begin(), row.end(), 0);
    if (sy >= 0 && sy < src->sizlBitmap.cy && from < srcBytes) {
      const BYTE* line = static_cast<const BYTE*>(src->pvScan0) + static_cast<std::ptrdiff_t>(sy) * src->lDelta;
      ShiftRowBits(row.data(), line + from, static_cast<UINT>(at.x % 16), n, srcBytes - from, invert);
    }
    const BYTE* data = row.data();
    size_t count = n;
    if (n > 2) {
      count = PackBitsEncode(std::span<const BYTE>(row.data(), n), std::span<BYTE>(packed.data(), packed.size()));
      data = packed.data();
    }
    OutPrintf(out, "\x1B*b%0*zuW", digits, count);
    OutPutBytes(out, data, count);
  }
  EndRaster(out);
  const PCLPARAM opaque[] = {{0, 'n', FALSE}, {0, 'O', FALSE}};
  PclCmdGroup(out, '*', 'v', opaque);
  PclCmd(out, '*', 'l', 252, 'O');
  PclCmd(out, '&', 'f', 1, 'S');
  pdev->hpgl.wRop = 252;
  return TRUE;
}

// The colour source scaled by the host into raster of the clipped target's
// size: each target pixel takes the nearest source pixel, as an index of the
// source's palette for 1 to 8 bits or as red, green and blue bytes. FALSE
// (ERROR_NOT_ENOUGH_MEMORY), sending nothing, when no row memory can be had.
BOOL SendColorImageHostScaled(PDEV* pdev, PCLOUT* out, SURFOBJ* src, XLATEOBJ* pxlo, const RECTL& target,
                              const RECTL& source, const RECTL& clip, ULONG rop3, bool inLoop) {
  const LONG tw = target.right - target.left, th = target.bottom - target.top;
  const LONG sw = source.right - source.left, sh = source.bottom - source.top;
  if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0 || clip.right <= clip.left || clip.bottom <= clip.top) return TRUE;
  const ULONG bits = BitsOfFormat(src->iBitmapFormat);
  const bool direct = bits > 8;
  const LONG width = clip.right - clip.left, height = clip.bottom - clip.top;
  const size_t rowBytes = direct ? static_cast<size_t>(width) * 3 : (static_cast<size_t>(width) * bits + 7) / 8;
  BYTE* rowMemory = static_cast<BYTE*>(GlobalAlloc(GPTR, rowBytes));
  if (rowMemory == nullptr) {
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  const std::span<BYTE> row(rowMemory, rowBytes);
  const CellPlace cell = CellOf(pdev);
  ExitHpgl(pdev, out, FALSE);
  if (!inLoop) {
    PclCmd(out, '&', 'f', 0, 'S');
    PclCmd(out, '*', 'v', 1, 'O');
    SelectPclRop(pdev, out, rop3);
    PclCmd(out, '*', 'r', 0, 'F');
  }
  if (direct) {
    SelectPalette(pdev, out, PALETTE_DirectRgb, nullptr, 0, FALSE, TRUE, rop3);
  } else {
    const int kind = bits == 1 ? PALETTE_Image1 : bits == 4 ? PALETTE_Image4 : PALETTE_Image8;
    const ULONG count = 1u << bits;
    std::vector<ULONG> colours(count, 0);
    if (pxlo != nullptr && pxlo->pulXlate != nullptr)
      for (ULONG i = 0; i < count && i < pxlo->cEntries; ++i) colours[i] = pxlo->pulXlate[i] & 0xFFFFFF;
    SelectPalette(pdev, out, kind, colours.data(), count, FALSE, TRUE, rop3);
  }
  const PCLPARAM place[] = {{cell.X(clip.left), 'x', FALSE}, {cell.Y(clip.top), 'Y', FALSE}};
  PclCmdGroup(out, '*', 'p', place);
  PclCmd(out, '*', 'r', width, 'S');
  PclCmd(out, '*', 'r', height, 'T');
  PclCmd(out, '*', 'r', 1, 'A');
  if (rowBytes > 2) PclCmd(out, '*', 'b', 2, 'M');
  for (LONG y = clip.top; y < clip.bottom; ++y) {
    std::fill(row.begin(), row.end(), 0);
    const LONG sy = std::clamp<LONG>(source.top + (y - target.top) * sh / th, 0, src->sizlBitmap.cy - 1);
    for (LONG x = clip.left; x < clip.right; ++x) {
      const LONG sx = std::clamp<LONG>(source.left + (x - target.left) * sw / tw, 0, src->sizlBitmap.cx - 1);
      const size_t at = static_cast<size_t>(x - clip.left);
      if (direct) {
        const ULONG c = PixelColour(src, pxlo, sx, sy);
        row[at * 3] = static_cast<BYTE>(c);
        row[at * 3 + 1] = static_cast<BYTE>(c >> 8);
        row[at * 3 + 2] = static_cast<BYTE>(c >> 16);
      } else {
        const size_t bit = at * bits;
        row[bit / 8] |= static_cast<BYTE>(RawPixel(src, sx, sy) << (8 - bits - bit % 8));
      }
    }
    if (rowBytes > 2) {
      SendRasterRow(out, row);
    } else {
      PclCmd(out, '*', 'b', static_cast<LONG>(rowBytes), 'W');
      OutPutBytes(out, row.data(), rowBytes);
    }
  }
  GlobalFree(rowMemory);
  EndRaster(out);
  if (inLoop) return TRUE;
  const PCLPARAM opaque[] = {{0, 'n', FALSE}, {0, 'O', FALSE}};
  PclCmdGroup(out, '*', 'v', opaque);
  PclCmd(out, '*', 'l', 252, 'O');
  PclCmd(out, '&', 'f', 1, 'S');
  pdev->hpgl.wRop = 252;
  return TRUE;
}

// Rows of a PCL XL image of the source rectangle: indices for 1 to 8 bits
// (the first pixel's bit position applied), RGB or grey bytes otherwise.
std::vector<BYTE> XlImageRow(const PDEV* pdev, const SURFOBJ* src, XLATEOBJ* pxlo, LONG y, LONG left, LONG width,
                             ULONG stride, bool rgb) {
  std::vector<BYTE> row(stride, 0);
  const ULONG bits = BitsOfFormat(src->iBitmapFormat);
  const BYTE* line = static_cast<const BYTE*>(src->pvScan0) + static_cast<std::ptrdiff_t>(y) * src->lDelta;
  const LONG rowBytes = static_cast<LONG>((bits * src->sizlBitmap.cx + 7) / 8);
  if (bits <= 8) {
    const LONG firstBit = left * static_cast<LONG>(bits);
    const size_t from = static_cast<size_t>(firstBit / 8);
    const size_t count = (static_cast<size_t>(width) * bits + 7) / 8;
    ShiftRowBits(row.data(), line + from, static_cast<UINT>(firstBit % 8), std::min<size_t>(count, stride),
                 static_cast<size_t>(rowBytes) - from, FALSE);
    const size_t usedBits = static_cast<size_t>(width) * bits;
    if (usedBits % 8 != 0) row[usedBits / 8] &= static_cast<BYTE>(0xFF << (8 - usedBits % 8));
    return row;
  }
  for (LONG x = 0; x < width; ++x) {
    const ULONG c = PixelColour(src, pxlo, left + x, y);
    if (rgb) {
      row[static_cast<size_t>(x) * 3] = static_cast<BYTE>(c);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<BYTE>(c >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<BYTE>(c >> 16);
    } else {
      row[static_cast<size_t>(x)] = ToneCurveApply(pdev->toneCurve, ColourGrey(c));
    }
  }
  return row;
}

// The rows of an image from source row `top` in ReadImage blocks, PackBits
// above 2 bytes a row: the buffer is flushed first when it lacks room for two
// rows and a header, and a block ends, flushed, where the room left behind it
// would be less than two rows. Source rows outside the bitmap go out blank.
void SendXlImageBlocks(const PDEV* pdev, PCLOUT* out, const SURFOBJ* src, XLATEOBJ* pxlo, LONG top, LONG left,
                       LONG width, LONG height, ULONG stride, bool rgb) {
  const bool packed = stride > 2;
  if (XlFreeRoom(out) < 2 * stride + 100) FlushSpoolBuffer(out);
  std::vector<BYTE> p(PackBitsWorstCase(stride));
  for (LONG y = 0, rows = 0; y < height; y += rows) {
    if (y != 0) FlushSpoolBuffer(out);
    const DWORD free = XlFreeRoom(out);
    const size_t room = free > kXlBlockHeaderBytes ? free - kXlBlockHeaderBytes : 0;
    std::vector<BYTE> block;
    rows = 0;
    while (y + rows < height && (rows == 0 || block.size() + 2 * stride <= room)) {
      const LONG sy = top + y + rows;
      std::vector<BYTE> row = sy >= 0 && sy < src->sizlBitmap.cy
                                  ? XlImageRow(pdev, src, pxlo, sy, left, width, stride, rgb)
                                  : std::vector<BYTE>(stride, 0);
      if (packed) {
        const DWORD n = PackBitsEncode(std::span<const BYTE>(row.data(), row.size()), std::span<BYTE>(p.data(), p.size()));
        AppendBytes(block, p.data(), n);
      } else {
        AppendBytes(block, row.data(), row.size());
      }
      ++rows;
    }
    XlUInt16Attr(out, XLATTR_StartLine, static_cast<WORD>(y));
    XlUInt16Attr(out, XLATTR_BlockHeight, static_cast<WORD>(rows));
    XlUByteAttr(out, XLATTR_CompressMode, packed ? 1 : 0);
    XlOperator(out, XLOP_ReadImage);
    XlDataLength(out, static_cast<DWORD>(block.size()));
    OutPutBytes(out, block.data(), block.size());
  }
}

// A PCL XL image: the source rectangle at the target, scaled by the printer.
BOOL SendXlImage(PDEV* pdev, PCLOUT* out, SURFOBJ* src, XLATEOBJ* pxlo, const RECTL& target, const RECTL& source) {
  const LONG left = std::max<LONG>(source.left, 0), top = std::max<LONG>(source.top, 0);
  const LONG width = std::min<LONG>(source.right, src->sizlBitmap.cx) - left;
  const LONG height = std::min<LONG>(source.bottom, src->sizlBitmap.cy) - top;
  const LONG tw = target.right - target.left, th = target.bottom - target.top;
  if (width <= 0 || height <= 0 || tw <= 0 || th <= 0) return TRUE;
  const ULONG bits = BitsOfFormat(src->iBitmapFormat);
  bool rgb = false;
  BYTE depth = 0, mapping = 1;
  if (bits <= 8) {
    SetXlPalette(pdev, out, pxlo, 1u << bits);
    depth = bits == 1 ? 0 : bits == 4 ? 1 : 2;
  } else {
    rgb = pdev->fColour != 0 && (pdev->colorCaps & 0x200) != 0;
    SetXlColourSpace(pdev, out, rgb ? 2 : 1);
    mapping = 0;
    depth = 2;
  }
  const ULONG outBits = bits <= 8 ? bits : (rgb ? 24 : 8);
  const ULONG stride = (outBits * static_cast<ULONG>(width) + 31) / 32 * 4;
  XlSInt16XYAttr(out, XLATTR_Point, static_cast<SHORT>(std::clamp<LONG>(target.left, kVectorBoxMin, kVectorBoxMax)),
                 static_cast<SHORT>(std::clamp<LONG>(target.top, kVectorBoxMin, kVectorBoxMax)));
  XlOperator(out, XLOP_SetCursor);
  XlUByteAttr(out, XLATTR_ColorMapping, mapping);
  XlUByteAttr(out, XLATTR_ColorDepth, depth);
  XlUInt16Attr(out, XLATTR_SourceWidth, static_cast<WORD>(width));
  XlUInt16Attr(out, XLATTR_SourceHeight, static_cast<WORD>(height));
  XlUInt16XYAttr(out, XLATTR_DestinationSize, static_cast<WORD>(tw), static_cast<WORD>(th));
  XlOperator(out, XLOP_BeginImage);
  SendXlImageBlocks(pdev, out, src, pxlo, top, left, width, height, stride, rgb);
  XlOperator(out, XLOP_EndImage);
  return TRUE;
}

// The 1-bit source at the target, one source pixel a device pixel, with a
// palette of its two colours: grey on monochrome output or for a black and
// white pair, else RGB. For a raster operation that uses the pattern the
// brush is the fill and the pen is null.
BOOL SendXlMonoImage(PDEV* pdev, PCLOUT* out, SURFOBJ* src, XLATEOBJ* pxlo, const RECTL& target, const POINTL& at,
                     BRUSHOBJ* pbo, ULONG rop4) {
  const ULONG rop3 = rop4 & 0xFF;
  const LONG width = target.right - target.left, height = target.bottom - target.top;
  if (src->iBitmapFormat != BMF_1BPP || at.x < 0 || at.y < 0) {
    SetXlPatternTx(pdev, out, 0);
    SetXlSourceTx(pdev, out, 0);
    SelectRop3(pdev, out, TRUE, rop3);
    const RECTL source{at.x, at.y, at.x + width, at.y + height};
    return SendXlImage(pdev, out, src, pxlo, target, source);
  }
  if (UsesPattern(rop3)) {
    REALBRUSH temp;
    SelectVectorBrush(pdev, out, PathBrush(pdev, pbo, &temp), FALSE, rop4);
    XlNullPen(pdev, out);
  }
  const ULONG two[2] = {(pxlo != nullptr ? XLATEOBJ_iXlate(pxlo, 0) : 0) & 0xFFFFFF,
                        (pxlo != nullptr ? XLATEOBJ_iXlate(pxlo, 1) : 0xFFFFFF) & 0xFFFFFF};
  const bool blackWhite = (two[0] == 0 && two[1] == 0xFFFFFF) || (two[0] == 0xFFFFFF && two[1] == 0);
  SetXlPaletteIn(pdev, out, pdev->fColour == 0 || blackWhite ? 1 : 2, two, 2, 2);
  SetXlPatternTx(pdev, out, 0);
  SetXlSourceTx(pdev, out, 0);
  SelectRop3(pdev, out, TRUE, rop3);
  if (width <= 0 || height <= 0) return TRUE;
  XlSInt16XYAttr(out, XLATTR_Point, static_cast<SHORT>(std::clamp<LONG>(target.left, kVectorBoxMin, kVectorBoxMax)),
                 static_cast<SHORT>(std::clamp<LONG>(target.top, kVectorBoxMin, kVectorBoxMax)));
  XlOperator(out, XLOP_SetCursor);
  XlUByteAttr(out, XLATTR_ColorMapping, 1);
  XlUByteAttr(out, XLATTR_ColorDepth, 0);
  XlUInt16Attr(out, XLATTR_SourceWidth, static_cast<WORD>(width));
  XlUInt16Attr(out, XLATTR_SourceHeight, static_cast<WORD>(height));
  XlUInt16XYAttr(out, XLATTR_DestinationSize, static_cast<WORD>(width), static_cast<WORD>(height));
  XlOperator(out, XLOP_BeginImage);
  const ULONG stride = (static_cast<ULONG>(width) + 31) / 32 * 4;
  SendXlImageBlocks(pdev, out, src, pxlo, at.y, at.x, width, height, stride, false);
  XlOperator(out, XLOP_EndImage);
  return TRUE;
}

BOOL XlRectangles(PDEV* pdev, PCLOUT* out, CLIPOBJ* pco, const RECTL& target, BRUSHOBJ* pbo, ULONG rop4) {
  const ULONG rop3 = rop4 & 0xFF;
  XlUseClip(pdev, out, pco);
  SelectRop3(pdev, out, TRUE, rop3);
  ULONG value = 0;
  if (UsesPattern(rop3)) {
    REALBRUSH temp;
    value = SelectVectorBrush(pdev, out, PathBrush(pdev, pbo, &temp), FALSE, rop4);
  }
  XlNullPen(pdev, out);
  if (UsesPattern(rop3) && value == kBrushNothing) return TRUE;
  const bool transparent = ((rop4 >> 8) & 0xFF) == 0xAA && value >= kBrushValuePattern && value < kBrushNothing;
  SetXlPatternTx(pdev, out, transparent ? 1 : 0);
  auto box = [](LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, kVectorBoxMin, kVectorBoxMax)); };
  XlSInt16BoxAttr(out, XLATTR_BoundingBox, box(target.left), box(target.top), box(target.right), box(target.bottom));
  XlOperator(out, XLOP_Rectangle);
  return TRUE;
}

// ESC*p#x#Y ESC*c#a#b4P: the rectangle filled in PCL 5 with the current user pattern.
void HpglPclPatternRectangle(PDEV* pdev, PCLOUT* out, const RECTL& r) {
  EnterHpgl(pdev, out, FALSE);
  const PCLPARAM at[] = {{r.left, 'x', FALSE}, {r.top, 'Y', FALSE}};
  PclCmdGroup(out, '*', 'p', at);
  const PCLPARAM fill[] = {{r.right - r.left, 'a', FALSE}, {r.bottom - r.top, 'b', FALSE}, {4, 'P', FALSE}};
  PclCmdGroup(out, '*', 'c', fill);
  EnterHpgl(pdev, out, TRUE);
}

BOOL HpglRectangles(PDEV* pdev, PCLOUT* out, CLIPOBJ* pco, const RECTL& target, BRUSHOBJ* pbo, ULONG rop4) {
  const ULONG rop3 = rop4 & 0xFF;
  EnterHpgl(pdev, out, TRUE);
  SelectRop3(pdev, out, TRUE, rop3);
  ULONG value = 0;
  if (UsesPattern(rop3)) {
    REALBRUSH temp;
    value = SelectVectorBrush(pdev, out, PathBrush(pdev, pbo, &temp), FALSE, rop4);
  }
  std::vector<RECTL> rects;
  if (!ClipRectangles(pco, target, rects)) return FALSE;
  const bool complex = pco != nullptr && pco->iDComplexity == DC_COMPLEX;
  // A pattern over a transparent background on colour output is filled as a
  // PCL 5 rectangle with the user pattern the selection downloaded, on a sheet
  // whose page fills the printable area.
  const CellPlace cell = CellOf(pdev);
  const bool pclFill = ((rop4 >> 8) & 0xFF) == 0xAA && UsesPattern(rop3) && value >= kBrushValuePattern &&
                       value < kBrushNothing && pdev->fColour != 0 && PagesPerSheet(pdev) == 1 &&
                       cell.width == cell.pageWidth && cell.height == cell.pageHeight;
  SetHpglInputWindow(pdev, out, pco != nullptr && pco->iDComplexity == DC_RECT ? &pco->rclBounds : nullptr);
  for (const RECTL& r0 : rects) {
    const RECTL& r = complex ? r0 : target;
    if (UsesPattern(rop3) && value == kBrushNothing) return TRUE;
    auto c = [](LONG v) { return std::clamp<LONG>(v, kVectorBoxMin, kVectorBoxMax); };
    if (pclFill) {
      HpglPclPatternRectangle(pdev, out, r);
      continue;
    }
    OutPrintf(out, "PUPA%d,%dRR%d,%d", c(r.left), c(r.bottom), c(r.right) - c(r.left), c(r.top) - c(r.bottom));
  }
  return TRUE;
}

}  // namespace

BOOL VectorImage(PDEV* pdev, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, const RECTL* target,
                 const RECTL* source, ULONG rop, BOOL blit, BRUSHOBJ* pbo, BOOL hostScaledInClip) {
  if (!SourceUsable(psoSrc)) {
    EngSetLastError(kErrorPixelFormat);
    return FALSE;
  }
  const ULONG rop3 = rop & 0xFF;
  const ULONG rop4 = (rop & 0xFF00) != 0 ? rop & 0xFFFF : rop3 | rop3 << 8;
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  if (pdev->bPdl == kPdlPclXl) {
    XlUseClip(pdev, &out, pco);
    if (blit) return SendXlMonoImage(pdev, &out, psoSrc, pxlo, *target, {source->left, source->top}, pbo, rop4);
    SetXlPatternTx(pdev, &out, 0);
    SetXlSourceTx(pdev, &out, 0);
    SelectRop3(pdev, &out, TRUE, rop3);
    return SendXlImage(pdev, &out, psoSrc, pxlo, *target, *source);
  }
  EnterHpgl(pdev, &out, FALSE);
  PclCmd(&out, '*', 'v', 1, 'N');
  if (pdev->fColour != 0) ResetForegroundColor(pdev, &out);
  if (blit && UsesPattern(rop3) && pbo != nullptr) {
    REALBRUSH temp;
    const REALBRUSH* brush = PathBrush(pdev, pbo, &temp);
    if (pdev->fColour != 0) SelectPclColorBrush(pdev, &out, brush, FALSE, rop4);
    else SelectPclBrush(pdev, &out, brush, FALSE);
  }
  const POINTL at{source->left, source->top};
  if (blit && at.x >= 0 && at.y >= 0 && MonoFastPath(pdev, psoSrc, pco) &&
      SendMonoImageRaster(pdev, &out, psoSrc, pxlo, *target, at, rop3))
    return TRUE;
  std::vector<RECTL> rects;
  if (!ClipRectangles(pco, *target, rects)) return FALSE;
  // The rectangles of a complex clip are raster graphics of their own inside
  // one push of the cursor and one raster operation.
  const bool inLoop = pco != nullptr && pco->iDComplexity == DC_COMPLEX;
  if (inLoop) {
    ExitHpgl(pdev, &out, FALSE);
    PclCmd(&out, '&', 'f', 0, 'S');
    PclCmd(&out, '*', 'v', 1, 'O');
    PclCmd(&out, '*', 'l', static_cast<LONG>(rop3), 'O');
    pdev->hpgl.wRop = static_cast<WORD>(rop3);
    PclCmd(&out, '*', 'r', 0, 'F');
  }
  // A colour model that takes colour raster gets the image in colour.
  const bool colourRaster = pdev->fColour != 0 && (pdev->colorCaps & kFlagColourImages) != 0;
  const bool hostScaled = colourRaster && inLoop && hostScaledInClip;
  for (const RECTL& clip : rects) {
    const BOOL sent =
        hostScaled     ? SendColorImageHostScaled(pdev, &out, psoSrc, pxlo, *target, *source, clip, rop3, inLoop)
        : colourRaster ? SendColorImage(pdev, &out, psoSrc, pxlo, *target, *source, clip, rop3, inLoop)
                       : SendHalftonedImage(pdev, &out, psoSrc, pxlo, *target, *source, clip, rop3, inLoop);
    if (!sent) return FALSE;
  }
  if (inLoop) {
    const PCLPARAM opaque[] = {{0, 'n', FALSE}, {0, 'O', FALSE}};
    PclCmdGroup(&out, '*', 'v', opaque);
    PclCmd(&out, '*', 'l', 252, 'O');
    PclCmd(&out, '&', 'f', 1, 'S');
    pdev->hpgl.wRop = 252;
  }
  return TRUE;
}

BOOL VectorBitBlt(PDEV* pdev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                  RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  if (psoSrc != nullptr && psoSrc->iBitmapFormat > BMF_32BPP) {
    EngSetLastError(kErrorPixelFormat);
    return FALSE;
  }
  if (psoMask != nullptr)
    return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  if (prclTrg == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ULONG rop3 = rop4 & 0xFF;
  if (UsesSource(rop3) && psoSrc != nullptr) {
    const POINTL at = pptlSrc != nullptr ? *pptlSrc : POINTL{0, 0};
    const RECTL source{at.x, at.y, at.x + prclTrg->right - prclTrg->left, at.y + prclTrg->bottom - prclTrg->top};
    return VectorImage(pdev, psoSrc, pco, pxlo, prclTrg, &source, rop4 & 0xFFFF, TRUE, pbo);
  }
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  if (pdev->bPdl == kPdlPclXl) return XlRectangles(pdev, &out, pco, *prclTrg, pbo, rop4);
  return HpglRectangles(pdev, &out, pco, *prclTrg, pbo, rop4);
}
