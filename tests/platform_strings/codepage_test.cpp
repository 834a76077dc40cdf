// Code pages: known characters of every supported code page both ways, the
// size protocol of MultiByteToWideChar and WideCharToMultiByte, invalid input,
// default characters, lead bytes and the Rtl conversions.
#include <algorithm>
#include <string>

#include "tvrtest.h"
#include "win/strings.h"

namespace {

// Runs the code page conversions on tables of known bytes and units and on single edge cases,
// checking the returned count, the output and the last error together. The conversions named by
// number do not depend on state. The CP_ACP, CP_OEMCP and Rtl calls follow the current ANSI and
// OEM pages, which PlatSetACP and PlatSetOEMCP change and PlatResetState puts back to 1252 and
// 437. Tests that expect 1252 behaviour from CP_ACP therefore need the default page in force when
// they run.
class CodePageTest : public PlatTest {};

// Bytes and the UTF-16 units they stand for, from the code pages' charts.
struct KnownRow {
  const char* name;
  UINT codePage;
  // Built from a literal, so it ends at the first zero byte and a row cannot hold a NUL. Its
  // size() is passed as the count, which keeps the terminator out of the conversion.
  std::string bytes;
  std::u16string units;
};

// A literal is split where a hex digit follows an escape: in "\x82\xA0" "B" the B would otherwise
// be read as part of the escape. Each row must map one to one, because the same pair is checked in
// both directions.
const KnownRow kKnown[] = {
    {"1252 euro", 1252, "\x80", u"\u20AC"},
    {"1252 e acute", 1252, "\xE9", u"\u00E9"},
    {"1252 hole keeps its C1 value", 1252, "\x81", u"\u0081"},
    {"1250 S caron", 1250, "\x8A", u"\u0160"},
    {"1251 Cyrillic A", 1251, "\xC0", u"\u0410"},
    {"1253 Greek Alpha", 1253, "\xC1", u"\u0391"},
    {"1254 G breve", 1254, "\xD0", u"\u011E"},
    {"1255 alef", 1255, "\xE0", u"\u05D0"},
    {"1256 alef", 1256, "\xC7", u"\u0627"},
    {"1257 A ogonek", 1257, "\xC0", u"\u0104"},
    {"437 e acute", 437, "\x82", u"\u00E9"},
    {"437 full block", 437, "\xDB", u"\u2588"},
    {"850 o slash", 850, "\x9B", u"\u00F8"},
    {"852 e acute", 852, "\x82", u"\u00E9"},
    {"866 Cyrillic A", 866, "\x80", u"\u0410"},
    {"28592 S caron", 28592, "\xA9", u"\u0160"},
    {"28595 Cyrillic A", 28595, "\xB0", u"\u0410"},
    {"932 hiragana a", 932, "\x82\xA0", u"\u3042"},
    {"932 half-width katakana a", 932, "\xB1", u"\uFF71"},
    {"932 mixed", 932, "A\x82\xA0" "B", u"A\u3042B"},
    {"936 first hanzi", 936, "\xB0\xA1", u"\u554A"},
    {"949 first hangul", 949, "\xB0\xA1", u"\uAC00"},
    {"950 one", 950, "\xA4\x40", u"\u4E00"},
    {"1361 first hangul", 1361, "\x88\x61", u"\uAC00"},
    {"UTF-8 euro", CP_UTF8, "\xE2\x82\xAC", u"\u20AC"},
    {"UTF-8 two bytes", CP_UTF8, "\xC3\xA9", u"\u00E9"},
    {"UTF-8 beyond the BMP", CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600"},
};

TEST_F(CodePageTest, KnownCharactersBothWays) {
  for (const KnownRow& row : kKnown) {
    // MB_ERR_INVALID_CHARS makes an unmapped byte fail instead of turning into a replacement. The
    // 1252 byte 0x81 must pass even so, as it maps to U+0081.
    WCHAR wide[16] = {};
    int n = MultiByteToWideChar(row.codePage, MB_ERR_INVALID_CHARS, row.bytes.data(),
                                static_cast<int>(row.bytes.size()), wide, 16);
    // A failed call returns 0, which gives an empty string and a readable mismatch.
    EXPECT_EQ(std::u16string(wide, n > 0 ? n : 0), row.units) << row.name;
    char narrow[16] = {};
    // Starts as TRUE so that the check below passes only if the call itself clears it.
    BOOL used = TRUE;
    // UTF-8 rejects a used-default pointer with ERROR_INVALID_PARAMETER, so those rows pass null
    // and skip the flag check.
    BOOL* usedArg = row.codePage == CP_UTF8 ? nullptr : &used;
    int m = WideCharToMultiByte(row.codePage, 0, row.units.data(), static_cast<int>(row.units.size()), narrow, 16,
                                nullptr, usedArg);
    EXPECT_EQ(std::string(narrow, m > 0 ? m : 0), row.bytes) << row.name;
    if (usedArg != nullptr) {
      EXPECT_FALSE(used) << row.name;
    }
  }
}

TEST_F(CodePageTest, SizeProtocolMultiByte) {
  // A count of -1 includes the terminator: three letters and the zero make 4. An explicit count of
  // 3 gives 3.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0), 3);
  WCHAR out[8];
  // The filler shows which units the call wrote; a zeroed buffer would hide a missing or an
  // unwanted terminator.
  std::fill(std::begin(out), std::end(out), u'#');
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, out, 4), 4);
  // The explicit length 4 keeps the terminator in the expected string, which would otherwise stop
  // at "abc".
  EXPECT_EQ(std::u16string(out, 4), std::u16string(u"abc\0", 4));
  std::fill(std::begin(out), std::end(out), u'#');
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, out, 8), 3);
  EXPECT_EQ(out[3], u'#');  // no terminator when the count excludes it
  SetLastError(0);
  // Three units hold the letters but not the terminator that -1 asks for, so the call fails.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, out, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Double-byte text: two bytes give one unit.
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x82\xA0\x82\xA2", -1, nullptr, 0), 3);
}

