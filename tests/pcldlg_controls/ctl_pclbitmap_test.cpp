// Tests of the bitmap view: the bitmap of its template's text, stretched,
// copied or centred, with a transparent colour over the background, loads
// that fail, the instance of later loads, palette transfers and the click.
#include "ctltest.h"
#include "pcldlg/controls/controls.h"
#include "pcldlg/controls/ctl_pclbitmap.h"

namespace {

// Drives the bitmap view by messages and checks it in two ways: by reading the control's own state
// structure, and by reading pixels after a forced repaint. Most tests start from a view whose
// template text has already loaded a 4 x 2 picture of two colours, stretched, next to a second
// view that has no bitmap. Placement, transparency, loading and palette transfers all change that
// one state, so the order of messages within a test matters. The last tests cover notices to the
// parent, palette messages, and the creation and release of the state.
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);

class BitmapViewTest : public PclControlsTest {
 protected:
  // Both views come from the dialog template, so the picture is loaded before a test sends its
  // first message.
  void SetUp() override {
    PclControlsTest::SetUp();
    dialog_ = MakeDialog(101);
    ASSERT_NE(dialog_, nullptr);
    view_ = GetDlgItem(dialog_, 7100);
    empty_ = GetDlgItem(dialog_, 7101);
    ASSERT_NE(view_, nullptr);
    ASSERT_NE(empty_, nullptr);
  }
  // The address of the state stands in the window's extra bytes at offset 0, read as a 32-bit LONG
  // and widened. It points at the live state, so a pointer fetched once shows later changes, but
  // it must not be used after the window is destroyed.
  static const PCLBITMAPSTATE* State(HWND window) {
    return reinterpret_cast<const PCLBITMAPSTATE*>(static_cast<LONG_PTR>(GetWindowLongW(window, 0)));
  }
  // Invalidating first makes the pixel come from a new paint with the current flags and not from
  // an earlier picture.
  COLORREF At(int x, int y) {
    InvalidateRect(view_, nullptr, TRUE);
    return PixelOf(view_, x, y);
  }
  HWND dialog_ = nullptr;
  HWND view_ = nullptr;
  HWND empty_ = nullptr;
};

TEST_F(BitmapViewTest, TemplateTextNamesTheBitmapStretchedOverTheView) {
  const PCLBITMAPSTATE* s = State(view_);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->flags, kBmpStretch);
  ASSERT_NE(s->bitmap, nullptr);
  ASSERT_NE(s->palette, nullptr);
  ASSERT_NE(s->colours, nullptr);
  EXPECT_EQ(s->colours->palVersion, 0x300);
  // Entry 0 is the green and entry 1 the blue; the transfer test relies on this order.
  ASSERT_EQ(s->colours->palNumEntries, 2);
  EXPECT_EQ(s->colours->palPalEntry[0].peGreen, 255);
  EXPECT_EQ(s->colours->palPalEntry[1].peBlue, 200);
  // 4 x 2 over 90 x 39: the top row is blue, green, green, blue.
  EXPECT_EQ(At(2, 2), kBlue);
  // One source pixel covers about 22 x 19 view pixels, so x 45 falls in the third column, x 87 in
  // the fourth, and y 30 in the second row.
  EXPECT_EQ(At(45, 5), kGreen);
  EXPECT_EQ(At(87, 5), kBlue);
  EXPECT_EQ(At(45, 30), kBlue);
  // The view without a bitmap shows its background.
  InvalidateRect(empty_, nullptr, TRUE);
  EXPECT_EQ(PixelOf(empty_, 10, 10), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(State(empty_)->bitmap, nullptr);
}

TEST_F(BitmapViewTest, PlacementMessagesSetTheFlags) {
  struct Row {
    const char* name;
    UINT message;
    LPARAM lParam;
    DWORD flags;
  };
  // Centring turns stretching off; stretching again keeps the centring.
  const Row rows[] = {
      {"centre on", kBmpSetCentre, 1, kBmpCentre},
      {"stretch on", kBmpSetStretch, 1, kBmpCentre | kBmpStretch},
      {"stretch off", kBmpSetStretch, 0, kBmpCentre},
      {"stretch on by bit 0 only", kBmpSetStretch, 3, kBmpCentre | kBmpStretch},
      {"centre off", kBmpSetCentre, 2, 0},
      {"transparent on", kBmpTransparentOn, static_cast<LPARAM>(kGreen), kBmpTransparent},
      {"transparent off", kBmpTransparentOff, 0, 0},
  };
  // The rows share one view, so the flags expected in a row build on those left by the row before.
  // The first starts from stretching alone. Bit 0 of the value decides: 3 turns stretching on, 2
  // turns centring off.
  for (const Row& row : rows) {
    EXPECT_EQ(SendMessageW(view_, row.message, 0, row.lParam), 0) << row.name;
    EXPECT_EQ(State(view_)->flags, row.flags) << row.name;
  }
  SendMessageW(view_, kBmpTransparentOn, 0, static_cast<LPARAM>(kBlue));
  EXPECT_EQ(State(view_)->transparent, kBlue);
}

