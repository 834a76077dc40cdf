// The test-tree decoders against byte strings worked out by hand from the
// public formats, so that the stream tests can trust them.
#include <gtest/gtest.h>

#include "bytes_text.h"
#include "decode_page.h"
#include "decode_pcl.h"
#include "decode_xl.h"

namespace {

// Taking ints spares the tests a cast on each value; only the low 8 bits are kept.
Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<uint8_t>(x));
  return b;
}

// `seed` is the row before the transfer and `row` the one expected after it. The length of `row`
// also serves as the row width.
struct RowCase {
  const char* name;
  long mode;
  Bytes seed;
  Bytes data;
  Bytes row;
};

TEST(DecodeRaster, ModesGiveTheRowsWorkedOutByHand) {
  // In mode 2, FE repeats the next byte 257 - 254 = 3 times. In mode 3 the top three bits hold the
  // count less one and the low five the offset: 20 replaces two bytes at offset 0 from the current
  // position. In mode 9, 09 is offset 1 with two literals, and A1 is offset 1 with a run of 1 + 2
  // = 3.
  const RowCase cases[] = {
      {"mode 0 raw", 0, {}, B({1, 2, 3}), B({1, 2, 3})},
      {"mode 1 pairs", 1, {}, B({2, 0xAA, 0, 5}), B({0xAA, 0xAA, 0xAA, 5})},
      {"mode 2 literal and run", 2, {}, B({1, 7, 8, 0xFE, 9}), B({7, 8, 9, 9, 9})},
      {"mode 2 no-op 128", 2, {}, B({0x80, 0, 4}), B({4})},
      {"mode 3 replaces at offsets", 3, B({0, 0, 0, 0, 0}), B({0x01, 9, 0x20, 7, 6}), B({0, 9, 7, 6, 0})},
      {"mode 3 offset 31 continues", 3, Bytes(40, 0), B({0x1F, 2, 5}), [] {
         Bytes r(40, 0);
         // Offset 31 says that another offset byte follows, here 2, so the 5 lands at 31 + 2 = 33.
         r[33] = 5;
         return r;
       }()},
      {"mode 9 literal", 9, B({0, 0, 0, 0}), B({0x09, 4, 5}), B({0, 4, 5, 0})},
      {"mode 9 run", 9, B({0, 0, 0, 0, 0}), B({0xA1, 6}), B({0, 6, 6, 6, 0})},
  };
  for (const RowCase& c : cases) {
    // The decoder updates the seed in place, so each case works on a copy.
    Bytes seed = c.seed;
    std::vector<Bytes> rows;
    EXPECT_EQ(DecodeRasterTransfer(c.mode, c.data, c.row.size(), seed, rows, nullptr), "") << c.name;
    ASSERT_EQ(rows.size(), 1u) << c.name;
    EXPECT_EQ(rows[0], c.row) << c.name;
  }
}

TEST(DecodeRaster, AdaptiveBlockKeepsItsRecordsAndSeed) {
  // PackBits row, a delta row, two repeats, then a 16-bit PackBits row.
  Bytes data = B({2, 0, 2, 0xFD, 0x11, 3, 0, 2, 0x01, 0x22, 5, 0, 2, 0xFE, 0, 3, 0xFF, 0xAB, 0xCD});
  Bytes seed;
  std::vector<Bytes> rows;
  std::vector<AdaptiveRecord> records;
  ASSERT_EQ(DecodeRasterTransfer(1008, data, 4, seed, rows, &records), "");
  // The block gives 1 + 1 + 2 + 1 rows from four records. FD repeats 11 four times, the delta
  // record puts 22 at offset 1, and FF repeats the 16-bit unit AB CD twice.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], B({0x11, 0x11, 0x11, 0x11}));
  EXPECT_EQ(rows[1], B({0x11, 0x22, 0x11, 0x11}));
  EXPECT_EQ(rows[3], rows[1]);
  EXPECT_EQ(rows[4], B({0xAB, 0xCD, 0xAB, 0xCD}));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[2].method, 5);
  // For method 5 the value is a number of rows, not of data bytes, and no data follows it.
  EXPECT_EQ(records[2].value, 2);
  // The last record of the block above, now sent alone in mode 5.
  Bytes plain = B({0xFE, 0, 3, 0xFF, 0xAB, 0xCD});
  EXPECT_NE(DecodeRasterTransfer(5, plain, 4, seed, rows, nullptr), "") << "0xFE is only known in mode 1008";
}

