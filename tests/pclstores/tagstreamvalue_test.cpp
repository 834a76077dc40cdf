// Saving and loading a tag stream as a stored value: both places written, the
// per-user copy winning when loading, printer data only, a stream without
// data, and reads that fail leaving the stored copies, per-user and in
// printer data, exactly as they were.
#include "pclui/model/store/tagstream.h"

#include <gtest/gtest.h>

#include "tests/pclstores/storetest.h"
#include "tests/support/dcdtest.h"
#include "tests/support/spooltest.h"
#include "tvrtest.h"

namespace {

// Checks how a stream travels to and from its two stored places, the user's registry key and the
// printer's data. The first fixture goes through save and load only, with a different tag in each
// place to show which copy was read. The second plants both copies as raw bytes, makes the reads
// fail during a load, and then reads the raw values back to see that the load changed neither.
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
    // After a failed load the stream may have no buffer, which is reported as empty bytes.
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
  // The first save put tag 7 in both places; this one replaces only the printer-data copy with tag
  // 9. Each load then shows by its tag where it read.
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
  // Starts as TRUE so that the FALSE below must come from the load.
  BOOL result = TRUE;
  EXPECT_TRUE(Loaded(0, &result).empty());
  EXPECT_FALSE(result);
}

// Reads that fail ------------------------------------------------------------

constexpr char kValue[] = "DCDTest";
// The last part of the key is the fixture printer's name; with another name the planted copy would
// not be the one the load looks for.
constexpr char kUserKey[] = "Software\\Torvane\\Printers\\Tvr Stores";
// One empty chunk of tag 7, and one of tag 9: {tag, length 8}.
const Bytes kPrinterCopy = {0x07, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00};
const Bytes kUserCopy = {0x09, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00};

class TagStreamValueTest : public StoreTest {
 protected:
  void PutUserValue(const Bytes& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kUserKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, kValue, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // A missing key and a failed query both give empty bytes, which cannot equal the 8-byte copy
  // expected by the test.
  Bytes UserValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kUserKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    BYTE data[64] = {};
    DWORD size = sizeof data, type = 0;
    LONG read = RegQueryValueExA(key, kValue, nullptr, &type, data, &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS ? Bytes(data, data + size) : Bytes();
  }
};

TEST_F(TagStreamValueTest, FailedReadsLeaveTheStoredCopies) {
  struct Row {
    const char* name;
    bool userCopy;
    void (*fail)();
    WORD printerDataOnly;
    BOOL loaded;
    Bytes stream;
  };
  // The rows without a per-user copy must stay first. The loop never deletes the user value, so
  // one planted by an earlier row would still be there. The final argument of 1 lets one call
  // through before the failures begin, so the load gets past its first call to that API.
  const Row rows[] = {
      {"printer-data read fails", false,
       [] { PlatFailCall("GetPrinterDataA", ERROR_INVALID_HANDLE, -1, 1); }, 0, FALSE, {}},
      {"printer-data read fails, printer data only", false,
       [] { PlatFailCall("GetPrinterDataA", ERROR_INVALID_HANDLE, -1, 1); }, 1, FALSE, {}},
      {"both reads fail", true,
       [] {
         PlatFailCall("RegQueryValueExA", ERROR_ACCESS_DENIED, -1, 1);
         PlatFailCall("GetPrinterDataA", ERROR_INVALID_HANDLE, -1, 1);
       },
       0, FALSE, {}},
      {"per-user read fails: the printer-data copy loads", true,
       [] { PlatFailCall("RegQueryValueExA", ERROR_ACCESS_DENIED, -1, 1); }, 0, TRUE, kPrinterCopy},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PutValue(kValue, kPrinterCopy);
    if (row.userCopy) PutUserValue(kUserCopy);
    PTAGSTREAM s = nullptr;
    ASSERT_TRUE(TAGSTREAM_Create(&s));
    row.fail();
    const BOOL loaded = TAGSTREAM_LoadValue(&s, nullptr, kValue, printer_, row.printerDataOnly);
    // Must come before the checks: Value and UserValue use the same two APIs and would fail as
    // well.
    PlatClearFailures();
    EXPECT_EQ(loaded, row.loaded);
    // In the last row the expected bytes carry tag 7, the printer-data copy, although the user
    // copy has tag 9.
    EXPECT_EQ(s->buffer != nullptr ? Bytes(s->buffer, s->buffer + s->dataEnd) : Bytes(), row.stream);
    TAGSTREAM_Free(&s);
    EXPECT_EQ(Value(kValue), kPrinterCopy);
    if (row.userCopy) {
      EXPECT_EQ(UserValue(), kUserCopy);
    }
  }
}

}  // namespace
