// Tests of registry keys: create and open, enumeration order, names without
// regard to case, deletion, read-only and deleted handles, access denial,
// the predefined aliases and injected failures.
#include <string>
#include <thread>
#include <vector>

#include "regtest.h"
#include "win/strings.h"

namespace {

// Drives the registry calls against the tree that PlatTest provides and checks both the returned
// codes and the state left behind. MakeKey opens or creates a path, KeyExists looks at the result
// by a separate call, and SubKeys lists children in order. Errors come back as return values and
// not through GetLastError. Handles from MakeKey and the open calls are closed by the tests
// themselves, and the rights a handle got when it was opened decide what it can do later.
class RegKeysTest : public PlatTest {};

// The names of the subkeys of root\path in enumeration order.
std::vector<std::u16string> SubKeys(HKEY key) {
  // The loop ends at the first answer other than success, so a refused handle or a name too long
  // for the buffer also ends the list, just as running out of keys does.
  std::vector<std::u16string> names;
  WCHAR name[64];
  for (DWORD i = 0; RegEnumKeyW(key, i, name, 64) == ERROR_SUCCESS; ++i) names.push_back(name);
  return names;
}

// One call makes all missing levels of the path. The same path in other case and with a backslash
// at the end must then open that key, not make another.
TEST_F(RegKeysTest, CreateMakesIntermediateKeysAndReportsDisposition) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Torvane\\DrvCfg\\P1", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  RegCloseKey(key);
  // The middle levels were never named in a call of their own, so they can only come from the
  // longer path.
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Torvane"));
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"software\\torvane\\drvcfg\\p1\\", 0, nullptr, 0, KEY_READ,
                            nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(key);
}

// A malformed path is told apart from a missing key: an empty name at the start or in the middle
// is a bad path.
TEST_F(RegKeysTest, OpenAnswersErrorsForBadInput) {
  struct Row {
    const char* name;
    HKEY root;
    const char16_t* path;
    LONG expected;
  } rows[] = {
      {"missing key", HKEY_LOCAL_MACHINE, u"SOFTWARE\\Nobody", ERROR_FILE_NOT_FOUND},
      {"leading backslash", HKEY_LOCAL_MACHINE, u"\\SOFTWARE", ERROR_BAD_PATHNAME},
      {"empty name inside", HKEY_LOCAL_MACHINE, u"SOFTWARE\\\\X", ERROR_BAD_PATHNAME},
      {"handle never opened", reinterpret_cast<HKEY>(0x1234), u"X", ERROR_INVALID_HANDLE},
  };
  for (const auto& row : rows) {
    // Starts as a value that is not null, so finding null afterwards proves that the failing call
    // cleared it.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExW(row.root, row.path, 0, KEY_READ, &key), row.expected) << row.name;
    EXPECT_EQ(key, nullptr) << row.name;
  }
  // The missing result pointer is reported even though the key does not exist either, so the
  // arguments are checked before the path.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"X", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, nullptr, 0, KEY_READ, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegKeysTest, NamesIgnoreCaseAndKeepTheCaseOfCreation) {
  HKEY a = MakeKey(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\\u00C9cole");
  HKEY b = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\TORVANE\\printers\\\u00E9COLE", 0, KEY_READ, &b),
            ERROR_SUCCESS);
  HKEY parent = MakeKey(HKEY_CURRENT_USER, u"SOFTWARE\\TORVANE\\PRINTERS");
  EXPECT_EQ(SubKeys(parent), std::vector<std::u16string>{u"\u00C9cole"});
  RegCloseKey(parent);
  parent = MakeKey(HKEY_CURRENT_USER, u"software");
  EXPECT_EQ(SubKeys(parent), std::vector<std::u16string>{u"Torvane"});
  RegCloseKey(parent);
  RegCloseKey(a);
  RegCloseKey(b);
}

