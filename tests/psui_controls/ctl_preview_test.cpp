// Tests of the page preview: its extra bytes and geometry record at their
// offsets, the n-up grid, the caption line, and pixels of the sheet where
// the geometry fixes them (outline, text lines, borders, binding rings,
// mirrored and turned pages), for a Letter sheet (843 x 1091 after / 256).
#include <cstring>
#include <string>

#include "ctltest.h"
#include "psui/core/stamp.h"
#include "psui/pages/ctl_preview.h"
#include "psui/pages/paper.h"
#include "psui/core/uidata.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(122, 122, 122);

class PaperPreviewTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    dialog_ = MakeDialog(100);
    ASSERT_NE(dialog_, nullptr);
    preview_ = GetDlgItem(dialog_, 2393);
    small_ = GetDlgItem(dialog_, 2394);
    ASSERT_NE(preview_, nullptr);
    ASSERT_NE(small_, nullptr);
  }
  void TearDown() override {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    ControlsTest::TearDown();
  }
  // Feeds a preview as the paper page does: stamps, grid, orientation,
  // duplex, layout, the paper's size as oriented, the name.
  static void Feed(HWND preview, WPARAM nup, WORD orientation, WORD duplex, const PREVIEWLAYOUT& layout) {
    SIMPLETEXTINFO none{};
    memcpy(none.text, u"(None)", 14);
    SendMessageW(preview, WM_USER + 4, 0, reinterpret_cast<LPARAM>(&none));
    SendMessageW(preview, WM_USER + 5, 0, reinterpret_cast<LPARAM>(&none));
    SendMessageW(preview, WM_USER, nup, 0);
    SendMessageW(preview, WM_USER + 1, orientation, 0);
    SendMessageW(preview, WM_USER + 2, duplex, 0);
    SendMessageW(preview, WM_USER + 6, 0, reinterpret_cast<LPARAM>(&layout));
    if (orientation == DMORIENT_PORTRAIT)
      SendMessageW(preview, WM_USER + 3, 843, 1091);
    else
      SendMessageW(preview, WM_USER + 3, 1091, 843);
    SendMessageW(preview, WM_USER + 7, 0, reinterpret_cast<LPARAM>("Letter"));
    InvalidateRect(preview, nullptr, TRUE);
  }
  static const BYTE* GeometryBytes(HWND preview) {
    const auto* holder = reinterpret_cast<const BYTE*>(static_cast<LONG_PTR>(GetWindowLongW(preview, 20)));
    DWORD geometry = 0;
    memcpy(&geometry, holder + 4, 4);
    return reinterpret_cast<const BYTE*>(static_cast<ULONG_PTR>(geometry));
  }
  HWND dialog_ = nullptr;
  HWND preview_ = nullptr;
  HWND small_ = nullptr;
};

TEST_F(PaperPreviewTest, GridWordsFollowTheIndex) {
  struct Row {
    WPARAM index;
    WORD first;
    WORD second;
  };
  const Row rows[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 3}, {3, 2, 2}, {4, 2, 3}, {5, 3, 3}, {6, 3, 4}, {7, 4, 4}};
  for (const Row& row : rows) {
    EXPECT_EQ(SendMessageW(preview_, WM_USER, row.index, 0), 0) << row.index;
    EXPECT_EQ(GetWindowWord(preview_, 0), row.first) << row.index;
    EXPECT_EQ(GetWindowWord(preview_, 2), row.second) << row.index;
  }
  SendMessageW(preview_, WM_USER, 8, 0);  // past the table: nothing changes
  EXPECT_EQ(GetWindowWord(preview_, 0), 4);
  SendMessageW(preview_, WM_USER + 1, 2, 0);
  SendMessageW(preview_, WM_USER + 2, 3, 0);
  EXPECT_EQ(GetWindowWord(preview_, 4), 2);
  EXPECT_EQ(GetWindowWord(preview_, 6), 3);
}

