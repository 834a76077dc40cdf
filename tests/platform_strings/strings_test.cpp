// The lstr family, CompareString, character case and classes, DBCS stepping
// and MulDiv.
#include <climits>
#include <cstring>
#include <string>

#include "tvrtest.h"
#include "win/strings.h"

namespace {

// Checks the ANSI and wide string calls against fixed inputs, mostly as tables of rows walked by a
// loop that streams the row's name or values into each failure. Where both forms of a call exist,
// the same cases are often put through each. The ANSI forms read bytes through the active code
// page, so expected values above 0x7F hold only for the page in force: 1252 by default, 932 in the
// two tests that call PlatSetACP. Tests of failures also look at the last error.
class StringsTest : public PlatTest {};

TEST_F(StringsTest, CopyNCountsTheTerminator) {
  struct Row {
    int max;
    const char* want;  // what the buffer holds; "#" bytes are untouched
  };
  // The limit includes the terminator, so 3 leaves "ab" and a NUL, and 1 leaves an empty string. A
  // limit of 0 writes nothing, not even the NUL, so all eight "#" remain. With 8 the copy ends at
  // the source's own terminator.
  const Row rows[] = {{0, "########"}, {1, ""}, {2, "a"}, {3, "ab"}, {4, "abc"}, {8, "abc"}};
  for (const Row& row : rows) {
    char narrow[8];
    std::memset(narrow, '#', sizeof(narrow));
    EXPECT_EQ(lstrcpynA(narrow, "abc", row.max), narrow) << row.max;
    // After a limit of 0 the buffer has no terminator and strlen would run past its end, so the
    // length is given as 8.
    EXPECT_EQ(std::string(narrow, row.max == 0 ? 8 : std::strlen(narrow)), row.want) << row.max;
    // For limits 1 to 4 the terminator lands at index max - 1 at the latest, so index max must be
    // untouched. A limit of 8 would index outside the array.
    if (row.max > 0 && row.max < 5) {
      EXPECT_EQ(narrow[row.max], '#') << row.max;  // nothing beyond
    }
    WCHAR wide[8];
    std::fill(std::begin(wide), std::end(wide), u'#');
    EXPECT_EQ(lstrcpynW(wide, u"abc", row.max), wide) << row.max;
    // A limit of 0 leaves the wide buffer unterminated, so it can't be read as a string.
    if (row.max > 0) {
      EXPECT_EQ(Narrow(wide), row.want) << row.max;
    }
  }
}

TEST_F(StringsTest, LengthCopyAndConcatenate) {
  EXPECT_EQ(lstrlenA(nullptr), 0);
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenA("four"), 4);
  // The wide length counts 16-bit units, not bytes.
  EXPECT_EQ(lstrlenW(u"\u3042\u3044"), 2);
  char buffer[16];
  EXPECT_EQ(lstrcpyA(buffer, "Tor"), buffer);
  EXPECT_EQ(lstrcatA(buffer, "vane"), buffer);
  EXPECT_STREQ(buffer, "Torvane");
  WCHAR wide[16];
  lstrcpyW(wide, u"ab");
  lstrcatW(wide, u"cd");
  EXPECT_EQ(std::u16string(wide), u"abcd");
  // A null destination or a null source makes the call return null, so the result also tells
  // success from failure.
  EXPECT_EQ(lstrcpyA(nullptr, "x"), nullptr);
  EXPECT_EQ(lstrcatW(wide, nullptr), nullptr);
}

