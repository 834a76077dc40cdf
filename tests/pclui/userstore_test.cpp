// The per-user store of a PCL printer: key names, opening the key under both
// roots, reading values, moving the key with Rename (and what it reports to
// the uninstall log), and the printer information block.
#include "pclui/model/store/userstore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/uninstlog.h"
#include "tests/support/spooltest.h"
#include "tvrtest.h"

namespace {

// Checks the per-user registry store on the test platform: key names are built, keys opened and
// read, and a rename moves values from one key to another. Each test starts with a printer
// installed as New Tvr, whose handle goes to the store calls that take one. PutUserValue seeds a
// key, while UserValue and UserKeyExists read the outcome through plain registry calls, so a check
// does not lean on the code it checks. Tests that expect uninstall entries have to install the log
// before the call that reports.
class UserStoreTest : public PlatTest {
 protected:
  // A fatal assertion here makes GoogleTest skip the test body, so the tests use printer_ without
  // checking it again.
  void SetUp() override {
    PlatTest::SetUp();
    PlatSetCurrentUser(nullptr, TRUE);
    printer_ = InstallTestPrinter(u"New Tvr", u"Torvane PCL Driver");
    ASSERT_NE(printer_, nullptr);
  }
  // The printer is closed before the base class tears the platform down, the reverse of the order
  // in SetUp.
  void TearDown() override {
    ClosePrinter(printer_);
    PlatTest::TearDown();
  }
  HANDLE printer_ = nullptr;
};

// Writes a value under HKCU\Software\Torvane\Printers\<keyName>.
void PutUserValue(const char16_t* keyName, const char16_t* value, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  std::u16string path = std::u16string(u"Software\\Torvane\\Printers\\") + keyName;
  // Creates the missing levels of the path, or opens the key if it is there, so two calls with one
  // key name put two values side by side. A failed assertion returns from this helper only; the
  // test itself goes on.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The size counts bytes, and for a string it has to include the terminator: the eight characters
  // of an address plus NUL are 9 * 2 = 18.
  ASSERT_EQ(RegSetValueExW(key, value, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}

// Any failure to open counts as absent, not only a missing key. Opening for read never creates the
// key, so asking does not change the answer.
bool UserKeyExists(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The bytes of a per-user value, empty when absent.
std::vector<BYTE> UserValue(const char16_t* keyName, const char16_t* value, DWORD* type = nullptr) {
  HKEY key = nullptr;
  std::u16string path = std::u16string(u"Software\\Torvane\\Printers\\") + keyName;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  // Values over 64 bytes do not fit: the query then fails and the result is empty, just as for an
  // absent value. Keep test values below that, or enlarge the buffer.
  BYTE data[64];
  DWORD size = sizeof data;
  LONG read = RegQueryValueExW(key, value, nullptr, type, data, &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return {};
  return std::vector<BYTE>(data, data + size);
}

TEST_F(UserStoreTest, PrinterKeyNames) {
  struct Row {
    const char* name;
    const char16_t* printer;
    const char16_t* expected;  // null: no name
  };
  // Each backslash becomes one comma, because a backslash would start a new key level in the
  // registry. The length stays the same: the two leading ones of a network name give two commas.
  // The mapping cannot be reversed, since a comma already in the name is kept as it is.
  const Row rows[] = {
      {"plain name", u"Tvr Log", u"Tvr Log"},
      {"network name", u"\\\\server\\printer", u",,server,printer"},
      {"every backslash", u"a\\b\\c", u"a,b,c"},
      {"commas stay", u"a,b", u"a,b"},
      {"empty name", u"", nullptr},
      {"null name", nullptr, nullptr},
  };
  for (const Row& row : rows) {
    LPWSTR name = MakePrinterKeyName(row.printer);
    if (row.expected == nullptr) {
      EXPECT_EQ(name, nullptr) << row.name;
      continue;
    }
    ASSERT_NE(name, nullptr) << row.name;
    EXPECT_EQ(std::u16string(name), row.expected) << row.name;
    // The caller owns the returned name and frees it with GlobalFree.
    GlobalFree(name);
  }
  // With the allocation failing, a valid name gives null too, so null alone does not tell a bad
  // name from a lack of memory.
  PlatFailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  EXPECT_EQ(MakePrinterKeyName(u"x"), nullptr);
}

TEST_F(UserStoreTest, OpenUserKeyUnderEachRoot) {
  struct Row {
    const char* name;
    HKEY root;
    const char16_t* keyName;
    BOOL expected;
    const char16_t* path;
  };
  const Row rows[] = {
      {"current user", HKEY_CURRENT_USER, u"Tvr Log", 1, u"Software\\Torvane\\Printers\\Tvr Log"},
      {"default user", HKEY_USERS, u",,srv,Tvr", 1, u".DEFAULT\\Software\\Torvane\\Printers\\,,srv,Tvr"},
      {"another root", HKEY_LOCAL_MACHINE, u"Tvr Log", 0, nullptr},
      {"no key name", HKEY_CURRENT_USER, nullptr, 0, nullptr},
      {"empty key name", HKEY_CURRENT_USER, u"", 0, nullptr},
  };
  for (const Row& row : rows) {
    // Starts as a non-null value, so the null expected on failure shows that the function itself
    // resets the handle.
    HKEY key = reinterpret_cast<HKEY>(1);
    WCHAR path[kPclUserKeyPathUnits];
    // Filled with a non-zero pattern, so that a terminator found later was written by the call.
    std::fill(std::begin(path), std::end(path), 0x7777);
    EXPECT_EQ(OpenPclUserRegKey(printer_, row.root, &key, row.keyName, path), row.expected) << row.name;
    if (!row.expected) {
      EXPECT_EQ(key, nullptr) << row.name;
      continue;
    }
    ASSERT_NE(key, nullptr) << row.name;
    RegCloseKey(key);
    EXPECT_EQ(std::u16string(path), row.path) << row.name;
    // These paths are shorter than the buffer, so their own terminator lies earlier. A zero in the
    // last unit means that the call set the end of the buffer as well.
    EXPECT_EQ(path[kPclUserKeyPathUnits - 1], 0) << row.name;
    EXPECT_TRUE(UserKeyExists(row.root, row.path)) << row.name;
  }
}

TEST_F(UserStoreTest, KeyPathIsCutAt264Characters) {
  // The fixed part of the path has 26 characters, so with this name it has 326. The returned text
  // stops at 264 and keeps 238 of the 300 letters, yet the key is opened under its full name: only
  // the text is cut.
  std::u16string longName(300, u'x');
  HKEY key = nullptr;
  WCHAR path[kPclUserKeyPathUnits];
  ASSERT_EQ(OpenPclUserRegKey(printer_, HKEY_CURRENT_USER, &key, longName.c_str(), path), 1);
  RegCloseKey(key);
  std::u16string full = u"Software\\Torvane\\Printers\\" + longName;
  EXPECT_EQ(std::u16string(path), full.substr(0, 264));
  EXPECT_TRUE(UserKeyExists(HKEY_CURRENT_USER, full));
  // Without a path buffer the key opens all the same.
  ASSERT_EQ(OpenPclUserRegKey(printer_, HKEY_CURRENT_USER, &key, u"Tvr Log", nullptr), 1);
  RegCloseKey(key);
}

// Creating a printer's per-user key and reporting it: with TVRLOG absent the
// key is made and nothing is reported; with it, the key is reported.
TEST_F(UserStoreTest, CreatingTheKeyWithAndWithoutTheLog) {
  // The pass without the log has to come first, as nothing within the test takes the log away
  // again.
  for (bool withLog : {false, true}) {
    if (withLog) {
      ASSERT_TRUE(InstallUninstallLog());
    }
    HKEY key = nullptr;
    WCHAR path[kPclUserKeyPathUnits];
    ASSERT_EQ(OpenPclUserRegKey(printer_, HKEY_CURRENT_USER, &key, u"New Tvr", path), 1) << withLog;
    EXPECT_EQ(RegSetValueExA(key, "CurrentDevmode", 0, REG_BINARY, reinterpret_cast<const BYTE*>("dm"), 2),
              ERROR_SUCCESS);
    RegCloseKey(key);
    LogDataForUninstall(u"New Tvr", nullptr, printer_, nullptr, nullptr, "hkcu", path, nullptr, nullptr,
                        "CurrentDevmode", 2);
    std::vector<std::string> expected;
    if (withLog) {
      // The entry is filed under the word Printer and the printer's name. It joins the root text,
      // the path that the open call returned, in quotes, and the value name.
      expected = {"FindLogFile\tTorvane\t2",
                  "AddRegistry\tPrinter New Tvr\thkcu, \"Software\\Torvane\\Printers\\New Tvr\", CurrentDevmode"};
    }
    EXPECT_EQ(UninstallLogLines(), expected) << withLog;
  }
}

TEST_F(UserStoreTest, ReadUserValues) {
  const BYTE devmode[5] = {1, 2, 3, 4, 5};
  PutUserValue(u"Tvr Log", u"CurrentDevmode", REG_BINARY, devmode, sizeof devmode);
  PutUserValue(u"Tvr Log", u"Empty", REG_BINARY, devmode, 0);
  struct Row {
    const char* name;
    HKEY root;
    bool openKey;
    const char* value;
    const char16_t* keyName;
    DWORD size;
  };
  // The key can be given by name or as an open handle. A value of no bytes reads the same as an
  // absent one: null block, size 0.
  const Row rows[] = {
      {"by key name", HKEY_CURRENT_USER, false, "CurrentDevmode", u"Tvr Log", 5},
      {"through an open key", HKEY_CURRENT_USER, true, "CurrentDevmode", nullptr, 5},
      {"absent value", HKEY_CURRENT_USER, false, "Absent", u"Tvr Log", 0},
      {"empty value", HKEY_CURRENT_USER, false, "Empty", u"Tvr Log", 0},
      {"default user is not read", HKEY_USERS, false, "CurrentDevmode", u"Tvr Log", 0},
      {"missing printer key", HKEY_CURRENT_USER, false, "CurrentDevmode", u"No Key", 0},
      {"no key name", HKEY_CURRENT_USER, false, "CurrentDevmode", nullptr, 0},
  };
  for (const Row& row : rows) {
    HKEY key = nullptr;
    if (row.openKey) {
      ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\Tvr Log", 0, KEY_READ, &key),
                ERROR_SUCCESS);
    }
    // Starts at 99, so the zero expected for the failing rows proves that the size is written even
    // when nothing is read.
    DWORD size = 99;
    LPBYTE block = GetPclUserRegValue(printer_, row.root, key, &size, row.value, row.keyName);
    EXPECT_EQ(size, row.size) << row.name;
    if (row.size == 0) {
      EXPECT_EQ(block, nullptr) << row.name;
    } else {
      ASSERT_NE(block, nullptr) << row.name;
      EXPECT_TRUE(std::equal(block, block + 5, devmode)) << row.name;
      // The block belongs to the caller, and only a successful read returns one.
      GlobalFree(block);
    }
    if (key != nullptr) RegCloseKey(key);
  }
  // Reading never creates a printer's key.
  EXPECT_FALSE(UserKeyExists(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\No Key"));
}

TEST_F(UserStoreTest, PrinterInformationBlock) {
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfoAlloc(printer_, 2));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(std::u16string(info->pPrinterName), u"New Tvr");
  EXPECT_EQ(std::u16string(info->pDriverName), u"Torvane PCL Driver");
  // The strings lie in the same block as the structure that points to them, so one call frees all,
  // and the names must be read before it.
  GlobalFree(info);
  EXPECT_EQ(GetPrinterInfoAlloc(printer_, 99), nullptr);
  EXPECT_EQ(GetPrinterInfoAlloc(nullptr, 2), nullptr);
}

// Rename moves a printer's per-user values to the key of its new name.
TEST_F(UserStoreTest, RenameMovesTheUserKey) {
  ASSERT_TRUE(InstallUninstallLog());
  const BYTE devmode[3] = {0xA, 0xB, 0xC};
  PutUserValue(u"Old Tvr", u"CurrentDevmode", REG_BINARY, devmode, sizeof devmode);
  PutUserValue(u"Old Tvr", u"WebIP", REG_SZ, u"10.0.0.1", 18);
  // The record carries the names as narrow strings, the old one first, while the registry keys are
  // checked with wide ones.
  DRVCFGRENAME record{{0, 0}, "Old Tvr", "New Tvr"};
  ASSERT_EQ(Rename(&record), 1);
  DWORD type = 0;
  EXPECT_EQ(UserValue(u"New Tvr", u"CurrentDevmode", &type), std::vector<BYTE>(devmode, devmode + 3));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(UserValue(u"New Tvr", u"WebIP", &type).size(), 18u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_FALSE(UserKeyExists(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\Old Tvr"));

  // Each value: the value under the new key, then the key alone.
  const std::string key = "hkcu, \"Software\\Torvane\\Printers\\New Tvr\"";
  std::vector<std::string> lines = UninstallLogLines();
  std::vector<std::string> registry;
  for (const std::string& line : lines) {
    if (line.rfind("AddRegistry\t", 0) == 0) registry.push_back(line);
  }
  // Two values were moved and each is reported twice, which makes 2 * 2 = 4 entries.
  ASSERT_EQ(registry.size(), 4u);
  // Steps by pairs and accepts either value name, so the test does not depend on the order in
  // which the values are moved.
  for (size_t i = 0; i < 4; i += 2) {
    EXPECT_TRUE(registry[i] == "AddRegistry\tPrinter New Tvr\t" + key + ", CurrentDevmode" ||
                registry[i] == "AddRegistry\tPrinter New Tvr\t" + key + ", WebIP")
        << registry[i];
    EXPECT_EQ(registry[i + 1], "AddRegistry\tPrinter New Tvr\t" + key);
  }
  // The log file is looked up anew for each of the four entries.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "FindLogFile\tTorvane\t2"), 4);
}

TEST_F(UserStoreTest, RenameEdgeCases) {
  const BYTE data[2] = {1, 2};
  struct Row {
    const char* name;
    const char16_t* present;  // key made beforehand, or null
    const char* oldName;
    const char* newName;
    BOOL expected;
    const char16_t* after;    // key holding the value afterwards, or null
    const char16_t* absent;   // key that must not exist afterwards, or null
  };
  // Without an old key the rename answers 0 and must not leave an empty new key behind. Registry
  // key names ignore case, so SAME TVR and Same Tvr are one key; copying and then deleting would
  // lose the values there.
  const Row rows[] = {
      {"no per-user settings", nullptr, "Old Tvr", "New Tvr", 0, nullptr, u"New Tvr"},
      {"network names become key names", u",,srv,Old", "\\\\srv\\Old", "\\\\srv\\New", 1, u",,srv,New",
       u",,srv,Old"},
      {"same name keeps the key", u"Same Tvr", "Same Tvr", "Same Tvr", 1, u"Same Tvr", nullptr},
      {"same name in another case", u"Same Tvr", "SAME TVR", "Same Tvr", 1, u"Same Tvr", nullptr},
      {"empty old name", nullptr, "", "New Tvr", 0, nullptr, u"New Tvr"},
  };
  for (const Row& row : rows) {
    // Clears what the row before left, so that a key from an earlier rename cannot satisfy or
    // spoil this row.
    PlatResetState();
    if (row.present != nullptr) PutUserValue(row.present, u"V", REG_BINARY, data, 2);
    DRVCFGRENAME record{{0, 0}, row.oldName, row.newName};
    EXPECT_EQ(Rename(&record), row.expected) << row.name;
    if (row.after != nullptr) {
      EXPECT_EQ(UserValue(row.after, u"V").size(), 2u) << row.name;
    }
    if (row.absent != nullptr) {
      EXPECT_FALSE(UserKeyExists(HKEY_CURRENT_USER, std::u16string(u"Software\\Torvane\\Printers\\") + row.absent))
          << row.name;
    }
  }
  EXPECT_EQ(Rename(nullptr), 0);
  DRVCFGRENAME noNames{{0, 0}, nullptr, nullptr};
  EXPECT_EQ(Rename(&noNames), 0);
}

// A value that cannot be written keeps the old key and its values.
TEST_F(UserStoreTest, RenameKeepsTheOldKeyWhenACopyFails) {
  const BYTE data[2] = {1, 2};
  PutUserValue(u"Old Tvr", u"V", REG_BINARY, data, 2);
  // Set only after the seeding, because PutUserValue calls the same function and would run into
  // the failure itself.
  PlatFailCall("RegSetValueExW", ERROR_ACCESS_DENIED, 1, 0);
  // Takes the new name first and the old one second, the other way round from the rename record.
  EXPECT_EQ(RenameCUSec(u"New Tvr", u"Old Tvr"), 0);
  PlatClearFailures();
  EXPECT_EQ(UserValue(u"Old Tvr", u"V").size(), 2u);
}

}  // namespace