TEST_F(CodePageTest, SizeProtocolWideChar) {
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, nullptr, 0, nullptr, nullptr), 4);
  // Two characters of two bytes each and one terminator make 5.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042\u3044", -1, nullptr, 0, nullptr, nullptr), 5);
  // A single UTF-16 unit can need three UTF-8 bytes, so the unit count is no bound for the byte
  // count.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", 1, nullptr, 0, nullptr, nullptr), 3);
  char out[8] = {};
  SetLastError(0);
  // Four bytes hold both characters but not the terminator. One byte more is enough, as the next
  // call shows.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042\u3044", -1, out, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042\u3044", -1, out, 5, nullptr, nullptr), 5);
  EXPECT_EQ(std::string(out, 5), std::string("\x82\xA0\x82\xA2\0", 5));
}

// A buffer too short for single-byte text keeps the units that fit, in both
// directions, and an invalid byte past the room still fails the strict form.
TEST_F(CodePageTest, ShortBufferSingleByte) {
  // The array has one unit more than the call is told about, so the last '#' reveals a write past
  // the stated room.
  WCHAR wide[4];
  std::fill(std::begin(wide), std::end(wide), u'#');
  SetLastError(0);
  // Four source bytes meet room for three units. The call reports failure, yet a, b and U+00E9 are
  // already in the buffer.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab\xE9" "d", 4, wide, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(wide, 4), u"ab\u00E9#");
  SetLastError(0);
  // 0xAA is unassigned in 1253 and sits at index 3, beyond the room of 2. The translation error
  // wins over the buffer error, so the source has to be checked to its end even after the room is
  // used up.
  EXPECT_EQ(MultiByteToWideChar(1253, MB_ERR_INVALID_CHARS, "abc\xAA", 4, wide, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  char bytes[4] = {'#', '#', '#', '#'};
  BOOL used = FALSE;
  SetLastError(0);
  // U+4E00 has no 1252 byte and is the fourth unit, with room for three. It is not written but
  // still sets the flag.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"a\u00E9c\u4E00", 4, bytes, 3, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(bytes, 4), "a\xE9" "c#");
  EXPECT_TRUE(used);  // the unit past the room was looked at too
}

// One call that must return 0 and leave the given error. With nullDst the output pointer is null
// while dstLen is still passed, so a missing buffer can be paired with a nonzero size.
struct BadCallRow {
  const char* name;
  UINT codePage;
  DWORD flags;
  const char* src;
  int srcLen;
  bool nullDst;
  int dstLen;
  DWORD error;
};

TEST_F(CodePageTest, MultiByteArgumentErrors) {
  // Each row spoils one thing in an otherwise good call, so the error code can be tied to that
  // argument. Bad counts, pointers and code pages give ERROR_INVALID_PARAMETER; bad flag bits give
  // ERROR_INVALID_FLAGS.
  const BadCallRow rows[] = {
      {"null source", CP_ACP, 0, nullptr, -1, false, 8, ERROR_INVALID_PARAMETER},
      {"empty count", CP_ACP, 0, "a", 0, false, 8, ERROR_INVALID_PARAMETER},
      {"negative count", CP_ACP, 0, "a", -2, false, 8, ERROR_INVALID_PARAMETER},
      {"null buffer with a size", CP_ACP, 0, "a", -1, true, 8, ERROR_INVALID_PARAMETER},
      {"negative size", CP_ACP, 0, "a", -1, false, -1, ERROR_INVALID_PARAMETER},
      {"unknown code page", 12345, 0, "a", -1, false, 8, ERROR_INVALID_PARAMETER},
      {"precomposed and composite", CP_ACP, MB_PRECOMPOSED | MB_COMPOSITE, "a", -1, false, 8, ERROR_INVALID_FLAGS},
      {"unknown flag", CP_ACP, 0x100, "a", -1, false, 8, ERROR_INVALID_FLAGS},
      {"UTF-8 takes no precomposed", CP_UTF8, MB_PRECOMPOSED, "a", -1, false, 8, ERROR_INVALID_FLAGS},
  };
  for (const BadCallRow& row : rows) {
    WCHAR out[8];
    // Cleared for each row, so an error left by the row before cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(row.codePage, row.flags, row.src, row.srcLen, row.nullDst ? nullptr : out,
                                  row.dstLen),
              0)
        << row.name;
    EXPECT_EQ(GetLastError(), row.error) << row.name;
  }
}

