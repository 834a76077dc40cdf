// Blocks between the drivers, PCL side: the tag stream writes exactly the
// hand-worked fixture pcl_block.hex (which the PostScript test program reads)
// and reads ps_block.hex, the PostScript writer's form with NULs and code page.
#include <gtest/gtest.h>

#include <string>

#include "dcd_ids.h"
#include "pclui/model/store/tagstream.h"
#include "tests/support/dcdtest.h"
#include "tvrtest.h"

namespace {

// Checks that a block passes between the two drivers in both directions by comparing the tag
// stream with shared fixture files. One test writes a tree of chunks and compares the bytes up to
// dataEnd; the other attaches a foreign block and walks it with nested enter and close calls,
// gathering what it understands into one string.
class DcdTagStreamCrossTest : public PlatTest {};

TEST_F(DcdTagStreamCrossTest, PclWriterMakesTheFixture) {
  PTAGSTREAM s = nullptr;
  ASSERT_TRUE(TAGSTREAM_Create(&s));
  const DWORD two = 2;
  // The && chain stops at the first failing call, so no chunk is opened or closed out of step. The
  // tree is a root holding copies {1: 2}, output {4: "Job"} and an overlay whose repeat chunk
  // holds {1: "Ov"}.
  bool ok = TAGSTREAM_OpenChunk(&s, kDcdRootId) && TAGSTREAM_OpenChunk(&s, kDcdNumCopies) &&
            TAGSTREAM_OpenChunk(&s, 1) && TAGSTREAM_Write(&s, &two, 4) && TAGSTREAM_CloseChunk(&s) &&
            TAGSTREAM_CloseChunk(&s) && TAGSTREAM_OpenChunk(&s, kDcdOutputTo) &&
            WriteStringItem(&s, nullptr, 4, 0, "Job", 3) == 1 && TAGSTREAM_CloseChunk(&s) &&
            TAGSTREAM_OpenChunk(&s, kDcdPclOverlay) && TAGSTREAM_OpenChunk(&s, kDcdRepeatId) &&
            WriteStringItem(&s, nullptr, 1, 0, "Ov", 2) == 1 && TAGSTREAM_CloseChunk(&s) &&
            TAGSTREAM_CloseChunk(&s) && TAGSTREAM_CloseChunk(&s);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Bytes(s->buffer, s->buffer + s->dataEnd), Fixture("pcl_block.hex"));
  TAGSTREAM_Free(&s);
}

TEST_F(DcdTagStreamCrossTest, PclReaderTakesAPostScriptBlock) {
  Bytes block = Fixture("ps_block.hex");
  PTAGSTREAM s = nullptr;
  ASSERT_TRUE(TAGSTREAM_Create(&s));
  ASSERT_TRUE(TAGSTREAM_Attach(&s, GlobalCopy(block), static_cast<DWORD>(block.size())));
  DWORD tag = 0;
  std::string seen;
  ASSERT_TRUE(TAGSTREAM_EnterChunk(&s, &tag));
  while (TAGSTREAM_EnterChunk(&s, &tag)) {
    DWORD item = tag;
    while (TAGSTREAM_EnterChunk(&s, &tag)) {
      if (item == kDcdNumCopies && tag == 1) {
        BYTE number[4] = {};
        EXPECT_EQ(TAGSTREAM_Read(&s, number, 4), 4u);
        seen += "copies " + std::to_string(Get32Le(number));
      } else if (item == kDcdOutputTo && tag == 4) {
        BYTE text[32] = {};
        WORD code = 0;
        DWORD count = ReadStringItem(&s, &code, text, sizeof(text));
        seen += " job " + std::string(reinterpret_cast<char*>(text)) + "/" + std::to_string(count) + " code " +
                std::to_string(code);
      }
      // Closing also moves past a payload that neither branch read, so unknown tags do not disturb
      // the walk.
      ASSERT_TRUE(TAGSTREAM_CloseChunk(&s));
    }
    ASSERT_TRUE(TAGSTREAM_CloseChunk(&s));
  }
  // The count is 4 because this writer stored the NUL with "Job".
  EXPECT_EQ(seen, "copies 2 job Job/4 code 1252");
  TAGSTREAM_Free(&s);
}

}  // namespace
