// Deflated colour tiles: the stream's header and zero trailer, the round
// trip through inflate, the worst-case bound and the too-small buffer.
#include <zlib.h>

#include <random>

#include "decode_raster.h"
#include "pclrender/device/compress_deflate.h"
#include "streamtest.h"

namespace {

constexpr DWORD kTile = 16384;

TEST(CompressDeflate, BlackTileIsAShortStreamWithZeroTrailer) {
  Bytes tile(kTile, 0xFF), out(DeflateTileWorstCase(kTile));
  DWORD n = DeflateTile(tile, out);
  // The 2 header bytes and the 4 trailer bytes already make 6, so a longer stream holds deflate
  // data. This also keeps n - 4 in the loop below from wrapping.
  ASSERT_GT(n, 6u);
  EXPECT_LT(n, 200u);
  EXPECT_EQ(out[0], 0x68);
  EXPECT_EQ(out[1], 0x05);
  EXPECT_EQ((out[0] * 256 + out[1]) % 31, 0) << "the header check bits";
  for (DWORD i = n - 4; i < n; ++i) EXPECT_EQ(out[i], 0) << i;
  Bytes back;
  ASSERT_EQ(InflateTile(std::span(out).first(n), back), "");
  EXPECT_EQ(back, tile);
}

TEST(CompressDeflate, NoiseStaysWithinTheBoundAndFailsInTheTileBuffer) {
  std::mt19937 random(31337);  // recorded seed
  Bytes tile(kTile);
  for (BYTE& b : tile) b = static_cast<BYTE>(random());
  Bytes out(DeflateTileWorstCase(kTile));
  DWORD n = DeflateTile(tile, out);
  ASSERT_NE(n, 0u);
  Bytes back;
  ASSERT_EQ(InflateTile(std::span(out).first(n), back), "");
  EXPECT_EQ(back, tile);
  Bytes small(kTile);
  // Noise does not shrink, so the stream with its 6 extra bytes cannot fit into 16,384. The result
  // 0 cannot be mistaken for a stream, which is never empty.
  EXPECT_EQ(DeflateTile(tile, small), 0u) << "a stream that does not fit is an error, and the tile goes raw";
}

TEST(CompressDeflate, BoundIsAtLeastZlibsOwn) {
  z_stream z{};
  // Negative window bits make zlib produce raw deflate, whose bound leaves out header and trailer.
  // The 6 added below stands for these 2 + 4 bytes.
  ASSERT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -14, 6, Z_DEFAULT_STRATEGY), Z_OK);
  for (DWORD n : {0u, 1u, 100u, kTile, 2 * kTile}) {
    EXPECT_GE(DeflateTileWorstCase(n), deflateBound(&z, n) + 6) << n;
  }
  deflateEnd(&z);
}

}  // namespace
