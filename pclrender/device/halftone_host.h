// The host halftone of the colour host raster: halftone tables (CHRTABLE:
// screen size, base thresholds, level-list offsets, level area; the enhanced
// form: four threshold planes), the screen prepared from a table, the row
// halftoners of the four tile walks in 2-bit and 4-bit form, and the trim of
// trailing white pixels.
#pragma once

#include <span>

#include "win/windows.h"

// A tile: 128 raster rows of 512 pixels; 2 bits a pixel (128 bytes a row) or,
// enhanced, 4 bits a pixel (256 bytes a row).
inline constexpr LONG kHostTileRows = 128;
inline constexpr LONG kHostTilePixels = 512;
inline constexpr LONG kHostTileRowBytes = 128;
inline constexpr LONG kHostTileRowBytes4 = 256;
inline constexpr DWORD kHostTileBytes = kHostTileRows * kHostTileRowBytes;
inline constexpr DWORD kHostTileBytes4 = kHostTileRows * kHostTileRowBytes4;
// The most screen cells a prepared screen holds (a 16 x 16 screen).
inline constexpr LONG kHostScreenMaxCells = 256;

// A screen ready for halftoning: for every cell (row x columns + column) and
// every darkness 0 .. 255 the pixel's value (a 2-bit level, or the 4-bit
// enhanced value).
struct HOSTSCREEN {
  LONG lRows;
  LONG lColumns;
  BYTE abValue[kHostScreenMaxCells][256];
};

// The table of this build's plain writer (its driver family has the default
// table); the enhanced writer of this family has none.
std::span<const BYTE> DefaultHostRasterTable();

// Builds `screen` from a CHRTABLE: R, C, R x C base thresholds, R x C list
// offsets, the level area. FALSE (screen unusable) when R or C is 0, R x C
// exceeds kHostScreenMaxCells, the table is shorter than its planes, a list
// offset or its count runs past the table's end, or a level exceeds 3.
[[nodiscard]] BOOL PrepareHostScreen(std::span<const BYTE> table, HOSTSCREEN* screen);
// Builds `screen` from an enhanced table: R, C, then four R x C threshold
// planes (bytes after them are not read); value bit 3 when the darkness
// reaches plane 1, bit 2 plane 2, bit 1 plane 3, bit 0 plane 4. FALSE as above.
[[nodiscard]] BOOL PrepareEnhancedScreen(std::span<const BYTE> table, HOSTSCREEN* screen);

// Darkness of a band pixel (red, green, blue bytes): 255 - ((5 r + 9 g + 2 b) >> 4).
inline BYTE HostPixelDarkness(const BYTE* rgb) {
  return static_cast<BYTE>(255 - ((5u * rgb[0] + 9u * rgb[1] + 2u * rgb[2]) >> 4));
}

// Whether white (darkness 0) gives no ink in any cell of screen row `row`:
// then white pixels may be passed over unlooked-at.
bool HostWhiteIsBlank(const HOSTSCREEN* screen, LONG row);

// Pixels of `count` from `first` (3 bytes each; TrimWhitePixelsStep: `step`
// bytes apart, negative to walk backwards) up to and including the last one
// that is not white (FF FF FF); 0 when all are white or count <= 0.
LONG TrimWhitePixels(const BYTE* first, LONG count);
LONG TrimWhitePixelsStep(const BYTE* first, LONG count, LONG step);

// Row halftoners: OR the values of tile positions [first, end) of one tile
// raster row into the zeroed row `out` (2 bits a pixel, the first pixel of a
// byte in its highest bits; the *4 twins 4 bits, the first in the high
// nibble). `source` is the band pixel of position `first`, (column, row) its
// screen cell (0 <= column < C, 0 <= row < R). The walks step through the
// band and the screen: forward along a band row to the right, reversed to the
// left, column-down along a band column downwards and column-up upwards,
// `stride` bytes between band rows. Each answers whether a pixel got a
// non-zero value; a range that is empty or leaves 0 .. 512 writes nothing
// (FALSE).
BOOL HalftoneRowForward(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row, LONG first,
                        LONG end);
BOOL HalftoneRowReversed(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row,
                         LONG first, LONG end);
BOOL HalftoneColumnDown(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row, LONG first,
                        LONG end, LONG stride);
BOOL HalftoneColumnUp(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row, LONG first,
                      LONG end, LONG stride);
BOOL HalftoneRowForward4(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row,
                         LONG first, LONG end);
BOOL HalftoneRowReversed4(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row,
                          LONG first, LONG end);
BOOL HalftoneColumnDown4(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row,
                         LONG first, LONG end, LONG stride);
BOOL HalftoneColumnUp4(const HOSTSCREEN* screen, BYTE* out, const BYTE* source, LONG column, LONG row,
                       LONG first, LONG end, LONG stride);
