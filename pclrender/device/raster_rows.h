// The row loops of the PCL 5 band raster: 1-bit rows and 24-bit RGB rows sent
// as one adaptive transfer (ESC*b5M or ESC*b1008M and blocks of row records),
// and the host scaling of 1-bit rows into an n-up cell.
#pragma once

#include "pclrender/device/compress_adaptive.h"
#include "pclrender/device/inkrows.h"
#include "win/ddi.h"

// ESC*rB: the end of a raster transfer (no value).
void PclEndRaster(PCLOUT* out);

// Sends `rows` 1-bit rows as GDI draws them (set bits white), the first at
// `scan0` and each `delta` bytes after the last, `rowBytes` bytes each, as one
// adaptive transfer: ESC*b5M, or ESC*b1008M when ChooseMonoMethod(flagWord,
// rowBytes) picks the 16-bit method, then the blocks. Every row is inverted in
// place (PCL's set bits are black) and serves as the seed of the next. FALSE
// when a row could not be placed (output stopped).
BOOL SendMonoRows(PCLOUT* out, BYTE* scan0, LONG delta, DWORD rowBytes, DWORD rows, DWORD flagWord);

// Sends `rows` RGB rows (3 bytes a pixel, red first) as one mode 5 transfer:
// PackBits records cover the whole row, delta rows the trimmed part. With
// `printerScaled` every row is PackBits and one repeat record after the last
// row sends it once more. The rows are not changed. FALSE as SendMonoRows.
// `ink`, when given, tells where the rows may hold ink, the first pixel of
// each row being band column `inkColumn`: the white beyond a row's inked
// columns is not read, and a row white in all of them not at all, with the
// same bytes sent.
BOOL SendRgbRows(PCLOUT* out, const BYTE* scan0, LONG delta, DWORD rowBytes, DWORD rows, BOOL printerScaled,
                 const BANDINKROWS* ink = nullptr, LONG inkColumn = 0);

// Maps the rows and pixels of `source`'s rectangle `from` onto `target`'s
// rectangle `to`, both 1-bit surfaces (set bits white): target rows are
// stepped from bottom to top and source rows with an integer error term, and
// pixels within a row the same way. A smaller target makes a pixel black when
// any source pixel it covers is black; a larger one replicates source pixels.
// Rectangles are clipped to their surfaces; empty ones do nothing.
void ScaleMonoRows(SURFOBJ* source, SURFOBJ* target, const RECTL* from, const RECTL* to);
