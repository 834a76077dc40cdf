// Tests of the watermark preview: fitting to the paper inside the frame,
// the text (the parent's field before the record's), its colour, its size
// scaled from the paper and its centring, straight and on the diagonal.
#include <cstring>

#include "ctltest.h"
#include "inkbox.h"
#include "pcldlg/controls/controls.h"
#include "pclui/interface/optrec.h"
#include "pclui/interface/pcluidata.h"

namespace {

constexpr LONG kLetterWidth = 215900, kLetterHeight = 279400;

class WatermarkPreviewTest : public PclControlsTest {
 protected:
  void SetUp() override {
    PclControlsTest::SetUp();
    dialog_ = MakeDialog(100);
    ASSERT_NE(dialog_, nullptr);
    preview_ = GetDlgItem(dialog_, 7000);
    ASSERT_NE(preview_, nullptr);
    orientation_.head = OPTRECHEAD{14, 1, 0, 0};
    ui_.slots[1] = &orientation_.head;
    record_.uiData = &ui_;
    record_.paperWidth = kLetterWidth;
    record_.paperHeight = kLetterHeight;
    std::strcpy(record_.text, "DRAFT");
    record_.font.lfHeight = -20;
    record_.font.lfWeight = FW_BOLD;
    std::strcpy(record_.font.lfFaceName, "Arial");
    record_.colourRed = 1;
    record_.intensity = 50;
    EXPECT_EQ(SendMessageW(preview_, kTextSetPreview, 0, reinterpret_cast<LPARAM>(&record_)), 0);
  }
  void SetOrientation(WORD value) {
    std::memcpy(reinterpret_cast<BYTE*>(&orientation_) + 6, &value, 2);
  }
  // The preview's pixels of the text colour.
  InkBox Ink() {
    InvalidateRect(preview_, nullptr, TRUE);
    return InkOf(preview_, [](COLORREF c) { return c == RGB(255, 127, 127); });
  }

