// Tests of paper sizes and forms: unit conversion, the paper list from the
// PPD fixture and the forms database, form support with imageable areas, and
// the check of a DEVMODE's paper (custom size, PPD paper, country default).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "psui/core/forms.h"
#include "psui/core/ppd/ppdobj.h"
#include "tests/support/propstest.h"

namespace {

// Checks paper handling against a fixture PPD and a test printer whose forms database the tests
// extend through AddUserForm. Three units meet here: forms are in microns, DEVMODE sizes in tenths
// of a millimetre, and PPD sizes in PSREAL, which is points times 256. The tests go from the bare
// conversion to listing papers, then to fitting one form to the PPD, and last to settling the
// paper of a whole DEVMODE. PsEnumPaperSizes is called twice, first for the count and then with
// arrays of that length.
class FormsTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    ppd_ = LoadFixturePpd();
    ASSERT_NE(ppd_, nullptr);
    printer_ = InstallPsPrinter();
    ASSERT_NE(printer_, nullptr);
  }
  void AddUserForm(const char16_t* name, LONG cx, LONG cy) {
    // The imageable area is the full sheet, so margins seen in a result do not come from the form.
    FORM_INFO_1W form{FORM_USER, const_cast<LPWSTR>(name), {cx, cy}, {0, 0, cx, cy}};
    ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&form)));
  }
  PackedPpd ppd_;
  HANDLE printer_ = nullptr;
};

TEST(FormUnitsTest, MicronsAndPsReals) {
  // An inch is 25400 microns or 72 * 256 = 18432 units. A4's 210000 microns come to 152390.55 and
  // give 152391; a negative length gives 0.
  struct Row {
    const char* name;
    LONG microns;
    PSREAL real;
  } rows[] = {{"one inch", 25400, 18432}, {"zero", 0, 0}, {"one micron rounds up", 1, 1},
              {"A4 width", 210000, 152391}, {"Letter height", 279400, 202752}};
  for (const Row& row : rows) EXPECT_EQ(MicronToPSReal(row.microns), row.real) << row.name;
  EXPECT_EQ(PSRealToMicron(612 * 256), 215900);
  EXPECT_EQ(PSRealToMicron(595 * 256), 209903);
  EXPECT_EQ(MicronToPSReal(-5), 0u);
}

TEST_F(FormsTest, PpdPapersThenUsableUserForms) {
  AddUserForm(u"Tvr Card", 100000, 150000);
  AddUserForm(u"US Letter", 215900, 279400);
  AddUserForm(u"Tvr Tiny", 20000, 20000);  // below the custom size range
  DWORD formCount = 0;
  FORM_INFO_1W* forms = GetDatabaseForms(printer_, &formCount);
  ASSERT_NE(forms, nullptr);
  // Null arrays ask for the count alone. Three PPD papers and two user forms make 5, as the 20 mm
  // form is left out.
  DWORD count = PsEnumPaperSizes(ppd_.get(), forms, formCount, nullptr, nullptr, nullptr, nullptr, FALSE);
  ASSERT_EQ(count, 5u);
  // Banner2 has no DEVMODE paper number of its own: the PPD object gives it one.
  auto BannerNumber = [&] {
    // The lookup goes by the PPD keyword "Banner2", while the list shows the name "Banner". A
    // missing option yields 0xFFFF, so the row fails instead of reading through null.
    auto* group = ppd_->predefined[UIGRP_PAGESIZE];
    auto* option = reinterpret_cast<MEDIAOPTION*>(LISTOBJ_Find(reinterpret_cast<LISTITEM*>(group->options), "Banner2"));
    return option != nullptr ? option->paperNumber : WORD(0xFFFF);
  };
  std::vector<PAPERNAME> names(count);
  std::vector<WORD> numbers(count), indices(count);
  std::vector<SIZEL> sizes(count);
  ASSERT_EQ(PsEnumPaperSizes(ppd_.get(), forms, formCount, names.data(), numbers.data(), sizes.data(), indices.data(),
                             FALSE),
            count);
  // A user form's number is 512 plus its zero-based place in the database, where the three added
  // forms come last. With 10 forms in all, "Tvr Card" is at place 7 and gets 519. A user form
  // named like a PPD paper is still listed, and sizes are in tenths of a millimetre.
  struct Row {
    const char16_t* name;
    WORD number;
    LONG cx, cy;
    WORD index;
  } rows[] = {{u"US Letter", 1, 2159, 2794, 1},
              {u"A4", 9, 2099, 2970, 2},
              {u"Banner", BannerNumber(), 2159, 7055, 3},
              {u"Tvr Card", WORD(512 + formCount - 3), 1000, 1500, 255},
              {u"US Letter", WORD(512 + formCount - 2), 2159, 2794, 0}};
  for (DWORD i = 0; i < count; i++) {
    EXPECT_EQ(std::u16string(names[i]), rows[i].name) << i;
    EXPECT_EQ(numbers[i], rows[i].number) << i;
    EXPECT_EQ(sizes[i].cx, rows[i].cx) << i;
    EXPECT_EQ(sizes[i].cy, rows[i].cy) << i;
    EXPECT_EQ(indices[i], rows[i].index) << i;
  }
  GlobalFree(forms);
}

