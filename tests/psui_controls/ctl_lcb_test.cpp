// Tests of the list of combo boxes: rows added and placed, the row
// messages, scrolling with its notification, the selection notification,
// enabling, emptying, and the Tab key walk through the rows. The rows are
// 18 + 7 = 25 pixels high, so the 65-pixel list shows 2 of them.
#include <string>

#include "ctltest.h"
#include "psui/pages/ctl_lists.h"

namespace {

class ComboListTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    dialog_ = MakeDialog(102);
    ASSERT_NE(dialog_, nullptr);
    list_ = GetDlgItem(dialog_, 600);
    ASSERT_NE(list_, nullptr);
    bar_ = GetDlgItem(list_, kLcbScrollBarId);
    ASSERT_NE(bar_, nullptr);
  }
  void TearDown() override {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    ControlsTest::TearDown();
  }
  void AddRows(int count) {
    for (int i = 0; i < count; ++i) {
      const LRESULT row = SendMessageW(list_, WM_USER, 0, 0);
      ASSERT_EQ(row, i);
      SendMessageW(list_, WM_USER + 2, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(u"One"));
      SendMessageW(list_, WM_USER + 2, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(u"Two"));
    }
  }
  HWND RowAt(int row) const { return GetDlgItem(list_, row); }
  // Whether a row is shown in the list (the dialog itself is never shown).
  static bool Shown(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }
  int First() const { return GetWindowWord(list_, kLcbFirstRow); }
  // The scrolled notifications the dialog got, by their first row.
  std::vector<LPARAM> Scrolls() const {
    std::vector<LPARAM> rows;
    for (const Seen& seen : g_commands)
      if (seen.message == WM_COMMAND && seen.wParam == MAKEWPARAM(600, kLcbScrolled)) rows.push_back(seen.lParam);
    return rows;
  }
  HWND dialog_ = nullptr;
  HWND list_ = nullptr;
  HWND bar_ = nullptr;
};

TEST_F(ComboListTest, RowsArePlacedAndTheScrollBarTurnsOnWhenTheyNoLongerFit) {
  EXPECT_EQ(SendMessageW(list_, WM_USER + 6, 0, 0), 18);
  EXPECT_EQ(GetWindowWord(list_, kLcbFocusLabel), 1);
  AddRows(2);
  EXPECT_FALSE(IsWindowEnabled(bar_));
  SendMessageW(list_, WM_USER, 0, 0);  // row 2: no longer fits
  SendMessageW(list_, WM_USER, 0, 0);  // row 3
  EXPECT_EQ(GetWindowWord(list_, kLcbRowCount), 4);
  EXPECT_TRUE(IsWindowEnabled(bar_));
  SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(bar_, SB_CTL, &info);
  EXPECT_EQ(info.nMin, 0);
  EXPECT_EQ(info.nMax, 2);  // row 3 - 2 visible + 1
  // Added rows: the first at y = 25 * 0 - 1, the second at 24, 104 wide.
  EXPECT_EQ(PlaceOf(RowAt(0)).top, -1);
  EXPECT_EQ(PlaceOf(RowAt(1)).top, 24);
  EXPECT_EQ(PlaceOf(RowAt(1)).right - PlaceOf(RowAt(1)).left, 104);
  EXPECT_EQ(PlaceOf(RowAt(1)).bottom - PlaceOf(RowAt(1)).top, 25);
  EXPECT_FALSE(Shown(RowAt(2)));
  // The subclass of every row; the procedure saved once, from the first.
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(GetWindowLongW(RowAt(row), GWL_WNDPROC), reinterpret_cast<LONG>(TvrCBSubclass)) << row;
  EXPECT_EQ(GetWindowLongW(bar_, GWL_WNDPROC), reinterpret_cast<LONG>(VSBSubclass));
  EXPECT_NE(GetWindowLongW(list_, kLcbRowProc), 0);
  // A size places the visible rows at y = 25 k and gives the others no size.
  SendMessageW(list_, WM_SIZE, 0, MAKELPARAM(120, 65));
  EXPECT_EQ(PlaceOf(RowAt(0)).top, 0);
  EXPECT_EQ(PlaceOf(RowAt(1)).top, 25);
  EXPECT_EQ(PlaceOf(RowAt(3)).right - PlaceOf(RowAt(3)).left, 0);
  EXPECT_EQ(PlaceOf(bar_).left, 104);
  EXPECT_EQ(PlaceOf(bar_).bottom - PlaceOf(bar_).top, 50);
}

