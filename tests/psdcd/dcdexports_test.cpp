// The configuration-utility exports: the support record, a block of a
// PSDEVMODE, a block forced into a printer, the clean-up of a deleted
// printer, the move of per-user settings, and the last-object checks through
// the profile utility stand-in.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../psdevmode/dmtest.h"
#include "dcd_ids.h"
#include "psui/core/dcdexports.h"
#include "psui/core/devmode.h"
#include "tests/support/dcdtest.h"
#include "tests/support/driverfolder.h"

namespace {

// Stores an address in a four-byte record field, low byte first. The cast drops the upper half of
// a 64-bit address, so the pointer survives only if the object lies below 4 GB, and the object
// must outlive the export call that reads the field.
void Put(std::vector<BYTE>& record, size_t at, const void* pointer) {
  Put32Le(record.data() + at, static_cast<DWORD>(reinterpret_cast<uintptr_t>(pointer)));
}

class DcdExportsTest : public DmTest {
 protected:
  // The defaults come last because they are built from ppd_ as InstallWith leaves it.
  void SetUp() override {
    DmTest::SetUp();
    InstallWith("");
    SetDefaultDevMode(&dm_, kPrinterName, ppd_, FALSE);
  }
  PSDEVMODE dm_;
};

TEST_F(DcdExportsTest, SupportRecord) {
  struct Row {
    const char* name;
    DWORD version;
    BOOL admin;
    const char* tested;
    // Offset 164 is 0x36 for an administrator, or for anyone once the version is 3. Offset 172
    // echoes the version from 2 on. Offset 176 is written for version 3 and compares the name at
    // 692: 2 for the maker's own, 1 for an empty one, 3 for another.
    DWORD at164, at172, at176;
  } rows[] = {
      {"version 1, a plain user", 1, FALSE, "", 0, 0xEEEEEEEE, 0xEEEEEEEE},
      {"version 1, an administrator", 1, TRUE, "", 0x36, 0xEEEEEEEE, 0xEEEEEEEE},
      {"version 2, a plain user", 2, FALSE, "", 0, 2, 0xEEEEEEEE},
      {"version 3, the maker's name", 3, FALSE, "Torvane T-40", 0x36, 3, 2},
      {"version 3, no name", 3, FALSE, "", 0x36, 3, 1},
      {"version 3, another name", 3, FALSE, "Other", 0x36, 3, 3},
  };
  for (const Row& row : rows) {
    PlatSetCurrentUser(nullptr, row.admin);
    // The 0xEE fill tells a field the export left alone (0xEEEEEEEE) from one it set to 0. The
    // version 1 rows rely on this for offsets 172 and 176.
    std::vector<BYTE> record(1024, 0xEE);
    Put32Le(record.data() + 4, row.version);
    // Thirteen bytes are the twelve characters and the terminating zero, without which the name
    // would run on into the fill.
    memcpy(record.data() + 180, "Tvr PS Props", 13);
    memcpy(record.data() + 692, row.tested, strlen(row.tested) + 1);
    ASSERT_EQ(EnumDrvCfgSupport(record.data()), 0u) << row.name;
    EXPECT_EQ(Get32Le(record.data() + 8), 0x180u) << row.name;
    EXPECT_STREQ(reinterpret_cast<char*>(record.data() + 20), "1.0") << row.name;
    EXPECT_EQ(Get32Le(record.data() + 164), row.at164) << row.name;
    EXPECT_EQ(Get32Le(record.data() + 168), 0x4Du) << row.name;
    EXPECT_EQ(Get32Le(record.data() + 172), row.at172) << row.name;
    EXPECT_EQ(Get32Le(record.data() + 176), row.at176) << row.name;
  }
  EXPECT_EQ(EnumDrvCfgSupport(nullptr), 1u);
}

// The record takes the PSDEVMODE address at 8, a nonzero flag at 12, the block types at 16 and the
// printer name at 20. The version string comes back at 1584, the block address at 1712 and its
// size at 1716.
TEST_F(DcdExportsTest, BlockOfAPsdevmode) {
  dm_.dm.dmCopies = 6;
  std::vector<BYTE> record(1724, 0);
  Put(record, 8, &dm_);
  Put32Le(record.data() + 12, 1);
  Put32Le(record.data() + 16, kDcdBlockDocument);
  memcpy(record.data() + 20, "Tvr PS Props", 13);
  ASSERT_EQ(ConvertPrtIntoDCD(record.data()), 0u);
  // The block's address comes back in 32 bits. The caller owns the memory and releases it with
  // GlobalFree below.
  auto* block = reinterpret_cast<BYTE*>(static_cast<uintptr_t>(Get32Le(record.data() + 1712)));
  DWORD size = Get32Le(record.data() + 1716);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Get32Le(block), 1u);
  EXPECT_EQ(Get32Le(block + 4), size);
  Bytes bytes(block, block + size);
  // Item 0x12 is 0x14 = 20 bytes long: its own 8-byte header and child 1 of 12 bytes, which is
  // another header and the value 6 from dmCopies. It is searched for, not expected at a fixed
  // offset, since other document items may stand around it.
  Bytes copies = Hex("12000000 14000000 01000000 0c000000 06000000");
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), copies.begin(), copies.end()), bytes.end());
  EXPECT_EQ(Get32Le(record.data() + 1720), 0x10001u);
  EXPECT_STREQ(reinterpret_cast<char*>(record.data() + 1584), "1.0");
  GlobalFree(block);
  struct Row {
    const char* name;
    const char* printer;
    DWORD nonzero;
    DWORD result;
  } rows[] = {{"no printer name", "", 1, 1}, {"field 12 is 0", "Tvr PS Props", 0, 1}, {"no such printer", "Nobody", 1, 3}};
  for (const Row& row : rows) {
    // A refused call must leave the zero at 1712, or a caller would take it for a block to free.
    std::vector<BYTE> r(1724, 0);
    Put(r, 8, &dm_);
    Put32Le(r.data() + 12, row.nonzero);
    Put32Le(r.data() + 16, 1);
    memcpy(r.data() + 20, row.printer, strlen(row.printer) + 1);
    EXPECT_EQ(ConvertPrtIntoDCD(r.data()), row.result) << row.name;
    EXPECT_EQ(Get32Le(r.data() + 1712), 0u) << row.name;
  }
}

