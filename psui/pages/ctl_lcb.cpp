// The list of combo boxes ("listofcomboboxes"): a vertically scrolled stack
// of marked combo boxes, one per row, with its scroll bar, the rows' messages
// by row number, the notifications to its parent and the Tab key walk.
#include <algorithm>

#include "psui/pages/ctl_lists.h"
#include "psui/pages/wndclass.h"
#include "win/gdi.h"

namespace {

// The find message's argument: an ANSI option text and the index to search from.
struct LCBFIND {
  LPCSTR text;
  // Read back as a signed number, so 0xFFFF means -1, a search from the first option.
  WORD start;
};
// The longest option text searched for, in UTF-16 units with the end.
constexpr int kFindUnits = 256;

HWND ScrollBar(HWND list) { return GetDlgItem(list, kLcbScrollBarId); }
// Rows share one identifier space with the scroll bar (1000) and the measuring box (1001), so row
// numbers have to stay below 1000 for this lookup to find the row.
HWND Row(HWND list, int row) { return GetDlgItem(list, row); }
int FirstRow(HWND list) { return GetWindowWord(list, kLcbFirstRow); }
int RowCount(HWND list) { return GetWindowWord(list, kLcbRowCount); }

HINSTANCE InstanceOf(HWND window) {
  return reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(GetWindowLongW(window, GWL_HINSTANCE)));
}

// The height of a row: the selection field of the measuring box and 7.
int RowHeight(HWND list) {
  // Index -1 asks for the closed field and not for a list option. A field of 16 gives rows of 23;
  // the multi-category box adds the same 7 to line its names up.
  return static_cast<int>(SendDlgItemMessageW(list, kLcbMeasureId, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) +
         7;
}

// How many whole rows the client area shows.
int VisibleRows(HWND list) {
  RECT r{};
  GetClientRect(list, &r);
  // The division drops a partly visible row: 100 pixels with rows of 23 give 4. The lower bound of
  // 1 guards the division.
  return static_cast<int>(r.bottom) / std::max(1, RowHeight(list));
}

int ClientWidth(HWND list) {
  RECT r{};
  GetClientRect(list, &r);
  return r.right;
}

// Places every row: the visible ones from the first visible row down,
// shown, the others hidden with zero size.
void PlaceRows(HWND list) {
  const int first = FirstRow(list), count = RowCount(list), visible = VisibleRows(list);
  const int r = RowHeight(list), width = ClientWidth(list) - GetSystemMetrics(SM_CXVSCROLL);
  // Drawing is held back while the rows move, so the steps between are not painted; the whole list
  // is invalidated at the end because the moves themselves ask for no repaint.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (int row = 0; row < count; ++row) {
    HWND h = Row(list, row);
    if (row >= first && row < first + visible) {
      // Positions count from the first visible row: with first 2 and rows of 23, row 3 lands at y
      // 23.
      MoveWindow(h, 0, (row - first) * r, width, r, FALSE);
      ShowWindow(h, SW_SHOWNA);
    } else {
      ShowWindow(h, SW_HIDE);
      MoveWindow(h, 0, 0, 0, 0, FALSE);
    }
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void OnSize(HWND list) {
  const int r = RowHeight(list), visible = VisibleRows(list), v = GetSystemMetrics(SM_CXVSCROLL);
  // The bar stands at the right edge and is as high as the whole rows, not the client area: 92 of
  // 100 pixels for 4 rows of 23.
  MoveWindow(ScrollBar(list), ClientWidth(list) - v, 0, v, r * visible, FALSE);
  PlaceRows(list);
}

LRESULT OnCreate(HWND list) {
  const HINSTANCE instance = InstanceOf(list);
  HWND bar = CreateWindowExW(0, u"scrollbar", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_VERT, 0, 0, 0, 0, list,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLcbScrollBarId)), instance, nullptr);
  // Never shown: it exists so that the row height can be asked for while the list has no rows yet.
  HWND measure = CreateWindowExW(0, u"tvr_combobox", u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 60, 110, list,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLcbMeasureId)), instance, nullptr);
  if (bar == nullptr || measure == nullptr) return -1;
  // The inner call installs the subclass and returns the old procedure, which the outer call saves
  // for CallSaved.
  SetWindowLongW(list, kLcbScrollProc, SetWindowLongW(bar, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(VSBSubclass)));
  EnableWindow(bar, FALSE);
  // Set after the measuring box is made, since a tvr_combobox reads this flag while it is created:
  // the measuring box gets no focus label, rows added later do.
  SetWindowWord(list, kLcbFocusLabel, 1);
  return 0;
}

