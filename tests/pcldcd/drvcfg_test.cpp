// Blocks of a printer's settings: built and applied, the current defaults in
// "DefDrvCfgData", and the install-time configuration from the HKLM
// reference (or the printer-data source) through the profile utility
// stand-in, with its failure boxes scripted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pclui/model/dcd/drvcfg.h"
#include "pclui/model/devmode/pclenv.h"
#include "tests/pcldcd/dcdrig.h"
#include "tests/support/driverfolder.h"
#include "win/plat.h"

namespace {

// The same path is written to the drive, stored in the reference and looked for in the utility's
// log, so the three have to agree.
constexpr char kConfigPath[] = "C:\\WINNT\\office.dcd";
// A fake window of an interactive caller; the message boxes only record it.
const HWND kOwner = reinterpret_cast<HWND>(0x5000);

// Gives a test a driver folder, an installed printer and ways to plant a configuration for it. A
// test chooses its case by what it puts in place before calling the driver: the utility, the file
// on the drive, the registry reference or the printer data. The outcome is then read from the
// devmode, the printer data, the message box record and the utility's log.
class DrvCfgTest : public DcdTest {
 protected:
  // VJKEW2PU is left out of the folder on purpose: a test that needs it calls WithUtility, and
  // MissingUtilityIsReportedAsSuch relies on its absence. The printer name must stay equal to the
  // last part of the registry key in PutReference and ReferenceExists.
  void SetUp() override {
    DcdTest::SetUp();
    folder_ = MakeDriverFolder();
    ASSERT_FALSE(folder_.empty());
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2DU.so", BuiltIn::kDriverFolder));
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2DL.so", BuiltIn::kDriverFolder));
    ASSERT_NE(Install(u"Tvr Install", kModels[1]), nullptr);
  }
  void TearDown() override {
    RemoveFolder(folder_);
    DcdTest::TearDown();
  }
  void WithUtility() { ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2PU.so", BuiltIn::kOutsideExtra)); }
  // Writes `bytes` as a file of the sandboxed drive.
  static void PutDriveFile(const char* path, const Bytes& bytes) {
    // CREATE_ALWAYS replaces a file already at this path.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(file);
  }
  // The HKLM install reference of the printer.
  void PutReference(const char* file, const char* description) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Torvane\\DrvCfg\\Tvr Install", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The sizes of both strings include the NUL, as REG_SZ data should.
    RegSetValueExA(key, "DCDConfigFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(file), DWORD(std::strlen(file) + 1));
    RegSetValueExA(key, "DCDShortDesc", 0, REG_SZ, reinterpret_cast<const BYTE*>(description),
                   DWORD(std::strlen(description) + 1));
    const DWORD remote = 1;
    RegSetValueExA(key, "DCDRemoteConfigInstall", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&remote), 4);
    RegCloseKey(key);
  }
  // Looks for the key alone, not its values, so it tells whether the whole reference was removed.
  static bool ReferenceExists() {
    HKEY key = nullptr;
    const bool open = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Torvane\\DrvCfg\\Tvr Install", 0, KEY_READ, &key) ==
                      ERROR_SUCCESS;
    if (open) RegCloseKey(key);
    return open;
  }
  // The configuration the stand-in hands out: five copies, no staple, a
  // printer item too.
  static Bytes OfficeBlock() { return Block({Node(259, {Num(1, 65536)}), Node(18, {Num(1, 5)})}); }
  // Counts line ends in the log. A fetch that succeeds leaves two lines and one that fails leaves
  // one, so the number is not a count of fetches.
  static int CallsOfUtility() {
    const std::string log = ReadStateFile("vjkew2pu.txt");
    int lines = 0;
    for (char c : log) lines += c == '\n';
    return lines;
  }
  std::string folder_;
};

// Writes six copies to a block and reads them back into fresh defaults. The created block is freed
// here, while the movable copy is left to DCDBlockToDevmode and not touched after the call.
TEST_F(DrvCfgTest, BlockRoundTripAndConsumedBlock) {
  PCLDEVMODE dm = Defaults(kModels[1]);
  dm.dmPublic.dmCopies = 6;
  LPBYTE block = nullptr;
  DWORD size = 0;
  ASSERT_EQ(CreateDCDFromDevmode(&dm, 0x1, &block, &size, printer_, FALSE), 0u);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(GlobalHandle(block)), size);
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, size);
  auto* movable = static_cast<LPBYTE>(GlobalLock(handle));
  std::memcpy(movable, block, size);
  GlobalFree(block);
  PCLDEVMODE back = Defaults(kModels[1]);
  // Seeded with nonzero values so that the zeros expected below can only come from applying the
  // block.
  back.profileKind = 4;
  back.profileId[0] = 2;
  ASSERT_TRUE(DCDBlockToDevmode(printerName_.c_str(), movable, size, 0x1, &back, printer_, FALSE));
  EXPECT_EQ(back.dmPublic.dmCopies, 6);
  EXPECT_EQ(back.profileKind, 0u);
  EXPECT_EQ(back.profileId[0], 0u);
  EXPECT_FALSE(DCDBlockToDevmode(printerName_.c_str(), nullptr, 8, 0x1, &back, printer_, FALSE));
  // A block with no item of the scope: 24 and nothing handed out.
  EXPECT_EQ(CreateDCDFromDevmode(&dm, 0x10, &block, &size, printer_, FALSE), 24u);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(size, 0u);
}

