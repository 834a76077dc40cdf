// The colour host raster test support.
#include "chrtest.h"

#include <memory>

#include "decode_pcl.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/device/pcl5cmd.h"

void ChrTest::SetUp() {
  BandTest::SetUp();
  dm_ = MakeTestDevmode(kTestModels[2], kPdlColorRaster);
  dm_.dmPublic.dmColor = DMCOLOR_COLOR;
  Open(&dm_, 0);
  // A failed ASSERT returns from SetUp at once, so Units is not reached with a PDEV in another
  // mode, and gtest then skips the test body.
  ASSERT_EQ(pdev_->bPdl, kPdlColorRaster);
  ASSERT_NE(pdev_->fColour, 0);
  Units();
}

void ChrTest::Units() {
  PCLOUT out;
  BindPdevOutput(pdev_, &out);
  PclCmd(&out, '&', 'u', 600, 'D');
}

TileStream ChrTest::Tiles(long width, long height, int bits) {
  TileStream s = DecodeTileStream(Finish(), width, height, 600, bits);
  // ADD_FAILURE does not return, so every fault is reported and the caller still gets the decoded
  // stream.
  for (const std::string& f : s.faults) ADD_FAILURE() << f;
  return s;
}

std::vector<std::string> ChrTest::Escapes() { return PclEscapes(DecodePcl(Finish())); }

void ChrTest::Page(LONG width, LONG height, SHORT orientation, SHORT left, SHORT top, SHORT logicalLeft,
                   SHORT logicalTop) {
  PAGEFORMAT& pf = pdev_->pfPage;
  pf.printableWidth = static_cast<SHORT>(width);
  pf.printableLength = static_cast<SHORT>(height);
  pf.paperWidth = static_cast<SHORT>(width + 2 * left);
  pf.paperLength = static_cast<SHORT>(height + top + 40);
  pf.leftMargin = left;
  pf.topMargin = top;
  pf.logicalLeft = logicalLeft;
  pf.logicalTop = logicalTop;
  pf.usedOrientation = orientation;
  // This works out as height + 40 whatever the top margin: height 400 with top 45 gives a paper
  // length of 485 and a page height of 440.
  pdev_->wPageHeight = static_cast<WORD>(pf.paperLength - top);
  // One page a sheet, its cell the printable area: cursor moves unscaled.
  pdev_->wCellWidth = static_cast<WORD>(width);
  pdev_->wCellHeight = static_cast<WORD>(height);
}

BYTE DefaultLevel(const BYTE* rgb, LONG x, LONG y) {
  static const std::unique_ptr<HOSTSCREEN> screen = [] {
    auto s = std::make_unique<HOSTSCREEN>();
    EXPECT_TRUE(PrepareHostScreen(DefaultHostRasterTable(), s.get()));
    return s;
  }();
  // The table's bytes read as the format lays them out, not through the screen.
  const std::span<const BYTE> t = DefaultHostRasterTable();
  // Adding the size after the first remainder keeps negative coordinates on the screen: x = -1
  // gives column 11, where % alone gives -1.
  const LONG cell = ((y % 16 + 16) % 16) * 12 + (x % 12 + 12) % 12;
  const LONG dark = HostPixelDarkness(rgb);
  const LONG base = t[2 + cell];
  BYTE level = 0;
  if (dark >= base) {
    // t holds 2 size bytes, 192 thresholds, 192 list offsets, then lists of a count and its
    // levels. Cell 0 has threshold 43 and a list of seven 2s, so darkness 49 gives 2 and darkness
    // 50, past the list, gives 3.
    const LONG at = 2 + 384 + t[2 + 192 + cell];
    level = dark - base < t[at] ? t[at + 1 + dark - base] : 3;
  }
  EXPECT_EQ(level, screen->abValue[cell][dark]);
  return level;
}

void PutPixel(const TestBitmap& band, LONG x, LONG y, BYTE r, BYTE g, BYTE b) {
  BYTE* px = band.Row(y) + x * 3;
  px[0] = r;
  px[1] = g;
  px[2] = b;
}

void ChrTest::InkBand(LONG x, LONG y, BYTE r, BYTE g, BYTE b) {
  BYTE* px = static_cast<BYTE*>(pdev_->psoBand->pvScan0) + y * pdev_->psoBand->lDelta + x * 3;
  px[0] = r;
  px[1] = g;
  px[2] = b;
}
