// Tests of the multi-category box: its children, the header titles, the
// layout in a 150 x 97 box (borders 1, scroll bars 16, header 19, rows 25),
// the resize to whole rows, the messages passed to the columns, the
// notifications, the dragged split, the names' painting and the focus.
#include <string>

#include "ctltest.h"
#include "psui/pages/ctl_lists.h"
#include "win/commctrl.h"
#include "win/time.h"

namespace {

// Every test drives the box (control 500 of dialog 101) by messages and then looks at its children
// directly, so the two columns can be checked against each other. The three child handles belong
// to the dialog's window tree and are never destroyed on their own.
class CategoryBoxTest : public ControlsTest {
 protected:
  // A failed assertion here keeps the test body from running, so tests may use the box and the
  // three child handles without checking them.
  void SetUp() override {
    ControlsTest::SetUp();
    dialog_ = MakeDialog(101);
    ASSERT_NE(dialog_, nullptr);
    box_ = GetDlgItem(dialog_, 500);
    ASSERT_NE(box_, nullptr);
    names_ = GetDlgItem(box_, kMcsbNamesId);
    column_ = GetDlgItem(box_, kMcsbColumnId);
    header_ = GetDlgItem(box_, kMcsbHeaderId);
    ASSERT_NE(names_, nullptr);
    ASSERT_NE(column_, nullptr);
    ASSERT_NE(header_, nullptr);
  }
  // Runs even when SetUp stopped early, hence the null check. The dialog goes before the base
  // fixture is torn down, and takes the box and its children with it.
  void TearDown() override {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    ControlsTest::TearDown();
  }
  // Needs an empty box: the index returned for each feature must equal i, so a second call without
  // emptying the box would fail at i = 0. Each feature gets Off as option 0 and On as option 1,
  // the indexes the tests count on.
  void AddFeatures(int count) {
    for (int i = 0; i < count; ++i) {
      const std::u16string name = u"Feature " + std::u16string(1, static_cast<char16_t>(u'A' + i));
      ASSERT_EQ(SendMessageW(box_, WM_USER, 0, reinterpret_cast<LPARAM>(name.c_str())), i);
      SendMessageW(box_, WM_USER + 1, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(u"Off"));
      SendMessageW(box_, WM_USER + 1, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(u"On"));
    }
  }
  std::u16string HeaderText(int item) const {
    WCHAR text[64] = {};
    HDITEMW hd{};
    hd.mask = HDI_TEXT;
    hd.pszText = text;
    hd.cchTextMax = 64;
    SendMessageW(header_, HDM_GETITEMW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&hd));
    return text;
  }
  int HeaderWidth(int item) const {
    HDITEMW hd{};
    hd.mask = HDI_WIDTH;
    SendMessageW(header_, HDM_GETITEMW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&hd));
    return hd.cxy;
  }
  // Sends the box the notification the header would send during a drag, so no mouse is needed. The
  // two structures can live on the stack because SendMessageW returns after the box has handled
  // them. For the tracking codes a TRUE answer means the box refuses the drag or the new width.
  LRESULT Track(UINT code, int item, int width) {
    HDITEMW hd{};
    hd.mask = HDI_WIDTH;
    hd.cxy = width;
    NMHEADERW note{};
    note.hdr = NMHDR{header_, static_cast<UINT_PTR>(kMcsbHeaderId), code};
    note.iItem = item;
    note.pitem = &hd;
    return SendMessageW(box_, WM_NOTIFY, kMcsbHeaderId, reinterpret_cast<LPARAM>(&note));
  }
  HWND dialog_ = nullptr;
  HWND box_ = nullptr;
  HWND names_ = nullptr;
  HWND column_ = nullptr;
  HWND header_ = nullptr;
};

