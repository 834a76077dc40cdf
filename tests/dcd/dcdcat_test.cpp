// The item catalogue: the dispatch sets derived from it are the id lists of
// the readers, every id of a dispatch set is handled by its own dispatcher
// only, and the writing order of each group is the block order.
#include "psui/core/dcd/dcdcat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "psui/core/dcd/dcdcntrl.h"

namespace {

// Compares the item catalogue with id lists kept by hand in this test. Families pairs the ids
// derived from the catalogue with the expected ones and with the dispatcher that has to take them;
// the first test compares the two lists and the second calls the dispatchers. The other tests read
// order and block type straight from the catalogue. A new item therefore needs its id both in its
// family's list and, if it is written, in the list of its writing group.
template <DcdFamily family>
std::vector<DWORD> Ids() {
  auto ids = DcdFamilyIds<family>();
  return std::vector<DWORD>(ids.begin(), ids.end());
}

struct FamilyRow {
  const char* name;
  std::vector<DWORD> ids;
  std::vector<DWORD> expected;
  DcdDispatcher dispatcher;
};

// A family says who reads an item, not where it is written: 259 is read with the non-PPD document
// items but is written in the printer group.
std::vector<FamilyRow> Families() {
  return {
      {"non-PPD document", Ids<DcdFamily::kNonPPDDoc>(),
       {8, 10, 11, 17, 18, 19, 20, 31, 64, 65, 66, 68, 69, 70, 72, 73, 75, 80, 81, 128, 130, 131, 183,
        259, 289, 352, 353, 416, 418, 419, 423, 448, 464, 465, 466, 467, 480, 481, 482, 483, 496,
        65538, 65568, 65600, 65604},
       RestoreNonPPDDocItemsSetting},
      {"PPD document", Ids<DcdFamily::kPPDDoc>(),
       {1, 2, 3, 6, 12, 13, 14, 15, 16, 21, 22, 176, 177, 178, 179, 181, 184, 186, 187, 189, 190, 191,
        192, 193, 355, 357, 358, 401, 65606, 65664},
       RestorePPDDocItemsSetting},
      {"QDF", Ids<DcdFamily::kQDF>(), {25, 27, 28, 29}, RestoreQDFSetting},
      {"printer", Ids<DcdFamily::kPrt>(), {4, 7, 256, 257, 258, 260, 261, 262, 263, 264, 265}, RestorePrtItemsSetting},
      {"text stamps", Ids<DcdFamily::kSimpleText>(), {288}, RestoreSimpleTextItemsSetting},
      {"fonts", Ids<DcdFamily::kDownloadedFont>(), {66049}, RestoreDownloadedFontItemsSetting},
      {"overlays", Ids<DcdFamily::kOverlay>(), {65537}, RestoreDownloadedOverlayItemsSetting},
      {"user papers", Ids<DcdFamily::kUserPaper>(), {9}, RestoreUserPaperItemsSetting},
  };
}

TEST(DcdCatalogue, DispatchSetsAreTheReadersLists) {
  for (const FamilyRow& row : Families()) EXPECT_EQ(row.ids, row.expected) << row.name;
}

TEST(DcdCatalogue, EachIdIsHandledByItsOwnDispatcherOnly) {
  std::vector<FamilyRow> families = Families();
  // These ids belong to no family, so each dispatcher must refuse them and DcdFindItem must not
  // find them. The catalogue's own ids are added after them.
  std::vector<DWORD> ids = {5, 23, 24, 26, 30, 0x10000, 0x20001, 0x20002, 0x20201, 0xFFFFFFFF};
  for (const DcdItemDef& item : kDcdCatalogue) ids.push_back(item.id);
  for (DWORD id : ids) {
    int handled = 0;
    for (const FamilyRow& row : families) {
      bool mine = std::find(row.expected.begin(), row.expected.end(), id) != row.expected.end();
      // The control is null, so a dispatcher has to answer from the id alone and must cope with
      // having nothing to read.
      EXPECT_EQ(row.dispatcher(nullptr, id) != 0, mine) << row.name << " id " << id;
      handled += mine ? 1 : 0;
    }
    // A catalogue id must be in exactly one family's list; an id in two lists would count 2 and
    // fail here.
    EXPECT_EQ(handled, DcdFindItem(id) != nullptr ? 1 : 0) << "id " << id;
  }
}

TEST(DcdCatalogue, WritingOrderOfEachGroup) {
  struct Row {
    const char* name;
    int group;
    std::vector<DWORD> expected;
  } rows[] = {
      {"lists", 1, {288, 66049, 65537, 9}},
      {"PPD features (first places)", 2, {1, 2, 3, 6, 12, 13, 14, 15, 16, 178, 355, 401, 21, 22, 176, 177, 179, 181,
                                          184, 186, 187, 191, 65664, 189, 190, 65606, 357, 358, 192, 193}},
      {"other document items", 3,
       {18, 17, 11, 19, 20, 10, 65, 64, 65568, 81, 70, 66, 68, 183, 448, 69, 72, 73, 65600, 352, 80, 128, 289,
        65538, 416, 418, 419, 65604, 75, 464, 465, 466, 467, 496, 480, 481, 482, 483, 8, 423, 31, 353, 130, 131}},
      {"QDF", 4, {27, 28, 29, 25}},
      {"printer", 5, {256, 257, 258, 260, 261, 263, 264, 265, 4, 7, 259}},
  };
  for (const Row& row : rows) {
    std::vector<const DcdItemDef*> items;
    for (const DcdItemDef& item : kDcdCatalogue) {
      // The hundreds of the order give the group and the rest the place in it: an order of 203
      // would be in group 2. Order 0 falls in group 0, which no row asks for.
      if (item.order / 100 == row.group) items.push_back(&item);
    }
    // std::sort does not keep equal elements in sequence, so orders within a group must differ for
    // the result to be fixed.
    std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->order < b->order; });
    std::vector<DWORD> ids;
    for (const DcdItemDef* item : items) ids.push_back(item->id);
    EXPECT_EQ(ids, row.expected) << row.name;
  }
  EXPECT_EQ(DcdFindItem(262)->order, 0) << "262 is never written";
}

TEST(DcdCatalogue, BlockTypesOfTheListItems) {
  EXPECT_EQ(DcdFindItem(288)->blockType, 0x04u);
  EXPECT_EQ(DcdFindItem(66049)->blockType, 0x08u);
  EXPECT_EQ(DcdFindItem(65537)->blockType, 0x10u);
  EXPECT_EQ(DcdFindItem(9)->blockType, 0x20u);
  for (const DcdItemDef& item : kDcdCatalogue) {
    // Block type 2 must match the printer writing group exactly, in both directions. Item 262 is
    // named separately because its order of 0 puts it in no group, although it has that block
    // type.
    EXPECT_EQ(item.blockType == 2, item.order / 100 == 5 || item.id == 262) << item.name;
  }
}

}  // namespace
