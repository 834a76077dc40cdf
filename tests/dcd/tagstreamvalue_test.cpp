// Saving and loading a tag stream as a stored value: both places written, the
// per-user copy winning when loading, printer data only, and a stream
// without data.
#include <gtest/gtest.h>

#include "pclui/model/store/tagstream.h"
#include "tests/common_ps/spooltest.h"
#include "tests/dcd/dcdtest.h"
#include "tvrtest.h"

namespace {

class DcdTagStreamValueTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    PlatSetCurrentUser(nullptr, TRUE);
    printer_ = InstallTestPrinter(u"Office Tvr", u"Torvane PCL Driver");
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    ClosePrinter(printer_);
    PlatTest::TearDown();
  }
  // A stream holding one chunk {tag, 8}.
  PTAGSTREAM Written(DWORD tag) {
    PTAGSTREAM s = nullptr;
    EXPECT_TRUE(TAGSTREAM_Create(&s) && TAGSTREAM_OpenChunk(&s, tag) && TAGSTREAM_CloseChunk(&s));
    return s;
  }
  // What a new stream loads.
  Bytes Loaded(WORD printerDataOnly, BOOL* result) {
    PTAGSTREAM s = nullptr;
    EXPECT_TRUE(TAGSTREAM_Create(&s));
    *result = TAGSTREAM_LoadValue(&s, nullptr, "DCDTest", printer_, printerDataOnly);
    Bytes out = s->buffer != nullptr ? Bytes(s->buffer, s->buffer + s->dataEnd) : Bytes();
    TAGSTREAM_Free(&s);
    return out;
  }
  HANDLE printer_ = nullptr;
};

TEST_F(DcdTagStreamValueTest, SaveAndLoad) {
  PTAGSTREAM s = Written(7);
  EXPECT_TRUE(TAGSTREAM_SaveValue(&s, nullptr, "DCDTest", printer_, 0));
  TAGSTREAM_Free(&s);
  s = Written(9);
  EXPECT_TRUE(TAGSTREAM_SaveValue(&s, nullptr, "DCDTest", printer_, 1));  // printer data only
  TAGSTREAM_Free(&s);
  BOOL result = FALSE;
  EXPECT_EQ(Loaded(0, &result), Hex("07000000 08000000")) << "the per-user copy wins";
  EXPECT_TRUE(result);
  EXPECT_EQ(Loaded(1, &result), Hex("09000000 08000000"));
  EXPECT_TRUE(result);
}

TEST_F(DcdTagStreamValueTest, NothingToSaveOrLoad) {
  PTAGSTREAM s = nullptr;
  ASSERT_TRUE(TAGSTREAM_Create(&s));
  EXPECT_FALSE(TAGSTREAM_SaveValue(&s, nullptr, "DCDTest", printer_, 0)) << "no data";
  TAGSTREAM_Free(&s);
  BOOL result = TRUE;
  EXPECT_TRUE(Loaded(0, &result).empty());
  EXPECT_FALSE(result);
}

}  // namespace
