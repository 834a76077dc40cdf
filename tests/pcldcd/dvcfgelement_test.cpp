// The element frames of the list items: which elements and items are kept,
// the walk over a chunk's elements, and the value-code leaves.
#include <gtest/gtest.h>

#include <vector>

#include "pclui/model/dcd/dvcfgelement.h"
#include "tests/pcldcd/dcdrig.h"

namespace {

// Element i writes child {1: i} when the list's entry is 1, is left out for
// 0 and fails the stream's way for -1.
short WriteScripted(PTAGSTREAM* stream, DVCFGCONTEXT*, const void* list, WORD index) {
  // The list behind the void pointer must be a vector of short with an entry for every index the
  // walk hands in, as no bound is checked here.
  const short result = (*static_cast<const std::vector<short>*>(list))[index];
  // Both 0 and -1 go back unchanged and before anything is written, so an element left out leaves
  // no bytes of its own.
  if (result <= 0) return result;
  return WriteNumberItem(stream, 1, index, 4);
}

// Worked sizes for one kept element: the number child is 8 + 4 = 12 bytes, the element around it 8
// + 12 = 20 (0x14), and item 288 (0x120) 8 + 20 = 28 (0x1C). The number written is the element's
// index, so {0, 1} yields a 1 and shows that skipping an element does not renumber those after it.
TEST(DvCfgElementTest, AnItemIsKeptWhenAnyElementWasWritten) {
  struct Row {
    const char* name;
    std::vector<short> elements;
    short result;
    Bytes bytes;
  } rows[] = {
      {"the last element left out keeps the others", {1, 0}, 1,
       Hex("20 01 00 00 1C 00 00 00 00 00 01 00 14 00 00 00 01 00 00 00 0C 00 00 00 00 00 00 00")},
      {"the first left out", {0, 1}, 1,
       Hex("20 01 00 00 1C 00 00 00 00 00 01 00 14 00 00 00 01 00 00 00 0C 00 00 00 01 00 00 00")},
      {"all left out: nothing", {0, 0}, 0, {}},
      {"no elements: nothing", {}, 0, {}},
      {"a failing element ends the walk", {1, -1, 1}, -1, {}},
  };
  for (const Row& row : rows) {
    PTAGSTREAM s = nullptr;
    ASSERT_TRUE(TAGSTREAM_Create(&s));
    DVCFGCONTEXT context{};
    const short result = WriteDvElementList(&s, &context, 288, static_cast<WORD>(row.elements.size()), WriteScripted,
                                            &row.elements);
    EXPECT_EQ(result, row.result) << row.name;
    // After a failure only the result is compared, as the row gives no bytes for a half-written
    // item.
    if (result >= 0) {
      EXPECT_EQ(Bytes(s->buffer, s->buffer + s->dataEnd), row.bytes) << row.name;
    }
    TAGSTREAM_Free(&s);
  }
}

TEST(DvCfgElementTest, ValueCodes) {
  const struct {
    WORD value;
    DWORD code;
  } pairs[] = {{1, 39}, {2, 40}, {3, 41}, {4, 48}, {5, 49}, {0, 0}, {6, 0}};
  for (const auto& p : pairs) {
    EXPECT_EQ(DvValueToCode(p.value), p.code) << p.value;
    // Values 0 and 6 share code 0, so only non-zero codes can be turned back into their value.
    if (p.code != 0) {
      EXPECT_EQ(DvCodeToValue(p.code), p.value) << p.code;
    }
  }
  EXPECT_EQ(DvCodeToValue(42), 0);

  struct Row {
    const char* name;
    Bytes leaf;
    WORD value;
  } rows[] = {
      {"a whole leaf", Hex("0C 00 00 00 30 00 00 00 00 00 00 00"), 4},
      {"eight bytes are enough", Hex("08 00 00 00 31 00 00 00"), 5},
      {"seven are not", Hex("08 00 00 00 31 00 00"), 0},
      {"a size word under 8", Hex("07 00 00 00 31 00 00 00"), 0},
      {"an unknown code", Hex("0C 00 00 00 2A 00 00 00 00 00 00 00"), 0},
  };
  for (const Row& row : rows) {
    // The leaf becomes the content of chunk 5 inside the root, which is why two enters are needed
    // before the read. In the seven-byte row the size word still says 8, so the bytes really
    // present must count as well.
    const Bytes block = Block({Raw(5, row.leaf)});
    PTAGSTREAM s = nullptr;
    ASSERT_TRUE(TAGSTREAM_Create(&s));
    ASSERT_TRUE(TAGSTREAM_Attach(&s, GlobalCopy(block), static_cast<DWORD>(block.size())));
    DWORD tag = 0;
    ASSERT_TRUE(TAGSTREAM_EnterChunk(&s, &tag) && TAGSTREAM_EnterChunk(&s, &tag)) << row.name;
    EXPECT_EQ(ReadDvValueCode(&s), row.value) << row.name;
    TAGSTREAM_Free(&s);
  }
}

}  // namespace