// Both strings are spelled as 1252 bytes. Only signs are kept, because callers of these functions
// may rely on the sign of the result but not on its size.
struct CompareRow {
  const char* a;
  const char* b;
  int cmp;   // sign of lstrcmp
  int cmpi;  // sign of lstrcmpi
};

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST_F(StringsTest, LstrcmpOrder) {
  // Letters decide first and case only breaks ties: "a" sorts before "A", yet "Zeta" sorts after
  // "alpha", where plain byte order would give the reverse in both cases. The last row needs 1252
  // to pair 0xC9 with 0xE9.
  const CompareRow rows[] = {
      {"a", "A", -1, 0},        {"A", "a", 1, 0},      {"abc", "abd", -1, -1}, {"Apple", "apple", 1, 0},
      {"_a", "a", -1, -1},      {"ab", "abc", -1, -1}, {"", "", 0, 0},         {"b", "A", 1, 1},
      {"Zeta", "alpha", 1, 1},  {"a1", "a10", -1, -1}, {"MIXed", "mixED", 1, 0}, {"\xC9t\xE9", "\xE9T\xC9", 1, 0},
  };
  for (const CompareRow& row : rows) {
    std::string name = std::string(row.a) + " vs " + row.b;
    EXPECT_EQ(Sign(lstrcmpA(row.a, row.b)), row.cmp) << name;
    EXPECT_EQ(Sign(lstrcmpiA(row.a, row.b)), row.cmpi) << name;
    WCHAR a[16] = {};
    WCHAR b[16] = {};
    // The wide strings are made from the same bytes, so the ANSI and wide calls must agree on each
    // row. The length -1 converts the terminator too.
    MultiByteToWideChar(1252, 0, row.a, -1, a, 16);
    MultiByteToWideChar(1252, 0, row.b, -1, b, 16);
    EXPECT_EQ(Sign(lstrcmpW(a, b)), row.cmp) << name;
    EXPECT_EQ(Sign(lstrcmpiW(a, b)), row.cmpi) << name;
  }
  // Null is accepted here: it equals null and sorts before "a".
  EXPECT_EQ(lstrcmpiA(nullptr, nullptr), 0);
  EXPECT_LT(lstrcmpA(nullptr, "a"), 0);
  EXPECT_GT(lstrcmpW(u"a", nullptr), 0);
}

TEST_F(StringsTest, CompareStringFlags) {
  struct Row {
    const char* name;
    DWORD flags;
    std::u16string a;
    std::u16string b;
    int want;
  };
  // Each row names the flags and the result they must give. In the nonspace row a precomposed e
  // acute meets an e followed by a combining accent, and the two match once such marks are
  // ignored.
  const Row rows[] = {
      {"case matters", 0, u"abc", u"ABC", CSTR_LESS_THAN},
      {"ignore case", NORM_IGNORECASE, u"abc", u"ABC", CSTR_EQUAL},
      {"ignore symbols", NORM_IGNORESYMBOLS, u"a-b c", u"abc", CSTR_EQUAL},
      {"accents count", 0, u"\u00E9", u"e", CSTR_GREATER_THAN},
      {"ignore nonspace", NORM_IGNORENONSPACE, u"caf\u00E9", u"cafe\u0301", CSTR_EQUAL},
      {"ignore width", NORM_IGNOREWIDTH, u"\uFF21\uFF22", u"AB", CSTR_EQUAL},
      {"ignore kana type", NORM_IGNOREKANATYPE, u"\u30A2", u"\u3042", CSTR_EQUAL},
      {"string sort", SORT_STRINGSORT, u"a", u"b", CSTR_LESS_THAN},
      {"Cyrillic case", NORM_IGNORECASE, u"\u0416", u"\u0436", CSTR_EQUAL},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, row.flags, row.a.c_str(), -1, row.b.c_str(), -1), row.want)
        << row.name;
  }
  // The count 3 cuts the first string to "abc", while -1 reads the second up to its terminator.
  EXPECT_EQ(CompareStringA(0x0407, 0, "abcX", 3, "abc", -1), CSTR_EQUAL);
  // The last error is cleared so that the value read afterwards must come from this call. A result
  // of 0 means failure, since the three comparison results are 1, 2 and 3.
  SetLastError(0);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0x40000, u"a", -1, u"a", -1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  SetLastError(0);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, nullptr, -1, "a", -1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  // The locale is refused even though the strings are equal, so it is checked before any answer is
  // given.
  EXPECT_EQ(CompareStringA(0x1234, 0, "a", -1, "a", -1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(StringsTest, CharUpperOnACharacterOrAString) {
  // A pointer whose high word is 0 carries one character in its low word.
  EXPECT_EQ(CharUpperA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>('a'))),
            reinterpret_cast<LPSTR>(static_cast<UINT_PTR>('A')));
  EXPECT_EQ(CharLowerA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(0xC9))),
            reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(0xE9)));
  EXPECT_EQ(CharUpperA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(0xFF))),
            reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(0x9F)));  // y diaeresis has its capital in 1252
  EXPECT_EQ(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(0x00E9))),
            reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(0x00C9)));
  EXPECT_EQ(CharLowerW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(0x0416))),
            reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(0x0436)));
  // The strings are writable arrays because the conversion works in place and returns the pointer
  // it was given.
  char narrow[] = "Mixed \xE9t\xE9 1";
  EXPECT_EQ(CharUpperA(narrow), narrow);
  EXPECT_STREQ(narrow, "MIXED \xC9T\xC9 1");
  EXPECT_EQ(CharLowerA(narrow), narrow);
  EXPECT_STREQ(narrow, "mixed \xE9t\xE9 1");
  // Sharp s stays as it is in both directions, since its capital form "SS" would not fit a
  // conversion that keeps the length. The full-width letter does change case.
  WCHAR wide[] = u"stra\u00DFe \u0142\u00F3d\u017A \u03C3\uFF41";
  CharUpperW(wide);
  EXPECT_EQ(std::u16string(wide), u"STRA\u00DFE \u0141\u00D3D\u0179 \u03A3\uFF21");
  CharLowerW(wide);
  EXPECT_EQ(std::u16string(wide), u"stra\u00DFe \u0142\u00F3d\u017A \u03C3\uFF41");
}

