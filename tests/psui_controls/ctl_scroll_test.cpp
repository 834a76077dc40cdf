// Tests of the numeric field: the number shown in the user's separators
// with its unit, what a person types read back in scaled units, the range
// check and its message boxes, the arrows, the notifications of the page,
// the layout and the frame's pixels.
#include <string>

#include "controltest.h"
#include "psui/pages/ctl_scroll.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/files.h"

namespace {

// Drives a numeric field inside a dialog with the messages a page would send. Configure sets the
// range, decimals, sign, unit, reset value and error code first; a test then sets a value or types
// into the edit and brings on the check by leaving the field, painting it, clicking an arrow or
// sending TSM_CHECKVALUE. The results are read from the edit's text, the arrows' position, the
// field's answers, the recorded message boxes and the notices the parent received. Values travel
// as scaled whole numbers, so 2345 with two decimals stands for 23.45.
constexpr WORD kFieldId = 10;

// Holds one dialog and borrowed handles to the field and its two children, the edit (id 1) and the
// arrows (id 2). Only dialog_ is destroyed here; the other windows go with it.
class ScrollTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Fixing both separators before the field exists keeps the expected texts independent of the
    // settings the machine happens to have.
    WriteProfileStringW(u"intl", u"sDecimal", u".");
    WriteProfileStringW(u"intl", u"sThousand", u",");
    // Besides the field, the dialog needs the two check boxes that choose the unit of measured
    // errors and an OK button that can take the focus away from the field.
    dialog_ = MakeDialog({{u"TvrScroll", u"", kFieldId, WS_TABSTOP, 10, 10, 60, 14},
                          {u"Button", u"Inches", 242, BS_AUTOCHECKBOX, 10, 40, 60, 10},
                          {u"Button", u"Inches", 3147, BS_AUTOCHECKBOX, 10, 52, 60, 10},
                          {u"Button", u"OK", IDOK, BS_PUSHBUTTON | WS_TABSTOP, 100, 10, 40, 14}});
    ASSERT_NE(dialog_, nullptr);
    field_ = GetDlgItem(dialog_, kFieldId);
    ASSERT_NE(field_, nullptr);
    edit_ = GetDlgItem(field_, 1);
    arrows_ = GetDlgItem(field_, 2);
    ASSERT_NE(edit_, nullptr);
    ASSERT_NE(arrows_, nullptr);
    // The dialog gave the field the focus; the tests start with it elsewhere
    // and the field untouched, as a page leaves it after loading its values.
    SetFocus(GetDlgItem(dialog_, IDOK));
    SendMessageW(field_, TSM_CLEARTOUCHED, 0, 0);
    // Cleared last, so that notices caused by the focus moves of the set-up cannot be counted by a
    // test.
    notices.clear();
  }
  void TearDown() override {
    // Null when the set-up failed early or when a test has already destroyed the dialog itself.
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    ControlTest::TearDown();
  }
  // Sets the field up as the pages do.
  void Configure(LONG minimum, LONG maximum, WORD decimals, bool isSigned, const char* unit, SHORT reset,
                 WORD errorCode) {
    // The message carries a pointer to minimum and maximum in this order, both in scaled units:
    // 1.0 to 10.0 with one decimal is {10, 100}.
    const LONG range[2] = {minimum, maximum};
    SendMessageW(field_, TSM_SETRANGE, 0, reinterpret_cast<LPARAM>(range));
    SendMessageW(field_, TSM_SETDECIMALS, decimals, 0);
    SendMessageW(field_, TSM_SETSIGNED, isSigned ? 1 : 0, 0);
    SendMessageW(field_, TSM_SETUNIT, reinterpret_cast<WPARAM>(unit), 0);
    // The cast to WORD keeps a negative number to its low 16 bits, so -5 travels as 0xFFFB instead
    // of being sign-extended over the whole WPARAM.
    SendMessageW(field_, TSM_SETRESET, static_cast<WORD>(reset), 0);
    SendMessageW(field_, TSM_SETERRORCODE, errorCode, 0);
  }
  // Reads what the edit displays, which can differ from the field's value until the field has
  // parsed or painted. Texts longer than 63 characters would be cut.
  std::string Text() const {
    char text[64] = {};
    GetWindowTextA(edit_, text, sizeof text);
    return text;
  }
  // The person clicks the upper or lower half of the arrows.
  void ClickArrow(bool up) {
    RECT r{};
    GetClientRect(arrows_, &r);
    // One pixel inside the top edge falls on the up arrow, and just above the bottom edge on the
    // down arrow.
    const int y = up ? 1 : r.bottom - 2;
    SendMessageW(arrows_, WM_LBUTTONDOWN, 0, MAKELPARAM(r.right / 2, y));
    SendMessageW(arrows_, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, y));
  }
  HWND dialog_ = nullptr, field_ = nullptr, edit_ = nullptr, arrows_ = nullptr;
};

