// Tests of the assembly of the current record (MakeEnvironment), its
// write-back, the kept paper of a stale record, the DCD table and the
// DEVMODE calls (ExtDeviceModeNT) in each mode.
#include <cstring>

#include "dmtest.h"
#include "psui/core/devmode.h"
#include "psui/core/environ.h"

namespace {

// Runs record assembly against a newly installed test printer, then reads the registry and the
// printer data back to see what was kept. A test stores records through Store or the raw value
// calls, Make assembles one into dm_, and UserValue and GetData show the copies left behind.
// Defaults gives a current record, so a test changes just the fields it is about. Assembly looks
// at the per-user copy before the printer-data pair, and a rebuilt record is saved to both, so a
// test that needs a stale record twice has to store it twice.
class EnvironTest : public DmTest {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    InstallWith("");
  }
  // MakeEnvironment into dm_, freeing the printer properties.
  BOOL Make(LPCWSTR name = u"Tvr PS Props") {
    PRINTERDATA* pd = nullptr;
    BOOL ok = MakeEnvironment(printer_, name, &dm_, &pd, ppd_);
    // The properties come back as a global memory block that the caller owns; pd can still be null
    // when assembly fails.
    if (pd != nullptr) GlobalFree(pd);
    return ok;
  }
  // Stores a record as the printer-data pair and, with `user`, per user.
  void Store(const PSDEVMODE& dm, bool user) {
    const BYTE* b = reinterpret_cast<const BYTE*>(&dm);
    // A failed ASSERT in this void helper ends Store alone; the calling test runs on with the
    // failure recorded.
    ASSERT_TRUE(SavePrinterDataToRegistry(printer_, b, PSDEVMODE_SIZE, PAIR_CURDEFDEVMODE));
    if (!user) return;
    HKEY key = nullptr;
    ASSERT_TRUE(GetPrtObjUserRegHandle(printer_, HKEY_CURRENT_USER, &key, TRUE));
    RegSetValueExW(key, u"CurDefPSDEVMODE", 0, REG_BINARY, b, PSDEVMODE_SIZE);
    RegCloseKey(key);
  }
  std::vector<BYTE> UserValue() {
    DWORD size = 0;
    PBYTE b = GetPtrObjUserRegKeyValue(printer_, HKEY_CURRENT_USER, nullptr, &size, u"CurDefPSDEVMODE");
    // Without a stored value b is null and size stays 0, which makes an empty vector; the rights
    // test relies on that.
    std::vector<BYTE> v(b, b + size);
    if (b != nullptr) GlobalFree(b);
    return v;
  }
  // Built from the same PPD that Make uses, so the record counts as current until a test changes
  // ppdCrc or the driver version.
  PSDEVMODE Defaults() {
    PSDEVMODE dm;
    SetDefaultDevMode(&dm, u"Tvr PS Props", ppd_, FALSE);
    return dm;
  }
  PSDEVMODE dm_;
};

TEST_F(EnvironTest, FirstAssemblyBuildsAndSavesDefaults) {
  ASSERT_EQ(Make(), 1);
  EXPECT_TRUE(IsLatestPSDEVMODE(&dm_, u"x", ppd_));
  EXPECT_EQ(dm_.dm.dmCopies, 1);
  std::vector<BYTE> stored = GetData(printer_, u"CurDefPSDEVMODE");
  ASSERT_EQ(stored.size(), PSDEVMODE_SIZE);
  EXPECT_EQ(Le32(GetData(printer_, u"CurDefPSDEVMODESize").data(), 0), PSDEVMODE_SIZE);
  // The printer-data copy must equal the returned record byte for byte, and the per-user copy must
  // equal the printer-data one.
  EXPECT_EQ(memcmp(stored.data(), &dm_, PSDEVMODE_SIZE), 0);
  EXPECT_EQ(UserValue(), stored);
  EXPECT_EQ(GetData(printer_, u"PrinterData").size(), PRINTERDATA_SIZE);
  EXPECT_EQ(GetData(printer_, u"PRT_HKLM_REG_WRITE_TEST"), (std::vector<BYTE>{1, 0, 0, 0}));
  // SWEnable is a single byte, unlike the four-byte value above; Make's default device name gives
  // 0.
  EXPECT_EQ(GetData(printer_, u"SWEnable"), std::vector<BYTE>{0});
}