TEST_F(PaperPreviewTest, CreationMakesTheBlocksAndTheCaption) {
  for (int offset : {8, 12, 16, 20}) EXPECT_NE(GetWindowLongW(preview_, offset), 0) << offset;
  HWND caption = GetDlgItem(preview_, 3);
  ASSERT_NE(caption, nullptr);
  WCHAR name[16] = {};
  GetClassNameW(caption, name, 16);
  EXPECT_EQ(std::u16string(name), u"Static");
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(caption, GWL_STYLE)) & (WS_CHILD | WS_VISIBLE | SS_CENTER),
            DWORD(WS_CHILD | WS_VISIBLE | SS_CENTER));
  // The holder keeps its own handle at 8; the geometry starts zeroed.
  const BYTE* geometry = GeometryBytes(preview_);
  ASSERT_NE(geometry, nullptr);
  for (size_t at = 0; at < 28; ++at) EXPECT_EQ(geometry[at], 0) << at;
}

TEST_F(PaperPreviewTest, CreationFailsWhenABlockCannotBeHad) {
  struct Row {
    const char* name;
    const char* api;
    int skip;
  };
  const Row rows[] = {{"first stamp", "GlobalAlloc", 0}, {"layout", "GlobalAlloc", 2},
                      {"font holder", "GlobalAlloc", 3}, {"geometry", "LocalAlloc", 0}};
  for (const Row& row : rows) {
    const DWORD before = PlatWindowCount();
    PlatFailCall(row.api, ERROR_NOT_ENOUGH_MEMORY, 1, row.skip);
    HWND made = CreateWindowExW(0, u"TvrPaper", u"", WS_CHILD, 0, 0, 90, 130, dialog_,
                                reinterpret_cast<HMENU>(7), module_, nullptr);
    PlatClearFailures();
    EXPECT_EQ(made, nullptr) << row.name;
    EXPECT_EQ(PlatWindowCount(), before) << row.name;
  }
}

TEST_F(PaperPreviewTest, GeometryOfPortraitAndLandscape) {
  struct Row {
    const char* name;
    HWND* preview;
    WORD width;
    WORD height;
    LONG top, bottom, left, right, scale;
  };
  // 2393 (90 x 130, caption 11 + 11 / 7): portrait pw 70, s 1204, fw 70,
  // mx 10; landscape ph 100, s 1212, fh 70, my 15. 2394 (36 x 65, no
  // caption): pw 28, s 3011, fw 28, mx 4.
  const Row rows[] = {
      {"portrait", &preview_, 843, 1091, 0, 118, 4, 80, 12},
      {"landscape", &preview_, 1091, 843, 9, 79, 0, 90, 12},
      {"no caption", &small_, 843, 1091, 0, 65, -2, 32, 30},
  };
  for (const Row& row : rows) {
    SendMessageW(*row.preview, WM_USER + 3, row.width, row.height);
    const BYTE* g = GeometryBytes(*row.preview);
    ASSERT_NE(g, nullptr) << row.name;
    EXPECT_EQ(static_cast<LONG>(Le32(g, 0)), row.top) << row.name;
    EXPECT_EQ(static_cast<LONG>(Le32(g, 4)), row.bottom) << row.name;
    EXPECT_EQ(static_cast<LONG>(Le32(g, 8)), row.left) << row.name;
    EXPECT_EQ(static_cast<LONG>(Le32(g, 12)), row.right) << row.name;
    EXPECT_EQ(Le32(g, 16), row.width) << row.name;
    EXPECT_EQ(Le32(g, 20), row.height) << row.name;
    EXPECT_EQ(static_cast<LONG>(Le32(g, 24)), row.scale) << row.name;
  }
}

