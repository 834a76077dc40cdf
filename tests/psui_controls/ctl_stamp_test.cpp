// Tests of the text-stamp preview: sized to the paper in the editor's
// frame, the stamp drawn in its lightened colour over white, the editor's
// work font refreshed from the stamp, and the smallest font it uses.
#include <algorithm>

#include "controltest.h"
#include "psui/core/forms.h"
#include "psui/pages/ctl_scroll.h"
#include "psui/pages/stampedit.h"

namespace {

// Places a stamp preview in a dialog laid out like the editor's and checks its size, its pixels
// and the font it leaves behind. The stamp, the device settings and the work font are shared
// through pointers, so a test changes them directly and then asks for a picture. Taking that
// picture makes the preview paint, and painting is what refreshes the work font from the stamp and
// the angle field.
constexpr WORD kPreviewId = 262;

// The context and the editor record point at other members and at ui_, so these must outlive the
// dialog that uses them.
class StampPreviewTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    InstallWith("");
    ui_ = FillUiData(printer_, nullptr);
    ASSERT_NE(ui_, nullptr);
    dialog_ = MakeDialog({{u"Static", u"", kStampPreviewFrame, SS_BLACKFRAME, 10, 10, 100, 100},
                          {u"TvrpsSimpleText", u"", kPreviewId, 0, 20, 20, 40, 40},
                          {u"Edit", u"", kStampTextBox, WS_TABSTOP, 120, 10, 60, 12},
                          {u"TvrScroll", u"", kStampAngleField, WS_TABSTOP, 120, 30, 40, 14}});
    ASSERT_NE(dialog_, nullptr);
    preview_ = GetDlgItem(dialog_, kPreviewId);
    ASSERT_NE(preview_, nullptr);
    // The angle runs from -180 to 180 whole degrees, signed and without decimals.
    SetUpNumericField(GetDlgItem(dialog_, kStampAngleField), -180, 180, 0, 0, true, " ", 4, 0);
    SendDlgItemMessageW(dialog_, kStampAngleField, TSM_SETVALUE, 0, 0);
    lstrcpynW(stamp_.text, u"DRAFT", 100);
    lstrcpynW(stamp_.face, u"Arial", 100);
    // The size counts tenths of a point, so 720 is 72 points.
    stamp_.size = 720;
    stamp_.color = RGB(255, 0, 0);
    stamp_.intensity = 100;
    context_ = STAMPEDITCONTEXT{&ui_->devMode, &stamp_, nullptr, ui_};
    editor_ = STAMPEDITOR{&context_, &work_};
    SetWindowLongW(dialog_, DWL_USER, static_cast<LONG>(reinterpret_cast<LONG_PTR>(&editor_)));
    // Sent last, when the stamp, the context and the dialog's user data are all filled in.
    SendMessageW(preview_, WM_USER, 0, reinterpret_cast<LPARAM>(&context_));
  }
  void TearDown() override {
    // The dialog goes before the UI data, since the preview holds pointers into it.
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    if (ui_ != nullptr) DestroyUiData(ui_);
    ControlTest::TearDown();
  }
  // Every pixel of the preview's picture.
  std::vector<COLORREF> Pixels(int* width, int* height) const {
    RECT r{};
    GetClientRect(preview_, &r);
    *width = r.right;
    *height = r.bottom;
    std::vector<COLORREF> out;
    HBITMAP picture = PlatWindowPicture(preview_);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    // Rows are stored one after another from the top, so pixel (x, y) is at y * width + x, the
    // index RowsOf uses.
    for (int y = 0; y < r.bottom; ++y)
      for (int x = 0; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    return out;
  }
  // The rows from the first to the last that hold a pixel of `colour`; 0
  // when none does.
  int RowsOf(COLORREF colour) const {
    int width = 0, height = 0;
    const std::vector<COLORREF> pixels = Pixels(&width, &height);
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (pixels[static_cast<size_t>(y * width + x)] == colour) {
          if (first < 0) first = y;
          last = y;
        }
    // Both ends count, and so do rows between them without the colour: first 10 and last 12 give
    // 3.
    return first < 0 ? 0 : last - first + 1;
  }
  UIDATA* ui_ = nullptr;
  HWND dialog_ = nullptr, preview_ = nullptr;
  SIMPLETEXTINFO stamp_{};
  LOGFONTW work_{};
  STAMPEDITCONTEXT context_{};
  STAMPEDITOR editor_{};
};

