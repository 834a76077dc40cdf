// Tests of what the paper page feeds the page preview: the layout record's
// 52 bytes worked out by hand, the paper's size as oriented, and the text
// stamps as the preview names them.
#include <cstring>
#include <vector>

#include "psui/core/stamp.h"
#include "psui/pages/paper.h"
#include "sheettest.h"

namespace {

// Checks the values prepared for the page preview, without showing one. SetUp builds a context and
// the tests fill its working record directly, then hand that record to BuildPreviewLayout,
// PreviewPaperSize or PreviewStampRecord. Where the paper matters, SetForm has to come before the
// call, since it puts the form name and paper number into the record. Results are compared as raw
// bytes, sizes or strings worked out beforehand.
class PreviewTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    InstallWith("");
    ui_ = FillUiData(printer_, nullptr);
    ASSERT_NE(ui_, nullptr);
  }
  void TearDown() override {
    DestroyUiData(ui_);
    SheetTest::TearDown();
  }
  void SetForm(const char16_t* name, short paper) {
    // The copy below leaves out the terminator, so the field is cleared first. Otherwise "Letter"
    // written over "Env #10" would read as "Letter0". Names may have at most 31 characters.
    memset(ui_->devMode.dm.dmFormName, 0, sizeof(ui_->devMode.dm.dmFormName));
    memcpy(ui_->devMode.dm.dmFormName, name, std::char_traits<char16_t>::length(name) * 2);
    ui_->devMode.dm.dmPaperSize = paper;
  }
  UIDATA* ui_ = nullptr;
};

TEST_F(PreviewTest, LayoutRecordInFieldOrder) {
  PSDEVMODE& dm = ui_->devMode;
  SetForm(u"Env #10", 20);
  dm.nupBorders = 1;
  // The shifts bind tighter than the OR, so this sets bits 24 and 21 and leaves the other flags as
  // they were.
  dm.flags1 |= 1u << 24 | 1u << 21;
  dm.nupOrder = 1;
  dm.overlayOddEven = 1;
  dm.stampOver = 1;
  dm.qdfLayout = 4;
  dm.bindingEdge = 1;
  dm.foldMarks = 1;
  dm.posterSize = 2;
  dm.cropMarks = 1;
  PREVIEWLAYOUT layout{};
  BuildPreviewLayout(ui_, &dm, &layout);
  // Thirteen little-endian DWORDs make up the 52 bytes. The ninth is the 4 from qdfLayout and the
  // twelfth the 2 from posterSize.
  const std::vector<BYTE> expected = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                      1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0,
                                      1, 0, 0, 0};
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&layout);
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 52), expected);
  SetForm(u"Letter", 1);
  // The same layout object is filled again, so the envelope field must be written back to 0 and
  // not merely set for envelopes.
  BuildPreviewLayout(ui_, &dm, &layout);
  EXPECT_EQ(layout.envelope, 0u);
}

TEST_F(PreviewTest, LandscapeSendsTheLargerSideFirst) {
  struct Row {
    const char* name;
    short orientation;
    WORD layout;
    WORD width;
    WORD height;
  };
  // Letter is 215900 x 279400 thousandths of a millimetre: 843 x 1091 after / 256.
  const Row rows[] = {
      {"portrait", DMORIENT_PORTRAIT, 0, 843, 1091},
      {"landscape", DMORIENT_LANDSCAPE, 0, 1091, 843},
      {"booklet in landscape", DMORIENT_LANDSCAPE, 3, 843, 1091},
  };
  // The fractions are dropped: 215900 / 256 = 843.4 and 279400 / 256 = 1091.4. The division also
  // brings both sides within a WORD. Landscape swaps them, but layout 3, the booklet, keeps the
  // upright order even in landscape.
  for (const Row& row : rows) {
    SetForm(u"Letter", 1);
    ui_->devMode.dm.dmOrientation = row.orientation;
    ui_->devMode.qdfLayout = row.layout;
    WORD width = 0, height = 0;
    ASSERT_TRUE(PreviewPaperSize(ui_, &ui_->devMode, &width, &height)) << row.name;
    EXPECT_EQ(width, row.width) << row.name;
    EXPECT_EQ(height, row.height) << row.name;
  }
}

TEST_F(PreviewTest, StampsTheListsDoNotHoldAreNone) {
  PSDEVMODE& dm = ui_->devMode;
  // The byte counts include the terminator: 7 characters plus one make 16 bytes, and "(None)" with
  // its terminator makes 14.
  memcpy(dm.stampFirst, u"Nowhere", 16);
  memcpy(dm.stampOther, u"(None)", 14);
  SIMPLETEXTINFO record{};
  PreviewStampRecord(ui_, &dm, false, &record);
  EXPECT_EQ(std::u16string(record.name), u"(None)");
  // The record is reused, so this call must fill in both name and text itself.
  PreviewStampRecord(ui_, &dm, true, &record);
  EXPECT_EQ(std::u16string(record.name), u"(None)");
  EXPECT_EQ(std::u16string(record.text), u"(None)");
}

}  // namespace