TEST_F(EnvironTest, StatusWindowSwitchFollowsTheDeviceName) {
  struct Row {
    const char* name;
    const char16_t* device;
    BYTE value;
  } rows[] = {{"maker prefix", u"VOSK 5200", 1}, {"other", u"Vos", 0}};
  for (const Row& row : rows) {
    // An existing value is kept, so without this delete the second row would read the 1 left by
    // the first.
    DeletePrinterDataW(printer_, u"SWEnable");
    ASSERT_EQ(Make(row.device), 1) << row.name;
    EXPECT_EQ(GetData(printer_, u"SWEnable"), std::vector<BYTE>{row.value}) << row.name;
  }
  PutData(printer_, u"SWEnable", REG_BINARY, {7});
  Make(u"Vosk");
  EXPECT_EQ(GetData(printer_, u"SWEnable"), std::vector<BYTE>{7});  // an existing value is kept
}

TEST_F(EnvironTest, SourcesInOrder) {
  PSDEVMODE printerCopy = Defaults();
  printerCopy.dm.dmCopies = 5;
  Store(printerCopy, false);
  ASSERT_EQ(Make(), 1);
  EXPECT_EQ(dm_.dm.dmCopies, 5);  // printer data when there is no per-user copy
  PSDEVMODE userCopy = Defaults();
  userCopy.dm.dmCopies = 7;
  // Both copies now exist and differ, 5 for the printer and 7 for the user, so the result tells
  // which was read. The user value is written directly because Store would put the same record in
  // both places.
  Store(printerCopy, false);
  HKEY key = nullptr;
  ASSERT_TRUE(GetPrtObjUserRegHandle(printer_, HKEY_CURRENT_USER, &key, TRUE));
  RegSetValueExW(key, u"CurDefPSDEVMODE", 0, REG_BINARY, reinterpret_cast<BYTE*>(&userCopy), PSDEVMODE_SIZE);
  RegCloseKey(key);
  ASSERT_EQ(Make(), 1);
  EXPECT_EQ(dm_.dm.dmCopies, 7);  // the per-user copy first
}

TEST_F(EnvironTest, StoredCopiesCarryNoPin) {
  PSDEVMODE dm = Defaults();
  memcpy(dm.holdPin, "1234", 5);
  PRINTERDATA* pd = DefaultPrinterProperties(printer_, ppd_);
  ASSERT_NE(pd, nullptr);
  EXPECT_EQ(SaveEnvironment(printer_, nullptr, &dm, pd, ppd_, SAVE_PSDEVMODE), 1);
  std::vector<BYTE> stored = GetData(printer_, u"CurDefPSDEVMODE");
  ASSERT_EQ(stored.size(), PSDEVMODE_SIZE);
  // holdPin starts at byte 1570 of the record; the five bytes are the four digits and their
  // terminator.
  EXPECT_EQ(std::vector<BYTE>(stored.begin() + 1570, stored.begin() + 1575), std::vector<BYTE>(5, 0));
  std::vector<BYTE> user = UserValue();
  ASSERT_EQ(user.size(), PSDEVMODE_SIZE);
  EXPECT_EQ(user[1570], 0);
  EXPECT_EQ(memcmp(dm.holdPin, "1234", 5), 0);  // the caller's record keeps it
  // Each of the next four calls has one required argument null. The null second argument is not
  // what fails them, since the successful save above passes it too.
  EXPECT_EQ(SaveEnvironment(printer_, nullptr, nullptr, pd, ppd_, 3), 0);
  EXPECT_EQ(SaveEnvironment(printer_, nullptr, &dm, nullptr, ppd_, 3), 0);
  EXPECT_EQ(SaveEnvironment(printer_, nullptr, &dm, pd, nullptr, 3), 0);
  EXPECT_EQ(SaveEnvironment(nullptr, nullptr, &dm, pd, ppd_, 3), 0);
  GlobalFree(pd);
}