TEST_F(PaperPreviewTest, SheetOutlineAndTextLines) {
  struct Row {
    const char* name;
    WORD orientation;
    int x, y;
    COLORREF colour;
  };
  // Portrait: the sheet is (12, 8)-(80, 110), its page 68 x 102 with
  // margin 8, indent 13, pitch 4: text lines at y = 8 + 4k from x = 8 (the
  // first of five from 13) to 59. Landscape: the sheet is (8, 17)-(90, 71).
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const Row rows[] = {
      {"left edge", DMORIENT_PORTRAIT, 12, 50, kBlack},   {"right edge", DMORIENT_PORTRAIT, 79, 50, kBlack},
      {"top edge", DMORIENT_PORTRAIT, 40, 8, kBlack},     {"bottom edge", DMORIENT_PORTRAIT, 40, 109, kBlack},
      {"left of it", DMORIENT_PORTRAIT, 11, 50, face},    {"below it", DMORIENT_PORTRAIT, 40, 110, face},
      {"inside", DMORIENT_PORTRAIT, 40, 14, kWhite},      {"first line", DMORIENT_PORTRAIT, 25, 16, kGrey},
      {"before its indent", DMORIENT_PORTRAIT, 24, 16, kWhite},
      {"second line", DMORIENT_PORTRAIT, 20, 20, kGrey},  {"end of line", DMORIENT_PORTRAIT, 71, 20, kGrey},
      {"past its end", DMORIENT_PORTRAIT, 72, 20, kWhite}, {"last line", DMORIENT_PORTRAIT, 20, 100, kGrey},
      {"landscape left", DMORIENT_LANDSCAPE, 8, 40, kBlack}, {"landscape right", DMORIENT_LANDSCAPE, 89, 40, kBlack},
      {"landscape top", DMORIENT_LANDSCAPE, 40, 17, kBlack}, {"landscape bottom", DMORIENT_LANDSCAPE, 40, 70, kBlack},
      {"landscape above", DMORIENT_LANDSCAPE, 40, 16, face},
  };
  for (const Row& row : rows) {
    Feed(preview_, 0, row.orientation, 1, PREVIEWLAYOUT{});
    EXPECT_EQ(PixelOf(preview_, row.x, row.y), row.colour) << row.name;
  }
}

TEST_F(PaperPreviewTest, NupPagesAtTheirPitchWithBorders) {
  struct Row {
    const char* name;
    WPARAM nup;
    DWORD borders;
    int x, y;
    COLORREF colour;
  };
  // 2 x 2: pages of 34 x 51 on the sheet, margin 4, indent 8, pitch 4; the
  // page at the top right starts at (46, 8): its first line at y = 12 from
  // x = 54, the next at y = 16 from x = 50. Borders at x = 46 and y = 59.
  // 1 x 2 (a turned grid): pages of 68 x 51, margin 6, indent 11, pitch 4,
  // vertical lines at x = 6 + 4k from y = 45 (the first from 40) up to 7;
  // on the sheet the first line covers y 66-99 at x 18;
  // the first page is the bottom one at (12, 59).
  const Row rows[] = {
      {"2x2 first line", 3, 0, 54, 12, kGrey},     {"2x2 before its indent", 3, 0, 53, 12, kWhite},
      {"2x2 second line", 3, 0, 50, 16, kGrey},    {"2x2 pitch gap", 3, 0, 50, 14, kWhite},
      {"no border line", 3, 0, 46, 100, kWhite},   {"vertical border", 3, 1, 46, 100, kBlack},
      {"horizontal border", 3, 1, 20, 59, kBlack}, {"turned first line", 1, 0, 18, 99, kGrey},
      {"turned below its indent", 1, 0, 18, 101, kWhite}, {"turned second line", 1, 0, 22, 103, kGrey},
      {"turned gap", 1, 0, 20, 103, kWhite},
  };
  for (const Row& row : rows) {
    PREVIEWLAYOUT layout{};
    layout.borders = row.borders;
    Feed(preview_, row.nup, DMORIENT_PORTRAIT, 1, layout);
    EXPECT_EQ(PixelOf(preview_, row.x, row.y), row.colour) << row.name;
  }
}

// Whether the picture of `window` has a pixel of `colour` in the rectangle.
bool HasColourIn(HWND window, const RECT& r, COLORREF colour) {
  HBITMAP picture = PlatWindowPicture(window);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  bool found = false;
  for (int y = r.top; y < r.bottom && !found; ++y)
    for (int x = r.left; x < r.right && !found; ++x) found = GetPixel(dc, x, y) == colour;
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(picture);
  return found;
}