TEST_F(DrvCfgTest, AppliedBlockStoresTheStatusWindowSwitch) {
  PCLDEVMODE dm = Defaults(kModels[1]);
  // Starts as true so that the check fails unless Value really reports the value as absent.
  bool exists = true;
  // A reading context that does not keep its result writes no "SWEnable".
  Apply(Block({Node(131, {Num(1, 1)})}), &dm);
  Value("SWEnable", &exists);
  EXPECT_FALSE(exists);
  const Bytes bytes = Block({Node(131, {Num(1, 1)})});
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  auto* movable = static_cast<LPBYTE>(GlobalLock(handle));
  std::memcpy(movable, bytes.data(), bytes.size());
  ASSERT_TRUE(DCDBlockToDevmode(printerName_.c_str(), movable, DWORD(bytes.size()), 0x3FF, &dm, printer_, FALSE));
  // The item carries a 4-byte number, but the stored printer data is a single byte.
  EXPECT_EQ(Value("SWEnable", &exists), Bytes{1});
}

// Copies stand for the document items (18) and memory for the printer items (259); both have to be
// in the stored block and both have to come back.
TEST_F(DrvCfgTest, DefaultsSavedAndLoaded) {
  PCLDEVMODE dm = Defaults(kModels[1]);
  dm.dmPublic.dmCopies = 8;
  dm.installedMemory = 32;
  ASSERT_TRUE(SaveDefDrvCfgData(printerName_.c_str(), "DefDrvCfgData", &dm, printer_, TRUE));
  bool exists = false;
  const Bytes stored = Value("DefDrvCfgData", &exists);
  ASSERT_TRUE(exists);
  const TreeNode root = Decode(stored);
  EXPECT_NE(Child(root, 18), nullptr);
  EXPECT_NE(Child(root, 259), nullptr);
  PCLDEVMODE back = Defaults(kModels[1]);
  ASSERT_TRUE(LoadDefDrvCfgData(printerName_.c_str(), "DefDrvCfgData", &back, printer_, FALSE, TRUE));
  EXPECT_EQ(back.dmPublic.dmCopies, 8);
  EXPECT_EQ(back.installedMemory, 32);
  EXPECT_FALSE(LoadDefDrvCfgData(printerName_.c_str(), "Absent", &back, printer_, FALSE, TRUE));
}

// Starts from a zeroed devmode and with nothing saved by the test, so the stored block must come
// from building the environment.
TEST_F(DrvCfgTest, FirstUseOfAPrinterStoresItsDefaults) {
  PCLDEVMODE dm{};
  ASSERT_EQ(MakePclEnvironment(printer_, module_, &dm, nullptr, nullptr, 2), 1);
  bool exists = false;
  const Bytes stored = Value("DefDrvCfgData", &exists);
  ASSERT_TRUE(exists);
  const TreeNode root = Decode(stored);
  EXPECT_NE(Child(root, 18), nullptr) << "document items";
  EXPECT_NE(Child(root, 259), nullptr) << "printer items";
}

