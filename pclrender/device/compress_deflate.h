// Deflate compression of colour raster tiles (raster mode 1009): a zlib
// stream with the header 68 05 (16 KB window, fastest class), deflate data at
// level 1 with memory level 6, and four zero bytes in place of the Adler-32
// value; worst case DeflateTileWorstCase(n), about n + n / 8 + 18.
#pragma once

#include <span>

#include "win/windows.h"

// The raster compression mode of deflated tiles.
constexpr LONG kDeflateTileMode = 1009;

// Upper bound of the stream for `length` source bytes: zlib's bound for a
// raw deflate stream of these parameters, plus the 2 header and 4 trailer
// bytes.
constexpr DWORD DeflateTileWorstCase(DWORD length) {
  return length + ((length + 7) >> 3) + ((length + 63) >> 6) + 11 + 6;
}

// Compresses `tile` into `output`. Returns the stream length, or 0 when zlib
// fails (its state is taken with EngAllocMem) or the stream does not fit
// `output` (the tile then goes out raw).
DWORD DeflateTile(std::span<const BYTE> tile, std::span<BYTE> output);
