// The standard and common controls: one table per control of what is done
// to it (a message, or what a person does), its answer and the
// notifications its parent hears, in the order they come.
#include <functional>
#include <vector>

#include "tvrtest.h"
#include "win/commctrl.h"

namespace {

// What the parent heard: WM_COMMAND codes, WM_NOTIFY codes and scroll codes
// (each with the message, so the kinds stay apart).
std::vector<std::pair<UINT, UINT>> g_heard;
// What ParentProc answers to WM_NOTIFY. Non-zero refuses the change that the up-down or list view
// is asking about. Run does not reset it, so a row that sets it needs a later row to set it back
// before other changes are tried.
LRESULT g_notifyAnswer = 0;

// Records what arrives without recording which control sent it, so with several controls on the
// parent a row can also hear from a neighbour. WM_DELETEITEM is stored with the item's index
// rather than a code: {WM_DELETEITEM, 0} means item 0. WM_MEASUREITEM is answered but not
// recorded; its height of 21 is what the owner-draw rows look for.
LRESULT CALLBACK ParentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_COMMAND: g_heard.push_back({m, HIWORD(wp)}); return 0;
    case WM_NOTIFY: g_heard.push_back({m, reinterpret_cast<NMHDR*>(lp)->code}); return g_notifyAnswer;
    case WM_HSCROLL:
    case WM_VSCROLL: g_heard.push_back({m, LOWORD(wp)}); return 0;
    case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 21; return TRUE;
    case WM_DELETEITEM: g_heard.push_back({m, reinterpret_cast<DELETEITEMSTRUCT*>(lp)->itemID}); return TRUE;
    default: return DefWindowProcW(w, m, wp, lp);
  }
}

// One step on a control: act receives its handle, answer is compared with what act returns, and
// heard must match the whole of g_heard in order. An empty heard therefore asserts that the parent
// was told nothing.
struct Row {
  const char* name;
  std::function<LRESULT(HWND)> act;
  LRESULT answer;
  std::vector<std::pair<UINT, UINT>> heard;
};

// Cmd and Note build pairs in the form ParentProc stores, so an expected list compares directly
// with g_heard.
std::pair<UINT, UINT> Cmd(UINT code) { return {WM_COMMAND, code}; }
std::pair<UINT, UINT> Note(UINT code) { return {WM_NOTIFY, code}; }

