// Tests of the per-user keys: registry-safe printer names, the default-user
// and machine-wide migrations into the current user's keys, and the DACL
// that ResetKeySecurity gives the list key.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "psui/core/prtdata.h"
#include "psui/core/stamp.h"
#include "tests/support/propstest.h"
#include "tests/support/spooltest.h"

namespace {

class UserKeyTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    printer_ = InstallPsPrinter();
    ASSERT_NE(printer_, nullptr);
  }
  HANDLE printer_ = nullptr;
};

// Opens the key if it already exists, so tests may call it again on the same path. It uses EXPECT
// because ASSERT cannot return from a function with a result; on failure the caller gets the null
// key. The caller closes the key.
HKEY CreateKey(HKEY root, const char16_t* path) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  return key;
}
// A failed ASSERT in this helper and the two below leaves only the helper; the test that called it
// goes on.
void SetBinary(HKEY key, const char16_t* name, const std::vector<BYTE>& bytes) {
  ASSERT_EQ(RegSetValueExW(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())), ERROR_SUCCESS);
}
// Registry text sizes are in bytes and include the null: "OLD" takes 2 * (3 + 1) = 8.
void SetText(HKEY key, const char16_t* name, const std::u16string& text) {
  ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(2 * (text.size() + 1))),
            ERROR_SUCCESS);
}
void SetDword(HKEY key, const char16_t* name, DWORD value) {
  ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
}
bool KeyExists(HKEY root, const char16_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}
// Returns different marks for a missing key and a value that can't be read, so a failed comparison
// tells which it was. The buffer holds 600 bytes; a longer value makes the query fail and reads as
// absent.
std::u16string ReadText(HKEY root, const char16_t* path, const char16_t* name) {
  WCHAR buffer[300] = {};
  DWORD size = sizeof buffer;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<no key>";
  LONG r = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? std::u16string(buffer) : u"<absent>";
}

// A backslash separates levels in a registry path, so a share name used as it stands would become
// nested keys. Each backslash turns into one comma, which keeps the length the same. An empty or
// null name gives null rather than an empty string, which would name the parent key.
TEST(FixPrtObjNameForRegTest, BackslashesBecomeCommas) {
  struct Row {
    const char* name;
    const char16_t* in;
    const char16_t* out;
  } rows[] = {{"share", u"\\\\server\\share", u",,server,share"}, {"local", u"Tvr PS", u"Tvr PS"}};
  for (const Row& row : rows) {
    LPWSTR fixed = FixPrtObjNameForReg(row.in);
    ASSERT_NE(fixed, nullptr) << row.name;
    EXPECT_EQ(std::u16string(fixed), row.out) << row.name;
    GlobalFree(fixed);
  }
  EXPECT_EQ(FixPrtObjNameForReg(u""), nullptr);
  EXPECT_EQ(FixPrtObjNameForReg(nullptr), nullptr);
}

TEST_F(UserKeyTest, PerUserKeyOpenedOrCreated) {
  // A non-null start value shows that a failed call resets the handle to null, so that a caller
  // can't use a stale one.
  HKEY key = reinterpret_cast<HKEY>(1);
  EXPECT_FALSE(GetPrtObjUserRegHandle(printer_, HKEY_CURRENT_USER, &key, FALSE));
  EXPECT_EQ(key, nullptr);
  // The machine root is refused even when creation is asked for; the per-printer key is opened
  // here under the current user only.
  EXPECT_FALSE(GetPrtObjUserRegHandle(printer_, HKEY_LOCAL_MACHINE, &key, TRUE));
  ASSERT_TRUE(GetPrtObjUserRegHandle(printer_, HKEY_CURRENT_USER, &key, TRUE));
  SetBinary(key, u"CurDefPSDEVMODE", {1, 2, 3});
  RegCloseKey(key);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\Tvr PS Props"));
  DWORD size = 0;
  // The value comes back in a block the caller frees, with its length in size. A value that
  // doesn't exist gives null and sets the size back to 0, as the last two checks show.
  PBYTE value = GetPtrObjUserRegKeyValue(printer_, HKEY_CURRENT_USER, nullptr, &size, u"CurDefPSDEVMODE");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(value[2], 3);
  GlobalFree(value);
  EXPECT_EQ(GetPtrObjUserRegKeyValue(printer_, HKEY_CURRENT_USER, nullptr, &size, u"DefDrvCfgData"), nullptr);
  EXPECT_EQ(size, 0u);
}