// Appends one row and returns its number, or -1 when the window cannot be made. The number is the
// old row count, so rows are numbered from 0 without gaps.
LRESULT AddRow(HWND list) {
  const int row = RowCount(list), first = FirstRow(list), visible = VisibleRows(list);
  HWND h = CreateWindowExW(0, u"tvr_combobox", u"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, list,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(row)), InstanceOf(list), nullptr);
  if (h == nullptr) return -1;
  const LONG previous = SetWindowLongW(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(TvrCBSubclass));
  // Rows are all of one class and so replace the same procedure; one slot, filled by the first
  // row, serves them all.
  if (GetWindowLongW(list, kLcbRowProc) == 0) SetWindowLongW(list, kLcbRowProc, previous);
  SendMessageW(h, WM_SETFONT, static_cast<WPARAM>(GetWindowLongW(list, kLcbFont)), FALSE);
  EnableWindow(h, IsWindowEnabled(list));
  const int r = RowHeight(list);
  if (row >= first && row < first + visible)
    MoveWindow(h, 0, r * (row - first) - 1, ClientWidth(list) - GetSystemMetrics(SM_CXVSCROLL), r, TRUE);
  else
    ShowWindow(h, SW_HIDE);
  // The count grows only once the row exists, so a failed creation leaves it unchanged.
  SetWindowWord(list, kLcbRowCount, static_cast<WORD>(row + 1));
  if (row + 1 > visible) {
    HWND bar = ScrollBar(list);
    EnableWindow(bar, TRUE);
    // The range ends at the highest first row, the same limit ScrolledFirst uses: the sixth row
    // (number 5) with 4 visible gives 0 to 2.
    SetScrollRange(bar, SB_CTL, 0, row - visible + 1, FALSE);
    SetScrollPos(bar, SB_CTL, first, TRUE);
  }
  return row;
}

void RemoveRows(HWND list) {
  // Destroying a row also destroys its inner box, which frees the option records. The saved row
  // procedure stays in its slot, as the rows still call it while they go and AddRow refills it
  // only when it is zero.
  for (int row = RowCount(list) - 1; row >= 0; --row) DestroyWindow(Row(list, row));
  SetWindowWord(list, kLcbRowCount, 0);
  SetWindowWord(list, kLcbFirstRow, 0);
  HWND bar = ScrollBar(list);
  SetScrollPos(bar, SB_CTL, 0, FALSE);
  SetScrollRange(bar, SB_CTL, 0, 0, FALSE);
  EnableWindow(bar, FALSE);
}

// The first visible row after scroll code `code`; the list never starts
// below row 0 even when all rows fit.
int ScrolledFirst(int code, int f, int n, int k, int thumb) {
  // The highest first row that still fills the view; 10 rows with 4 visible give 6.
  const int last = std::max(0, n - k);
  switch (code) {
    case SB_LINEUP: return std::max(0, f - 1);
    // Moves only if a further row lies below the view: with 10 rows and 4 visible, 5 becomes 6,
    // but 6 stays.
    case SB_LINEDOWN: return n >= f + k + 1 ? f + 1 : f;
    case SB_PAGEUP: return std::max(0, f - k);
    // A full page if one is left, else the end: with 10 rows and 4 visible, 2 goes to 6 by a full
    // page and 3 goes to 6 by the limit.
    case SB_PAGEDOWN: return n >= f + 2 * k ? f + k : last;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return std::clamp(thumb, 0, last);
    case SB_TOP: return 0;
    case SB_BOTTOM: return last;
    default: return f;
  }
}

void Scroll(HWND list, int code, int thumb) {
  // Drops SB_ENDSCROLL, which follows a scroll and moves nothing.
  if (code > SB_BOTTOM) return;
  const int f = FirstRow(list);
  const int first = ScrolledFirst(code, f, RowCount(list), VisibleRows(list), thumb);
  // Without a change there is no repaint and no notification to the parent.
  if (first == f) return;
  // Stored before PlaceRows, which reads the first row from the extra bytes.
  SetWindowWord(list, kLcbFirstRow, static_cast<WORD>(first));
  PlaceRows(list);
  SetScrollPos(ScrollBar(list), SB_CTL, first, TRUE);
  // The new first row travels in lParam; the multi-category box uses it to bring its name list to
  // the same row.
  SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), kLcbScrolled), first);
}

