// The PCL XL font-download reader over hand-written operator bytes: a font
// in two header pieces with a character of two pieces, a removal, and the
// faults of lengths that disagree and operators out of place.
#include <gtest/gtest.h>

#include "bytes_text.h"
#include "decode_xlfont.h"

namespace {

XlFonts Read(std::string_view text) {
  // DecodeXl sees these bytes through a span, so they need to live until it returns; the decoded
  // operators hold their own copies. The text has no stream header line, hence `false`.
  const std::vector<uint8_t> bytes = XlBytes(text);
  return ReadXlFonts(DecodeXl(bytes, false));
}

// One font runs through the whole life cycle. Its header data 01 02 and 03 must join to three
// bytes while the piece lengths 2 and 1 stay apart, and its two ReadChar operators must end up in
// a single character.
TEST(DecodeXlFont, HeaderPiecesAndCharacterPiecesJoinUnderTheFontName) {
  const XlFonts f = Read(
      "ubyte(0) FontFormat ubyte_array(\"7\") FontName BeginFontHeader "
      "uint16(2) FontHeaderLength ReadFontHeader data(2) hex(01 02) "
      "uint16(1) FontHeaderLength ReadFontHeader data(1) hex(03) EndFontHeader "
      "ubyte_array(\"7\") FontName BeginChar "
      "uint16(40) CharCode uint16(2) CharDataSize ReadChar data(2) hex(AA BB) "
      "uint16(65535) CharCode uint16(1) CharDataSize ReadChar data(1) hex(CC) EndChar "
      "ubyte_array(\"7\") FontName RemoveFont");
  EXPECT_TRUE(f.faults.empty());
  ASSERT_EQ(f.order, std::vector<std::string>{"7"});
  // The font can still be looked up although the stream removed it: RemoveFont is noted in
  // `removed` and leaves `fonts` untouched.
  const XlFontDownload& font = f.fonts.at("7");
  EXPECT_EQ(font.format, 0);
  EXPECT_EQ(font.header, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(font.headerPieces, (std::vector<size_t>{2, 1}));
  ASSERT_EQ(font.chars.size(), 1u);
  ASSERT_EQ(font.chars[0].pieces.size(), 2u);
  EXPECT_EQ(font.chars[0].pieces[0].code, 40);
  EXPECT_EQ(font.chars[0].pieces[0].data, (std::vector<uint8_t>{0xAA, 0xBB}));
  // The largest uint16 has to come through as 65535, not as -1, which would mean a missing code.
  EXPECT_EQ(font.chars[0].pieces[1].code, 65535);
  EXPECT_EQ(f.removed, std::vector<std::string>{"7"});
}

// Each text breaks one rule, such as a declared length of 3 with two bytes of data.
TEST(DecodeXlFont, DisagreeingLengthsAndMisplacedOperatorsAreFaults) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"HeaderLength", "ubyte(0) FontFormat ubyte_array(\"1\") FontName BeginFontHeader "
                       "uint16(3) FontHeaderLength ReadFontHeader data(2) hex(01 02) EndFontHeader"},
      {"CharDataSize", "ubyte(0) FontFormat ubyte_array(\"1\") FontName BeginFontHeader EndFontHeader "
                       "ubyte_array(\"1\") FontName BeginChar uint16(32) CharCode uint16(5) CharDataSize "
                       "ReadChar data(1) hex(00) EndChar"},
      {"UnknownFont", "ubyte_array(\"9\") FontName BeginChar EndChar"},
      {"ReadCharOutside", "uint16(32) CharCode uint16(1) CharDataSize ReadChar data(1) hex(00)"},
      {"LeftOpen", "ubyte(0) FontFormat ubyte_array(\"1\") FontName BeginFontHeader"},
  };
  // Any fault passes, as the wording is not compared; the case name tells which text failed.
  for (const Case& c : cases) EXPECT_FALSE(Read(c.text).faults.empty()) << c.name;
}

}  // namespace