TEST_F(FormsTest, StandardAreaIsCutToThePpdPaper) {
  FORM_INFO_1W letter{FORM_BUILTIN, const_cast<LPWSTR>(u"Letter"), {215900, 279400}, {0, 0, 215900, 279400}};
  PRINTERFORMINFO info;
  ASSERT_TRUE(FormSupportedOnPrinterEx(ppd_.get(), &letter, &info, FALSE, FALSE, 1));
  EXPECT_STREQ(info.paperKeyword, "Letter");
  EXPECT_EQ(info.optionIndex, 0);
  // Letter is 612 by 792 points. Margins of 12 points leave 12 to 600 across and 12 to 780 up,
  // each times 256: 3072, 153600 and 199680. Here bottom is below top, so heights count upwards.
  EXPECT_EQ(info.left, 3072u);
  EXPECT_EQ(info.bottom, 3072u);
  EXPECT_EQ(info.right, 153600u);
  EXPECT_EQ(info.top, 199680u);
  EXPECT_EQ(info.width, 156672u);
  EXPECT_EQ(info.height, 202752u);
  EXPECT_EQ(letter.Flags, static_cast<DWORD>(FORM_BUILTIN));  // "Letter" is not "US Letter"
  FORM_INFO_1W named{FORM_BUILTIN, const_cast<LPWSTR>(u"us letter"), {215900, 279400}, {0, 0, 215900, 279400}};
  ASSERT_TRUE(FormSupportedOnPrinterEx(ppd_.get(), &named, nullptr, FALSE, FALSE, 1));
  // The name matches "US Letter" whatever its case, and the call then clears the flags in the
  // caller's form.
  EXPECT_EQ(named.Flags, 0u);
  // With the fifth argument TRUE the margins are dropped and the area is the whole sheet.
  ASSERT_TRUE(FormSupportedOnPrinterEx(ppd_.get(), &letter, &info, FALSE, TRUE, 1));
  EXPECT_EQ(info.left, 0u);
  EXPECT_EQ(info.bottom, 0u);
  EXPECT_EQ(info.right, info.width);
  EXPECT_EQ(info.top, info.height);
}

TEST_F(FormsTest, BannerAndCustomForms) {
  FORM_INFO_1W banner{FORM_PRINTER, const_cast<LPWSTR>(u"Banner"), {215900, 705556}, {0, 0, 215900, 705556}};
  PRINTERFORMINFO info;
  ASSERT_TRUE(FormSupportedOnPrinterEx(ppd_.get(), &banner, &info, FALSE, FALSE, 0));
  // The form is matched to a PPD paper and gets its keyword, yet has no option index; callers must
  // not take a missing index for a missing paper.
  EXPECT_EQ(info.optionIndex, kNoOptionIndex);
  EXPECT_STREQ(info.paperKeyword, "Banner2");
  FORM_INFO_1W card{FORM_USER, const_cast<LPWSTR>(u"Card"), {100000, 150000}, {0, 0, 100000, 150000}};
  ASSERT_TRUE(FormSupportedOnPrinterEx(ppd_.get(), &card, &info, TRUE, FALSE, 0));
  EXPECT_EQ(info.optionIndex, kNoOptionIndex);
  // No PPD paper fits, so the form is accepted as a custom size and the keyword is empty.
  EXPECT_STREQ(info.paperKeyword, "");
  EXPECT_EQ(info.left, 3072u);  // the hardware margins of 12 points
  EXPECT_EQ(info.right, MicronToPSReal(100000) - 3072);
  // Only the flags change, so a printer form without a PPD paper is refused where a user form of
  // the same size passes.
  card.Flags = FORM_PRINTER;
  EXPECT_FALSE(FormSupportedOnPrinterEx(ppd_.get(), &card, &info, TRUE, FALSE, 0));
  FORM_INFO_1W huge{FORM_USER, const_cast<LPWSTR>(u"Huge"), {900000, 900000}, {0, 0, 900000, 900000}};
  EXPECT_FALSE(FormSupportedOnPrinterEx(ppd_.get(), &huge, &info, FALSE, FALSE, 0));
}