  // An orientation record as the option list holds it: head, value, default,
  // minimum, maximum.
  struct RangeRecord {
    OPTRECHEAD head;
    WORD words[4];
  } orientation_{};
  PCLUIDATA ui_{};
  WATERMARKPREVIEW record_{};
  HWND dialog_ = nullptr;
  HWND preview_ = nullptr;
};

TEST_F(WatermarkPreviewTest, KeepsThePointerItIsGiven) {
  EXPECT_EQ(GetWindowLongW(preview_, 0), static_cast<LONG>(reinterpret_cast<LONG_PTR>(&record_)));
}

TEST_F(WatermarkPreviewTest, FitsThePaperInsideTheFrame) {
  // The frame 5132 is 120 x 130 pixels at (15, 13), its centre (75, 78).
  const RECT frame = PlaceOf(GetDlgItem(dialog_, kTextFrameId));
  ASSERT_EQ(frame.left, 15);
  ASSERT_EQ(frame.top, 13);
  ASSERT_EQ(frame.right, 135);
  ASSERT_EQ(frame.bottom, 143);
  struct Row {
    const char* name;
    WORD orientation;
    LONG width, height;
    RECT place;
  };
  // Upright: 130 - 10 high, 120 x 215900 / 279400 - 10 = 82 wide; across:
  // 120 - 10 wide, 130 x 215900 / 279400 - 10 = 90 high.
  const Row rows[] = {
      {"portrait", 1, kLetterWidth, kLetterHeight, {34, 18, 116, 138}},
      {"portrait whatever the paper", 1, kLetterHeight, kLetterWidth, {34, 18, 116, 138}},
      {"landscape", 2, kLetterWidth, kLetterHeight, {20, 33, 130, 123}},
      {"other value, paper higher than wide", 3, kLetterWidth, kLetterHeight, {34, 18, 116, 138}},
      {"other value, paper wider than high", 3, kLetterHeight, kLetterWidth, {20, 33, 130, 123}},
  };
  for (const Row& row : rows) {
    SetOrientation(row.orientation);
    record_.paperWidth = row.width;
    record_.paperHeight = row.height;
    EXPECT_EQ(SendMessageW(preview_, kTextFitToPaper, 0, 0), 0) << row.name;
    const RECT r = PlaceOf(preview_);
    EXPECT_EQ(r.left, row.place.left) << row.name;
    EXPECT_EQ(r.top, row.place.top) << row.name;
    EXPECT_EQ(r.right, row.place.right) << row.name;
    EXPECT_EQ(r.bottom, row.place.bottom) << row.name;
  }
}

TEST_F(WatermarkPreviewTest, WithoutAnOrientationRecordTheControlStays) {
  ui_.slots[1] = nullptr;
  const RECT before = PlaceOf(preview_);
  SendMessageW(preview_, kTextFitToPaper, 0, 0);
  const RECT after = PlaceOf(preview_);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(WatermarkPreviewTest, TextIsCentredInItsColourOnWhite) {
  SetOrientation(1);
  SendMessageW(preview_, kTextFitToPaper, 0, 0);  // 82 x 120
  const InkBox ink = Ink();
  ASSERT_GT(ink.count, 0);
  // Red set, intensity 50: 127 for green and blue; the rest opaque white.
  EXPECT_LE(std::abs(ink.left - (81 - ink.right)), 2) << ink.left << " " << ink.right;
  EXPECT_LE(std::abs(ink.top - (119 - ink.bottom)), 3) << ink.top << " " << ink.bottom;
  EXPECT_EQ(PixelOf(preview_, 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(preview_, 80, 118), RGB(255, 255, 255));
}

TEST_F(WatermarkPreviewTest, ParentsFieldWinsOverTheRecordsText) {
  SetOrientation(1);
  SendMessageW(preview_, kTextFitToPaper, 0, 0);
  std::strcpy(record_.text, "WWWW");
  const InkBox own = Ink();
  SetDlgItemTextW(dialog_, kTextOverrideId, u"I");
  const InkBox field = Ink();
  ASSERT_GT(own.count, 0);
  ASSERT_GT(field.count, 0);
  EXPECT_LT(field.Width() * 3, own.Width());
  SetDlgItemTextW(dialog_, kTextOverrideId, u"");
  EXPECT_EQ(Ink().Width(), own.Width());
}

TEST_F(WatermarkPreviewTest, FontSizeFollowsThePaperScale) {
  SetOrientation(1);
  SendMessageW(preview_, kTextFitToPaper, 0, 0);
  std::strcpy(record_.text, "I");
  record_.font.lfHeight = -72;  // an inch on an 8.5 x 11 inch paper 120 pixels high
  const InkBox inch = Ink();
  // 72 points at 96 dpi, scaled by 120 / 1056: about 10 pixels of cell.
  EXPECT_GE(inch.Height(), 6);
  EXPECT_LE(inch.Height(), 11);
  record_.font.lfHeight = -1;  // one point still draws a 3-pixel font
  const InkBox tiny = Ink();
  EXPECT_GT(tiny.count, 0);
  EXPECT_LE(tiny.Height(), 3);
}

TEST_F(WatermarkPreviewTest, DiagonalRunsCornerToCorner) {
  SetOrientation(1);
  SendMessageW(preview_, kTextFitToPaper, 0, 0);
  std::strcpy(record_.text, "DRAFT COPY");
  record_.font.lfHeight = -36;
  const InkBox straight = Ink();
  record_.font.lfEscapement = record_.font.lfOrientation = 450;
  const InkBox diagonal = Ink();
  ASSERT_GT(diagonal.count, 0);
  EXPECT_GT(diagonal.Height(), straight.Height() * 3);
  EXPECT_LT(diagonal.Width(), straight.Width());
  // Still centred.
  EXPECT_LE(std::abs(diagonal.left - (81 - diagonal.right)), 4);
  EXPECT_LE(std::abs(diagonal.top - (119 - diagonal.bottom)), 4);
}

TEST_F(WatermarkPreviewTest, WithoutARecordNothingIsDrawn) {
  SendMessageW(preview_, kTextSetPreview, 0, 0);
  InvalidateRect(preview_, nullptr, TRUE);
  EXPECT_EQ(PixelOf(preview_, 5, 5), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
