// The colour host raster writer on an enabled colour PDEV: the set-up and
// closing commands, a tile sent whole at its corner, the compression mode
// switches, the deflate form of a black tile, the print direction around
// rotated tiles, 4-bit tiles of an enhanced table, the enhanced variant of
// the colour mode, skipped pages, and bands that cannot be sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "chrtest.h"
#include "decode_pcl.h"
#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/device/compress_deflate.h"

namespace {

using Strings = std::vector<std::string>;

long CountOf(const Strings& all, const std::string& what) {
  return static_cast<long>(std::count(all.begin(), all.end(), what));
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Data transfers and mode commands share the prefix ESC*b, so the last letter tells them apart:
// ESC*b1009M is a mode, ESC*b16384W a transfer. The prefix test runs first, so back() is not
// called on an empty string.
long TransferCount(const Strings& all) {
  return static_cast<long>(
      std::count_if(all.begin(), all.end(), [](const std::string& e) { return StartsWith(e, "ESC*b") && e.back() == 'W'; }));
}

class HostRaster : public ChrTest {};

TEST_F(HostRaster, AllWhiteBandSendsOnlyTheSetUpAndTheClosing) {
  Page(1200, 900, 1);
  TestBitmap band(1200, 540, BMF_24BPP);
  EXPECT_TRUE(SendColorHostRaster(pdev_, band.so, 0, 0));
  const Strings e = Escapes();
  const Strings setUp = {"ESC*r0F", "ESC*v0S", "ESC*v0T", "ESC*v1O", "ESC*v1N", "ESC*l204O", "ESC*v0O", "ESC*v0N"};
  ASSERT_GE(e.size(), setUp.size());
  EXPECT_EQ(Strings(e.end() - static_cast<long>(setUp.size()), e.end()), setUp);
  EXPECT_EQ(TransferCount(e), 0);
  EXPECT_EQ(CountOf(e, "ESC*r1A"), 0);
  EXPECT_EQ(pdev_->pcl5.wTransparency, 0) << "the closing ESC*v0O is what the printer holds";
}

TEST_F(HostRaster, OnePixelInkSendsItsWholeTileAtTheTileCorner) {
  // Printable origin (150, 100) of the test page, logical page at (0, 0):
  // tile columns from -150 in steps of 512, strips from -100 in steps of 128.
  Page(1200, 900, 1, 150, 100);
  TestBitmap band(1200, 540, BMF_24BPP);
  PutPixel(band, 700, 300, 0, 0, 0);
  EXPECT_TRUE(SendColorHostRaster(pdev_, band.so, 0, 0));
  const std::vector<BYTE> bytes = Finish();
  const Strings e = PclEscapes(DecodePcl(bytes));
  // Column edges run -150, 362, 874, so x = 700 lies in the tile from 362; strip edges run -100,
  // 28, 156, 284, 412, so y = 300 lies in the strip from 284.
  const Strings tile = {"ESC*p362X", "ESC*p284Y", "ESC*r128t512S", "ESC*r1A", "ESC*b1009M"};
  auto at = std::search(e.begin(), e.end(), tile.begin(), tile.end());
  ASSERT_NE(at, e.end()) << "cursor at the tile's left and top";
  EXPECT_EQ(TransferCount(e), 1);
  // The two closing commands ESC*v0O and ESC*v0N come last, so the third item from the end is the
  // one that ends the tile's raster.
  EXPECT_EQ(e.end()[-3], "ESC*rB");
  const TileStream s = DecodeTileStream(bytes, 1200, 900, 600, 2);
  EXPECT_TRUE(s.faults.empty());
  ASSERT_EQ(s.tiles.size(), 1u);
  EXPECT_EQ(s.tiles[0].mode, 1009);
  EXPECT_EQ(s.pages[0].At(700, 300), 3) << "black is level 3";
  // The tile covers columns 362 to 873 and rows 284 to 411. The probes sit on either side of its
  // left and bottom edges, so a shift of one pixel there shows up.
  EXPECT_EQ(s.pages[0].CoveredAt(362, 284), 1);
  EXPECT_EQ(s.pages[0].CoveredAt(361, 284), 0);
  EXPECT_EQ(s.pages[0].CoveredAt(873, 411), 1);
  EXPECT_EQ(s.pages[0].CoveredAt(873, 412), 0);
}

TEST_F(HostRaster, DeflateModeIsSentOnceAndRawTilesReturnToModeZero) {
  Page(1600, 600, 1, 0, 0);
  TestBitmap band(1600, 128, BMF_24BPP);
  // Tiles 1, 2 and 3 of the strip hold a dot each; the compressor of the
  // third cannot get its state, so that tile goes out raw.
  PutPixel(band, 10, 10, 0, 0, 0);
  PutPixel(band, 600, 10, 0, 0, 0);
  PutPixel(band, 1100, 10, 0, 0, 0);
  std::vector<BYTE> tile(16384, 0), packed(16557);
  PlatClearFailures();
  ASSERT_GT(DeflateTile(tile, packed), 0u);
  // One trial compression counts the allocations a compressor makes. The failure set below lets
  // through the band's two buffers and two compressors, 2 + 2 * perTile calls, and refuses the
  // later ones, so only the third tile loses its compressor.
  const int perTile = PlatCallCount("EngAllocMem");
  PlatFailCall("EngAllocMem", ERROR_NOT_ENOUGH_MEMORY, -1, 2 + 2 * perTile);
  EXPECT_TRUE(SendColorHostRaster(pdev_, band.so, 0, 0));
  PlatClearFailures();
  const Strings e = Escapes();
  Strings modes;
  for (const std::string& s : e) {
    if (StartsWith(s, "ESC*b") && (s.back() == 'M' || s.back() == 'W')) modes.push_back(s);
  }
  // Mode 1009 goes out once and holds for two transfers. The raw third tile needs ESC*b0M first,
  // or its plain data would be taken for deflate. Its size is 512 x 128 pixels at 2 bits, 16384
  // bytes.
  ASSERT_EQ(modes.size(), 5u);
  EXPECT_EQ(modes[0], "ESC*b1009M");
  EXPECT_EQ(modes[1].back(), 'W');
  EXPECT_EQ(modes[2].back(), 'W');
  EXPECT_EQ(modes[3], "ESC*b0M");
  EXPECT_EQ(modes[4], "ESC*b16384W");
  EXPECT_EQ(CountOf(e, "ESC*b1009M"), 1);
}

TEST_F(HostRaster, BlackTileIsAShortZlibStreamWithFourZeroBytes) {
  Page(512, 128, 1, 0, 0);
  TestBitmap band(512, 128, BMF_24BPP);
  std::fill_n(static_cast<BYTE*>(band.so->pvBits), band.so->cjBits, BYTE{0});
  EXPECT_TRUE(SendColorHostRaster(pdev_, band.so, 0, 0));
  const PclDecoded d = DecodePcl(Finish());
  const PclItem* data = nullptr;
  for (const PclItem& item : d.items) {
    if (StartsWith(item.text, "ESC*b") && item.text.back() == 'W') data = &item;
  }
  ASSERT_NE(data, nullptr);
  ASSERT_LT(data->data.size(), 200u);
  // The two bytes are a zlib header: method 8 with a 16K window, the size of one tile, and 0x6805
  // = 26629 = 31 x 859 meets the header's check. A zlib stream ends with an Adler-32 sum, but here
  // those four bytes are zero, so a reader that verifies the sum would refuse the stream.
  EXPECT_EQ(data->data[0], 0x68);
  EXPECT_EQ(data->data[1], 0x05);
  EXPECT_EQ(Bytes(data->data.end() - 4, data->data.end()), Bytes(4, 0));
  std::vector<uint8_t> tile;
  EXPECT_EQ(InflateTileStream(data->data, 16384, tile), "");
  EXPECT_EQ(tile, std::vector<uint8_t>(16384, 0xFF));
}

TEST_F(HostRaster, RotatedTilesAreFramedByThePrintDirection) {
  struct Row {
    const char* name;
    SHORT orientation;
    const char* direction;
  };
  const Row rows[] = {{"-2", -2, "ESC&a90P"}, {"2", 2, "ESC&a270P"}, {"-1", -1, "ESC&a180P"}};
  for (const Row& row : rows) {
    NextJob();
    Units();
    Page(700, 1100, row.orientation, 0, 0);
    const LONG height = AlignBandHeight(pdev_, 1100);
    TestBitmap band(700, height, BMF_24BPP);
    // The steps of 97 rows and 61 columns are smaller than a tile's short side of 128, so ink
    // falls in several tiles whichever way they lie. The minimum keeps the dots on the page when
    // the aligned band is taller, and inside the band when it is shorter.
    for (LONG y = 0; y < std::min<LONG>(1100, height); y += 97)
      for (LONG x = 0; x < 700; x += 61) PutPixel(band, x, y, 10, 200, 30);
    EXPECT_TRUE(SendColorHostRaster(pdev_, band.so, 0, 0)) << row.name;
    const Strings e = Escapes();
    const long tiles = TransferCount(e);
    EXPECT_GT(tiles, 1) << row.name;
    EXPECT_EQ(CountOf(e, row.direction), tiles) << row.name;
    EXPECT_EQ(CountOf(e, "ESC&a0P"), tiles) << row.name;
    // Equal counts alone would not show the order. The turn must stand right before the raster
    // size, and ESC&a0P right after the end of raster. The loop stops one item early because it
    // reads e[k + 1].
    for (size_t k = 0; k + 1 < e.size(); ++k) {
      if (e[k] == row.direction) {
        EXPECT_EQ(e[k + 1], "ESC*r128t512S") << row.name;
      }
      if (e[k] == "ESC*rB") {
        EXPECT_EQ(e[k + 1], "ESC&a0P") << row.name;
      }
    }
  }
}

TEST_F(HostRaster, EnhancedTableGivesFourBitTiles) {
  // Four threshold planes of a 2 x 3 screen.
  const std::vector<BYTE> table = {2, 3, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120,
                                   130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240};
  Page(800, 300, 1, 0, 0);
  TestBitmap band(800, 384, BMF_24BPP);
  std::minstd_rand noise(5);
  for (LONG y = 0; y < 300; ++y)
    for (LONG x = 0; x < 800; ++x)
      PutPixel(band, x, y, static_cast<BYTE>(noise()), static_cast<BYTE>(x), static_cast<BYTE>(y));
  // The band's two buffers are had; every compressor after them fails, so
  // the tiles go out raw.
  PlatFailCall("EngAllocMem", ERROR_NOT_ENOUGH_MEMORY, -1, 2);
  EXPECT_TRUE(SendHostRasterBand(pdev_, band.so, 0, 0, table, TRUE));
  PlatClearFailures();
  const std::vector<BYTE> bytes = Finish();
  const Strings e = PclEscapes(DecodePcl(bytes));
  // Columns 0 and 512 over strips 0, 128 and 256 make six tiles, each 512 x 128 pixels at 4 bits,
  // 32768 bytes.
  EXPECT_EQ(CountOf(e, "ESC*b32768W"), 6) << "three strips of two tiles, raw";
  EXPECT_EQ(CountOf(e, "ESC*b1009M"), 0);
  const TileStream s = DecodeTileStream(bytes, 800, 300, 600, 4);
  for (const std::string& f : s.faults) ADD_FAILURE() << f;
  ASSERT_EQ(s.pages.size(), 1u);
  for (LONG y = 0; y < 300; ++y) {
    for (LONG x = 0; x < 800; ++x) {
      const BYTE* px = band.Row(y) + x * 3;
      // Pixel (4, 3) uses cell 1 * 3 + 1 = 4, whose thresholds in the four planes are 50, 110, 170
      // and 230. A darkness of 120 reaches the first two and gives 8 | 4 = 12.
      const LONG dark = HostPixelDarkness(px), cell = (y % 2) * 3 + x % 3;
      BYTE want = 0;
      for (LONG plane = 0; plane < 4; ++plane) {
        if (dark >= table[2 + static_cast<size_t>(plane * 6 + cell)]) want = static_cast<BYTE>(want | (8 >> plane));
      }
      ASSERT_EQ(s.pages[0].At(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(HostRaster, EnhancedColourModeStillPrints) {
  // Colour mode 4 (colour variant 7) has no enhanced table in this family;
  // its bands go out with the plain halftone instead of not at all.
  for (WORD variant : {WORD{7}, WORD{9}}) {
    NextJob();
    Units();
    pdev_->wColourVariant = variant;
    pdev_->wBand = 1;
    InkBand(100, 50, 0, 0, 255);
    pdev_->wDrawState |= kDrawBandInked;
    EXPECT_TRUE(SendBand(pdev_));
    EXPECT_EQ(TransferCount(Escapes()), 1) << "variant " << variant;
  }
}

TEST_F(HostRaster, SkippedPageSendsNothing) {
  Page(600, 300, 1);
  TestBitmap band(600, 384, BMF_24BPP);
  PutPixel(band, 5, 5, 0, 0, 0);
  pdev_->bSkipPage = 1;
  (void)Finish();
  NextJob();
  // The commands from Page were drained before this call, so the zero size below belongs to the
  // skipped band alone. Skipping counts as success, and not even the closing commands go out.
  EXPECT_TRUE(SendColorHostRaster(pdev_, band.so, 0, 0));
  EXPECT_EQ(Finish().size(), 0u);
}

TEST_F(HostRaster, BandWithoutItsBuffersFailsAndStillCloses) {
  Page(600, 300, 1);
  TestBitmap band(600, 384, BMF_24BPP);
  PutPixel(band, 5, 5, 0, 0, 0);
  PlatFailCall("EngAllocMem", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
  // ESC*v1O goes out even though the first allocation fails, so the failure path must still send
  // ESC*v0O and ESC*v0N; otherwise later output would print under the raster's settings.
  EXPECT_FALSE(SendColorHostRaster(pdev_, band.so, 0, 0));
  PlatClearFailures();
  const Strings e = Escapes();
  ASSERT_GE(e.size(), 2u);
  EXPECT_EQ(Strings(e.end() - 2, e.end()), (Strings{"ESC*v0O", "ESC*v0N"}));
  EXPECT_EQ(CountOf(e, "ESC*v1O"), 1);
  EXPECT_EQ(TransferCount(e), 0);
}

TEST_F(HostRaster, BandThatCannotBeSentFailsTheBandHook) {
  InkBand(100, 50, 0, 0, 0);
  pdev_->wDrawState |= kDrawBandInked;
  pdev_->wBand = 1;
  pdev_->wBandsWanted = 1;
  PlatFailCall("EngAllocMem", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
  POINTL origin{};
  // With the first EngAllocMem refused the band cannot be sent, and the hook must hand that
  // failure to its caller.
  EXPECT_FALSE(DrvNextBand(surface_, &origin));
  PlatClearFailures();
}

}  // namespace