// The Buff forms go by the count and not by a terminator, and return how many characters they
// processed. A null buffer gives 0 whatever the count.
TEST_F(StringsTest, CharUpperBuffStopsAtTheLength) {
  char narrow[] = "abcdef";
  EXPECT_EQ(CharUpperBuffA(narrow, 3), 3u);
  EXPECT_STREQ(narrow, "ABCdef");
  WCHAR wide[] = u"ABCDEF";
  EXPECT_EQ(CharLowerBuffW(wide, 2), 2u);
  EXPECT_EQ(std::u16string(wide), u"abCDEF");
  EXPECT_EQ(CharUpperBuffW(nullptr, 4), 0u);
}

TEST_F(StringsTest, DoubleByteCharactersKeepTheirBytes) {
  ASSERT_TRUE(PlatSetACP(932));
  // 0x82 0x61 is one character whose trail byte is the value of "a".
  char text[] = "\x82\x61" "a";
  CharUpperA(text);
  EXPECT_STREQ(text, "\x82\x61" "A");
  // The literal is split because a hex escape takes in every hex digit that follows, so an
  // unbroken \x61b would be a single escape.
  char buff[] = "\x82\x61" "b";
  // The count is in bytes: two for the double-byte character and one for "b".
  CharUpperBuffA(buff, 3);
  EXPECT_STREQ(buff, "\x82\x61" "B");
}

TEST_F(StringsTest, CharNextAndPrevFollowLeadBytes) {
  // Under 932 these four bytes are a pair, a "z" and a lead byte with nothing after it.
  const char* s = "\x82\xA0z\x82";
  EXPECT_EQ(CharNextA(s), s + 1);  // 1252: every byte is a character
  EXPECT_EQ(CharPrevA(s, s + 2), s + 1);
  ASSERT_TRUE(PlatSetACP(932));
  EXPECT_EQ(CharNextA(s), s + 2);
  EXPECT_EQ(CharNextA(s + 2), s + 3);
  EXPECT_EQ(CharNextA(s + 3), s + 4);  // a lead byte before the terminator stands alone
  // At the terminator the pointer stays put, so a loop that steps through a string can't run past
  // its end.
  EXPECT_EQ(CharNextA(s + 4), s + 4);
  EXPECT_EQ(CharPrevA(s, s + 3), s + 2);
  // Stepping back from s + 2 must skip the trail byte and land on the lead byte. The start of the
  // string is passed so that the step never goes before it.
  EXPECT_EQ(CharPrevA(s, s + 2), s);
  EXPECT_EQ(CharPrevA(s, s), s);
}

