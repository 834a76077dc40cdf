// Loading a stored DCD value into a tag stream when the reads fail: the
// stored copies, per-user and in printer data, stay exactly as they were.
#include "pclui/model/store/tagstream.h"

#include <gtest/gtest.h>

#include "tests/pclstores/storetest.h"

namespace {

constexpr char kValue[] = "DCDTest";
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
    PlatClearFailures();
    EXPECT_EQ(loaded, row.loaded);
    EXPECT_EQ(s->buffer != nullptr ? Bytes(s->buffer, s->buffer + s->dataEnd) : Bytes(), row.stream);
    TAGSTREAM_Free(&s);
    EXPECT_EQ(Value(kValue), kPrinterCopy);
    if (row.userCopy) {
      EXPECT_EQ(UserValue(), kUserCopy);
    }
  }
}

}  // namespace
