// The bitmap record writer: the head fields it owns, the choice between the
// compressed and the stored bits, the page counters, and every record read
// back and expanded by the test tree's own reader.
#include <gtest/gtest.h>

#include "byteorder.h"
#include "pclrender/record/temfdoc.h"
#include "temfrig.h"

namespace {

// One bitmap and the outcome expected for it; `bits` builds the pixel data once the row stride is
// known.
struct BitmapCase {
  const char* name;
  WORD bpp;
  DWORD width;  // pixels
  DWORD rows;
  DWORD compressSetting;  // the PDEV's "Compress" value
  bool compressed;        // what the record must say
  Bytes (*bits)(DWORD stride, DWORD rows);
};

Bytes White(DWORD stride, DWORD rows) { return Bytes(static_cast<size_t>(stride) * rows, 0xFF); }
Bytes Zero(DWORD stride, DWORD rows) { return Bytes(static_cast<size_t>(stride) * rows, 0); }
// The step of 37 makes neighbouring bytes differ, so there are no runs to compress and the writer
// should fall back to the stored bits.
Bytes Distinct(DWORD stride, DWORD rows) {
  Bytes out(static_cast<size_t>(stride) * rows);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<BYTE>(i * 37 + 11);
  return out;
}

TEST_F(RecorderTest, BitmapRecordsCompressWhenItPays) {
  const BitmapCase cases[] = {
      {"24-bit white rows: white runs", 24, 100, 2, 1, true, White},
      {"1-bit rows: PackBits", 1, 64, 4, 1, true, Zero},
      {"8-bit rows that do not compress", 8, 16, 3, 1, false, Distinct},
      {"compression off", 24, 100, 2, 0, false, White},
  };
  for (const BitmapCase& c : cases) {
    PCLDEVMODE dm = Recorded(0, kPdlPclXl);
    ASSERT_TRUE(Begin(&dm)) << c.name;
    // Overwrites the setting that Begin left in the PDEV, so the row alone decides whether
    // compression is on.
    pdev_->dwCompress = c.compressSetting;
    ASSERT_TRUE(DrvStartPage(&so_));
    // Rows are padded to four bytes: 100 pixels of 24 bits are 2400 bits, or 75 DWORDs, or 300
    // bytes; 64 pixels of 1 bit take 8 bytes.
    const DWORD stride = (c.width * c.bpp + 31) / 32 * 4;
    const Bytes bits = c.bits(stride, c.rows);
    // 24-bit pixels carry their own colour and have no table; otherwise there is one entry per
    // pixel value, 2 for 1 bit and 256 for 8 bits.
    const DWORD colours = c.bpp == 24 ? 0 : 1u << c.bpp;
    std::vector<DWORD> table(colours);
    for (DWORD i = 0; i < colours; ++i) table[i] = i * 0x010101;
    Bytes info(TemfBitmapInfoSize(colours));
    // The braces zero the record head, so fields the test does not set have a known value.
    TEMFBITMAP bitmap{};
    bitmap.type = EMR_BITBLT;
    bitmap.infoSize = TemfPutBitmapInfo(info.data(), static_cast<LONG>(stride * 8 / c.bpp),
                                        static_cast<LONG>(c.rows), c.bpp, table.data(), colours);
    bitmap.info = info.data();
    bitmap.bits = bits.data();
    bitmap.stride = stride;
    bitmap.rows = c.rows;
    bitmap.width = stride * 8 / c.bpp;
    bitmap.bitsPerPixel = c.bpp;
    bitmap.compress = TRUE;
    // The writer fills in only the fields it owns; this width is the caller's and is read back
    // from the finished record below.
    Put32Le(bitmap.head + 32, c.width);
    Put32Le(bitmap.head + 40, 0xCC);
    const DWORD recordsBefore = pdev_->cPageRecords;
    const DWORD bytesBefore = pdev_->cbPageRecords;
    ASSERT_TRUE(TemfWriteBitmapRecord(pdev_, &bitmap)) << c.name;
    EXPECT_EQ(pdev_->cPageRecords, recordsBefore + 1) << c.name;
    // For the white rows this adds 104 + 44 + 600 = 748, although the compressed record itself is
    // much smaller.
    EXPECT_EQ(pdev_->cbPageRecords, bytesBefore + 104 + bitmap.infoSize + stride * c.rows)
        << c.name << ": counted at the size before compression";
    ASSERT_TRUE(DrvSendPage(&so_));
    const temfwalk::Walk walk = FinishAndWalk();
    const std::vector<temfwalk::Record> records = walk.OfType(76);
    ASSERT_EQ(records.size(), 1u) << c.name;
    const temfwalk::Record& r = records[0];
    // Compression is marked by the top bit of the type: 76 is 0x4C, so the compressed form is
    // 0x8000004C. The walk finds both under 76.
    EXPECT_EQ(r.type, c.compressed ? 0x8000004Cu : 76u) << c.name;
    // Word takes byte offsets. The head ends at 104, where the bitmap info starts; 84 and 88 give
    // its offset and size, 92 and 96 those of the stored bits, and 100 the size of the bits before
    // compression.
    EXPECT_EQ(r.Word(84), 104u) << c.name;
    // At least one colour entry is counted, even without a table: 24-bit gives 40 + 4 = 44 and
    // 8-bit gives 40 + 1024 = 1064.
    EXPECT_EQ(r.Word(88), 40u + 4 * (colours > 0 ? colours : 1)) << c.name;
    EXPECT_EQ(r.Word(92), 104u + r.Word(88)) << c.name;
    EXPECT_EQ(r.Word(100), stride * c.rows) << c.name;
    EXPECT_EQ(r.size, r.Word(92) + r.Word(96)) << c.name;
    EXPECT_EQ(r.Word(32), c.width) << c.name << ": the caller's fields stay";
    const temfwalk::Bitmap read = temfwalk::ReadBitmap(r);
    ASSERT_TRUE(read.error.empty()) << c.name << ": " << read.error;
    EXPECT_EQ(read.compressed, c.compressed) << c.name;
    EXPECT_EQ(read.bits, bits) << c.name;
    if (c.compressed) {
      EXPECT_LT(r.Word(96), stride * c.rows) << c.name;
    }
  }
}

// The hand-worked record of two 24-bit rows of 100 white pixels: each row
// codes as 0x80 0x64.
TEST_F(RecorderTest, WhiteRowsGoldenRecord) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  ASSERT_TRUE(Begin(&dm));
  ASSERT_TRUE(DrvStartPage(&so_));
  const Bytes bits(600, 0xFF);
  Bytes info(44);
  TEMFBITMAP bitmap{};
  bitmap.type = EMR_BITBLT;
  // The negative height marks rows stored from the top down and must reach the record unchanged,
  // as 0xFFFFFFFE.
  bitmap.infoSize = TemfPutBitmapInfo(info.data(), 100, -2, 24, nullptr, 0);
  bitmap.info = info.data();
  bitmap.bits = bits.data();
  bitmap.stride = 300;
  bitmap.rows = 2;
  bitmap.width = 100;
  bitmap.bitsPerPixel = 24;
  bitmap.compress = TRUE;
  Put32Le(bitmap.head + 24, 10);
  Put32Le(bitmap.head + 28, 20);
  Put32Le(bitmap.head + 32, 100);
  Put32Le(bitmap.head + 36, 2);
  Put32Le(bitmap.head + 40, 0xCC);
  ASSERT_TRUE(TemfWriteBitmapRecord(pdev_, &bitmap));
  ASSERT_TRUE(DrvSendPage(&so_));
  const temfwalk::Walk walk = FinishAndWalk();
  const temfwalk::Record r = walk.OfType(76).at(0);
  // The record size is 104 + 44 + 4 = 152 and the bits begin at 104 + 44 = 148. Four bytes are
  // stored in place of 2 x 300 = 600. In each row pair 0x64 is the run length, 100 pixels.
  Bytes want = Words({0x8000004C, 152, 0, 0, 0, 0, 10, 20, 100, 2, 0xCC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 104, 44, 148,
                      4, 600});
  Append(&want, Words({40, 100, 0xFFFFFFFE, 1 | 24 << 16, 0, 0, 0, 0, 0, 0, 0}));
  Append(&want, Bytes{0x80, 0x64, 0x80, 0x64});
  EXPECT_EQ(Bytes(r.bytes.begin(), r.bytes.end()), want);
}

