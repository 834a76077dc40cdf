// Source images of the vector languages' blits: the pixels of a source
// bitmap, the n-up cell a page is drawn into, and the PCL 5 raster forms an
// image takes in HP-GL/2 jobs.
#pragma once

#include "pclrender/ddi/pdev/pdev.h"
#include "pclrender/device/outbuf.h"

// Bits a pixel of a bitmap format, 0 for one the images cannot read.
ULONG BitsOfFormat(ULONG format);
// The raw pixel (x, y) of a source bitmap: an index for 1 to 8 bits, the
// stored value for 16 to 32 bits.
ULONG RawPixel(const SURFOBJ* so, LONG x, LONG y);
// The pixel's colour as 0x00BBGGRR, through the translation when there is one.
ULONG PixelColour(const SURFOBJ* so, XLATEOBJ* pxlo, LONG x, LONG y);
// Whether the source has bits of a format the images read.
bool SourceUsable(const SURFOBJ* so);

// The n-up cell of the page: its origin and its size against the printable area.
struct CellPlace {
  LONG left = 0, top = 0, width = 1, height = 1, pageWidth = 1, pageHeight = 1;
  LONG X(LONG x) const { return left + (pageWidth == width ? x : MulDiv(x, width, pageWidth)); }
  LONG Y(LONG y) const { return top + (pageHeight == height ? y : MulDiv(y, height, pageHeight)); }
};
CellPlace CellOf(const PDEV* pdev);

// The PCL 5 raster images of HP-GL/2 jobs, each of the source rectangle
// drawn into the target and cut by `clip` (inside the target). `inLoop`: the
// image is one of a complex clip's, whose prologue with the ROP and closing
// commands the caller sends once around them all. Each answers FALSE
// (ERROR_NOT_ENOUGH_MEMORY), sending nothing, when its row memory cannot be had.
//
// Halftoned by the host into one-bit raster: each target pixel takes the
// nearest source pixel, its grey through the tone curve and the screen.
BOOL SendHalftonedImage(PDEV* pdev, PCLOUT* out, SURFOBJ* src, XLATEOBJ* pxlo, const RECTL& target,
                        const RECTL& source, const RECTL& clip, ULONG rop3, bool inLoop);
// Colour raster scaled by the printer: its palette (or direct RGB), the
// source size (ESC*r#t#S), the destination size in decipoints (ESC*t#v#H)
// and the rows of the part of the source that the clip keeps.
BOOL SendColorImage(PDEV* pdev, PCLOUT* out, SURFOBJ* src, XLATEOBJ* pxlo, const RECTL& target,
                    const RECTL& source, const RECTL& clip, ULONG rop3, bool inLoop);
// Colour raster scaled by the host into the clipped target's size: each
// target pixel takes the nearest source pixel, as an index of the source's
// palette for 1 to 8 bits or as red, green and blue bytes.
BOOL SendColorImageHostScaled(PDEV* pdev, PCLOUT* out, SURFOBJ* src, XLATEOBJ* pxlo, const RECTL& target,
                              const RECTL& source, const RECTL& clip, ULONG rop3, bool inLoop);

// Whether a 1-bit source can go out as it stands: one page a sheet on a cell
// that is the printable area, and no clip to cut it.
bool MonoFastPath(const PDEV* pdev, const SURFOBJ* src, CLIPOBJ* pco);
// The 1-bit source as PCL 5 raster of its own bits at `target`, one source
// pixel a device pixel from source point `at`: monochrome output takes a
// black-and-white pair only (FALSE: the caller halftones it instead), colour
// output prints the pair through a palette.
BOOL SendMonoImageRaster(PDEV* pdev, PCLOUT* out, SURFOBJ* src, XLATEOBJ* pxlo, const RECTL& target,
                         const POINTL& at, ULONG rop3);
