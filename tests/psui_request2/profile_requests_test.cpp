// Tests of the profile requests over a settings tree: the listed profiles
// (fixed ones, the installed one only with its block, the utility's saved
// ones, their last use from the MRU list), saving a new profile and
// rewriting one of the same name, loading and deleting.
#include <gtest/gtest.h>

#include <fstream>

#include "psui/core/dcdstore.h"
#include "psui/request/profile_util.h"
#include "psui/request/routines2.h"
#include "req2test.h"
#include "tests/support/driverfolder.h"
#include "uitree.h"
#include "win/plat.h"

namespace {

// MakeTestTree reads this text at two spaces a level, with s, n, l and b for string, short, long
// and block values. Options starts empty, and NextId starts at 1, so the first node added is
// profile1.
const char kProfileTree[] =
    "DeviceContext\n"
    "  SettingsChanged = l 0\n"
    "Templates\n"
    "  Profile\n"
    "    resId = s\n"
    "    ptype = s\n"
    "    KVNUUID = b\n"
    "    flags = l 0\n"
    "    lastUsed = l 0\n"
    "PrivateDevmode\n"
    "  Profiles\n"
    "    NextId = n 1\n"
    "    Options\n"
    "Procedures\n"
    "  Profile\n"
    "    Description = s\n"
    "    Profile\n";

constexpr char kOptions[] = "\\PrivateDevmode\\Profiles\\Options";
constexpr char kProc[] = "\\Procedures\\Profile";

class ProfileRequestTest : public Req2Test {
 protected:
  // The base class has to run first, because it fills ui_, which each request carries. The lookup
  // of Options shows that the text was parsed, since a parse failure yields a tree with nothing
  // under its root.
  void SetUp() override {
    Req2Test::SetUp();
    tree_ = MakeTestTree(kProfileTree);
    ASSERT_NE(tree_->At(kOptions), nullptr);
  }
  // Builds a new request for each call, so only the tree, ui_ and the stored settings carry over
  // from one call to the next.
  HRESULT Send(HRESULT (*routine)(UIREQUEST*), const std::string& path, DWORD direction) {
    UIREQUEST request = MakeRequest(tree_.get(), path, direction, ui_);
    return routine(&request);
  }
  void Describe(const char16_t* name) { tree_->At(std::string(kProc) + "\\Description")->Value()->SetString(name); }
  // Makes Procedures\Profile refer to the target node, which is how loading and deleting learn
  // their profile. The assertion leaves only this helper, so after a missing target the earlier
  // choice still stands.
  void Choose(const std::string& target) {
    UITYPEDVALUE value{};
    value.type = UITV_NODE;
    value.value.node = tree_->At(target);
    ASSERT_NE(value.value.node, nullptr) << target;
    tree_->At(std::string(kProc) + "\\Profile")->SetValue(&value);
  }
  // The kind a save asks for, and the kind (and flags) the utility records:
  // the same for an administrator of the printer.
  std::string Kind() { return Is_PowerOrAdmin(ui_) ? "admin" : "user"; }
  std::string SavedKind() { return getIsAdministrator(ui_) ? "admin" : "user"; }
  long SavedFlags() { return getIsAdministrator(ui_) ? 9 : 10; }
  std::unique_ptr<TestTree> tree_;
};

// The expected node of a listed profile.
std::string ProfileNode(int number, const std::string& name, const std::string& kind, const std::string& id,
                        long flags, long lastUsed) {
  // Follows the layout of a dump whose top node is Options: two spaces before the profile and four
  // before its attributes. The results can therefore be joined behind "Options\n" in list order.
  return "  profile" + std::to_string(number) + "\n    resId = s " + name + "\n    ptype = s " + kind +
         "\n    KVNUUID = b " + id + "\n    flags = l " + std::to_string(flags) + "\n    lastUsed = l " +
         std::to_string(lastUsed) + "\n";
}

// Identifiers appear as a dump prints a block, two hex digits a byte with the low byte of each
// word first. The words 1, 0, 0, 0 thus begin with 01000000, and 0x1F1 in the saved identifier
// reads F1010000.
constexpr char kFactoryId[] = "01000000000000000000000000000000";
constexpr char kInstalledId[] = "02000000000000000000000000000000";
// The stand-in's first saved profile.
constexpr char kSavedId[] = "01000000F1010000" "0000000000000000";

TEST_F(ProfileRequestTest, WithoutUtilityOrInstalledBlockOnlyTheFactoryProfileIsListed) {
  EXPECT_EQ(Send(do_EnumProfiles, kOptions, UIREQ_ENUMERATE), 0);
  EXPECT_EQ(tree_->Dump(kOptions), "Options\n" + ProfileNode(1, "Factory defaults", "factory", kFactoryId, 5, 0));
  EXPECT_EQ(Send(do_EnumProfiles, kOptions, UIREQ_GET), 1);
  // The log is compared whole, so the order counts: the counter is marked first, then events 5 and
  // 6 name the new node. The refused GET before this line must not have added an entry.
  const std::vector<std::string> log = tree_->Log();
  EXPECT_EQ(log, (std::vector<std::string>{"assign 1 \\PrivateDevmode\\Profiles\\NextId",
                                          "notify 5 \\PrivateDevmode\\Profiles\\Options\\profile1",
                                          "notify 6 \\PrivateDevmode\\Profiles\\Options\\profile1"}));
  // A cursor counts as open from Children() until its Release(), so 0 means that the routine
  // released each one it took.
  EXPECT_EQ(tree_->OpenCursors(), 0);
}

TEST_F(ProfileRequestTest, NoNodeIsAddedWhileTheCounterIsZero) {
  // With the counter at 0 the request still answers 0, and the list just stays empty.
  tree_->At("\\PrivateDevmode\\Profiles\\NextId")->Value()->SetShort(0);
  EXPECT_EQ(Send(do_EnumProfiles, kOptions, UIREQ_ENUMERATE), 0);
  EXPECT_EQ(tree_->Dump(kOptions), "Options\n");
}

TEST_F(ProfileRequestTest, SavedProfilesAreListedWithTheirLastUse) {
  WithUtility();
  // Storing the document block is what lets the installed profile appear in the second listing
  // below.
  ASSERT_TRUE(WriteDocSettingDCDForPerProf(printer_, &ui_->devMode, &ui_->printerData));
  Describe(u"Mine");
  ASSERT_EQ(Send(do_SaveProfile, kProc, UIREQ_ACTION), 0);
  ASSERT_EQ(SavedKind(), Kind());
  long flags = SavedFlags();
  // The save itself adds the node, without any enumeration before it, and gives it the first MRU
  // counter, 1.
  EXPECT_EQ(tree_->Dump(kOptions), "Options\n" + ProfileNode(1, "Mine", Kind(), kSavedId, flags, 1));
  // The value has a fixed size: 8 bytes of header and six entries of 20 bytes, 8 + 120 = 128.
  EXPECT_EQ(UserValue(u"MRU_PROFILES").size(), 128u);

  // A fresh list of the same tree's kind: all three, the saved one with its
  // counter from the MRU list.
  tree_ = MakeTestTree(kProfileTree);
  // The new tree's counter is 1 again, so the numbering restarts. It knows nothing of the earlier
  // save, so a lastUsed of 1 can only come from stored data.
  EXPECT_EQ(Send(do_EnumProfiles, kOptions, UIREQ_ENUMERATE), 0);
  EXPECT_EQ(tree_->Dump(kOptions), "Options\n" + ProfileNode(1, "Factory defaults", "factory", kFactoryId, 5, 0) +
                                       ProfileNode(2, "Installed defaults", "installed", kInstalledId, 5, 0) +
                                       ProfileNode(3, "Mine", Kind(), kSavedId, flags, 1));
}

TEST_F(ProfileRequestTest, SavingUnderATakenNameRewritesThatProfile) {
  WithUtility();
  ASSERT_EQ(SavedKind(), Kind()) << "the rewrite looks for the kind the save recorded";
  Describe(u"Mine");
  ASSERT_EQ(Send(do_SaveProfile, kProc, UIREQ_ACTION), 0);
  ui_->devMode.dm.dmCopies = 3;
  ASSERT_EQ(Send(do_SaveProfile, kProc, UIREQ_ACTION), 0);
  std::string log = ReadStateFile("VJKEW1PU.txt");
  EXPECT_NE(log.find("ChangePerProf\t"), std::string::npos) << log;
  // The inner search finds the first write and the outer one starts a character behind it, so a
  // hit would be a second write.
  EXPECT_EQ(log.find("WritePerProfile\t", log.find("WritePerProfile\t") + 1), std::string::npos) << "saved once";
  std::string list = tree_->Dump(kOptions);
  EXPECT_EQ(list.find("profile2"), std::string::npos) << list;
}

TEST_F(ProfileRequestTest, SavingRefusedAnswers1) {
  Describe(u"Nowhere");
  EXPECT_EQ(Send(do_SaveProfile, kProc, UIREQ_ACTION), 1) << "no utility";
  WithUtility();
  std::ofstream(std::string(PlatStateDir()) + "/VJKEW1PU-prof.txt") << "max 1\n";
  EXPECT_EQ(Send(do_SaveProfile, kProc, UIREQ_ACTION), 1) << "the utility reports the maximum";
  // Neither refused save may leave a node behind.
  EXPECT_EQ(tree_->Dump(kOptions), "Options\n");
  EXPECT_EQ(Send(do_SaveProfile, kProc, UIREQ_SET), 1);
  // Renaming the node makes its path unresolvable. This comes last because Describe() needs the
  // node under its old name.
  tree_->At(std::string(kProc) + "\\Description")->SetName(u"Other");
  EXPECT_EQ(Send(do_SaveProfile, kProc, UIREQ_ACTION), 1) << "no description";
}

TEST_F(ProfileRequestTest, LoadingAppliesTheProfileAndMovesItToTheFront) {
  WithUtility();
  // Five copies mark the saved settings, so that loading them can be told from the single copy set
  // before the load.
  ui_->devMode.dm.dmCopies = 5;
  Describe(u"Five");
  ASSERT_EQ(Send(do_SaveProfile, kProc, UIREQ_ACTION), 0);
  ui_->devMode.dm.dmCopies = 1;
  // The save already took the name profile1, so the factory profile is added as profile2.
  ASSERT_EQ(Send(do_EnumProfiles, kOptions, UIREQ_ENUMERATE), 0);
  Choose(std::string(kOptions) + "\\profile1");
  // Emptied so that the root's notification below can only come from the load.
  tree_->ClearLog();
  EXPECT_EQ(Send(do_LoadProfile, kProc, UIREQ_ACTION), 0);
  EXPECT_EQ(ui_->devMode.dm.dmCopies, 5);
  // The word at byte 1720 tells which sort of profile was loaded: 11 after a saved one here, 5
  // after the factory one below.
  EXPECT_EQ(Le32(&ui_->devMode, 1720), 11u);
  std::vector<std::string> log = tree_->Log();
  // The root's path is empty, so its log line ends right after the space.
  EXPECT_NE(std::find(log.begin(), log.end(), "notify 7 "), log.end()) << "the root is reported changed";
  // Already first in the MRU list: its counter stays.
  EXPECT_EQ(tree_->Dump(std::string(kOptions) + "\\profile1\\lastUsed"), "lastUsed = l 1\n");

  // The factory profile goes to the front with the next counter.
  Choose(std::string(kOptions) + "\\profile2");
  EXPECT_EQ(Send(do_LoadProfile, kProc, UIREQ_ACTION), 0);
  EXPECT_EQ(ui_->devMode.dm.dmCopies, 1);
  EXPECT_EQ(Le32(&ui_->devMode, 1720), 5u);
  // The front entry held counter 1, so the profile that moves ahead of it gets 1 + 1 = 2.
  EXPECT_EQ(tree_->Dump(std::string(kOptions) + "\\profile2\\lastUsed"), "lastUsed = l 2\n");
  std::vector<BYTE> mru = UserValue(u"MRU_PROFILES");
  ASSERT_EQ(mru.size(), 128u);
  // Entries start at byte 8 and hold 16 identifier bytes and a counter. The first has its counter
  // at 8 + 16 = 24, and the second starts at 8 + 20 = 28 with its second identifier word at 32.
  EXPECT_EQ(Le32(mru.data(), 8), 1u);
  EXPECT_EQ(Le32(mru.data(), 12), 0u) << "the factory identifier first";
  EXPECT_EQ(Le32(mru.data(), 24), 2u);
  EXPECT_EQ(Le32(mru.data(), 28), 1u);
  EXPECT_EQ(Le32(mru.data(), 32), 0x1F1u) << "the saved one second";

  EXPECT_EQ(Send(do_LoadProfile, kProc, UIREQ_GET), 1);
  // A string in place of the reference leaves the load without a profile node, which it answers
  // with 1.
  tree_->At(std::string(kProc) + "\\Profile")->Value()->SetString(u"not a node");
  EXPECT_EQ(Send(do_LoadProfile, kProc, UIREQ_ACTION), 1);
}

TEST_F(ProfileRequestTest, DeletingRemovesTheProfileAndItsNode) {
  WithUtility();
  Describe(u"Doomed");
  ASSERT_EQ(Send(do_SaveProfile, kProc, UIREQ_ACTION), 0);
  Choose(std::string(kOptions) + "\\profile1");
  EXPECT_EQ(Send(do_DeleteProfile, kProc, UIREQ_ACTION), 0);
  EXPECT_EQ(tree_->Dump(kOptions), "Options\n");
  EXPECT_NE(ReadStateFile("VJKEW1PU.txt").find("DeletePerProf\t"), std::string::npos);
  // The utility no longer has it: a second delete fails.
  ASSERT_EQ(Send(do_EnumProfiles, kOptions, UIREQ_ENUMERATE), 0);
  // The deleted node's number is not given out again, so the factory profile listed after the
  // deletion is profile2.
  Choose(std::string(kOptions) + "\\profile2");
  EXPECT_EQ(Send(do_DeleteProfile, kProc, UIREQ_ACTION), 1) << "the factory profile is not the utility's";
  EXPECT_EQ(Send(do_DeleteProfile, kProc, UIREQ_ENUMERATE), 1);
}

}  // namespace