TEST_F(CodePageTest, WideCharArgumentErrors) {
  char out[8];
  BOOL used = FALSE;
  SetLastError(0);
  // The arguments are good except for the used pointer, which UTF-8 does not accept.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", -1, out, 8, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  // UTF-8 also refuses WC_COMPOSITECHECK, here with a null used pointer so that only the flag can
  // be the cause.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_COMPOSITECHECK, u"a", -1, out, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, nullptr, -1, out, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(4242, 0, u"a", -1, out, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

struct InvalidRow {
  const char* name;
  UINT codePage;
  std::string bytes;
  std::u16string replaced;  // what the conversion gives without MB_ERR_INVALID_CHARS
};

TEST_F(CodePageTest, InvalidBytes) {
  // The number of replacements is part of the contract. Overlong C0 AF gives one U+FFFD per byte,
  // and ED A0 80 gives three, but the cut prefix E2 82 gives only one before the A. In 932, 0x0A
  // cannot be a trail byte, so the lead byte alone is replaced and the newline survives. 932
  // replaces with U+30FB and 1253 with a question mark.
  const InvalidRow rows[] = {
      {"UTF-8 cut sequence", CP_UTF8, "a\xC3", u"a\uFFFD"},
      {"UTF-8 overlong", CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"UTF-8 encoded surrogate", CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"UTF-8 broken then ASCII", CP_UTF8, "\xE2\x82" "A", u"\uFFFDA"},
      {"932 lone lead byte", 932, "\x82", u"\u30FB"},
      {"932 unassigned pair", 932, "\x85\x40", u"\u30FB"},
      {"932 lead before ASCII control", 932, "\x82\x0A", u"\u30FB\n"},
      {"1253 unassigned byte", 1253, "\xAA", u"?"},
  };
  for (const InvalidRow& row : rows) {
    WCHAR out[16];
    int len = static_cast<int>(row.bytes.size());
    SetLastError(0);
    // The strict call comes first and must fail; the same bytes are then converted without the
    // flag and must give the replacement text.
    EXPECT_EQ(MultiByteToWideChar(row.codePage, MB_ERR_INVALID_CHARS, row.bytes.data(), len, out, 16), 0)
        << row.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION)) << row.name;
    int n = MultiByteToWideChar(row.codePage, 0, row.bytes.data(), len, out, 16);
    EXPECT_EQ(std::u16string(out, n > 0 ? n : 0), row.replaced) << row.name;
  }
}

TEST_F(CodePageTest, DefaultCharacterAndUsedFlag) {
  char out[16] = {};
  BOOL used = FALSE;
  // The count 3 leaves out the terminator, so n is exactly the length of the text.
  int n = WideCharToMultiByte(1252, 0, u"a\u4E00b", 3, out, 16, nullptr, &used);
  EXPECT_EQ(std::string(out, n), "a?b");
  EXPECT_TRUE(used);
  n = WideCharToMultiByte(1252, WC_DEFAULTCHAR | WC_COMPOSITECHECK, u"a\u4E00b", 3, out, 16, "*", &used);
  EXPECT_EQ(std::string(out, n), "a*b");
  EXPECT_TRUE(used);
  // The needed size is answered with the flag too.
  used = FALSE;
  // A size query writes nothing but still has to map the unit, so it can report that the default
  // character would be used.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u4E00", 1, nullptr, 0, nullptr, &used), 1);
  EXPECT_TRUE(used);
  // The flag is still TRUE from the call before, so this also proves that a clean conversion
  // resets it.
  n = WideCharToMultiByte(1252, 0, u"plain", 5, out, 16, nullptr, &used);
  EXPECT_EQ(n, 5);
  EXPECT_FALSE(used);
  // A double-byte default character in a double-byte code page.
  n = WideCharToMultiByte(932, 0, u"\u00E9", 1, out, 16, "\x81\x45", &used);
  EXPECT_EQ(std::string(out, n), "\x81\x45");
  // Unpaired surrogates become U+FFFD in UTF-8.
  n = WideCharToMultiByte(CP_UTF8, 0, u"\xD800x", 2, out, 16, nullptr, nullptr);
  EXPECT_EQ(std::string(out, n), "\xEF\xBF\xBD" "x");
}