TEST_F(DrvCfgTest, InstallReferenceAppliedOnceThroughTheUtility) {
  WithUtility();
  PutDriveFile(kConfigPath, OfficeBlock());
  PutReference(kConfigPath, "Office");
  PCLDEVMODE dm = Defaults(kModels[1]);
  ASSERT_TRUE(ApplyInstalledDrvCfg(&dm, printer_));
  EXPECT_EQ(dm.dmPublic.dmCopies, 5);
  // Item 259 holds 65536 in OfficeBlock and arrives as 65536 / 1024 = 64.
  EXPECT_EQ(dm.installedMemory, 64);
  // An installed configuration marks the devmode with these profile values, whereas a block
  // applied directly resets them to zero.
  EXPECT_EQ(dm.profileKind, 4u);
  EXPECT_EQ(dm.profileId[0], 2u);
  EXPECT_EQ(PlatMessageBoxCount(), 0u);
  // The two lines differ only in `null` and `set`. The 1 after the description goes with
  // DCDRemoteConfigInstall, which PutReference stores as 1; a fetch from the printer data logs 0
  // there.
  EXPECT_EQ(ReadStateFile("vjkew2pu.txt"),
            std::string("GetDCD\t") + kConfigPath + "\tOffice\t1\tnull\t0\nGetDCD\t" + kConfigPath +
                "\tOffice\t1\tset\t0\n");
  EXPECT_EQ(Value("DCDConfigFile"), Text(kConfigPath));
  EXPECT_EQ(Value("DCDShortDesc"), Text("Office"));
  EXPECT_FALSE(ReferenceExists()) << "used once";
  bool exists = false;
  // The applied block held items 18 and 259, but this value keeps the document part only, so 259
  // must be gone along with the other printer items.
  const TreeNode docs = Decode(Value("DCD_InstalledDocDefaults", &exists));
  ASSERT_TRUE(exists);
  EXPECT_NE(Child(docs, 18), nullptr);
  for (DWORD printerItem : {256u, 257u, 258u, 259u, 260u, 261u, 71u, 31u, 128u, 74u, 26u, 76u})
    EXPECT_EQ(Child(docs, printerItem), nullptr) << printerItem;
  // The second assembly finds no reference and asks nothing.
  PCLDEVMODE again = Defaults(kModels[1]);
  EXPECT_FALSE(ApplyInstalledDrvCfg(&again, printer_));
  // Still the two lines of the first assembly, so the second one did not reach the utility.
  EXPECT_EQ(CallsOfUtility(), 2);
}

TEST_F(DrvCfgTest, FailedFetchWithoutAnOwnerShowsNoBoxAndKeepsTheReference) {
  WithUtility();
  PutReference("C:\\WINNT\\missing.dcd", "Office");
  PCLDEVMODE dm = Defaults(kModels[1]);
  // Kept for a comparison of the whole structure: a failed fetch may not leave a half-applied
  // devmode.
  const PCLDEVMODE before = dm;
  EXPECT_FALSE(ApplyInstalledDrvCfg(&dm, printer_));
  EXPECT_EQ(PlatMessageBoxCount(), 0u) << "no box in the spooler";
  EXPECT_TRUE(ReferenceExists()) << "tried again at the next assembly";
  bool recorded = false;
  Value("DCDInstallFailure", &recorded);
  // The failure is noted in the printer data, which is the one visible trace when no box can be
  // shown.
  EXPECT_TRUE(recorded);
  EXPECT_EQ(std::memcmp(&dm, &before, sizeof dm), 0);
  // The next assembly, with the file in place, applies it.
  PutDriveFile("C:\\WINNT\\missing.dcd", OfficeBlock());
  EXPECT_TRUE(ApplyInstalledDrvCfg(&dm, printer_));
  EXPECT_FALSE(ReferenceExists());
}