TEST_F(DcdExportsTest, BlockForcedIntoAPrinter) {
  struct Row {
    const char* name;
    const char* printer;
    const char* block;
    // 0 means applied, 39 a block whose first DWORD is not 1, and 17 a printer that was not found.
    // The last row carries a bare 8-byte header that is well formed, so its failure comes from the
    // name.
    DWORD result;
  } rows[] = {
      {"a block of four copies", "Tvr PS Props", "01000000 1c000000 12000000 14000000 01000000 0c000000 04000000", 0},
      {"not a DCD block", "Tvr PS Props", "02000000 1c000000 12000000 14000000 01000000 0c000000 04000000", 39},
      {"no such printer", "Nobody", "01000000 08000000", 17},
  };
  static const char kText[] = "x";
  for (const Row& row : rows) {
    // A successful call changes the PSDEVMODE it is given, so each row works on its own copy of
    // the defaults.
    PSDEVMODE dm = dm_;
    Bytes block = Hex(row.block);
    std::vector<BYTE> record(84, 0);
    // The numeric fields are 1 and the text pointers lead to "x", so that no required field is
    // empty and the row's result depends on its printer and block alone.
    for (size_t at : {0u, 4u, 20u, 24u, 40u, 44u, 48u, 80u}) Put32Le(record.data() + at, 1);
    for (size_t at : {12u, 28u, 32u, 68u}) Put(record, at, kText);
    Put(record, 8, row.printer);
    Put(record, 16, &dm);
    Put(record, 72, block.data());
    Put32Le(record.data() + 76, static_cast<DWORD>(block.size()));
    EXPECT_EQ(Kvn2DrvForceDCDIntoPrtObj(record.data()), row.result) << row.name;
    if (row.result == 0) {
      EXPECT_EQ(dm.dm.dmCopies, 4) << row.name;
      Bytes stored = GetData(printer_, u"CurDefPSDEVMODE");
      // dmCopies occupies two bytes at 0x56, so the stored record needs at least 0x58 bytes before
      // it can be read.
      ASSERT_GE(stored.size(), 0x58u) << row.name;
      EXPECT_EQ(Get16Le(stored.data() + 0x56), 4u) << row.name << ": dmCopies of the stored record";
    }
    // The same record with field 44 emptied gives 1 for every row, even those with a bad block or
    // an unknown printer: the field check outranks the results 39 and 17.
    Put32Le(record.data() + 44, 0);
    EXPECT_EQ(Kvn2DrvForceDCDIntoPrtObj(record.data()), 1u) << row.name << ": a field of 0";
  }
}

