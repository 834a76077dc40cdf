// Tests of the printer picture: the bitmap utility's entry points called
// through the sheet context with the frame's rectangle and the installed
// configuration, the palette actions, and nothing before a context.
#include <vector>

#include "ctltest.h"
#include "pcldlg/controls/controls.h"
#include "pclui/interface/pcluidata.h"

namespace {

// Replaces the bitmap utility's two entry points with recorders and checks what the picture
// control passes to them. The control reaches them through the context structure it is sent by
// message, so a test fills that structure, sends it, and then reads the recorded palette actions
// and paint calls. The recorders write to globals that the fixture clears before each test. The
// remaining tests take away the context or one of its members and expect no painting.
struct PaintCall {
  HMODULE pictures, pictures2;
  int x, y, cx, cy, cx2, cy2, zero1, zero2, percent;
  DWORD* configuration;
  int flags, zero3;
};

// The entry points are plain functions with no argument for test data, so their records have to be
// global.
std::vector<UINT> g_palette;
std::vector<PaintCall> g_paints;
int g_paletteAnswer = 1;

// Answers what the test has chosen, so one recorder plays both a changed and an unchanged palette.
int WINAPI RecordManagePal(HDC, HWND, UINT action) {
  g_palette.push_back(action);
  return g_paletteAnswer;
}

// Besides recording, it fills the given rectangle with red, so that a pixel can prove the call
// drew on the control's own picture.
int WINAPI RecordPaintPrt(HDC dc, HMODULE pictures, HMODULE pictures2, int x, int y, int cx, int cy, int cx2, int cy2,
                          int zero1, int zero2, int percent, DWORD* configuration, int flags, int zero3) {
  g_paints.push_back({pictures, pictures2, x, y, cx, cy, cx2, cy2, zero1, zero2, percent, configuration, flags, zero3});
  RECT r{x, y, x + cx, y + cy};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &r, red);
  DeleteObject(red);
  return 1;
}

class PrinterPictureControlTest : public PclControlsTest {
 protected:
  // The context is filled here but not sent; a test sends it itself, so that the state before any
  // context can be tested too.
  void SetUp() override {
    PclControlsTest::SetUp();
    g_palette.clear();
    g_paints.clear();
    g_paletteAnswer = 1;
    dialog_ = MakeDialog(102);
    ASSERT_NE(dialog_, nullptr);
    picture_ = GetDlgItem(dialog_, 7200);
    ASSERT_NE(picture_, nullptr);
    ui_.bitmapResourceDll = module_;
    ui_.paintPrinter = reinterpret_cast<FARPROC>(reinterpret_cast<void*>(RecordPaintPrt));
    ui_.managePalette = reinterpret_cast<FARPROC>(reinterpret_cast<void*>(RecordManagePal));
    // Every word gets a different value, so a shifted array would show: word 6 must read 0x106.
    for (int i = 0; i < kPrinterConfigWords; ++i) ui_.installedConfig[i] = 0x100u + static_cast<DWORD>(i);
  }
  // Asking for the window's picture makes the invalid area paint; the bitmap returned is not
  // needed and is deleted.
  void Repaint() {
    InvalidateRect(picture_, nullptr, TRUE);
    DeleteObject(PlatWindowPicture(picture_));
  }
  PCLUIDATA ui_{};
  HWND dialog_ = nullptr;
  HWND picture_ = nullptr;
};

