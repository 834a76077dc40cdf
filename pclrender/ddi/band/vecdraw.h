// The drawing bodies of the vector languages: paths as HP-GL/2 polygons in
// Polyline Encoded form (drawn once for each clip rectangle through the input
// window) or as PCL XL paths under a cached clip, and blits and images as
// rectangle fills, PCL 5 raster graphics or PCL XL images.
#pragma once

#include <vector>

#include "pclrender/ddi/pdev/pdev.h"
#include "pclrender/device/brush.h"
#include "pclrender/device/outbuf.h"

// The PDL 1 and 2 halves of the path hook bodies (the PDEV checked).
BOOL VectorStrokePath(PDEV* pdev, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, LINEATTRS* la, MIX mix);
BOOL VectorFillPath(PDEV* pdev, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, MIX mix, FLONG flOptions);
BOOL VectorStrokeAndFillPath(PDEV* pdev, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                             LINEATTRS* la, BRUSHOBJ* pboFill, MIX mixFill, FLONG flOptions);

// The realized brush of a brush object: its own, a kind-0 brush of a solid
// colour built into `temp`, or the one BRUSHOBJ_pvGetRbrush realizes; NULL
// for no brush object (nothing to paint).
const REALBRUSH* PathBrush(PDEV* pdev, BRUSHOBJ* pbo, REALBRUSH* temp);

// Writes the path in the job's vector language, every coordinate whole
// device pixels (28.4 values shifted right by 4) plus `offset` when given;
// figures that reach beyond the box the encodings hold are cut to it first
// (`forFill`: open figures close as fills do). *figure tells whether any
// line or curve was written. FALSE with ERROR_INVALID_PARAMETER for a Bezier
// run whose point count is not a multiple of 3.
BOOL EmitPath(PDEV* pdev, PCLOUT* out, PATHOBJ* ppo, BOOL* figure, const POINTL* offset, BOOL forFill = FALSE);
// PE=x y, or PE=<x y with the pen up (no terminator); the pair relative to
// the previous point.
void EncodePeAbsolute(PCLOUT* out, LONG x, LONG y, BOOL penUp);
void EncodePeRelative(PCLOUT* out, LONG x, LONG y, LONG prevX, LONG prevY);
// The input window and FP (FP1 for winding) and/or EP for each clip
// rectangle; FALSE when the rectangle buffer cannot be allocated.
BOOL EmitHpglPerClipRect(PDEV* pdev, PCLOUT* out, CLIPOBJ* pco, FLONG fillMode, BOOL stroke, BOOL fill);
// Width, joins, caps, miter limit and styles; FALSE when a style copy fails.
BOOL SetHpglLineAttrs(PDEV* pdev, PCLOUT* out, LINEATTRS* la, XFORMOBJ* pxo);
BOOL SetXlLineAttrs(PDEV* pdev, PCLOUT* out, LINEATTRS* la, XFORMOBJ* pxo);
void DefineHpglLineType(PDEV* pdev, PCLOUT* out, const LONG* lengths, ULONG count);
// "%d.%05d": the integer part and a fraction in hundred-thousandths.
void FormatDecimal5(PCLOUT* out, LONG integer, LONG fraction);
// The PCL XL clip of a rectangular or complex clip (FALSE for a missing or
// trivial one), and the reset to the page when the clip differs from the one set.
BOOL XlSetClip(PDEV* pdev, PCLOUT* out, CLIPOBJ* pco, RECTL* bounds);
void XlResetClip(PDEV* pdev, PCLOUT* out, CLIPOBJ* pco);
// The clip of a PCL XL drawing: reset when it changed, then set when none is.
void XlUseClip(PDEV* pdev, PCLOUT* out, CLIPOBJ* pco);
// The rectangles of a clip for a drawing of `target`: one (the target cut
// to a rectangular clip) or each rectangle of a complex clip cut to the target.
// FALSE when the enumeration buffer cannot be allocated.
BOOL ClipRectangles(CLIPOBJ* pco, const RECTL& target, std::vector<RECTL>& rects);

// The PDL 1 and 2 halves of the blit hook bodies: PclBitBlt's, and the
// source image of PclCopyBits, PclStretchBlt and PclStretchBltROP (the
// source rectangle drawn into the target with the ROP3 in the low byte of
// `rop`, a ROP4 when its high byte is set). `blit`: the source rectangle is
// the target's size (PclBitBlt, PclCopyBits): a 1-bit source goes out as a
// PCL XL image of its two colours, and in HP-GL/2 jobs, unclipped, as raster
// of its own bits; `pbo` is then the brush of a raster operation that uses
// the pattern. `hostScaledInClip`: colour raster images of a complex clip
// are scaled by the host (PclStretchBltROP), not by the printer.
BOOL VectorBitBlt(PDEV* pdev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                  RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL VectorImage(PDEV* pdev, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, const RECTL* target,
                 const RECTL* source, ULONG rop, BOOL blit = FALSE, BRUSHOBJ* pbo = nullptr,
                 BOOL hostScaledInClip = FALSE);