TEST_F(CodePageTest, AnsiAndOemCodePages) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
  // IsDBCSLeadByte answers for the current ANSI page: 0x82 is no lead byte under 1252 but becomes
  // one after the switch to 932.
  EXPECT_FALSE(IsDBCSLeadByte(0x82));
  EXPECT_TRUE(PlatSetACP(932));
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
  WCHAR out[4];
  // CP_ACP is resolved at the time of the call, so the same two bytes now make one unit.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x82\xA0", 2, out, 4), 1);
  EXPECT_EQ(out[0], u'\u3042');
  // A refused page number must leave the page set before in place.
  EXPECT_FALSE(PlatSetACP(4711));
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_TRUE(PlatSetOEMCP(850));
  EXPECT_EQ(MultiByteToWideChar(CP_OEMCP, 0, "\x9B", 1, out, 4), 1);
  EXPECT_EQ(out[0], u'\u00F8');
  PlatResetState();
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
}

TEST_F(CodePageTest, LeadBytes) {
  struct Row {
    UINT codePage;
    BYTE byte;
    BOOL lead;
  };
  // The rows sit mostly at the edges of the ranges: 932 has lead bytes from 0x81 to 0x9F and from
  // 0xE0 to 0xFC, with the single-byte katakana between. UTF-8 reports none, although 0xC3 starts
  // a two-byte sequence.
  const Row rows[] = {
      {932, 0x81, TRUE},  {932, 0x9F, TRUE},  {932, 0xA0, FALSE}, {932, 0xDF, FALSE}, {932, 0xE0, TRUE},
      {932, 0xFC, TRUE},  {932, 0xFD, FALSE}, {936, 0x81, TRUE},  {936, 0x80, FALSE}, {949, 0xFE, TRUE},
      {950, 0xA4, TRUE},  {1361, 0x84, TRUE}, {1361, 0xD4, FALSE}, {1361, 0xD8, TRUE}, {1252, 0x81, FALSE},
      {CP_UTF8, 0xC3, FALSE},
  };
  for (const Row& row : rows) {
    // The cast makes the stream print a number rather than a character.
    EXPECT_EQ(IsDBCSLeadByteEx(row.codePage, row.byte), row.lead) << row.codePage << " " << int(row.byte);
  }
}

TEST_F(CodePageTest, RtlConversionsCutInsteadOfFailing) {
  WCHAR wide[8] = {};
  ULONG bytes = 99;
  // The Rtl calls measure wide text in bytes, not units: three characters give 6.
  EXPECT_EQ(RtlMultiByteToUnicodeN(wide, sizeof(wide), &bytes, "\x80" "ab", 3), STATUS_SUCCESS);
  EXPECT_EQ(bytes, 6u);
  EXPECT_EQ(std::u16string(wide, 3), u"\u20ACab");
  // Five bytes hold two whole units, so 4 are written, the z is dropped and the status is still
  // success.
  EXPECT_EQ(RtlMultiByteToUnicodeN(wide, 5, &bytes, "xyz", 3), STATUS_SUCCESS);
  EXPECT_EQ(bytes, 4u);
  EXPECT_EQ(RtlMultiByteToUnicodeN(wide, 8, nullptr, "q", 1), STATUS_SUCCESS);
  EXPECT_EQ(wide[0], u'q');
  ASSERT_TRUE(PlatSetACP(932));
  char narrow[8] = {};
  // The source size is in bytes as well: 4 means two units, which become two bytes and one byte.
  EXPECT_EQ(RtlUnicodeToMultiByteN(narrow, 8, &bytes, u"\u3042a", 4), STATUS_SUCCESS);
  EXPECT_EQ(bytes, 3u);
  EXPECT_EQ(std::string(narrow, 3), "\x82\xA0" "a");
  // A double-byte character is never split.
  EXPECT_EQ(RtlUnicodeToMultiByteN(narrow, 1, &bytes, u"\u3042", 2), STATUS_SUCCESS);
  EXPECT_EQ(bytes, 0u);
  // Cutting excuses a short buffer, but not a null one with a nonzero size.
  EXPECT_EQ(RtlUnicodeToMultiByteN(nullptr, 4, &bytes, u"a", 2), STATUS_INVALID_PARAMETER);
}

}  // namespace