TEST_F(ScrollTest, ValuesAreShownInTheUsersSeparatorsWithTheUnit) {
  struct Row {
    const char* name;
    WORD decimals;
    bool isSigned;
    const char* unit;
    SHORT value;
    const char* shown;
  };
  // The value is divided by ten to the number of decimals: 5 with two decimals needs a padded
  // fraction, 0.05, and -5 with one decimal must keep its sign although the whole part is 0. A
  // unit of one blank leaves no trailing space in the text.
  const Row rows[] = {
      {"two decimals and a unit", 2, false, "mm", 2345, "23.45 mm"},
      {"thousands without decimals", 0, false, " ", 12345, "12,345"},
      {"three digits keep no separator", 0, false, " ", 999, "999"},
      {"leading zeros of the fraction", 2, false, "mm", 5, "0.05 mm"},
      {"negative tenths", 1, true, " ", -5, "-0.5"},
      {"negative with whole units", 1, true, " ", -15, "-1.5"},
      {"no unit set", 0, false, "", 7, "7"},
  };
  for (const Row& row : rows) {
    // The range spans all signed 16-bit values, so no row can fail the range check when the field
    // is painted.
    Configure(-32768, 32767, row.decimals, row.isSigned, row.unit, 0, 0);
    SendMessageW(field_, TSM_SETVALUE, static_cast<WORD>(row.value), 0);
    EXPECT_EQ(Text(), row.shown) << row.name;
    UpdateWindow(field_);  // painting parses and shows it again
    EXPECT_EQ(Text(), row.shown) << row.name;
    // The answer must come back sign-extended: -5 was sent as 0xFFFB and has to compare equal to
    // -5 here.
    EXPECT_EQ(SendMessageW(field_, TSM_GETVALUE, 0, 0), row.value) << row.name;
  }
}

TEST_F(ScrollTest, OtherSeparatorsAreReadAtEveryPaint) {
  Configure(0, 32767, 2, false, "mm", 0, 0);
  // This text is made with the old separators and stays in the edit while the settings change
  // underneath it.
  SendMessageW(field_, TSM_SETVALUE, 2345, 0);
  WriteProfileStringW(u"intl", u"sDecimal", u",");
  WriteProfileStringW(u"intl", u"sThousand", u".");
  SendMessageW(field_, TSM_SETVALUE, 2345, 0);
  EXPECT_EQ(Text(), "23.45 mm");  // not painted yet
  // Without the invalidation UpdateWindow would have nothing to paint, and the new separators
  // would not be picked up. On reading, the point of "23.45" now counts as a thousands separator,
  // so the whole part becomes 2345 and the fraction 00.
  InvalidateRect(field_, nullptr, TRUE);
  UpdateWindow(field_);
  // The text of the old separators is read with the new ones: 2345 hundredths.
  EXPECT_EQ(Text(), "2.345,00 mm");
}

TEST_F(ScrollTest, WithoutTheUsersSettingsTheSeparatorsArePointAndComma) {
  // A null key name deletes the whole section, so neither separator has an entry left.
  WriteProfileStringW(u"intl", nullptr, nullptr);
  Configure(0, 32767, 0, false, " ", 0, 0);
  SendMessageW(field_, TSM_SETVALUE, 9999, 0);
  EXPECT_EQ(Text(), "9,999");
  Configure(0, 32767, 2, false, "mm", 0, 0);
  SendMessageW(field_, TSM_SETVALUE, 1250, 0);
  EXPECT_EQ(Text(), "12.50 mm");
}

