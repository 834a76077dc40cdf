// The overlay items: item 0x20001 written from a printer's macros and read
// into another printer's empty list, element by element; the bytes of one
// element worked out by hand; kinds and value codes; and the two overlay
// selections of item 0x20002.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pclui/model/dcd/dvcfglistitems.h"
#include "pclui/model/lists/lists.h"
#include "tests/pcldcd/dcdrig.h"

namespace {

using DvCfgOverlaysTest = DcdTest;

// The zeros are the tests' own mark for an absent item. In a result from Find, the name points
// into the caller's buffer and lasts only as long as that buffer.
struct Macro {
  WORD id;
  const char* name;
  WORD kind;   // 0: no kind item
  WORD value;  // 0: no value item
};

void AddMacro(const std::string& printer, const Macro& m) {
  // A zero value or kind becomes a null pointer, so the record is added without that item instead
  // of with a stored 0. The call returns the id on success, which is compared with the one asked
  // for.
  ASSERT_EQ(AddMacroRecord(printer.c_str(), m.id, m.name, m.value != 0 ? &m.value : nullptr,
                           m.kind != 0 ? &m.kind : nullptr),
            m.id)
      << m.name;
}

// The stored macro of `id`: found, name, kind (5 without a kind item), value.
Macro Find(const std::string& printer, WORD id, char* name) {
  // The id goes in as the search key and is read back after the call. Kind and value start at 0,
  // so an item the request does not fill in reads as absent.
  WORD foundId = id, kind = 0, value = 0;
  name[0] = '\0';
  MACROREQUEST find = {sizeof(MACROREQUEST), 3, &foundId, name, &kind, &value};
  // An id of 0 means not found, so callers compare the id before they use the other fields. The
  // name pointer is null in that case.
  if (!MacroRequest(printer.c_str(), &find)) return {0, nullptr, 0, 0};
  return {foundId, name, kind, value};
}

// The macros cover kinds 4, 5 and 6 and values 1 to 5, each of these two items also left out once,
// and a large id.
TEST_F(DvCfgOverlaysTest, EveryMacroTravelsToAnEmptyList) {
  const Macro macros[] = {
      {7, "Letterhead", 4, 1}, {12, "Invoice", 5, 2}, {32752, "Xl form", 6, 3},
      {40, "Plain", 0, 4},     {41, "Grid", 4, 5},    {42, "No value", 6, 0},
  };
  ASSERT_NE(Install(u"Tvr Macros From", kModels[1]), nullptr);
  for (const Macro& m : macros) AddMacro(printerName_, m);
  short result = 0;
  // The block must be written before the second Install, which moves printerName_ on to the empty
  // printer.
  const Bytes block = Write(Defaults(kModels[1]), kDvScopeOverlays, &result);
  ASSERT_EQ(result, 1);
  ASSERT_EQ(ChildIds(Decode(block)), std::vector<DWORD>{0x20001});

  ASSERT_NE(Install(u"Tvr Macros To", kModels[1]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[1]);
  EXPECT_EQ(Apply(block, &dm, kDvScopeOverlays), 1);
  LPWORD ids = nullptr, kinds = nullptr;
  LPSTR names = nullptr;
  // The count shows that nothing was lost or added. The details are then checked macro by macro
  // through Find, so the enumerated blocks can be freed at once.
  EXPECT_EQ(EnumMacros(printerName_.c_str(), &ids, &names, &kinds), std::size(macros));
  FreeListBlock(ids);
  FreeListBlock(names);
  FreeListBlock(kinds);
  for (const Macro& m : macros) {
    char name[64];
    const Macro got = Find(printerName_, m.id, name);
    ASSERT_EQ(got.id, m.id) << m.name;
    EXPECT_STREQ(got.name, m.name);
    // A macro without a kind item does not come back without one: it is written as child value 3,
    // which reads as kind 5, the default.
    EXPECT_EQ(got.kind, m.kind != 0 ? m.kind : kMacroKindDefault) << m.name;
    EXPECT_EQ(got.value, m.value) << m.name;
  }
}

// {0x20001 {0x10000 {1 "M"} {3: 7} {4: 2} {5: {12, 40, 0}}}}: a string child
// is 37 bytes for one character, a number 12, the value-code leaf 20.
TEST_F(DvCfgOverlaysTest, OneElementAgainstHandWorkedBytes) {
  ASSERT_NE(Install(u"Tvr Macro Bytes", kModels[1]), nullptr);
  AddMacro(printerName_, {7, "M", 4, 2});
  // The element adds up to 8 + 37 + 12 + 12 + 20 = 89 (0x59), the item to 97 and the root to 105.
  // The child numbers jump from 1 to 3, and the kind is stored as a number of its own, so kind 4
  // appears as 2.
  const Bytes expected = Hex(
      "01 00 00 00 69 00 00 00"   // root, 105 bytes
      " 01 00 02 00 61 00 00 00"  // item 0x20001, 97
      " 00 00 01 00 59 00 00 00"  // element, 89
      " 01 00 00 00 25 00 00 00 01 00 00 00 1D 00 00 00 01 00 00 00 09 00 00 00 4D"
      " 02 00 00 00 0C 00 00 00 00 00 00 00"  // 1 name "M"
      " 03 00 00 00 0C 00 00 00 07 00 00 00"  // 3 id 7
      " 04 00 00 00 0C 00 00 00 02 00 00 00"  // 4 kind 4 as 2
      " 05 00 00 00 14 00 00 00 0C 00 00 00 28 00 00 00 00 00 00 00"  // 5 value 2 as code 40
  );
  EXPECT_EQ(Write(Defaults(kModels[1]), kDvScopeOverlays), expected);

  ASSERT_NE(Install(u"Tvr Macro Bytes 2", kModels[1]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[1]);
  // Reading the hand-made bytes checks the way back on its own: kind child 2 becomes kind 4 again,
  // and code 40 becomes value 2.
  EXPECT_EQ(Apply(expected, &dm, kDvScopeOverlays), 1);
  char name[64];
  const Macro got = Find(printerName_, 7, name);
  EXPECT_EQ(got.id, 7);
  EXPECT_STREQ(name, "M");
  EXPECT_EQ(got.kind, 4);
  EXPECT_EQ(got.value, 2);
}

// On the way out kinds 4, 5 and 6 become 2, 3 and 4, and kind 3 gets no child at all. Value 6 has
// no code, so its child is left out just as for a macro without a value, while the rest of the
// element is still written.
TEST_F(DvCfgOverlaysTest, KindsAndValuesOnTheWay) {
  struct Row {
    const char* name;
    Macro macro;
    bool kindWritten;
    DWORD kindChild;
    bool valueWritten;
  } rows[] = {
      {"kind 3 has no kind child", {5, "Three", 3, 1}, false, 0, true},
      {"kind 5 is 3", {5, "Five", 5, 0}, true, 3, false},
      {"kind 6 is 4", {5, "Six", 6, 0}, true, 4, false},
      {"no kind item is kind 5, written as 3", {5, "Bare", 0, 0}, true, 3, false},
      {"value 6 has no code", {5, "Six value", 4, 6}, true, 2, false},
  };
  int n = 0;
  for (const Row& row : rows) {
    // A fresh printer for each row leaves exactly one macro in the list, so the first element
    // found is the row's own.
    ASSERT_NE(Install((u"Tvr Macro Row " + std::u16string(1, char16_t(u'A' + n++))).c_str(), kModels[1]), nullptr);
    AddMacro(printerName_, row.macro);
    const TreeNode root = Decode(Write(Defaults(kModels[1]), kDvScopeOverlays));
    const TreeNode* item = Child(root, 0x20001);
    ASSERT_NE(item, nullptr) << row.name;
    const TreeNode* element = Child(*item, 0x10000);
    ASSERT_NE(element, nullptr) << row.name;
    const TreeNode* kind = Child(*element, 4);
    // Presence is asserted first, so the bytes are compared only when a kind child is both
    // expected and there.
    ASSERT_EQ(kind != nullptr, row.kindWritten) << row.name;
    if (kind != nullptr) {
      // The number is four bytes with the lowest first, so a small kind fills only the first byte.
      EXPECT_EQ(kind->data, (Bytes{BYTE(row.kindChild), 0, 0, 0})) << row.name;
    }
    EXPECT_EQ(Child(*element, 5) != nullptr, row.valueWritten) << row.name;
  }
}

// Bad optional parts do not cost the macro: kind children 3 and 9 both end as kind 5, and a leaf
// of six bytes or with a size word of 7 gives no value. Code 0x31 is 49, so macro 21 gets value 5.
// The name and the id are required.
TEST_F(DvCfgOverlaysTest, ReadingElements) {
  ASSERT_NE(Install(u"Tvr Macro Read", kModels[1]), nullptr);
  const Bytes block = Block({Node(
      0x20001, {Node(0x10000, {PclString(1, "Kind 3"), Num(3, 20), Num(4, 3)}),
                Node(0x10000, {PclString(1, "Kind 9"), Num(3, 21), Num(4, 9), Raw(5, Hex("0C 00 00 00 31 00 00 00"))}),
                Node(0x10000, {PclString(1, "Short leaf"), Num(3, 22), Raw(5, Hex("0C 00 00 00 31 00"))}),
                Node(0x10000, {PclString(1, "Small size word"), Num(3, 23), Raw(5, Hex("07 00 00 00 31 00 00 00"))}),
                Node(0x10000, {PclString(1, "No id")}), Node(0x10000, {Num(3, 24)})})});
  PCLDEVMODE dm = Defaults(kModels[1]);
  // The two incomplete elements at the end do not change the result, which is still 1.
  EXPECT_EQ(Apply(block, &dm, kDvScopeOverlays), 1);
  struct Row {
    WORD id;
    const char* name;
    WORD kind;
    WORD value;
  } rows[] = {{20, "Kind 3", 5, 0}, {21, "Kind 9", 5, 5}, {22, "Short leaf", 5, 0}, {23, "Small size word", 5, 0}};
  for (const Row& row : rows) {
    char name[64];
    const Macro got = Find(printerName_, row.id, name);
    ASSERT_EQ(got.id, row.id) << row.name;
    EXPECT_STREQ(name, row.name);
    EXPECT_EQ(got.kind, row.kind) << row.name;
    EXPECT_EQ(got.value, row.value) << row.name;
  }
  LPWORD ids = nullptr, kinds = nullptr;
  LPSTR names = nullptr;
  // Six elements went in, and the two that lack an id or a name must not appear under some
  // default.
  EXPECT_EQ(EnumMacros(printerName_.c_str(), &ids, &names, &kinds), 4) << "no element without a name or an id";
  FreeListBlock(ids);
  FreeListBlock(names);
  FreeListBlock(kinds);
}

// The first overlay selection, byte by byte.
TEST_F(DvCfgOverlaysTest, SelectionAgainstHandWorkedBytes) {
  ASSERT_NE(Install(u"Tvr Overlay Selection", kModels[1]), nullptr);
  PCLDEVMODE dm = Defaults(kModels[1]);
  // Both names are cleared first, so the defaults cannot add a second element or leave characters
  // behind the new name.
  std::memset(dm.overlayName1, 0, sizeof dm.overlayName1);
  std::memset(dm.overlayName2, 0, sizeof dm.overlayName2);
  std::strcpy(dm.overlayName1, "O");
  // The pages byte 1 for the first overlay becomes code 20, and the option 0 set below becomes 27.
  dm.overlayOption = 1;
  dm.macroOverlay = 0;
  const TreeNode root = Decode(Write(dm, kDvScopeDocument));
  const TreeNode* item = Child(root, 0x20002);
  ASSERT_NE(item, nullptr);
  // Only this item is encoded again, so other items of the document scope do not matter. The
  // element is 8 + 37 + 12 + 20 = 77 bytes, with the pages child being 8 + 12. Child 4 comes
  // before child 3, an order that a byte comparison depends on.
  EXPECT_EQ(EncodeTree(*item), Hex("02 00 02 00 55 00 00 00"   // item 0x20002, 85 bytes
                                   " 00 00 01 00 4D 00 00 00"  // element, 77
                                   " 01 00 00 00 25 00 00 00 01 00 00 00 1D 00 00 00 01 00 00 00 09 00 00 00 4F"
                                   " 02 00 00 00 0C 00 00 00 00 00 00 00"  // 1 name "O"
                                   " 04 00 00 00 0C 00 00 00 1B 00 00 00"  // 4 option 27
                                   " 03 00 00 00 14 00 00 00"              // 3 pages
                                   " 01 00 00 00 0C 00 00 00 14 00 00 00"  // 20: first, pages byte set
                                   ));
}

// Each selection with a name gives one element, and an empty name gives none. The reader therefore
// cannot tell that a name was empty, and the target keeps what it had.
TEST_F(DvCfgOverlaysTest, SelectionsWrittenAndRead) {
  ASSERT_NE(Install(u"Tvr Overlay Selections", kModels[1]), nullptr);
  struct Row {
    const char* name;
    const char* first;
    const char* second;
    BYTE pages, option;
    size_t elements;
  } rows[] = {
      {"both", "Front", "Back", 1, 1, 2},
      {"an empty second writes only the first", "Front", "", 0, 1, 1},
      {"only the second", "", "Back", 1, 0, 1},
      {"a name of 63 characters", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJK", "", 0, 0, 1},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = Defaults(kModels[1]);
    std::memset(dm.overlayName1, 0, sizeof dm.overlayName1);
    std::memset(dm.overlayName2, 0, sizeof dm.overlayName2);
    // The longest row has 63 characters and needs 64 bytes with its terminator.
    std::strcpy(dm.overlayName1, row.first);
    std::strcpy(dm.overlayName2, row.second);
    dm.overlayOption = row.pages;
    dm.macroOverlay = row.option;
    const TreeNode root = Decode(Write(dm, kDvScopeDocument));
    const TreeNode* item = Child(root, 0x20002);
    ASSERT_NE(item, nullptr) << row.name;
    EXPECT_EQ(item->children.size(), row.elements) << row.name;
    PCLDEVMODE back = Defaults(kModels[1]);
    // These marker names and the 7s below differ from anything the rows write, so a field the
    // reader did not touch can be recognised.
    std::strcpy(back.overlayName1, "Kept 1");
    std::strcpy(back.overlayName2, "Kept 2");
    back.overlayOption = 7;
    back.macroOverlay = 7;
    // The item alone is put in a new root, so no other document item can change the devmode being
    // checked.
    EXPECT_EQ(Apply(Block({*item}), &back, kDvScopeDocument), 1) << row.name;
    EXPECT_STREQ(back.overlayName1, *row.first != '\0' ? row.first : "Kept 1") << row.name;
    EXPECT_STREQ(back.overlayName2, *row.second != '\0' ? row.second : "Kept 2") << row.name;
    // Pages and option are single fields shared by both selections, so they arrive even when only
    // one name was written.
    EXPECT_EQ(back.overlayOption, row.pages) << row.name;
    EXPECT_EQ(back.macroOverlay, row.option) << row.name;
  }
}

// The pages code picks the target: 18 and 20 the first name, 19 and 21 the second, 17 both. Codes
// 18 and 19 set the pages byte to 0, 20 and 21 set it to 1, and 17 leaves it alone. Option 26 is
// read as 1 and 27 as 0, while 30 or a missing child keeps the old value.
TEST_F(DvCfgOverlaysTest, SelectionsReadByPagesCode) {
  ASSERT_NE(Install(u"Tvr Overlay Pages", kModels[1]), nullptr);
  struct Row {
    const char* name;
    std::vector<TreeNode> children;
    const char* first;
    const char* second;
    BYTE pages, option;
  } rows[] = {
      {"17 fills both names", {PclString(1, "Both"), Node(3, {Num(1, 17)}), Num(4, 26)}, "Both", "Both", 7, 1},
      {"18 the first, pages off", {PclString(1, "A"), Node(3, {Num(1, 18)}), Num(4, 27)}, "A", "Kept 2", 0, 0},
      {"21 the second, pages on", {PclString(1, "B"), Node(3, {Num(1, 21)})}, "Kept 1", "B", 1, 7},
      {"no name clears the first", {Node(3, {Num(1, 20)}), Num(4, 30)}, "", "Kept 2", 1, 7},
      {"no pages code applies nothing", {PclString(1, "C"), Num(4, 26)}, "Kept 1", "Kept 2", 7, 7},
      {"a macro that does not exist is taken as given", {PclString(1, "Nowhere"), Node(3, {Num(1, 19)})}, "Kept 1",
       "Nowhere", 0, 7},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = Defaults(kModels[1]);
    std::strcpy(dm.overlayName1, "Kept 1");
    std::strcpy(dm.overlayName2, "Kept 2");
    dm.overlayOption = 7;
    dm.macroOverlay = 7;
    // The outcome is judged by the four fields alone. Without a pages code even a valid option 26
    // is not applied, and with one a missing name empties the chosen field.
    Apply(Block({Node(0x20002, {Node(0x10000, row.children)})}), &dm, kDvScopeDocument);
    EXPECT_STREQ(dm.overlayName1, row.first) << row.name;
    EXPECT_STREQ(dm.overlayName2, row.second) << row.name;
    EXPECT_EQ(dm.overlayOption, row.pages) << row.name;
    EXPECT_EQ(dm.macroOverlay, row.option) << row.name;
  }
}

}  // namespace
