// Tests of the tab strip: tabs added on its bottom edge with their labels
// moved onto them, selection showing one page's controls, show states kept
// for unselected tabs, clicks as a person makes them, enabling, focus marks,
// the divider, and the frame and tabs painted where their rectangles lie.
#include <cstring>

#include "ctltest.h"
#include "pcldlg/controls/controls.h"
#include "pcldlg/controls/ctl_tab.h"

namespace {

// Drives tab strips through window messages, the way the dialog's code and a person's mouse would.
// Each page list below is a count followed by that many control ids, and goes to kTabAdd together
// with the id of the label that names the tab. The outcome is read back from the records whose
// pointers the strip keeps in its extra window bytes, from the style bits of the dialog's
// controls, from the recorded WM_COMMAND notices and from painted pixels. Records exist once tabs
// are added, so a test adds its tabs before it looks at them.
const WORD kFirstPage[] = {2, 7311, 7312};
const WORD kSecondPage[] = {1, 7321};
const WORD kThirdPage[] = {1, 7331};
const WORD kNoPage[] = {0};

// The strip belongs to the dialog, which the base fixture destroys at tear-down, so nothing is
// released here. Both handles are new for each test, and a change made to tabs in one test does
// not reach the next.
class TabStripTest : public PclControlsTest {
 protected:
  // The base set-up must come first: it registers the module that holds the dialog templates and
  // the window classes that the templates' controls need.
  void SetUp() override {
    PclControlsTest::SetUp();
    dialog_ = MakeDialog(103);
    ASSERT_NE(dialog_, nullptr);
    strip_ = GetDlgItem(dialog_, 7300);
    ASSERT_NE(strip_, nullptr);
  }
  // The order fixes the indexes used throughout: 7301 becomes tab 0, 7302 tab 1 and 7303 tab 2.
  // Tab 0 ends up selected, with 7311 and 7312 shown and the controls of the other two pages
  // hidden.
  void AddThree() {
    ASSERT_EQ(SendMessageW(strip_, kTabAdd, 7301, reinterpret_cast<LPARAM>(kFirstPage)), 1);
    ASSERT_EQ(SendMessageW(strip_, kTabAdd, 7302, reinterpret_cast<LPARAM>(kSecondPage)), 1);
    ASSERT_EQ(SendMessageW(strip_, kTabAdd, 7303, reinterpret_cast<LPARAM>(kThirdPage)), 1);
  }
  // Record pointers lie in 4-byte slots at the start of the extra bytes, so index 2 is read at
  // offset 8. The 32-bit value is widened to pointer size with its sign, which means a record's
  // address has to survive being kept in 32 bits. An unused slot reads as null.
  static const TABRECORD* Tab(HWND strip, int index) {
    return reinterpret_cast<const TABRECORD*>(static_cast<LONG_PTR>(GetWindowLongW(strip, index * 4)));
  }
  // The control's own show state (the dialog itself is not shown).
  bool Shown(int id) { return (GetWindowLongW(GetDlgItem(dialog_, id), GWL_STYLE) & WS_VISIBLE) != 0; }
  // A person's click at (x, y) of the strip.
  static void ClickAt(HWND strip, int x, int y) {
    // The messages go straight to the strip, whichever control lies over that point. SendMessageW
    // returns after the strip has handled them, so a test can check the result on its next line.
    SendMessageW(strip, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
    SendMessageW(strip, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  // The point is midway across the tab and three pixels above its bottom. The label ends eight
  // pixels above the bottom, so the point lies on the bare tab below it.
  static POINT Inside(const TABRECORD* t) { return POINT{(t->rect.left + t->rect.right) / 2, t->rect.bottom - 3}; }
  SIZE CaptionSize(const char16_t* text) {
    HDC dc = GetDC(strip_);
    // Measured in the dialog's font, because the expected tab and label sizes are derived from the
    // caption as that font draws it.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog_, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &size);
    // The strip's class has CS_OWNDC, so its DC keeps its settings after ReleaseDC. Without
    // putting the old font back, the strip would later paint with the one selected here.
    SelectObject(dc, old);
    ReleaseDC(strip_, dc);
    return size;
  }
  HWND dialog_ = nullptr;
  HWND strip_ = nullptr;
};

TEST_F(TabStripTest, TabsStandOnTheBottomEdgeLeftToRight) {
  AddThree();
  RECT client{};
  GetClientRect(strip_, &client);
  ASSERT_EQ(client.right, 180);
  ASSERT_EQ(client.bottom, 130);
  struct Row {
    int index;
    const char16_t* caption;
    WORD label;
  };
  const Row rows[] = {{0, u"General", 7301}, {1, u"Paper", 7302}, {2, u"More", 7303}};
  int left = 0;
  for (const Row& row : rows) {
    const TABRECORD* t = Tab(strip_, row.index);
    ASSERT_NE(t, nullptr) << row.index;
    const SIZE size = CaptionSize(row.caption);
    EXPECT_EQ(std::u16string(row.caption), U16(t->caption)) << row.index;
    EXPECT_EQ(t->strip, strip_);
    EXPECT_EQ(t->labelId, row.label);
    // A tab is its caption with 8 pixels on every side, standing on row 129 of the 130-pixel
    // client area. For a caption of 40 x 13, the first tab runs from 0 to 56 across and from 129 -
    // 13 - 16 = 100 to 129 down.
    EXPECT_EQ(t->rect.left, left) << row.index;
    EXPECT_EQ(t->rect.bottom, 129) << row.index;
    EXPECT_EQ(t->rect.top, 129 - size.cy - 16) << row.index;
    EXPECT_EQ(t->rect.right, left + size.cx + 16) << row.index;
    EXPECT_EQ(t->label.x, t->rect.left + 8);
    EXPECT_EQ(t->label.y, t->rect.top + 8);
    // The label sits on its tab, sized to the caption (the strip is at 0, 0).
    const RECT label = PlaceOf(GetDlgItem(dialog_, row.label));
    EXPECT_EQ(label.left, t->rect.left + 8) << row.index;
    EXPECT_EQ(label.top, t->rect.top + 8) << row.index;
    EXPECT_EQ(label.right - label.left, size.cx) << row.index;
    EXPECT_EQ(label.bottom - label.top, size.cy) << row.index;
    EXPECT_EQ(t->state, row.index == 0 ? kTabSelected : 0) << row.index;
    for (WORD i = 0; i < t->controlCount; ++i) EXPECT_EQ(t->controls[i].show, SW_SHOW);
    // One pixel is left between neighbours: if this tab's right is 56, the next one must start at
    // 57.
    left = t->rect.right + 1;
  }
  EXPECT_EQ(Tab(strip_, 0)->controlCount, 2);
  EXPECT_EQ(Tab(strip_, 0)->controls[1].id, 7312);
  EXPECT_EQ(Tab(strip_, 3), nullptr);
  // Only the first page's controls stay shown.
  EXPECT_TRUE(Shown(7311));
  EXPECT_TRUE(Shown(7312));
  EXPECT_FALSE(Shown(7321));
  EXPECT_FALSE(Shown(7331));
}

TEST_F(TabStripTest, AStripHoldsFourTabsOrThreeWithADivider) {
  AddThree();
  EXPECT_EQ(SendMessageW(strip_, kTabAdd, 7304, reinterpret_cast<LPARAM>(kNoPage)), 1);
  EXPECT_NE(Tab(strip_, 3), nullptr);
  EXPECT_EQ(SendMessageW(strip_, kTabAdd, 7305, reinterpret_cast<LPARAM>(kNoPage)), 0);
  // Offset 16 is the first one past the four 4-byte slots. It must still be zero, which shows that
  // the refused fifth tab was not written behind them.
  EXPECT_EQ(GetWindowLongW(strip_, 16), 0);
  // The divider would take the fourth tab's slot: refused.
  SendMessageW(strip_, kTabSetDivider, 40, 0);
  EXPECT_EQ(GetWindowLongW(strip_, GWL_STYLE) & kTabStyleDivider, 0);

  // A fresh strip is needed for the opposite order, with the divider set before any tab is added.
  HWND other = MakeDialog(103);
  HWND strip = GetDlgItem(other, 7300);
  EXPECT_EQ(SendMessageW(strip, kTabSetDivider, 40, 0), 0);
  EXPECT_EQ(GetWindowLongW(strip, GWL_STYLE) & kTabStyleDivider, kTabStyleDivider);
  EXPECT_EQ(GetWindowWord(strip, kTabDividerSlot), 40);
  for (WORD label : {7301, 7302, 7303}) SendMessageW(strip, kTabAdd, label, reinterpret_cast<LPARAM>(kNoPage));
  // With the divider in place three tabs fill the strip. The fourth has to be refused before it is
  // stored, or its pointer would overwrite the divider position of 40 checked next.
  EXPECT_EQ(SendMessageW(strip, kTabAdd, 7304, reinterpret_cast<LPARAM>(kNoPage)), 0);
  EXPECT_EQ(GetWindowWord(strip, kTabDividerSlot), 40);
}

TEST_F(TabStripTest, SelectingShowsOnePageAtATime) {
  AddThree();
  EXPECT_EQ(SendMessageW(strip_, kTabSelect, 7302, 0), 0);
  // A selection changes both tabs: the old record loses its mark and its controls are hidden,
  // while the new one gains the mark and its controls appear.
  EXPECT_EQ(Tab(strip_, 0)->state, 0);
  EXPECT_EQ(Tab(strip_, 1)->state, kTabSelected);
  EXPECT_FALSE(Shown(7311));
  EXPECT_FALSE(Shown(7312));
  EXPECT_TRUE(Shown(7321));
  SendMessageW(strip_, kTabSelect, 7302, 0);  // already selected: nothing changes
  EXPECT_TRUE(Shown(7321));
  SendMessageW(strip_, kTabSelect, 9999, 0);  // no such tab
  EXPECT_EQ(Tab(strip_, 1)->state, kTabSelected);
  // While the strip is hidden nothing is selected.
  ShowWindow(strip_, SW_HIDE);
  SendMessageW(strip_, kTabSelect, 7301, 0);
  EXPECT_EQ(Tab(strip_, 1)->state, kTabSelected);
  EXPECT_FALSE(Shown(7311));
}

TEST_F(TabStripTest, ShowStatesOfUnselectedTabsWaitForTheirSelection) {
  AddThree();
  struct Row {
    const char* name;
    WPARAM tab;
    WORD id, command;
    LRESULT result;
    bool shownAfter;
    int idChecked;
  };
  // The low word of lParam is a control id and the high word a command. With wParam 0 the control
  // is found by its id on whichever tab holds it; with a label's id and control 0 the command
  // covers that tab's whole page. The rows run in order on one strip, so the records checked below
  // hold their combined effect.
  const Row rows[] = {
      {"hide on the selected tab: at once", 0, 7312, SW_HIDE, 1, false, 7312},
      {"show on another tab: later", 0, 7331, SW_SHOW, 1, false, 7331},
      {"unknown control", 0, 9999, SW_HIDE, 0, false, 7331},
      {"another command", 0, 7311, 3, 0, true, 7311},
      {"mark all hidden, not applied", 7302, 0, kTabMarkAllHidden, 1, false, 7321},
      {"unknown tab", 9999, 0, kTabMarkAllShown, 0, true, 7311},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SendMessageW(strip_, kTabShowControl, row.tab, MAKELPARAM(row.id, row.command)), row.result) << row.name;
    EXPECT_EQ(Shown(row.idChecked), row.shownAfter) << row.name;
  }
  // The record has to follow the immediate hide as well. Otherwise selecting this tab again would
  // bring 7312 back.
  EXPECT_EQ(Tab(strip_, 0)->controls[1].show, SW_HIDE);
  // A change to a single control of an unselected tab is remembered as pending, whereas marking a
  // whole page changes the stored show states and leaves pending at 0.
  EXPECT_EQ(Tab(strip_, 2)->pending, 1);
  EXPECT_EQ(Tab(strip_, 1)->pending, 0);
  EXPECT_EQ(Tab(strip_, 1)->controls[0].show, SW_HIDE);
  // The third tab's pending change shows its control; the second tab's
  // controls marked hidden stay hidden; the first comes back without 7312.
  SendMessageW(strip_, kTabSelect, 7303, 0);
  EXPECT_TRUE(Shown(7331));
  EXPECT_EQ(Tab(strip_, 2)->pending, 0);
  SendMessageW(strip_, kTabSelect, 7302, 0);
  EXPECT_FALSE(Shown(7321));
  SendMessageW(strip_, kTabSelect, 7301, 0);
  EXPECT_TRUE(Shown(7311));
  EXPECT_FALSE(Shown(7312));
  // Marked shown again, the second tab's control shows when next selected.
  EXPECT_EQ(SendMessageW(strip_, kTabShowControl, 7302, MAKELPARAM(0, kTabMarkAllShown)), 1);
  EXPECT_FALSE(Shown(7321));
  SendMessageW(strip_, kTabSelect, 7302, 0);
  EXPECT_TRUE(Shown(7321));
}

TEST_F(TabStripTest, ClicksSelectTellTheParentAndFocusTheLabel) {
  AddThree();
  const POINT second = Inside(Tab(strip_, 1));
  ClickAt(strip_, second.x, second.y);
  ASSERT_EQ(notices_.size(), 1u);
  // The notice carries the label's id, not the tab's index, and its high word is zero.
  EXPECT_EQ(notices_[0].wParam, 7302u);
  EXPECT_EQ(notices_[0].lParam, 0);
  EXPECT_EQ(Tab(strip_, 1)->state, kTabSelected);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, 7302));
  // The selected tab again: nothing for the parent, the focus to its label.
  SetFocus(GetDlgItem(dialog_, 7321));
  ClickAt(strip_, second.x, second.y);
  EXPECT_EQ(notices_.size(), 1u);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, 7302));
  // Outside every tab: nothing.
  ClickAt(strip_, 170, 5);
  EXPECT_EQ(notices_.size(), 1u);
  EXPECT_EQ(Tab(strip_, 1)->state, kTabSelected);
  // A disabled tab is selected but the parent hears nothing.
  SendMessageW(strip_, kTabEnable, 7303, 0);
  const POINT third = Inside(Tab(strip_, 2));
  ClickAt(strip_, third.x, third.y);
  EXPECT_EQ(notices_.size(), 1u);
  EXPECT_EQ(Tab(strip_, 2)->state, kTabSelected | kTabDisabled);
  EXPECT_TRUE(Shown(7331));
}