TEST_F(ScrollTest, TypedTextIsReadInScaledUnits) {
  struct Row {
    const char* name;
    WORD decimals;
    bool isSigned;
    const char16_t* typed;
    LRESULT value;
  };
  // Typed text is scaled by the decimals: "1.5" with two decimals is 1 * 100 + 50 = 150, and
  // "1.234" keeps two digits, 1 * 100 + 23 = 123. Text that is no number for the field answers
  // kScrollInvalid; "-5" is a value or invalid depending on the sign setting alone.
  const Row rows[] = {
      {"whole units", 2, false, u"2", 200},
      {"one decimal digit", 2, false, u"1.5", 150},
      {"extra digits are dropped", 2, false, u"1.234", 123},
      {"the unit is left out", 2, false, u"3.5 mm", 350},
      {"thousands separators", 0, false, u"1,234", 1234},
      {"a signed whole number", 0, true, u"-5", -5},
      {"a minus sign in an unsigned field", 0, false, u"-5", kScrollInvalid},
      {"letters", 0, false, u"12a", kScrollInvalid},
  };
  for (const Row& row : rows) {
    Configure(-32768, 32767, row.decimals, row.isSigned, "mm", 0, 0);
    SendMessageW(field_, TSM_SETVALUE, 0, 0);
    // The expected values hold only if the typing replaces the text shown for 0, such as "0.00
    // mm", instead of adding to it.
    ASSERT_TRUE(PlatTypeText(edit_, row.typed)) << row.name;
    EXPECT_EQ(SendMessageW(field_, TSM_GETVALUE, 0, 0), row.value) << row.name;
  }
}

TEST_F(ScrollTest, LeavingAFieldWithDecimalsShowsTheTypedNumber) {
  Configure(0, 10000, 2, false, "mm", 0, 446);
  SendMessageW(field_, TSM_SETVALUE, 0, 0);
  ASSERT_TRUE(PlatTypeText(edit_, u"2"));
  SetFocus(GetDlgItem(dialog_, IDOK));
  // With decimals the typed number is shown in full form once the field has painted, so the paint
  // is forced before the text is read.
  UpdateWindow(field_);
  EXPECT_EQ(Text(), "2.00 mm");
  EXPECT_EQ(SendMessageW(field_, TSM_GETVALUE, 0, 0), 200);
  // The arrows must follow the typed number in scaled units, 2.00 as 200, or their next step would
  // start from the old 0. LOWORD drops the high word, in which UDM_GETPOS reports errors.
  EXPECT_EQ(LOWORD(SendMessageW(arrows_, UDM_GETPOS, 0, 0)), 200);
  EXPECT_TRUE(PlatMessageBoxes().empty());
}

// Without decimals, leaving the field is enough to run the check; no paint is needed. The
// unreadable "-5" gives one box, and both the text and the arrows take the reset value 1, not the
// earlier 5.
TEST_F(ScrollTest, AMinusSignInAnUnsignedFieldResetsTheArrowsWithTheError) {
  Configure(1, 9999, 0, false, " ", 1, 809);
  SendMessageW(field_, TSM_SETVALUE, 5, 0);
  ASSERT_TRUE(PlatTypeText(edit_, u"-5"));
  SetFocus(GetDlgItem(dialog_, IDOK));
  auto boxes = PlatMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // Code 809 selects this sentence, while its limits are those given to Configure.
  EXPECT_EQ(boxes[0].text, "Enter a number of copies from 1 to 9999.");
  EXPECT_EQ(boxes[0].caption, "Settings");
  EXPECT_EQ(Text(), "1");
  EXPECT_EQ(LOWORD(SendMessageW(arrows_, UDM_GETPOS, 0, 0)), 1);
  EXPECT_EQ(SendMessageW(field_, TSM_GETVALUEREAD, 0, 0), 0);
}

TEST_F(ScrollTest, LeavingAValidFieldWithoutDecimalsMarksTheValueRead) {
  Configure(1, 9999, 0, false, " ", 1, 809);
  SendMessageW(field_, TSM_SETVALUE, 5, 0);
  // 0 lies below the minimum of 1, so leaving the field fails the check and the value is not
  // marked as read.
  ASSERT_TRUE(PlatTypeText(edit_, u"0"));
  SetFocus(GetDlgItem(dialog_, IDOK));
  EXPECT_EQ(SendMessageW(field_, TSM_GETVALUEREAD, 0, 0), 0);
  // Drops the box of the failed check, so that the emptiness test below speaks only for the 42.
  PlatClearMessageBoxes();
  ASSERT_TRUE(PlatTypeText(edit_, u"42"));
  SetFocus(GetDlgItem(dialog_, IDOK));
  EXPECT_EQ(SendMessageW(field_, TSM_GETVALUEREAD, 0, 0), 1);
  EXPECT_TRUE(PlatMessageBoxes().empty());
  EXPECT_EQ(SendMessageW(field_, TSM_GETVALUE, 0, 0), 42);
}