TEST_F(BitmapViewTest, CentredBitmapInAWideViewTakesBothOffsets) {
  SendMessageW(view_, kBmpSetCentre, 0, 1);
  // (90 - 4) / 2 = 43 across, (39 - 2) / 2 = 18 down.
  EXPECT_EQ(At(43, 18), kBlue);
  // The picture covers x 43 to 46 and y 18 to 19. The three background checks below lie one pixel
  // outside its left, top and bottom edges.
  EXPECT_EQ(At(44, 18), kGreen);
  EXPECT_EQ(At(46, 18), kBlue);
  EXPECT_EQ(At(44, 19), kBlue);
  EXPECT_EQ(At(42, 18), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(At(43, 17), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(At(43, 20), GetSysColor(COLOR_BTNFACE));
}

TEST_F(BitmapViewTest, UnstretchedBitmapSitsAtTheTopLeft) {
  SendMessageW(view_, kBmpSetStretch, 0, 0);
  EXPECT_EQ(At(0, 0), kBlue);
  EXPECT_EQ(At(1, 0), kGreen);
  EXPECT_EQ(At(1, 1), kBlue);
  // The picture is four pixels wide, so x 4 is the first column of background.
  EXPECT_EQ(At(4, 0), GetSysColor(COLOR_BTNFACE));
}

TEST_F(BitmapViewTest, TransparentColourShowsTheBackground) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  SendMessageW(view_, kBmpTransparentOn, 0, static_cast<LPARAM>(kGreen));
  EXPECT_EQ(At(45, 5), face);  // stretched
  EXPECT_EQ(At(2, 2), kBlue);
  EXPECT_EQ(At(45, 30), kBlue);
  // Centring turns stretching off, so from here the transparent colour is tested on an unscaled
  // picture.
  SendMessageW(view_, kBmpSetCentre, 0, 1);
  EXPECT_EQ(At(44, 18), face);  // centred
  EXPECT_EQ(At(43, 18), kBlue);
  SendMessageW(view_, kBmpTransparentOff, 0, 0);
  EXPECT_EQ(At(44, 18), kGreen);
}

TEST_F(BitmapViewTest, LoadsReplaceOrEmptyTheView) {
  struct Row {
    const char* name;
    UINT message;
    LPCWSTR bitmap;
    LRESULT result;
    bool palette;
    COLORREF corner;
  };
  // Each row starts from what the row before left. The missing pictures come after successful
  // loads and so show that a failed load removes the old picture and palette as well.
  const Row rows[] = {
      {"24-bit picture: no palette", kBmpLoad, MAKEINTRESOURCEW(301), 0, false, RGB(255, 0, 0)},
      {"missing picture: empty", kBmpLoad, MAKEINTRESOURCEW(999), -1, false, GetSysColor(COLOR_BTNFACE)},
      {"eight-bit picture by text", WM_SETTEXT, MAKEINTRESOURCEW(300), 0, true, kBlue},
      {"missing name by text", WM_SETTEXT, u"NOSUCHPICTURE", -1, false, GetSysColor(COLOR_BTNFACE)},
  };
  for (const Row& row : rows) {
    const LRESULT result = SendMessageW(view_, row.message, 0, reinterpret_cast<LPARAM>(row.bitmap));
    // Results other than -1 count as success here, whatever their value.
    EXPECT_EQ(result == -1 ? -1 : 0, row.result) << row.name;
    EXPECT_EQ(State(view_)->palette != nullptr, row.palette) << row.name;
    EXPECT_EQ(State(view_)->transfer, nullptr) << row.name;
    EXPECT_EQ(At(2, 2), row.corner) << row.name;
  }
}

TEST_F(BitmapViewTest, LaterLoadsUseTheInstanceGiven) {
  HMODULE other = PlatRegisterModule(u"C:\\WINNT\\System32\\NOPICS.DLL", nullptr, 0);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(SendMessageW(view_, kBmpSetInstance, 0, reinterpret_cast<LPARAM>(other)), 0);
  // Picture 300 loads from the window's own instance, so a failure here shows that the given
  // module was searched.
  EXPECT_EQ(SendMessageW(view_, kBmpLoad, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(300))), -1);
  SendMessageW(view_, kBmpSetInstance, 0, 0);  // the window's own instance again
  EXPECT_EQ(SendMessageW(view_, kBmpLoad, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(300))), 0);
  PlatUnregisterModule(other);
}

