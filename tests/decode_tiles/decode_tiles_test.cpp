// The tile-stream decoder on hand-made streams: a raw tile placed in each
// print direction, a zlib tile stream made here from its parts, and the
// faults of a stream without its header, with a check value or of the wrong
// length.
#include "decode_tiles.h"

#include <gtest/gtest.h>
#include <zlib.h>


#include "bytes_text.h"

namespace {

using Bytes8 = std::vector<uint8_t>;

// A 2-bit tile with level `level` at raster row `r`, pixel `i`.
Bytes8 OnePixelTile(long r, long i, uint8_t level) {
  Bytes8 tile(16384, 0);
  tile[static_cast<size_t>(r * 128 + i / 4)] = static_cast<uint8_t>(level << (6 - 2 * (i % 4)));
  return tile;
}

Bytes8 Cat(Bytes8 a, const Bytes8& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A raw deflate stream of `data` with window bits `bits`, framed as 68 05,
// the deflate data and `trailer`.
Bytes8 Framed(const Bytes8& data, int bits, const Bytes8& trailer) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -bits, 6, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes8 out(data.size() + 1024);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return Cat(Cat(Bytes8{0x68, 0x05}, out), trailer);
}

Bytes8 TileJob(const std::string& place, long mode, const Bytes8& data) {
  const std::string head = "ESC&u600D " + place + " ESC*r128t512S ESC*r1A ESC*b" + std::to_string(mode) +
                           "M ESC*b" + std::to_string(data.size()) + "W";
  return Cat(Cat(PclBytes(head), data), PclBytes("ESC*rB ESC&a0P <FF>"));
}

TEST(TileDecoder, RawTileLandsByCursorAndDirection) {
  struct Row {
    const char* name;
    const char* place;
    long x, y;  // where row 2, pixel 5 of the tile lands
  };
  const Row rows[] = {
      {"unrotated from the top left", "ESC*p100X ESC*p200Y", 105, 202},
      {"180 from the bottom right edge", "ESC*p700X ESC*p300Y ESC&a180P", 700 - 1 - 5, 300 - 1 - 2},
      {"90 from the bottom left edge", "ESC*p100X ESC*p900Y ESC&a90P", 100 + 2, 900 - 1 - 5},
      {"270 from the top right edge", "ESC*p300X ESC*p100Y ESC&a270P", 300 - 1 - 2, 100 + 5},
      {"a relative move", "ESC*p100X ESC*p-10X ESC*p0Y", 90 + 5, 2},
  };
  for (const Row& row : rows) {
    const TileStream s = DecodeTileStream(TileJob(row.place, 0, OnePixelTile(2, 5, 3)), 1200, 1200, 600, 2);
    EXPECT_TRUE(s.faults.empty()) << row.name << ": " << (s.faults.empty() ? "" : s.faults[0]);
    ASSERT_EQ(s.pages.size(), 1u) << row.name;
    ASSERT_EQ(s.tiles.size(), 1u) << row.name;
    EXPECT_EQ(s.pages[0].At(row.x, row.y), 3) << row.name;
    long inked = 0;
    for (uint8_t v : s.pages[0].value) inked += v != 0;
    EXPECT_EQ(inked, 1) << row.name;
  }
}

TEST(TileDecoder, CoverageCountsEveryTilePixelOnThePage) {
  // One tile of 512 x 128 at the corner.
  const Bytes8 job = TileJob("ESC*p0X ESC*p0Y", 0, Bytes8(16384, 0));
  const TileStream s = DecodeTileStream(job, 600, 200, 600, 2);
  ASSERT_TRUE(s.faults.empty());
  EXPECT_EQ(s.pages[0].CoveredAt(511, 127), 1);
  EXPECT_EQ(s.pages[0].CoveredAt(512, 0), 0);
  EXPECT_EQ(s.pages[0].CoveredAt(0, 128), 0);
}

TEST(TileDecoder, DeflatedTileInflates) {
  const Bytes8 tile = OnePixelTile(127, 511, 2);
  const TileStream s = DecodeTileStream(TileJob("ESC*p0X ESC*p0Y", 1009, Framed(tile, 14, {0, 0, 0, 0})), 600,
                                        200, 600, 2);
  EXPECT_TRUE(s.faults.empty()) << (s.faults.empty() ? "" : s.faults[0]);
  EXPECT_EQ(s.pages[0].At(511, 127), 2);
}

TEST(TileDecoder, FaultsOfTileStreams) {
  const Bytes8 tile = OnePixelTile(0, 0, 1);
  Bytes8 headless = Framed(tile, 14, {0, 0, 0, 0});
  headless[1] = 0x01;
  struct Row {
    const char* name;
    Bytes8 data;
    size_t expected;
    const char* fault;
  };
  const Row rows[] = {
      {"header not 68 05", headless, 16384, "tile stream without the 68 05 header"},
      {"a check value", Framed(tile, 14, {1, 2, 3, 4}), 16384, "tile stream does not end in four zero bytes"},
      {"too short", Framed(Bytes8(100, 0), 14, {0, 0, 0, 0}), 16384, "tile inflates to 100 bytes"},
      {"five bytes", Bytes8{0x68, 0x05, 0, 0, 0}, 16384, "tile stream without the 68 05 header"},
  };
  for (const Row& row : rows) {
    std::vector<uint8_t> out;
    EXPECT_EQ(InflateTileStream(row.data, row.expected, out), row.fault) << row.name;
  }
}

TEST(TileDecoder, InkOffThePageIsAFault) {
  const TileStream s = DecodeTileStream(TileJob("ESC*p0X ESC*p0Y", 0, OnePixelTile(0, 300, 1)), 200, 200, 600, 2);
  ASSERT_EQ(s.faults.size(), 1u);
  EXPECT_EQ(s.faults[0], "tile at 0,0 puts 1 inked pixels off the page");
}

}  // namespace