TEST_F(ScrollTest, TheRangeCheckAnswersAndReports) {
  struct Row {
    const char* name;
    WORD decimals;
    const char16_t* typed;
    WPARAM mode;
    BOOL valid;
    size_t boxes;
  };
  // The answer and the box are separate results: with decimals, mode 0 answers FALSE silently, and
  // mode 2 shows the box for the same text.
  const Row rows[] = {
      {"inside the range", 0, u"50", 0, TRUE, 0},
      {"above the range", 0, u"150", 0, FALSE, 1},
      {"below the range", 0, u"0", 0, FALSE, 1},
      {"decimals say nothing by themselves", 1, u"15.5", 0, FALSE, 0},
      {"decimals report when asked", 1, u"15.5", 2, FALSE, 1},
      {"decimals inside the range", 1, u"9.5", 2, TRUE, 0},
  };
  for (const Row& row : rows) {
    PlatClearMessageBoxes();
    // The limits are scaled like the value. With one decimal, 10 to 100 means 1.0 to 10.0, so
    // "15.5" is read as 155 and fails while "9.5" is read as 95 and passes.
    Configure(row.decimals == 0 ? 1 : 10, 100, row.decimals, false, " ", 20, 809);
    SendMessageW(field_, TSM_SETVALUE, 20, 0);
    ASSERT_TRUE(PlatTypeText(edit_, row.typed)) << row.name;
    EXPECT_EQ(SendMessageW(field_, TSM_CHECKVALUE, row.mode, 0), row.valid) << row.name;
    EXPECT_EQ(PlatMessageBoxes().size(), row.boxes) << row.name;
    // A reported error also puts the arrows on the reset value and leaves the focus in the edit,
    // ready for another try.
    if (row.boxes != 0) {
      EXPECT_EQ(LOWORD(SendMessageW(arrows_, UDM_GETPOS, 0, 0)), 20) << row.name;
      EXPECT_EQ(GetFocus(), edit_) << row.name;
    }
  }
}

TEST_F(ScrollTest, MeasuredErrorsFollowTheUnitCheckBox) {
  struct Row {
    const char* name;
    WORD code;
    int box;
    bool inches;
    const char* text;
  };
  // These codes take their limits from the kind of error, not from the field's range of 1 to 10.
  // Both forms state the same length: 9.0 in * 25.4 = 228.6 mm and 2.0 in * 25.4 = 50.8 mm.
  const Row rows[] = {
      {"stamp size in inches", 445, 242, true, "Enter a value from 9.0 in to 9.0 in."},
      {"stamp size in millimetres", 445, 242, false, "Enter a value from 228.6 mm to 228.6 mm."},
      {"poster overlap in inches", 1616, 3147, true, "The overlap must be from 0.0 in to 2.0 in."},
      {"poster overlap in millimetres", 1616, 3147, false, "The overlap must be from 0.0 mm to 50.8 mm."},
  };
  for (const Row& row : rows) {
    PlatClearMessageBoxes();
    // The box belongs to the dialog, not to the field, and must be set before the check that
    // builds the text.
    CheckDlgButton(dialog_, row.box, row.inches ? BST_CHECKED : BST_UNCHECKED);
    Configure(1, 10, 0, false, " ", 1, row.code);
    SendMessageW(field_, TSM_SETVALUE, 5, 0);
    ASSERT_TRUE(PlatTypeText(edit_, u"99")) << row.name;
    EXPECT_FALSE(SendMessageW(field_, TSM_CHECKVALUE, 0, 0)) << row.name;
    auto boxes = PlatMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << row.name;
    EXPECT_EQ(boxes[0].text, row.text) << row.name;
  }
}

// A code without a message still answers FALSE and still resets the text to 1; only the box is
// left out.
TEST_F(ScrollTest, CodesWithoutABoxShowNothing) {
  Configure(1, 10, 0, false, " ", 1, 444);
  ASSERT_TRUE(PlatTypeText(edit_, u"99"));
  EXPECT_FALSE(SendMessageW(field_, TSM_CHECKVALUE, 0, 0));
  EXPECT_TRUE(PlatMessageBoxes().empty());
  EXPECT_EQ(Text(), "1");
}