TEST(DecodeRaster, CutShortDataIsAFault) {
  Bytes seed;
  std::vector<Bytes> rows;
  // The 5 promises six literal bytes, but two follow.
  EXPECT_NE(DecodeRasterTransfer(2, B({5, 1, 2}), 0, seed, rows, nullptr), "");
  // The record announces 9 bytes of PackBits data and carries one.
  EXPECT_NE(DecodeRasterTransfer(5, B({2, 0, 9, 1}), 0, seed, rows, nullptr), "");
  // An offset byte of 255 calls for yet another one, and the data ends there.
  EXPECT_NE(DecodeRasterTransfer(3, B({0x1F, 255}), 0, seed, rows, nullptr), "");
}

// The stream passes from PJL to PCL to HP-GL/2 and back, and each part has its own way of ending
// an item: a line end, an escape's upper-case letter, or a semicolon. The semicolon inside the
// quoted comment must not end the CO instruction.
TEST(DecodePcl, SplitsPjlEscapesAndHpgl) {
  Bytes stream = PclBytes(
      "ESC%-12345X \"@PJL COMMENT x\\n@PJL ENTER LANGUAGE=PCL\\n\" ESCE ESC&l2a1S ESC*p-5X"
      "ESC%1B \"IN;SC0,300,0,-300PU0,0;CO\\\"Hi;\\\"\" ESC%0A <FF>");
  PclDecoded d = DecodePcl(stream);
  EXPECT_TRUE(d.faults.empty());
  std::vector<std::string> want = {"ESC%-12345X", "@PJL COMMENT x", "@PJL ENTER LANGUAGE=PCL",
                                   "ESCE",        "ESC&l2a1S",      "ESC*p-5X",
                                   "ESC%1B",      "IN",             "SC0,300,0,-300",
                                   "PU0,0",       "CO\"Hi;\"",      "ESC%0A",
                                   "<FF>"};
  EXPECT_EQ(PclTexts(d), want);
  // A combined escape stays one item with a parameter per terminator: item 4 is ESC&l2a1S, with 2a
  // and 1S.
  ASSERT_EQ(d.items[4].params.size(), 2u);
  EXPECT_EQ(d.items[4].params[0].value, "2");
  EXPECT_EQ(d.items[4].params[1].term, 'S');
}

TEST(DecodePcl, RasterTransfersBecomeRows) {
  Bytes stream = PclBytes("ESC*r16S ESC*r1A ESC*b2M ESC*b3W") ;
  // The three data bytes of ESC*b3W are appended raw. In mode 2 the 01 announces two literals, F0
  // and 0F, which fill the 16-pixel row.
  for (int b : {0x01, 0xF0, 0x0F}) stream.push_back(static_cast<uint8_t>(b));
  Bytes tail = PclBytes("ESC*b0M ESC*b1W <xAA> ESC*rB");
  stream.insert(stream.end(), tail.begin(), tail.end());
  PclDecoded d = DecodePcl(stream);
  EXPECT_TRUE(d.faults.empty());
  ASSERT_EQ(d.rows.size(), 2u);
  EXPECT_EQ(d.rows[0], B({0xF0, 0x0F}));
  EXPECT_EQ(d.rows[1], B({0xAA, 0x00})) << "rows are zero-filled to the raster width";
  EXPECT_EQ(PclEscapes(d).back(), "ESC*rB");
}

TEST(DecodePcl, StopsWherePclXlBegins) {
  Bytes stream = PclBytes("ESC%-12345X \"@PJL ENTER LANGUAGE=PCLXL\\n) HP-PCL XL;1;1\\n\"");
  PclDecoded d = DecodePcl(stream);
  // Must hold before the next line, since an offset of 0 would hand the PJL text to DecodeXl.
  ASSERT_NE(d.xlOffset, 0u);
  XlDecoded x = DecodeXl(std::span(stream).subspan(d.xlOffset));
  EXPECT_EQ(x.header, ") HP-PCL XL;1;1");
}

