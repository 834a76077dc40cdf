// The stand-in platform's UTF-8 decoder and encoders: byte sequences worked
// out by hand from the UTF-8 rules (RFC 3629), each with the characters it
// decodes to and how far each step moves.
#include <string>
#include <vector>

#include "platform/text.h"
#include "tvrtest.h"

namespace {

// Checks UTF-8 decoding one step at a time, then the conversion of whole strings in both
// directions. The rows of this type drive the step test, which calls the decoder until the bytes
// run out and compares both the characters and the positions it collected. Malformed input is
// never dropped or passed through: it becomes U+FFFD, and the rows fix how many of them each
// sequence yields. The string tests repeat the hardest cases and add unpaired surrogates.
struct DecodeRow {
  const char* name;
  std::string bytes;
  std::u32string chars;     // U+FFFD for each malformed piece
  std::vector<size_t> ends;  // where each step leaves the position
};

// A cut sequence that was valid so far is one piece: E2 82 gives a single U+FFFD and moves 2. If
// the second byte can't follow the lead, the lead alone is replaced and decoding resumes at the
// next byte, so E0 9F BF gives three, ending at 1, 2 and 3.
const DecodeRow kDecodeRows[] = {
    {"ASCII", "A", U"A", {1}},
    {"NUL byte", std::string("\0", 1), std::u32string(1, U'\0'), {1}},
    {"two bytes, lowest", "\xC2\x80", U"\u0080", {2}},
    {"two bytes, highest", "\xDF\xBF", U"\u07FF", {2}},
    {"three bytes, lowest", "\xE0\xA0\x80", U"\u0800", {3}},
    {"three bytes, euro", "\xE2\x82\xAC", U"\u20AC", {3}},
    {"last before the surrogates", "\xED\x9F\xBF", U"\uD7FF", {3}},
    {"first after the surrogates", "\xEE\x80\x80", U"\uE000", {3}},
    {"three bytes, highest", "\xEF\xBF\xBF", U"\uFFFF", {3}},
    {"four bytes, lowest", "\xF0\x90\x80\x80", U"\U00010000", {4}},
    {"four bytes, highest", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", {4}},
    {"overlong NUL", "\xC0\x80", U"\uFFFD\uFFFD", {1, 2}},
    {"overlong slash", "\xC1\xBF", U"\uFFFD\uFFFD", {1, 2}},
    {"overlong three bytes", "\xE0\x9F\xBF", U"\uFFFD\uFFFD\uFFFD", {1, 2, 3}},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD", {1, 2, 3, 4}},
    {"high surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", {1, 2, 3}},
    {"low surrogate", "\xED\xBF\xBF", U"\uFFFD\uFFFD\uFFFD", {1, 2, 3}},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", {1, 2, 3, 4}},
    {"lead byte F5", "\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", {1, 2, 3, 4}},
    {"lead byte FF", "\xFF", U"\uFFFD", {1}},
    {"lone continuation", "\x80" "A", U"\uFFFDA", {1, 2}},
    {"cut two-byte", "\xC3", U"\uFFFD", {1}},
    {"cut three-byte", "\xE2\x82", U"\uFFFD", {2}},
    {"cut four-byte", "\xF0\x9F\x98", U"\uFFFD", {3}},
    {"broken three-byte then ASCII", "\xE2\x82" "A", U"\uFFFDA", {2, 3}},
    {"lead then lead", "\xC3\xC3\xA9", U"\uFFFD\u00E9", {1, 3}},
};

TEST(Utf8Test, DecodesStrictly) {
  for (const DecodeRow& row : kDecodeRows) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(row.bytes.data());
    std::u32string chars;
    std::vector<size_t> ends;
    // The loop has no increment because the decoder moves i itself. It must advance by at least
    // one byte even on malformed input, or the loop would not end.
    for (size_t i = 0; i < row.bytes.size();) {
      char32_t c = 0;
      bool valid = tvr::DecodeUtf8Char(bytes, row.bytes.size(), i, &c);
      // U+FFFD can stand for failure here because no row contains a well-formed encoding of it.
      EXPECT_EQ(valid, c != 0xFFFD) << row.name;
      chars.push_back(c);
      ends.push_back(i);
    }
    EXPECT_EQ(chars, row.chars) << row.name;
    // The positions are compared as well, since the right characters could still come from steps
    // of the wrong length.
    EXPECT_EQ(ends, row.ends) << row.name;
  }
}

TEST(Utf8Test, ConvertsToUtf16WithOneReplacementPerMalformedPiece) {
  struct Row {
    const char* name;
    std::string bytes;
    std::u16string units;
  } rows[] = {
      {"beyond the BMP as a pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"overlong NUL is no NUL", "a\xC0\x80" "b", u"a\uFFFD\uFFFDb"},
      {"encoded surrogate is no surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"cut at the end", "a\xE2\x82", u"a\uFFFD"},
  };
  for (const auto& row : rows) EXPECT_EQ(tvr::Utf8ToUtf16(row.bytes), row.units) << row.name;
}

TEST(Utf8Test, EncodesFromUtf16) {
  struct Row {
    const char* name;
    std::u16string units;
    std::string bytes;
  } rows[] = {
      {"ASCII", u"A", "A"},
      {"two bytes", u"\u00E9", "\xC3\xA9"},
      {"three bytes", u"\u20AC", "\xE2\x82\xAC"},
      {"surrogate pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"lone high surrogate", u"\xD800" "x", "\xEF\xBF\xBDx"},
      {"lone low surrogate", u"\xDC00", "\xEF\xBF\xBD"},
  };
  // An unpaired surrogate is encoded as EF BF BD, the bytes of U+FFFD, and the "x" after a lone
  // high surrogate must survive.
  for (const auto& row : rows) EXPECT_EQ(tvr::Utf16ToUtf8(row.units), row.bytes) << row.name;
}

}  // namespace