TEST_F(PaperPreviewTest, PageNumbersOnlyWithSeveralPages) {
  constexpr COLORREF kRed = RGB(255, 0, 0);
  const RECT all{0, 0, 90, 130};
  Feed(preview_, 0, DMORIENT_PORTRAIT, 1, PREVIEWLAYOUT{});
  EXPECT_FALSE(HasColourIn(preview_, all, kRed));
  // 2 x 2, order clear: page 1 at the top left, its number from
  // (12 + 35 / 2 - 3, 8 + 53 / 2 - 5) = (26, 29); page 2 to its right.
  Feed(preview_, 3, DMORIENT_PORTRAIT, 1, PREVIEWLAYOUT{});
  EXPECT_TRUE(HasColourIn(preview_, RECT{26, 29, 40, 45}, kRed));
  EXPECT_TRUE(HasColourIn(preview_, RECT{61, 29, 75, 45}, kRed));
  EXPECT_FALSE(HasColourIn(preview_, RECT{12, 8, 26, 29}, kRed));
}

TEST_F(PaperPreviewTest, BindingRingsOnTheLeftEdge) {
  struct Row {
    const char* name;
    WORD orientation;
    WORD duplex;
    bool rings;
  };
  // Rings on the left edge centre at y = 8 + 102 / 8 + 2 = 22 on x = 12;
  // the offset (-4, 0) falls on (8, 22), outside the sheet.
  const Row rows[] = {{"long edge, portrait", DMORIENT_PORTRAIT, 2, true},
                      {"no duplex", DMORIENT_PORTRAIT, 1, false},
                      {"short edge, portrait", DMORIENT_PORTRAIT, 3, false}};
  for (const Row& row : rows) {
    Feed(preview_, 0, row.orientation, row.duplex, PREVIEWLAYOUT{});
    EXPECT_EQ(PixelOf(preview_, 8, 22) == kBlack, row.rings) << row.name;
  }
  // Short edge in portrait: rings on the top edge, centred at
  // x = 80 - 68 / 8 - 2 = 70 on y = 8; the offset (0, -4) falls on (70, 4).
  Feed(preview_, 0, DMORIENT_PORTRAIT, 3, PREVIEWLAYOUT{});
  EXPECT_EQ(PixelOf(preview_, 70, 4), kBlack);
}

TEST_F(PaperPreviewTest, MirroredAndTurnedPages) {
  struct Row {
    const char* name;
    DWORD mirror;
    DWORD rotate;
    int x, y;
    COLORREF colour;
  };
  // The first line of the 1 x 1 page covers x 13-59 at y 8 of the page;
  // mirrored (across, a square grid) it covers 8-54, turned by 180 degrees
  // it covers 8-54 at y 93.
  const Row rows[] = {
      {"plain end", 0, 0, 71, 16, kGrey},      {"plain start", 0, 0, 21, 16, kWhite},
      {"mirrored end", 1, 0, 71, 16, kWhite},  {"mirrored start", 1, 0, 21, 16, kGrey},
      {"turned start", 0, 1, 21, 101, kGrey},  {"turned top", 0, 1, 71, 16, kWhite},
      {"plain bottom", 0, 0, 21, 101, kWhite},
  };
  for (const Row& row : rows) {
    PREVIEWLAYOUT layout{};
    layout.mirror = row.mirror;
    layout.rotate180 = row.rotate;
    Feed(preview_, 0, DMORIENT_PORTRAIT, 1, layout);
    EXPECT_EQ(PixelOf(preview_, row.x, row.y), row.colour) << row.name;
  }
}

TEST_F(PaperPreviewTest, SmallCellsLeaveTheSheetUnpainted) {
  // 2394's box is 28 x 53: 1 x 1 draws its outline at x = 6, 4 x 4 has cells
  // of 7 pixels across and draws nothing.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  Feed(small_, 0, DMORIENT_PORTRAIT, 1, PREVIEWLAYOUT{});
  EXPECT_EQ(PixelOf(small_, 6, 30), kBlack);
  Feed(small_, 7, DMORIENT_PORTRAIT, 1, PREVIEWLAYOUT{});
  EXPECT_EQ(PixelOf(small_, 6, 30), face);
}

TEST_F(PaperPreviewTest, ALayoutOfNullIsIgnored) {
  PREVIEWLAYOUT layout{};
  layout.borders = 1;
  Feed(preview_, 3, DMORIENT_PORTRAIT, 1, layout);
  SendMessageW(preview_, WM_USER + 6, 0, 0);
  SendMessageW(preview_, WM_USER + 4, 0, 0);
  EXPECT_EQ(PixelOf(preview_, 46, 100), kBlack);
}

