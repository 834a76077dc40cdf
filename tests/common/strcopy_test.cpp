// Bounded copies and conversions between UTF-16 and ANSI, the UTF-8 encoder,
// path splitting and the maker-name test, with their count and terminator
// rules checked unit by unit, sentinels included.
#include "common/strcopy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tvrtest.h"

namespace {

// Runs the bounded string routines over tables of rows and compares the destination unit by unit.
// Each buffer in those tables is filled with a sentinel first, so a unit that still holds it was
// not written, and a lost sentinel just past the limit shows an overrun. In the copy, conversion
// and path tables one row drives both the narrow and the wide form, which holds the two to the
// same result. The tests share only these two constants, so they can run in any order.
constexpr WCHAR kSentinelW = 0x7777;
constexpr char kSentinelA = 0x77;

TEST(StrCopy, CopyStringFillsTheWholeDestination) {
  struct Row {
    const char* name;
    const char* source;
    int count;
    std::vector<char> expected;  // the first count units; the sentinel follows
  };
  const Row rows[] = {
      {"cut to one letter", "abc", 2, {'a', 0}},
      {"zero filled", "abc", 8, {'a', 'b', 'c', 0, 0, 0, 0, 0}},
      {"exactly fits", "abc", 4, {'a', 'b', 'c', 0}},
      {"one short", "abc", 3, {'a', 'b', 0}},
      {"only the terminator", "abc", 1, {0}},
      {"count 0 writes nothing", "abc", 0, {}},
      {"negative count writes nothing", "abc", -4, {}},
      {"empty source", "", 3, {0, 0, 0}},
      {"null source", nullptr, 3, {0, 0, 0}},
  };
  for (const Row& row : rows) {
    // A std::u16string cannot stand for null, so a null source becomes an empty string here and
    // the call below passes nullptr itself. The string is a named local because the pointer taken
    // from it must stay valid during the call.
    std::u16string wideSource = row.source != nullptr ? U16(row.source) : u"";
    // Twelve units leave room for the largest count, 8, and the sentinel after it. A row with a
    // larger count needs a larger buffer.
    WCHAR wide[12];
    char narrow[12];
    std::fill(std::begin(wide), std::end(wide), kSentinelW);
    std::fill(std::begin(narrow), std::end(narrow), kSentinelA);
    CopyStringW(wide, row.source != nullptr ? wideSource.c_str() : nullptr, row.count);
    // The narrow copy has to answer 0 in each row, also for a null source and for counts that
    // write nothing.
    EXPECT_EQ(CopyStringA(narrow, row.source, row.count), 0) << row.name;
    size_t n = row.expected.size();
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(wide[i], static_cast<WCHAR>(row.expected[i])) << row.name << " unit " << i;
      EXPECT_EQ(narrow[i], row.expected[i]) << row.name << " byte " << i;
    }
    // For a count of 0 or less the expected list is empty, so n is 0 and this checks that even the
    // first unit was left alone. For "abc" with count 8 it looks at index 8.
    EXPECT_EQ(wide[n], kSentinelW) << row.name;
    EXPECT_EQ(narrow[n], kSentinelA) << row.name;
  }
}

