// The vector languages' share of the printer's graphics state: the HP-GL/2
// input window, the pen and fill of a realized brush in HP-GL/2 and PCL XL
// (grey, hatch, user pattern or colour), the PCL 5 patterns of rectangles and
// images, and the PCL XL palette and raster patterns. Each call sends only
// what differs from the state cached in the PDEV.
#pragma once

#include "pclrender/ddi/pdev/pdev.h"
#include "pclrender/device/brush.h"
#include "pclrender/device/outbuf.h"

// The brush value that paints nothing (no brush, or a brush above the hatches).
inline constexpr ULONG kBrushNothing = 768;

// Appends printf-style text to the stream (at most 255 characters).
void OutPrintf(PCLOUT* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// With a rectangle: IW<left>,<bottom>,<right>,<top> unless that window is set
// already; with NULL: IW when a window is set.
void SetHpglInputWindow(PDEV* pdev, PCLOUT* out, const RECTL* rect);

// The pen (pen TRUE: SV in HP-GL/2, SetPenSource in PCL XL) or the fill (FT,
// SetBrushSource) of `brush` on a monochrome page; answers the brush value
// selected (768 for a NULL brush, which selects nothing).
ULONG SelectHpglBrush(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL pen, ULONG rop4);
// The same for colour output.
ULONG SelectHpglColorBrush(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL pen, ULONG rop4);
// The pen or fill of the job's output: SelectHpglColorBrush with colour
// output, else SelectHpglBrush.
ULONG SelectVectorBrush(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL pen, ULONG rop4);

// The PCL 5 pattern of a rectangle or raster fill on a monochrome page, and
// with colour output.
void SelectPclBrush(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL opaqueWhite);
void SelectPclColorBrush(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL fill, ULONG rop4);
// SelectPalette of kind 1 for a pattern brush.
void SetPatternPalette(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL leaveHpgl, ULONG rop4);
// The 8 x 8 user pattern of `brush` scaled to the resolution as a PCL 5 user
// pattern (ESC*c#W): bits FALSE reads the dither cell, TRUE the pattern bits.
void DownloadScaledPattern(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, BOOL bits);
// When the PCL 5 foreground colour was set: ESC*p0P ESC*r1U ESC*v1S ESC*p1P.
void ResetForegroundColor(PDEV* pdev, PCLOUT* out);

// The PCL XL palette of `count` entries from `colours` (padded with 0), in
// RGB with colour output, else in tone-curved grey; nothing when it is the
// palette set already.
void SetXlPaletteColours(PDEV* pdev, PCLOUT* out, const ULONG* colours, ULONG available, ULONG count);
// The same in the colour space `space` (1 grey, 2 RGB) whatever the output.
void SetXlPaletteIn(PDEV* pdev, PCLOUT* out, BYTE space, const ULONG* colours, ULONG available, ULONG count);
// The same from a colour translation's table.
void SetXlPalette(PDEV* pdev, PCLOUT* out, XLATEOBJ* pxlo, ULONG count);
BOOL IsXlPaletteCurrent(const PDEV* pdev, BYTE colourSpace, ULONG count, const ULONG* colours);
void RememberXlPalette(PDEV* pdev, BYTE colourSpace, ULONG count, const ULONG* colours);
// ColorSpace and SetColorSpace when the space differs or a palette is set.
void SetXlColourSpace(PDEV* pdev, PCLOUT* out, BYTE colourSpace);
// The PCL XL raster pattern of a hatch or pattern brush, id the low 16 bits
// of the brush-source cache.
void DefineXlPattern(PDEV* pdev, PCLOUT* out, const REALBRUSH* brush, ULONG rop4);
// The pattern (and, for images, source) transparency of PCL XL, sent when it
// changes: 0 opaque, 1 transparent.
void SetXlPatternTx(PDEV* pdev, PCLOUT* out, DWORD mode);
void SetXlSourceTx(PDEV* pdev, PCLOUT* out, DWORD mode);

// Bytes before the data of a ReadImage or ReadRastPattern block: StartLine,
// BlockHeight, CompressMode, the operator and the data length.
inline constexpr DWORD kXlBlockHeaderBytes = 20;
// The room left in the main output buffer.
DWORD XlFreeRoom(const PCLOUT* out);
// The rows of `stride` bytes (at most `rowsLeft`, at least 1) that a block
// begun now holds while twice a row of room is left behind its header.
ULONG XlBlockRows(const PCLOUT* out, ULONG stride, ULONG rowsLeft);
