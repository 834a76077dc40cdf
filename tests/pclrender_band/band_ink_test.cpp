// The inked part of a colour band: the rows and 32-column blocks that the
// drawing bodies record, the drawing that makes the whole band count (drawn
// past the record, or marked by someone else), the whitening of only what
// was inked, and the RGB rows that white rows are sent from unread.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bandtest.h"
#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/hooks/ddihooks.h"
#include "pclrender/device/raster_rows.h"

namespace {

constexpr ULONG kRed = 0x0000FF;

class BandInkRecord : public BandTest {
 protected:
  void SetUp() override {
    BandTest::SetUp();
    dm_ = SmallColourDevmode();
    Open(&dm_, 4000000);
    ASSERT_EQ(pdev_->fColour, 1);
    ASSERT_NE(pdev_->psoBand, nullptr);
    ASSERT_EQ(pdev_->psoBand->iBitmapFormat, static_cast<ULONG>(BMF_24BPP));
    ASSERT_TRUE(DrvStartPage(surface_));
  }
  // A solid red fill of `rect` through the driver's blit hook.
  void Fill(RECTL rect) {
    BRUSHOBJ* red = PlatBrushCreateSolid(surface_, kRed, kRed);
    ASSERT_NE(red, nullptr);
    POINTL origin{0, 0};
    EXPECT_TRUE(PlatDrvBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, red, &origin,
                              0xF0F0));
    PlatBrushDelete(red);
  }
  BYTE* Pixel(LONG x, LONG y) const {
    return static_cast<BYTE*>(pdev_->psoBand->pvScan0) + y * pdev_->psoBand->lDelta + x * 3;
  }
  bool White(LONG x, LONG y) const { return Pixel(x, y)[0] == 0xFF && Pixel(x, y)[1] == 0xFF && Pixel(x, y)[2] == 0xFF; }
  PCLDEVMODE dm_{};
};

TEST_F(BandInkRecord, EachDrawingWidensItsRowsAndBlocks) {
  BANDINKROWS ink{};
  ASSERT_TRUE(GetBandInkRows(pdev_, &ink)) << "the page starts with a band known to be white";
  EXPECT_EQ(ink.lRows, pdev_->psoBand->sizlBitmap.cy);
  EXPECT_EQ(ink.lBlockWords, 2) << "1280 columns are 40 blocks of 32";
  EXPECT_FALSE(InkedBlock(&ink, 10, 0));
  Fill(RECTL{40, 10, 100, 20});   // blocks 1 .. 3 of rows 10 .. 19
  Fill(RECTL{1250, 15, 1300, 25});  // cut at the band's right edge: block 39 of rows 15 .. 24
  ASSERT_TRUE(GetBandInkRows(pdev_, &ink));
  struct Row {
    LONG y, left, right;
  };
  for (const Row& r : {Row{9, 1280, 0}, Row{10, 40, 100}, Row{15, 40, 1280}, Row{19, 40, 1280}, Row{20, 1250, 1280},
                       Row{25, 1280, 0}}) {
    EXPECT_EQ(ink.plLeft[r.y], r.left) << "row " << r.y;
    EXPECT_EQ(ink.plRight[r.y], r.right) << "row " << r.y;
  }
  for (LONG block = 0; block < 40; ++block) {
    EXPECT_EQ(InkedBlock(&ink, 15, block), (block >= 1 && block <= 3) || block == 39) << "row 15 block " << block;
  }
  EXPECT_FALSE(InkedBlock(&ink, 12, 39));
  EXPECT_FALSE(White(40, 10));
  EXPECT_FALSE(White(1279, 24));
}

TEST_F(BandInkRecord, DrawingPastTheRecordMakesTheWholeBandCount) {
  struct Case {
    const char* name;
    bool drawnPast;  // drawn on the band by the engine without the record
    bool marked;     // the band marked as holding drawing without the record
  };
  for (const Case& c : {Case{"drawn past the record", true, false}, Case{"marked by someone else", false, true}}) {
    WhitenBand(pdev_);
    pdev_->wDrawState = 0;
    BANDINKROWS ink{};
    ASSERT_TRUE(GetBandInkRows(pdev_, &ink)) << c.name;
    if (c.drawnPast) {
      BRUSHOBJ black{0, nullptr, 0};
      RECTL rect{500, 300, 510, 310};
      ASSERT_TRUE(EngBitBlt(pdev_->psoBand, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, &black,
                            nullptr, 0xF0F0));
      Fill(RECTL{0, 0, 10, 10});
    }
    if (c.marked) pdev_->wDrawState |= kDrawBandInked;
    EXPECT_FALSE(GetBandInkRows(pdev_, &ink)) << c.name;
    // Until the band is white again, every row counts, and it is all cleared.
    Pixel(700, 700)[0] = 0;
    WhitenBand(pdev_);
    EXPECT_TRUE(White(700, 700)) << c.name;
    EXPECT_TRUE(White(505, 305)) << c.name;
    pdev_->wDrawState = 0;
    EXPECT_TRUE(GetBandInkRows(pdev_, &ink)) << c.name;
  }
}