// Page flags and columns: a grey and a colour, and the columns of the page
// table that they set.
TEST_F(RecorderTest, ColourUseSetsThePageColumns) {
  // column3 is 1 for pure black and white, 2 once a grey appears and 0 once a colour does.
  struct Case {
    const char* name;
    std::vector<DWORD> colours;
    DWORD column3;
  };
  // The last case notes the grey before the colour, so a later colour must override the grey
  // already recorded for the page.
  const Case cases[] = {{"black and white", {0x000000, 0xFFFFFF}, 1},
                        {"a grey", {0x808080}, 2},
                        {"a colour", {0x808080, 0x0000FF}, 0}};
  for (const Case& c : cases) {
    PCLDEVMODE dm = Recorded(0, kPdlPclXl);
    ASSERT_TRUE(Begin(&dm)) << c.name;
    ASSERT_TRUE(DrvStartPage(&so_));
    for (DWORD rgb : c.colours) NoteColourUse(pdev_, rgb);
    TemfSetPageFlags(pdev_, kTemfFlagStretch);
    ASSERT_TRUE(DrvSendPage(&so_));
    const temfwalk::Walk walk = FinishAndWalk();
    ASSERT_EQ(walk.pages.size(), 1u);
    // The index is zero-based, so columns[2] is the third column.
    EXPECT_EQ(walk.pages[0].columns[2], c.column3) << c.name;
    EXPECT_EQ(walk.pages[0].columns[1], 1u) << c.name << ": only stretched bitmaps";
    // The values appear twice, in the page table and in item 33 of the page-end record, and the
    // two must agree.
    const temfwalk::Items end = temfwalk::ReadItems(walk.OfType(115).at(0));
    EXPECT_EQ(end.First(33).Word(0), c.column3) << c.name << ": the page end carries the same columns";
  }
}

// A state record is written only when its value changes; an unusual ROP2
// marks the page.
TEST_F(RecorderTest, StateRecordsOnlyWhenChanged) {
  PCLDEVMODE dm = Recorded(0, kPdlPclXl);
  ASSERT_TRUE(Begin(&dm));
  ASSERT_TRUE(DrvStartPage(&so_));
  // The page start has already recorded 13, so this call succeeds without writing. The first 6
  // writes a record and the second does not, which leaves two records in all.
  ASSERT_TRUE(TemfRecordValue(pdev_, kTemfRop2, 13));
  ASSERT_TRUE(TemfRecordValue(pdev_, kTemfRop2, 6));
  ASSERT_TRUE(TemfRecordValue(pdev_, kTemfRop2, 6));
  ASSERT_TRUE(DrvSendPage(&so_));
  const temfwalk::Walk walk = FinishAndWalk();
  const std::vector<temfwalk::Record> rops = walk.OfType(20);
  ASSERT_EQ(rops.size(), 2u) << "the page start's and the change to 6";
  // The value follows the record's type and size, four bytes each, hence offset 8.
  EXPECT_EQ(rops[1].Word(8), 6u);
  EXPECT_EQ(walk.pages[0].columns[0], 1u) << "an unusual ROP2";
}

}  // namespace
