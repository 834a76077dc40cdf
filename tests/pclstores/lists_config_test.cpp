// "PrinterConfig": reading the packed 2-bit fields, editing the record in
// memory, and what a missing, empty or wrongly sized value gives.
#include <gtest/gtest.h>

#include "pclui/model/lists/lists.h"
#include "tests/pclstores/storetest.h"

namespace {

using ConfigTest = StoreTest;

// A record of version 1 whose packed word is 0x00003E4B (bits 0-1 = 3,
// 2-3 = 2, 4-5 = 0, 6-7 = 1, 8-9 = 2, bit 10 = 1, bit 11 = 1, 12-13 = 3).
Bytes Record() {
  // Bytes 4 to 7 hold the packed word, low byte first, so 0x4B then 0x3E reads as 0x00003E4B.
  // Bytes not set here stay zero.
  Bytes record(32, 0);
  record[0] = 1;
  record[4] = 0x4B;
  record[5] = 0x3E;
  return record;
}

TEST_F(ConfigTest, FieldsOfThePackedWord) {
  PutValue("PrinterConfig", Record());
  struct Row {
    WORD kind;
    BOOL result;
    WORD field;
  };
  // Kinds 9 to 13 each select one field. 8 and 14 lie just outside that range and must be refused,
  // which pins down both ends.
  const Row rows[] = {{9, TRUE, 2}, {10, TRUE, 1}, {11, TRUE, 0}, {12, TRUE, 2}, {13, TRUE, 3}, {8, FALSE, 0}, {14, FALSE, 0}};
  for (const Row& row : rows) {
    // 0xFFFF cannot come from a 2-bit field, so a call that returns TRUE without storing a result
    // is caught.
    WORD field = 0xFFFF;
    EXPECT_EQ(GetPrinterConfigField(nullptr, printer_, row.kind, &field), row.result) << row.kind;
    if (row.result) {
      EXPECT_EQ(field, row.field) << row.kind;
    }
  }
  BYTE buffer[32] = {};
  // Success is 0 here, the opposite sense to the BOOL that GetPrinterConfigField returns.
  EXPECT_EQ(ReadPrinterConfig(printer_, buffer), 0);
  EXPECT_EQ(Bytes(buffer, buffer + 32), Record());
}

TEST_F(ConfigTest, SetFieldEditsTheRecord) {
  struct Row {
    const char* name;
    WORD type, kind, value;
    BOOL flag;
    int pointerValue;  // -1: no value pointer
    BOOL result;
    DWORD packed;
  };
  // clang-format off
  const Row rows[] = {
    {"kind 1 from the pointer",  1, 1,  0, FALSE, 3,  TRUE,  0x00003F4B},
    {"kind 5 value with flag",   1, 5,  1, TRUE,  -1, TRUE,  0x00003E49},
    {"kind 5 without flag is 0", 1, 5,  1, FALSE, -1, TRUE,  0x00003E48},
    {"kind 32 keeps one bit",    1, 32, 2, TRUE,  -1, TRUE,  0x0000364B},
    {"kind 48 at bits 12-13",    1, 48, 1, TRUE,  -1, TRUE,  0x00001E4B},
    {"type 3 clears bit 10",     3, 0,  0, FALSE, -1, TRUE,  0x00003A4B},
    {"unknown kind",             1, 7,  1, TRUE,  -1, FALSE, 0x00003E4B},
    {"unknown type",             2, 1,  1, TRUE,  -1, FALSE, 0x00003E4B},
  };
  // clang-format on
  for (const Row& row : rows) {
    // A fresh record for each row keeps one edit from showing up in the next row's packed word.
    Bytes record = Record();
    BYTE pointed = static_cast<BYTE>(row.pointerValue);
    // In the first row the pointed value 3 wins over the value 0 and goes to bits 8-9, turning
    // 0x3E4B into 0x3F4B. Kind 32 has a single bit, so value 2 is cut to 0 and bit 11 is cleared,
    // giving 0x364B.
    EXPECT_EQ(SetPrinterConfigField(nullptr, printer_, 2, row.flag, row.type, row.kind, row.value,
                                    row.pointerValue >= 0 ? &pointed : nullptr, record.data()),
              row.result)
        << row.name;
    // The version argument 2 reaches byte 0 even in the rows that return FALSE; only the packed
    // word is left alone there.
    EXPECT_EQ(record[0], 2) << row.name;
    EXPECT_EQ(Get32Le(record.data() + 4), row.packed) << row.name;
  }
}

TEST_F(ConfigTest, MissingEmptyAndWrongSizedValues) {
  BYTE buffer[32];
  memset(buffer, 0xCC, sizeof buffer);
  EXPECT_EQ(ReadPrinterConfig(printer_, buffer), 1);  // absent: stored again empty
  bool exists = false;
  EXPECT_TRUE(Value("PrinterConfig", &exists).empty());
  EXPECT_TRUE(exists);
  EXPECT_EQ(buffer[0], 0xCC);
  // Only 32 bytes are accepted. Even 8 bytes, enough to contain the packed word, are refused, and
  // the 0xFF fill would give a nonzero field if they were used.
  for (size_t size : {8u, 31u, 33u}) {
    Bytes odd(size, 0xFF);
    PutValue("PrinterConfig", odd);
    WORD field = 9;
    // The call still returns TRUE and gives 0, so only the last error tells a badly sized value
    // from a field that is really 0.
    EXPECT_TRUE(GetPrinterConfigField(nullptr, printer_, 9, &field));
    EXPECT_EQ(field, 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(ReadPrinterConfig(printer_, buffer), 1);
    EXPECT_EQ(Value("PrinterConfig"), odd) << size;  // kept as it is
  }
}

TEST_F(ConfigTest, FailedReadsLeaveTheStoredRecord) {
  struct Row {
    const char* name;
    int skip;  // calls of GetPrinterDataA that pass before the failures
  };
  const Row rows[] = {
      {"the size query fails", 0},
      {"the read fails", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PutValue("PrinterConfig", Record());
    BYTE buffer[32];
    memset(buffer, 0xCC, sizeof buffer);
    PlatFailCall("GetPrinterDataA", ERROR_INVALID_HANDLE, -1, row.skip);
    // A failed read gives the same result 1 as an absent value, but it must not store an empty
    // value as the absent case does, or the record would be lost.
    EXPECT_EQ(ReadPrinterConfig(printer_, buffer), 1);
    WORD field = 7;
    EXPECT_TRUE(GetPrinterConfigField(nullptr, printer_, 9, &field));
    PlatClearFailures();
    EXPECT_EQ(field, 0);
    EXPECT_EQ(buffer[0], 0xCC);
    EXPECT_EQ(Value("PrinterConfig"), Record()) << "the installed options are still stored";
  }
}

}  // namespace
