// Tests of ConvertPjlString: the code page chosen by the ANSI code page, the
// replacement of control bytes and double quotes, and the cut to the buffer.
#include <gtest/gtest.h>

#include <string>

#include "pclrender/ddi/pdev/pjl.h"
#include "tvrtest.h"
#include "win/strings.h"

class PjlStringTest : public PlatTest {};

TEST_F(PjlStringTest, Converts) {
  struct Row {
    const char* name;
    UINT acp;
    std::string input;
    DWORD size;
    std::string expected;
  };
  const Row rows[] = {
      {"plain text", 1252, "Ann Lee", 32, "Ann Lee"},
      {"quote, LF and CR become stars", 1252, "a\"b\nc\rd", 32, "a*b*c*d"},
      {"TAB is kept", 1252, "a\tb", 32, "a\tb"},
      {"1252 e-acute to 850", 1252, "caf\xE9", 32, "caf\x82"},
      {"932 text to UTF-8", 932, "\x82\xA0", 32, "\xE3\x81\x82"},
      {"UTF-8 cut on a character", 932, "\x82\xA0\x82\xA0", 5, "\xE3\x81\x82"},
      {"1250 to ISO 8859-2", 1250, "\x8A", 32, "\xA9"},
      {"1251 to ISO 8859-5", 1251, "\xC0", 32, "\xB0"},
      {"empty", 1252, "", 4, ""},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(PlatSetACP(row.acp)) << row.name;
    char buffer[64] = {};
    row.input.copy(buffer, row.input.size());
    ConvertPjlString(buffer, row.size);
    EXPECT_EQ(std::string(buffer), row.expected) << row.name;
  }
}