// Rename returns 1 when it moved the settings and 0 when the old name has none, so 0 is no failure
// here. The old name is at offset 8 of the record and the new one at 12.
TEST_F(DcdExportsTest, RenameMovesOnlyWhatExists) {
  std::vector<BYTE> record(16, 0);
  Put(record, 8, "Old Name");
  Put(record, 12, "New Name");
  EXPECT_EQ(Rename(record.data()), 0u);
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\New Name", 0, KEY_READ, &key), ERROR_SUCCESS)
      << "nothing is created";
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\Old Name", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD seven = 7;
  RegSetValueExW(key, u"EnableSummary", 0, REG_BINARY, reinterpret_cast<BYTE*>(&seven), 4);
  RegCloseKey(key);
  EXPECT_EQ(Rename(record.data()), 1u);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\New Name", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, value = 0, size = 4;
  EXPECT_EQ(RegQueryValueExW(key, u"EnableSummary", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 7u);
  RegCloseKey(key);
  // The old key has to be gone as well, which tells a move from a copy.
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\Old Name", 0, KEY_READ, &key), ERROR_SUCCESS);
}

// A backslash separates registry keys, so a connection's name is stored with commas in their
// place: \\srv\Tvr PS Props becomes ,,srv,Tvr PS Props. The deletion has to make the same change
// to find the key.
TEST_F(DcdExportsTest, DeletedConnectionLosesItsCommaNamedKey) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\,,srv,Tvr PS Props", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  std::vector<BYTE> record(12, 0);
  Put(record, 8, "\\\\srv\\Tvr PS Props");
  EXPECT_EQ(TvrDrvDeletePrtObj(record.data()), 0u);
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\,,srv,Tvr PS Props", 0, KEY_READ, &key),
            ERROR_SUCCESS);
}

TEST_F(DcdExportsTest, LastObjectChecksAskTheProfileUtility) {
  EXPECT_EQ(DrvIsLastPSObject("Tvr PS Props"), 0u) << "no utility DLL: never the last";
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1PU.so", BuiltIn::kOutsideExtra));
  std::ofstream(std::string(PlatStateDir()) + "/VJKEW1PU-last.txt") << "IsLastPSObject\nIsLastCustomObject\n";
  EXPECT_EQ(DrvIsLastPSObject("Tvr PS Props"), 1u);
  EXPECT_EQ(DrvIsLastCustomObject("Tvr PS Props"), 1u);
  EXPECT_EQ(DrvIsLastObjectOfThisDriverName("Tvr PS Props"), 0u);
  EXPECT_EQ(DrvIsLastObjectOfThisDataFile("Tvr PS Props"), 0u);
  // The log holds four lines for five calls, because the first check ran before the library was
  // copied in. It also shows that each export asks its own function and passes the printer name
  // on.
  EXPECT_EQ(ReadStateFile("VJKEW1PU.txt"),
            "IsLastPSObject\tTvr PS Props\nIsLastCustomObject\tTvr PS Props\n"
            "IsLastObjectOfThisDriverName\tTvr PS Props\nIsLastObjectOfThisDataFile\tTvr PS Props\n");
}

}  // namespace
