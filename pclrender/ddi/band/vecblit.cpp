// Blits and images of the vector languages: rectangle fills with the brush
// (HP-GL/2 PA and RR, PCL XL Rectangle) for raster operations without a
// source, sources as PCL 5 raster graphics in HP-GL/2 jobs (vecimage.cpp),
// and PCL XL images that the printer scales to their destination.
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "pclrender/ddi/band/vecdraw.h"
#include "pclrender/ddi/band/vecimage.h"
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

void AppendBytes(std::vector<BYTE>& to, const BYTE* bytes, size_t count) {
  const size_t at = to.size();
  to.resize(at + count);
  if (count != 0) std::memcpy(to.data() + at, bytes, count);
}

void XlNullPen(PDEV* pdev, PCLOUT* out) {
  if (pdev->xl.dwPenSource == kBrushNothing) return;
  XlUByteAttr(out, XLATTR_NullPen, 0);
  XlOperator(out, XLOP_SetPenSource);
  pdev->xl.dwPenSource = kBrushNothing;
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

// BeginImage of a source of width x height at the target's top left corner
// (cut to the box the encoding holds), drawn dw x dh device pixels large.
void XlBeginImage(PCLOUT* out, const RECTL& target, BYTE mapping, BYTE depth, LONG width, LONG height, LONG dw,
                  LONG dh) {
  XlSInt16XYAttr(out, XLATTR_Point, static_cast<SHORT>(std::clamp<LONG>(target.left, kVectorBoxMin, kVectorBoxMax)),
                 static_cast<SHORT>(std::clamp<LONG>(target.top, kVectorBoxMin, kVectorBoxMax)));
  XlOperator(out, XLOP_SetCursor);
  XlUByteAttr(out, XLATTR_ColorMapping, mapping);
  XlUByteAttr(out, XLATTR_ColorDepth, depth);
  XlUInt16Attr(out, XLATTR_SourceWidth, static_cast<WORD>(width));
  XlUInt16Attr(out, XLATTR_SourceHeight, static_cast<WORD>(height));
  XlUInt16XYAttr(out, XLATTR_DestinationSize, static_cast<WORD>(dw), static_cast<WORD>(dh));
  XlOperator(out, XLOP_BeginImage);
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
  XlBeginImage(out, target, mapping, depth, width, height, tw, th);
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
  XlBeginImage(out, target, 1, 0, width, height, width, height);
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
