// Tests of the form-to-tray table and the Type 1 download table: whole tables
// accepted and enumerated, damaged ones (count word, unterminated strings,
// missing flag) treated as absent.
#include <gtest/gtest.h>

#include <vector>

#include "psui/core/prtdata.h"
#include "tests/support/propstest.h"

namespace {

// The table {count}{"T1" "A4" "A4P" flag 1}{""}: 2 + 6 + 6 + 8 + 2 + 2 bytes.
std::vector<BYTE> OneEntryTable() {
  // The first word, 26 stored low byte first, counts the whole table in bytes including itself.
  // Tests that damage a copy patch element 0, so that only the intended fault is present.
  return {26, 0, 'T', 0, '1', 0, 0, 0, 'A', 0, '4', 0, 0, 0, 'A', 0, '4', 0, 'P', 0, 0, 0, 1, 0, 0, 0};
}

class TablesTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    printer_ = InstallPsPrinter();
    ASSERT_NE(printer_, nullptr);
  }
  HANDLE printer_ = nullptr;
};

TEST_F(TablesTest, FormTrayTableEnumerates) {
  std::vector<BYTE> table = OneEntryTable();
  ASSERT_TRUE(SaveFormTrayTable(printer_, table.data(), static_cast<DWORD>(table.size())));
  // The length is kept as a separate DWORD value beside the table, here 26 in little-endian bytes.
  EXPECT_EQ(GetData(printer_, u"TrayFormSize"), (std::vector<BYTE>{26, 0, 0, 0}));
  PWSTR current = CurrentFormTrayTable(printer_);
  ASSERT_NE(current, nullptr);
  PWSTR tray = nullptr, form = nullptr, printerForm = nullptr;
  WORD flag = 0;
  PWSTR next = EnumFormTrayTable(current, &tray, &form, &printerForm, &flag);
  EXPECT_EQ(std::u16string(tray), u"T1");
  EXPECT_EQ(std::u16string(form), u"A4");
  EXPECT_EQ(std::u16string(printerForm), u"A4P");
  EXPECT_EQ(flag, 1);
  // Cleared so that the next call shows whether it writes its outputs. At the end of the table the
  // enumerator returns the pointer it was given and leaves tray null, which is how a caller's loop
  // knows to stop.
  tray = nullptr;
  EXPECT_EQ(EnumFormTrayTable(next, &tray, &form, &printerForm, &flag), next);
  EXPECT_EQ(tray, nullptr);
  FreeFormTrayTable(current);
}

TEST_F(TablesTest, DamagedFormTrayTablesAreAbsent) {
  std::vector<BYTE> good = OneEntryTable();
  std::vector<BYTE> wrongCount = good;
  wrongCount[0] = 24;
  std::vector<BYTE> noFlag = {20, 0, 'T', 0, 0, 0, 'A', 0, 0, 0, 'P', 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The cut keeps 16 bytes: the count (2), three one-letter strings (4 each) and the flag word
  // (2). The empty string that ends a table is gone, and the count is patched to 16 to agree with
  // the size.
  noFlag.resize(16);
  noFlag[0] = 16;
  std::vector<BYTE> unterminated = {10, 0, 'T', 0, 'U', 0, 'V', 0, 'W', 0};
  std::vector<BYTE> odd = good;
  odd.push_back(0);
  odd[0] = 27;
  struct Row {
    const char* name;
    std::vector<BYTE> bytes;
  } rows[] = {{"count word not the size", wrongCount}, {"flag word but no end", noFlag},
              {"unterminated string", unterminated}, {"odd size", odd}, {"count word only", {2, 0}}};
  for (const Row& row : rows) {
    EXPECT_FALSE(SaveFormTrayTable(printer_, row.bytes.data(), static_cast<DWORD>(row.bytes.size()))) << row.name;
    // Saving refuses these tables, so both values are written directly to show that the reader
    // makes its own checks.
    PutDword(printer_, u"TrayFormSize", static_cast<DWORD>(row.bytes.size()));
    PutData(printer_, u"TrayFormTable", REG_BINARY, row.bytes);
    EXPECT_EQ(CurrentFormTrayTable(printer_), nullptr) << row.name;
  }
  // The smallest valid table is the count word 4 and the closing empty string. It differs from an
  // absent table: the pointer is not null, and enumeration ends at once without touching the null
  // outputs.
  std::vector<BYTE> empty = {4, 0, 0, 0};
  ASSERT_TRUE(SaveFormTrayTable(printer_, empty.data(), 4));
  PWSTR current = CurrentFormTrayTable(printer_);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(EnumFormTrayTable(current, nullptr, nullptr, nullptr, nullptr), current);
  FreeFormTrayTable(current);
}

TEST_F(TablesTest, Type1DownloadTable) {
  // With nothing stored the reader gives an empty table instead of null. Freeing it must leave it
  // usable, because the next read returns the same pointer.
  PWSTR none = CurrentType1DownloadTable(printer_);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none[0], 0);
  FreeType1DownloadTable(none);
  EXPECT_EQ(CurrentType1DownloadTable(printer_), none);  // the shared empty table
  std::vector<BYTE> table = {'F', 0, 'o', 0, 0, 0, 0, 0};
  ASSERT_TRUE(SaveType1DownloadTable(printer_, table.data(), 8));
  PWSTR stored = CurrentType1DownloadTable(printer_);
  ASSERT_NE(stored, none);
  EXPECT_EQ(std::u16string(stored), u"Fo");
  FreeType1DownloadTable(stored);
  // One string with its null but no second null to end the list. Saving accepts it, and only the
  // reader rejects it by falling back to the empty table.
  std::vector<BYTE> unended = {'F', 0, 'o', 0, 0, 0};
  ASSERT_TRUE(SaveType1DownloadTable(printer_, unended.data(), 6));
  EXPECT_EQ(CurrentType1DownloadTable(printer_), none);
}

}  // namespace