TEST_F(FormsTest, DevModeOneMillimetreOffAUserFormIsCustom) {
  AddUserForm(u"Tvr Card", 100000, 150000);
  PSDEVMODE dm{};
  dm.dm.dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
  // 101 by 149 mm, each side 1 mm away from the stored 100 by 150 mm form.
  dm.dm.dmPaperWidth = 1010;
  dm.dm.dmPaperLength = 1490;
  VALIDATEDFORM out;
  EXPECT_EQ(ValidateDevModeForm(printer_, &dm, &out, ppd_.get()), 1u);
  EXPECT_EQ(std::u16string(dm.dm.dmFormName), u"Tvr Card");
  EXPECT_NE(dm.dm.dmFields & DM_FORMNAME, 0u);
  // The form's name is taken over but not its size: 1010 tenths of a millimetre stay 101000
  // microns.
  EXPECT_EQ(out.form.Size.cx, 101000);
  EXPECT_EQ(out.form.ImageableArea.bottom, 149000);
  // pName points into the same structure, so a plain copy of a VALIDATEDFORM would still point at
  // the original's name.
  EXPECT_EQ(out.form.pName, out.name);
  EXPECT_EQ(out.name[0], 0);
}

TEST_F(FormsTest, DevModePaperByNumberNameOrCountry) {
  // No paper has number 333, so those rows fall back to the form name and then to the locale's
  // default: A4 for German (0x0407), Letter for US English (0x0409).
  struct Row {
    const char* name;
    LCID locale;
    SHORT paperSize;
    const char16_t* formName;
    DWORD result;
    SHORT chosen;
    const char16_t* chosenName;
  } rows[] = {
      {"by number", 0x0409, 9, u"", 0, 9, u"A4"},
      {"by form name", 0x0409, 333, u"us LETTER", 0, 1, u"US Letter"},
      {"metric default", 0x0407, 333, u"Nothing", 0, 9, u"A4"},
      {"Letter default", 0x0409, 333, u"Nothing", 0, 1, u"US Letter"},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(PlatSetLocale(row.locale)) << row.name;
    PSDEVMODE dm{};
    dm.dm.dmFields = DM_PAPERSIZE;
    dm.dm.dmPaperSize = row.paperSize;
    // The terminator is not copied; the zeroed record supplies it.
    memcpy(dm.dm.dmFormName, row.formName, 2 * std::char_traits<char16_t>::length(row.formName));
    VALIDATEDFORM out;
    EXPECT_EQ(ValidateDevModeForm(printer_, &dm, &out, ppd_.get()), row.result) << row.name;
    EXPECT_EQ(dm.dm.dmPaperSize, row.chosen) << row.name;
    EXPECT_EQ(std::u16string(out.name), row.chosenName) << row.name;
    EXPECT_EQ(out.form.Flags, static_cast<DWORD>(FORM_PRINTER)) << row.name;
    // The call also fills in dmPaperWidth, and the form is exactly 100 times that.
    EXPECT_EQ(out.form.Size.cx, dm.dm.dmPaperWidth * 100) << row.name;
  }
}

TEST_F(FormsTest, NoPaperLeavesDevModeAsItWas) {
  PSDEVMODE dm{};
  dm.dm.dmPaperSize = 333;
  VALIDATEDFORM out;
  EXPECT_EQ(ValidateDevModeForm(nullptr, &dm, &out, ppd_.get()), 2u);
  EXPECT_EQ(out.form.pName, out.name);
  // A failing forms list must end like the null printer above: result 2 and the number 333
  // untouched.
  PlatFailCall("EnumFormsW", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
  EXPECT_EQ(ValidateDevModeForm(printer_, &dm, &out, ppd_.get()), 2u);
  PlatClearFailures();
  EXPECT_EQ(dm.dm.dmPaperSize, 333);
}

}  // namespace
