// The PCL 5 raster images of HP-GL/2 jobs: sources halftoned by the host
// into one-bit raster, colour sources as raster the printer scales or the
// host scales into the clip, and 1-bit sources sent as their own bits; and
// the source-pixel readers both vector languages' images share.
#include "pclrender/ddi/band/vecimage.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/ddi/pdev/vecstate.h"
#include "pclrender/device/compress_pcl.h"
#include "pclrender/device/dither.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/tonecurve.h"
#include "pclrender/device/vector_encode.h"

ULONG BitsOfFormat(ULONG format) {
  static constexpr ULONG kBits[7] = {0, 1, 4, 8, 16, 24, 32};
  return format <= 6 ? kBits[format] : 0;
}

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

namespace {

// ESC*rC: the end of a raster graphic.
void EndRaster(PCLOUT* out) { OutPutBytes(out, "\x1B*rC", 4); }

void SendRasterRow(PCLOUT* out, std::span<const BYTE> row) {
  std::vector<BYTE> packed(PackBitsWorstCase(static_cast<DWORD>(row.size())));
  const DWORD n = PackBitsEncode(row, std::span<BYTE>(packed.data(), packed.size()));
  PclCmd(out, '*', 'b', static_cast<LONG>(n), 'W');
  OutPutBytes(out, packed.data(), n);
}

// The digits of the largest count a PackBits row of `n` bytes can take, so
// that every raster row command of an image has the same length.
int RowCountDigits(size_t n) {
  const size_t worst = ((5 * n + 3) / 4 + 1) & ~static_cast<size_t>(1);
  int digits = 1;
  for (size_t v = worst; v >= 10; v /= 10) ++digits;
  return digits;
}

// The opening of a PCL 5 image outside a complex clip's loop: HP-GL/2 left,
// source transparency opaque and the ROP.
void OpenImage(PDEV* pdev, PCLOUT* out, ULONG rop3, bool inLoop) {
  ExitHpgl(pdev, out, FALSE);
  if (inLoop) return;
  PclCmd(out, '&', 'f', 0, 'S');
  PclCmd(out, '*', 'v', 1, 'O');
  SelectPclRop(pdev, out, rop3);
}

// The palette of a colour image: direct RGB above 8 bits, else the source's
// own colours through its translation.
void SelectImagePalette(PDEV* pdev, PCLOUT* out, XLATEOBJ* pxlo, ULONG bits, ULONG rop3) {
  if (bits > 8) {
    SelectPalette(pdev, out, PALETTE_DirectRgb, nullptr, 0, FALSE, TRUE, rop3);
    return;
  }
  const int kind = bits == 1 ? PALETTE_Image1 : bits == 4 ? PALETTE_Image4 : PALETTE_Image8;
  const ULONG count = 1u << bits;
  std::vector<ULONG> colours(count, 0);
  if (pxlo != nullptr && pxlo->pulXlate != nullptr)
    for (ULONG i = 0; i < count && i < pxlo->cEntries; ++i) colours[i] = pxlo->pulXlate[i] & 0xFFFFFF;
  SelectPalette(pdev, out, kind, colours.data(), count, FALSE, TRUE, rop3);
}

// Source pixel (sx, sy) into place `at` of a colour image row: red, green and
// blue bytes above 8 bits, else its index at `bits` a pixel.
void PutImagePixel(std::span<BYTE> row, size_t at, ULONG bits, SURFOBJ* src, XLATEOBJ* pxlo, LONG sx, LONG sy) {
  if (bits > 8) {
    const ULONG c = PixelColour(src, pxlo, sx, sy);
    row[at * 3] = static_cast<BYTE>(c);
    row[at * 3 + 1] = static_cast<BYTE>(c >> 8);
    row[at * 3 + 2] = static_cast<BYTE>(c >> 16);
    return;
  }
  const size_t bit = at * bits;
  row[bit / 8] |= static_cast<BYTE>(RawPixel(src, sx, sy) << (8 - bits - bit % 8));
}

// A colour image row: PackBits above 2 bytes (the image set ESC*b2M), else as it stands.
void SendImageRow(PCLOUT* out, std::span<const BYTE> row) {
  if (row.size() > 2) {
    SendRasterRow(out, row);
    return;
  }
  PclCmd(out, '*', 'b', static_cast<LONG>(row.size()), 'W');
  OutPutBytes(out, row.data(), row.size());
}

// The end of an image outside a complex clip's loop: transparency back to
// transparent (ESC*v0n0O), the ROP back to 252 and HP-GL/2 re-entered later.
void CloseImage(PDEV* pdev, PCLOUT* out) {
  const PCLPARAM opaque[] = {{0, 'n', FALSE}, {0, 'O', FALSE}};
  PclCmdGroup(out, '*', 'v', opaque);
  PclCmd(out, '*', 'l', 252, 'O');
  PclCmd(out, '&', 'f', 1, 'S');
  pdev->hpgl.wRop = 252;
}

}  // namespace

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
  OpenImage(pdev, out, rop3, inLoop);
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
  OpenImage(pdev, out, rop3, inLoop);
  SelectImagePalette(pdev, out, pxlo, bits, rop3);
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
    for (LONG x = 0; x < width; ++x) PutImagePixel(row, static_cast<size_t>(x), bits, src, pxlo, sx0 + x, y);
    if (direct) std::copy_n(row.begin() + static_cast<long>((width - 1) * 3), 3, row.begin() + static_cast<long>(width * 3));
    SendImageRow(out, row);
  }
  GlobalFree(rowMemory);
  EndRaster(out);
  if (!inLoop) CloseImage(pdev, out);
  return TRUE;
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
  CloseImage(pdev, out);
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
  OpenImage(pdev, out, rop3, inLoop);
  if (!inLoop) PclCmd(out, '*', 'r', 0, 'F');
  SelectImagePalette(pdev, out, pxlo, bits, rop3);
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
      PutImagePixel(row, static_cast<size_t>(x - clip.left), bits, src, pxlo, sx, sy);
    }
    SendImageRow(out, row);
  }
  GlobalFree(rowMemory);
  EndRaster(out);
  if (!inLoop) CloseImage(pdev, out);
  return TRUE;
}
