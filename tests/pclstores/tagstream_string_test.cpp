// String items of the PCL side: written without the NUL and with code 0, read
// in either form (nested as both drivers write it, or a plain payload).
#include <gtest/gtest.h>

#include <string>

#include "pclui/model/store/tagstream.h"
#include "tests/support/dcdtest.h"
#include "tvrtest.h"

namespace {

// Pins the byte layout of a string item and the forms its reader accepts. The writing test
// compares raw output with hand-made bytes; the reading test attaches one item per row, enters its
// chunk, and checks the count, text and code that come back.
class DcdTagStringTest : public PlatTest {};

TEST_F(DcdTagStringTest, WrittenWithoutTheNul) {
  PTAGSTREAM s = nullptr;
  ASSERT_TRUE(TAGSTREAM_Create(&s));
  EXPECT_EQ(WriteStringItem(&s, nullptr, 20, 0, "Job", 3), 1);
  EXPECT_EQ(WriteStringItem(&s, nullptr, 21, 0, "", 0), 1) << "nothing written";
  // Lengths include the 8-byte head: the text chunk is 8 + 3 = 11, the code chunk 8 + 4 = 12, the
  // wrapper 8 + 11 + 12 = 31 (1f) and the item 8 + 31 = 39 (27). The empty string reports success
  // but adds no bytes.
  EXPECT_EQ(Bytes(s->buffer, s->buffer + s->dataEnd),
            Hex("14000000 27000000 01000000 1f000000 01000000 0b000000 4a6f62 02000000 0c000000 00000000"));
  TAGSTREAM_Free(&s);
}

TEST_F(DcdTagStringTest, ReadInEitherForm) {
  struct Row {
    const char* name;
    Bytes item;
    DWORD size;
    DWORD count;
    std::string text;
    WORD code;
  } rows[] = {
      {"nested without NUL", Hex("14000000 27000000 01000000 1f000000 01000000 0b000000 4a6f62 02000000 0c000000 00000000"),
       16, 3, "Job", 0},
      {"nested with NUL and a code page",
       Hex("14000000 28000000 01000000 20000000 01000000 0c000000 4a6f6200 02000000 0c000000 e4040100"), 16, 4,
       std::string("Job\0", 4), 0x04e4},
      {"nested cut to the buffer",
       Hex("14000000 27000000 01000000 1f000000 01000000 0b000000 4a6f62 02000000 0c000000 00000000"), 2, 2, "Jo", 0},
      {"plain payload", Hex("14000000 0b000000 4a6f62"), 16, 3, "Job", 0},
      {"plain payload of 4 bytes starting with 1", Hex("14000000 0c000000 01000000"), 16, 4,
       std::string("\1\0\0\0", 4), 0},
      {"nested form that is broken", Hex("14000000 10000000 01000000 40000000"), 16, 0, "", 0},
  };
  for (const Row& row : rows) {
    PTAGSTREAM s = nullptr;
    ASSERT_TRUE(TAGSTREAM_Create(&s));
    ASSERT_TRUE(TAGSTREAM_Attach(&s, GlobalCopy(row.item), static_cast<DWORD>(row.item.size())));
    DWORD tag = 0;
    ASSERT_TRUE(TAGSTREAM_EnterChunk(&s, &tag));
    BYTE buffer[16] = {};
    // Starting at 99 proves that the reader sets the code itself, even for plain and broken items
    // where 0 is expected.
    WORD code = 99;
    DWORD count = ReadStringItem(&s, &code, buffer, row.size);
    EXPECT_EQ(count, row.count) << row.name;
    // The text is built from the count, so embedded and trailing NULs take part in the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count), row.text) << row.name;
    EXPECT_EQ(code, row.code) << row.name;
    EXPECT_TRUE(TAGSTREAM_CloseChunk(&s)) << row.name;
    TAGSTREAM_Free(&s);
  }
}

}  // namespace
