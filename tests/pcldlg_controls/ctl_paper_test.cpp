// Tests of the page preview: its words in the window extra bytes, the fit
// to the paper inside control 5106, and pixels where the geometry fixes
// them: the sheet, text lines (turned half round too), envelopes, borders,
// page numbers, and the page order read from which cells show watermark 1.
#include <cstring>
#include <vector>

#include "ctltest.h"
#include "inkbox.h"
#include "pcldlg/controls/controls.h"
#include "pcldlg/controls/ctl_paper.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(122, 122, 122);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kFirstMark = RGB(0, 0, 255);   // watermark 1: blue, intensity 0
constexpr COLORREF kSecondMark = RGB(0, 255, 0);  // watermark 2: green, intensity 0

// A 204-byte watermark record written at its offsets.
std::vector<BYTE> WatermarkBytes(WORD id, const char* text, BYTE red, BYTE green, BYTE blue) {
  std::vector<BYTE> w(204, 0);
  w[0] = 204;
  w[2] = static_cast<BYTE>(id);
  std::memcpy(w.data() + 68, text, std::strlen(text));
  const LONG height = -400;  // points; the preview scales them by cell / paper height
  std::memcpy(w.data() + 132, &height, 4);
  const LONG weight = FW_BOLD;
  std::memcpy(w.data() + 132 + 16, &weight, 4);
  std::memcpy(w.data() + 132 + 28, "Arial", 5);
  w[192] = red;
  w[193] = green;
  w[194] = blue;
  return w;  // intensity at 196 stays 0
}

class PagePreviewTest : public PclControlsTest {
 protected:
  void SetUp() override {
    PclControlsTest::SetUp();
    dialog_ = MakeDialog(105);
    ASSERT_NE(dialog_, nullptr);
    preview_ = GetDlgItem(dialog_, 7500);
    ASSERT_NE(preview_, nullptr);
  }
  // Feeds the preview as the paper page does, then fits and repaints it.
  void Feed(WPARAM nup, WORD orientation, LONG width, LONG height) {
    SendMessageW(preview_, kPaperSetNup, nup, 0);
    SendMessageW(preview_, kPaperSetOrientation, orientation, 0);
    SendMessageW(preview_, kPaperSetWidth, 0, width);
    SendMessageW(preview_, kPaperSetHeight, 0, height);
    SendMessageW(preview_, WM_SIZE, 0, 0);
    InvalidateRect(preview_, nullptr, TRUE);
  }
  COLORREF At(int x, int y) {
    InvalidateRect(preview_, nullptr, TRUE);
    return PixelOf(preview_, x, y);
  }
  HWND dialog_ = nullptr;
  HWND preview_ = nullptr;
};

TEST_F(PagePreviewTest, GridWordsFollowTheIndex) {
  struct Row {
    WPARAM index;
    WORD columns, rows;
  };
  const Row rows[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 3}, {3, 2, 2}, {4, 2, 3}, {5, 3, 3}, {6, 3, 4}, {7, 4, 4}};
  for (const Row& row : rows) {
    EXPECT_EQ(SendMessageW(preview_, kPaperSetNup, row.index, 0), 0) << row.index;
    EXPECT_EQ(GetWindowWord(preview_, 16), row.columns) << row.index;
    EXPECT_EQ(GetWindowWord(preview_, 18), row.rows) << row.index;
  }
  SendMessageW(preview_, kPaperSetNup, 8, 0);  // past the table: nothing changes
  EXPECT_EQ(GetWindowWord(preview_, 16), 4);
  EXPECT_EQ(GetWindowWord(preview_, 18), 4);
}