TEST_F(TabStripTest, AStripWithoutSelectionTellsEveryClick) {
  HWND dialog = MakeDialog(104);
  HWND strip = GetDlgItem(dialog, 7400);
  ASSERT_NE(strip, nullptr);
  SendMessageW(strip, kTabAdd, 7401, reinterpret_cast<LPARAM>(kNoPage));
  SendMessageW(strip, kTabAdd, 7402, reinterpret_cast<LPARAM>(kNoPage));
  // Adding the first tab to this strip does not select it, unlike the strip of dialog 103. With no
  // selected tab to compare against, the second click on the same tab is reported like the first.
  EXPECT_EQ(Tab(strip, 0)->state, 0);
  const POINT first = Inside(Tab(strip, 0));
  ClickAt(strip, first.x, first.y);
  ClickAt(strip, first.x, first.y);
  const POINT second = Inside(Tab(strip, 1));
  ClickAt(strip, second.x, second.y);
  const std::vector<Notice> expected = {{7401, 0}, {7401, 0}, {7402, 0}};
  EXPECT_EQ(notices_, expected);
  EXPECT_EQ(Tab(strip, 0)->state, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 7402));
}

TEST_F(TabStripTest, EnablingAndFocusMarks) {
  AddThree();
  HWND label = GetDlgItem(dialog_, 7302);
  SendMessageW(strip_, kTabEnable, 7302, 0);
  EXPECT_EQ(Tab(strip_, 1)->state, kTabDisabled);
  // The label is a window of its own, so disabling the tab has to disable it too.
  EXPECT_FALSE(IsWindowEnabled(label));
  SendMessageW(strip_, kTabEnable, 7302, 1);
  EXPECT_EQ(Tab(strip_, 1)->state, 0);
  EXPECT_TRUE(IsWindowEnabled(label));
  SendMessageW(strip_, kTabEnable, 7302, 2);  // anything but 1 disables
  EXPECT_EQ(Tab(strip_, 1)->state, kTabDisabled);
  SendMessageW(strip_, kTabSetFocusMark, 7301, 0);
  EXPECT_EQ(Tab(strip_, 0)->state, kTabSelected | kTabFocusMark);
  SendMessageW(strip_, kTabClearFocusMark, 7301, 0);
  EXPECT_EQ(Tab(strip_, 0)->state, kTabSelected);
  ShowWindow(strip_, SW_HIDE);
  SendMessageW(strip_, kTabSetFocusMark, 7301, 0);
  EXPECT_EQ(Tab(strip_, 0)->state, kTabSelected);
}

