// Tests of the TrueType substitution list: the defaults of the font resource
// DLL, stored pairs overriding them by version, the stored multi-string
// against bytes worked out by hand, and damaged stored strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "psui/core/prtdata.h"
#include "tests/support/propstest.h"

namespace {

// Exercises the list that maps a TrueType face to a printer font, a singly linked chain whose
// order matters because lookups and inserts work at its front. Pairs flattens a list into a vector
// so that order and length can be compared. The tests build the default list, merge stored pairs
// into it, save a small list and look a face up. Each list belongs to the test, which frees it
// from its current head with FreeSubTable.
std::vector<std::pair<std::u16string, std::u16string>> Pairs(const TTSUBSTNODE* list) {
  std::vector<std::pair<std::u16string, std::u16string>> out;
  for (; list != nullptr; list = list->next) out.emplace_back(list->face, list->font);
  return out;
}

class SubstTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    font_ = LoadFontDll();
    ASSERT_NE(font_, nullptr);
    printer_ = InstallPsPrinter();
    ASSERT_NE(printer_, nullptr);
  }
  HMODULE font_ = nullptr;
  HANDLE printer_ = nullptr;
};

TEST_F(SubstTest, DefaultRunsFrontInsertedAndChained) {
  TTSUBSTNODE* list = DefaultTrueTypeSubstTable(font_);
  auto pairs = Pairs(list);
  // The first run fills places 0 to 10, from its last string, Wingdings, back to its first, Arial;
  // the next run starts at 11.
  ASSERT_EQ(pairs.size(), 23u);
  // Within a run the last string comes first; runs follow in id order.
  EXPECT_EQ(pairs[0], std::make_pair(std::u16string(u"Wingdings"), std::u16string(u"ZapfDingbats")));
  EXPECT_EQ(pairs[10], std::make_pair(std::u16string(u"Arial"), std::u16string(u"Helvetica")));
  EXPECT_EQ(pairs[11].first, u"Courier New CE");
  EXPECT_EQ(pairs[22].first, u"Arial Tur");
  EXPECT_EQ(DefaultTrueTypeSubstTable(nullptr), nullptr);
  FreeSubTable(list);
}

TEST_F(SubstTest, StoredPairsCountOnlyAtVersionTwo) {
  std::vector<BYTE> stored = WideBytes(u"Arial");
  for (const char16_t* s : {u"Univers", u"Frutiger", u"Optima"}) {
    std::vector<BYTE> more = WideBytes(s);
    stored.insert(stored.end(), more.begin(), more.end());
  }
  // Two zero bytes close the multi-string: 30 characters with their terminators make 60 bytes, 62
  // with the end mark.
  stored.push_back(0);
  stored.push_back(0);
  PutDword(printer_, u"TTFontSubTableSize", static_cast<DWORD>(stored.size()));
  PutData(printer_, u"TTFontSubTable", REG_BINARY, stored);
  struct Row {
    const char* name;
    int version;  // 0: absent
    bool applied;
  } rows[] = {{"version absent", 0, false}, {"version 1", 1, false}, {"version 2", 2, true}};
  for (const Row& row : rows) {
    // Removing the version first gives the "absent" row a real absence and keeps one row's value
    // out of the next.
    DeletePrinterDataW(printer_, u"TTFontSubTableVer");
    if (row.version != 0) PutDword(printer_, u"TTFontSubTableVer", row.version);
    TTSUBSTNODE* list = CurrentTrueTypeSubstTable(printer_, font_);
    auto pairs = Pairs(list);
    if (row.applied) {
      // Arial is already among the 23 defaults and Frutiger is not, so two stored pairs add one
      // node. Arial comes to the front first and Frutiger is then put before it.
      ASSERT_EQ(pairs.size(), 24u) << row.name;
      // The unknown face goes to the front; the known one replaced its node.
      EXPECT_EQ(pairs[0], std::make_pair(std::u16string(u"Frutiger"), std::u16string(u"Optima"))) << row.name;
      EXPECT_EQ(pairs[1], std::make_pair(std::u16string(u"Arial"), std::u16string(u"Univers"))) << row.name;
    } else {
      EXPECT_EQ(pairs.size(), 23u) << row.name;
      EXPECT_EQ(pairs[0].first, u"Wingdings") << row.name;
    }
    FreeSubTable(list);
  }
}

TEST_F(SubstTest, SavedBytesAndVersion) {
  // The lengths passed to NewSubstNode leave out the terminator.
  TTSUBSTNODE* list = NewSubstNode(u"Ab", 2, u"C", 1);
  list->next = NewSubstNode(u"D", 1, u"Ef", 2);
  // (2 + 1 + 2) + (1 + 2 + 2) characters, twice, plus the final 2 bytes.
  EXPECT_EQ(SizeOfSubTable(list), 22u);
  ASSERT_TRUE(SaveTrueTypeSubstTable(printer_, font_, list));
  const std::vector<BYTE> expected = {'A', 0, 'b', 0, 0, 0, 'C', 0, 0, 0, 'D', 0, 0, 0,
                                      'E', 0, 'f', 0, 0, 0, 0, 0};
  EXPECT_EQ(GetData(printer_, u"TTFontSubTable"), expected);
  EXPECT_EQ(GetData(printer_, u"TTFontSubTableSize"), (std::vector<BYTE>{22, 0, 0, 0}));
  // Version 2 is the one CurrentTrueTypeSubstTable accepts, so a saved list takes effect when read
  // again.
  EXPECT_EQ(GetData(printer_, u"TTFontSubTableVer"), (std::vector<BYTE>{2, 0, 0, 0}));
  FreeSubTable(list);
  // An empty list still needs the closing two bytes.
  EXPECT_EQ(SizeOfSubTable(nullptr), 2u);
}

TEST_F(SubstTest, DamagedStoredStringsKeepWhatParses) {
  // A pair counts only when both strings are complete and the font is not empty. Nine bytes hold
  // four whole characters, X and Y with their terminators, so one pair is added and the odd byte
  // ignored. Damage is not an error: the merge still returns true.
  struct Row {
    const char* name;
    std::vector<BYTE> bytes;
    size_t added;
  } rows[] = {
      {"no terminator", {'X', 0, 0, 0, 'Y', 0}, 0},
      {"odd length", {'X', 0, 0, 0, 'Y', 0, 0, 0, 0}, 1},
      {"face without font", {'X', 0, 0, 0, 0, 0}, 0},
      {"empty", {}, 0},
  };
  for (const Row& row : rows) {
    TTSUBSTNODE* list = nullptr;
    EXPECT_TRUE(MergeStoredSubstPairs(&list, row.bytes.data(), static_cast<DWORD>(row.bytes.size()))) << row.name;
    EXPECT_EQ(Pairs(list).size(), row.added) << row.name;
    FreeSubTable(list);
  }
}

TEST_F(SubstTest, FindMovesToFront) {
  TTSUBSTNODE* list = DefaultTrueTypeSubstTable(font_);
  TTSUBSTNODE* found = FindTrueTypeSubst(&list, u"Courier New");
  ASSERT_NE(found, nullptr);
  // The found node becomes the head through the pointer passed in, so an older copy of the head
  // would no longer reach the whole list.
  EXPECT_EQ(list, found);
  // The lookup is case-sensitive, and neither the hit nor the miss changes the number of nodes.
  EXPECT_EQ(FindTrueTypeSubst(&list, u"courier new"), nullptr);
  EXPECT_EQ(Pairs(list).size(), 23u);
  FreeSubTable(list);
}

}  // namespace
