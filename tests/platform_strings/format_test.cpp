// wsprintfA/W: flags, widths, precisions, size prefixes, narrow and wide
// strings both ways, and the 1024-character limit.
#include <cstdarg>
#include <cstring>
#include <string>

#include "tvrtest.h"
#include "win/strings.h"

namespace {

// Formats text through wvsprintfA/W and wsprintfA/W and compares it with the expected string. FA
// and FW wrap the va_list forms and fold the returned count into their result, so the table tests
// check text and count in one comparison. The limit test calls wsprintfA/W directly, because it
// has to look at the buffer beyond the terminator. Conversions between narrow and wide text expect
// the 1252 code page, where U+20AC is the byte 0x80.
class FormatTest : public PlatTest {};

// The text that wvsprintfA makes, checked against the count it answers.
std::string FA(const char* format, ...) {
  // Larger than the 1024 characters the formatter may write, terminator included.
  char buffer[1100];
  va_list args;
  va_start(args, format);
  int n = wvsprintfA(buffer, format, args);
  va_end(args);
  std::string text(buffer);
  // A count that disagrees with the text comes back as a message in place of the text, so the row
  // fails and shows both. The arguments are C varargs, so their types must match the directives.
  return n == static_cast<int>(text.size()) ? text : "count " + std::to_string(n) + " for " + text;
}

std::u16string FW(const WCHAR* format, ...) {
  WCHAR buffer[1100];
  va_list args;
  va_start(args, format);
  int n = wvsprintfW(buffer, format, args);
  va_end(args);
  std::u16string text(buffer);
  // Same check as in FA, with a fixed text since std::to_string gives only narrow strings.
  return n == static_cast<int>(text.size()) ? text : u"bad count";
}

// The got text is computed while the table is being built, so the conversions of a table have all
// run before its first comparison.
struct Row {
  const char* name;
  std::string got;
  std::string want;
};

TEST_F(FormatTest, NarrowDirectives) {
  // The short forms keep the low 16 bits: 0x18000 becomes 0x8000, printed as -32768, and 0x12345
  // becomes 0x2345, which is 9029. A precision turns off zero padding, so %06.3d of 7 is 007 with
  // three spaces before it. The row after the 64-bit ones proves that %I64d consumes its whole
  // argument, as the next %d would otherwise read the wrong value. An unknown directive loses its
  // percent sign and keeps its letter.
  const Row rows[] = {
      {"decimal", FA("%d", 42), "42"},
      {"width", FA("[%5d]", 42), "[   42]"},
      {"left", FA("[%-5d]", 42), "[42   ]"},
      {"zeros", FA("%05d", 42), "00042"},
      {"zeros after the sign", FA("%05d", -42), "-0042"},
      {"minimum digits", FA("%.3d", 7), "007"},
      {"precision beats zeros", FA("[%06.3d]", 7), "[   007]"},
      {"i", FA("%i", -1), "-1"},
      {"unsigned", FA("%u", -1), "4294967295"},
      {"hex", FA("%x", 255), "ff"},
      {"HEX", FA("%X", 255), "FF"},
      {"alternate hex", FA("%#x", 255), "0xff"},
      {"alternate HEX", FA("%#X", 255), "0XFF"},
      {"alternate zero", FA("%#x", 0), "0"},
      {"padded hex", FA("%08X", 0xBEEF), "0000BEEF"},
      {"long", FA("%ld", -123456L), "-123456"},
      {"long unsigned", FA("%lu", 4000000000UL), "4000000000"},
      {"long hex", FA("%lx", 0xDEADBEEFUL), "deadbeef"},
      {"short", FA("%hd", 0x18000), "-32768"},
      {"short unsigned", FA("%hu", 0x12345), "9029"},
      {"64-bit", FA("%I64d", -5000000000LL), "-5000000000"},
      {"64-bit unsigned", FA("%I64u", 0xFFFFFFFFFFFFFFFFULL), "18446744073709551615"},
      {"64-bit hex", FA("%I64X", 0x123456789ABULL), "123456789AB"},
      {"after 64-bit", FA("%I64d %d", 1LL, 2), "1 2"},
      {"char", FA("%c", 'A'), "A"},
      {"char width", FA("[%3c]", 'A'), "[  A]"},
      {"wide char", FA("%C", 0x20AC), "\x80"},
      {"long char", FA("%lc", 0xE9), "\xE9"},
      {"string", FA("%s", "abc"), "abc"},
      {"string precision", FA("%.2s", "abc"), "ab"},
      {"string width", FA("[%5s]", "abc"), "[  abc]"},
      {"string left", FA("[%-5s]", "abc"), "[abc  ]"},
      {"null string", FA("%s", static_cast<const char*>(nullptr)), "(null)"},
      {"wide string", FA("%S", u"wide"), "wide"},
      {"wide euro", FA("%S", u"\u20AC5"), "\x80" "5"},
      {"forced wide", FA("%ls", u"lw"), "lw"},
      {"forced narrow", FA("%hs", "hn"), "hn"},
      {"pointer", FA("%p", reinterpret_cast<void*>(0x1234)), "00001234"},
      {"percent", FA("100%%"), "100%"},
      {"unknown directive", FA("%q"), "q"},
      {"trailing percent", FA("x%"), "x"},
      {"mixed", FA("%sTvr%sMutex_%d", "Global\\", "Open", 3), "Global\\TvrOpenMutex_3"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.want) << row.name;
}

TEST_F(FormatTest, WideDirectives) {
  struct WideRow {
    const char* name;
    std::u16string got;
    std::u16string want;
  };
  // Plain %s and %c take wide arguments here and %S and %C narrow ones, the reverse of the narrow
  // function. The h and l prefixes fix the width in both.
  const WideRow rows[] = {
      {"wide string", FW(u"%s", u"wide"), u"wide"},
      {"narrow string", FW(u"%S", "narrow"), u"narrow"},
      {"narrow euro", FW(u"%S", "\x80"), u"\u20AC"},
      {"forced narrow", FW(u"%hs", "h"), u"h"},
      {"forced wide", FW(u"%ls", u"l"), u"l"},
      {"wide char", FW(u"%c", 0x3042), u"\u3042"},
      {"narrow char", FW(u"%C", 'x'), u"x"},
      {"numbers", FW(u"%d|%04X|%#x", -7, 0xAB, 16), u"-7|00AB|0x10"},
      {"null string", FW(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)"},
      {"command line", FW(u"%s -p \"%s\"", u"C:\\X.EXE", u"Port 1"), u"C:\\X.EXE -p \"Port 1\""},
  };
  for (const WideRow& row : rows) EXPECT_EQ(row.got, row.want) << row.name;
}

TEST_F(FormatTest, OutputStopsAt1024CharactersWithTheTerminator) {
  std::string longText(2000, 'x');
  char narrow[1100];
  // The filler makes the first untouched character after the terminator visible.
  std::memset(narrow, '#', sizeof(narrow));
  // Of the 2000 characters 1023 are kept, at indexes 0 to 1022, and the terminator takes index
  // 1023.
  EXPECT_EQ(wsprintfA(narrow, "%s", longText.c_str()), 1023);
  EXPECT_EQ(narrow[1022], 'x');
  EXPECT_EQ(narrow[1023], '\0');
  EXPECT_EQ(narrow[1024], '#');
  // Padding counts towards the limit: after "ab" the spaces fill the rest, and the digit 5 is
  // never reached.
  EXPECT_EQ(wsprintfA(narrow, "ab%2000d", 5), 1023);
  EXPECT_EQ(std::string(narrow, 4), "ab  ");
  std::u16string longWide(1500, u'w');
  WCHAR wide[1100];
  std::fill(std::begin(wide), std::end(wide), u'#');
  EXPECT_EQ(wsprintfW(wide, u"%s", longWide.c_str()), 1023);
  EXPECT_EQ(wide[1023], 0);
  EXPECT_EQ(wide[1024], u'#');
  // Literal text of the format is cut at the same place, also after a directive.
  const std::u16string longFormat = u"%s" + std::u16string(1100, u'f');
  std::fill(std::begin(wide), std::end(wide), u'#');
  // Three characters from the argument leave room for 1020 of the 1100 literal ones.
  EXPECT_EQ(wsprintfW(wide, longFormat.c_str(), u"abc"), 1023);
  EXPECT_EQ(std::u16string(wide, 4), u"abcf");
  EXPECT_EQ(wide[1022], u'f');
  EXPECT_EQ(wide[1023], 0);
  EXPECT_EQ(wide[1024], u'#');
  // The 1020 letters leave room for three characters, so the number is cut to 123 and the %s adds
  // nothing.
  const std::string narrowFormat = std::string(1020, 'g') + "%d%s";
  std::memset(narrow, '#', sizeof(narrow));
  EXPECT_EQ(wsprintfA(narrow, narrowFormat.c_str(), 12345, "tail"), 1023);
  // Indexes 1018 to 1022 straddle the end of the letters and the cut number.
  EXPECT_EQ(std::string(narrow + 1018, 5), "gg123");
  EXPECT_EQ(narrow[1024], '#');
}

}  // namespace