class ControlsTest : public PlatTest {
 protected:
  // The two globals outlive a fixture, so they are reset for each test. The parent class must be
  // registered before the window is created, and the parent must exist before Make can give it
  // children.
  void SetUp() override {
    PlatTest::SetUp();
    g_heard.clear();
    g_notifyAnswer = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = u"Parent";
    ASSERT_NE(RegisterClassW(&wc), 0);
    parent_ = CreateWindowExW(0, u"Parent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                              nullptr);
  }
  // For a child window the menu argument carries the control ID, hence the cast. Creation order
  // also matters to callers: radio groups and the automatic buddy are worked out from the order of
  // the siblings. Controls in one test pass different IDs when more than one is made.
  HWND Make(const char16_t* cls, DWORD style, const char16_t* text = u"", int id = 100) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 100, 60, parent_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  // Runs the rows in order on one control: each row starts with nothing heard.
  static void Run(HWND control, const std::vector<Row>& rows) {
    // A fatal assertion leaves only Run, so the calling test still goes on with its later lines.
    ASSERT_NE(control, nullptr);
    for (const Row& row : rows) {
      g_heard.clear();
      // The control is not reset between rows, so each row starts from the state the previous one
      // left. Reordering or removing a row can change the answers of those after it.
      EXPECT_EQ(row.act(control), row.answer) << row.name;
      EXPECT_EQ(g_heard, row.heard) << row.name;
    }
  }
  // The values are captured now, but the message is sent only when Run reaches the row. A pointer
  // passed in lp must still be valid then, and it is read with the contents it has at that time.
  static std::function<LRESULT(HWND)> Send(UINT m, WPARAM wp = 0, LPARAM lp = 0) {
    return [=](HWND h) { return SendMessageW(h, m, wp, lp); };
  }
  // Only the pointer is kept, so the text must live until the row runs; string literals do.
  static std::function<LRESULT(HWND)> SendText(UINT m, WPARAM wp, const char16_t* text) {
    return [=](HWND h) { return SendMessageW(h, m, wp, reinterpret_cast<LPARAM>(text)); };
  }
  HWND parent_ = nullptr;
};

TEST_F(ControlsTest, PushButton) {
  HWND b = Make(u"Button", BS_PUSHBUTTON, u"OK");
  // The first click gives the button the focus, and that is why BST_FOCUS appears beside
  // BST_PUSHED later. The row that disables the button comes last, as it would stop clicks in any
  // row after it.
  Run(b, {
      {"a click tells the parent", [](HWND h) { return LRESULT(PlatClickWindow(h)); }, TRUE, {Cmd(BN_CLICKED)}},
      {"no check on a push button", Send(BM_SETCHECK, BST_CHECKED), 0, {}},
      {"and none to read", Send(BM_GETCHECK), BST_UNCHECKED, {}},
      {"asks to be pressed by Enter", Send(WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, {}},
      {"becomes the default", Send(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE), 0, {}},
      {"and says so", Send(WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON, {}},
      {"pushed state", Send(BM_SETSTATE, TRUE), 0, {}},
      {"reads back, with the focus the click gave", Send(BM_GETSTATE), BST_PUSHED | BST_FOCUS, {}},
      {"a disabled button hears no click", [](HWND h) { EnableWindow(h, FALSE); return SendMessageW(h, BM_CLICK, 0, 0); }, 0, {}},
  });
}

TEST_F(ControlsTest, CheckBoxes) {
  HWND b = Make(u"Button", BS_AUTOCHECKBOX, u"Collate");
  // The click clears the box because the first row had checked it. A two-state box given
  // BST_INDETERMINATE stores BST_CHECKED, so the state read back differs from the one sent.
  Run(b, {
      {"BM_SETCHECK says nothing", Send(BM_SETCHECK, BST_CHECKED), 0, {}},
      {"checked", Send(BM_GETCHECK), BST_CHECKED, {}},
      {"a click clears it and tells", [](HWND h) { return LRESULT(PlatClickWindow(h)); }, TRUE, {Cmd(BN_CLICKED)}},
      {"cleared", Send(BM_GETCHECK), BST_UNCHECKED, {}},
      {"indeterminate is checked for two states", Send(BM_SETCHECK, BST_INDETERMINATE), 0, {}},
      {"so", Send(BM_GETCHECK), BST_CHECKED, {}},
  });
  HWND manual = Make(u"Button", BS_CHECKBOX, u"Manual", 101);
  // BS_CHECKBOX leaves the toggling to its parent. ParentProc only records BN_CLICKED, so the box
  // stays clear.
  Run(manual, {
      {"a plain check box does not check itself", [](HWND h) { return LRESULT(PlatClickWindow(h)); }, TRUE, {Cmd(BN_CLICKED)}},
      {"still clear", Send(BM_GETCHECK), BST_UNCHECKED, {}},
  });
  HWND three = Make(u"Button", BS_AUTO3STATE, u"Three", 102);
  // Each row clicks and then reads the state in one step, so its answer is the new state: clear,
  // checked, indeterminate and clear again.
  Run(three, {
      {"first click checks", [](HWND h) { PlatClickWindow(h); return SendMessageW(h, BM_GETCHECK, 0, 0); }, BST_CHECKED, {Cmd(BN_CLICKED)}},
      {"second makes it indeterminate", [](HWND h) { PlatClickWindow(h); return SendMessageW(h, BM_GETCHECK, 0, 0); }, BST_INDETERMINATE, {Cmd(BN_CLICKED)}},
      {"third clears", [](HWND h) { PlatClickWindow(h); return SendMessageW(h, BM_GETCHECK, 0, 0); }, BST_UNCHECKED, {Cmd(BN_CLICKED)}},
  });
}

TEST_F(ControlsTest, RadioGroups) {
  // WS_GROUP starts a group that runs through the following siblings up to the next WS_GROUP.
  // Portrait and Landscape thus form one group, and the third button begins another. Making them
  // in a different order would change the groups.
  HWND a = Make(u"Button", BS_AUTORADIOBUTTON | WS_GROUP, u"Portrait", 1);
  HWND b = Make(u"Button", BS_AUTORADIOBUTTON, u"Landscape", 2);
  HWND other = Make(u"Button", BS_AUTORADIOBUTTON | WS_GROUP, u"Other group", 3);
  // Both are checked before the click so that its reach can be seen: the click on b must clear a
  // but leave other alone. BM_SETCHECK by itself sends the parent nothing.
  SendMessageW(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
  Run(b, {
      {"a click checks it", [](HWND h) { return LRESULT(PlatClickWindow(h)); }, TRUE, {Cmd(BN_CLICKED)}},
      {"checked", Send(BM_GETCHECK), BST_CHECKED, {}},
      {"a radio button's code", Send(WM_GETDLGCODE), DLGC_BUTTON | DLGC_RADIOBUTTON, {}},
  });
  EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);       // the group's other button
  EXPECT_EQ(SendMessageW(other, BM_GETCHECK, 0, 0), BST_CHECKED);     // another group keeps its own
  EXPECT_EQ(GetWindowLongW(b, GWL_STYLE) & WS_TABSTOP, WS_TABSTOP);   // the checked one is the tab stop
  EXPECT_EQ(GetWindowLongW(a, GWL_STYLE) & WS_TABSTOP, 0);
  // Works by ID over the range 1 to 2, which are the IDs given to Make above, and moves the check
  // back from button 2 to button 1.
  EXPECT_TRUE(CheckRadioButton(parent_, 1, 2, 1));
  EXPECT_EQ(IsDlgButtonChecked(parent_, 1), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(parent_, 2), static_cast<UINT>(BST_UNCHECKED));
  // A group box is of class Button too, but it takes no input, so its dialog code is that of a
  // static.
  HWND group = Make(u"Button", BS_GROUPBOX, u"Orientation", 4);
  EXPECT_EQ(SendMessageW(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(ControlsTest, Static) {
  HWND s = Make(u"Static", SS_LEFT | SS_NOTIFY, u"Paper size:");
  // "Paper size:" has 11 characters, and GetWindowTextW answers the length without the terminator.
  // STM_SETIMAGE answers the previous image, here none; 0x1234 is merely a number to read back.
  Run(s, {
      {"text", [](HWND h) { WCHAR t[32]; return LRESULT(GetWindowTextW(h, t, 32)); }, 11, {}},
      {"a click with SS_NOTIFY", Send(WM_LBUTTONDOWN), 0, {Cmd(STN_CLICKED)}},
      {"image kept", Send(STM_SETIMAGE, IMAGE_BITMAP, 0x1234), 0, {}},
      {"and answered", Send(STM_GETIMAGE, IMAGE_BITMAP), 0x1234, {}},
      {"a static takes no keys", Send(WM_GETDLGCODE), DLGC_STATIC, {}},
  });
}

TEST_F(ControlsTest, Edit) {
  HWND e = Make(u"Edit", ES_LEFT | ES_AUTOHSCROLL);
  // Typing "4567" under a limit of 3 ends with "456", so it replaced the earlier "12" rather than
  // adding to it. Each of the three accepted characters gives an EN_UPDATE and EN_CHANGE pair, and
  // the fourth gives only EN_MAXTEXT. Later, selecting 1 to 3 in "123456" covers "23"; one
  // backspace removes both and leaves "1456", length 4. EM_GETSEL packs the start in the low word
  // and the end in the high word.
  Run(e, {
      {"WM_SETTEXT of a single line tells", SendText(WM_SETTEXT, 0, u"12"), TRUE, {Cmd(EN_UPDATE), Cmd(EN_CHANGE)}},
      {"a limit", Send(EM_LIMITTEXT, 3), 0, {}},
      {"reads back", Send(EM_GETLIMITTEXT), 3, {}},
      {"typing up to the limit", [](HWND h) { return LRESULT(PlatTypeText(h, u"4567")); }, TRUE,
       {Cmd(EN_SETFOCUS), Cmd(EN_UPDATE), Cmd(EN_CHANGE), Cmd(EN_UPDATE), Cmd(EN_CHANGE), Cmd(EN_UPDATE),
        Cmd(EN_CHANGE), Cmd(EN_MAXTEXT)}},
      {"what fitted", [](HWND h) { WCHAR t[8]; GetWindowTextW(h, t, 8); return LRESULT(std::u16string(t) == u"456"); }, 1, {}},
      {"modified by typing", Send(EM_GETMODIFY), TRUE, {}},
      {"WM_SETTEXT passes the limit by", SendText(WM_SETTEXT, 0, u"123456"), TRUE, {Cmd(EN_UPDATE), Cmd(EN_CHANGE)}},
      {"and clears the modified mark", Send(EM_GETMODIFY), FALSE, {}},
      {"selection", Send(EM_SETSEL, 1, 3), 0, {}},
      {"reads back", Send(EM_GETSEL), MAKELRESULT(1, 3), {}},
      {"backspace deletes the selection", Send(WM_CHAR, VK_BACK), 0, {Cmd(EN_UPDATE), Cmd(EN_CHANGE)}},
      {"what is left", Send(WM_GETTEXTLENGTH), 4, {}},
  });
  HWND number = Make(u"Edit", ES_NUMBER, u"", 101);
  // WM_CHAR is sent straight to the control, so no focus change is heard. The refused letter
  // changes nothing and therefore brings neither EN_UPDATE nor EN_CHANGE.
  Run(number, {
      {"digits go in", Send(WM_CHAR, '7'), 0, {Cmd(EN_UPDATE), Cmd(EN_CHANGE)}},
      {"letters do not", Send(WM_CHAR, 'x'), 0, {}},
      {"only the digit", Send(WM_GETTEXTLENGTH), 1, {}},
  });
  HWND multi = Make(u"Edit", ES_MULTILINE | ES_WANTRETURN, u"", 102);
  Run(multi, {
      {"WM_SETTEXT of a multiline says nothing", SendText(WM_SETTEXT, 0, u"ab\r\ncde\r\nf"), TRUE, {}},
      {"three lines", Send(EM_GETLINECOUNT), 3, {}},
      {"the second starts at 4", Send(EM_LINEINDEX, 1), 4, {}},
      {"and is three long", Send(EM_LINELENGTH, 5), 3, {}},
      {"character 8 ends the second", Send(EM_LINEFROMCHAR, 8), 1, {}},
      {"character 9 is on the third", Send(EM_LINEFROMCHAR, 9), 2, {}},
      {"wants Enter", Send(WM_GETDLGCODE), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS, {}},
  });
}

TEST_F(ControlsTest, DropDownList) {
  HWND c = Make(u"ComboBox", CBS_DROPDOWNLIST | CBS_SORT);
  // CBS_SORT orders the three strings as A4, Legal, Letter, and later indexes rest on that.
  // Picking 2 selects Letter, and the up arrow then moves to Legal. The prefix "le" finds Legal at
  // 1 first, ignoring case, while the exact search fails because no item is just "le". The start
  // index of -1 searches from the top. "Letter" gives the length 6 at index 2 only because the
  // deletion comes afterwards.
  Run(c, {
      {"sorted add", SendText(CB_ADDSTRING, 0, u"Letter"), 0, {}},
      {"before it", SendText(CB_ADDSTRING, 0, u"A4"), 0, {}},
      {"between them", SendText(CB_ADDSTRING, 0, u"Legal"), 1, {}},
      {"item data", Send(CB_SETITEMDATA, 2, 5), TRUE, {}},
      {"reads back", Send(CB_GETITEMDATA, 2), 5, {}},
      {"CB_SETCURSEL sends no CBN_SELCHANGE", Send(CB_SETCURSEL, 1), 1, {}},
      {"selection", Send(CB_GETCURSEL), 1, {}},
      {"the field shows it", [](HWND h) { WCHAR t[16]; GetWindowTextW(h, t, 16); return LRESULT(std::u16string(t) == u"Legal"); }, 1, {}},
      {"a bad index clears", Send(CB_SETCURSEL, 9), CB_ERR, {}},
      {"nothing selected", Send(CB_GETCURSEL), CB_ERR, {}},
      {"a person's pick", [](HWND h) { return LRESULT(PlatChooseItem(h, 2)); }, TRUE,
       {Cmd(CBN_SETFOCUS), Cmd(CBN_DROPDOWN), Cmd(CBN_SELENDOK), Cmd(CBN_CLOSEUP), Cmd(CBN_SELCHANGE)}},
      {"the arrow key selects the previous", Send(WM_KEYDOWN, VK_UP), 0, {Cmd(CBN_SELCHANGE)}},
      {"find by prefix", SendText(CB_FINDSTRING, static_cast<WPARAM>(-1), u"le"), 1, {}},
      {"exact find", SendText(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), u"le"), CB_ERR, {}},
      {"CB_SELECTSTRING sends nothing either", SendText(CB_SELECTSTRING, static_cast<WPARAM>(-1), u"a"), 0, {}},
      {"text length", Send(CB_GETLBTEXTLEN, 2), 6, {}},
      {"delete answers the count left", Send(CB_DELETESTRING, 0), 2, {}},
      {"its text must name an item", SendText(WM_SETTEXT, 0, u"Tabloid"), CB_ERR, {}},
  });
}

TEST_F(ControlsTest, DropDownAndOwnerDrawCombos) {
  HWND c = Make(u"ComboBox", CBS_DROPDOWN);
  SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"1"));
  // Each typed character brings its own CBN_EDITUPDATE and CBN_EDITCHANGE, so "25" gives two pairs
  // after the focus. The list holds only "1", and typing free text selects no item.
  Run(c, {
      {"typing into the field", [](HWND h) { return LRESULT(PlatTypeText(h, u"25")); }, TRUE,
       {Cmd(CBN_SETFOCUS), Cmd(CBN_EDITUPDATE), Cmd(CBN_EDITCHANGE), Cmd(CBN_EDITUPDATE), Cmd(CBN_EDITCHANGE)}},
      {"what was typed", Send(WM_GETTEXTLENGTH), 2, {}},
      {"no item is selected", Send(CB_GETCURSEL), CB_ERR, {}},
  });
  // Without CBS_HASSTRINGS the lParam of CB_ADDSTRING is stored as the item's data and not read as
  // text. The plain number 0x77 can therefore be added, and CB_FINDSTRINGEXACT compares it as a
  // value.
  HWND od = Make(u"ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, u"", 101);
  Run(od, {
      {"the parent measured the items", Send(CB_GETITEMHEIGHT, 0), 21, {}},
      {"and the field", Send(CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)), 21, {}},
      {"without strings an item is its data", Send(CB_ADDSTRING, 0, 0x77), 0, {}},
      {"found by it", Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), 0x77), 0, {}},
      {"deleting tells the parent", Send(CB_DELETESTRING, 0), 0, {{WM_DELETEITEM, 0}}},
  });
}

TEST_F(ControlsTest, ListBoxes) {
  HWND l = Make(u"ListBox", LBS_NOTIFY);
  for (const char16_t* t : {u"Tray 1", u"Tray 2", u"Manual"}) SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  // The selection goes from 1 to 2 by the pick and back to 1 by the arrow, and only these two tell
  // the parent. Index -1 appends, so Envelope becomes item 3. The failed insert at 9 adds nothing,
  // which leaves four items.
  Run(l, {
      {"LB_SETCURSEL says nothing", Send(LB_SETCURSEL, 1), 1, {}},
      {"selection", Send(LB_GETCURSEL), 1, {}},
      {"a person's pick", [](HWND h) { return LRESULT(PlatChooseItem(h, 2)); }, TRUE, {Cmd(LBN_SETFOCUS), Cmd(LBN_SELCHANGE)}},
      {"picked", Send(LB_GETCURSEL), 2, {}},
      {"the arrow key moves it", Send(WM_KEYDOWN, VK_UP), 0, {Cmd(LBN_SELCHANGE)}},
      {"insert at the end", SendText(LB_INSERTSTRING, static_cast<WPARAM>(-1), u"Envelope"), 3, {}},
      {"past the end fails", SendText(LB_INSERTSTRING, 9, u"x"), LB_ERR, {}},
      {"count", Send(LB_GETCOUNT), 4, {}},
      {"a single list has no LB_SETSEL", Send(LB_SETSEL, TRUE, 0), LB_ERR, {}},
  });
  HWND multi = Make(u"ListBox", LBS_MULTIPLESEL | LBS_NOTIFY, u"", 101);
  for (const char16_t* t : {u"a", u"b", u"c"}) SendMessageW(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  // LB_SETSEL answers 0 on success here, not a count. Items 0 and 2 are selected, then the pick on
  // 0 turns it off, so one is left and LB_GETSELITEMS writes index 2 first. The LBN_KILLFOCUS
  // comes from the first list, which has held the focus since its own pick.
  Run(multi, {
      {"select two", [](HWND h) { SendMessageW(h, LB_SETSEL, TRUE, 0); return SendMessageW(h, LB_SETSEL, TRUE, 2); }, 0, {}},
      {"count them", Send(LB_GETSELCOUNT), 2, {}},
      {"a pick toggles (the other list loses the focus)", [](HWND h) { return LRESULT(PlatChooseItem(h, 0)); }, TRUE,
       {Cmd(LBN_KILLFOCUS), Cmd(LBN_SETFOCUS), Cmd(LBN_SELCHANGE)}},
      {"one left", Send(LB_GETSELCOUNT), 1, {}},
      {"which", [](HWND h) { int s[3] = {}; SendMessageW(h, LB_GETSELITEMS, 3, reinterpret_cast<LPARAM>(s)); return LRESULT(s[0]); }, 2, {}},
      {"a multiple list has no LB_SETCURSEL", Send(LB_SETCURSEL, 1), LB_ERR, {}},
  });
  HWND od = Make(u"ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, u"", 102);
  // LBS_HASSTRINGS makes the list keep text although the owner draws it. Resetting sends one
  // WM_DELETEITEM per item, so the single string gives a single entry for item 0.
  Run(od, {
      {"the parent measured the items", Send(LB_GETITEMHEIGHT), 21, {}},
      {"strings are kept", SendText(LB_ADDSTRING, 0, u"x"), 0, {}},
      {"reset tells of each item", Send(LB_RESETCONTENT), 0, {{WM_DELETEITEM, 0}}},
  });
}

TEST_F(ControlsTest, ScrollBar) {
  HWND s = Make(u"ScrollBar", SBS_HORZ);
  // SBM_SETPOS answers the position before the call: 0 for the first, then 4. The request for 40
  // is stored as 10, the end of the range. A key press sends the line code and then SB_ENDSCROLL,
  // and a real parent would set the new position itself; ParentProc does not.
  Run(s, {
      {"range", Send(SBM_SETRANGE, 0, 10), 0, {}},
      {"position answers the old", Send(SBM_SETPOS, 4), 0, {}},
      {"clamped to the range", Send(SBM_SETPOS, 40), 4, {}},
      {"reads back", Send(SBM_GETPOS), 10, {}},
      {"a key tells the parent, which moves it", Send(WM_KEYDOWN, VK_RIGHT), 0,
       {{WM_HSCROLL, SB_LINERIGHT}, {WM_HSCROLL, SB_ENDSCROLL}}},
      {"unmoved", Send(SBM_GETPOS), 10, {}},
  });
}

TEST_F(ControlsTest, UpDownWithBuddy) {
  // The edit must be made directly before the up-down, because UDS_AUTOBUDDY takes the previous
  // window as the buddy.
  HWND buddy = Make(u"Edit", ES_NUMBER, u"", 101);
  HWND u = Make(u"msctls_updown32", UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_AUTOBUDDY | UDS_ALIGNRIGHT);
  // Ignores the handle Run passes and reads the buddy's text as a number. std::stoi throws when
  // the text has no digits, so this may run only while the buddy shows a number.
  auto buddyText = [buddy](HWND) {
    WCHAR t[16];
    GetWindowTextW(buddy, t, 16);
    return LRESULT(std::stoi(Narrow(t)));
  };
  // UDM_SETRANGE packs the maximum in the low word and the minimum in the high word, so
  // MAKELPARAM(999, 1) is 1 to 999. UDM_GETPOS answers the position low and an error flag high:
  // with the buddy emptied, the position is still 6 and the flag is 1. The g_heard.clear calls
  // inside some rows drop what their own preparation caused, such as the EN_CHANGE from setting
  // the buddy's text. At 999 the arrow still notifies, but the position stays.
  Run(u, {
      {"the buddy is the window made before", Send(UDM_GETBUDDY), reinterpret_cast<LRESULT>(buddy), {}},
      {"range 1 to 999", Send(UDM_SETRANGE, 0, MAKELPARAM(999, 1)), 0, {}},
      {"a position answers the old; the buddy's text changes", Send(UDM_SETPOS, 0, MAKELPARAM(5, 0)), 0,
       {Cmd(EN_UPDATE), Cmd(EN_CHANGE)}},
      {"the buddy shows it", buddyText, 5, {}},
      {"the up arrow asks the parent, moves and tells", Send(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1)), 0,
       {Note(UDN_DELTAPOS), Cmd(EN_UPDATE), Cmd(EN_CHANGE), {WM_VSCROLL, SB_THUMBPOSITION}, {WM_VSCROLL, SB_ENDSCROLL}}},
      {"moved", Send(UDM_GETPOS), MAKELRESULT(6, 0), {}},
      {"a parent answering non-zero keeps it", [](HWND h) { g_notifyAnswer = 1; return SendMessageW(h, WM_KEYDOWN, VK_UP, 0); }, 0,
       {Note(UDN_DELTAPOS)}},
      {"kept", [](HWND h) { g_notifyAnswer = 0; return SendMessageW(h, UDM_GETPOS, 0, 0); }, MAKELRESULT(6, 0), {}},
      {"text that is no number is an error", [buddy](HWND h) { SetWindowTextW(buddy, u""); g_heard.clear(); return SendMessageW(h, UDM_GETPOS, 0, 0); },
       MAKELRESULT(6, 1), {}},
      {"the range's end holds", [](HWND h) { SendMessageW(h, UDM_SETPOS, 0, MAKELPARAM(999, 0)); g_heard.clear(); return SendMessageW(h, WM_KEYDOWN, VK_UP, 0); }, 0,
       {Note(UDN_DELTAPOS), Cmd(EN_UPDATE), Cmd(EN_CHANGE), {WM_VSCROLL, SB_THUMBPOSITION}, {WM_VSCROLL, SB_ENDSCROLL}}},
      {"still at the end", Send(UDM_GETPOS32), 999, {}},
  });
  // Both rectangles are in screen coordinates, so their edges can be compared directly.
  RECT ub, bb;
  GetWindowRect(u, &ub);
  GetWindowRect(buddy, &bb);
  EXPECT_EQ(ub.left, bb.right);  // the arrows sit at the buddy's right edge
  HWND big = Make(u"Edit", 0, u"", 103);
  // Made without UDS_AUTOBUDDY, so the buddy has to be set by message.
  HWND u2 = Make(u"msctls_updown32", UDS_SETBUDDYINT, u"", 104);
  SendMessageW(u2, UDM_SETBUDDY, reinterpret_cast<WPARAM>(big), 0);
  // The end of 100000 does not fit the 16-bit words of UDM_SETRANGE. This form takes the minimum
  // in wParam and the maximum in lParam. It comes before the position, which must lie inside the
  // range. The comma in "12,345" appears because UDS_NOTHOUSANDS is not set.
  SendMessageW(u2, UDM_SETRANGE32, 0, 100000);
  SendMessageW(u2, UDM_SETPOS32, 0, 12345);
  WCHAR t[16];
  GetWindowTextW(big, t, 16);
  EXPECT_EQ(std::u16string(t), u"12,345");
}

TEST_F(ControlsTest, TrackBarAndProgress) {
  HWND t = Make(u"msctls_trackbar32", TBS_HORZ);
  // The line key moves 10 to 11. TBM_SETPAGESIZE answers the old page size, 20, and sets 25, so
  // the first page key moves 11 to 36. The second would reach 61 and stops at 50; its
  // notifications are cleared inside the row, which checks the position only.
  Run(t, {
      {"range", Send(TBM_SETRANGE, TRUE, MAKELPARAM(0, 50)), 0, {}},
      {"TBM_SETPOS says nothing", Send(TBM_SETPOS, TRUE, 10), 0, {}},
      {"reads back", Send(TBM_GETPOS), 10, {}},
      {"a key moves and tells", Send(WM_KEYDOWN, VK_RIGHT), 0, {{WM_HSCROLL, TB_LINEDOWN}, {WM_HSCROLL, TB_ENDTRACK}}},
      {"by a line", Send(TBM_GETPOS), 11, {}},
      {"page size", Send(TBM_SETPAGESIZE, 0, 25), 20, {}},
      {"a page", Send(WM_KEYDOWN, VK_NEXT), 0, {{WM_HSCROLL, TB_PAGEDOWN}, {WM_HSCROLL, TB_ENDTRACK}}},
      {"clamped at the end", [](HWND h) { SendMessageW(h, WM_KEYDOWN, VK_NEXT, 0); g_heard.clear(); return SendMessageW(h, TBM_GETPOS, 0, 0); }, 50, {}},
  });
  HWND p = Make(u"msctls_progress32", 0, u"", 101);
  // The first answer shows the starting range, 0 to 100, packed low and high. Stepping by 60 from
  // 150 gives 210, which is 10 past the end of 200, and the bar wraps to 10 rather than stopping.
  // PBM_SETPOS behaves differently: 500 is held at 200.
  Run(p, {
      {"range answers the old", Send(PBM_SETRANGE, 0, MAKELPARAM(0, 200)), MAKELRESULT(0, 100), {}},
      {"position answers the old", Send(PBM_SETPOS, 150), 0, {}},
      {"step answers the old", Send(PBM_SETSTEP, 60), 10, {}},
      {"stepping past the end starts over", Send(PBM_STEPIT), 150, {}},
      {"from the beginning", Send(PBM_GETPOS), 10, {}},
      {"clamped", [](HWND h) { SendMessageW(h, PBM_SETPOS, 500, 0); return SendMessageW(h, PBM_GETPOS, 0, 0); }, 200, {}},
  });
}

TEST_F(ControlsTest, HeaderAndListViewReport) {
  HWND lv = Make(u"SysListView32", LVS_REPORT | LVS_SINGLESEL);
  LVCOLUMNW col{LVCF_TEXT | LVCF_WIDTH, 0, 80, const_cast<LPWSTR>(u"Form"), 0, 0, 0, 0};
  // The initialisers follow the field order, so the 9 is lParam, which is read back at the end.
  // The sub-item record below names item 0, column 1.
  LVITEMW item{LVIF_TEXT | LVIF_PARAM, 0, 0, 0, 0, const_cast<LPWSTR>(u"A4"), 0, 0, 9, 0};
  LVITEMW second{LVIF_TEXT, 1, 0, 0, 0, const_cast<LPWSTR>(u"Letter"), 0, 0, 0, 0};
  LVITEMW sub{LVIF_TEXT, 0, 1, 0, 0, const_cast<LPWSTR>(u"210 x 297"), 0, 0, 0, 0};
  // LVM_SETITEMSTATE takes the item from wParam, so one record serves both items. stateMask names
  // the bits to change and state gives their new values; with the mask kept, a state of 0
  // deselects.
  LVITEMW select{LVIF_STATE, 0, 0, LVIS_SELECTED, LVIS_SELECTED, nullptr, 0, 0, 0, 0};
  // Moving the selection changes two items, one losing it and one gaining it, hence two pairs of
  // notifications. When the parent answers non-zero to LVN_ITEMCHANGING, the change is dropped and
  // no LVN_ITEMCHANGED follows. That row sets select.state to 0 through its reference, so a later
  // row using the same record would deselect. Item 1 is deleted, which leaves item 0 for the reads
  // below.
  Run(lv, {
      {"a column", Send(LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col)), 0, {}},
      {"a second", Send(LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&col)), 1, {}},
      {"an item tells", Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0, {Note(LVN_INSERTITEM)}},
      {"another", Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&second)), 1, {Note(LVN_INSERTITEM)}},
      {"a sub-item's text", Send(LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&sub)), TRUE, {}},
      {"selecting tells before and after", Send(LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select)), TRUE,
       {Note(LVN_ITEMCHANGING), Note(LVN_ITEMCHANGED)}},
      {"one selected", Send(LVM_GETSELECTEDCOUNT), 1, {}},
      {"the next selected", Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1, {}},
      {"a single-selection list gives it up for another",
       Send(LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select)), TRUE,
       {Note(LVN_ITEMCHANGING), Note(LVN_ITEMCHANGED), Note(LVN_ITEMCHANGING), Note(LVN_ITEMCHANGED)}},
      {"a refused change stays undone",
       [&select](HWND h) { g_notifyAnswer = 1; select.state = 0; return SendMessageW(h, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select)); },
       FALSE, {Note(LVN_ITEMCHANGING)}},
      {"still selected", [](HWND h) { g_notifyAnswer = 0; return SendMessageW(h, LVM_GETITEMSTATE, 0, LVIS_SELECTED); }, LVIS_SELECTED, {}},
      {"delete tells", Send(LVM_DELETEITEM, 1), TRUE, {Note(LVN_DELETEITEM)}},
      {"count", Send(LVM_GETITEMCOUNT), 1, {}},
  });
  WCHAR text[16];
  // Asks for column 1's text together with lParam. The value belongs to the whole item, so 9 comes
  // back although a sub-item is named. 16 is the buffer's size in characters.
  LVITEMW get{LVIF_TEXT | LVIF_PARAM, 0, 1, 0, 0, text, 16, 0, 0, 0};
  ASSERT_TRUE(SendMessageW(lv, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get)));
  EXPECT_EQ(std::u16string(text), u"210 x 297");
  EXPECT_EQ(get.lParam, 9);
  HWND h = Make(u"SysHeader32", HDS_BUTTONS, u"", 101);
  // The column is 50 wide from the left edge, so the click at x = 10 lands on it.
  HDITEMW hi{HDI_TEXT | HDI_WIDTH, 50, const_cast<LPWSTR>(u"Name"), nullptr, 0, 0, 0, 0, 0, 0, nullptr};
  Run(h, {
      {"a column", Send(HDM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&hi)), 0, {}},
      {"count", Send(HDM_GETITEMCOUNT), 1, {}},
      {"a click on it tells", Send(WM_LBUTTONDOWN, 0, MAKELPARAM(10, 5)), 0, {Note(HDN_ITEMCLICKW)}},
  });
}

}  // namespace