TEST_F(ScrollTest, TheArrowsStepFromTheCheckedValue) {
  Configure(0, 10000, 2, false, "mm", 0, 446);
  SendMessageW(field_, TSM_SETVALUE, 2345, 0);
  UpdateWindow(field_);
  ClickArrow(true);
  UpdateWindow(field_);
  EXPECT_EQ(Text(), "23.46 mm");
  // A typed "2" is 2.00: the arrows go on from 200.
  ASSERT_TRUE(PlatTypeText(edit_, u"2"));
  // The click has to read the typed text before stepping: 200 - 1 = 199, shown as 1.99. A step
  // from the arrows' former position, 2346, would give 23.45 instead.
  ClickArrow(false);
  UpdateWindow(field_);
  EXPECT_EQ(Text(), "1.99 mm");
  EXPECT_TRUE(PlatMessageBoxes().empty());
}

TEST_F(ScrollTest, TheArrowsRefuseValuesBeyondSixteenBits) {
  // The maximum is set above 32767, so 32768 lies inside the range and can be refused only for not
  // fitting a signed 16-bit value. The reset value 3 differs from the 10 set next, which tells a
  // reset from a return to the old value.
  Configure(0, 100000, 0, false, " ", 3, 809);
  SendMessageW(field_, TSM_SETVALUE, 10, 0);
  ASSERT_TRUE(PlatTypeText(edit_, u"32768"));
  ClickArrow(true);
  ASSERT_EQ(PlatMessageBoxes().size(), 1u);
  UpdateWindow(field_);
  EXPECT_EQ(Text(), "3");
  EXPECT_EQ(GetFocus(), edit_);
}

TEST_F(ScrollTest, ThePageHearsFocusAndChangesOnceTouched) {
  Configure(1, 9999, 0, false, " ", 1, 809);
  SendMessageW(field_, TSM_SETVALUE, 5, 0);
  EXPECT_TRUE(notices.empty());  // untouched: set values say nothing
  ASSERT_TRUE(PlatTypeText(edit_, u"7"));
  // The whole list is compared, so the order counts, and one typed character must cause exactly
  // one change notice.
  const std::vector<Notice> expected = {{kFieldId, EN_SETFOCUS, field_}, {kFieldId, EN_CHANGE, field_}};
  EXPECT_EQ(notices, expected);
  notices.clear();
  // The field keeps the focus here, which shows that the touched state is separate from having the
  // focus.
  SendMessageW(field_, TSM_CLEARTOUCHED, 0, 0);
  SendMessageW(field_, TSM_SETVALUE, 9, 0);
  EXPECT_TRUE(notices.empty());
  SendMessageW(edit_, WM_CHAR, u'1', 0);  // still focused: typing after a reload counts again only once touched
  EXPECT_TRUE(notices.empty());
  // Using the arrows touches the field again. Only the last notice is checked, since others may
  // come before the change.
  ClickArrow(true);
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back(), (Notice{kFieldId, EN_CHANGE, field_}));
}

TEST_F(ScrollTest, FocusGoesToTheEditWithItsTextSelected) {
  Configure(1, 9999, 0, false, " ", 1, 809);
  SendMessageW(field_, TSM_SETVALUE, 123, 0);
  SetFocus(field_);
  EXPECT_EQ(GetFocus(), edit_);
  // Starts from values no selection of "123" could give, so the test fails if EM_GETSEL writes
  // nothing. The end is the position after the last selected character, hence 3.
  DWORD start = 1, end = 0;
  SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u);
}