TEST_F(PaperPreviewTest, CaptionShowsTheNameOrItsCutPrefix) {
  SendMessageW(preview_, WM_USER + 3, 843, 1091);
  EXPECT_EQ(SendMessageW(preview_, WM_USER + 7, 0, reinterpret_cast<LPARAM>("Letter")), 0);
  HWND caption = GetDlgItem(preview_, 3);
  char text[300] = {};
  GetWindowTextA(caption, text, sizeof(text));
  EXPECT_STREQ(text, "Letter");
  // At (1, bottom - 1), the control's width wide, 11 + 11 / 6 high.
  const RECT place = PlaceOf(caption);
  EXPECT_EQ(place.left, 1);
  EXPECT_EQ(place.top, 117);
  EXPECT_EQ(place.right - place.left, 90);
  EXPECT_EQ(place.bottom - place.top, 12);
  // The font: the language DLL's face at the line height.
  auto font = reinterpret_cast<HFONT>(SendMessageW(caption, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW logFont{};
  GetObjectW(font, sizeof(logFont), &logFont);
  EXPECT_EQ(logFont.lfHeight, -11);
  EXPECT_EQ(std::u16string(logFont.lfFaceName), u"Arial");
  const std::string longName(200, 'W');
  SendMessageW(preview_, WM_USER + 7, 0, reinterpret_cast<LPARAM>(longName.c_str()));
  GetWindowTextA(caption, text, sizeof(text));
  const std::string shown = text;
  ASSERT_GT(shown.size(), 3u);
  EXPECT_LT(shown.size(), longName.size());
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_EQ(shown.substr(0, shown.size() - 3), longName.substr(0, shown.size() - 3));
  // The font is made once and kept.
  SendMessageW(preview_, WM_USER + 7, 0, reinterpret_cast<LPARAM>("A4"));
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(caption, WM_GETFONT, 0, 0)), font);
}

TEST_F(PaperPreviewTest, CaptionWithoutWorkBuffersChangesNothing) {
  SendMessageW(preview_, WM_USER + 7, 0, reinterpret_cast<LPARAM>("Letter"));
  PlatFailCall("LocalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 1);
  EXPECT_EQ(SendMessageW(preview_, WM_USER + 7, 0, reinterpret_cast<LPARAM>("A4")), -1);
  PlatClearFailures();
  char text[16] = {};
  GetWindowTextA(GetDlgItem(preview_, 3), text, sizeof(text));
  EXPECT_STREQ(text, "Letter");
}

TEST_F(PaperPreviewTest, FedByThePaperPage) {
  InstallWith("");
  UIDATA* ui = FillUiData(printer_, nullptr);
  ASSERT_NE(ui, nullptr);
  PSDEVMODE& dm = ui->devMode;
  memset(dm.dm.dmFormName, 0, sizeof(dm.dm.dmFormName));
  memcpy(dm.dm.dmFormName, u"Letter", 12);
  dm.dm.dmPaperSize = 1;
  dm.dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.nupIndex = 3;
  dm.printerNup = 0;
  dm.qdfLayout = 0;
  dm.nupBorders = 1;
  ChangePaperDisplay(dialog_, ui, &dm);
  InvalidateRect(preview_, nullptr, TRUE);
  const BYTE* g = GeometryBytes(preview_);
  EXPECT_EQ(Le32(g, 4), 118u);
  EXPECT_EQ(Le32(g, 8), 4u);
  EXPECT_EQ(Le32(g, 12), 80u);
  EXPECT_EQ(GetWindowWord(preview_, 0), 2);
  EXPECT_EQ(GetWindowWord(preview_, 2), 2);
  char text[40] = {};
  GetWindowTextA(GetDlgItem(preview_, 3), text, sizeof(text));
  EXPECT_STREQ(text, "Letter");
  EXPECT_EQ(PixelOf(preview_, 12, 50), kBlack);   // the sheet's left edge
  EXPECT_EQ(PixelOf(preview_, 46, 100), kBlack);  // the border between the columns
  DestroyUiData(ui);
}

}  // namespace