void NextDialogControl(HWND list, bool previous) {
  SendMessageW(GetParent(list), WM_NEXTDLGCTL, previous ? 1 : 0, 0);
}

// The Tab key from `from`, a row or the scroll bar: the focus walks through
// the rows, scrolling them into view, then leaves the list.
void TabFrom(HWND list, HWND from, bool shift) {
  const int first = FirstRow(list), count = RowCount(list), visible = VisibleRows(list);
  // The last row in view, limited by the count: first 2, 4 visible and 5 rows give 4. An empty
  // list gives -1.
  const int lastVisible = std::min(first + visible, count) - 1;
  HWND bar = ScrollBar(list);
  if (from == bar) {
    if (shift) {
      if (lastVisible >= 0) SetFocus(Row(list, lastVisible));
      return;
    }
    // While the focus leaves, the flag is 0, so a multi-category box that receives the focus in
    // this time passes it on at once instead of through its timer. The list returns to its top
    // only after the focus has moved on, and then the flag is set again.
    SetWindowWord(list, kLcbFocusLabel, 0);
    NextDialogControl(list, false);
    Scroll(list, SB_TOP, 0);
    SetWindowWord(list, kLcbFocusLabel, 1);
    return;
  }
  // The identifier of a row is its number, so the neighbour is one away.
  const int target = GetDlgCtrlID(from) + (shift ? -1 : 1);
  if (target < 0) {
    NextDialogControl(list, true);
  } else if (target > lastVisible) {
    // A disabled bar is taken to mean that there is nothing to scroll to, so Tab leaves the list;
    // otherwise the bar is the last stop after the final row.
    if (!IsWindowEnabled(bar)) {
      NextDialogControl(list, false);
    } else if (target >= count) {
      SetFocus(bar);
    } else {
      // The target is the row just below the view, so one line brings it in. This must come before
      // SetFocus, as rows outside the view are hidden.
      Scroll(list, SB_LINEDOWN, 0);
      SetFocus(Row(list, target));
    }
  } else if (target < first) {
    Scroll(list, SB_LINEUP, 0);
    SetFocus(Row(list, target));
  } else {
    SetFocus(Row(list, target));
  }
}

void OnEnable(HWND list, BOOL enable) {
  const int count = RowCount(list);
  for (int row = 0; row < count; ++row) EnableWindow(Row(list, row), enable);
  // When the rows all fit, the bar is left as it is, so enabling the list does not wake a bar with
  // nothing to scroll.
  if (count > VisibleRows(list)) EnableWindow(ScrollBar(list), enable);
}

LRESULT OnCommand(HWND list, WPARAM wParam) {
  const int id = LOWORD(wParam);
  // The row's identifier becomes the low word of lParam: a choice in row 2 arrives as row 2 with
  // kLcbSelectionChanged. The count test keeps out the measuring box, and other notifications end
  // here.
  if (HIWORD(wParam) == CBN_SELCHANGE && id < RowCount(list))
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), kLcbSelectionChanged),
                 MAKELPARAM(id, kLcbSelectionChanged));
  return 0;
}

// The row of a row message, or null for a row that does not exist.
HWND RowOf(HWND list, WPARAM row) {
  // The comparison is unsigned, so a row of -1 becomes a huge number and is refused as well.
  return row < static_cast<WPARAM>(RowCount(list)) ? Row(list, static_cast<int>(row)) : nullptr;
}

// wParam is the row for each of these messages; what concerns the option is in lParam. An unknown
// row gives CB_ERR before lParam is looked at.
LRESULT RowMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND row = RowOf(list, wParam);
  if (row == nullptr) return CB_ERR;
  switch (message) {
    case WM_USER + 2: return SendMessageW(row, CB_ADDSTRING, 0, lParam);
    case WM_USER + 3: return SendMessageW(row, CB_GETCURSEL, 0, 0);
    case WM_USER + 4: return SendMessageW(row, CB_SETCURSEL, LOWORD(lParam), 0);
    case WM_USER + 5: {
      // The text is turned into UTF-16 here, so the search works for any
      // row class (only the system's own classes convert ANSI messages).
      const auto* find = reinterpret_cast<const LCBFIND*>(lParam);
      if (find == nullptr || find->text == nullptr) return CB_ERR;
      WCHAR text[kFindUnits] = {};
      // The buffer starts zeroed and its last unit is kept out of the conversion, so the text is
      // ended in any case.
      MultiByteToWideChar(CP_ACP, 0, find->text, -1, text, kFindUnits - 1);
      const LRESULT found = SendMessageW(row, CB_FINDSTRINGEXACT, static_cast<WPARAM>(static_cast<SHORT>(find->start)),
                                         reinterpret_cast<LPARAM>(text));
      // A failed search gives CB_ERR, and selecting index -1 clears the row's selection, so an old
      // choice does not remain.
      SendMessageW(row, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
      return static_cast<SHORT>(found);
    }
    // The low word is the option and the high word its mark; the message sent is the combo box's
    // kSetMark.
    case WM_USER + 8: return SendMessageW(row, WM_USER + 100, LOWORD(lParam), HIWORD(lParam));
    default: return 0;
  }
}

}  // namespace