// The mask keeps the top byte zero: green 0x00FF00 becomes 0xFF00FF, and a blue of 200 becomes 55.
DWORD Invert(DWORD rgb) { return ~rgb & 0xFFFFFF; }
DWORD Keep(DWORD rgb) { return rgb; }

TEST_F(BitmapViewTest, TransferAnimatesACopyOfTheFirstColours) {
  const PCLBITMAPSTATE* s = State(view_);
  EXPECT_EQ(SendMessageW(view_, kBmpSetTransfer, 0, reinterpret_cast<LPARAM>(Invert)), 0);
  EXPECT_EQ(s->transfer, Invert);
  PALETTEENTRY now[2] = {};
  ASSERT_EQ(GetPaletteEntries(s->palette, 0, 2, now), 2u);
  EXPECT_EQ(now[0].peRed, 255);
  EXPECT_EQ(now[0].peGreen, 0);
  EXPECT_EQ(now[0].peBlue, 255);
  EXPECT_EQ(now[1].peBlue, 55);
  // The copy of the colour table stays as loaded, so transfers do not add up.
  EXPECT_EQ(s->colours->palPalEntry[0].peGreen, 255);
  // Had the second call worked on the already inverted palette, red would be back at 0; it stays
  // 255 because the loaded colours are the source again.
  SendMessageW(view_, kBmpSetTransfer, 0, reinterpret_cast<LPARAM>(Invert));
  GetPaletteEntries(s->palette, 0, 2, now);
  EXPECT_EQ(now[0].peRed, 255);
  SendMessageW(view_, kBmpSetTransfer, 0, reinterpret_cast<LPARAM>(Keep));
  GetPaletteEntries(s->palette, 0, 2, now);
  EXPECT_EQ(now[0].peGreen, 255);
  // A view without a palette keeps the function and answers 0.
  EXPECT_EQ(SendMessageW(empty_, kBmpSetTransfer, 0, reinterpret_cast<LPARAM>(Invert)), 0);
  // The function is stored even though there is no palette to apply it to.
  EXPECT_EQ(State(empty_)->transfer, Invert);
}

TEST_F(BitmapViewTest, ClickTellsTheParent) {
  ASSERT_TRUE(PlatClickWindow(view_));
  ASSERT_EQ(notices_.size(), 1u);
  // The low word is the control's id and the high word a notification code of 0, as in WM_COMMAND.
  EXPECT_EQ(notices_[0].wParam, MAKEWPARAM(7100, 0));
  EXPECT_EQ(notices_[0].lParam, reinterpret_cast<LPARAM>(view_));
}

TEST_F(BitmapViewTest, PaletteMessagesAnswerWhetherEntriesChanged) {
  EXPECT_EQ(SendMessageW(empty_, WM_QUERYNEWPALETTE, 0, 0), 0);
  EXPECT_EQ(SendMessageW(empty_, WM_ACTIVATE, 1, 0), 0);
  EXPECT_EQ(SendMessageW(view_, WM_ACTIVATE, 0, 0), 0);
  // The platform's screen has true colour: realising changes no entries.
  EXPECT_EQ(SendMessageW(view_, WM_QUERYNEWPALETTE, 0, 0), 0);
  EXPECT_EQ(SendMessageW(view_, WM_ACTIVATE, 1, 0), 0);
  // The view is named as the sender first, then another window; both answer 0 here.
  EXPECT_EQ(SendMessageW(view_, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(view_), 0), 0);
  EXPECT_EQ(SendMessageW(view_, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(dialog_), 0), 0);
}

TEST_F(BitmapViewTest, CreationFailsWhenItsStateCannotBeHad) {
  PlatFailCall("LocalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  HWND made = CreateWindowExW(0, u"TvrPclBmp", u"", WS_CHILD, 0, 0, 20, 20, dialog_, nullptr, module_, nullptr);
  // The failure is lifted before the check, so it cannot reach allocations made later.
  PlatClearFailures();
  EXPECT_EQ(made, nullptr);
}

TEST_F(BitmapViewTest, DestroyFreesTheStateAndItsObjects) {
  HWND made = CreateWindowExW(0, u"TvrPclBmp", MAKEINTRESOURCEW(300), WS_CHILD, 0, 0, 20, 20, dialog_, nullptr,
                              module_, nullptr);
  ASSERT_NE(made, nullptr);
  // The handle is copied out first because the state that holds it goes with the window.
  HPALETTE palette = State(made)->palette;
  ASSERT_NE(palette, nullptr);
  DestroyWindow(made);
  // GetObjectType answers 0 for a handle that no longer names an object, which proves that the
  // palette was deleted.
  EXPECT_EQ(GetObjectType(palette), 0u);
}

}  // namespace