TEST_F(EnvironTest, UserWithoutRightsStoresNothingOutsideThePrintersFolder) {
  // The denial comes before the open because a printer handle gets its access rights when it is
  // opened. UserValue later reads through the fixture's own handle, so the denial does not hide a
  // stored value.
  PlatSpoolerDenyAccess(kPrinterName, PRINTER_ACCESS_ADMINISTER);
  HANDLE user = OpenForUse();
  ASSERT_NE(user, nullptr);
  PSDEVMODE dm = Defaults();
  EXPECT_FALSE(SavePSDEVMODESettings(user, ppd_, nullptr, &dm));
  EXPECT_TRUE(UserValue().empty());
  ClosePrinter(user);
}

TEST_F(EnvironTest, StaleRecordKeepsItsPaperOnce) {
  PSDEVMODE stale = Defaults();
  // Flipping bits makes the checksum differ from the PPD's whatever its value is, while the driver
  // version still matches; that makes the record stale but not foreign.
  stale.ppdCrc ^= 0x5555;
  stale.dm.dmPaperSize = 5;
  // Twelve bytes are the five letters of "Legal" and the terminator, two bytes each.
  memcpy(stale.dm.dmFormName, u"Legal", 12);
  Store(stale, true);
  ASSERT_EQ(Make(), 1);
  EXPECT_TRUE(IsLatestPSDEVMODE(&dm_, u"x", ppd_));
  EXPECT_EQ(dm_.dm.dmPaperSize, 5);
  EXPECT_EQ(WideAt(&dm_, 102, 32), "Legal");
  std::vector<BYTE> name = GetData(printer_, u"UpdatePaperName");
  // The whole 32-character form name field is stored, 32 * 2 = 64 bytes, not just the used part.
  EXPECT_EQ(name.size(), 64u);
  EXPECT_EQ(WideAt(name.data(), 0, 32), "Legal");
  EXPECT_EQ(GetData(printer_, u"UpdatePaperSize"), (std::vector<BYTE>{5, 0, 0, 0}));
  // A later rebuild takes the remembered paper, not that of the new stale record.
  stale.dm.dmPaperSize = 9;
  // Ten bytes, "A4" and three zeros, cover all five letters of "Legal", so no old letter is left
  // behind the new name.
  memcpy(stale.dm.dmFormName, u"A4\0\0\0", 10);
  Store(stale, true);
  ASSERT_EQ(Make(), 1);
  EXPECT_EQ(dm_.dm.dmPaperSize, 5);
  EXPECT_EQ(WideAt(&dm_, 102, 32), "Legal");
}

// A different driver version is treated more strictly than a different checksum: paper 5 is not
// carried over, the default paper 1 is used, and no paper is remembered.
TEST_F(EnvironTest, RecordsOfAnotherDriverAreDefaulted) {
  PSDEVMODE other = Defaults();
  other.dm.dmDriverVersion = 0x0400;
  other.dm.dmPaperSize = 5;
  Store(other, true);
  ASSERT_EQ(Make(), 1);
  EXPECT_EQ(dm_.dm.dmPaperSize, 1);
  bool present = true;
  GetData(printer_, u"UpdatePaperName", &present);
  EXPECT_FALSE(present);
  // A stored value too short for its own header is not used either.
  PutData(printer_, u"CurDefPSDEVMODESize", REG_DWORD, {40, 0, 0, 0});
  // The size value agrees with the data, so only the length is at fault: 40 bytes end before
  // dmSize, which lies at byte 68 of a DEVMODEW.
  PutData(printer_, u"CurDefPSDEVMODE", REG_BINARY, std::vector<BYTE>(40, 0xFF));
  HKEY key = nullptr;
  ASSERT_TRUE(GetPrtObjUserRegHandle(printer_, HKEY_CURRENT_USER, &key, TRUE));
  // The per-user copy is read first, and the good one saved by the Make above would hide the short
  // record.
  RegDeleteValueW(key, u"CurDefPSDEVMODE");
  RegCloseKey(key);
  ASSERT_EQ(Make(), 1);
  EXPECT_TRUE(IsLatestPSDEVMODE(&dm_, u"x", ppd_));
}

