// Tests of the message boxes by code: the formatter's conversions worked out
// by hand, the code table's captions, texts and styles with the language
// DLL's strings, and the answer of a question.
#include <cstdarg>
#include <string>

#include "psui/pages/pserror.h"
#include "sheettest.h"

namespace {

// Expands the format through a va_list, as PSError's callers do indirectly, and narrows the result
// for comparison. Characters from 0x80 up turn into '?', so a test that cares about them must look
// at the wide buffer itself.
std::string Format(const char16_t* format, ...) {
  WCHAR out[256] = {};
  va_list args;
  va_start(args, format);
  BuildFormatMessage(out, format, args);
  va_end(args);
  std::string text;
  for (const WCHAR* p = out; *p != 0; ++p) text.push_back(*p < 0x80 ? char(*p) : '?');
  return text;
}

TEST(BuildFormatMessage, Conversions) {
  const BYTE paren[] = {'a', '(', 'b'};
  const BYTE feed[] = {0x0A};
  // %F takes a fixed value with the whole part in the high word and tenths in the low word:
  // 0x00320008 is 0x32 = 50 and 8, hence 50.8.
  EXPECT_EQ(Format(u"%F", 0x00090000), "9.0");
  EXPECT_EQ(Format(u"%F", 0x00320008), "50.8");
  EXPECT_EQ(Format(u"%F", 0x00E40006), "228.6");
  // The sign belongs to the whole 32-bit value. It has to be taken off before the words are split,
  // since the negated number's own words are not 50 and 8.
  EXPECT_EQ(Format(u"%F", -0x00320008), "-50.8");
  EXPECT_EQ(Format(u"%x", 0x1A2B), "1a2b");
  // The width 2 keeps the low byte only. Without a width four digits are written, so 0 is padded
  // to 0000 and 0x51A2B loses its leading 5.
  EXPECT_EQ(Format(u"%2X", 0x1A2B), "2B");
  EXPECT_EQ(Format(u"%x", 0), "0000");
  EXPECT_EQ(Format(u"%X", 0x51A2B), "1A2B");
  // The length travels with the pointer, as these bytes have no terminating zero. A parenthesis
  // gets a backslash, and the line feed 0x0A becomes its octal form \012.
  EXPECT_EQ(Format(u"%q", PSQUOTEARG{paren, 3}), "(a\\(b)");
  EXPECT_EQ(Format(u"%q", PSQUOTEARG{feed, 1}), "(\\012)");
  EXPECT_EQ(Format(u"a\nb"), "a\r\nb");
  EXPECT_EQ(Format(u"a\r\nb"), "a\r\nb");
  EXPECT_EQ(Format(u"%d and %ld", -42, 7), "-42 and 7");
  EXPECT_EQ(Format(u"100%%"), "100%");
  EXPECT_EQ(Format(u"[%s][%s]", u"abc", static_cast<const char16_t*>(nullptr)), "[abc][]");
  EXPECT_EQ(Format(u"%c%c", 'A', 'z'), "Az");
  // An unknown conversion ends the output at that point: the text before it stays and " here" is
  // dropped.
  EXPECT_EQ(Format(u"stop %y here"), "stop ");
  EXPECT_EQ(Format(u""), "");
}

TEST(BuildFormatMessage, SignExtendedCharactersAndLongOutput) {
  WCHAR out[256] = {};
  auto format = [&](const char16_t* f, ...) {
    va_list args;
    va_start(args, f);
    int n = BuildFormatMessage(out, f, args);
    va_end(args);
    return n;
  };
  // Only the low byte 0xE9 counts, and it is widened as a signed char, which gives 0xFFE9.
  format(u"%c", 0x1E9);
  EXPECT_EQ(out[0], 0xFFE9);
  std::u16string many(300, u'x');
  // The formatter is given no buffer size, so callers must supply 256 characters: 300 are cut to
  // 255 plus the terminator, which the returned count leaves out.
  EXPECT_EQ(format(u"%s", many.c_str()), 255);
  EXPECT_EQ(out[255], 0);
}

class PSErrorTest : public SheetTest {};

TEST_F(PSErrorTest, BoxesComeFromTheCodeTable) {
  struct Row {
    int code;
    const char* caption;
    UINT style;
  };
  const Row rows[] = {
      {440, "Text stamps", MB_ICONEXCLAMATION},  {443, "Text stamps", MB_YESNO | MB_ICONQUESTION},
      {600, "Printer settings", MB_ICONEXCLAMATION}, {809, "Settings", MB_ICONEXCLAMATION},
      {1616, "Settings", MB_ICONEXCLAMATION},    {9999, "Printer settings", MB_ICONEXCLAMATION},
  };
  for (const Row& row : rows) {
    PlatClearMessageBoxes();
    // The arguments are variadic and unchecked, so each code must get what its text consumes: a
    // name for 443, two pairs of measure and unit for 1616.
    if (row.code == 443)
      PSError(row.code, u"Draft");
    else if (row.code == 1616)
      PSError(row.code, 0x00090000, u"mm", 0x00320008, u"mm");
    else
      PSError(row.code);
    auto boxes = PlatMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << row.code;
    EXPECT_EQ(boxes[0].caption, row.caption) << row.code;
    EXPECT_EQ(boxes[0].type, row.style) << row.code;
    EXPECT_FALSE(boxes[0].text.empty()) << row.code;
  }
  PlatClearMessageBoxes();
  PSError(1616, 0x00090000, u"mm", 0x00320008, u"mm");
  EXPECT_EQ(PlatMessageBoxes()[0].text, "The overlap must be from 9.0 mm to 50.8 mm.");
  PlatClearMessageBoxes();
  PSError(12345);
  EXPECT_EQ(PlatMessageBoxes()[0].text, "The operation could not be completed.");
}

TEST_F(PSErrorTest, AQuestionAnswersYesOrNo) {
  // The scripted answers are used up in order, one for each box shown.
  PlatMessageBoxScript({IDYES, IDNO});
  EXPECT_EQ(PSError(443, u"Draft"), IDYES);
  EXPECT_EQ(PSError(443, u"Draft"), IDNO);
  EXPECT_EQ(PlatMessageBoxes()[0].text, "Do you want to delete the text stamp Draft?");
}

TEST_F(PSErrorTest, NoMemoryNoBox) {
  PlatFailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 1);
  // Zero is neither IDYES nor IDNO, so a caller comparing with IDYES does not mistake the failure
  // for consent.
  EXPECT_EQ(PSError(600), 0);
  PlatClearFailures();
  EXPECT_TRUE(PlatMessageBoxes().empty());
}