TEST(DecodeXl, ReadsEveryKindOfValue) {
  // Values come before the attribute id they belong to, and the operator byte comes last. Numbers
  // are little-endian: F6 FF is -10, and 00 00 C0 3F is the float 1.5.
  Bytes stream = B({0xD3, 0xF6, 0xFF, 0x14, 0x00, 0xF8, 0x2A, 0x75,             // PageOrigin (-10, 20)
                    0xC8, 0xC1, 0x02, 0x00, 7, 8, 0xF8, 0x81, 0x47,              // CommentData, uint16 length
                    0xC5, 0x00, 0x00, 0xC0, 0x3F, 0xF8, 0x09, 0xE1, 1, 0, 2, 0, 3, 0, 4, 0, 0xF8, 0x42,
                    0xB1, 0xFB, 0x02, 0xAA, 0xBB});
  // The bytes start directly with a tagged value, with no stream header line before it, hence the
  // `false`.
  XlDecoded x = DecodeXl(stream, false);
  EXPECT_TRUE(x.faults.empty());
  std::vector<std::string> want = {"SetPageOrigin PageOrigin=sint16_xy(-10,20)",
                                   "Comment CommentData=ubyte_array(7,8)",
                                   "ReadImage GrayLevel=real32(1.5) BoundingBox=uint16_box(1,2,3,4) data(2)"};
  EXPECT_EQ(XlTexts(x), want);
}

TEST(DecodeXl, MalformedInputIsReported) {
  // The first three streams have no header line and are decoded with `false`; the last consists of
  // the header's binding byte and a line end.
  EXPECT_FALSE(DecodeXl(B({0xC1, 0x01}), false).faults.empty()) << "value cut short";
  EXPECT_FALSE(DecodeXl(B({0xF8, 0x01, 0x41}), false).faults.empty()) << "attribute id without a value";
  EXPECT_FALSE(DecodeXl(B({0xC0, 0x01, 0x41}), false).faults.empty()) << "value without an attribute id";
  EXPECT_FALSE(DecodeXl(B({'(', '\n'})).faults.empty()) << "big-endian binding";
}

TEST(BytesText, XlTextMatchesHandBytes) {
  EXPECT_EQ(XlBytes("sint16_xy(-10,20) PageOrigin SetPageOrigin"), B({0xD3, 0xF6, 0xFF, 0x14, 0x00, 0xF8, 0x2A, 0x75}));
  // An array's length is itself a tagged value, here a one-byte C0 2; the decoder test above uses
  // the two-byte form C1 02 00.
  EXPECT_EQ(XlBytes("ubyte_array(\"AB\") CommentData Comment"), B({0xC8, 0xC0, 2, 'A', 'B', 0xF8, 0x81, 0x47}));
  // data(2) writes FA with a four-byte length and databyte(1) writes FB with a one-byte length,
  // while hex() adds its bytes with no tag.
  EXPECT_EQ(XlBytes("real32(1.5) data(2) databyte(1) hex(61 c8)"),
            B({0xC5, 0, 0, 0xC0, 0x3F, 0xFA, 2, 0, 0, 0, 0xFB, 1, 0x61, 0xC8}));
  // Spaces between tokens are dropped but those inside quotes are kept, and a backslash n in
  // quotes becomes a line feed.
  EXPECT_EQ(PclBytes("ESC&l1S <FF> \"a b\\n\""), B({0x1B, '&', 'l', '1', 'S', 0x0C, 'a', ' ', 'b', '\n'}));
}

// XL text writes operators and attributes as bare names, so a name with both meanings could not be
// turned into one byte.
TEST(BytesText, XlNamesAreUniqueAcrossOperatorsAndAttributes) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int code = 0; code < 256; ++code) {
    std::string op = XlOperatorName(static_cast<uint8_t>(code));
    // Codes without an operator have an empty name and are skipped.
    if (!op.empty()) {
      EXPECT_LT(XlAttributeCode(op), 0) << op;
    }
  }
}

