// The tiles of one colour host raster band: the grid of 128 x 512-pixel
// tiles over the band, each halftoned (2 or 4 bits a pixel) along the walk of
// its orientation code and sent at its corner with its print direction,
// deflated (mode 1009) or raw.
#pragma once

#include "pclrender/device/halftone_host.h"
#include "pclrender/device/inkrows.h"
#include "pclrender/device/outbuf.h"
#include "pclrender/device/pcl5cmd.h"

// A band and the page geometry its tiles are laid by, in printable-area
// pixels (x from the printable left, y from the printable top).
struct HOSTTILEBAND {
  const BYTE* pbBits;   // band row 0, 3 bytes a pixel, red first
  LONG lStride;         // bytes from one band row to the next
  LONG lWidth;          // columns inside the band and the printable area
  LONG lHeight;         // rows of the band bitmap
  LONG lTop;            // page row of band row 0
  LONG lPageRows;       // rows of the printable area: rows at or below are never sent
  SHORT sOrientation;   // -1 (180), -2 (90), 2 (270), any other unrotated
  LONG lPhase;          // page row, modulo the tile rows, at which tiles meet along the height
  LONG lLeft;           // column where the rightward walks start (0 when it lies right of 0)
  LONG lRight;          // column where the leftward walks start (lWidth - 1 when it lies left of that)
  const HOSTSCREEN* pScreen;
  BOOL fEnhanced;       // 4-bit values
  const BANDINKROWS* pInk;  // where the band rows may hold ink (NULL: anywhere); the rest is not read
};

// Sends every tile of the band that holds ink: the tiles whose part inside
// the printable height lies wholly inside the band, walked in the order of
// the orientation code; before each tile the cursor caches are forgotten and
// MoveCursorX and MoveCursorY (scaled by `nup`) send the tile's corner, then
// the print direction of the rotated codes, ESC*r128t512S ESC*r1A, the data
// (ESC*b1009M once before the first deflated tile, ESC*b0M before a raw tile
// after deflated ones), ESC*rB and ESC&a0P for the rotated codes. The tile
// and compression buffers (16,394 and 16,557 bytes; enhanced 32,778 and
// 33,105) come from EngAllocMem. FALSE when they cannot be had or a tile
// cannot be placed (a corner outside -32,768 .. 32,767): the band is not sent
// whole.
[[nodiscard]] BOOL SendHostTiles(PCLOUT* out, const HOSTTILEBAND* band, const PCLNUP* nup, WORD* cursorX,
                                 WORD* cursorY);