// The conversions: a count of 0 or less is the length plus 1; the unit at the
// count minus 1 is always 0; nothing past the count is written.
TEST(StrCopy, ConversionCountAndTerminatorRules) {
  struct Row {
    const char* name;
    const char* text;
    int count;
    const char* expected;
    int written;  // units at the start of the destination that are checked
  };
  const Row rows[] = {
      {"count 0 is length plus 1", "Hello", 0, "Hello", 6},
      {"negative count is length plus 1", "Hello", -3, "Hello", 6},
      {"cut, last unit zero", "Hello", 3, "He", 3},
      {"exact room", "Hello", 6, "Hello", 6},
      {"count 1 is only a terminator", "Hello", 1, "", 1},
      {"null text", nullptr, 4, "", 1},
  };
  for (const Row& row : rows) {
    WCHAR wide[16];
    std::fill(std::begin(wide), std::end(wide), kSentinelW);
    EXPECT_EQ(CopyStr2Unicode(wide, row.text, row.count), wide) << row.name;
    EXPECT_EQ(Narrow(wide), row.expected) << row.name;
    // A positive count is itself the limit; otherwise the row gives length plus 1. "Hello" with
    // count 0 has limit 6, so unit 5 must be 0 and unit 6 the sentinel. The null text with count 4
    // has limit 4, not its written value of 1, so unit 3 must be 0 as well.
    int limit = row.count <= 0 ? row.written : row.count;
    EXPECT_EQ(wide[limit - 1], 0) << row.name;
    EXPECT_EQ(wide[limit], kSentinelW) << row.name;

    std::u16string source = row.text != nullptr ? U16(row.text) : u"";
    char narrow[16];
    std::fill(std::begin(narrow), std::end(narrow), kSentinelA);
    EXPECT_EQ(CopyUnicode2Str(narrow, row.text != nullptr ? source.c_str() : nullptr, row.count), narrow)
        << row.name;
    EXPECT_STREQ(narrow, row.expected) << row.name;
    EXPECT_EQ(narrow[limit - 1], 0) << row.name;
    EXPECT_EQ(narrow[limit], kSentinelA) << row.name;
  }
}

TEST(StrCopy, ConversionsLongerThanCountAndCodePage) {
  // A destination larger than the text: the last unit is still set to 0.
  WCHAR wide[10];
  std::fill(std::begin(wide), std::end(wide), kSentinelW);
  CopyStr2Unicode(wide, "ab", 8);
  EXPECT_EQ(Narrow(wide), "ab");
  // The text ends at unit 2, but the count of 8 also demands a zero at unit 7. Units 3 to 6 are
  // not checked, so the test leaves their content open.
  EXPECT_EQ(wide[7], 0);
  EXPECT_EQ(wide[8], kSentinelW);
  // The system's ANSI code page (1252): e acute both ways.
  CopyStr2Unicode(wide, "caf\xE9", 0);
  // The buffer still holds the end of the copy above. Count 0 means four letters plus a
  // terminator, so the zero at unit 4 hides those remains from the comparison.
  EXPECT_EQ(std::u16string(wide), u"caf\u00E9");
  char narrow[8];
  CopyUnicode2Str(narrow, u"caf\u00E9", 0);
  EXPECT_STREQ(narrow, "caf\xE9");
  // A null destination is answered with null, which is still the destination pointer that the
  // other calls return.
  EXPECT_EQ(CopyStr2Unicode(nullptr, "x", 2), nullptr);
  EXPECT_EQ(CopyUnicode2Str(nullptr, u"x", 2), nullptr);
}

