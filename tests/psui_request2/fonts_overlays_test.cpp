// Tests of the overlay storage: the document's overlay names as 64-byte ANSI
// fields (bounded), the no-overlay name, the pages and placement choices, and
// the printer's overlay list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "psui/request/fonts_overlays.h"
#include "req2test.h"

namespace {

class OverlayStoreTest : public Req2Test {
 protected:
  std::string FieldAt(size_t at) { return std::string(reinterpret_cast<const char*>(&ui_->devMode) + at); }
  void PutList(std::initializer_list<const char16_t*> names) {
    DWORD count = static_cast<DWORD>(names.size());
    ASSERT_EQ(SetPrinterDataW(printer_, u"Number of Macros", REG_DWORD, reinterpret_cast<BYTE*>(&count), 4),
              static_cast<DWORD>(ERROR_SUCCESS));
    DWORD n = 1;
    for (const char16_t* name : names) {
      std::u16string value = u"Macro" + std::u16string(1, static_cast<char16_t>(u'0' + n++));
      std::vector<BYTE> bytes = SzBytes(name);
      ASSERT_EQ(SetPrinterDataW(printer_, value.c_str(), REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size())),
                static_cast<DWORD>(ERROR_SUCCESS));
    }
  }
};

TEST_F(OverlayStoreTest, NamesAreStoredAsAnsiBoundedTo63Bytes) {
  std::u16string longName(100, u'L');
  memset(reinterpret_cast<BYTE*>(&ui_->devMode) + 608, 0x55, 128);
  ASSERT_TRUE(setOverlay1(ui_, longName.c_str(), FALSE));
  const BYTE* dm = reinterpret_cast<const BYTE*>(&ui_->devMode);
  EXPECT_EQ(FieldAt(608), std::string(63, 'L'));
  EXPECT_EQ(dm[608 + 63], 0);
  EXPECT_EQ(dm[672], 0x55) << "the second name is left alone";
  ASSERT_TRUE(setOverlay1(ui_, u"Letterhead", TRUE));
  EXPECT_EQ(FieldAt(608), "Letterhead");
  EXPECT_EQ(FieldAt(672), "Letterhead");
  for (size_t i = 608 + 10; i < 608 + 64; ++i) EXPECT_EQ(dm[i], 0) << "offset " << i;
  WCHAR name[64];
  getOverlay1(ui_, name);
  EXPECT_EQ(std::u16string(name), u"Letterhead");
  ASSERT_TRUE(setOverlay2(ui_, u"!none_$!"));
  EXPECT_EQ(FieldAt(672), "(No overlay)");
  getOverlay2(ui_, name);
  EXPECT_EQ(std::u16string(name), u"!none_$!");
  strcpy(ui_->devMode.overlayOther, "(None)");
  getOverlay2(ui_, name);
  EXPECT_EQ(std::u16string(name), u"!none_$!") << "(None) is also no overlay";
  EXPECT_FALSE(setOverlay1(ui_, nullptr, FALSE));
}

TEST_F(OverlayStoreTest, PagesAndPlacement) {
  struct Row {
    const char* name;
    const char* first;
    const char* other;
    DWORD oddEven;
    const char16_t* page;
  };
  const Row rows[] = {{"both none", "(No overlay)", "(None)", 0, u"None"},
                      {"equal", "Form", "Form", 1, u"All"},
                      {"odd and even", "Form", "Back", 1, u"OddEven"},
                      {"first and other", "Form", "Back", 0, u"FirstOther"}};
  for (const Row& row : rows) {
    strcpy(ui_->devMode.overlayFirst, row.first);
    strcpy(ui_->devMode.overlayOther, row.other);
    ui_->devMode.overlayOddEven = row.oddEven;
    WCHAR page[16];
    getOverlayPage(ui_, page);
    EXPECT_EQ(std::u16string(page), row.page) << row.name;
  }
  strcpy(ui_->devMode.overlayFirst, "Form");
  ASSERT_TRUE(setOverlayPage(ui_, u"All"));
  EXPECT_EQ(FieldAt(672), "Form");
  EXPECT_EQ(ui_->devMode.overlayOddEven, 0u);
  ASSERT_TRUE(setOverlayPage(ui_, u"OddEven"));
  EXPECT_EQ(ui_->devMode.overlayOddEven, 1u);
  ASSERT_TRUE(setOverlayPage(ui_, u"None"));
  EXPECT_EQ(FieldAt(608), "(No overlay)");
  EXPECT_EQ(FieldAt(672), "(No overlay)");
  EXPECT_FALSE(setOverlayPage(ui_, nullptr));

  WCHAR placement[8];
  ASSERT_TRUE(setOverlayPlacement(ui_, u"Over"));
  EXPECT_EQ(Le32(&ui_->devMode, 604), 1u);
  getOverlayPlacement(ui_, placement);
  EXPECT_EQ(std::u16string(placement), u"Over");
  ASSERT_TRUE(setOverlayPlacement(ui_, u"Beneath"));
  EXPECT_EQ(Le32(&ui_->devMode, 604), 0u);
  getOverlayPlacement(ui_, placement);
  EXPECT_EQ(std::u16string(placement), u"Under");
}

TEST_F(OverlayStoreTest, ThePrintersOverlayListEndsAtTheFirstMissingName) {
  EXPECT_EQ(OverlayCount(ui_), 0u);
  EXPECT_FALSE(isValidOverlay(ui_, u"Form"));
  PutList({u"Form", u"Back"});
  EXPECT_EQ(OverlayCount(ui_), 2u);
  EXPECT_TRUE(isValidOverlay(ui_, u"Back"));
  EXPECT_FALSE(isValidOverlay(ui_, u"back")) << "names compare exactly";
  EXPECT_FALSE(isValidOverlay(ui_, nullptr));
  DeletePrinterDataW(printer_, u"Macro1");
  EXPECT_FALSE(isValidOverlay(ui_, u"Back")) << "the list ends at the missing first name";
}

}  // namespace
