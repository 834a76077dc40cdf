// Tests of the paper chosen by option or by user form, the check of a form
// by name, and the option keywords written to and read back from printer data.
#include <cstring>

#include "dmtest.h"
#include "psui/core/devmode.h"

namespace {

// Checks how a paper is picked by option index or by user form name, how a form name is looked up,
// and how option choices pass through printer data. SetUp installs the fixture PPD and then fills
// dm_ with its defaults, an order that matters because the defaults are worked out from ppd_. The
// tests add forms to the same printer_ handle that the code under test searches. The rows of the
// paper test work on copies of dm_, so one case cannot affect the next.
class DevModeFormsTest : public DmTest {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    InstallWith("");
    SetDefaultDevMode(&dm_, kPrinterName, ppd_, FALSE);
  }
  // Adds a user form of the given size in millimetres.
  void AddUserForm(const char16_t* name, LONG widthMm, LONG heightMm) {
    // Form sizes are in thousandths of a millimetre, so 200 mm becomes 200000. The imageable area
    // is left, top, right, bottom and covers the whole sheet, leaving no margins.
    FORM_INFO_1W form{FORM_USER, const_cast<LPWSTR>(name), {widthMm * 1000, heightMm * 1000},
                      {0, 0, widthMm * 1000, heightMm * 1000}};
    ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&form)));
  }
  PSDEVMODE dm_;
};

TEST_F(DevModeFormsTest, PaperByOptionOrUserForm) {
  AddUserForm(u"Fits", 200, 300);
  AddUserForm(u"Too Wide", 400, 500);
  // Index 255 means that the form name decides. A form that is built in, unknown or too wide falls
  // back to option 0, paper 1 and an empty form name, as does an index past the last option.
  struct Row {
    const char* name;
    WORD index;
    const char16_t* form;
    BYTE byte;
    SHORT paper;
    const char* formName;
  } rows[] = {
      {"PageSize option", 2, nullptr, 2, 260, ""},
      {"option out of range", 7, nullptr, 0, 1, ""},
      {"user form as a custom size", 255, u"Fits", 255, 256, "Fits"},
      {"user form too wide", 255, u"Too Wide", 0, 1, ""},
      {"built-in form", 255, u"A4", 0, 1, ""},
      {"unknown form", 255, u"Nothing", 0, 1, ""},
  };
  for (const Row& row : rows) {
    PSDEVMODE dm = dm_;
    SetFormsTypeCurrentSetting(printer_, ppd_, &dm, 0, row.index, row.form);
    EXPECT_EQ(dm.docOptions[0], row.byte) << row.name;
    EXPECT_EQ(dm.dm.dmPaperSize, row.paper) << row.name;
    // Byte 102 is dmFormName, 32 units long.
    EXPECT_EQ(WideAt(&dm, 102, 32), row.formName) << row.name;
  }
}

TEST_F(DevModeFormsTest, FindPrinterForms) {
  AddUserForm(u"Fits", 200, 300);
  AddUserForm(u"Too Wide", 400, 500);
  // A user form that fits is found but has no paper number, so paper stays 0. The built-in Letter
  // is not found because the PPD calls that option US Letter.
  struct Row {
    const char* name;
    const char16_t* form;
    BOOL found;
    WORD paper;
  } rows[] = {
      {"built-in form named like an option", u"A4", 1, 9},
      {"built-in form whose option has another name", u"Letter", 0, 0},
      {"user form that fits", u"Fits", 1, 0},
      {"user form too wide", u"Too Wide", 0, 0},
      {"no such form", u"Nothing", 0, 0},
      {"the name must be exact", u"a4", 0, 0},
  };
  for (const Row& row : rows) {
    // Zeroed for every row, so a number left by the previous one cannot pass as this row's answer.
    WORD paper = 0;
    EXPECT_EQ(FindPrinterForms(printer_, ppd_, row.form, &paper), row.found) << row.name;
    EXPECT_EQ(paper, row.paper) << row.name;
  }
  EXPECT_EQ(FindPrinterForms(printer_, ppd_, nullptr, nullptr), 0);
}

TEST_F(DevModeFormsTest, OptionKeywordsRoundTrip) {
  dm_.docOptions[3] = 2;  // DuplexTumble
  dm_.docOptions[6] = 1;  // Labels
  dm_.docOptions[5] = 9;  // out of range: not written
  WriteFeatSettings(printer_, ppd_, &dm_);
  EXPECT_EQ(GetData(printer_, u"Duplex"), WideBytes(u"DuplexTumble"));  // read back wide
  bool present = true;
  GetData(printer_, u"PageSize", &present);
  // PageSize is left out although its index 0 is valid, while Resolution is left out because 9 is
  // past its last option.
  EXPECT_FALSE(present);
  GetData(printer_, u"Resolution", &present);
  EXPECT_FALSE(present);
  PRINTERDATA pd{};
  pd.options[1] = 1;  // Option1 True
  WriteOptSettings(printer_, ppd_, &pd);
  // Starts from the defaults, so the values checked below can have come only from the stored
  // keywords.
  PSDEVMODE back;
  SetDefaultDevMode(&back, kPrinterName, ppd_, FALSE);
  ReadFeatSettings(printer_, ppd_, &back);
  EXPECT_EQ(back.docOptions[3], 2);
  // Reading an option back also sets its public field: DuplexTumble is option 2 but dmDuplex 3,
  // DMDUP_HORIZONTAL.
  EXPECT_EQ(back.dm.dmDuplex, 3);
  EXPECT_EQ(back.docOptions[6], 1);
  PRINTERDATA readBack{};
  ReadOptSettings(printer_, ppd_, &readBack);
  EXPECT_EQ(readBack.options[1], 1);
}

}  // namespace