// The three names are neither made nor expected in alphabetical order; a sorted tree would put
// "Alpha" first.
TEST_F(RegKeysTest, EnumerationFollowsCreationOrder) {
  HKEY parent = MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Order");
  for (const char16_t* name : {u"zeta", u"Alpha", u"mid"}) RegCloseKey(MakeKey(parent, name));
  EXPECT_EQ(SubKeys(parent), (std::vector<std::u16string>{u"zeta", u"Alpha", u"mid"}));
  WCHAR name[8];
  // Goes in as the room in characters including the NUL and comes back as the length without it,
  // so it must be set again before each call.
  DWORD length = 8;
  FILETIME written{};
  ASSERT_EQ(RegEnumKeyExW(parent, 1, name, &length, nullptr, nullptr, nullptr, &written), ERROR_SUCCESS);
  EXPECT_EQ(length, 5u);
  // The high half of a FILETIME is not 0 for any present-day time, so this shows that a write time
  // was filled in.
  EXPECT_NE(written.dwHighDateTime, 0u);
  length = 5;  // "Alpha" needs 6 with its NUL
  EXPECT_EQ(RegEnumKeyExW(parent, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // Three subkeys have the indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(RegEnumKeyW(parent, 3, name, 8), ERROR_NO_MORE_ITEMS);
  char narrow[8];
  DWORD bytes = 8;
  ASSERT_EQ(RegEnumKeyExA(parent, 2, narrow, &bytes, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(narrow, "mid");
  EXPECT_EQ(bytes, 3u);
  RegCloseKey(parent);
}

// Longest names are counted in characters without the NUL: 10 for "LongerName" and 9 for
// "ValueName". Longest data is counted in bytes: "abcdef" with its NUL is 7 * 2 = 14, more than
// the 4 of the DWORD.
TEST_F(RegKeysTest, QueryInfoCountsSubkeysAndValues) {
  HKEY key = MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Info");
  RegCloseKey(MakeKey(key, u"Short"));
  RegCloseKey(MakeKey(key, u"LongerName"));
  DWORD five = 5;
  RegSetValueExW(key, u"Val", 0, REG_DWORD, reinterpret_cast<BYTE*>(&five), 4);
  auto text = Utf16Bytes(u"abcdef");
  RegSetValueExW(key, u"ValueName", 0, REG_SZ, text.data(), static_cast<DWORD>(text.size()));
  DWORD subKeys = 0, maxSub = 0, values = 0, maxName = 0, maxData = 0, security = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &values, &maxName,
                             &maxData, &security, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 2u);
  EXPECT_EQ(maxSub, 10u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(maxName, 9u);
  EXPECT_EQ(maxData, 14u);
  EXPECT_EQ(security, 20u);
  RegCloseKey(key);
}

// RegDeleteKeyW removes only a key without children, so a tree has to be taken down from the
// bottom. The refused call must leave the child in place for the next line to delete.
TEST_F(RegKeysTest, DeleteKeyRefusesKeysWithSubkeys) {
  RegCloseKey(MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Del\\Child"));
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Del"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Del\\child"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Del\\Child"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Del"), ERROR_SUCCESS);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Del"));
}

// Both the plain and the recursive delete must refuse these keys, as the rest of the tree hangs
// from them.
TEST_F(RegKeysTest, TopKeysCannotBeDeleted) {
  struct Row {
    const char* name;
    HKEY root;
    const char16_t* path;
  } rows[] = {
      {"predefined itself", HKEY_CURRENT_USER, u""},
      {"user hive", HKEY_USERS, u".DEFAULT"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(RegDeleteKeyW(row.root, row.path), ERROR_ACCESS_DENIED) << row.name;
    EXPECT_EQ(SHDeleteKeyW(row.root, row.path), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << row.name;
  }
  // A null path is a bad argument, while the empty path in the table means the root itself and is
  // denied.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, nullptr), ERROR_INVALID_PARAMETER);
}

// SHDeleteKeyW removes the named key with all below it and spares its sibling. RegDeleteTreeW with
// a null name empties the key but keeps it, and with a name it removes the key too.
TEST_F(RegKeysTest, RecursiveDeletesRemoveWholeTrees) {
  RegCloseKey(MakeKey(HKEY_CURRENT_USER, u"Software\\Tree\\A\\B\\C"));
  RegCloseKey(MakeKey(HKEY_CURRENT_USER, u"Software\\Tree\\D"));
  EXPECT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Tree\\A"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Tree\\A"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Software\\Tree\\D"));

  HKEY tree = MakeKey(HKEY_CURRENT_USER, u"Software\\Tree");
  DWORD one = 1;
  RegSetValueExW(tree, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
  EXPECT_EQ(RegDeleteTreeW(tree, nullptr), ERROR_SUCCESS);
  // Set to 9 first, so that the zeros checked below must have been written by the query.
  DWORD subKeys = 9, values = 9;
  RegQueryInfoKeyW(tree, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                   nullptr, nullptr);
  EXPECT_EQ(subKeys, 0u);
  EXPECT_EQ(values, 0u);
  RegCloseKey(tree);
  EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Tree"), ERROR_SUCCESS);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Tree"));
}

// Deleting a key does not close the handles open on it. They answer ERROR_KEY_DELETED to every use
// tried here, and closing them still works.
TEST_F(RegKeysTest, HandleToDeletedKeyAnswersKeyDeleted) {
  HKEY key = MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Gone\\Deep");
  HKEY upper = MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Gone");
  ASSERT_EQ(SHDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Gone"), static_cast<DWORD>(ERROR_SUCCESS));
  DWORD one = 1, size = 4;
  HKEY sub = nullptr;
  // Covers both the key named in the delete and one that went with it as a child.
  for (HKEY h : {key, upper}) {
    EXPECT_EQ(RegSetValueExW(h, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryValueExW(h, u"v", nullptr, nullptr, reinterpret_cast<BYTE*>(&one), &size),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKeyExW(h, u"x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
  }
  // Recreating the path makes a new key; the old handles are gone.
  RegCloseKey(MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Gone\\Deep"));
  // This handle was closed in the loop, and a new key at the same path does not bring it back to
  // life.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

// What a handle may do is fixed by the rights asked for at opening, even where the caller could
// have asked for more.
TEST_F(RegKeysTest, ReadOnlyHandleRefusesWrites) {
  RegCloseKey(MakeKey(HKEY_CURRENT_USER, u"Software\\RO"));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\RO", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD one = 1;
  HKEY sub = nullptr;
  EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(key, u"v"), ERROR_ACCESS_DENIED);
  // The full access asked for the new key does not help: making a subkey needs the right on the
  // parent handle.
  EXPECT_EQ(RegCreateKeyExW(key, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetValueW(key, nullptr, REG_SZ, u"x", 0), ERROR_ACCESS_DENIED);
  RegCloseKey(key);

  // The opposite case: with KEY_SET_VALUE alone, writing works, while reading a value and listing
  // subkeys are refused.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\RO", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  DWORD size = 4;
  EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, reinterpret_cast<BYTE*>(&one), &size),
            ERROR_ACCESS_DENIED);
  WCHAR name[8];
  EXPECT_EQ(RegEnumKeyW(key, 0, name, 8), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

// A denial set on a key takes rights away from later opens. Asking for a denied right outright
// fails the whole call, while asking for as much as possible succeeds with less.
TEST_F(RegKeysTest, DeniedRightsFailOpeningAndCreating) {
  PlatRegDenyAccess(HKEY_CURRENT_USER, "Software\\Torvane\\Printers", KEY_SET_VALUE | KEY_CREATE_SUB_KEY);
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  // A refused create must also leave no handle behind.
  EXPECT_EQ(key, nullptr);
  // Read access is still granted, and MAXIMUM_ALLOWED leaves the denied rights out.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  // RegOpenKeyW has no argument for rights and so takes what it can get; the open succeeds and
  // only the write that follows is refused.
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"software\\torvane\\printers", &key), ERROR_SUCCESS);
  DWORD one = 1;
  EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  // A subkey cannot be made below it, not even as part of a longer path.
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\P1\\Deeper", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  // The path had two missing levels; the refusal must come before the first of them is made, or P1
  // would be left over.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\P1"));
  // Through the alias the denial is the same; lifting it restores the rights.
  EXPECT_EQ(RegOpenKeyExA(HKEY_USERS, "S-1-5-21-1000-1000-1000-1001\\Software\\Torvane\\Printers", 0,
                          KEY_WRITE, &key),
            ERROR_ACCESS_DENIED);
  // A mask of 0 replaces the earlier denial, so the subkey refused above can now be made.
  PlatRegDenyAccess(HKEY_CURRENT_USER, "Software\\Torvane\\Printers", 0);
  RegCloseKey(MakeKey(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\P1"));
}

// Here the DELETE right is denied on the key itself, which is enough to stop its removal although
// it has no subkeys.
TEST_F(RegKeysTest, DeniedDeleteKeepsTheKey) {
  RegCloseKey(MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Keep"));
  PlatRegDenyAccess(HKEY_LOCAL_MACHINE, "SOFTWARE\\Keep", DELETE);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Keep"), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Keep"));
}

// Each pair names one place in two ways. A value written through the alias must be readable
// through the full path, which shows that there is one key and not two copies.
TEST_F(RegKeysTest, PredefinedKeysAreAliases) {
  struct Row {
    const char* name;
    HKEY alias;
    HKEY root;
    const char16_t* prefix;
  } rows[] = {
      {"current user", HKEY_CURRENT_USER, HKEY_USERS, u"S-1-5-21-1000-1000-1000-1001\\"},
      {"classes root", HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\"},
      {"current config", HKEY_CURRENT_CONFIG, HKEY_LOCAL_MACHINE,
       u"SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current\\"},
  };
  for (const auto& row : rows) {
    HKEY key = MakeKey(row.alias, u"Made\\Here");
    DWORD seven = 7;
    RegSetValueExW(key, u"n", 0, REG_DWORD, reinterpret_cast<BYTE*>(&seven), 4);
    RegCloseKey(key);
    // Spelled in lower case on purpose: the lookup through the other root must ignore case as
    // well.
    std::u16string path = std::u16string(row.prefix) + u"made\\here";
    DWORD value = 0, size = 4;
    ASSERT_EQ(RegOpenKeyExW(row.root, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS) << row.name;
    EXPECT_EQ(RegQueryValueExW(key, u"n", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 7u) << row.name;
    RegCloseKey(key);
  }
  EXPECT_TRUE(KeyExists(HKEY_USERS, u".DEFAULT"));
  // Closing a predefined key succeeds, so callers need not treat such handles specially.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

// For a null or empty subkey the old forms hand back the handle they were given, so it must be
// closed once and not twice. RegOpenKeyExW makes a new handle in the same case, which needs a
// close of its own.
TEST_F(RegKeysTest, OldFormsAnswerTheSameHandleForAnEmptySubkey) {
  HKEY key = MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Same");
  HKEY same = nullptr;
  EXPECT_EQ(RegOpenKeyW(key, nullptr, &same), ERROR_SUCCESS);
  EXPECT_EQ(same, key);
  EXPECT_EQ(RegCreateKeyA(key, "", &same), ERROR_SUCCESS);
  EXPECT_EQ(same, key);
  HKEY other = nullptr;
  EXPECT_EQ(RegOpenKeyExW(key, u"", 0, KEY_READ, &other), ERROR_SUCCESS);
  EXPECT_NE(other, key);
  RegCloseKey(other);
  EXPECT_EQ(RegCreateKeyA(key, "Sub", &other), ERROR_SUCCESS);
  RegCloseKey(other);
  EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\same\\SUB", &other), ERROR_SUCCESS);
  RegCloseKey(other);
  RegCloseKey(key);
}

TEST_F(RegKeysTest, AnsiNamesUseTheAnsiCodePage) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Caf\xE9", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\CAF\u00C9"));
}

// Four threads each make 200 subkeys under one shared handle; a lost or doubled update would make
// the final count differ from 4 * 200 = 800.
TEST_F(RegKeysTest, ThreadsShareOneTree) {
  // Switched off before the threads start their burst of 800 new keys and as many values.
  PlatRegAutoSave(FALSE);
  HKEY shared = MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Threads");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Both are captured by value; t changes in the loop while earlier threads are already running.
    threads.emplace_back([shared, t] {
      for (int i = 0; i < 200; ++i) {
        // Thread digit, then i % 26 and i / 26 as letters, so that no two names are equal: thread
        // 0 with i = 27 makes "t0_BB", and i = 199 ends in "RH".
        std::u16string name = u"t" + std::u16string(1, static_cast<char16_t>(u'0' + t)) + u"_" +
                              std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                              std::u16string(1, static_cast<char16_t>(u'A' + i / 26));
        HKEY sub = nullptr;
        // A failed create is simply skipped here and shows up later as a count below 800.
        if (RegCreateKeyExW(shared, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr) == 0) {
          DWORD v = static_cast<DWORD>(i);
          RegSetValueExW(sub, u"i", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
          RegCloseKey(sub);
        }
      }
    });
  }
  // All threads must be done before the subkeys are counted and the handle they share is closed.
  for (auto& th : threads) th.join();
  DWORD subKeys = 0;
  RegQueryInfoKeyW(shared, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr);
  EXPECT_EQ(subKeys, 800u);
  RegCloseKey(shared);
}

// Each call would do something else if left alone, succeed or fail with another code; the injected
// one must come back unchanged.
TEST_F(RegKeysTest, InjectedFailuresAreAnswered) {
  struct Row {
    const char* api;
    // The lambdas capture nothing, so they convert to plain function pointers and each row can
    // hold its whole call.
    LONG (*call)();
  } rows[] = {
      {"RegOpenKeyExW",
       [] {
         HKEY k;
         return RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &k);
       }},
      {"RegCreateKeyExA",
       [] {
         HKEY k;
         return RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                                nullptr);
       }},
      {"RegSetValueExW",
       [] {
         DWORD one = 1;
         return RegSetValueExW(HKEY_CURRENT_USER, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
       }},
      {"RegQueryValueExA",
       [] { return RegQueryValueExA(HKEY_CURRENT_USER, "v", nullptr, nullptr, nullptr, nullptr); }},
      {"RegDeleteKeyW", [] { return RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\X"); }},
      {"SHDeleteKeyW", [] { return static_cast<LONG>(SHDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\X")); }},
      {"RegCloseKey", [] { return RegCloseKey(HKEY_LOCAL_MACHINE); }},
  };
  for (const auto& row : rows) {
    // Armed anew for each row under the exact API name, with the A and W forms counted as separate
    // names.
    PlatFailCall(row.api, ERROR_CANTWRITE, 1, 0);
    EXPECT_EQ(row.call(), ERROR_CANTWRITE) << row.api;
    // The failing call still counts, and exactly once under the name that was called.
    EXPECT_EQ(PlatCallCount(row.api), 1) << row.api;
  }
  // The injected failure of RegCreateKeyExA must have stopped it before it made the key.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\X"));
}

}  // namespace
