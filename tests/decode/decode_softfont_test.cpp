// The soft-font decoder on streams written by hand: a format 20 header, a
// character in two blocks, selection by id, the printed bytes with their
// cursor, and the characters drawn on a page.
#include "decode_softfont.h"

#include <gtest/gtest.h>

#include "bytes_text.h"

namespace {

// A 68-byte format 20 header: baseline 7, cell 8 x 9, symbol set 629,
// name "Hand", 600 dpi.
std::string HeaderBytes() {
  std::string h(68, '\0');
  h[1] = 68;
  h[2] = 20;
  h[3] = 2;
  h[7] = 7;
  h[9] = 8;
  h[11] = 9;
  h[13] = 1;
  h[14] = 0x02;
  h[15] = 0x75;
  h[25] = static_cast<char>(254);
  h[39] = static_cast<char>(255);
  h.replace(48, 4, "Hand");
  h[64] = 0x02;
  h[65] = 0x58;
  h[66] = 0x02;
  h[67] = 0x58;
  return h;
}

std::string Escaped(const std::string& bytes) {
  std::string out;
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : bytes) out += std::string("<x") + hex[c >> 4] + hex[c & 15] + ">";
  return out;
}

TEST(DecodeSoftFont, HeaderCharacterAndPrintedText) {
  // Character 65: 8 x 3 pixels, left 1, top 3, delta x 40 quarter dots; its
  // first row in the first block, two more in a continuation block.
  const std::string stream = "ESC&u600D ESC*c16385D ESC)s68W" + Escaped(HeaderBytes()) +
                             " ESC*c65E ESC(s17W <x04><x00><x0E><x01><x00><x00><x00><x01><x00><x03><x00><x08>"
                             "<x00><x03><x00><x28><xFF> ESC(s4W <x04><x01><x81><xFF>"
                             " ESC(016385X ESC*p100X ESC*p50Y AA <FF>";
  const std::vector<uint8_t> bytes = PclBytes(stream);
  const PclDecoded d = DecodePcl(bytes);
  ASSERT_TRUE(d.faults.empty()) << d.faults.front();
  const PclSoftFonts f = DecodeSoftFonts(bytes, d, 600);
  ASSERT_TRUE(f.faults.empty()) << f.faults.front();
  ASSERT_EQ(f.fonts.count(16385), 1u);
  const PclSoftFont& font = f.fonts.at(16385);
  EXPECT_EQ(font.descriptorSize, 68);
  EXPECT_EQ(font.format, 20);
  EXPECT_EQ(font.fontType, 2);
  EXPECT_EQ(font.baseline, 7);
  EXPECT_EQ(font.cellWidth, 8);
  EXPECT_EQ(font.cellHeight, 9);
  EXPECT_EQ(font.spacing, 1);
  EXPECT_EQ(font.symbolSet, 629);
  EXPECT_EQ(font.typeface, 254);
  EXPECT_EQ(font.lastCode, 255);
  EXPECT_EQ(font.name, "Hand");
  EXPECT_EQ(font.xResolution, 600);
  EXPECT_EQ(font.yResolution, 600);
  ASSERT_EQ(font.chars.count(65), 1u);
  const PclSoftChar& c = font.chars.at(65);
  EXPECT_EQ(c.left, 1);
  EXPECT_EQ(c.top, 3);
  EXPECT_EQ(c.width, 8);
  EXPECT_EQ(c.height, 3);
  EXPECT_EQ(c.deltaX, 40);
  EXPECT_EQ(c.bits, (Bytes{0xFF, 0x81, 0xFF}));
  // Two characters, the second 10 pixels on (40 quarter dots).
  ASSERT_EQ(f.printed.size(), 2u);
  EXPECT_EQ(f.printed[0].x, 100);
  EXPECT_EQ(f.printed[0].y, 50);
  EXPECT_EQ(f.printed[1].x, 110);
  EXPECT_EQ(f.printed[0].fontId, 16385);
  EXPECT_EQ(f.printed[1].code, 65);
  PclPageImage page = BlankPclPage(200, 100, 1);
  std::vector<std::string> problems;
  DrawSoftFontText(f, 0, 0, 0, page, problems);
  EXPECT_TRUE(problems.empty());
  // The first character's rows 47 to 49 from x 101: a frame 8 pixels wide.
  EXPECT_EQ(PclPagePixel(page, 101, 47), 1u);
  EXPECT_EQ(PclPagePixel(page, 108, 47), 1u);
  EXPECT_EQ(PclPagePixel(page, 102, 48), 0u);
  EXPECT_EQ(PclPagePixel(page, 108, 48), 1u);
  EXPECT_EQ(PclPagePixel(page, 100, 47), 0u);
  EXPECT_EQ(PclPagePixel(page, 111, 49), 1u);
  EXPECT_EQ(PclPagePixel(page, 101, 50), 0u);
}

TEST(DecodeSoftFont, FaultsOfMalformedFonts) {
  struct Row {
    const char* name;
    std::string stream;
  };
  const Row rows[] = {
      {"a short header", "ESC*c5D ESC)s10W <x00><x0A><x14><x02><x00><x00><x00><x00><x00><x00>"},
      {"a character of an unknown font",
       "ESC*c9D ESC*c65E ESC(s16W <x04><x00><x0E><x01><x00><x00><x00><x00><x00><x00><x00><x00><x00><x00><x00><x00>"},
      {"a continuation without a character",
       "ESC*c5D ESC)s68W" + Escaped(HeaderBytes()) + " ESC*c66E ESC(s3W <x04><x01><xFF>"},
      {"a character with more rows than its size",
       "ESC*c5D ESC)s68W" + Escaped(HeaderBytes()) +
           " ESC*c66E ESC(s18W <x04><x00><x0E><x01><x00><x00><x00><x00><x00><x01><x00><x08><x00><x01><x00><x00>"
           "<xFF><xFF>"},
  };
  for (const Row& row : rows) {
    const std::vector<uint8_t> bytes = PclBytes(row.stream);
    const PclSoftFonts f = DecodeSoftFonts(bytes, DecodePcl(bytes), 600);
    EXPECT_FALSE(f.faults.empty()) << row.name;
  }
}

TEST(DecodeSoftFont, CodeNeverDownloadedIsAProblem) {
  const std::vector<uint8_t> bytes =
      PclBytes("ESC*c16385D ESC)s68W" + Escaped(HeaderBytes()) + " ESC(016385X ESC*p10X ESC*p10Y B");
  const PclSoftFonts f = DecodeSoftFonts(bytes, DecodePcl(bytes), 600);
  PclPageImage page = BlankPclPage(50, 50, 1);
  std::vector<std::string> problems;
  DrawSoftFontText(f, 0, 0, 0, page, problems);
  EXPECT_EQ(problems.size(), 1u);
}

}  // namespace
