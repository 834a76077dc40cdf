// The stored blocks of a printer: "DefDrvCfgData" in printer data and per
// user, the per-user copy first; the install-time block through the profile
// utility stand-in at the settings assembly, with its failure cases; the
// printer name without server part and the group queries.
#include <fstream>
#include <string>

#include "../psdevmode/dmtest.h"
#include "dcd_ids.h"
#include "psui/core/dcdstore.h"
#include "psui/core/devmode.h"
#include "psui/core/environ.h"
#include "tests/support/dcdtest.h"
#include "tests/support/driverfolder.h"

namespace {

// The install-time reference of a printer lies under a machine key that ends in the printer's
// name.
constexpr char kInstallKey[] = "SOFTWARE\\Torvane\\DrvCfg\\Tvr PS Props";
// A block that sets four copies.
const char kFourCopies[] = "01000000 1c000000 12000000 14000000 01000000 0c000000 04000000";

class DcdStoreTest : public DmTest {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    InstallWith("");
  }
  PSDEVMODE Defaults() {
    PSDEVMODE dm;
    SetDefaultDevMode(&dm, kPrinterName, ppd_, FALSE);
    return dm;
  }
  // MakeEnvironment into dm_.
  BOOL Make(HANDLE printer = nullptr) {
    PRINTERDATA* pd = nullptr;
    BOOL ok = MakeEnvironment(printer != nullptr ? printer : printer_, kPrinterName, &dm_, &pd, ppd_);
    // MakeEnvironment hands over an allocated PRINTERDATA that these tests do not need. It is
    // released even if the call failed.
    if (pd != nullptr) GlobalFree(pd);
    return ok;
  }
  // A null argument leaves its value unwritten, which makes an incomplete reference. The stored
  // lengths include the terminating zero.
  void Register(const char* configFile, const char* shortDesc) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kInstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (configFile != nullptr)
      RegSetValueExA(key, "DCDConfigFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(configFile), strlen(configFile) + 1);
    if (shortDesc != nullptr)
      RegSetValueExA(key, "DCDShortDesc", 0, REG_SZ, reinterpret_cast<const BYTE*>(shortDesc), strlen(shortDesc) + 1);
    RegCloseKey(key);
  }
  // Looks for the key alone and not its values, because an applied reference is removed as a
  // whole.
  bool Registered() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  void StateFile(const char* name, const Bytes& bytes) {
    std::ofstream(std::string(PlatStateDir()) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void WithUtility() { ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1PU.so", BuiltIn::kOutsideExtra)); }
  // Counts the log's mentions of GetDCD, moving on one character after each find so that none is
  // counted twice.
  int GetDcdCalls() {
    std::string log = ReadStateFile("VJKEW1PU.txt");
    int n = 0;
    for (size_t at = log.find("GetDCD"); at != std::string::npos; at = log.find("GetDCD", at + 1)) ++n;
    return n;
  }
  PSDEVMODE dm_;
};

Bytes StoredUserBlock(HANDLE printer) {
  // The size starts at 0 so that a null result with an untouched size gives an empty range.
  DWORD size = 0;
  PBYTE b = GetPtrObjUserRegKeyValue(printer, HKEY_CURRENT_USER, nullptr, &size, u"DefDrvCfgData");
  Bytes v(b, b + size);
  if (b != nullptr) GlobalFree(b);
  return v;
}

TEST_F(DcdStoreTest, CurrentDefaultsInPrinterDataAndPerUser) {
  PSDEVMODE dm = Defaults();
  dm.dm.dmCopies = 9;
  PRINTERDATA* pd = DefaultPrinterProperties(printer_, ppd_);
  ASSERT_NE(pd, nullptr);
  ASSERT_TRUE(WriteCurSetDrvCfgDataToReg(printer_, &dm, pd));
  Bytes stored = GetData(printer_, u"DefDrvCfgData");
  ASSERT_GE(stored.size(), 8u);
  EXPECT_EQ(Get32Le(stored.data()), 1u);
  EXPECT_EQ(Get32Le(stored.data() + 4), stored.size());
  EXPECT_EQ(Get32Le(GetData(printer_, u"DefDrvCfgDataSize").data()), stored.size());
  EXPECT_EQ(StoredUserBlock(printer_), stored);
  // Both places hold a block; the per-user one is read first.
  HKEY key = nullptr;
  ASSERT_TRUE(GetPrtObjUserRegHandle(printer_, HKEY_CURRENT_USER, &key, TRUE));
  // The user's block is replaced with four copies while printer data still holds nine, so the
  // number read back shows which place was used.
  Bytes four = Hex(kFourCopies);
  RegSetValueExW(key, u"DefDrvCfgData", 0, REG_BINARY, four.data(), static_cast<DWORD>(four.size()));
  RegCloseKey(key);
  PSDEVMODE read = Defaults();
  EXPECT_TRUE(RestoreCurSetByDrvCfgDataFromReg(printer_, &read, pd));
  EXPECT_EQ(read.dm.dmCopies, 4);
  // Without the user's key the lookup has to fall back to printer data. The settings are reset as
  // well, or the 4 from the first reading could linger.
  RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\Tvr PS Props");
  read = Defaults();
  EXPECT_TRUE(RestoreCurSetByDrvCfgDataFromReg(printer_, &read, pd));
  EXPECT_EQ(read.dm.dmCopies, 9);
  GlobalFree(pd);
}

TEST_F(DcdStoreTest, AUserWhoMayNotWritePrinterDataHearsOfIt) {
  // The refusal is set before the user's handle is opened, and the calls under test go through
  // that handle, not through printer_.
  PlatSpoolerDenyAccess(kPrinterName, PRINTER_ACCESS_ADMINISTER);
  HANDLE user = OpenForUse();
  ASSERT_NE(user, nullptr);
  PSDEVMODE dm = Defaults();
  PRINTERDATA* pd = DefaultPrinterProperties(printer_, ppd_);
  ASSERT_NE(pd, nullptr);
  EXPECT_FALSE(WriteCurSetDrvCfgDataToReg(user, &dm, pd)) << "failed writes are reported";
  // The refused write to printer data leaves nothing per user either, so the two places do not
  // drift apart.
  EXPECT_TRUE(StoredUserBlock(user).empty());
  GlobalFree(pd);
  ClosePrinter(user);
}

TEST_F(DcdStoreTest, MakeEnvironmentStoresTheBlockOfItsSettings) {
  ASSERT_EQ(Make(), 1);
  Bytes stored = GetData(printer_, u"DefDrvCfgData");
  ASSERT_GE(stored.size(), 8u);
  EXPECT_EQ(StoredUserBlock(printer_), stored);
}

TEST_F(DcdStoreTest, InstallTimeBlockAppliedOnceAndRecorded) {
  // The library, the reference and the block must be in place before Make, which looks for them
  // while it assembles the settings.
  WithUtility();
  Register("office.dcd", "Office");
  StateFile("VJKEW1PU-dcd.bin", Hex(kFourCopies));
  ASSERT_EQ(Make(), 1);
  EXPECT_EQ(dm_.dm.dmCopies, 4);
  EXPECT_FALSE(Registered()) << "the reference is gone once applied and stored";
  // Written through the ANSI call, kept as the spooler keeps strings.
  EXPECT_EQ(GetData(printer_, u"DCDConfigFile"), WideBytes(u"office.dcd"));
  EXPECT_EQ(GetData(printer_, u"DCDShortDesc"), WideBytes(u"Office"));
  // The installed document defaults are themselves a block. The loop skips the 8-byte root and
  // moves on by each item's length, stopping at one below 8, which could not hold its own header.
  Bytes docDefaults = GetData(printer_, u"DCD_InstalledDocDefaults");
  Bytes copies;
  for (size_t at = 8; at + 8 <= docDefaults.size() && Get32Le(&docDefaults[at + 4]) >= 8;
       at += Get32Le(&docDefaults[at + 4])) {
    if (Get32Le(&docDefaults[at]) == kDcdNumCopies)
      copies.assign(docDefaults.begin() + at, docDefaults.begin() + at + Get32Le(&docDefaults[at + 4]));
  }
  EXPECT_EQ(copies, Hex("12000000 14000000 01000000 0c000000 04000000")) << "the document defaults hold four copies";
  // One fetch takes two GetDCD calls, and they differ in the last logged column, 0 and then 1.
  EXPECT_EQ(ReadStateFile("VJKEW1PU.txt"), "GetDCD\toffice.dcd\tOffice\t0\t0\nGetDCD\toffice.dcd\tOffice\t0\t1\n");
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(printer_, 2));
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->pDevMode, nullptr);
  EXPECT_EQ(info->pDevMode->dmCopies, 4) << "the spooler's default DEVMODE";
  GlobalFree(info);
  // The reference was removed, so the count stays at the two calls of the first assembly.
  ASSERT_EQ(Make(), 1);
  EXPECT_EQ(GetDcdCalls(), 2) << "a second assembly finds no reference";
}

TEST_F(DcdStoreTest, InstallTimeFailuresKeepTheReference) {
  struct Row {
    const char* name;
    bool utility;
    const char* behaviour;
    const char* block;
    // The count shows how far the fetch got: 0 without the library, 1 when the first call fails or
    // finds no block, and 2 when the second call's answer is refused.
    int calls;
  } rows[] = {
      {"no utility DLL", false, "", kFourCopies, 0},
      {"GetDCD fails", true, "fail", kFourCopies, 1},
      {"no block", true, "", nullptr, 1},
      {"a reported size beyond the buffer", true, "oversize", kFourCopies, 2},
      {"not a DCD block", true, "", "02000000 1c000000 12000000 14000000 01000000 0c000000 04000000", 2},
  };
  for (const Row& row : rows) {
    std::string dir = PlatStateDir();
    // The rows share one printer, folder and state directory, so the log, the block, the behaviour
    // file and the library of the row before are removed first.
    std::remove((dir + "/VJKEW1PU.txt").c_str());
    std::remove((dir + "/VJKEW1PU-dcd.bin").c_str());
    std::remove((dir + "/VJKEW1PU-dcd.txt").c_str());
    std::remove((folder_ + "/VJKEW1PU.so").c_str());
    if (row.utility) WithUtility();
    if (row.block != nullptr) StateFile("VJKEW1PU-dcd.bin", Hex(row.block));
    StateFile("VJKEW1PU-dcd.txt", Bytes(row.behaviour, row.behaviour + strlen(row.behaviour)));
    Register("office.dcd", "Office");
    // A failed install-time block does not fail the assembly. The settings are made without it,
    // and the reference stays for a later attempt.
    ASSERT_EQ(Make(), 1) << row.name;
    EXPECT_NE(dm_.dm.dmCopies, 4) << row.name;
    EXPECT_TRUE(Registered()) << row.name;
    EXPECT_EQ(GetDcdCalls(), row.calls) << row.name;
    EXPECT_TRUE(GetData(printer_, u"DCD_InstalledDocDefaults").empty()) << row.name;
  }
}

TEST_F(DcdStoreTest, MissingReferenceStringsAreNoReference) {
  WithUtility();
  StateFile("VJKEW1PU-dcd.bin", Hex(kFourCopies));
  Register("office.dcd", nullptr);
  LPSTR config = nullptr, desc = nullptr;
  // Starts at 7 so that the 0 expected below proves the function wrote it.
  DWORD remote = 7;
  EXPECT_EQ(DrvGetDCDInstallRef("Tvr PS Props", &config, &desc, &remote), 1u);
  // The config file was registered, yet with the description missing no half-filled reference is
  // handed out.
  EXPECT_EQ(config, nullptr);
  EXPECT_EQ(remote, 0u);
  PRINTERDATA* pd = DefaultPrinterProperties(printer_, ppd_);
  PSDEVMODE dm = Defaults();
  EXPECT_EQ(FindAndUseInstallDCD2(printer_, &dm, pd, ppd_, "Tvr PS Props"), kInstallDcdNoReference);
  EXPECT_EQ(GetDcdCalls(), 0);
  GlobalFree(pd);
}

TEST_F(DcdStoreTest, AUserWhoMayNotStoreItHasTheBlockAppliedOnce) {
  WithUtility();
  Register("office.dcd", "Office");
  StateFile("VJKEW1PU-dcd.bin", Hex(kFourCopies));
  // This assembly uses up the reference and leaves per-user data, so the key is deleted, the
  // reference registered again and the log emptied before the user's part begins.
  ASSERT_EQ(Make(), 1);  // the printer's settings are made before the user comes
  RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\Tvr PS Props");
  Register("office.dcd", "Office");
  std::remove((std::string(PlatStateDir()) + "/VJKEW1PU.txt").c_str());
  PlatSpoolerDenyAccess(kPrinterName, PRINTER_ACCESS_ADMINISTER);
  HANDLE user = OpenForUse();
  ASSERT_NE(user, nullptr);
  PRINTERDATA* pd = DefaultPrinterProperties(printer_, ppd_);
  PSDEVMODE dm = Defaults();
  EXPECT_EQ(FindAndUseInstallDCD2(user, &dm, pd, ppd_, "Tvr PS Props"), kInstallDcdApplied);
  EXPECT_EQ(dm.dm.dmCopies, 4);
  EXPECT_TRUE(Registered()) << "not stored for the printer: the reference stays";
  EXPECT_FALSE(StoredUserBlock(user).empty()) << "kept per user";
  dm.dm.dmCopies = 2;  // the user's own choice afterwards
  // The result is again kInstallDcdApplied although nothing is applied this time, so the value
  // means that the block has been dealt with. The call count of 2 confirms a single fetch.
  EXPECT_EQ(FindAndUseInstallDCD2(user, &dm, pd, ppd_, "Tvr PS Props"), kInstallDcdApplied);
  EXPECT_EQ(dm.dm.dmCopies, 2) << "not applied again over the user's settings";
  EXPECT_EQ(GetDcdCalls(), 2);
  GlobalFree(pd);
  ClosePrinter(user);
}

TEST_F(DcdStoreTest, PrinterNameWithoutServerPart) {
  LPSTR name = GetPrtDevNameWORemoteName(printer_);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "Tvr PS Props");
  // The name is allocated for the caller, who releases it with GlobalFree. A null handle gives a
  // null name.
  GlobalFree(name);
  EXPECT_EQ(GetPrtDevNameWORemoteName(nullptr), nullptr);
}

// The two queries are separate: an administrator does not count as a power user as well.
TEST_F(DcdStoreTest, GroupsOfTheCallersToken) {
  struct Row {
    const char* name;
    BOOL admin;
  } rows[] = {{"an administrator", TRUE}, {"a user", FALSE}};
  for (const Row& row : rows) {
    PlatSetCurrentUser(nullptr, row.admin);
    EXPECT_EQ(Is_Administrator(), row.admin) << row.name;
    EXPECT_FALSE(Is_Power_User()) << row.name;
  }
}

TEST_F(DcdStoreTest, NoBoxWithoutAnOwner) {
  // With no owner window the function returns FALSE at once. A box shown here would wait for an
  // answer and stall the test run.
  EXPECT_FALSE(DisplayDCDInstallErrMsg(nullptr, "Tvr PS Props"));
}

}  // namespace
