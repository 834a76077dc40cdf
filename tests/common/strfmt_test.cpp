// The drivers' small formatter: every directive, the fixed-point rounding,
// the edges of each number form, and what it writes around the result.
#include "common/strfmt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Calls SPRINTF with up to three 32-bit arguments; checks that nothing past
// the terminator was written and answers the text.
std::string Format(const char* format, DWORD a = 0, DWORD b = 0, DWORD c = 0, int* count = nullptr) {
  char buffer[128];
  // The fill is not zero, so strlen finds an end only where SPRINTF put one, and the byte after
  // that end shows whether more was written.
  std::memset(buffer, 0x7F, sizeof buffer);
  // All three arguments are passed whatever the format uses; a variadic callee may leave the
  // surplus ones unread.
  int n = SPRINTF(buffer, format, a, b, c);
  if (count != nullptr) *count = n;
  size_t length = std::strlen(buffer);
  // The returned count leaves out the terminator.
  EXPECT_EQ(static_cast<size_t>(n), length) << format;
  EXPECT_EQ(buffer[length + 1], 0x7F) << format << ": wrote past the terminator";
  return buffer;
}

TEST(StrFmt, Directives) {
  struct Row {
    const char* name;
    const char* format;
    DWORD a, b;
    const char* expected;
  };
  // The %f rows read the argument as a signed number with 8 fraction bits and round to three
  // decimals: 0x180 is 384/256, or 1.5, and 0x0D is 13/256, or 0.0508, printed as 0.051. In "%q%d"
  // the unknown directive prints its letter and uses no argument, so %d still gets the 7.
  const Row rows[] = {
      {"plain text", "abc", 0, 0, "abc"},
      {"empty format", "", 0, 0, ""},
      {"%d positive", "%d", 42, 0, "42"},
      {"%d zero", "%d", 0, 0, "0"},
      {"%d negative", "%d", static_cast<DWORD>(-5), 0, "-5"},
      {"%d most negative", "%d", 0x80000000u, 0, "-2147483648"},
      {"%l as %d", "%l", static_cast<DWORD>(-123), 0, "-123"},
      {"%u largest", "%u", 0xFFFFFFFFu, 0, "4294967295"},
      {"%x zero has two digits", "%x", 0, 0, "00"},
      {"%x one digit is padded", "%x", 5, 0, "05"},
      {"%x drops leading zeros", "%x", 0x123, 0, "123"},
      {"%x upper case", "%x", 0xab, 0, "AB"},
      {"%X all digits", "%X", 0xABCDEF01u, 0, "ABCDEF01"},
      {"%x eight digits", "%x", 0x10000000u, 0, "10000000"},
      {"%f one and a half", "%f", 0x180, 0, "1.5"},
      {"%f negative", "%f", static_cast<DWORD>(-0x140), 0, "-1.25"},
      {"%f whole number", "%f", 0x100, 0, "1"},
      {"%f keeps inner zeros", "%f", 0x0D, 0, "0.051"},
      {"%f zero", "%f", 0, 0, "0"},
      {"%f smallest step rounds", "%f", 1, 0, "0.004"},
      {"%f largest fraction", "%f", 0xFF, 0, "0.996"},
      {"%f negative small", "%f", static_cast<DWORD>(-1), 0, "-0.004"},
      {"%f largest", "%f", 0x7FFFFFFFu, 0, "8388607.996"},
      {"%f most negative", "%f", 0x80000000u, 0, "-8388608"},
      {"%f drops trailing zeros", "%f", 0x1C0, 0, "1.75"},
      {"%b non-zero", "%b", 2, 0, "true"},
      {"%b zero", "%b", 0, 0, "false"},
      {"%c low byte", "%c", 0x141, 0, "A"},
      {"%% gives one percent", "100%%", 0, 0, "100%"},
      {"unknown directive takes no argument", "%q%d", 7, 0, "q7"},
      {"trailing percent dropped", "abc%", 0, 0, "abc"},
      {"two arguments in order", "x=%d y=%u", static_cast<DWORD>(-1), 1, "x=-1 y=1"},
      {"hex and fixed mixed", "%x/%f", 0xFF, 0x280, "FF/2.5"},
  };
  for (const Row& row : rows) EXPECT_EQ(Format(row.format, row.a, row.b), row.expected) << row.name;
}

TEST(StrFmt, StringsAndCharacters) {
  // These cases call SPRINTF directly, because Format passes only DWORD arguments and cannot carry
  // a string pointer.
  char buffer[64];
  EXPECT_EQ(SPRINTF(buffer, "[%s]", "PPD"), 5);
  EXPECT_STREQ(buffer, "[PPD]");
  EXPECT_EQ(SPRINTF(buffer, "%s=%d%c", "n", -2, 'x'), 5);
  EXPECT_STREQ(buffer, "n=-2x");
  // A null string prints as nothing, so only the two brackets are counted.
  EXPECT_EQ(SPRINTF(buffer, "<%s>", static_cast<const char*>(nullptr)), 2);
  EXPECT_STREQ(buffer, "<>");
  EXPECT_EQ(SPRINTF(buffer, "%s", ""), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(StrFmt, NullBufferOrFormat) {
  // The buffer starts with known text, so the last check can tell that a null format leaves it
  // untouched instead of writing an empty string.
  char buffer[8] = "keep";
  EXPECT_EQ(SPRINTF(nullptr, "%d", 1), 0);
  EXPECT_EQ(SPRINTF(buffer, nullptr), 0);
  EXPECT_STREQ(buffer, "keep");
}

// VSPRINTF reads its arguments from a caller's list.
int CallVsprintf(char* buffer, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int n = VSPRINTF(buffer, format, arguments);
  // The list is ended here because va_start was called here; both must be in the same function,
  // and VSPRINTF only reads from it.
  va_end(arguments);
  return n;
}

TEST(StrFmt, ArgumentList) {
  char buffer[64];
  // The count is 12 for the fixed prefix, 3 for "Drv", 3 for ",1F" and 2 for ",3", which makes 20.
  // A string and numbers are taken from the same list in order.
  EXPECT_EQ(CallVsprintf(buffer, "TorvaneDLL--%s,%x,%u", "Drv", 0x1Fu, 3u), 20);
  EXPECT_STREQ(buffer, "TorvaneDLL--Drv,1F,3");
}

}  // namespace