TEST(StrCopy, Utf8Encoding) {
  struct Row {
    const char* name;
    std::u16string text;
    int size;
    std::vector<BYTE> expected;
  };
  // The size rows follow from one rule: a character is started only while the bytes already
  // written are at most size minus 4, which keeps room for three bytes and the terminator. With
  // size 5, "a" starts at 0 and "b" at 1, but "c" would start at 2 and is refused. With size 7 the
  // second euro starts at 3 and just fits; with size 6 it does not.
  const Row rows[] = {
      {"ASCII", u"Ab", 16, {'A', 'b'}},
      {"two bytes", u"\u00E9", 16, {0xC3, 0xA9}},
      {"largest two-byte unit", u"\u07FF", 16, {0xDF, 0xBF}},
      {"smallest three-byte unit", u"\u0800", 16, {0xE0, 0xA0, 0x80}},
      {"euro sign", u"\u20AC", 16, {0xE2, 0x82, 0xAC}},
      {"surrogates one by one", u"\xD83D\xDE00", 16, {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}},
      {"empty", u"", 16, {}},
      {"stops with size minus 4 passed", u"abcdef", 5, {'a', 'b'}},
      {"size 4 takes one character", u"abcdef", 4, {'a'}},
      {"two euros fill 7 bytes", u"\u20AC\u20AC", 7, {0xE2, 0x82, 0xAC, 0xE2, 0x82, 0xAC}},
      {"one euro in 6 bytes", u"\u20AC\u20AC", 6, {0xE2, 0x82, 0xAC}},
      {"size below 4 writes only the terminator", u"\u20AC", 3, {}},
      {"size 1 writes only the terminator", u"abc", 1, {}},
  };
  for (const Row& row : rows) {
    char buffer[20];
    std::fill(std::begin(buffer), std::end(buffer), kSentinelA);
    LPSTR end = CopyUnicode2utf8(buffer, row.text.c_str(), row.size);
    size_t n = row.expected.size();
    // The result points at the terminator, not at the start of the buffer, so its distance from
    // the start is the byte count. This is an ASSERT because a wrong length makes the byte checks
    // below meaningless.
    ASSERT_EQ(end, buffer + n) << row.name;
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(static_cast<BYTE>(buffer[i]), row.expected[i]) << row.name << i;
    EXPECT_EQ(buffer[n], 0) << row.name;
    EXPECT_EQ(buffer[n + 1], kSentinelA) << row.name;
    EXPECT_LE(static_cast<int>(n) + 1, row.size) << row.name << ": overran the size";
  }
  // With size 0 not even the terminator may be written, which a single char is enough to show.
  char untouched = kSentinelA;
  EXPECT_EQ(CopyUnicode2utf8(&untouched, u"a", 0), &untouched);
  EXPECT_EQ(untouched, kSentinelA);
}

TEST(StrCopy, StripDirPrefix) {
  struct Row {
    const char* name;
    const char* path;
    const char* expected;
  };
  const Row rows[] = {
      {"file in folders", "C:\\WINNT\\System32\\TVRLOG.DLL", "TVRLOG.DLL"},
      {"no backslash", "VJKEW2DA.DLL", "VJKEW2DA.DLL"},
      {"ends in a backslash", "C:\\dir\\", ""},
      {"empty", "", ""},
      {"network name", "\\\\server\\printer", "printer"},
      {"forward slashes are not separators", "a/b", "a/b"},
  };
  for (const Row& row : rows) {
    EXPECT_STREQ(StripDirPrefixA(row.path), row.expected) << row.name;
    std::u16string wide = U16(row.path);
    LPCWSTR rest = StripDirPrefixW(wide.c_str());
    // The result must point into the caller's string, not at a copy. The expected text is the tail
    // of the path, so its offset is the difference of the lengths: 28 minus 10 gives 18 for the
    // first row. This works because the paths are ASCII, with one wide unit for each byte.
    EXPECT_EQ(rest, wide.c_str() + (std::string(row.path).size() - std::string(row.expected).size())) << row.name;
  }
  EXPECT_EQ(StripDirPrefixA(nullptr), nullptr);
  EXPECT_EQ(StripDirPrefixW(nullptr), nullptr);
}

TEST(StrCopy, MakerName) {
  struct Row {
    const char* text;
    BOOL expected;
  };
  // The name must stand at the start of the text, in any letter case, and may be followed by
  // anything. "torvanex" therefore passes, while "Torvan" is one letter short and "Vosk Torvane"
  // has the name too late.
  const Row rows[] = {
      {"Torvane PCL 5e", 1}, {"TORVANE", 1}, {"torvanex", 1}, {"Torvan", 0},
      {"Vosk Torvane", 0},   {"", 0},        {nullptr, 0},
  };
  for (const Row& row : rows) {
    // The text is copied before the call so that a change made in place would show afterwards.
    // Null cannot initialize a std::string and is replaced by an empty one.
    std::string before = row.text != nullptr ? row.text : "";
    EXPECT_EQ(isTorvaneLogo(nullptr, row.text), row.expected) << before;
    if (row.text != nullptr) {
      EXPECT_EQ(std::string(row.text), before) << "the text was changed";
    }
  }
}

}  // namespace
