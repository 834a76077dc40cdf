// The profile requests and the per-user list of recently used profiles
// ("MRU_PROFILES": 32-bit 1, 32-bit 20, six {16-byte identity, 32-bit
// counter} entries), its bytes worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "common/mrulist.h"
#include "listbytes.h"
#include "tests/pclui_request/requestrig.h"

namespace {

// The first word alone tells identities apart, the other twelve bytes being zero. Identity(1) is
// therefore the same 16 bytes as the KVNUUID of profile9 in kTree.
Bytes Identity(DWORD first) { return Cat({Le32(first), Le32(0), Le32(0), Le32(0)}); }

// A list of the given {identity word, counter} entries.
Bytes Mru(std::initializer_list<std::pair<DWORD, DWORD>> entries) {
  // The entries follow the 8-byte header front to back, 20 bytes apiece, so the second one starts
  // at byte 28.
  Bytes out = Cat({Le32(1), Le32(20)});
  for (const auto& [id, counter] : entries) out = Cat({out, Identity(id), Le32(counter)});
  // Unused slots are zero, which lets the tests compare whole lists byte for byte.
  out.resize(kMruBytes, 0);
  return out;
}

TEST(MruList, PromotionMovesOneIdentityToTheFront) {
  // A promoted identity gets the front entry's counter plus one: with {3, 5} in front, 7 returns
  // as {7, 6} and its old entry {7, 3} goes. An identity already in front keeps its counter and
  // the answer is FALSE. With six entries present, the last one, {1, 1}, falls off.
  const struct {
    const char* name;
    Bytes before;
    DWORD identity;
    bool changed;
    Bytes after;
  } rows[] = {
      {"new list", Mru({}), 7, true, Mru({{7, 1}})},
      {"already first", Mru({{7, 4}, {3, 2}}), 7, false, Mru({{7, 4}, {3, 2}})},
      {"older entry moves up", Mru({{3, 5}, {8, 4}, {7, 3}, {2, 1}}), 7, true, Mru({{7, 6}, {3, 5}, {8, 4}, {2, 1}})},
      {"seventh drops the oldest", Mru({{6, 6}, {5, 5}, {4, 4}, {3, 3}, {2, 2}, {1, 1}}), 9, true,
       Mru({{9, 7}, {6, 6}, {5, 5}, {4, 4}, {3, 3}, {2, 2}})},
  };
  for (const auto& row : rows) {
    // The promotion edits the list in place, so it works on a copy of the row.
    Bytes list = row.before;
    DWORD counter = 0;
    const Bytes id = Identity(row.identity);
    EXPECT_EQ(MruListPromote(list.data(), id.data(), &counter) != FALSE, row.changed) << row.name;
    EXPECT_EQ(list, row.after) << row.name;
  }
  // The 0xEE filling shows up any byte that the initialisation leaves unwritten.
  Bytes blank(kMruBytes, 0xEE);
  MruListInit(blank.data());
  EXPECT_EQ(blank, Mru({}));
}

// The two profiles differ in what counts here only by their KVNUUID, 1 against 8; flags and ptype
// are the same. That identity decides whether a load succeeds.
const char kTree[] =
    "DeviceContext\n"
    "  SettingsChanged: bool 0\n"
    "PrivateDevmode\n"
    "  Profiles\n"
    "    NextId: short 1\n"
    "    Options\n"
    "      profile9\n"
    "        resId: string Factory Defaults\n"
    "        ptype: string factory\n"
    "        KVNUUID: block 01000000000000000000000000000000\n"
    "        flags: long 4\n"
    "        lastUsed: long 0\n"
    "      broken\n"
    "        resId: string Broken\n"
    "        ptype: string factory\n"
    "        KVNUUID: block 08000000000000000000000000000000\n"
    "        flags: long 4\n"
    "        lastUsed: long 0\n"
    "Load: short 0\n"
    "  Profile: ref \\PrivateDevmode\\Profiles\\Options\\profile9\n"
    "LoadBroken: short 0\n"
    "  Profile: ref \\PrivateDevmode\\Profiles\\Options\\broken\n";

class ProfileTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    OpenModel(0);
    StartEngine(kTree);
  }
};

TEST_F(ProfileTest, LoadingTheFactoryProfileRefreshesTheTreeAndTheRecentList) {
  // The copies change: the factory defaults are loaded into the records.
  PutRecWord(3, 6, 7);
  EXPECT_EQ(Send(9110, UIREQ_ACTION, u"\\Load"), 0);
  EXPECT_NE(RecWord(3, 6), 7);
  // The root's path is empty in the engine's record.
  EXPECT_NE(Events().find("notify 7 \n"), std::string::npos) << Events();
  // The user's list starts empty, so the first promotion gives counter 1, and the same number goes
  // into the profile's lastUsed.
  EXPECT_EQ(UserValue(u"Tvr PCL Sheet", "MRU_PROFILES"), Mru({{1, 1}}));
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Profiles\\Options\\profile9\\lastUsed"), "long 1");
  // Loading it again leaves the list as it is.
  EXPECT_EQ(Send(9110, UIREQ_ACTION, u"\\Load"), 0);
  EXPECT_EQ(UserValue(u"Tvr PCL Sheet", "MRU_PROFILES"), Mru({{1, 1}}));
  // A built-in profile of neither kind is not loaded.
  EXPECT_EQ(Send(9110, UIREQ_ACTION, u"\\LoadBroken"), 1);
  EXPECT_EQ(Send(9110, UIREQ_GET, u"\\Load"), 1);
}

TEST_F(ProfileTest, TheListingAddsTheBuiltInProfileWithItsCounter) {
  const Bytes mru = Mru({{1, 4}});
  HKEY key = nullptr;
  // The list must be in the registry before the enumeration runs, under the same printer key that
  // UserValue reads in the test above.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\Tvr PCL Sheet", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"MRU_PROFILES", 0, REG_BINARY, mru.data(), static_cast<DWORD>(mru.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // Starts the engine again with a Templates branch added, which kTree lacks; it holds the fields
  // of a profile node.
  StartEngine(std::string(kTree) +
              "Templates\n"
              "  Profile\n"
              "    resId: string\n"
              "    ptype: string\n"
              "    KVNUUID: block 00\n"
              "    flags: long 0\n"
              "    lastUsed: long 0\n");
  EXPECT_EQ(Send(2050, UIREQ_ENUMERATE, u"\\PrivateDevmode\\Profiles"), 0);
  // The new node is profile1, as NextId is 1 in the tree.
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Profiles\\Options\\profile1\\ptype"), "string factory");
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Profiles\\Options\\profile1\\lastUsed"), "long 4");
  // profile9 carries the same identity as the list's entry, so it takes counter 4 as well.
  EXPECT_EQ(ValueAt(u"\\PrivateDevmode\\Profiles\\Options\\profile9\\lastUsed"), "long 4");
  EXPECT_EQ(Send(2050, UIREQ_GET, u"\\PrivateDevmode\\Profiles"), E_INVALIDARG);
}

}  // namespace