TEST_F(EnvironTest, PrinterDataSwitches) {
  struct Row {
    const char* name;
    DWORD ps2Fonts, noPjl, winBins;  // 2: absent
    DWORD download, flags1Bit, flags2Bit;
  } rows[] = {{"all absent", 2, 2, 2, 2, 0, 0},
              {"PS2Fonts alone", 1, 2, 2, 0x12, 0, 0},
              {"all on", 1, 1, 1, 0x12, 0x80000, 0x4},
              {"all off", 0, 0, 0, 2, 0, 0}};
  for (const Row& row : rows) {
    const char16_t* names[] = {u"PS2Fonts", u"UseNoPJL", u"UseWinBinIndex"};
    DWORD values[] = {row.ps2Fonts, row.noPjl, row.winBins};
    for (int i = 0; i < 3; i++) {
      // Values stay in the printer data from row to row, so each is removed before the row decides
      // whether to write it.
      DeletePrinterDataW(printer_, names[i]);
      if (values[i] != 2) PutDword(printer_, names[i], values[i]);
    }
    ASSERT_EQ(Make(), 1) << row.name;
    // PS2Fonts adds 0x10 to the usual 2, giving 0x12. The last row follows "all on" and expects 2
    // again, so a switch turned off leaves no bit behind.
    EXPECT_EQ(dm_.downloadFormat, row.download) << row.name;
    EXPECT_EQ(dm_.flags1 & 0x80000, row.flags1Bit) << row.name;
    EXPECT_EQ(dm_.flags2 & 0x4, row.flags2Bit) << row.name;
  }
}

TEST_F(EnvironTest, MissingArgumentsFail) {
  PRINTERDATA* pd = nullptr;
  EXPECT_EQ(MakeEnvironment(nullptr, u"x", &dm_, &pd, ppd_), 0);
  EXPECT_EQ(MakeEnvironment(printer_, nullptr, &dm_, &pd, ppd_), 0);
  EXPECT_EQ(MakeEnvironment(printer_, u"x", nullptr, &pd, ppd_), 0);
  EXPECT_EQ(MakeEnvironment(printer_, u"x", &dm_, nullptr, ppd_), 0);
  EXPECT_EQ(MakeEnvironment(printer_, u"x", &dm_, &pd, nullptr), 0);
  // None of the failed calls may hand out properties, so there is nothing to free here.
  EXPECT_EQ(pd, nullptr);
}

// The DCD table's slots, counted.
int gRestores = 0, gWrites = 0, gInstalls = 0;
BOOL CountRestore(HANDLE, PSDEVMODE*, PRINTERDATA*) { return ++gRestores, TRUE; }
BOOL CountWrite(HANDLE, const PSDEVMODE*, const PRINTERDATA*, const PPDOBJ*) { return ++gWrites, TRUE; }
BOOL CountInstall(HANDLE, PSDEVMODE* dm, PRINTERDATA*, PPDOBJ*) {
  dm->dm.dmCopies = 3;  // what an install-time block would set
  return ++gInstalls, TRUE;
}

TEST_F(EnvironTest, DcdStepsRunThroughTheTable) {
  // Static storage keeps the table's address valid for as long as it is installed.
  static constexpr ENVIRONDCD kCounting{CountRestore, CountWrite, CountInstall};
  gRestores = gWrites = gInstalls = 0;
  const ENVIRONDCD* previous = SetEnvironDcd(&kCounting);
  ASSERT_EQ(Make(), 1);
  EXPECT_EQ(gRestores, 1);  // rebuilt: restored from the stored block, then saved
  EXPECT_EQ(gWrites, 1);
  EXPECT_EQ(gInstalls, 1);
  // The default is 1 copy, so 3 shows that the install step's change reaches the caller's record.
  EXPECT_EQ(dm_.dm.dmCopies, 3);
  ASSERT_EQ(Make(), 1);  // current now: nothing restored or saved
  EXPECT_EQ(gRestores, 1);
  EXPECT_EQ(gWrites, 1);
  // The install step ran in both assemblies, whereas restore and write ran only in the one that
  // rebuilt the record.
  EXPECT_EQ(gInstalls, 2);
  // Puts the earlier table back so that later tests do not run the counting functions.
  SetEnvironDcd(previous);
}

// Adds nothing to the fixture; it only groups the DEVMODE call tests under their own suite name.
class ExtDeviceModeTest : public EnvironTest {};