TEST_F(PrinterPictureControlTest, PaintsThroughTheUtilityInsideAnEtchedFrame) {
  EXPECT_EQ(SendMessageW(picture_, kPrinterSetContext, 0, reinterpret_cast<LPARAM>(&ui_)), 0);
  // Sending the context already calls the palette function once, before any paint.
  EXPECT_EQ(g_palette, std::vector<UINT>{783});
  g_paints.clear();
  HDC dc = GetDC(picture_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(picture_, dc);
  // The frame's top line runs at half the text height, and the picture starts two pixels below it.
  // With a text height of 16 this gives 8 - 1 + 2 = 9.
  const int top = metrics.tmHeight / 2 - 1 + 2;
  InvalidateRect(picture_, nullptr, TRUE);
  const COLORREF inside = PixelOf(picture_, 60, 70);
  ASSERT_EQ(g_paints.size(), 1u);
  const PaintCall& p = g_paints[0];
  // 120 x 130 pixels less the lowered top and the two-pixel edge: 116 wide;
  // 116 - 116/64 - 116/32 = 112.
  EXPECT_EQ(p.pictures, module_);
  EXPECT_EQ(p.pictures2, module_);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, top);
  EXPECT_EQ(p.cx, 116);
  EXPECT_EQ(p.cy, 128 - top);
  EXPECT_EQ(p.cx2, 112);
  // The height shrinks by the same rule as the width: a cy of 119 gives 119 - 1 - 3 = 115.
  EXPECT_EQ(p.cy2, p.cy - (p.cy >> 6) - (p.cy >> 5));
  EXPECT_EQ(p.zero1, 0);
  EXPECT_EQ(p.zero2, 0);
  EXPECT_EQ(p.percent, 100);
  // The pointer is the context's own array and not a copy, so the context must outlive its use by
  // the control.
  EXPECT_EQ(p.configuration, ui_.installedConfig);
  EXPECT_EQ(p.configuration[6], 0x106u);
  EXPECT_EQ(p.flags, 128);
  EXPECT_EQ(p.zero3, 0);
  EXPECT_EQ(inside, RGB(255, 0, 0));
  // The etched edge's inner light line runs one pixel inside on the left.
  EXPECT_EQ(PixelOf(picture_, 1, 70), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(SendMessageW(picture_, WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(PrinterPictureControlTest, PaletteMessagesGoToTheUtility) {
  SendMessageW(picture_, kPrinterSetContext, 0, reinterpret_cast<LPARAM>(&ui_));
  struct Row {
    const char* name;
    UINT message;
    WPARAM wParam;
    int answer;
    LRESULT result;
    std::vector<UINT> actions;
  };
  const Row rows[] = {
      {"new palette, changed", WM_QUERYNEWPALETTE, 0, 1, 1, {783}},
      {"new palette, unchanged", WM_QUERYNEWPALETTE, 0, 0, 0, {783}},
      {"changed by another window", WM_PALETTECHANGED, reinterpret_cast<WPARAM>(dialog_), 1, 1, {783}},
      {"changed by itself", WM_PALETTECHANGED, reinterpret_cast<WPARAM>(picture_), 1, 0, {}},
  };
  // The log is cleared for each row because sending the context has already recorded an action. A
  // change made by the control itself must record none, or it would answer its own palette change.
  for (const Row& row : rows) {
    g_palette.clear();
    g_paletteAnswer = row.answer;
    EXPECT_EQ(SendMessageW(picture_, row.message, row.wParam, 0), row.result) << row.name;
    EXPECT_EQ(g_palette, row.actions) << row.name;
  }
  g_palette.clear();
  DestroyWindow(dialog_);
  // Destroying the window while a context is set sends the utility one last action, 2.
  EXPECT_EQ(g_palette, std::vector<UINT>{2});
}

TEST_F(PrinterPictureControlTest, NothingHappensWithoutAContextOrItsEntryPoints) {
  EXPECT_EQ(SendMessageW(picture_, WM_QUERYNEWPALETTE, 0, 0), 0);
  SendMessageW(picture_, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(dialog_), 0);
  Repaint();
  EXPECT_TRUE(g_palette.empty());
  EXPECT_TRUE(g_paints.empty());
  struct Row {
    const char* name;
    bool pictures, paint, palette;
  };
  const Row rows[] = {
      {"no picture DLL", false, true, true},
      {"no PaintPrt", true, false, true},
      {"no ManagePal", true, true, false},
  };
  for (const Row& row : rows) {
    // The copy lacks one member and lives for one pass of the loop, which is why the context is
    // set back to null at the end of the pass.
    PCLUIDATA partial = ui_;
    if (!row.pictures) partial.bitmapResourceDll = nullptr;
    if (!row.paint) partial.paintPrinter = nullptr;
    if (!row.palette) partial.managePalette = nullptr;
    SendMessageW(picture_, kPrinterSetContext, 0, reinterpret_cast<LPARAM>(&partial));
    g_paints.clear();
    Repaint();
    EXPECT_TRUE(g_paints.empty()) << row.name;
    SendMessageW(picture_, kPrinterSetContext, 0, 0);
  }
  // Actions recorded in the loop are dropped; with the context null, destruction must add none,
  // unlike the action 2 seen with a context.
  g_palette.clear();
  DestroyWindow(dialog_);
  EXPECT_TRUE(g_palette.empty());
}

TEST_F(PrinterPictureControlTest, CreationAnswersZero) {
  HWND made = CreateWindowExA(0, kPrinterBmpClass, "", WS_CHILD, 0, 0, 40, 40, dialog_, nullptr, module_, nullptr);
  EXPECT_NE(made, nullptr);
  // The extra bytes of a new window are 0, which is the state without a context.
  EXPECT_EQ(GetWindowLongW(made, 0), 0);
  DestroyWindow(made);
}

}  // namespace
