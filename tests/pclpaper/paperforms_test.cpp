// Printable forms through the spooler's forms database: which forms are
// printable for a model's limits, their ids, sizes and names, their geometry
// and page format worked out by hand, their FORM_INFO_1 values, and the
// enumeration when the forms or the blocks fail.
#include "pclui/model/papers/paperforms.h"

#include <gtest/gtest.h>

#include <string>

#include "pclui/model/papers/paperformat.h"
#include "tests/pclpaper/papertest.h"

namespace {

using PrintableForms = PaperTest;

// Model 1 takes 3 x 5 to 11.7 x 18 inches: 76200 x 127000 to 297180 x 457200
// thousandths of a millimetre.
TEST_F(PrintableForms, WhichFormsArePrintable) {
  AddUserForm(u"Card 100 x 150", 100000, 150000);
  AddUserForm(u"Too narrow", 76199, 150000);
  AddUserForm(u"Smallest", 76200, 127000);
  AddUserForm(u"Largest", 297180, 457200);
  AddUserForm(u"Too long", 297180, 457201);
  AddUserForm(u"Printer form", 100000, 150000, FORM_PRINTER);
  DevmodeBytes dm = MakeModelDevmode(module_, 1);
  HGLOBAL ids = nullptr, sizes = nullptr, names = nullptr;
  ASSERT_EQ(EnumPrintableForms(printer_, AsDevmode(dm), &ids, &sizes, &names), 3);
  EXPECT_EQ(TakeBlock<WORD>(ids, 4), (std::vector<WORD>{896, 897, 898, 0}));
  EXPECT_EQ(TakeBlock<DWORD>(sizes, 8), (std::vector<DWORD>{1000, 1500, 762, 1270, 2971, 4572, 0, 0}));
  EXPECT_EQ(TakeNameList(names), (std::vector<std::string>{"Card 100 x 150", "Smallest", "Largest"}));
  // Model 0 has limits of zero: no form is printable; built-in forms never are.
  DevmodeBytes plain = MakeModelDevmode(module_, 0);
  EXPECT_EQ(EnumPrintableForms(printer_, AsDevmode(plain), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(EnumPrintableForms(printer_, AsDevmode(dm), nullptr, nullptr, nullptr), 3);
}

TEST_F(PrintableForms, GeometryAndPageFormatByHand) {
  AddUserForm(u"Card 100 x 150", 100000, 150000);
  DevmodeBytes dm = MakeModelDevmode(module_, 1);
  // 100 x 150 mm is 4724 x 7087 in 1/1200 inch; the user-defined entry of
  // table 1 is 10200 x 13200 with 9720 x 12720 printable and margins 240.
  PRINTABLEFORM form{};
  ASSERT_TRUE(GetPrintableForm(printer_, AsDevmode(dm), 896, 1, &form));
  EXPECT_EQ(form.width, 4724u);
  EXPECT_EQ(form.length, 7087u);
  const SHORT expected[4][4] = {{4244, 6607, 240, 240}, {6607, 4244, 240, 240}, {4244, 6607, 240, 240},
                                {6607, 4244, 240, 240}};
  for (int v = 0; v < 4; ++v)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form.areas[v][i], expected[v][i]) << "variant " << v << " word " << i;
  EXPECT_FALSE(GetPrintableForm(printer_, AsDevmode(dm), 897, 1, &form)) << "only one form";
  EXPECT_FALSE(GetPrintableForm(printer_, AsDevmode(dm), 896, 0, &form)) << "table without user-defined entry";
  // At 600 dpi: the lengths halved, the 720 pair (4244 x 720 + 600) / 1200
  // and (6607 x 720 + 600) / 1200, logical offsets 200 of the entry.
  PAGEFORMAT format{};
  ASSERT_EQ(GetPaperFormat("Tvr Papers", printer_, &format, AsDevmode(dm), 896, 1, 0, 600, 0), 1);
  const SHORT words[27] = {896,  1,    2362, 3543, 2122, 3303, 120, 120, 100,  100, 2162, 3343, 768, 1,
                           2362, 3543, 2122, 3303, 120,  120,  2546, 3964, 100, 100, 2162, 3343, 0x1000};
  const SHORT* got = reinterpret_cast<const SHORT*>(&format);
  for (int i = 0; i < 27; ++i) EXPECT_EQ(got[i], words[i]) << "offset " << 2 * i;
  ASSERT_EQ(GetPaperFormat("Tvr Papers", printer_, &format, AsDevmode(dm), 896, 2, 1, 1200, 0), 1);
  EXPECT_EQ(format.orientation, -2);
  EXPECT_EQ(format.paperWidth, 7087);
  EXPECT_EQ(format.printableWidth, 6607);
  EXPECT_EQ(format.logicalLength, 4724 - 400);
}

TEST_F(PrintableForms, FormInfoWithItsName) {
  AddUserForm(u"Letter-sized user form", 215900, 279400);
  AddUserForm(u"Card 100 x 150", 100000, 150000);
  DevmodeBytes dm = MakeModelDevmode(module_, 1);
  FORM_INFO_1W info{};
  ASSERT_TRUE(GetPrintableFormInfo(printer_, AsDevmode(dm), 897, &info));
  EXPECT_EQ(Narrow(info.pName), "Card 100 x 150");
  EXPECT_EQ(info.Flags, static_cast<DWORD>(FORM_USER));
  EXPECT_EQ(info.Size.cx, 100000);
  EXPECT_EQ(info.Size.cy, 150000);
  EXPECT_EQ(info.ImageableArea.right, 100000);
  EXPECT_EQ(info.ImageableArea.bottom, 150000);
  EXPECT_EQ(LocalFree(info.pName), nullptr);
  FORM_INFO_1W untouched{};
  untouched.Flags = 77;
  EXPECT_FALSE(GetPrintableFormInfo(printer_, AsDevmode(dm), 898, &untouched));
  EXPECT_FALSE(GetPrintableFormInfo(printer_, AsDevmode(dm), 895, &untouched));
  PlatFailCall("LocalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  EXPECT_FALSE(GetPrintableFormInfo(printer_, AsDevmode(dm), 896, &untouched));
  EXPECT_EQ(untouched.Flags, 77u);
}

TEST_F(PrintableForms, FailuresOfTheFormsAndTheBlocks) {
  AddUserForm(u"Card 100 x 150", 100000, 150000);
  DevmodeBytes dm = MakeModelDevmode(module_, 1);
  struct Row {
    const char* name;
    const char* api;
    int skip;
  };
  const Row rows[] = {
      {"forms cannot be read", "EnumFormsW", 0},
      {"second read fails", "EnumFormsW", 1},
  };
  for (const Row& row : rows) {
    PlatFailCall(row.api, ERROR_INVALID_HANDLE, 1, row.skip);
    HGLOBAL ids = nullptr;
    EXPECT_EQ(EnumPrintableForms(printer_, AsDevmode(dm), &ids, nullptr, nullptr), 0) << row.name;
    EXPECT_EQ(TakeBlock<WORD>(ids, 1), (std::vector<WORD>{0})) << row.name << ": an empty list";
    PlatClearFailures();
  }
  PlatFailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 1);
  HGLOBAL ids = reinterpret_cast<HGLOBAL>(1), sizes = ids, names = ids;
  EXPECT_EQ(EnumPrintableForms(printer_, AsDevmode(dm), &ids, &sizes, &names), 0);
  EXPECT_EQ(ids, nullptr);
  EXPECT_EQ(sizes, nullptr);
  EXPECT_EQ(names, nullptr);
  PlatClearFailures();
  DevmodeBytes shortDm = dm;
  AsDevmode(shortDm)->dmDriverExtra = 100;
  EXPECT_EQ(EnumPrintableForms(printer_, AsDevmode(shortDm), &ids, nullptr, nullptr), 0);
  EXPECT_EQ(ids, nullptr);
}

// 150 forms of 29-character names: the 4 KB name block holds 136 of them with
// the end mark (136 x 30 + 1 <= 4096 < 137 x 30 + 1); when it cannot grow the
// lists end there, every block with its end mark.
TEST_F(PrintableForms, BlockThatCannotGrow) {
  for (int i = 0; i < 150; ++i) {
    std::u16string name = U16(("Form number " + std::to_string(1000 + i) + " of the tests").c_str());
    ASSERT_EQ(name.size(), 29u);
    AddUserForm(name.c_str(), 100000, 150000);
  }
  DevmodeBytes dm = MakeModelDevmode(module_, 1);
  HGLOBAL ids = nullptr, sizes = nullptr, names = nullptr;
  ASSERT_EQ(EnumPrintableForms(printer_, AsDevmode(dm), &ids, nullptr, &names), 150) << "the blocks grow";
  EXPECT_EQ(TakeBlock<WORD>(ids, 151).back(), 0);
  EXPECT_EQ(TakeNameList(names).size(), 150u);
  PlatFailCall("GlobalReAlloc", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
  ASSERT_EQ(EnumPrintableForms(printer_, AsDevmode(dm), &ids, &sizes, &names), 136);
  PlatClearFailures();
  const std::vector<WORD> idList = TakeBlock<WORD>(ids, 137);
  EXPECT_EQ(idList[135], 896 + 135);
  EXPECT_EQ(idList[136], 0);
  const std::vector<DWORD> sizeList = TakeBlock<DWORD>(sizes, 274);
  EXPECT_EQ(sizeList[270], 1000u);
  EXPECT_EQ(sizeList[272], 0u);
  EXPECT_EQ(sizeList[273], 0u);
  const std::vector<std::string> nameList = TakeNameList(names);
  ASSERT_EQ(nameList.size(), 136u);
  EXPECT_EQ(nameList.back(), "Form number 1135 of the tests");
}

}  // namespace