TEST_F(ExtDeviceModeTest, Modes) {
  PSDEVMODE current = Defaults();
  current.nupIndex = 2;
  Store(current, true);
  PSDEVMODE caller = Defaults();
  caller.nupIndex = 5;
  // Only the copies are flagged as set, so they are the one public field the caller asks to have
  // merged.
  caller.dm.dmFields = DM_COPIES;
  caller.dm.dmCopies = 4;
  PSDEVMODE staleCaller = caller;
  staleCaller.ppdCrc ^= 1;
  // nupIndex stands for the private part and dmCopies for the public part. The stored record has 2
  // and 1, the caller 5 and 4, so a result of 2 and 4 means that only the public part was taken
  // from the caller.
  struct Row {
    const char* name;
    const PSDEVMODE* caller;
    DWORD given;
    DWORD mode;
    bool written;
    WORD nup, copies;
  } rows[] = {
      {"out only", &caller, PSDEVMODE_SIZE, DM_OUT_BUFFER, true, 2, 1},
      {"in and out, current caller", &caller, PSDEVMODE_SIZE, DM_IN_BUFFER | DM_OUT_BUFFER, true, 5, 4},
      {"stale caller: public part only", &staleCaller, PSDEVMODE_SIZE, DM_IN_BUFFER | DM_OUT_BUFFER, true, 2, 4},
      {"caller cut short: nothing read", &caller, 1000, DM_IN_BUFFER | DM_OUT_BUFFER, true, 2, 1},
      {"in without out", &caller, PSDEVMODE_SIZE, DM_IN_BUFFER, false, 0, 0},
  };
  for (const Row& row : rows) {
    PSDEVMODE out;
    // The fill pattern shows whether the output was touched: without DM_OUT_BUFFER signature1 must
    // still read 0xABABABAB, though the call returns 1 and hands out properties.
    memset(&out, 0xAB, sizeof(out));
    PRINTERDATA* pd = nullptr;
    EXPECT_EQ(ExtDeviceModeNTEx(printer_, u"Tvr PS Props", &row.caller->dm, row.given, &out, &pd, ppd_, row.mode), 1)
        << row.name;
    EXPECT_NE(pd, nullptr) << row.name;
    if (pd != nullptr) GlobalFree(pd);
    if (!row.written) {
      EXPECT_EQ(out.signature1, 0xABABABABu) << row.name;
      continue;
    }
    EXPECT_EQ(out.nupIndex, row.nup) << row.name;
    EXPECT_EQ(out.dm.dmCopies, row.copies) << row.name;
  }
}

TEST_F(ExtDeviceModeTest, CollateBitDependsOnPrinterCollation) {
  PSDEVMODE out;
  ASSERT_EQ(ExtDeviceModeNT(printer_, u"Tvr PS Props", nullptr, &out, nullptr, ppd_, DM_OUT_BUFFER), 1);
  EXPECT_NE(out.dm.dmFields & DM_COLLATE, 0u);  // the defaults have printer collation
  PRINTERDATA* pd = GetPrinterProperties(printer_, ppd_);
  ASSERT_NE(pd, nullptr);
  // Only the saved printer properties change between the two calls, so they alone decide whether
  // DM_COLLATE is reported.
  pd->flags &= ~PDF_PRINTER_COLLATE;
  ASSERT_TRUE(SavePrinterProperties(printer_, ppd_, pd, PRINTERDATA_SIZE));
  GlobalFree(pd);
  ASSERT_EQ(ExtDeviceModeNT(printer_, u"Tvr PS Props", nullptr, &out, nullptr, ppd_, DM_OUT_BUFFER), 1);
  EXPECT_EQ(out.dm.dmFields & DM_COLLATE, 0u);
}

TEST_F(ExtDeviceModeTest, FailsWithoutMemoryOrArguments) {
  PSDEVMODE out;
  PlatFailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  EXPECT_EQ(ExtDeviceModeNT(printer_, u"x", nullptr, &out, nullptr, ppd_, DM_OUT_BUFFER), 0);
  // The forced failure must be gone before the next calls, or they could fail for lack of memory
  // instead of for the null argument.
  PlatClearFailures();
  EXPECT_EQ(ExtDeviceModeNT(printer_, nullptr, nullptr, &out, nullptr, ppd_, DM_OUT_BUFFER), 0);
  EXPECT_EQ(ExtDeviceModeNT(printer_, u"x", nullptr, &out, nullptr, nullptr, DM_OUT_BUFFER), 0);
}

}  // namespace