TEST_F(UserKeyTest, DefaultUserCopyMovesToCurrentUser) {
  const char16_t* from = u".DEFAULT\\Software\\Torvane\\Printers\\Tvr PS Props";
  HKEY key = CreateKey(HKEY_USERS, from);
  SetBinary(key, u"CurDefPSDEVMODE", {9, 8, 7});
  SetBinary(key, u"DefDrvCfgData", {6});
  RegCloseKey(key);
  EXPECT_TRUE(MoveHKUDEVMODERegData(printer_));
  // It is a move and not a copy: the source key goes once its values have arrived, so a second run
  // finds nothing to carry over.
  EXPECT_FALSE(KeyExists(HKEY_USERS, from));
  DWORD size = 0;
  PBYTE value = GetPtrObjUserRegKeyValue(printer_, HKEY_CURRENT_USER, nullptr, &size, u"DefDrvCfgData");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(size, 1u);
  GlobalFree(value);
}

TEST_F(UserKeyTest, FailedCopyKeepsDefaultUserKey) {
  const char16_t* from = u".DEFAULT\\Software\\Torvane\\Printers\\Tvr PS Props";
  HKEY key = CreateKey(HKEY_USERS, from);
  SetBinary(key, u"CurDefPSDEVMODE", {9, 8, 7});
  RegCloseKey(key);
  // Set up only after SetBinary, which calls RegSetValueExW itself and would fail too.
  PlatFailCall("RegSetValueExW", ERROR_ACCESS_DENIED, -1, 0);
  // The source is deleted only after a successful copy. Deleting it here would lose the settings,
  // since they never reached the current user.
  EXPECT_FALSE(MoveHKUDEVMODERegData(printer_));
  PlatClearFailures();
  EXPECT_TRUE(KeyExists(HKEY_USERS, from));
}