TEST(DecodePcl, PjlLinesMayEndWithCrLf) {
  // These are real CR and LF bytes in the string, unlike the escaped \\n of the other tests.
  // Neither may be left in the item texts.
  PclDecoded d = DecodePcl(PclBytes("ESC%-12345X \"@PJL\r\n@PJL ENTER LANGUAGE = PCL\r\n\" ESCE"));
  std::vector<std::string> want = {"ESC%-12345X", "@PJL", "@PJL ENTER LANGUAGE = PCL", "ESCE"};
  EXPECT_EQ(PclTexts(d), want);
}

TEST(DecodePcl, RowsArePlacedByCursorRasterStartAndYOffset) {
  // 600 units an inch, raster at 300 dpi: one row is 24/7200 inch.
  Bytes stream = PclBytes(
      "ESC&u600D ESC*t300R ESC*p100x+200Y ESC*r1A ESC*b1W <x80> ESC*b2Y ESC*b1W <x40> ESC*rB <FF>"
      "ESC&a720V ESC*r0A ESC*b1W <x01> ESCE ESC*b1W <x02>");
  PclDecoded d = DecodePcl(stream);
  EXPECT_TRUE(d.faults.empty());
  struct Want {
    size_t page;
    long x, y, resolution;
  };
  // Places are in 1/7200 inch. 100 and 200 units of 1/600 inch give 1200 and 2400. The second row
  // lies one row plus the skipped two further down: 2400 + 3 * 24 = 2472. ESC*r0A starts at the
  // left edge, not at the cursor, and 720 decipoints are one inch, 7200. After the reset the row
  // is on a new page at the origin, at the default 75 dpi.
  const Want want[] = {{0, 1200, 2400, 300}, {0, 1200, 2472, 300}, {1, 0, 7200, 300}, {2, 0, 0, 75}};
  // A wrong count must stop the test here, before the loop indexes `places`.
  ASSERT_EQ(d.places.size(), std::size(want));
  for (size_t k = 0; k < std::size(want); ++k) {
    EXPECT_EQ(d.places[k].page, want[k].page) << "row " << k;
    EXPECT_EQ(d.places[k].x, want[k].x) << "row " << k;
    EXPECT_EQ(d.places[k].y, want[k].y) << "row " << k;
    EXPECT_EQ(d.places[k].resolution, want[k].resolution) << "row " << k;
  }
}

TEST(DecodePcl, RasterYOffsetClearsTheSeedRow) {
  // Mode 3: the first row sets FF; after the Y offset an empty delta row
  // repeats a seed of zeros.
  PclDecoded d = DecodePcl(PclBytes("ESC*r8S ESC*r1A ESC*b3M ESC*b2W <x00> <xFF> ESC*b1Y ESC*b0W ESC*rB"));
  EXPECT_TRUE(d.faults.empty());
  // The Y offset moves down without adding a row. If it kept the old seed, the empty delta row
  // would come out as FF again.
  ASSERT_EQ(d.rows.size(), 2u);
  EXPECT_EQ(d.rows[0], B({0xFF}));
  EXPECT_EQ(d.rows[1], B({0x00}));
}

TEST(DecodePcl, ResettingRasterEndReturnsToUnencodedRows) {
  PclDecoded d = DecodePcl(PclBytes("ESC*r8S ESC*r1A ESC*b2M ESC*b2W <x00> <x0F> ESC*rC ESC*r1A ESC*b1W <x81> ESC*rB"));
  EXPECT_TRUE(d.faults.empty());
  ASSERT_EQ(d.blocks.size(), 2u);
  // In mode 2 the byte 81 would start a run of 128 with no byte to repeat; as an unencoded row it
  // is simply 81.
  EXPECT_EQ(d.blocks[1].mode, 0);
  ASSERT_EQ(d.rows.size(), 2u);
  EXPECT_EQ(d.rows[1], B({0x81}));
}