TEST_F(ComboListTest, RowMessagesReachTheirRow) {
  AddRows(2);
  EXPECT_EQ(SendMessageW(list_, WM_USER + 2, 1, reinterpret_cast<LPARAM>(u"Three")), 2);
  EXPECT_EQ(SendMessageW(list_, WM_USER + 4, 1, 2), 2);
  EXPECT_EQ(SendMessageW(list_, WM_USER + 3, 1, 0), 2);
  EXPECT_EQ(SendMessageW(list_, WM_USER + 3, 0, 0), CB_ERR);
  struct Find {
    const char* text;
    WORD start;
  } find{"Two", 0xFFFF};
  EXPECT_EQ(SendMessageW(list_, WM_USER + 5, 0, reinterpret_cast<LPARAM>(&find)), 1);
  EXPECT_EQ(SendMessageW(RowAt(0), CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(list_, WM_USER + 3, 5, 0), CB_ERR);  // no such row
  // Marks: one option of one row, then all of every row.
  SendMessageW(list_, WM_USER + 8, 1, MAKELPARAM(2, 1));
  SendMessageW(list_, WM_USER + 9, 0, MAKELPARAM(0, 7));
  ASSERT_EQ(g_marks.size(), 3u);
  EXPECT_EQ(g_marks[0].window, RowAt(1));
  EXPECT_EQ(g_marks[0].message, UINT(WM_USER + 100));
  EXPECT_EQ(g_marks[0].wParam, 2u);
  EXPECT_EQ(g_marks[0].lParam, 1);
  EXPECT_EQ(g_marks[1].window, RowAt(0));
  EXPECT_EQ(g_marks[1].message, UINT(WM_USER + 101));
  EXPECT_EQ(g_marks[1].lParam, 7);
  EXPECT_EQ(g_marks[2].window, RowAt(1));
}

TEST_F(ComboListTest, APickInARowNotifiesTheParent) {
  AddRows(3);
  g_commands.clear();
  // What a marked combo box tells its parent when a person picks an option.
  for (WORD code : {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE})
    SendMessageW(list_, WM_COMMAND, MAKEWPARAM(1, code), reinterpret_cast<LPARAM>(RowAt(1)));
  ASSERT_EQ(g_commands.size(), 1u);  // the row's other notifications are dropped
  EXPECT_EQ(g_commands[0].wParam, MAKEWPARAM(600, kLcbSelectionChanged));
  EXPECT_EQ(g_commands[0].lParam, MAKELPARAM(1, kLcbSelectionChanged));
}

TEST_F(ComboListTest, ScrollCodesMoveTheFirstRow) {
  struct Row {
    const char* name;
    int from;
    WORD code;
    WORD thumb;
    int to;
  };
  // Five rows, two visible: the last full page starts at row 3.
  const Row rows[] = {
      {"line down", 0, SB_LINEDOWN, 0, 1},       {"line down at the end", 3, SB_LINEDOWN, 0, 3},
      {"line up", 2, SB_LINEUP, 0, 1},           {"line up at the top", 0, SB_LINEUP, 0, 0},
      {"page down", 0, SB_PAGEDOWN, 0, 2},       {"page down near the end", 2, SB_PAGEDOWN, 0, 3},
      {"page up", 3, SB_PAGEUP, 0, 1},           {"page up near the top", 1, SB_PAGEUP, 0, 0},
      {"thumb", 0, SB_THUMBTRACK, 2, 2},         {"thumb past the end", 0, SB_THUMBPOSITION, 9, 3},
      {"bottom", 0, SB_BOTTOM, 0, 3},            {"top", 3, SB_TOP, 0, 0},
      {"end of scroll", 1, SB_ENDSCROLL, 0, 1},
  };
  AddRows(5);
  for (const Row& row : rows) {
    SendMessageW(list_, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, row.from), reinterpret_cast<LPARAM>(bar_));
    ASSERT_EQ(First(), row.from) << row.name;
    g_commands.clear();
    SendMessageW(list_, WM_VSCROLL, MAKEWPARAM(row.code, row.thumb), reinterpret_cast<LPARAM>(bar_));
    EXPECT_EQ(First(), row.to) << row.name;
    const std::vector<LPARAM> expected = row.to != row.from ? std::vector<LPARAM>{row.to} : std::vector<LPARAM>{};
    EXPECT_EQ(Scrolls(), expected) << row.name;
    EXPECT_EQ(GetScrollPos(bar_, SB_CTL), row.to) << row.name;
    EXPECT_TRUE(Shown(RowAt(row.to))) << row.name;
    EXPECT_EQ(PlaceOf(RowAt(row.to)).top, 0) << row.name;
    if (row.to > 0) {
      EXPECT_FALSE(Shown(RowAt(row.to - 1))) << row.name;
    }
  }
}