TEST_F(StringsTest, CharacterClasses) {
  struct Row {
    WCHAR c;
    bool alpha, alnum, upper, lower;
  };
  // Letters without case, such as 0x4E00 and 0x3042, are alphabetic but neither upper nor lower.
  // The full-width digit 0xFF11 counts as alphanumeric only, and the multiplication sign 0x00D7 is
  // no letter although its neighbours in the code table are.
  const Row rows[] = {
      {u'a', true, true, false, true},         {u'Z', true, true, true, false},
      {u'5', false, true, false, false},       {u'_', false, false, false, false},
      {u' ', false, false, false, false},      {0x00E9, true, true, false, true},
      {0x00C9, true, true, true, false},       {0x00DF, true, true, false, true},
      {0x00D7, false, false, false, false},    {0x4E00, true, true, false, false},
      {0x3042, true, true, false, false},      {0x0416, true, true, true, false},
      {0xFF11, false, true, false, false},     {0x20AC, false, false, false, false},
  };
  for (const Row& row : rows) {
    // The calls promise only a nonzero value for true, so each result is reduced to a bool before
    // it is compared.
    EXPECT_EQ(IsCharAlphaW(row.c) != 0, row.alpha) << std::hex << static_cast<int>(row.c);
    EXPECT_EQ(IsCharAlphaNumericW(row.c) != 0, row.alnum) << std::hex << static_cast<int>(row.c);
    EXPECT_EQ(IsCharUpperW(row.c) != 0, row.upper) << std::hex << static_cast<int>(row.c);
    EXPECT_EQ(IsCharLowerW(row.c) != 0, row.lower) << std::hex << static_cast<int>(row.c);
  }
  EXPECT_TRUE(IsCharAlphaA('\xC9'));
  EXPECT_TRUE(IsCharUpperA('\xC9'));
  EXPECT_TRUE(IsCharLowerA('\x9C'));  // oe ligature in 1252
  EXPECT_TRUE(IsCharAlphaNumericA('7'));
  // In 1252 the byte 0x80 is the euro sign, which the table above also expects to be no letter.
  EXPECT_FALSE(IsCharAlphaA('\x80'));
}

TEST_F(StringsTest, MulDivRoundsHalfAwayFromZero) {
  struct Row {
    int number, numerator, denominator, want;
  };
  // 5 * 1 / 2 is 2.5 and gives 3, and -2.5 gives -3. The product needs 64 bits: 65536 * 65536
  // overflows an int, yet dividing by 65536 brings it back into range. A zero divisor or a
  // quotient out of range gives -1, as for INT_MIN * -1, which is one more than INT_MAX. The row
  // {-1, 1, 2} reaches the same -1 as a true result, so -1 alone does not prove failure.
  const Row rows[] = {
      {5, 1, 2, 3},          {-5, 1, 2, -3},         {5, -1, 2, -3},       {-5, -1, 2, 3},
      {7, 3, 2, 11},         {1, 1, 3, 0},           {2, 1, 3, 1},         {-1, 1, 2, -1},
      {300, 72, 96, 225},    {1, 1, 0, -1},          {INT_MAX, 2, 1, -1},  {INT_MAX, 2, 2, INT_MAX},
      {INT_MIN, -1, 1, -1},  {INT_MIN, 1, 1, INT_MIN}, {65536, 65536, 65536, 65536}, {0, 5, 7, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(MulDiv(row.number, row.numerator, row.denominator), row.want)
        << row.number << "*" << row.numerator << "/" << row.denominator;
  }
}

}  // namespace
