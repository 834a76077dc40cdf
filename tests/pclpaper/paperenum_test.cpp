// The list of every paper for two models: the standard papers of each table
// with sizes in tenths of a millimetre worked out by hand and their names,
// then user papers, custom forms and printable forms; the lists without
// names or the dialog DLL, and blocks that cannot grow.
#include "pclui/model/papers/paperenum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pclui/model/lists/lists.h"
#include "tests/pclpaper/papertest.h"

namespace {

using AllPapers = PaperTest;

// One listed paper.
struct Paper {
  WORD id;
  DWORD width, length;
  std::string name;
  bool operator==(const Paper&) const = default;
};

// Everything EnumAllPapers hands back, read into papers; the end marks are
// checked on the way.
std::vector<Paper> ListAll(HANDLE printer, DEVMODEW* devmode, int* count) {
  HGLOBAL ids = nullptr, sizes = nullptr, names = nullptr;
  *count = EnumAllPapers(kPaperPrinter, printer, &ids, &sizes, &names, devmode);
  const size_t n = static_cast<size_t>(*count);
  const std::vector<WORD> idList = TakeBlock<WORD>(ids, n + 1);
  const std::vector<DWORD> sizeList = TakeBlock<DWORD>(sizes, 2 * n + 2);
  const std::vector<std::string> nameList = TakeNameSlots(names, n + 1);
  std::vector<Paper> papers;
  if (idList.size() != n + 1 || sizeList.size() != 2 * n + 2 || nameList.size() != n + 1) return papers;
  EXPECT_EQ(idList[n], 0) << "ids end with 0";
  EXPECT_EQ(sizeList[2 * n] | sizeList[2 * n + 1], 0u) << "sizes end with a zero pair";
  EXPECT_EQ(nameList[n], "") << "names end with an empty slot";
  for (size_t i = 0; i < n; ++i) papers.push_back({idList[i], sizeList[2 * i], sizeList[2 * i + 1], nameList[i]});
  return papers;
}

// The standard papers of table 0 in id order.
const std::vector<Paper> kTable0 = {
    {1, 2159, 2794, "Letter"},        {5, 2159, 3556, "Legal"},        {7, 1842, 2667, "Executive"},
    {9, 2100, 2970, "A4"},            {11, 1480, 2100, "A5"},          {20, 1048, 2413, "Envelope #10"},
    {27, 1100, 2200, "Envelope DL"},  {28, 1620, 2290, "Envelope C5"}, {37, 984, 1905, "Envelope Monarch"},
};

TEST_F(AllPapers, PlainModelWithoutLists) {
  for (SHORT orientation : {1, 2}) {
    DevmodeBytes dm = MakeModelDevmode(module_, 0);
    AsDevmode(dm)->dmOrientation = orientation;
    int count = 0;
    EXPECT_EQ(ListAll(printer_, AsDevmode(dm), &count), kTable0) << "orientation " << orientation;
    EXPECT_EQ(count, 9);
  }
}

// Model 4: table 4 with the custom size and user papers, limits 3 x 5 to
// 8.5 x 14 inches; a 5 x 7 inch custom size in the DEVMODE.
class AllPapersOfTheUserPaperModel : public PaperTest {
 protected:
  void SetUp() override {
    PaperTest::SetUp();
    USERPAPERREC card = MakeUserPaper("Index card", 0x2, 6000, 9000, 240);
    ASSERT_EQ(AddUserPaper(kPaperPrinter, 0, &card), 512);
    const ASSOCFORMREC form = MakeAssocForm("Letterhead", 9);
    ASSERT_EQ(AddAssocForm(kPaperPrinter, 0, &form), 640);
    AddUserForm(u"Wide 250 x 300", 250000, 300000);
    AddUserForm(u"Card 100 x 150", 100000, 150000);
    dm_ = MakeModelDevmode(module_, 4);
    AsDevmode(dm_)->dmPaperWidth = 1270;
    AsDevmode(dm_)->dmPaperLength = 1778;
  }
  DevmodeBytes dm_{};
};

const std::vector<Paper> kTable4 = {
    {1, 2159, 2794, "Letter"},       {5, 2159, 3556, "Legal"},      {7, 1842, 2667, "Executive"},
    {9, 2100, 2970, "A4"},           {20, 1048, 2413, "Envelope #10"}, {257, 1270, 1778, "Custom Size"},
    {512, 1270, 1905, "Index card"}, {640, 2100, 2970, "Letterhead"}, {896, 1000, 1500, "Card 100 x 150"},
};

TEST_F(AllPapersOfTheUserPaperModel, EveryPartInOrder) {
  for (SHORT orientation : {1, 2}) {
    AsDevmode(dm_)->dmOrientation = orientation;
    int count = 0;
    EXPECT_EQ(ListAll(printer_, AsDevmode(dm_), &count), kTable4) << "orientation " << orientation;
    EXPECT_EQ(count, 9);
  }
}

TEST_F(AllPapersOfTheUserPaperModel, WithoutNamesOrTheDialogDll) {
  HGLOBAL ids = nullptr;
  ASSERT_EQ(EnumAllPapers(kPaperPrinter, printer_, &ids, nullptr, nullptr, AsDevmode(dm_)), 9);
  EXPECT_EQ(TakeBlock<WORD>(ids, 10), (std::vector<WORD>{1, 5, 7, 9, 20, 257, 512, 640, 896, 0}));
  EXPECT_EQ(EnumAllPapers(kPaperPrinter, printer_, nullptr, nullptr, nullptr, AsDevmode(dm_)), 9);
  // Without the dialog DLL the standard papers have no name and are left
  // out when names are asked for; without names they stay.
  PlatFailCall("LoadLibraryA", ERROR_MOD_NOT_FOUND, -1, 0);
  HGLOBAL names = nullptr;
  ASSERT_EQ(EnumAllPapers(kPaperPrinter, printer_, &ids, nullptr, &names, AsDevmode(dm_)), 3);
  EXPECT_EQ(TakeBlock<WORD>(ids, 4), (std::vector<WORD>{512, 640, 896, 0}));
  EXPECT_EQ(TakeNameSlots(names, 3), (std::vector<std::string>{"Index card", "Letterhead", "Card 100 x 150"}));
  EXPECT_EQ(EnumAllPapers(kPaperPrinter, printer_, nullptr, nullptr, nullptr, AsDevmode(dm_)), 9);
}

TEST_F(AllPapersOfTheUserPaperModel, ArgumentsAndFirstAllocations) {
  struct Row {
    const char* name;
    int skip;
  };
  const Row rows[] = {{"ids block", 0}, {"sizes block", 1}, {"names block", 2}};
  for (const Row& row : rows) {
    PlatFailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, row.skip);
    HGLOBAL ids = reinterpret_cast<HGLOBAL>(1), sizes = ids, names = ids;
    EXPECT_EQ(EnumAllPapers(kPaperPrinter, printer_, &ids, &sizes, &names, AsDevmode(dm_)), 0) << row.name;
    EXPECT_EQ(ids, nullptr) << row.name;
    EXPECT_EQ(sizes, nullptr) << row.name;
    EXPECT_EQ(names, nullptr) << row.name;
    PlatClearFailures();
  }
  HGLOBAL ids = nullptr;
  EXPECT_EQ(EnumAllPapers(kPaperPrinter, printer_, &ids, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ids, nullptr);
  AsDevmode(dm_)->dmDriverExtra = 0;
  EXPECT_EQ(EnumAllPapers(kPaperPrinter, printer_, &ids, nullptr, nullptr, AsDevmode(dm_)), 0);
  EXPECT_EQ(ids, nullptr);
  // Without a printer name the record lists are not read.
  AsDevmode(dm_)->dmDriverExtra = 1036;
  ASSERT_EQ(EnumAllPapers(nullptr, printer_, &ids, nullptr, nullptr, AsDevmode(dm_)), 7);
  EXPECT_EQ(TakeBlock<WORD>(ids, 8).at(6), 896);
}

// 56 more printable forms make 64 papers: the 4 KB name block holds 63 slots
// and the end slot (63 x 64 + 64 = 4096), so when it cannot grow the list
// ends after 63 papers, complete in every block.
TEST_F(AllPapersOfTheUserPaperModel, BlockThatCannotGrow) {
  for (int i = 0; i < 55; ++i) AddUserForm(U16(("Form " + std::to_string(10 + i)).c_str()).c_str(), 100000, 150000);
  int count = 0;
  std::vector<Paper> papers = ListAll(printer_, AsDevmode(dm_), &count);
  ASSERT_EQ(count, 64) << "the blocks grow";
  EXPECT_EQ(papers.back(), (Paper{951, 1000, 1500, "Form 64"}));
  PlatFailCall("GlobalReAlloc", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
  papers = ListAll(printer_, AsDevmode(dm_), &count);
  PlatClearFailures();
  ASSERT_EQ(count, 63);
  ASSERT_EQ(papers.size(), 63u);
  EXPECT_EQ(papers.back(), (Paper{950, 1000, 1500, "Form 63"}));
}

}  // namespace