TEST_F(PagePreviewTest, MessagesStoreTheirValuesAtTheirPlaces) {
  std::vector<BYTE> one = WatermarkBytes(1, "A", 0, 0, 1), two = WatermarkBytes(2, "B", 0, 1, 0);
  struct Row {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int offset;
    bool wide;
    LONG value;
  };
  const Row rows[] = {
      {"orientation", kPaperSetOrientation, 2, 0, 20, false, 2},
      {"border", kPaperSetBorder, 1, 0, 22, false, 1},
      {"rotate 180", kPaperSetRotate180, 1, 0, 24, false, 1},
      {"envelope", kPaperSetEnvelope, 1, 0, 26, false, 1},
      {"page order", kPaperSetPageOrder, 1, 0, 28, false, 1},
      {"alternation", kPaperSetAlternation, 1, 0, 30, false, 1},
      {"watermark 1", kPaperSetWatermark1, 0, reinterpret_cast<LPARAM>(one.data()), 0, true,
       static_cast<LONG>(reinterpret_cast<LONG_PTR>(one.data()))},
      {"watermark 2", kPaperSetWatermark2, 0, reinterpret_cast<LPARAM>(two.data()), 4, true,
       static_cast<LONG>(reinterpret_cast<LONG_PTR>(two.data()))},
      {"paper width", kPaperSetWidth, 0, 612, 8, true, 612},
      {"paper height", kPaperSetHeight, 0, 792, 12, true, 792},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SendMessageW(preview_, row.message, row.wParam, row.lParam), 0) << row.name;
    const LONG stored = row.wide ? GetWindowLongW(preview_, row.offset) : GetWindowWord(preview_, row.offset);
    EXPECT_EQ(stored, row.value) << row.name;
  }
}

TEST_F(PagePreviewTest, FitsThePaperInsideItsFrame) {
  // Control 5106: 180 x 195 pixels at (0, 0); less 20 a side: (20, 20) to
  // (160, 175), 140 x 155, centre (90, 97).
  struct Row {
    const char* name;
    LONG width, height;
    RECT place;
  };
  const Row rows[] = {
      // 155 high, 155 x 612 / 792 = 119 wide; 6 up and left, 6 larger.
      {"narrower than high", 612, 792, {25, 14, 150, 175}},
      // 140 wide, 140 x 612 / 792 = 108 high.
      {"wider than high", 792, 612, {14, 37, 160, 151}},
      // Square: by the width.
      {"square", 500, 500, {14, 21, 160, 167}},
  };
  for (const Row& row : rows) {
    Feed(0, 1, row.width, row.height);
    const RECT r = PlaceOf(preview_);
    EXPECT_EQ(r.left, row.place.left) << row.name;
    EXPECT_EQ(r.top, row.place.top) << row.name;
    EXPECT_EQ(r.right, row.place.right) << row.name;
    EXPECT_EQ(r.bottom, row.place.bottom) << row.name;
  }
  // A paper of no size keeps the place.
  const RECT before = PlaceOf(preview_);
  Feed(0, 1, 0, 792);
  const RECT after = PlaceOf(preview_);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
  Feed(0, 1, 612, -5);
  EXPECT_EQ(PlaceOf(preview_).bottom, before.bottom);
}

TEST_F(PagePreviewTest, SheetAndTextLinesOfOnePage) {
  Feed(0, 1, 612, 792);  // client 125 x 161: sheet (6, 6) to (125, 155), one cell 119 x 149
  struct Row {
    const char* name;
    int x, y;
    COLORREF colour;
  };
  // Margin 10, indent 15, line pitch 4: lines at y 16, 20, ... 144, the
  // first and every fifth from x 21, the others from 16, up to 115 (the
  // end point is not drawn).
  const Row rows[] = {
      {"left of the sheet", 3, 50, GetSysColor(COLOR_BTNFACE)},
      {"sheet's left edge", 6, 50, kBlack},
      {"sheet's top edge", 50, 6, kBlack},
      {"sheet's right edge", 124, 50, kBlack},
      {"sheet's bottom edge", 50, 154, kBlack},
      {"inside the margin", 12, 50, kWhite},
      {"first line before its indent", 18, 16, kWhite},
      {"first line at its indent", 21, 16, kGrey},
      {"second line at the margin", 16, 20, kGrey},
      {"between lines", 40, 18, kWhite},
      {"sixth line indented", 18, 36, kWhite},
      {"line's end", 114, 20, kGrey},
      {"past the line's end", 117, 20, kWhite},
      {"last line", 113, 144, kGrey},
  };
  for (const Row& row : rows) EXPECT_EQ(At(row.x, row.y), row.colour) << row.name;
  // One page a sheet: no page number.
  EXPECT_EQ(InkOf(preview_, [](COLORREF c) { return c == kRed; }).count, 0);
}

