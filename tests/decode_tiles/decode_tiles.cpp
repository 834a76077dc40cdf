// Test-tree decoder of colour host raster tiles: a walk over the PCL 5 items
// of tvrdecode that tracks units, cursor, print direction and compression
// mode, inflates each mode 1009 tile with zlib and lays the tile's pixels on
// the page.
#include "decode_tiles.h"

#include <zlib.h>

#include <cmath>
#include <cstdlib>

#include "decode_pcl.h"

namespace {

// A raw tile of 128 rows of 512 pixels takes 8192 bytes at 1 bit a pixel and 16384 at 2 bits.
constexpr long kTileRows = 128;
constexpr long kTilePixels = 512;

// Printer state that lasts from one escape to the next. `page` indexes the output pages and must
// grow together with them, so the form feed branch in DecodeTileStream moves both.
struct Walk {
  long units = 300;
  double x = 0;  // cursor in units
  double y = 0;
  long direction = 0;
  long mode = 0;
  long rows = 0;
  long pixels = 0;
  bool inRaster = false;
  size_t page = 0;
};

TilePage BlankPage(long width, long height) {
  TilePage p;
  p.width = width;
  p.height = height;
  p.value.assign(static_cast<size_t>(width * height), 0);
  p.covered.assign(static_cast<size_t>(width * height), 0);
  return p;
}

// A leading sign makes the value a move from the current position: from 100, "+30" gives 130 and
// "30" gives 30.
double CursorValue(const std::string& value, double from) {
  const double v = std::strtod(value.c_str(), nullptr);
  const bool relative = !value.empty() && (value[0] == '+' || value[0] == '-');
  return relative ? from + v : v;
}

// Page pixel of tile raster row `r`, pixel `i` for a tile at cursor (cx, cy)
// in print direction `direction` (counter-clockwise degrees).
void PlacePixel(long direction, long cx, long cy, long r, long i, long* x, long* y) {
  // Where the tile extends left or up, the -1 puts its first pixel in the cell before the cursor:
  // at cursor (100, 200), row 0, pixel 0 lands on (100, 199) at 90 degrees and on (99, 199) at
  // 180.
  switch (direction) {
    case 90: *x = cx + r, *y = cy - 1 - i; break;
    case 180: *x = cx - 1 - i, *y = cy - 1 - r; break;
    case 270: *x = cx - 1 - r, *y = cy + i; break;
    default: *x = cx + i, *y = cy + r; break;
  }
}

void LayTile(TileStream& out, const Walk& w, long resolution, int bits, const std::vector<uint8_t>& tile) {
  TilePage& page = out.pages[w.page];
  // Turns cursor units into page pixels: 150 units at 300 units an inch become 300 pixels at
  // resolution 600.
  const long cx = std::lround(w.x * resolution / w.units), cy = std::lround(w.y * resolution / w.units);
  const long perByte = 8 / bits, rowBytes = kTilePixels / perByte;
  long offPage = 0;
  for (long r = 0; r < kTileRows; ++r) {
    for (long i = 0; i < kTilePixels; ++i) {
      const uint8_t byte = tile[static_cast<size_t>(r * rowBytes + i / perByte)];
      // The leftmost pixel is in the highest bits: at 2 bits a pixel, pixel 1 shifts by 8 - 2 * 2
      // = 4 and keeps two bits. `bits` has to divide 8.
      const uint8_t v = static_cast<uint8_t>((byte >> (8 - bits * (i % perByte + 1))) & ((1 << bits) - 1));
      long x = 0, y = 0;
      PlacePixel(w.direction, cx, cy, r, i, &x, &y);
      if (x < 0 || y < 0 || x >= page.width || y >= page.height) {
        if (v != 0) ++offPage;
        continue;
      }
      const size_t at = static_cast<size_t>(y * page.width + x);
      // Blank pixels count too, so a gap stays 0 and an overlap reaches 2, while the value is that
      // of the tile laid last.
      ++page.covered[at];
      page.value[at] = v;
    }
  }
  if (offPage != 0) {
    out.faults.push_back("tile at " + std::to_string(cx) + "," + std::to_string(cy) + " puts " +
                         std::to_string(offPage) + " inked pixels off the page");
  }
}

// Checks the raster set-up first, then unpacks by mode. These faults return before the tile is
// recorded or laid, whereas a tile that runs off the page is still recorded.
void TakeTile(TileStream& out, Walk& w, long resolution, int bits, const Bytes& data) {
  const size_t expected = static_cast<size_t>(kTileRows * kTilePixels * bits / 8);
  if (!w.inRaster || w.rows != kTileRows || w.pixels != kTilePixels) {
    out.faults.push_back("raster data outside a 128 x 512 raster graphic");
    return;
  }
  std::vector<uint8_t> tile;
  if (w.mode == 1009) {
    const std::string fault = InflateTileStream(data, expected, tile);
    if (!fault.empty()) return out.faults.push_back(fault);
  } else if (w.mode == 0) {
    if (data.size() != expected) return out.faults.push_back("raw tile of " + std::to_string(data.size()) + " bytes");
    tile.assign(data.begin(), data.end());
  } else {
    return out.faults.push_back("tile in compression mode " + std::to_string(w.mode));
  }
  const long cx = std::lround(w.x * resolution / w.units), cy = std::lround(w.y * resolution / w.units);
  out.tiles.push_back(TileSent{w.page, cx, cy, w.direction, w.mode, data.size()});
  LayTile(out, w, resolution, bits, tile);
}

void TrackEscape(TileStream& out, Walk& w, const PclItem& item, long resolution, int bits) {
  if (item.text.size() < 5 || item.params.empty()) return;
  const char group = item.text[3], param = item.text[4];
  // One escape may combine several parameters, with lower-case letters ending all but the last.
  // They act in order, so a mode set ahead of W in the same escape already holds for that tile.
  for (const PclParam& p : item.params) {
    const char term = static_cast<char>(std::toupper(static_cast<unsigned char>(p.term)));
    const long v = std::strtol(p.value.c_str(), nullptr, 10);
    // Zero or negative units are ignored, since the cursor conversion divides by them.
    if (group == '&' && param == 'u' && term == 'D' && v > 0) w.units = v;
    if (group == '*' && param == 'p' && term == 'X') w.x = CursorValue(p.value, w.x);
    if (group == '*' && param == 'p' && term == 'Y') w.y = CursorValue(p.value, w.y);
    if (group == '&' && param == 'a' && term == 'P') w.direction = v;
    if (group == '*' && param == 'b' && term == 'M') w.mode = v;
    if (group == '*' && param == 'r' && term == 'T') w.rows = v;
    if (group == '*' && param == 'r' && term == 'S') w.pixels = v;
    if (group == '*' && param == 'r' && term == 'A') w.inRaster = true;
    if (group == '*' && param == 'r' && (term == 'B' || term == 'C')) w.inRaster = false;
    if (group == '*' && param == 'b' && term == 'W') TakeTile(out, w, resolution, bits, item.data);
  }
}

}  // namespace

