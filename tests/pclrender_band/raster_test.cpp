// The band writers on an enabled PDEV: 1-bit bands in modes 5 and 1008, the
// block limit, RGB bands, the dispatch of SendBand with its cursor, pattern
// and drawing-state rules, skipped pages and host scaling into an n-up cell.
// Every stream is decoded by tvrdecode.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "bandtest.h"
#include "bytes_text.h"
#include "decode_page.h"
#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/hooks/ddihooks.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/device/compress_adaptive.h"
#include "pclrender/device/pcl5cmd.h"

namespace {

std::vector<BYTE> Methods(const PclRasterBlock& block) {
  std::vector<BYTE> m;
  for (const AdaptiveRecord& r : block.records) m.push_back(r.method);
  return m;
}

// TRUE when `wanted` occurs in `all` in this order (other items may lie between).
bool InOrder(const std::vector<std::string>& all, const std::vector<std::string>& wanted) {
  size_t k = 0;
  for (const std::string& item : all) {
    if (k < wanted.size() && item == wanted[k]) ++k;
  }
  return k == wanted.size();
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + " ";
  return text;
}

class BandRaster : public BandTest {
 protected:
  void SetUp() override {
    BandTest::SetUp();
    dm_ = MakeTestDevmode(kTestModels[0], kPdlPcl5Raster);
    Open(&dm_, 0);
    Prologue();
  }
  // Units and raster resolution of 600 dpi, so the decoder places the rows.
  void Prologue() {
    PCLOUT out;
    BindPdevOutput(pdev_, &out);
    PclCmd(&out, '&', 'u', 600, 'D');
    PclCmd(&out, '*', 't', 600, 'R');
  }
  // A page-less PDEV state for a hand-made band of `rows` rows on a page of
  // the same height.
  void PageOf(LONG rows) {
    pdev_->wPageHeight = static_cast<WORD>(rows);
    pdev_->wBandTop = 0;
    pdev_->wCursorX = 0xFFFF;
  }
  PclDecoded Decoded(unsigned bits = 1) {
    PclDecodeOptions options;
    options.bitsPerPixel = bits;
    PclDecoded d = DecodePcl(Finish(), options);
    EXPECT_TRUE(d.faults.empty()) << (d.faults.empty() ? "" : d.faults[0]);
    return d;
  }
  PCLDEVMODE dm_{};
};

TEST_F(BandRaster, AllWhiteBandAfterAFirstRowIsOnePackBitsRecordAndOneRun) {
  TestBitmap band(64, 12, BMF_1BPP);
  std::vector<Bytes> want = InkRows(band.so, 8);
  PageOf(12);
  SendMonoBand(pdev_, band.so, 0);
  PclDecoded d = Decoded();
  std::vector<std::string> escapes = PclEscapes(d);
  ASSERT_GE(escapes.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(escapes.begin() + 2, escapes.begin() + 6),
            (std::vector<std::string>{"ESC*r0F", "ESC*p0X", "ESC*r1A", "ESC*b5M"}));
  EXPECT_EQ(PclEscapes(d).back(), "ESC*rB");
  ASSERT_EQ(d.blocks.size(), 1u);
  EXPECT_EQ(Methods(d.blocks[0]), (std::vector<BYTE>{ADAPTIVE_PackBits, ADAPTIVE_RepeatRows}));
  EXPECT_EQ(d.blocks[0].records[0].value, 2) << "8 zero bytes as one run";
  EXPECT_EQ(d.blocks[0].records[1].value, 11);
  EXPECT_EQ(PlacedRows(d, 12, 8), want);
}

TEST_F(BandRaster, SixteenBitModeNeedsTheFlagAndAnEvenRowOfFourBytes) {
  struct Row {
    const char* name;
    LONG width;
    WORD flags;
    const char* mode;
    BYTE method;
  };
  const Row rows[] = {
      {"flag bit 1, 4-byte rows", 32, 0x0002, "ESC*b1008M", ADAPTIVE_PackBits16},
      {"flag bit 1, 3-byte rows", 24, 0x0002, "ESC*b5M", ADAPTIVE_PackBits},
      {"no flag, 4-byte rows", 32, 0x0000, "ESC*b5M", ADAPTIVE_PackBits},
      {"flag bit 1, 2-byte rows", 16, 0x0002, "ESC*b5M", ADAPTIVE_PackBits},
  };
  for (const Row& row : rows) {
    NextJob();
    Prologue();
    TestBitmap band(row.width, 3, BMF_1BPP);
    band.Row(0)[0] = 0x00;
    band.Row(1)[1] = 0x55;
    band.Row(2)[1] = 0x55;
    const size_t bytes = static_cast<size_t>(row.width / 8);
    std::vector<Bytes> want = InkRows(band.so, bytes);
    PageOf(3);
    pdev_->colorCaps = row.flags;
    SendMonoBand(pdev_, band.so, 0);
    PclDecoded d = Decoded();
    std::vector<std::string> escapes = PclEscapes(d);
    EXPECT_TRUE(InOrder(escapes, {"ESC*r1A", row.mode})) << row.name << ": " << Joined(escapes);
    ASSERT_EQ(d.blocks.size(), 1u) << row.name;
    EXPECT_EQ(d.blocks[0].records[0].method, row.method) << row.name;
    EXPECT_EQ(PlacedRows(d, 3, bytes), want) << row.name;
  }
}

TEST_F(BandRaster, BlocksCloseAtTheLimitWithTheirLengthAndRestartWithPackBits) {
  // Noise rows of 600 bytes do not compress: about 55 rows fill a block.
  std::mt19937 random(4108);  // recorded seed
  TestBitmap band(4800, 200, BMF_1BPP);
  for (LONG y = 0; y < 200; ++y) {
    for (LONG i = 0; i < 600; ++i) band.Row(y)[i] = static_cast<BYTE>(random());
  }
  std::vector<Bytes> want = InkRows(band.so, 600);
  PageOf(200);
  SendMonoBand(pdev_, band.so, 0);
  PclDecoded d = Decoded();
  ASSERT_GE(d.blocks.size(), 3u);
  size_t block = 0;
  for (const PclItem& item : d.items) {
    if (item.text.size() != 11 || item.text.compare(0, 5, "ESC*b") != 0 || item.text.back() != 'W') continue;
    ASSERT_LT(block, d.blocks.size());
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05zu", d.blocks[block].length);
    EXPECT_EQ(item.text, "ESC*b" + std::string(digits) + "W") << "the five digits hold the length";
    EXPECT_LE(9 + d.blocks[block].length, 0x7FFFu) << "block " << block;
    EXPECT_EQ(d.blocks[block].records[0].method, ADAPTIVE_PackBits) << "block " << block << " starts without seed";
    if (block + 1 < d.blocks.size()) {
      EXPECT_GT(9 + d.blocks[block].length + 3 + 750, 0x7FFFu) << "block " << block << " was full";
    }
    ++block;
  }
  EXPECT_EQ(block, d.blocks.size());
  EXPECT_EQ(PlacedRows(d, 200, 600), want);
}

TEST_F(BandRaster, RgbRowsAreDeltaEncodedOverTheLongerTrimmedLength) {
  pdev_->fColour = 1;
  TestBitmap band(30, 3, BMF_24BPP);
  // Row 0: 20 pixels whose bytes run 10, 11, .. 4B, then 10 white. Row 1: the
  // same with byte 0 at 0F and pixels 18 and 19 white as well, so its trimmed
  // length (54 bytes) is shorter than the seed's (60 bytes). Row 2 equals
  // row 1.
  for (LONG y = 0; y < 2; ++y) {
    for (LONG i = 0; i < (y == 0 ? 60 : 54); ++i) band.Row(y)[i] = static_cast<BYTE>(0x10 + i);
  }
  band.Row(1)[0] = 0x0F;
  std::memcpy(band.Row(2), band.Row(1), 90);
  PageOf(3);
  SendRgbBand(pdev_, band.so);
  PclDecoded d = Decoded(24);
  std::vector<std::string> escapes = PclEscapes(d);
  EXPECT_TRUE(InOrder(escapes, {"ESC*r0F", "ESC*v0S", "ESC*v0T", "ESC*l136O", "ESC*p0X", "ESC*r3t30S", "ESC*r1A",
                                "ESC*b5M"}))
      << Joined(escapes);
  EXPECT_EQ(escapes.back(), "ESC*rB");
  ASSERT_EQ(d.blocks.size(), 1u);
  EXPECT_EQ(Methods(d.blocks[0]), (std::vector<BYTE>{ADAPTIVE_PackBits, ADAPTIVE_DeltaRow, ADAPTIVE_RepeatRows}));
  ASSERT_EQ(d.rows.size(), 3u);
  for (LONG y = 0; y < 3; ++y) {
    EXPECT_EQ(PadRow(d.rows[static_cast<size_t>(y)], 90, 0xFF), Bytes(band.Row(y), band.Row(y) + 90)) << y;
  }
  // The delta row replaces byte 0 (00 0F) and bytes 54..59 with white at
  // offset 53 (BF 16 and six FF), nothing past them: 10 bytes, against 57
  // for PackBits of the whole row (a literal of 54 bytes and a run of 36).
  const AdaptiveRecord& delta = d.blocks[0].records[1];
  EXPECT_EQ(delta.value, 10);
}

TEST_F(BandRaster, PrinterScaledRgbIsPackBitsAndRepeatsTheLastRow) {
  pdev_->fColour = 1;
  pdev_->colorCaps = 0x0020;
  pdev_->pfPage.printableWidth = 30;
  pdev_->pfPage.printableLength = 4;
  pdev_->wCellWidth = 15;
  pdev_->wCellHeight = 2;
  TestBitmap band(30, 4, BMF_24BPP);
  for (LONG y = 0; y < 4; ++y) std::memset(band.Row(y), 0x10, 30);
  PageOf(4);
  SendRgbBand(pdev_, band.so);
  PclDecoded d = Decoded(24);
  std::vector<std::string> escapes = PclEscapes(d);
  // 2 scaled rows are 2 x 720 / 600 + 2 = 4 decipoints; 15 pixels 18.
  EXPECT_TRUE(InOrder(escapes, {"ESC*r0f5t30S", "ESC*t4v18H", "ESC*r3A", "ESC*b5M"})) << Joined(escapes);
  ASSERT_EQ(d.blocks.size(), 1u);
  EXPECT_EQ(Methods(d.blocks[0]), (std::vector<BYTE>{ADAPTIVE_PackBits, ADAPTIVE_PackBits, ADAPTIVE_PackBits,
                                                     ADAPTIVE_PackBits, ADAPTIVE_RepeatRows}));
  EXPECT_EQ(d.blocks[0].records.back().value, 1);
  EXPECT_EQ(d.rows.size(), 5u);
}

// Every raster transfer (ESC*b#W) of `d` holds at most 32,767 bytes, as its
// value field allows.
void ExpectTransfersWithinLimit(const PclDecoded& d, const char* name) {
  size_t largest = 0;
  for (const PclRasterBlock& block : d.blocks) largest = std::max(largest, block.length);
  EXPECT_LE(largest, 32767u) << name;
}

// The decoded page against the RGB band it came from, pixel by pixel.
void ExpectRgbPage(const PclDecoded& d, const TestBitmap& band, LONG width, LONG rows, const char* name) {
  std::vector<std::string> problems;
  const PclPageImage got = ComposePclPage(d, 0, width, rows, 600, 24, problems);
  EXPECT_TRUE(problems.empty()) << name << ": " << (problems.empty() ? "" : problems[0]);
  PclPageImage want = BlankPclPage(width, rows, 24);
  for (LONG y = 0; y < rows; ++y) want.rows[static_cast<size_t>(y)] = Bytes(band.Row(y), band.Row(y) + width * 3);
  const std::vector<std::string> diff = DiffPclPages(want, got);
  EXPECT_TRUE(diff.empty()) << name << ": " << (diff.empty() ? "" : diff[0]);
}

TEST_F(BandRaster, WideRgbRowsGoInStripsThatFitTheTransferLimit) {
  // A row of n bytes can need 3 + n + (n + 127) / 128 bytes as one PackBits
  // record: 32,510 bytes (10,836 pixels, 32,508 bytes) is the widest row whose
  // record fits one transfer of 32,767 bytes. A3 at 1200 dpi is about 14,000
  // pixels wide: noise rows of it go out in two strips side by side, 10,836
  // pixels from the left edge and 3,164 from pixel 10,836, each its own
  // raster graphic placed at the band's top.
  struct Row {
    const char* name;
    LONG width;
    std::vector<std::string> commands;
  };
  const Row rows[] = {
      {"the widest single transfer", 10836, {"ESC*p0X", "ESC*r3t10836S", "ESC*r1A", "ESC*b5M", "ESC*rB"}},
      {"one pixel more: two strips", 10837,
       {"ESC*p0X", "ESC*r3t10836S", "ESC*r1A", "ESC*b5M", "ESC*rB", "ESC*p10836X", "ESC*p0Y", "ESC*r3t1S", "ESC*r1A",
        "ESC*b5M", "ESC*rB"}},
      {"A3 at 1200 dpi", 14000,
       {"ESC*p0X", "ESC*r3t10836S", "ESC*r1A", "ESC*b5M", "ESC*rB", "ESC*p10836X", "ESC*p0Y", "ESC*r3t3164S",
        "ESC*r1A", "ESC*b5M", "ESC*rB"}},
  };
  for (const Row& row : rows) {
    pdev_->fColour = 1;
    std::mt19937 random(4108);  // recorded seed
    TestBitmap band(row.width, 3, BMF_24BPP);
    for (LONG y = 0; y < 2; ++y) {
      for (LONG i = 0; i < row.width * 3; ++i) band.Row(y)[i] = static_cast<BYTE>(random());
    }
    std::memcpy(band.Row(2), band.Row(1), static_cast<size_t>(row.width) * 3);
    PageOf(3);
    pdev_->wCursorY = 0;
    SendRgbBand(pdev_, band.so);
    PclDecoded d = Decoded(24);
    ExpectTransfersWithinLimit(d, row.name);
    std::vector<std::string> raster;
    for (const std::string& e : PclEscapes(d)) {
      if (e.rfind("ESC*p", 0) == 0 || e.rfind("ESC*r", 0) == 0 || e.rfind("ESC*b5M", 0) == 0) raster.push_back(e);
    }
    std::vector<std::string> wanted = {"ESC*r0F"};
    wanted.insert(wanted.end(), row.commands.begin(), row.commands.end());
    EXPECT_EQ(raster, wanted) << row.name;
    ExpectRgbPage(d, band, row.width, 3, row.name);
    NextJob();
    Prologue();
  }
}

TEST_F(BandRaster, PrinterScaledWideRgbStripsShareTheCell) {
  // Half-size cell: the strips of 10,836 and 3,164 pixels are scaled to
  // 5,418 and 1,582 pixels of the 7,000-pixel cell, 6,502 (6,501.6 rounded)
  // and 1,898 (1,898.4) decipoints at 600 dpi; the second starts at pixel
  // 5,418 of the cell.
  pdev_->fColour = 1;
  pdev_->colorCaps = 0x0020;
  pdev_->pfPage.printableWidth = 14000;
  pdev_->pfPage.printableLength = 4;
  pdev_->wCellWidth = 7000;
  pdev_->wCellHeight = 2;
  std::mt19937 random(4108);  // recorded seed
  TestBitmap band(14000, 4, BMF_24BPP);
  for (LONG y = 0; y < 4; ++y) {
    for (LONG i = 0; i < 14000 * 3; ++i) band.Row(y)[i] = static_cast<BYTE>(random());
  }
  PageOf(4);
  pdev_->wCursorY = 0;
  SendRgbBand(pdev_, band.so);
  PclDecoded d = Decoded(24);
  ExpectTransfersWithinLimit(d, "scaled");
  std::vector<std::string> escapes = PclEscapes(d);
  // 2 scaled rows are 2 x 720 / 600 + 2 = 4 decipoints high.
  EXPECT_TRUE(InOrder(escapes, {"ESC*p0X", "ESC*r0f5t10836S", "ESC*t4v6502H", "ESC*r3A", "ESC*b5M", "ESC*rB",
                                "ESC*p5418X", "ESC*p0Y", "ESC*r0f5t3164S", "ESC*t4v1898H", "ESC*r3A", "ESC*b5M",
                                "ESC*rB"}))
      << Joined(escapes);
  // Each strip sends its 4 rows and repeats the last once.
  EXPECT_EQ(d.rows.size(), 10u);
}

TEST_F(BandRaster, SendBandPlacesTheBandAndClearsIt) {
  PDEV* pdev = pdev_;
  ASSERT_NE(pdev->psoBand, nullptr);
  ASSERT_EQ(pdev->wBandHeight, 1650);
  StartBandWalk(pdev);
  pdev->wBandsWanted = 1;
  pdev->wBand = 2;
  pdev->wBandTop = 1650;
  pdev->pcl5.dwPattern = 300;  // a pattern is selected
  static_cast<BYTE*>(pdev->psoBand->pvScan0)[0] = 0x00;
  pdev->wDrawState = kDrawBandInked;
  SendBand(pdev);
  EXPECT_EQ(pdev->wBandsWanted, 2);
  EXPECT_EQ(pdev->wDrawState, 0);
  EXPECT_EQ(pdev->pcl5.dwPattern, 0u);
  EXPECT_EQ(pdev->wCursorX, 0xFFFF);
  EXPECT_EQ(pdev->wCursorY, 0xFFFF);
  EXPECT_EQ(static_cast<BYTE*>(pdev->psoBand->pvScan0)[0], 0xFF) << "the band is white again";
  PclDecoded d = Decoded();
  std::vector<std::string> escapes = PclEscapes(d);
  EXPECT_TRUE(InOrder(escapes, {"ESC*p1650Y", "ESC*v0T", "ESC*r0F", "ESC*p0X", "ESC*r1A", "ESC*b5M", "ESC*rB"}))
      << Joined(escapes);
  ASSERT_FALSE(d.rows.empty());
  EXPECT_EQ(d.places[0].y, 1650 * 12) << "the first row at the band's top";
  EXPECT_EQ(d.rows[0][0], 0xFF);
}

TEST_F(BandRaster, ABandWithoutDrawingIsNotSent) {
  pdev_->wDrawState = 0;
  SendBand(pdev_);
  EXPECT_EQ(pdev_->wDrawState, kDrawBandEmpty);
  EXPECT_EQ(PclEscapes(Decoded()), (std::vector<std::string>{"ESC&u600D", "ESC*t600R"}));
}

TEST_F(BandRaster, ASkippedPageSendsNoRaster) {
  pdev_->pageParity = 1;
  pdev_->wPageCount = 2;
  pdev_->wDrawState = kDrawBandInked;
  static_cast<BYTE*>(pdev_->psoBand->pvScan0)[0] = 0x00;
  SendBand(pdev_);
  EXPECT_EQ(pdev_->bSkipPage, 1);
  EXPECT_EQ(static_cast<BYTE*>(pdev_->psoBand->pvScan0)[0], 0xFF) << "the band is still cleared";
  EXPECT_EQ(PclEscapes(Decoded()), (std::vector<std::string>{"ESC&u600D", "ESC*t600R"}));
}

TEST_F(BandRaster, TheLastBandIsCutAtTheEndOfThePage) {
  TestBitmap band(64, 10, BMF_1BPP);
  for (LONG y = 0; y < 10; ++y) band.Row(y)[0] = 0x00;
  pdev_->wPageHeight = 106;
  pdev_->wBandTop = 100;
  pdev_->wCursorX = 0;
  SendMonoBand(pdev_, band.so, 0);
  PclDecoded d = Decoded();
  EXPECT_EQ(d.rows.size(), 6u);
  EXPECT_FALSE(InOrder(PclEscapes(d), {"ESC*p0X"})) << "the cursor is known to be at the left edge";
}

TEST_F(BandRaster, TheLastBandEndsAtThePrintableAreasLastRow) {
  // The band geometry runs on to the paper's length (row 199), the printable
  // area ends at row 103: of the band at row 100, rows 100 to 103 go out, in
  // 1-bit and in RGB bands.
  for (const bool rgb : {false, true}) {
    pdev_->fColour = rgb ? 1 : 0;
    pdev_->wPageHeight = 200;
    pdev_->pfPage.printableLength = 104;
    pdev_->wCellHeight = 104;
    pdev_->wBandTop = 100;
    pdev_->wCursorX = 0;
    TestBitmap band(16, 10, rgb ? BMF_24BPP : BMF_1BPP);
    for (LONG y = 0; y < 10; ++y) band.Row(y)[0] = 0x00;
    if (rgb) {
      SendRgbBand(pdev_, band.so);
    } else {
      SendMonoBand(pdev_, band.so, 0);
    }
    EXPECT_EQ(Decoded(rgb ? 24 : 1).rows.size(), 4u) << (rgb ? "RGB" : "1-bit");
    NextJob();
    Prologue();
  }
}

TEST_F(BandRaster, ImageStripsAreSentWholeWithoutThePageCommands) {
  TestBitmap strip(16, 4, BMF_1BPP);
  strip.Row(3)[1] = 0x00;
  pdev_->wPageHeight = 2;
  pdev_->wCursorX = 0;
  SendMonoBand(pdev_, strip.so, 1);
  PclDecoded d = Decoded();
  EXPECT_FALSE(InOrder(PclEscapes(d), {"ESC*r0F"})) << Joined(PclEscapes(d));
  EXPECT_TRUE(InOrder(PclEscapes(d), {"ESC*r1A", "ESC*b5M", "ESC*rB"})) << Joined(PclEscapes(d));
  EXPECT_EQ(d.rows.size(), 4u);
}

TEST_F(BandRaster, HostScalingIntoAnNupCell) {
  // A 64 x 40 page placed in a 32 x 20 cell: every 2 x 2 source pixels make
  // one target pixel, black when any of them is.
  pdev_->pfPage.printableWidth = 64;
  pdev_->pfPage.printableLength = 40;
  pdev_->wCellWidth = 32;
  pdev_->wCellHeight = 20;
  TestBitmap band(64, 40, BMF_1BPP);
  for (LONG y = 0; y < 10; ++y) std::memset(band.Row(y), 0x00, 4);  // left half of rows 0..9
  band.Row(39)[7] = 0xFE;                                          // pixel (63, 39)
  PageOf(40);
  SendMonoBand(pdev_, band.so, 0);
  PclDecoded d = Decoded();
  std::vector<Bytes> rows = PlacedRows(d, 20, 4);
  for (size_t y = 0; y < 20; ++y) {
    Bytes want(4, 0);
    if (y < 5) want[0] = want[1] = 0xFF;
    if (y == 19) want[3] = 0x01;
    EXPECT_EQ(rows[y], want) << "row " << y;
  }
}

}  // namespace