TEST_F(StampPreviewTest, ThePreviewTakesThePapersProportionsInTheFrame) {
  // A copy is validated, so any adjustment made by the check leaves the preview's own settings
  // alone.
  PSDEVMODE dm = ui_->devMode;
  VALIDATEDFORM form{};
  ASSERT_NE(ValidateDevModeForm(ui_->printer, &dm, &form, ui_->ppd), 2u);
  const LONG shortSide = std::min(form.form.Size.cx, form.form.Size.cy);
  const LONG longSide = std::max(form.form.Size.cx, form.form.Size.cy);
  // The frame: 100 x 100 dialog units at (10, 10), 150 x 162 pixels at (15, 16).
  for (const bool landscape : {false, true}) {
    ui_->devMode.dm.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    SendMessageW(preview_, WM_USER + 1, 0, 0);
    RECT r{};
    GetWindowRect(preview_, &r);
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&r), 2);
    // The paper's long side takes the full frame and the short side its share, then 20 pixels come
    // off each. For paper of 210 x 297 in portrait the width is 150 * 210 / 297 = 106, less 20 =
    // 86, the height 162 - 20 = 142, and the left edge 15 + (150 - 86) / 2 = 47.
    const int width = landscape ? 150 - 20 : MulDiv(150, shortSide, longSide) - 20;
    const int height = landscape ? MulDiv(162, shortSide, longSide) - 20 : 162 - 20;
    EXPECT_EQ(r.right - r.left, width) << landscape;
    EXPECT_EQ(r.bottom - r.top, height) << landscape;
    EXPECT_EQ(r.left, 15 + (150 - width) / 2) << landscape;
    EXPECT_EQ(r.top, 16 + (162 - height) / 2) << landscape;
  }
}

TEST_F(StampPreviewTest, TheStampIsDrawnInItsLightenedColourOverWhite) {
  SetDlgItemTextW(dialog_, kStampTextBox, u"DRAFT");
  struct Row {
    const char* name;
    WORD intensity;
    COLORREF shown;
  };
  // Lower intensity moves each channel toward 255. Red is there already; green and blue go from 0
  // to 127.5 at 50 and to 229.5 at 10, expected as 128 and 230.
  const Row rows[] = {{"full", 100, RGB(255, 0, 0)}, {"half", 50, RGB(255, 128, 128)}, {"a tenth", 10, RGB(255, 230, 230)}};
  for (const Row& row : rows) {
    stamp_.intensity = row.intensity;
    InvalidateRect(preview_, nullptr, TRUE);  // as the editor does after a change
    EXPECT_GT(RowsOf(row.shown), 0) << row.name;
    int width = 0, height = 0;
    const std::vector<COLORREF> pixels = Pixels(&width, &height);
    EXPECT_EQ(pixels.front(), RGB(255, 255, 255)) << row.name;
    EXPECT_EQ(pixels.back(), RGB(255, 255, 255)) << row.name;
    // The full red must be gone at lower intensities, or part of the stamp was drawn without
    // lightening.
    if (row.intensity != 100) {
      EXPECT_EQ(RowsOf(RGB(255, 0, 0)), 0) << row.name;
    }
  }
}

TEST_F(StampPreviewTest, TheWorkFontIsRefreshedFromTheStampAndTheAngle) {
  SetDlgItemTextW(dialog_, kStampTextBox, u"DRAFT");
  // Style 3 is expected to switch on bold and italic together.
  stamp_.style = 3;
  stamp_.underline = 1;
  stamp_.charSet = 2;
  SendDlgItemMessageW(dialog_, kStampAngleField, TSM_SETVALUE, 45, 0);
  RowsOf(RGB(255, 0, 0));  // paints
  EXPECT_EQ(std::u16string(work_.lfFaceName), u"Arial");
  // 72 points are one inch, 96 pixels at 96 to the inch; the minus sign asks for character height
  // instead of cell height.
  EXPECT_EQ(work_.lfHeight, -96);
  EXPECT_EQ(work_.lfWeight, FW_BOLD);
  EXPECT_EQ(work_.lfItalic, 1);
  EXPECT_EQ(work_.lfUnderline, 1);
  EXPECT_EQ(work_.lfCharSet, 2);
  // The field holds whole degrees and lfEscapement tenths of a degree, so 45 becomes 450.
  EXPECT_EQ(work_.lfEscapement, 450);
  // Painting again does not shrink the work font by the scale once more.
  RowsOf(RGB(255, 0, 0));
  EXPECT_EQ(work_.lfHeight, -96);
}

TEST_F(StampPreviewTest, AnEmptyTextBoxShowsTheStampsOwnTextInTheWorkFont) {
  // A height the refresh would never produce from this stamp, which gives -96, so an unwanted
  // refresh would show. The face is set by hand because work_ starts zeroed.
  work_.lfHeight = -200;
  lstrcpynW(work_.lfFaceName, u"Arial", LF_FACESIZE);
  EXPECT_GT(RowsOf(RGB(255, 0, 0)), 0);
  EXPECT_EQ(work_.lfHeight, -200);  // not refreshed
}

TEST_F(StampPreviewTest, TheFontIsNeverSmallerThanThreePixels) {
  SetDlgItemTextW(dialog_, kStampTextBox, u"DRAFT");
  stamp_.size = 1;  // a tenth of a point: no pixel at all at the preview's scale
  const int rows = RowsOf(RGB(255, 0, 0));
  // Some red must remain visible, while the upper bound of 4 rows allows one more than the
  // three-pixel minimum.
  EXPECT_GT(rows, 0);
  EXPECT_LE(rows, 4);
}

}  // namespace