std::string InflateTileStream(std::span<const uint8_t> data, size_t expected, std::vector<uint8_t>& tile) {
  if (data.size() < 6 || data[0] != 0x68 || data[1] != 0x05) return "tile stream without the 68 05 header";
  if (((data[0] << 8) | data[1]) % 31 != 0) return "tile stream header check bits wrong";
  // These bytes sit where a zlib stream has its Adler-32 checksum. They are checked by hand
  // because inflate below gets only the raw deflate data between header and trailer.
  for (size_t k = data.size() - 4; k < data.size(); ++k) {
    if (data[k] != 0) return "tile stream does not end in four zero bytes";
  }
  z_stream z{};
  // A 16 KB window: a stream that reaches further back is refused.
  if (inflateInit2(&z, -14) != Z_OK) return "inflateInit2 failed";
  // The spare byte lets a tile that is one byte too long finish and be reported by its size; a
  // longer one runs out of room and fails as unfinished.
  tile.assign(expected + 1, 0);
  z.next_in = const_cast<Bytef*>(data.data() + 2);
  z.avail_in = static_cast<uInt>(data.size() - 6);
  z.next_out = tile.data();
  z.avail_out = static_cast<uInt>(tile.size());
  const int status = inflate(&z, Z_FINISH);
  const bool whole = z.avail_in == 0;
  tile.resize(z.total_out);
  inflateEnd(&z);
  if (status != Z_STREAM_END) return "deflate data does not end where the stream does";
  if (!whole) return "bytes between the deflate data and the four zero bytes";
  if (tile.size() != expected) return "tile inflates to " + std::to_string(tile.size()) + " bytes";
  return "";
}

TileStream DecodeTileStream(std::span<const uint8_t> stream, long width, long height, long resolution, int bits) {
  TileStream out;
  const PclDecoded d = DecodePcl(stream);
  Walk w;
  out.pages.push_back(BlankPage(width, height));
  for (const PclItem& item : d.items) {
    if (item.kind == PclKind::Text && item.text.find("<FF>") != std::string::npos) {
      // Cursor and direction start afresh on the new page; units, compression mode and raster
      // settings carry over.
      ++w.page;
      w.x = w.y = 0;
      w.direction = 0;
      out.pages.push_back(BlankPage(width, height));
    } else if (item.kind == PclKind::Escape) {
      TrackEscape(out, w, item, resolution, bits);
    }
  }
  // The page after the last form feed holds nothing unless tiles went there.
  bool lastUsed = false;
  for (const TileSent& t : out.tiles) lastUsed = lastUsed || t.page == w.page;
  // At least one page stays, even for a stream without tiles or form feeds.
  if (!lastUsed && out.pages.size() > 1) out.pages.pop_back();
  return out;
}