TEST(DecodePcl, PjlCommandWords) {
  // An empty result stands for a line with no command after the prefix, and "?" for a missing
  // prefix, an unknown word or a prefix with no space after it. Case does not matter, and the word
  // comes back in upper case.
  const std::pair<const char*, const char*> cases[] = {
      {"@PJL", ""},           {"@PJL SET RESOLUTION=600", "SET"}, {"@PJL  enter language = PCL", "ENTER"},
      {"@PJL COMMENT x", "COMMENT"}, {"@PJL FROB X", "?"},        {"@PJLSET", "?"},
      {"PJL SET", "?"},       {"@PJL ", ""},
  };
  for (const auto& [line, word] : cases) EXPECT_EQ(PjlCommandOf(line), word) << line;
}

TEST(DecodePcl, CommandTableTellsUnknownEscapes) {
  PclDecoded d = DecodePcl(
      PclBytes("ESCE ESC&l2a1S ESC(8U ESC(s0p12h10V ESC&l5Q ESC*p0x0Y ESC*r1Q ESC9 ESC%-1B ESC*b0M ESC*b0W"));
  // The letter in brackets names the terminator that was not known, as one escape may combine
  // several.
  std::vector<std::string> want = {"ESC&l5Q (Q)", "ESC*r1Q (Q)"};
  EXPECT_EQ(PclUnknownEscapes(d), want);
  EXPECT_EQ(PclCommandName('&', 'l', 'A'), "Page size");
  // An escape of just one character has no group letters, so zeros are passed for them.
  EXPECT_EQ(PclCommandName(0, 0, 'E'), "Printer reset");
  EXPECT_EQ(PclCommandName('*', 'b', 'Q'), "");
}

TEST(DecodePage, RowsAreDrawnAtTheirPlaceAndDifferencesNamed) {
  // One 1-bit row at (9, 1) of a 12 x 3 page at 300 dpi: pixels 9 and 10 black.
  PclDecoded d = DecodePcl(PclBytes("ESC&u300D ESC*t300R ESC*p9X ESC*p1Y ESC*r1A ESC*b1W <xC0> ESC*rB"));
  ASSERT_TRUE(d.faults.empty());
  EXPECT_EQ(PclPageCount(d), 1u);
  std::vector<std::string> problems;
  PclPageImage got = ComposePclPage(d, 0, 12, 3, 300, 1, problems);
  EXPECT_TRUE(problems.empty());
  // C0 is two black pixels. Moved to x 9 they fall on bits 40 and 20 of the second byte, which
  // make 60.
  EXPECT_EQ(got.rows[1], B({0x00, 0x60}));
  const std::vector<std::string> want = {"row 1: 2 pixels differ, the first at x 9 (expected white)"};
  // The first page given is the expected one, so the blank page comes first and the text says
  // "expected white".
  EXPECT_EQ(DiffPclPages(BlankPclPage(12, 3, 1), got), want);
  EXPECT_EQ(DiffPclPages(got, got), std::vector<std::string>{});
  // At x 11 the second black pixel lies off the page; at 600 dpi the row is at another resolution.
  ComposePclPage(DecodePcl(PclBytes("ESC&u300D ESC*t300R ESC*p11X ESC*r1A ESC*b1W <xC0>")), 0, 12, 3, 300, 1, problems);
  ComposePclPage(d, 0, 12, 3, 600, 1, problems);
  // `problems` was still empty before the last two calls, so its entries are theirs, in that
  // order.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("off the page"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("at 300 dpi"), std::string::npos) << problems[1];
}