TEST_F(TabStripTest, StyleMessagesKeysAndErasing) {
  struct Row {
    const char* name;
    UINT message;
    WPARAM wParam;
    LRESULT result;
  };
  const Row rows[] = {
      {"system key down", WM_SYSKEYDOWN, VK_TAB, 0},
      {"system key up", WM_SYSKEYUP, VK_TAB, 0},
      {"system character", WM_SYSCHAR, 'a', 0},
      {"erase", WM_ERASEBKGND, 0, 1},
  };
  for (const Row& row : rows) EXPECT_EQ(SendMessageW(strip_, row.message, row.wParam, 0), row.result) << row.name;
  // WM_ENABLE and WM_SHOWWINDOW are sent by hand, without EnableWindow or ShowWindow, so the style
  // bits checked here change in answer to the messages themselves.
  SendMessageW(strip_, WM_ENABLE, 0, 0);
  EXPECT_NE(GetWindowLongW(strip_, GWL_STYLE) & WS_DISABLED, 0);
  SendMessageW(strip_, WM_ENABLE, 1, 0);
  EXPECT_EQ(GetWindowLongW(strip_, GWL_STYLE) & WS_DISABLED, 0);
  SendMessageW(strip_, WM_SHOWWINDOW, 0, 0);
  EXPECT_EQ(GetWindowLongW(strip_, GWL_STYLE) & WS_VISIBLE, 0);
  SendMessageW(strip_, WM_SHOWWINDOW, 1, 0);
  EXPECT_NE(GetWindowLongW(strip_, GWL_STYLE) & WS_VISIBLE, 0);
}