TEST_F(BandInkRecord, WhiteningClearsOnlyTheInkedBlocks) {
  Fill(RECTL{40, 10, 100, 20});   // blocks 1 .. 3
  Fill(RECTL{300, 10, 310, 20});  // block 9
  // Pixels the record cannot know of (written straight into the bits): one
  // in block 6, which no drawing reached, stays; one in block 3 beside the
  // first fill goes with it.
  Pixel(200, 12)[1] = 0;
  Pixel(110, 12)[1] = 0;
  WhitenBand(pdev_);
  EXPECT_TRUE(White(40, 10));
  EXPECT_TRUE(White(99, 19));
  EXPECT_TRUE(White(309, 19));
  EXPECT_TRUE(White(110, 12));
  EXPECT_FALSE(White(200, 12)) << "a block without recorded drawing is not touched";
  pdev_->wDrawState = 0;  // as the band's sending leaves it
  BANDINKROWS ink{};
  ASSERT_TRUE(GetBandInkRows(pdev_, &ink));
  EXPECT_GE(ink.plLeft[12], ink.plRight[12]) << "the record holds a white band again";
  EXPECT_FALSE(InkedBlock(&ink, 12, 9));
  Pixel(200, 12)[1] = 0xFF;
}

TEST_F(BandInkRecord, MonochromeBandsAreAlwaysClearedWhole) {
  Close();
  PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlPcl5Raster);
  Open(&dm, 0);
  ASSERT_EQ(pdev_->psoBand->iBitmapFormat, static_cast<ULONG>(BMF_1BPP));
  BANDINKROWS ink{};
  EXPECT_FALSE(GetBandInkRows(pdev_, &ink));
  static_cast<BYTE*>(pdev_->psoBand->pvBits)[pdev_->psoBand->cjBits - 1] = 0;
  WhitenBand(pdev_);
  EXPECT_EQ(static_cast<BYTE*>(pdev_->psoBand->pvBits)[pdev_->psoBand->cjBits - 1], 0xFF);
}

// RGB rows sent with where they hold ink give the bytes of the rows read
// whole; an ink record that calls an inked row white shows it is not read.
struct Captured {
  std::vector<BYTE> bytes;
};

DWORD Capture(void* context, const BYTE* data, DWORD count) {
  auto* c = static_cast<Captured*>(context);
  c->bytes.insert(c->bytes.end(), data, data + count);
  return count;
}

std::vector<BYTE> RgbRowBytes(const TestBitmap& rows, LONG count, const BANDINKROWS* ink, LONG inkColumn,
                              LONG columns) {
  Captured captured;
  auto store = std::make_unique<PCLOUTSTORE>();
  PCLOUT out;
  OutInitStore(&out, store.get(), FALSE, Capture, &captured);
  EXPECT_TRUE(SendRgbRows(&out, rows.Row(0) + inkColumn * 3, rows.so->lDelta, static_cast<DWORD>(columns) * 3,
                          static_cast<DWORD>(count), FALSE, ink, inkColumn));
  FlushSpoolBuffer(&out);
  return captured.bytes;
}

TEST(RgbRowsInk, WhiteRowsAndColumnsOutsideTheInkGiveTheSameBytes) {
  constexpr LONG kWidth = 100, kRows = 6;
  TestBitmap rows(kWidth, kRows, BMF_24BPP);
  // Row 1: pixels 3 .. 5 dark red; row 3: the same and pixel 70; row 4 as row
  // 3; rows 0, 2 and 5 white.
  for (LONG y : {1, 3, 4}) {
    for (LONG x = 3; x < 6; ++x) rows.Row(y)[3 * x] = 0x80;
  }
  rows.Row(3)[3 * 70 + 2] = 0x10;
  rows.Row(4)[3 * 70 + 2] = 0x10;
  LONG left[kRows] = {kWidth, 0, kWidth, 3, 0, 40};
  LONG right[kRows] = {0, 64, 0, 71, kWidth, 50};
  DWORD blocks[kRows * 1] = {0, 0x3, 0, 0x7, 0xF, 0x2};
  const BANDINKROWS ink{left, right, blocks, 1, kRows};
  struct Strip {
    const char* name;
    LONG column, columns;
  };
  for (const Strip& s : {Strip{"the whole row", 0, kWidth}, Strip{"a strip from column 50", 50, 50},
                         Strip{"a strip from column 4", 4, 60}}) {
    EXPECT_EQ(RgbRowBytes(rows, kRows, &ink, s.column, s.columns), RgbRowBytes(rows, kRows, nullptr, s.column, s.columns))
        << s.name;
  }
  right[3] = 60;  // pixel 70 of row 3 said to be white
  EXPECT_NE(RgbRowBytes(rows, kRows, &ink, 0, kWidth), RgbRowBytes(rows, kRows, nullptr, 0, kWidth));
}

}  // namespace