TEST_F(UserKeyTest, DefaultUserStampsAppendAfterUsersOwn) {
  // The user has stamp 1 and the default user brings two, both numbered from 1. They must be
  // renumbered to 2 and 3 and the count raised to 1 + 2 = 3, or DRAFT would overwrite MINE.
  HKEY user = CreateKey(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers");
  SetDword(user, u"Number of Watermark Strings", 1);
  SetText(user, u"Watermark1", u"MINE,Arial,0,0,720,0,0,0,0,0,0,0,0,0,100,0");
  RegCloseKey(user);
  HKEY def = CreateKey(HKEY_USERS, u".DEFAULT\\Software\\Torvane\\Printers");
  SetDword(def, u"Number of Watermark Strings", 2);
  SetText(def, u"Watermark1", u"DRAFT");
  SetText(def, u"Watermark2", std::u16string(200, u'L'));  // longer than 128 units: moved whole
  RegCloseKey(def);
  // The summary switch lives in the printer's own key, one level below the shared stamp list, so
  // one call has to move values between two pairs of keys.
  HKEY perPrinter = CreateKey(HKEY_USERS, u".DEFAULT\\Software\\Torvane\\Printers\\Tvr PS Props");
  SetBinary(perPrinter, u"EnableSummary", {1, 0, 0, 0});
  RegCloseKey(perPrinter);
  EXPECT_TRUE(RestoreRegKeyInfo(kPrinterName, printer_));
  const char16_t* list = u"Software\\Torvane\\Printers";
  EXPECT_EQ(ReadText(HKEY_CURRENT_USER, list, u"Watermark2"), u"DRAFT");
  EXPECT_EQ(ReadText(HKEY_CURRENT_USER, list, u"Watermark3"), std::u16string(200, u'L'));
  EXPECT_EQ(ReadText(HKEY_USERS, u".DEFAULT\\Software\\Torvane\\Printers", u"Watermark1"), u"<absent>");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, list, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD count = 0, size = 4;
  EXPECT_EQ(RegQueryValueExW(key, u"Number of Watermark Strings", nullptr, nullptr, reinterpret_cast<LPBYTE>(&count),
                             &size),
            ERROR_SUCCESS);
  EXPECT_EQ(count, 3u);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\Tvr PS Props", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  // Stored as the four binary bytes 1, 0, 0, 0 and read back as the little-endian DWORD 1.
  DWORD summary = 0;
  size = 4;
  EXPECT_EQ(RegQueryValueExW(key, u"EnableSummary", nullptr, nullptr, reinterpret_cast<LPBYTE>(&summary), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(summary, 1u);
  RegCloseKey(key);
}

TEST_F(UserKeyTest, MachineListMovesOnceIntoUserList) {
  HKEY machine = CreateKey(HKEY_LOCAL_MACHINE, u"Software\\Torvane\\Printers");
  SetDword(machine, u"Number of Watermark Strings", 1);
  SetText(machine, u"Watermark1", u"OLD");
  RegCloseKey(machine);
  // RegCompatibility fills in userListKey with an open key, and the caller has to close it.
  PSDEVMODE dm{};
  ASSERT_TRUE(RegCompatibility(&dm, printer_));
  ASSERT_NE(dm.userListKey, nullptr);
  RegCloseKey(dm.userListKey);
  // The user's list was empty, so the stamp keeps number 1. The machine key is gone afterwards,
  // which is what keeps a later call from adding the stamp a second time.
  EXPECT_EQ(ReadText(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers", u"Watermark1"), u"OLD");
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"Software\\Torvane\\Printers"));
}

TEST_F(UserKeyTest, ResetKeySecurityGrantsThreeAccountsOnly) {
  HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers");
  ASSERT_TRUE(ResetKeySecurity(key));
  BYTE buffer[1024];
  DWORD length = sizeof buffer;
  ASSERT_EQ(RegGetKeySecurity(key, 4, buffer, &length), ERROR_SUCCESS);
  BOOL present = FALSE, defaulted = TRUE;
  PACL dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(buffer, &present, &dacl, &defaulted));
  // Both checks matter before the entries are counted: Windows treats a missing or null DACL as
  // full access for everyone.
  ASSERT_TRUE(present);
  ASSERT_NE(dacl, nullptr);
  ASSERT_EQ(dacl->AceCount, 3);
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID system = nullptr, admins = nullptr;
  // Local System has one subauthority, while the Administrators group has two, the built-in domain
  // and the alias. Both SIDs are allocated by the system and released with FreeSid.
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system));
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                       0, &admins));
  for (DWORD i = 0; i < 3; i++) {
    LPVOID ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, &ace));
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE) << i;
    EXPECT_EQ(allowed->Mask, static_cast<DWORD>(KEY_ALL_ACCESS)) << i;
    // The accounts are tied to positions, so the order in which ResetKeySecurity adds its entries
    // matters to this test: system second, administrators third.
    if (i == 1) {
      // SidStart is the first DWORD of a SID stored in place inside the entry, so its address
      // serves as the SID pointer.
      EXPECT_TRUE(EqualSid(&allowed->SidStart, system));
    }
    if (i == 2) {
      EXPECT_TRUE(EqualSid(&allowed->SidStart, admins));
    }
  }
  FreeSid(system);
  FreeSid(admins);
  RegCloseKey(key);
  // A refusal from the registry must reach the caller as FALSE.
  PlatFailCall("RegSetKeySecurity", ERROR_ACCESS_DENIED, -1, 0);
  key = CreateKey(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers");
  EXPECT_FALSE(ResetKeySecurity(key));
  PlatClearFailures();
  RegCloseKey(key);
}

// The registry entries that reached the uninstall log since the last call,
// as "section | entry"; the FindLogFile lines in between are dropped.
std::vector<std::string> TakeLoggedEntries() {
  std::vector<std::string> entries;
  for (const std::string& line : UninstallLogLines()) {
    if (line.rfind("AddRegistry\t", 0) != 0) continue;
    // Skips the 12 characters of "AddRegistry" and its tab. What is left is the section, a tab and
    // the entry, so "Drivers\thkcu, ..." becomes "Drivers | hkcu, ...".
    std::string rest = line.substr(12);
    size_t tab = rest.find('\t');
    entries.push_back(rest.substr(0, tab) + " | " + rest.substr(tab + 1));
  }
  // Deleting the log is what makes the next call return new entries only.
  std::remove((std::string(PlatStateDir()) + "/tvrlog.txt").c_str());
  return entries;
}