LRESULT CALLBACK LCBControl(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnCreate(list);
    case WM_SIZE: OnSize(list); return 0;
    case WM_USER: return AddRow(list);
    case WM_USER + 1: RemoveRows(list); return 0;
    case WM_USER + 2:
    case WM_USER + 3:
    case WM_USER + 4:
    case WM_USER + 5:
    case WM_USER + 8: return RowMessage(list, message, wParam, lParam);
    case WM_USER + 6:
      // The bare field height, without the 7 that RowHeight adds; the multi-category box adds it
      // on its side.
      return SendDlgItemMessageW(list, kLcbMeasureId, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    case WM_USER + 7: TabFrom(list, reinterpret_cast<HWND>(lParam), wParam != 0); return 0;
    case WM_USER + 9:
      // The mark sits in the high word, as in WM_USER + 8, and is set on all options of each row.
      for (int row = 0; row < RowCount(list); ++row) SendMessageW(Row(list, row), WM_USER + 101, 0, HIWORD(lParam));
      return 0;
    case WM_VSCROLL: Scroll(list, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam))); return 0;
    case WM_COMMAND: return OnCommand(list, wParam);
    case WM_ENABLE: OnEnable(list, static_cast<BOOL>(wParam)); return 0;
    case WM_SETFONT:
      // Kept for rows added later: AddRow sends it to them, and they ask for it with WM_GETFONT
      // while being created.
      SetWindowLongW(list, kLcbFont, static_cast<LONG>(wParam));
      SendDlgItemMessageW(list, kLcbMeasureId, WM_SETFONT, wParam, FALSE);
      for (int row = 0; row < RowCount(list); ++row) SendMessageW(Row(list, row), WM_SETFONT, wParam, lParam);
      return 0;
    case WM_GETFONT: return GetWindowLongW(list, kLcbFont);
    case WM_SETFOCUS:
      // The list keeps no focus for itself: its first row takes it, or with no rows the next
      // control of the dialog.
      if (RowCount(list) > 0)
        SetFocus(Row(list, 0));
      else
        NextDialogControl(list, false);
      return 0;
    default: return DefWindowProcW(list, message, wParam, lParam);
  }
}

namespace {

// The Tab key's WM_GETDLGCODE: a WM_KEYDOWN of VK_TAB is posted to the list
// as WM_USER+7, which moves the focus once the dialog manager is done.
bool AnswerTab(HWND window, UINT message, LPARAM lParam) {
  if (message != WM_GETDLGCODE || lParam == 0) return false;
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_TAB) return false;
  // The Shift state is read now and carried in wParam, because the posted message is handled
  // later, when the key may be up. A negative key state means pressed.
  PostMessageW(GetParent(window), WM_USER + 7, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, reinterpret_cast<LPARAM>(window));
  return true;
}

LRESULT CallSaved(HWND window, int slot, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto previous = reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(GetWindowLongW(GetParent(window), slot)));
  return previous != nullptr ? CallWindowProcW(previous, window, message, wParam, lParam)
                             : DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK VSBSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Claiming Tab keeps the dialog manager from moving the focus itself while the posted message
  // waits.
  if (AnswerTab(window, message, lParam)) return DLGC_WANTTAB | DLGC_WANTALLKEYS;
  return CallSaved(window, kLcbScrollProc, message, wParam, lParam);
}

LRESULT CALLBACK TvrCBSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (AnswerTab(window, message, lParam)) return DLGC_WANTTAB | DLGC_WANTALLKEYS;
  // A row is a direct child of the list, whose extra bytes hold the procedure being called here.
  return CallSaved(window, kLcbRowProc, message, wParam, lParam);
}