TEST_F(CategoryBoxTest, ChildrenAndTitles) {
  struct Row {
    int id;
    const char16_t* className;
    DWORD style;
  };
  const Row rows[] = {
      {kMcsbNamesId, u"ListBox",
       WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
           LBS_WANTKEYBOARDINPUT},
      {kMcsbColumnId, u"listofcomboboxes", WS_CHILD | WS_VISIBLE | WS_TABSTOP},
      {kMcsbFrameId, u"Static", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME},
      {kMcsbHeaderId, u"SysHeader32", WS_CHILD | WS_VISIBLE},
  };
  for (const Row& row : rows) {
    HWND child = GetDlgItem(box_, row.id);
    ASSERT_NE(child, nullptr) << row.id;
    WCHAR name[32] = {};
    GetClassNameW(child, name, 32);
    EXPECT_EQ(std::u16string(name), row.className) << row.id;
    // Masking with the wanted bits lets a child carry further styles without failing the test.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)) & row.style, row.style) << row.id;
  }
  EXPECT_EQ(GetWindowLongW(names_, GWL_WNDPROC), reinterpret_cast<LONG>(LBSubclass));
  EXPECT_EQ(SendMessageW(header_, HDM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(HeaderText(0), u"Feature");
  EXPECT_EQ(HeaderText(1), u"Setting");
  // The window text holds both titles, parted by a tab. The count must still be 2 afterwards: new
  // titles replace the old items instead of being added behind them.
  SetWindowTextW(box_, u"Option\tChoice");
  EXPECT_EQ(SendMessageW(header_, HDM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(HeaderText(1), u"Choice");
}

TEST_F(CategoryBoxTest, LayoutOfTheColumns) {
  // Split (150 - 2 x 17) / 2 = 58; list height 97 - 2 - 19 = 76.
  EXPECT_EQ(GetWindowWord(box_, kMcsbSplit), 58);
  struct Row {
    const char* name;
    HWND window;
    RECT place;
  };
  const Row rows[] = {
      {"header", header_, {1, 1, 149, 20}},
      {"names", names_, {1, 20, 59, 96}},
      {"options", column_, {59, 20, 149, 96}},
      {"frame", GetDlgItem(box_, kMcsbFrameId), {0, 0, 150, 95}},  // 2 + 25 x 3 + 19 - 1 high
  };
  for (const Row& row : rows) {
    const RECT r = PlaceOf(row.window);
    EXPECT_EQ(r.left, row.place.left) << row.name;
    EXPECT_EQ(r.top, row.place.top) << row.name;
    EXPECT_EQ(r.right, row.place.right) << row.name;
    EXPECT_EQ(r.bottom, row.place.bottom) << row.name;
  }
  // The first header item is one pixel wider than the split, 58 + 1 = 59, because the header
  // starts at x = 1 and its divider has to meet the columns' border at x = 59.
  EXPECT_EQ(HeaderWidth(0), 59);
  // The second item takes the whole box width. That is more than the 148 pixels of the header, so
  // no blank strip is left at its right wherever the split stands.
  EXPECT_EQ(HeaderWidth(1), 150);
}

TEST_F(CategoryBoxTest, ARowCountResizesToWholeRows) {
  struct Row {
    const char* name;
    WPARAM rows;
    int height;
  };
  // 76 pixels hold 3 rows of 25: 2 rows give 19 + 2 + 50, more than 3 give
  // the 3 that fit.
  const Row rows[] = {{"two rows", 2, 71}, {"three rows", 3, 96}, {"five rows", 5, 96}};
  for (const Row& row : rows) {
    // Each case starts again from the full height: the two-row case leaves the box 71 pixels high,
    // where three rows no longer fit.
    MoveWindow(box_, 0, 26, 150, 97, FALSE);
    // The row count travels in wParam, where WM_SIZE normally carries the kind of resize.
    SendMessageW(box_, WM_SIZE, row.rows, MAKELPARAM(150, 97));
    const RECT r = PlaceOf(box_);
    EXPECT_EQ(r.top, 26) << row.name;
    EXPECT_EQ(r.right - r.left, 150) << row.name;
    EXPECT_EQ(r.bottom - r.top, row.height) << row.name;
    // Without header and borders (19 + 2 = 21) whole rows remain: 71 - 21 = 50 for two rows, 96 -
    // 21 = 75 for three.
    EXPECT_EQ(PlaceOf(names_).bottom - PlaceOf(names_).top, row.height - 21) << row.name;
  }
}

TEST_F(CategoryBoxTest, MessagesReachBothColumns) {
  AddFeatures(3);
  EXPECT_EQ(SendMessageW(box_, WM_USER + 5, 0, 0), 3);
  EXPECT_EQ(SendMessageW(names_, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(GetWindowWord(column_, kLcbRowCount), 3);
  // Off and On are options 0 and 1, so the third option of feature 2 gets index 2.
  EXPECT_EQ(SendMessageW(box_, WM_USER + 1, 2, reinterpret_cast<LPARAM>(u"Auto")), 2);
  EXPECT_EQ(SendMessageW(box_, WM_USER + 3, 2, 2), 2);
  EXPECT_EQ(SendMessageW(box_, WM_USER + 2, 2, 0), 2);
  // The search text is 8-bit although the options were added as UTF-16.
  struct Find {
    const char* text;
    WORD start;
  } find{"On", 0xFFFF};
  EXPECT_EQ(SendMessageW(box_, WM_USER + 4, 1, reinterpret_cast<LPARAM>(&find)), 1);
  // The search has also selected what it found: On is option 1.
  EXPECT_EQ(SendMessageW(box_, WM_USER + 2, 1, 0), 1);
  EXPECT_NE(SendMessageW(box_, WM_USER + 6, 1, 0x1234), LB_ERR);
  EXPECT_EQ(SendMessageW(box_, WM_USER + 7, 1, 0), 0x1234);
  SendMessageW(box_, WM_USER + 8, 0, MAKELPARAM(1, 1));
  SendMessageW(box_, WM_USER + 9, 0, 0);
  // One mark for option 1 of feature 0, then one clearing message for each of the three rows: 1 +
  // 3 = 4, so g_marks[3] is the last row's.
  ASSERT_EQ(g_marks.size(), 4u);
  EXPECT_EQ(g_marks[0].message, UINT(WM_USER + 100));
  EXPECT_EQ(g_marks[0].wParam, 1u);
  EXPECT_EQ(g_marks[3].message, UINT(WM_USER + 101));
  SendMessageW(box_, WM_USER + 10, 0, 0);
  EXPECT_EQ(SendMessageW(box_, WM_USER + 5, 0, 0), 0);
  EXPECT_EQ(GetWindowWord(column_, kLcbRowCount), 0);
}

TEST_F(CategoryBoxTest, NotificationsOfTheOptions) {
  AddFeatures(5);
  g_commands.clear();
  // Stands in for a person's pick in row 3. The list tells the box, and the box must tell the
  // dialog under its own id 500 with the row number kept.
  SendMessageW(column_, WM_COMMAND, MAKEWPARAM(3, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(column_, 3)));
  ASSERT_EQ(g_commands.size(), 1u);
  EXPECT_EQ(g_commands[0].wParam, MAKEWPARAM(500, kLcbSelectionChanged));
  EXPECT_EQ(g_commands[0].lParam, MAKELPARAM(3, kLcbSelectionChanged));
  // The names follow the options when they scroll.
  SendMessageW(column_, WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(GetDlgItem(column_, kLcbScrollBarId)));
  // Three of the five rows fit in 76 pixels, so a page down from row 0 is held at 5 - 3 = 2, the
  // start of the last full page.
  EXPECT_EQ(SendMessageW(names_, LB_GETTOPINDEX, 0, 0), 2);
  SendMessageW(box_, WM_USER + 101, 1, 0);
  EXPECT_EQ(SendMessageW(names_, LB_GETTOPINDEX, 0, 0), 1);
}

TEST_F(CategoryBoxTest, DraggingTheSplit) {
  struct Row {
    const char* name;
    UINT code;
    int item;
    int width;
    LRESULT answer;
  };
  // The split may grow to 150 - 2 x (16 + 1) = 116.
  const Row rows[] = {
      {"second divider", HDN_BEGINTRACKW, 1, 0, TRUE}, {"first divider", HDN_BEGINTRACKW, 0, 0, FALSE},
      {"within room", HDN_TRACKW, 0, 100, FALSE},      {"at the limit", HDN_TRACKW, 0, 116, FALSE},
      {"beyond room", HDN_TRACKW, 0, 117, TRUE},
  };
  for (const Row& row : rows) EXPECT_EQ(Track(row.code, row.item, row.width), row.answer) << row.name;
  // The header reports its item's width, which includes the left border pixel: 81 gives a split of
  // 81 - 1 = 80, and the names then run from x = 1 to 81.
  Track(HDN_ENDTRACKW, 0, 81);
  EXPECT_EQ(GetWindowWord(box_, kMcsbSplit), 80);
  EXPECT_EQ(PlaceOf(names_).right, 81);
  EXPECT_EQ(PlaceOf(column_).left, 81);
  EXPECT_EQ(HeaderWidth(0), 81);
}

TEST_F(CategoryBoxTest, NamesArePaintedInTheirCells) {
  SendMessageW(box_, WM_USER, 0, reinterpret_cast<LPARAM>(u"A"));
  SendMessageW(box_, WM_USER, 0, reinterpret_cast<LPARAM>(u"B"));
  struct Row {
    const char* name;
    bool enabled;
    int x, y;
    COLORREF colour;
  };
  // Item 0 spans (0, 0)-(58, 16) before a font gives the rows their height:
  // its outline on the left and top, its inside the window colour (the
  // button face when the box is disabled).
  const Row rows[] = {
      {"outline left", true, 0, 8, RGB(0, 0, 0)},
      {"outline top", true, 30, 0, RGB(0, 0, 0)},
      {"inside", true, 55, 8, GetSysColor(COLOR_WINDOW)},
      {"inside when disabled", false, 55, 8, GetSysColor(COLOR_BTNFACE)},
  };
  for (const Row& row : rows) {
    EnableWindow(box_, row.enabled);
    // The picture has to be painted again after the state changes, or the pixel could still show
    // the previous case.
    InvalidateRect(names_, nullptr, TRUE);
    EXPECT_EQ(PixelOf(names_, row.x, row.y), row.colour) << row.name;
  }
  EnableWindow(box_, TRUE);
  // The font sets the item height to the row height.
  SendMessageW(box_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  // Names and combo boxes must have the same height, 25, or the two columns would drift apart row
  // by row.
  EXPECT_EQ(SendMessageW(names_, LB_GETITEMHEIGHT, 0, 0), 25);
}

// Disabling a window does not set the disabled style of its children, so the box has to pass the
// change on, and its list on to the rows inside it.
TEST_F(CategoryBoxTest, EnablingReachesTheChildren) {
  AddFeatures(1);
  EnableWindow(box_, FALSE);
  for (int id : {kMcsbNamesId, kMcsbColumnId, kMcsbFrameId, kMcsbHeaderId})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(box_, id))) << id;
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(column_, 0)));
  EnableWindow(box_, TRUE);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(column_, 0)));
}

TEST_F(CategoryBoxTest, FocusGoesToTheOptionsAfterTheTimer) {
  // The virtual clock must be on before the focus arrives, so that the wait is measured by it and
  // ends exactly when the test advances it.
  PlatClockUseVirtual(TRUE);
  AddFeatures(2);
  SetFocus(box_);
  PlatPumpMessages();
  EXPECT_EQ(GetFocus(), box_);
  PlatClockAdvance(250);
  PlatPumpMessages();
  EXPECT_EQ(GetFocus(), GetDlgItem(column_, 0));
  // The names pass any focus on to the options.
  SetFocus(names_);
  // No messages are pumped in between: the names hand the focus on at once, without the timer.
  EXPECT_EQ(GetFocus(), GetDlgItem(column_, 0));
  PlatClockUseVirtual(FALSE);
}

TEST_F(CategoryBoxTest, HelpNamesTheBox) {
  HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, 500, nullptr, 0, {0, 0}};
  SendMessageW(box_, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
  EXPECT_EQ(help.hItemHandle, box_);
}

TEST_F(CategoryBoxTest, TabFromTheOptionsLeavesTheBox) {
  // Five rows where three fit keep the scroll bar enabled; a disabled one could not take the focus
  // below.
  AddFeatures(5);
  SetFocus(GetDlgItem(column_, kLcbScrollBarId));
  Tab(false);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, 11));
  SetFocus(GetDlgItem(column_, 0));
  Tab(true);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, 10));
}