TEST_F(PagePreviewTest, RotatedPageStartsItsLinesFromTheOtherEnd) {
  Feed(0, 1, 612, 792);
  SendMessageW(preview_, kPaperSetRotate180, 1, 0);
  struct Row {
    const char* name;
    int x, y;
    COLORREF colour;
  };
  // The first line now at y 144, from x 125 - 15 = 110 leftwards to 16.
  const Row rows[] = {
      {"first line, in its indent", 113, 144, kWhite},
      {"first line", 108, 144, kGrey},
      {"first line's end", 18, 144, kGrey},
      {"second line from the margin", 115, 140, kGrey},
      {"old first line's indent", 18, 16, kGrey},
  };
  for (const Row& row : rows) EXPECT_EQ(At(row.x, row.y), row.colour) << row.name;
}

TEST_F(PagePreviewTest, EnvelopesShowAddressesAndAStamp) {
  Feed(0, 1, 612, 792);
  SendMessageW(preview_, kPaperSetEnvelope, 1, 0);
  struct Row {
    const char* name;
    bool rotated;
    int x, y;
    COLORREF colour;
  };
  // Stamp 11 x 14 a margin in from the top right (x 104 to 115, y 16 to 30),
  // or from the bottom left (x 16 to 27, y 131 to 145) when turned.
  const Row rows[] = {
      {"no text line", false, 80, 24, kWhite},
      {"sender's stroke", false, 30, 16, kGrey},
      {"recipient's stroke", false, 70, 80, kGrey},
      {"stamp's right side", false, 115, 22, kGrey},
      {"no stamp at the bottom left", false, 16, 138, kWhite},
      {"turned stamp's left side", true, 16, 138, kGrey},
      {"no stamp at the top right", true, 115, 22, kWhite},
  };
  for (const Row& row : rows) {
    SendMessageW(preview_, kPaperSetRotate180, row.rotated ? 1 : 0, 0);
    EXPECT_EQ(At(row.x, row.y), row.colour) << row.name;
  }
}

TEST_F(PagePreviewTest, BordersRunBetweenTheCells) {
  Feed(3, 1, 612, 792);  // 2 x 2 cells of 59 x 74 from (6, 6)
  EXPECT_EQ(At(65, 9), kWhite);
  EXPECT_EQ(At(30, 80), kWhite);
  SendMessageW(preview_, kPaperSetBorder, 1, 0);
  EXPECT_EQ(At(65, 9), kBlack);
  EXPECT_EQ(At(65, 140), kBlack);
  EXPECT_EQ(At(9, 80), kBlack);
  EXPECT_EQ(At(110, 80), kBlack);
}

TEST_F(PagePreviewTest, PageNumbersStandInEachCell) {
  Feed(3, 1, 612, 792);
  const InkBox all = InkOf(preview_, [](COLORREF c) { return c == kRed; });
  EXPECT_GT(all.count, 0);
  // Portrait 2-up is one column of two: the numbers are turned a quarter.
  Feed(1, 1, 612, 792);  // cells 119 x 74
  const InkBox turned = InkOf(preview_, [](COLORREF c) { return c == kRed; });
  ASSERT_GT(turned.count, 0);
  // Two numbers, one above the other, each near its cell's centre (x 65).
  EXPECT_LE(std::abs((turned.left + turned.right) / 2 - 65), 4);
  EXPECT_GT(turned.Height(), 74);
}

