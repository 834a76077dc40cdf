// Tests of the marked combo box: options with their records, the messages
// passed to the inner box, the notifications of a person's pick, the mark
// drawn in the selection field, and the dialog code of its class.
#include "controltest.h"
#include "win/controls.h"
#include "win/module.h"
#include "win/time.h"

namespace {

constexpr WORD kComboId = 20;

class MarkedComboTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    dialog_ = MakeDialog({{u"tvr_combobox", u"", kComboId, WS_TABSTOP, 10, 10, 100, 14},
                          {u"Button", u"OK", IDOK, BS_PUSHBUTTON | WS_TABSTOP, 120, 10, 40, 14}});
    ASSERT_NE(dialog_, nullptr);
    combo_ = GetDlgItem(dialog_, kComboId);
    ASSERT_NE(combo_, nullptr);
    inner_ = GetDlgItem(combo_, 3);
    ASSERT_NE(inner_, nullptr);
    for (const char16_t* text : {u"Plain", u"Thick", u"Glossy"})
      SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    notices.clear();  // the focus the dialog gave it
  }
  void TearDown() override {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    ControlTest::TearDown();
  }
  // The middle of the mark's square in the selection field: the field's
  // item rectangle starts at (3, 3) in the inner box and is the field's
  // height - 2 high; the square's side is one less, at (left + 2, top + 1).
  POINT MarkMiddle() const {
    const int field = static_cast<int>(SendMessageW(combo_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    const int side = field - 2 - 1;
    return POINT{3 + 2 + side / 2, 3 + 1 + side / 2};
  }
  HWND dialog_ = nullptr, combo_ = nullptr, inner_ = nullptr;
};

TEST_F(MarkedComboTest, OptionsOwnRecordsOfTheCallersData) {
  EXPECT_EQ(SendMessageW(combo_, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(combo_, CB_GETITEMDATA, 1, 0), 0);
  EXPECT_EQ(SendMessageW(combo_, CB_SETITEMDATA, 1, 0x12345678), 1);
  EXPECT_EQ(SendMessageW(combo_, CB_GETITEMDATA, 1, 0), 0x12345678);
  // The inner box holds the record, not the caller's value.
  EXPECT_NE(SendMessageW(inner_, CB_GETITEMDATA, 1, 0), 0x12345678);
  EXPECT_EQ(SendMessageW(combo_, CB_GETITEMDATA, 7, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo_, CB_SETITEMDATA, 7, 1), -1);
  EXPECT_EQ(SendMessageW(combo_, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"Heavy")), 0);
  EXPECT_EQ(SendMessageW(combo_, CB_GETITEMDATA, 0, 0), 0);
  EXPECT_EQ(SendMessageW(combo_, CB_GETITEMDATA, 2, 0), 0x12345678);
  EXPECT_EQ(SendMessageW(combo_, CB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(SendMessageW(combo_, CB_GETITEMDATA, 1, 0), 0x12345678);
  SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(combo_, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(combo_, CB_GETITEMDATA, 0, 0), CB_ERR);
}

TEST_F(MarkedComboTest, OtherComboMessagesReachTheInnerBox) {
  EXPECT_EQ(SendMessageW(combo_, CB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageW(inner_, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageW(combo_, CB_GETCURSEL, 0, 0), 2);
  WCHAR text[16] = {};
  SendMessageW(combo_, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(text), u"Glossy");
  EXPECT_EQ(SendMessageW(combo_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"Thick")), 1);
  // A program's selection says nothing to the page.
  EXPECT_TRUE(notices.empty());
}

TEST_F(MarkedComboTest, APersonsPickReachesThePageUnderTheControlsId) {
  ASSERT_TRUE(PlatChooseItem(inner_, 1));
  const std::vector<Notice> expected = {{kComboId, CBN_DROPDOWN, combo_},
                                        {kComboId, CBN_SELENDOK, combo_},
                                        {kComboId, CBN_CLOSEUP, combo_},
                                        {kComboId, CBN_SELCHANGE, combo_}};
  EXPECT_EQ(notices, expected);
  EXPECT_EQ(SendMessageW(combo_, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(MarkedComboTest, TheClassAndItsInnerBoxAnswerTheDialogCode) {
  EXPECT_EQ(SendMessageW(combo_, WM_GETDLGCODE, 0, 0), 0x8006);
  // The inner box answers as a combo box does, its class's bit being set.
  HWND plain = CreateWindowExW(0, u"combobox", u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 50, 100, dialog_, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(SendMessageW(inner_, WM_GETDLGCODE, 0, 0), SendMessageW(plain, WM_GETDLGCODE, 0, 0));
  const LONG style = GetWindowLongW(inner_, GWL_STYLE);
  const LONG wanted = WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
  EXPECT_EQ(style & wanted, wanted);
  // Alone on a page there is no label.
  EXPECT_EQ(GetDlgItem(combo_, 6), nullptr);
}

TEST_F(MarkedComboTest, FocusGoesStraightToTheInnerBox) {
  SetFocus(GetDlgItem(dialog_, IDOK));
  notices.clear();
  SetFocus(combo_);
  EXPECT_EQ(GetFocus(), inner_);
  const std::vector<Notice> expected = {{kComboId, CBN_SETFOCUS, combo_}};
  EXPECT_EQ(notices, expected);
}

// A row of a list of combo boxes (a window of that class name, its
// focus-label flag at 16) whose parent holds the feature names in list 1.
class ComboRowTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    PlatClockUseVirtual(TRUE);
    HMODULE own = PlatRegisterModule(u"C:\\WINNT\\System32\\ROWTEST.DLL", nullptr, 0);
    WNDCLASSW list{};
    list.lpfnWndProc = DefWindowProcW;
    list.cbWndExtra = 18;
    list.hInstance = own;
    list.lpszClassName = u"listofcomboboxes";
    ASSERT_NE(RegisterClassW(&list), 0);
    grid_ = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    HWND names = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | LBS_HASSTRINGS, 0, 0, 100, 100, grid_,
                                 reinterpret_cast<HMENU>(1), nullptr, nullptr);
    for (const char16_t* name : {u"Paper type", u"Output tray"})
      SendMessageW(names, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    rows_ = CreateWindowExW(0, u"listofcomboboxes", u"", WS_CHILD | WS_VISIBLE, 100, 0, 150, 100, grid_,
                            reinterpret_cast<HMENU>(2), own, nullptr);
    ASSERT_NE(rows_, nullptr);
  }
  void TearDown() override {
    if (grid_ != nullptr) DestroyWindow(grid_);
    ControlTest::TearDown();
  }
  HWND Row(int row) {
    return CreateWindowExW(0, u"tvr_combobox", u"", WS_CHILD | WS_VISIBLE, 0, 20 * row, 150, 20, rows_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(row)), language_, nullptr);
  }
  HWND grid_ = nullptr, rows_ = nullptr;
};

TEST_F(ComboRowTest, TheFocusVisitsTheLabelWithTheFeatureNameFirst) {
  SetWindowWord(rows_, 16, 1);
  HWND row = Row(1);
  ASSERT_NE(row, nullptr);
  HWND label = GetDlgItem(row, 6);
  ASSERT_NE(label, nullptr);
  RECT r{};
  GetClientRect(label, &r);
  EXPECT_EQ(r.right, 0);
  EXPECT_EQ(r.bottom, 0);
  SetFocus(row);
  EXPECT_EQ(GetFocus(), label);
  WCHAR text[32] = {};
  GetWindowTextW(label, text, 32);
  EXPECT_EQ(std::u16string(text), u"Output tray");
  PlatClockAdvance(249);
  PlatPumpMessages();
  EXPECT_EQ(GetFocus(), label);
  PlatClockAdvance(1);
  PlatPumpMessages();
  EXPECT_EQ(GetFocus(), GetDlgItem(row, 3));
  // The label's dialog code is the static's own, the class marking itself.
  HWND plain = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 0, 0, grid_, nullptr, nullptr, nullptr);
  EXPECT_EQ(SendMessageW(label, WM_GETDLGCODE, 0, 0), SendMessageW(plain, WM_GETDLGCODE, 0, 0));
}

TEST_F(ComboRowTest, WithoutTheFlagThereIsNoLabel) {
  SetWindowWord(rows_, 16, 0);
  HWND row = Row(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(GetDlgItem(row, 6), nullptr);
  SetFocus(row);
  EXPECT_EQ(GetFocus(), GetDlgItem(row, 3));
}

TEST_F(MarkedComboTest, TheSelectedMarkedOptionShowsTheMark) {
  const COLORREF red = RGB(255, 0, 0);
  SendMessageW(combo_, CB_SETCURSEL, 1, 0);
  const POINT middle = MarkMiddle();
  EXPECT_NE(PixelOf(inner_, middle.x, middle.y), red);
  SendMessageW(combo_, WM_USER + 100, 1, 1);
  EXPECT_EQ(PixelOf(inner_, middle.x, middle.y), red);
  // Another option selected: no mark in the field.
  SendMessageW(combo_, CB_SETCURSEL, 0, 0);
  EXPECT_NE(PixelOf(inner_, middle.x, middle.y), red);
  SendMessageW(combo_, WM_USER + 101, 0, 1);
  EXPECT_EQ(PixelOf(inner_, middle.x, middle.y), red);
  SendMessageW(combo_, WM_USER + 101, 0, 0);
  for (WPARAM option : {0u, 1u, 2u}) {
    SendMessageW(combo_, CB_SETCURSEL, option, 0);
    EXPECT_NE(PixelOf(inner_, middle.x, middle.y), red) << option;
  }
}

TEST_F(MarkedComboTest, ADisabledControlShowsNoMarkAndGreyColours) {
  SendMessageW(combo_, WM_USER + 101, 0, 1);
  SendMessageW(combo_, CB_SETCURSEL, 1, 0);
  EnableWindow(combo_, FALSE);
  const POINT middle = MarkMiddle();
  EXPECT_EQ(PixelOf(inner_, middle.x, middle.y), GetSysColor(COLOR_BTNFACE));
}

TEST_F(MarkedComboTest, OptionsAreAsHighAsTestInTheParentsFont) {
  HDC dc = GetDC(dialog_);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog_, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, u"test", 4, &size);
  SelectObject(dc, old);
  ReleaseDC(dialog_, dc);
  ASSERT_GT(size.cy, 0);
  EXPECT_EQ(SendMessageW(combo_, CB_GETITEMHEIGHT, 0, 0), size.cy);
}

}  // namespace