TEST_F(TabStripTest, ATabWhoseRecordCannotBeMadeIsLeftOut) {
  // The add still answers 1 when the record's allocation fails, so a caller cannot tell from the
  // result that the tab is absent. The slot stays empty and the next tab added takes it, becoming
  // tab 0.
  PlatFailCall("LocalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  EXPECT_EQ(SendMessageW(strip_, kTabAdd, 7301, reinterpret_cast<LPARAM>(kFirstPage)), 1);
  PlatClearFailures();
  EXPECT_EQ(Tab(strip_, 0), nullptr);
  EXPECT_EQ(SendMessageW(strip_, kTabAdd, 7302, reinterpret_cast<LPARAM>(kSecondPage)), 1);
  EXPECT_EQ(Tab(strip_, 0)->labelId, 7302);
}

TEST_F(TabStripTest, FrameAndTabsArePaintedAtTheirRectangles) {
  AddThree();
  // One picture covers three looks: the first tab is selected, the second carries the focus mark
  // and the third is disabled.
  SendMessageW(strip_, kTabEnable, 7303, 0);
  SendMessageW(strip_, kTabSetFocusMark, 7302, 0);
  const TABRECORD* first = Tab(strip_, 0);
  const TABRECORD* second = Tab(strip_, 1);
  const TABRECORD* third = Tab(strip_, 2);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), dark = GetSysColor(COLOR_BTNTEXT);
  struct Row {
    const char* name;
    int x, y;
    COLORREF colour;
  };
  // The frame's lower edge ends on the row just above the tabs: with tab tops at 100 it is row 99,
  // and its inner line is row 98.
  const int frameBottom = first->rect.top - 1;
  const Row rows[] = {
      {"frame left, outer", 1, 20, light},
      {"frame left, inner", 2, 20, light},
      {"frame top", 90, 1, light},
      {"frame top, inner", 90, 2, light},
      {"frame right", 178, 20, shadow},
      {"frame right, inner", 177, 20, shadow},
      {"frame bottom, right of the tabs", 170, frameBottom, shadow},
      {"frame bottom, inner", 170, frameBottom - 1, shadow},
      {"selected tab's top joins the frame", first->rect.left + 5, first->rect.top, face},
      {"other tab's top", second->rect.left + 5, second->rect.top, shadow},
      {"tab's left edge", second->rect.left, second->rect.top + 5, light},
      {"tab's bottom edge", second->rect.left + 5, second->rect.bottom - 1, dark},
      {"tab's right edge", second->rect.right - 1, second->rect.top + 5, shadow},
      {"inside a tab", second->rect.left + 2, second->rect.top + 2, face},
  };
  InvalidateRect(strip_, nullptr, TRUE);
  for (const Row& row : rows) EXPECT_EQ(PixelOf(strip_, row.x, row.y), row.colour) << row.name;
  // Captions in the button text colour; the disabled one embossed in grey
  // over the highlight colour; the focus mark four pixels inside its tab.
  const RECT inner{first->rect.left + 1, first->rect.top + 1, first->rect.right - 1, first->rect.bottom - 1};
  // The box leaves out the tab's outermost pixels, because the bottom edge is drawn in the same
  // colour as the caption and would be counted with it.
  EXPECT_GT(CountOf(strip_, inner, dark), 0);
  const RECT disabled{third->rect.left + 1, third->rect.top + 1, third->rect.right - 1, third->rect.bottom - 1};
  EXPECT_EQ(CountOf(strip_, disabled, dark), 0);
  EXPECT_GT(CountOf(strip_, disabled, GetSysColor(COLOR_GRAYTEXT)), 0);
  EXPECT_GT(CountOf(strip_, disabled, light), 0);
  const RECT focusLine{second->rect.left + 4, second->rect.top + 4, second->rect.right - 4, second->rect.top + 5};
  // The box is one row high, so the width less the face-coloured pixels is the number of marked
  // ones. A width of 48 with 24 face pixels gives 24, and any dotted pattern passes.
  EXPECT_GT(focusLine.right - focusLine.left - CountOf(strip_, focusLine, face), 0);
}

TEST_F(TabStripTest, DividerIsAGrooveInTheFrame) {
  SendMessageW(strip_, kTabSetDivider, 60, 0);
  AddThree();
  InvalidateRect(strip_, nullptr, TRUE);
  // The groove lies just right of the given position: for 60, the shadow line is at 61 and the
  // highlight at 62.
  EXPECT_EQ(PixelOf(strip_, 61, 20), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(PixelOf(strip_, 62, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(TabStripTest, HiddenStripPaintsNothing) {
  AddThree();
  ShowWindow(strip_, SW_HIDE);
  EXPECT_EQ(GetWindowLongW(strip_, GWL_STYLE) & WS_VISIBLE, 0);
  // A paint of the hidden strip draws no frame.
  HDC dc = GetDC(strip_);
  RECT all{0, 0, 180, 130};
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(dc, &all, white);
  ReleaseDC(strip_, dc);
  // Sent directly, because the system generates no WM_PAINT for a hidden window.
  SendMessageW(strip_, WM_PAINT, 0, 0);
  dc = GetDC(strip_);
  EXPECT_EQ(GetPixel(dc, 1, 20), RGB(255, 255, 255));
  ReleaseDC(strip_, dc);
}

}  // namespace