TEST_F(PagePreviewTest, PageOrderDecidesWhichCellsShowWatermarkOne) {
  std::vector<BYTE> one = WatermarkBytes(1, "W", 0, 0, 1), two = WatermarkBytes(2, "W", 0, 1, 0);
  SendMessageW(preview_, kPaperSetWatermark1, 0, reinterpret_cast<LPARAM>(one.data()));
  SendMessageW(preview_, kPaperSetWatermark2, 0, reinterpret_cast<LPARAM>(two.data()));
  struct Row {
    const char* name;
    WPARAM nup;
    WORD orientation;
    LONG width, height;
    WORD order, alternate;
    std::vector<int> first;  // cells (row by row from the top left) showing watermark 1
  };
  const Row rows[] = {
      {"4-up, first cell only", 3, 1, 612, 792, 0, 0, {0}},
      {"4-up alternating, row by row", 3, 1, 612, 792, 0, 1, {0, 2}},
      {"4-up alternating, column by column", 3, 1, 612, 792, 1, 1, {0, 1}},
      // 6-up in landscape: 3 columns of 2, each column from the bottom up.
      {"6-up landscape alternating", 4, 2, 792, 612, 0, 1, {3, 4, 5}},
      {"6-up landscape, first page at the bottom left", 4, 2, 792, 612, 0, 0, {3}},
      // With the order flag: row by row from the bottom row up.
      {"6-up landscape alternating, rows from the bottom", 4, 2, 792, 612, 1, 1, {3, 5, 1}},
  };
  for (const Row& row : rows) {
    SendMessageW(preview_, kPaperSetPageOrder, row.order, 0);
    SendMessageW(preview_, kPaperSetAlternation, row.alternate, 0);
    Feed(row.nup, row.orientation, row.width, row.height);
    RECT client{};
    GetClientRect(preview_, &client);
    const int columns = row.nup == 3 ? 2 : 3, rows2 = 2;
    const int cellW = (client.right - 6) / columns, cellH = (client.bottom - 12) / rows2;
    for (int cell = 0; cell < columns * rows2; ++cell) {
      const int cx = cell % columns, cy = cell / columns;
      const RECT box{6 + cx * cellW, 6 + cy * cellH, 6 + (cx + 1) * cellW, 6 + (cy + 1) * cellH};
      const bool expectFirst = std::find(row.first.begin(), row.first.end(), cell) != row.first.end();
      EXPECT_EQ(CountOf(preview_, box, kFirstMark) > 0, expectFirst) << row.name << " cell " << cell;
      EXPECT_EQ(CountOf(preview_, box, kSecondMark) > 0, !expectFirst) << row.name << " cell " << cell;
    }
  }
}

TEST_F(PagePreviewTest, RecordsWithoutSizeOrIdShowNothing) {
  std::vector<BYTE> noId = WatermarkBytes(0, "W", 0, 0, 1);
  SendMessageW(preview_, kPaperSetWatermark1, 0, reinterpret_cast<LPARAM>(noId.data()));
  Feed(0, 1, 612, 792);
  EXPECT_EQ(InkOf(preview_, [](COLORREF c) { return c == kFirstMark; }).count, 0);
  std::vector<BYTE> good = WatermarkBytes(3, "W", 0, 0, 1);
  SendMessageW(preview_, kPaperSetWatermark1, 0, reinterpret_cast<LPARAM>(good.data()));
  InvalidateRect(preview_, nullptr, TRUE);
  EXPECT_GT(InkOf(preview_, [](COLORREF c) { return c == kFirstMark; }).count, 0);
  good[0] = 0;
  InvalidateRect(preview_, nullptr, TRUE);
  EXPECT_EQ(InkOf(preview_, [](COLORREF c) { return c == kFirstMark; }).count, 0);
}

TEST_F(PagePreviewTest, SmallCellsShowOnlySheetGridAndWatermarks) {
  Feed(7, 1, 612, 792);  // 16-up: cells of 29 x 37: contents drawn
  EXPECT_GT(InkOf(preview_, [](COLORREF c) { return c == kGrey; }).count, 0);
  SendMessageW(preview_, kPaperSetWidth, 0, 0);  // no fit then: the size given stays
  MoveWindow(preview_, 0, 0, 40, 50, TRUE);       // cells of 8 x 9
  InvalidateRect(preview_, nullptr, TRUE);
  EXPECT_EQ(InkOf(preview_, [](COLORREF c) { return c == kGrey; }).count, 0);
}

TEST_F(PagePreviewTest, AGridNeverSetPaintsOnePage) {
  SendMessageW(preview_, kPaperSetWidth, 0, 612);
  SendMessageW(preview_, kPaperSetHeight, 0, 792);
  InvalidateRect(preview_, nullptr, TRUE);
  EXPECT_EQ(PixelOf(preview_, 6, 20), kBlack);
}

}  // namespace