// The shared list key and the stamps in it belong to the driver as a whole
// (section "Drivers"): removing one printer must not remove them. The
// printer's own key and its values belong to that printer.
TEST_F(UserKeyTest, UninstallLogNamesThePrintersKeyAndTheSharedListKey) {
  ASSERT_TRUE(InstallUninstallLog());
  const std::string list = "hkcu, \"Software\\Torvane\\Printers\"";
  const std::string own = "hkcu, \"Software\\Torvane\\Printers\\Tvr PS Props\"";
  const std::string drivers = "Drivers | ";
  const std::string printer = "Printer Tvr PS Props | ";
  struct Row {
    const char* name;
    // A plain function pointer, so the actions can't capture anything and receive the printer
    // handle as an argument.
    void (*act)(HANDLE printer);
    std::vector<std::string> entries;
  };
  // The rows share one registry and depend on their order. The third leaves Watermark1 and a count
  // of 1 in the user's list, so the fourth stores its stamp as Watermark2. Keys logged before
  // their values are part of the expected order, as is the place of the count.
  const Row rows[] = {
      {"per-user key created",
       [](HANDLE p) {
         HKEY key = nullptr;
         ASSERT_TRUE(GetPrtObjUserRegHandle(p, HKEY_CURRENT_USER, &key, TRUE));
         RegCloseKey(key);
       },
       {drivers + list, printer + own}},
      {"default user's record moved",
       [](HANDLE p) {
         // The keys that CreateKey and the Set helpers prepare go straight to the registry calls
         // and are not expected in the log; only what the driver's functions write is.
         HKEY key = CreateKey(HKEY_USERS, u".DEFAULT\\Software\\Torvane\\Printers\\Tvr PS Props");
         SetBinary(key, u"CurDefPSDEVMODE", {9, 8, 7});
         SetBinary(key, u"DefDrvCfgData", {6});
         RegCloseKey(key);
         ASSERT_TRUE(MoveHKUDEVMODERegData(p));
       },
       {drivers + list, printer + own, printer + own + ", CurDefPSDEVMODE", printer + own + ", DefDrvCfgData"}},
      {"machine list moved into the user's",
       [](HANDLE p) {
         HKEY machine = CreateKey(HKEY_LOCAL_MACHINE, u"Software\\Torvane\\Printers");
         SetDword(machine, u"Number of Watermark Strings", 1);
         SetText(machine, u"Watermark1", u"OLD");
         RegCloseKey(machine);
         PSDEVMODE dm{};
         ASSERT_TRUE(RegCompatibility(&dm, p));
         RegCloseKey(dm.userListKey);
       },
       {drivers + list, drivers + list + ", Number of Watermark Strings", drivers + list + ", Watermark1"}},
      {"default user's summary switch and stamps moved",
       [](HANDLE p) {
         HKEY def = CreateKey(HKEY_USERS, u".DEFAULT\\Software\\Torvane\\Printers");
         SetDword(def, u"Number of Watermark Strings", 1);
         SetText(def, u"Watermark1", u"DRAFT");
         RegCloseKey(def);
         HKEY key = CreateKey(HKEY_USERS, u".DEFAULT\\Software\\Torvane\\Printers\\Tvr PS Props");
         SetBinary(key, u"EnableSummary", {1, 0, 0, 0});
         RegCloseKey(key);
         ASSERT_TRUE(RestoreRegKeyInfo(kPrinterName, p));
       },
       {printer + own + ", EnableSummary", drivers + list + ", Watermark2",
        drivers + list + ", Number of Watermark Strings"}},
      {"stamp written to the user's list",
       [](HANDLE p) {
         PSDEVMODE dm{};
         // The list key is opened by hand, so the row tests the log entry of SetRegData alone,
         // with no migration before it.
         dm.userListKey = CreateKey(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers");
         const BYTE text[] = {'A', 0, 0, 0};
         EXPECT_EQ(SetRegData(p, &dm, u"Watermark9", text, REG_SZ, sizeof text, FALSE), ERROR_SUCCESS);
         RegCloseKey(dm.userListKey);
       },
       {drivers + list + ", Watermark9"}},
  };
  for (const Row& row : rows) {
    // Drains what setup or the previous row logged, so that the comparison sees this row's action
    // only.
    TakeLoggedEntries();
    row.act(printer_);
    EXPECT_EQ(TakeLoggedEntries(), row.entries) << row.name;
  }
}

}  // namespace