// A feature's name and its row share one index, so a name left behind without a row would shift
// every later pair. After the failure both columns must still count 1.
TEST_F(CategoryBoxTest, AFeatureWithoutARowLeavesNoName) {
  AddFeatures(1);
  g_failRows = true;
  EXPECT_EQ(SendMessageW(box_, WM_USER, 0, reinterpret_cast<LPARAM>(u"Lost")), -1);
  g_failRows = false;
  EXPECT_EQ(SendMessageW(box_, WM_USER + 5, 0, 0), 1);
  EXPECT_EQ(GetWindowWord(column_, kLcbRowCount), 1);
}

TEST_F(CategoryBoxTest, CreationFailsWhenAChildCannotBeMade) {
  // The right column's measuring box is a marked combo box too.
  const DWORD before = PlatWindowCount();
  g_failRows = true;
  HWND made = CreateWindowExW(0, u"multiplecatbox", u"A\tB", WS_CHILD, 0, 0, 150, 97, dialog_,
                              reinterpret_cast<HMENU>(9), module_, nullptr);
  g_failRows = false;
  EXPECT_EQ(made, nullptr);
  // An equal count shows that the children made before the failure were destroyed along with the
  // box.
  EXPECT_EQ(PlatWindowCount(), before);
}

}  // namespace