TEST_F(DrvCfgTest, FailedFetchWithAnOwnerAsksRetryOrCancel) {
  WithUtility();
  PutReference("C:\\WINNT\\missing.dcd", "Office");
  const int answers[] = {IDRETRY, IDCANCEL};
  // The first box is answered with Retry and the second with Cancel. The file stays missing, so
  // the retry fails as well and brings up the second box.
  PlatMessageBoxAnswers(answers, 2);
  PCLDEVMODE dm = Defaults(kModels[1]);
  EXPECT_FALSE(ApplyInstalledDrvCfgFor(&dm, printer_, kOwner));
  ASSERT_EQ(PlatMessageBoxCount(), 2u);
  for (DWORD i = 0; i < 2; ++i) {
    HWND owner = nullptr;
    UINT type = 0;
    ASSERT_TRUE(PlatMessageBoxRecord(i, &owner, nullptr, nullptr, &type, nullptr, nullptr));
    EXPECT_EQ(owner, kOwner);
    EXPECT_EQ(type, UINT(MB_ICONERROR | MB_RETRYCANCEL));
  }
  EXPECT_EQ(CallsOfUtility(), 2) << "one fetch, then one more after Retry";
  // This differs from a failure without an owner, where the reference stays for the next assembly.
  EXPECT_FALSE(ReferenceExists()) << "Cancel gives the reference up";
}

TEST_F(DrvCfgTest, MissingUtilityIsReportedAsSuch) {
  PutDriveFile(kConfigPath, OfficeBlock());
  PutReference(kConfigPath, "Office");
  PCLDEVMODE dm = Defaults(kModels[1]);
  // WithUtility was not called, so the failure lies in the utility itself and not in the file,
  // which is in place. It gives -1 and a warning box without a Retry button.
  EXPECT_EQ(GetAndApplyDCD(kOwner, "Tvr Install", kConfigPath, "Office", 0, 0x3FF, &dm, printer_), -1);
  ASSERT_EQ(PlatMessageBoxCount(), 1u);
  const char* text = nullptr;
  const char* caption = nullptr;
  UINT type = 0;
  ASSERT_TRUE(PlatMessageBoxRecord(0, nullptr, &text, &caption, &type, nullptr, nullptr));
  EXPECT_NE(std::string(text).find(" (VJKEW2PU.DLL)1[0x0000]"), std::string::npos) << text;
  EXPECT_STREQ(caption, "Tvr Install");
  EXPECT_EQ(type, UINT(MB_ICONWARNING));
  // The install step ends without a retry box and without the second source.
  PutValueA("PWConfigFlag", {1, 0, 0, 0}, REG_DWORD);
  EXPECT_FALSE(ApplyInstalledDrvCfg(&dm, printer_));
  // The count is still that of the direct call above, so the install step added no box.
  EXPECT_EQ(PlatMessageBoxCount(), 1u);
}

TEST_F(DrvCfgTest, PrinterDataSourceWhenNoReferenceApplies) {
  WithUtility();
  PutDriveFile("C:\\WINNT\\System32\\wizard.dcd", OfficeBlock());
  PutValueA("PWConfigFlag", {7, 0, 0, 0}, REG_DWORD);
  PutValueA("PWConfigName", Text("Wizard"), REG_SZ);
  // The stored name has no folder; the utility is asked for it under System32, where the file was
  // put.
  PutValueA("PWConfigFile", Text("wizard.dcd"), REG_SZ);
  PCLDEVMODE dm = Defaults(kModels[1]);
  EXPECT_TRUE(ApplyInstalledDrvCfg(&dm, printer_));
  EXPECT_EQ(dm.dmPublic.dmCopies, 5);
  EXPECT_NE(ReadStateFile("vjkew2pu.txt").find("C:\\WINNT\\System32\\wizard.dcd\tWizard\t0"), std::string::npos);
  // With a reference that applies, only the reference is tried.
  RemoveStateFile("vjkew2pu.txt");
  PutDriveFile(kConfigPath, OfficeBlock());
  PutReference(kConfigPath, "Office");
  PCLDEVMODE other = Defaults(kModels[1]);
  EXPECT_TRUE(ApplyInstalledDrvCfg(&other, printer_));
  EXPECT_EQ(ReadStateFile("vjkew2pu.txt").find("wizard"), std::string::npos);
}

}  // namespace