TEST_F(ScrollTest, LimitEnableFontAndHelpReachTheChildrenAndParent) {
  SendMessageW(field_, TSM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessageW(edit_, EM_GETLIMITTEXT, 0, 0), 5);
  EnableWindow(field_, FALSE);
  EXPECT_FALSE(IsWindowEnabled(edit_));
  EXPECT_FALSE(IsWindowEnabled(arrows_));
  EnableWindow(field_, TRUE);
  EXPECT_TRUE(IsWindowEnabled(edit_));
  EXPECT_TRUE(IsWindowEnabled(arrows_));
  EXPECT_EQ(SendMessageW(field_, WM_GETFONT, 0, 0), SendMessageW(dialog_, WM_GETFONT, 0, 0));
  EXPECT_EQ(SendMessageW(edit_, WM_GETFONT, 0, 0), SendMessageW(dialog_, WM_GETFONT, 0, 0));
  const LONG style = GetWindowLongW(arrows_, GWL_STYLE);
  // UDS_SETBUDDYINT lets the arrows write their position into the edit, and UDS_NOTHOUSANDS keeps
  // them from adding separators of their own, as the field does its own formatting.
  const LONG wanted = WS_BORDER | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
  EXPECT_EQ(style & wanted, wanted);
  EXPECT_EQ(SendMessageW(arrows_, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(edit_));
}

TEST_F(ScrollTest, HelpReachesThePageAsTheFields) {
  // The record names the edit as the source, with its id 1, which in the dialog is also the value
  // of IDOK. The page must therefore get the field's handle in place of the edit's.
  HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, 1, edit_, 0, {0, 0}};
  SendMessageW(field_, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
  EXPECT_EQ(helpItem, field_);
}

TEST_F(ScrollTest, NewArrowsRunFromMinusOneThousandToTenThousand) {
  // UDM_GETRANGE packs the maximum into the low word and the minimum into the high word; the cast
  // keeps -1000 to 16 bits.
  EXPECT_EQ(SendMessageW(arrows_, UDM_GETRANGE, 0, 0), MAKELRESULT(10000, static_cast<WORD>(-1000)));
  const LONG range[2] = {1, 9999};
  SendMessageW(field_, TSM_SETRANGE, 0, reinterpret_cast<LPARAM>(range));
  int low = 0, high = 0;
  SendMessageW(arrows_, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 9999);
}

// 60 x 14 dialog units are 90 x 23 pixels.
TEST_F(ScrollTest, TheEditAndArrowsSitInsideTheFrame) {
  RECT field{}, edit{}, arrows{};
  GetClientRect(field_, &field);
  ASSERT_EQ(field.right, 90);
  ASSERT_EQ(field.bottom, 23);
  GetWindowRect(edit_, &edit);
  GetWindowRect(arrows_, &arrows);
  // A RECT is passed as its two corner points, here mapped from the screen to the field's client
  // area.
  MapWindowPoints(nullptr, field_, reinterpret_cast<POINT*>(&edit), 2);
  MapWindowPoints(nullptr, field_, reinterpret_cast<POINT*>(&arrows), 2);
  EXPECT_EQ(edit.left, 3);
  EXPECT_EQ(edit.top, 3);
  // The edit is 69 pixels wide and ends at 3 + 69 = 72, exactly where the arrows begin, so the two
  // neither overlap nor leave a gap.
  EXPECT_EQ(edit.right - edit.left, 90 - 2 - 19);
  // The edit covers rows 3 to 19, which keeps it clear of the frame's bottom line in row 21.
  EXPECT_EQ(edit.bottom - edit.top, 23 - 2 - 4);
  EXPECT_EQ(arrows.left, 90 - 1 - 17);
  EXPECT_EQ(arrows.top, 1);
  EXPECT_EQ(arrows.right - arrows.left, 17);
  EXPECT_EQ(arrows.bottom - arrows.top, 21);
}

TEST_F(ScrollTest, TheFrameIsSunken) {
  const COLORREF grey = RGB(122, 122, 122), black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  EXPECT_EQ(PixelOf(field_, 1, 10), grey);
  EXPECT_EQ(PixelOf(field_, 2, 10), black);
  EXPECT_EQ(PixelOf(field_, 30, 1), grey);
  EXPECT_EQ(PixelOf(field_, 30, 2), black);
  EXPECT_EQ(PixelOf(field_, 30, 21), white);  // the bottom line, 2 above the bottom edge
  // The outermost column lies outside the sunken lines and shows the dialog's face colour.
  EXPECT_EQ(PixelOf(field_, 0, 10), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ScrollTest, DestroyingTheDialogTakesTheFieldsChildren) {
  DestroyWindow(dialog_);
  // Keeps TearDown from destroying the dialog a second time.
  dialog_ = nullptr;
  EXPECT_FALSE(IsWindow(field_));
  EXPECT_FALSE(IsWindow(edit_));
  EXPECT_FALSE(IsWindow(arrows_));
}

}  // namespace
