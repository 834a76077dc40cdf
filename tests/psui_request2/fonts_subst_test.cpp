// Tests of the font requests' storage: the substitution table edited one
// face at a time (stored bytes worked out by hand), the permission, the font
// download putting the output settings back, and the custom names.
#include <gtest/gtest.h>

#include "psui/core/dllinit.h"
#include "psui/request/fonts_forms.h"
#include "psui/request/fonts_subst.h"
#include "req2test.h"
#include "tests/support/propstest.h"

namespace {

class FontStoreTest : public Req2Test {
 protected:
  void SetUp() override {
    Req2Test::SetUp();
    ghFontRes = LoadFontDll();
    ASSERT_NE(ghFontRes, nullptr);
    ui_->mayChange = 1;
  }
  // The stored multi-string of face and font pairs.
  static std::vector<BYTE> Pairs(std::initializer_list<const char16_t*> strings) {
    std::vector<BYTE> bytes;
    for (const char16_t* s : strings) {
      std::vector<BYTE> one = SzBytes(s);
      bytes.insert(bytes.end(), one.begin(), one.end());
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
  }
};

TEST_F(FontStoreTest, ASubstitutionEqualToTheDefaultIsNotStored) {
  WCHAR font[64];
  ASSERT_TRUE(getSubFont(ui_, u"Arial", font));
  EXPECT_EQ(std::u16string(font), u"Helvetica");
  EXPECT_FALSE(getSubFont(ui_, u"Nowhere Sans", font));

  ASSERT_TRUE(setSubFont(ui_, u"Arial", u"Courier"));
  EXPECT_EQ(PrinterValue(u"TTFontSubTable"), Pairs({u"Arial", u"Courier"}));
  EXPECT_EQ(PrinterValue(u"TTFontSubTableVer"), Words({2}));
  ASSERT_TRUE(getSubFont(ui_, u"Arial", font));
  EXPECT_EQ(std::u16string(font), u"Courier");

  ASSERT_TRUE(setSubFont(ui_, u"Times New Roman", u"Palatino"));
  EXPECT_EQ(PrinterValue(u"TTFontSubTable"), Pairs({u"Times New Roman", u"Palatino", u"Arial", u"Courier"}));
  // Back to the default: the face's entry goes.
  ASSERT_TRUE(setSubFont(ui_, u"Arial", u"Helvetica"));
  EXPECT_EQ(PrinterValue(u"TTFontSubTable"), Pairs({u"Times New Roman", u"Palatino"}));
  // Download for a face without a default stores nothing for it.
  ASSERT_TRUE(setSubFont(ui_, u"Nowhere Sans", u"Download"));
  EXPECT_EQ(PrinterValue(u"TTFontSubTable"), Pairs({u"Times New Roman", u"Palatino"}));
}

TEST_F(FontStoreTest, WithoutThePermissionNothingIsWritten) {
  ui_->mayChange = 0;
  EXPECT_TRUE(setSubFont(ui_, u"Arial", u"Courier"));
  EXPECT_TRUE(PrinterValue(u"TTFontSubTable").empty());
  EXPECT_FALSE(SetDefaultSubTable(ui_));
  ui_->mayChange = 1;
  ASSERT_TRUE(setSubFont(ui_, u"Arial", u"Courier"));
  ASSERT_TRUE(SetDefaultSubTable(ui_));
  EXPECT_EQ(PrinterValue(u"TTFontSubTable"), std::vector<BYTE>({0, 0})) << "an empty list: the defaults apply";
}

TEST_F(FontStoreTest, TheFontDownloadPutsTheOutputSettingsBack) {
  ui_->devMode.flags1 = 0x800 | 0x200 | 0x40 | 0x5;
  ui_->devMode.accountTracking = 1;
  EXPECT_TRUE(downloadFonts(ui_, nullptr));
  EXPECT_EQ(ui_->devMode.flags1, 0x800u | 0x200 | 0x40 | 0x5);
  EXPECT_EQ(ui_->devMode.accountTracking, 1u);
}

TEST_F(FontStoreTest, CustomNamesArePrinterDataByKeyword) {
  ASSERT_TRUE(setCustomTypeName(ui_, u"Plain", u"Office paper"));
  EXPECT_EQ(PrinterValue(u"UserMediaName_Plain"), SzBytes(u"Office paper"));
  WCHAR name[257];
  ASSERT_TRUE(getCustomTypeName(ui_, u"Plain", name));
  EXPECT_EQ(std::u16string(name), u"Office paper");
  ASSERT_TRUE(setBinName(ui_, u"Bin1", u"Accounts"));
  EXPECT_EQ(PrinterValue(u"UserMailboxName_Bin1"), SzBytes(u"Accounts"));
  EXPECT_FALSE(getBinName(ui_, u"Bin2", name));
  // "UserMailboxName_" (16) and a keyword of 16 do not fit in 32 units with
  // the terminator: refused rather than cut to another keyword's name.
  EXPECT_FALSE(setBinName(ui_, u"ABCDEFGHIJKLMNOP", u"Too long"));
  EXPECT_TRUE(setBinName(ui_, u"ABCDEFGHIJKLMNO", u"Fits"));
  EXPECT_EQ(PrinterValue(u"UserMailboxName_ABCDEFGHIJKLMNO"), SzBytes(u"Fits"));
}

}  // namespace
