// Tests of the lists' keyword index: appending through it, finding the first
// item of a keyword with its position, binding to an object parsed before,
// and a parse of many groups and options that still finds each by name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "psui/core/ppd/ppdindex.h"
#include "psui/core/ppd/ppdkeys.h"
#include "psui/core/ppd/ppdread.h"
#include "tests/ppd/ppdtest.h"
#include "win/memory.h"

namespace {

// Exercises the keyword index at three levels: directly on hand-built list items, bound to a
// parsed object, and through whole parses. The direct tests follow bind, add or find, then reset,
// and the first of them also compares the live global block count before and after. The parser
// tests look only at the resulting lists, where a repeated group, option or font must join its
// first entry instead of adding another. The hand-built items begin with their list head, so a
// head pointer is also an item pointer, and their keywords point into the item's own name buffer.
struct ITEM {
  LISTITEM head;
  char name[16];
};

TEST(ListIndex, AppendsInOrderAndFindsTheFirstOfEachKeywordWithItsPosition) {
  int before = PlatLiveGlobalBlocks();
  PPDOBJ ppd{};
  LISTINDEX index{};
  ASSERT_TRUE(LISTINDEX_Bind(&index, &ppd));
  // Sized once and never grown: the list links and keyword pointers lead into these elements, so a
  // reallocation would leave them dangling.
  std::vector<ITEM> items(300);
  LISTITEM* other = nullptr;  // a second list holding the same keywords
  ITEM twin{};
  strcpy(twin.name, "K7");
  twin.head.keyword = twin.name;
  for (size_t i = 0; i < items.size(); i++) {
    // Item 253 is named K3 again, for example, so a lookup of K3 has to give item 3 and not the
    // later twin.
    snprintf(items[i].name, sizeof(items[i].name), "K%zu", i % 250);  // the last 50 repeat keywords
    items[i].head.keyword = items[i].name;
    ASSERT_TRUE(LISTINDEX_Add(&index, reinterpret_cast<LISTITEM**>(&ppd.groups), &items[i].head));
  }
  // The same index serves both lists. Since K7 is already in the groups, this shows that entries
  // are kept apart by list and that positions start again at 0.
  ASSERT_TRUE(LISTINDEX_Add(&index, &other, &twin.head));
  // The list is linked in the order of adding, each item with its keyword hash.
  const LISTITEM* item = reinterpret_cast<LISTITEM*>(ppd.groups);
  for (size_t i = 0; i < items.size(); i++, item = item->link) {
    // Has to be an assertion that ends the test: if the list were short, item would be null and
    // the next line would read through it.
    ASSERT_EQ(item, &items[i].head) << i;
    EXPECT_EQ(item->hash, HashKeyword(items[i].name)) << i;
  }
  // Also shows that the twin, added last, was not linked into this list.
  EXPECT_EQ(item, nullptr);
  struct ROW {
    const char* name;
    LISTITEM* const* list;
    const char* keyword;
    const LISTITEM* want;
    DWORD position;
  };
  auto* groups = reinterpret_cast<LISTITEM* const*>(&ppd.groups);
  const ROW rows[] = {
      {"first item", groups, "K0", &items[0].head, 0},
      {"repeated keyword gives its first item", groups, "K3", &items[3].head, 3},
      {"last distinct keyword", groups, "K249", &items[249].head, 249},
      {"same keyword in another list", &other, "K7", &twin.head, 0},
      {"keyword of another list only", &other, "K8", nullptr, 0},
      {"case counts", groups, "k3", nullptr, 0},
      {"prefix is no match", groups, "K24", &items[24].head, 24},
      {"missing", groups, "K250", nullptr, 0},
  };
  for (const ROW& row : rows) {
    DWORD position = 0;
    EXPECT_EQ(LISTINDEX_Find(&index, row.list, row.keyword, &position), row.want) << row.name;
    // The position is compared for hits only; what a miss leaves there is not laid down here.
    if (row.want != nullptr) {
      EXPECT_EQ(position, row.position) << row.name;
    }
  }
  // Must come before the block count, which checks that the index has given back what it
  // allocated.
  LISTINDEX_Reset(&index);
  EXPECT_EQ(PlatLiveGlobalBlocks(), before);
}

TEST(ListIndex, ItemIndexGivesTrayPlaceholdersForMissingKeywords) {
  ParsedPpd parsed = ParseText("*OpenUI *InputSlot: PickOne\n*InputSlot Tray1: \"\"\n*InputSlot Tray2: \"\"\n"
                               "*CloseUI: *InputSlot\n");
  ASSERT_TRUE(parsed);
  LISTINDEX index{};
  ASSERT_TRUE(LISTINDEX_Bind(&index, parsed.get()));
  auto* options = reinterpret_cast<LISTITEM* const*>(&parsed->predefined[UIGRP_INPUTSLOT]->options);
  struct ROW {
    const char* name;
    const char* keyword;
    bool found;
    WORD index;
  };
  // A placeholder returns no item yet still sets an index, so a null result alone does not mean
  // unknown; 0xFFFF does. The leading 2 raises the index by 2, from 4098 to 4100.
  const ROW rows[] = {
      {"listed option", "Tray2", true, 1},
      {"placeholder", "Replaceable3", false, 4098},
      {"placeholder with offset", "2Replaceable3", false, 4100},
      {"placeholder out of range", "Replaceable0", false, 0xFFFF},
      {"unknown", "Tray9", false, 0xFFFF},
  };
  for (const ROW& row : rows) {
    // Starts at 0 so that the 0xFFFF rows pass only if the call writes that value itself.
    WORD at = 0;
    EXPECT_EQ(LISTINDEX_FindItemIndex(&index, options, row.keyword, &at) != nullptr, row.found) << row.name;
    EXPECT_EQ(at, row.index) << row.name;
  }
  LISTINDEX_Reset(&index);
}

// A tokeniser that never saw the object reads its lists when it first
// meets it, so entries interpreted later extend what is there.
TEST(ListIndex, AParserNewToAnObjectReadsItsListsFirst) {
  // The constraint names option B before any such option exists; the second text supplies it.
  ParsedPpd parsed = ParseText("*OpenUI *Opt: PickOne\n*Opt A: \"a\"\n*CloseUI: *Opt\n"
                               "*UIConstraints: *Opt A *Opt B\n");
  ASSERT_TRUE(parsed);
  PARSEROBJ* parser = PARSEROBJ_Create();
  ASSERT_NE(parser, nullptr);
  const std::string more =
      "*OpenUI *Opt: PickOne\n*Opt A: \"again\"\n*Opt B: \"b\"\n*CloseUI: *Opt\n*UIConstraints: *Opt B *Opt A\n";
  FILEOBJ source;
  WORD crc = 0;
  FILEOBJ_Init(&source, reinterpret_cast<const BYTE*>(more.data()), static_cast<DWORD>(more.size()), &crc);
  InitKeywordTable(parser);
  while (PARSEROBJ_ParseEntry(parser, &source) == PPDERR_OK) ASSERT_EQ(PPDOBJ_InterpretEntry(parsed.get(), parser), 0);
  // The lists are examined after the parser is gone, so what they hold must not depend on it.
  PARSEROBJ_Delete(parser);
  EXPECT_EQ(LISTOBJ_Count(reinterpret_cast<LISTITEM*>(parsed->groups)), 1u);
  UIGROUP* group = FindUiGroup(parsed.get(), "Opt");
  ASSERT_EQ(UIGROUP_CountOptions(group), 2u);
  // The first invocation stays; the later "again" for the same option is dropped.
  EXPECT_STREQ(OptionOf(group, "A")->invocation, "a");
  EXPECT_STREQ(OptionOf(group, "B")->invocation, "b");
  // Constraints are not merged by keyword as groups and options are: both entries stay, in file
  // order.
  EXPECT_EQ(LISTOBJ_Count(reinterpret_cast<LISTITEM*>(parsed->constraintList)), 2u);
  EXPECT_STREQ(reinterpret_cast<UICONSTRAINT*>(parsed->constraintList->head.link)->option1, "B");
}

// Tens of thousands of groups, options and fonts: each is listed once, in
// file order, and the entries that name them by keyword reach them.
TEST(ListIndex, ManyGroupsOptionsAndFontsAreEachFoundByKeyword) {
  // The default names an option that is read only 20000 entries later.
  std::string text = "*OpenUI *Big: PickOne\n*DefaultBig: O19999\n";
  for (int i = 0; i < 20000; i++) text += "*Big O" + std::to_string(i) + ": \"" + std::to_string(i) + "\"\n";
  // This entry comes after the group is closed, so it must find both the group and its last option
  // by name.
  text += "*CloseUI: *Big\n*QKEXTBig O19999: \"Bidi: last\"\n";
  for (int i = 0; i < 20000; i++) {
    std::string g = "G" + std::to_string(i);
    text += "*OpenUI *" + g + ": Boolean\n*Default" + g + ": True\n*" + g + " True: \"\"\n*CloseUI: *" + g + "\n";
  }
  // Each font name occurs twice, 10000 entries apart, so 20000 entries must give 10000 fonts.
  for (int i = 0; i < 20000; i++) text += "*Font F" + std::to_string(i % 10000) + ": Unknown \"(001.000)\" Standard\n";
  // Reopens the last group and repeats its only option, this time with a translation. The counts
  // must stay at 20001 groups, Big included, and one option, while the option gains the text it
  // lacked.
  text += "*OpenUI *G19999: Boolean\n*G19999 True/On: \"\"\n*CloseUI: *G19999\n";
  ParsedPpd parsed = ParseText(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(LISTOBJ_Count(reinterpret_cast<LISTITEM*>(parsed->groups)), 20001u);
  EXPECT_EQ(LISTOBJ_Count(reinterpret_cast<LISTITEM*>(parsed->fontList)), 10000u);
  UIGROUP* big = FindUiGroup(parsed.get(), "Big");
  ASSERT_EQ(UIGROUP_CountOptions(big), 20000u);
  EXPECT_STREQ(big->defaultKeyword, "O19999");
  EXPECT_STREQ(OptionOf(big, "O5")->invocation, "5");
  ASSERT_NE(OptionOf(big, "O19999")->ext, nullptr);
  EXPECT_STREQ(OptionOf(big, "O19999")->ext->bidi, "last");
  UIGROUP* last = FindUiGroup(parsed.get(), "G19999");
  ASSERT_EQ(UIGROUP_CountOptions(last), 1u);
  EXPECT_STREQ(last->options->translation, "On");
  DWORD n = 0;
  for (UIOPTION* o = big->options; o != nullptr; o = reinterpret_cast<UIOPTION*>(o->head.link), n++)
    ASSERT_EQ(std::string(o->head.keyword), "O" + std::to_string(n));
}

}  // namespace
