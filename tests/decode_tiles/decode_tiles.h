// Test-tree decoder of colour host raster tile streams: each raster graphic
// of 128 rows of 512 pixels (2 or 4 bits a pixel), raw (mode 0) or as a
// mode 1009 zlib stream (header 68 05, deflate data in a 16 KB window, four
// zero bytes for the check value), laid on its page at the cursor in the
// print direction in force (ESC&a0P, 90P, 180P, 270P).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One page of tile values in device pixels of the printable area: the value
// of every pixel (0 where no tile put ink) and how many tiles covered it.
struct TilePage {
  long width = 0;
  long height = 0;
  std::vector<uint8_t> value;
  std::vector<uint16_t> covered;
  uint8_t At(long x, long y) const { return value[static_cast<size_t>(y * width + x)]; }
  uint16_t CoveredAt(long x, long y) const { return covered[static_cast<size_t>(y * width + x)]; }
};

// One tile as sent: its page, cursor (device pixels), print direction, data
// mode and length.
struct TileSent {
  size_t page;
  long x;
  long y;
  long direction;
  long mode;
  size_t length;
};

struct TileStream {
  std::vector<TilePage> pages;
  std::vector<TileSent> tiles;
  std::vector<std::string> faults;
};

// Decodes the tiles of `stream` onto pages of `width` x `height` pixels with
// `bits` (2 or 4) a pixel; cursor moves are read in the unit of ESC&u#D and
// turned into pixels at `resolution`. A page ends with a form feed. Faults:
// a tile stream that does not start 68 05, does not end in four zero bytes,
// inflates to another length than the tile; a raw
// tile of another length; a raster graphic of another size; ink off the page.
TileStream DecodeTileStream(std::span<const uint8_t> stream, long width, long height, long resolution, int bits);

// Inflates one mode 1009 tile stream into `tile` (which must come out
// exactly `expected` bytes long); "" or the fault.
std::string InflateTileStream(std::span<const uint8_t> data, size_t expected, std::vector<uint8_t>& tile);