TEST(DecodePage, RgbRowsReplaceTheirPixels) {
  // Direct-by-pixel 24-bit rows three pixels wide at x 1: red, black, and a
  // third left out of the transfer, which the row's width fills with zeros.
  PclDecoded d = DecodePcl(PclBytes("ESC*t300R ESC*v6W <x00> <x03> <x08> <x08> <x08> <x08> ESC*r3S ESC*p1X ESC*r1A "
                                    "ESC*b6W <xFF> <x00> <x00> <x00> <x00> <x00> ESC*rB"),
                           PclDecodeOptions{24});
  ASSERT_TRUE(d.faults.empty()) << d.faults[0];
  std::vector<std::string> problems;
  PclPageImage got = ComposePclPage(d, 0, 4, 1, 300, 24, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(PclPagePixel(got, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(PclPagePixel(got, 1, 0), 0xFF0000u);
  EXPECT_EQ(PclPagePixel(got, 2, 0), 0x000000u);
  // The pixel filled in by the row's width is black on a white page, so it counts as the third
  // difference below.
  EXPECT_EQ(PclPagePixel(got, 3, 0), 0x000000u);
  const std::vector<std::string> want = {"row 0: 3 pixels differ, the first at x 1 (expected FFFFFF, got FF0000)"};
  EXPECT_EQ(DiffPclPages(BlankPclPage(4, 1, 24), got), want);
  // A difference in size yields one message, not one for each row.
  EXPECT_EQ(DiffPclPages(BlankPclPage(4, 2, 24), got).size(), 1u) << "pages of different sizes";
}

}  // namespace

TEST(DecodePcl, PolylineEncodedNumbersAndFlags) {
  // The triangle (0,0), (100,0), (0,100): a pen-up move, then the pairs
  // (100, 0) and (-100, 100): 100 is 200 in zig-zag (digits 8, then 3), -100 is 201.
  const std::vector<uint8_t> stream = {0x1B, '%', '1', 'B', 'P', 'E', '=', '<', 0xBF, 0xBF, ';', 'P', 'M', '0',
                                       'P',  'E', 'G', 0xC2, 0xBF, 'H', 0xC2, 'G', 0xC2, ';', 'P', 'M', '2'};
  const PclDecoded d = DecodePcl(stream);
  EXPECT_TRUE(d.faults.empty());
  // Numbers are base 64 with the low digit first. A digit has 63 added to it, or 191 when it is
  // the number's last. G is 71 - 63 = 8 and C2 is 194 - 191 = 3, so G C2 is 8 + 3 * 64 = 200, or
  // 100 after zig-zag decoding. H C2 is 201, an odd value and so negative: -100. BF is a lone
  // zero.
  EXPECT_EQ(PclTexts(d), (std::vector<std::string>{"ESC%1B", "PE=<0,0", "PM0", "PE100,0,-100,100", "PM2"}));
  // 47 is a digit that is not marked as the last, so the semicolon cuts the number short.
  const PclDecoded cut = DecodePcl(std::vector<uint8_t>{0x1B, '%', '1', 'B', 'P', 'E', 0x47, ';'});
  EXPECT_EQ(cut.faults.size(), 1u) << "a number without its last digit";
}

TEST(DecodeXl, PathClipAndImageOperators) {
  const std::vector<uint8_t> stream = XlBytes(
      "NewPath sint16_box(10,20,300,400) BoundingBox RectanglePath ubyte(0) ClipRegion SetClipReplace "
      "sint16_xy(0,0) Point SetCursor uint16(2) NumberOfPoints ubyte(3) PointType LinePath data(8) hex(64 00 00 00 "
      "00 00 64 00) CloseSubPath PaintPath uint16(0) StartLine uint16(1) BlockHeight ubyte(0) CompressMode ReadImage "
      "data(4) hex(ff 00 00 00) SetClipToPage");
  const XlDecoded d = DecodeXl(stream, false);
  EXPECT_TRUE(d.faults.empty()) << (d.faults.empty() ? "" : d.faults[0]);
  // The source text puts values first and the operator last; the decoded text names the operator
  // first.
  EXPECT_EQ(XlTexts(d), (std::vector<std::string>{
                            "NewPath", "RectanglePath BoundingBox=sint16_box(10,20,300,400)",
                            "SetClipReplace ClipRegion=ubyte(0)", "SetCursor Point=sint16_xy(0,0)",
                            "LinePath NumberOfPoints=uint16(2) PointType=ubyte(3) data(8)", "CloseSubPath",
                            "PaintPath",
                            "ReadImage StartLine=uint16(0) BlockHeight=uint16(1) CompressMode=ubyte(0) data(4)",
                            "SetClipToPage"}));
  // The texts show only the length of the data, so the bytes are compared here. Operator 4 is
  // LinePath, and its 8 bytes are the little-endian points (100, 0) and (0, 100).
  EXPECT_EQ(d.ops[4].data, (std::vector<uint8_t>{0x64, 0, 0, 0, 0, 0, 0x64, 0}));
}