TEST_F(PSErrorTest, EveryCodeHasItsTextsInTheLanguageDll) {
  const UINT ids[] = {420, 421, 422, 423, 424, 425, 426, 427, 428, 500, 501, 502, 503, 601, 603, 711,
                      713, 714, 810, 812, 814, 816, 818, 826, 1571, 1572, 1617, 161, 162, 163, 164, 165,
                      166, 167, 168};
  for (UINT id : ids) {
    WCHAR text[256] = {};
    // LoadStringW returns 0 for a missing string, so a positive length proves that the id exists.
    EXPECT_GT(LoadStringW(language_, id, text, 256), 0) << id;
  }
  for (UINT caption : {500u, 501u, 714u}) {
    WCHAR text[256] = {};
    EXPECT_LT(LoadStringW(language_, caption, text, 256), 24) << caption;
  }
}

TEST_F(PSErrorTest, PlainBoxes) {
  ErrorMessage(9, 810);  // no caption 9: the caption of string 500
  // Queued after the first box, so that the answer goes to GeneralMessage and not to ErrorMessage.
  PlatMessageBoxScript({IDNO});
  EXPECT_EQ(GeneralMessage(714, 810, MB_YESNO), IDNO);
  auto boxes = PlatMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Printer settings");
  EXPECT_EQ(boxes[0].type, UINT(MB_ICONWARNING));
  EXPECT_EQ(boxes[0].text, "Enter a number of copies from 1 to 9999.");
  EXPECT_EQ(boxes[1].caption, "Settings");
  EXPECT_EQ(boxes[1].type, UINT(MB_YESNO));
}

}  // namespace