TEST_F(ComboListTest, EnablingReachesTheScrollBarOnlyWhenRowsDoNotFit) {
  struct Row {
    const char* name;
    int rows;
    bool barAfter;
  };
  const Row rows[] = {{"rows fit", 2, false}, {"rows do not fit", 4, true}};
  for (const Row& row : rows) {
    SendMessageW(list_, WM_USER + 1, 0, 0);
    AddRows(row.rows);
    EnableWindow(list_, FALSE);
    EXPECT_FALSE(IsWindowEnabled(RowAt(0))) << row.name;
    EXPECT_FALSE(IsWindowEnabled(bar_)) << row.name;
    EnableWindow(list_, TRUE);
    EXPECT_TRUE(IsWindowEnabled(RowAt(row.rows - 1))) << row.name;
    EXPECT_EQ(IsWindowEnabled(bar_) != FALSE, row.barAfter) << row.name;
  }
}

TEST_F(ComboListTest, RemovingTheRowsResetsTheList) {
  AddRows(5);
  SendMessageW(list_, WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(bar_));
  SendMessageW(list_, WM_USER + 1, 0, 0);
  EXPECT_EQ(GetWindowWord(list_, kLcbRowCount), 0);
  EXPECT_EQ(First(), 0);
  EXPECT_EQ(RowAt(0), nullptr);
  EXPECT_FALSE(IsWindowEnabled(bar_));
  SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(bar_, SB_CTL, &info);
  EXPECT_EQ(info.nMax, 0);
  EXPECT_EQ(info.nPos, 0);
  EXPECT_EQ(SendMessageW(list_, WM_USER, 0, 0), 0);  // numbering starts again
}

TEST_F(ComboListTest, TabWalksThroughTheRows) {
  HWND before = GetDlgItem(dialog_, 10), after = GetDlgItem(dialog_, 11);
  struct Row {
    const char* name;
    int rows;
    int first;       // first visible row before the key
    int from;        // the row with the focus, -1 the scroll bar
    bool shift;
    int focusRow;    // the row focused after, -1 the scroll bar, -2 before, -3 after
    int firstAfter;
  };
  const Row rows[] = {
      {"next row", 5, 0, 0, false, 1, 0},
      {"past the last visible row", 5, 0, 1, false, 2, 1},
      {"past the last row", 5, 3, 4, false, -1, 3},
      {"from the scroll bar", 5, 3, -1, false, -3, 0},
      {"back from the scroll bar", 5, 3, -1, true, 4, 3},
      {"back before the first visible row", 5, 2, 2, true, 1, 1},
      {"back from row 0", 5, 0, 0, true, -2, 0},
      {"past the last row that fits", 2, 0, 1, false, -3, 0},
  };
  for (const Row& row : rows) {
    SendMessageW(list_, WM_USER + 1, 0, 0);
    AddRows(row.rows);
    SendMessageW(list_, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, row.first), reinterpret_cast<LPARAM>(bar_));
    SetFocus(row.from < 0 ? bar_ : RowAt(row.from));
    Tab(row.shift);
    const HWND expected = row.focusRow >= 0 ? RowAt(row.focusRow)
                          : row.focusRow == -1 ? bar_
                          : row.focusRow == -2 ? before
                                               : after;
    EXPECT_EQ(GetFocus(), expected) << row.name;
    EXPECT_EQ(First(), row.firstAfter) << row.name;
    EXPECT_EQ(GetWindowWord(list_, kLcbFocusLabel), 1) << row.name;
  }
}

TEST_F(ComboListTest, FocusGoesToTheFirstRowOrOn) {
  SetFocus(list_);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, 11));  // no rows: the next control
  AddRows(2);
  SetFocus(list_);
  EXPECT_EQ(GetFocus(), RowAt(0));
}

TEST_F(ComboListTest, ARowThatCannotBeMadeChangesNothing) {
  AddRows(2);
  g_failRows = true;
  EXPECT_EQ(SendMessageW(list_, WM_USER, 0, 0), -1);
  g_failRows = false;
  EXPECT_EQ(GetWindowWord(list_, kLcbRowCount), 2);
  EXPECT_FALSE(IsWindowEnabled(bar_));
  EXPECT_EQ(SendMessageW(list_, WM_USER, 0, 0), 2);
}

}  // namespace
