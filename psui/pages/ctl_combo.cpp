// The marked combo box ("tvr_combobox"): an owner-drawn drop-down list whose
// options can carry a conflict mark, alone on pages or as a row of the list
// of combo boxes. Each option owns a record of the caller's data and its mark.
#include <string>

#include "psui/pages/drawutil.h"
#include "psui/pages/wndclass.h"
#include "win/controls.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/strings.h"
#include "win/window.h"

namespace {

// The window extra bytes.
constexpr int kComboProc = 0;  // previous procedure of the inner combo box
constexpr int kFont = 4;       // the parent's font
constexpr int kLabelProc = 8;  // previous procedure of the label

constexpr int kComboId = 3;
constexpr int kLabelId = 6;
// Height given to the inner drop-down box when it is created; for this style it takes in the
// opened list as well as the closed field.
constexpr int kDropHeight = 110;
// Identifier of the one-shot timer that TakeFocus starts and the WM_TIMER case ends.
constexpr UINT_PTR kFocusTimer = 2000;
constexpr UINT kFocusDelay = 250;
// The list of combo boxes: its focus-label flag, and its parent's name list.
constexpr int kListFocusLabel = 16;
constexpr int kNameListId = 1;
// Set in this class's WM_GETDLGCODE answer, so that its children know it.
constexpr LRESULT kOwnDlgCode = 0x8000;

// For kSetMark wParam is the option's index and lParam the mark, zero meaning none; kSetAllMarks
// reads lParam alone. The list of combo boxes sends these two as WM_USER + 100 and WM_USER + 101
// written out, so a change of value here must be made there too.
constexpr UINT kSetMark = WM_USER + 100;
constexpr UINT kSetAllMarks = WM_USER + 101;
constexpr UINT kDisabledLine = WM_USER + 102;

// The record each option owns.
struct ItemRecord {
  // The caller's item data, cut to 32 bits when CB_SETITEMDATA stores it.
  DWORD data;
  // Nonzero makes DrawOption paint the mark beside the text, unless the control is disabled.
  DWORD mark;
};
static_assert(sizeof(ItemRecord) == 8);

HWND Inner(HWND control) { return GetDlgItem(control, kComboId); }

// The record's address is kept as the inner box's item data, so this asks the inner box directly;
// the control's own CB_GETITEMDATA answers with the caller's data instead. A bad index and an
// option without a record both give null, which callers must check.
ItemRecord* Record(HWND control, WPARAM index) {
  const LRESULT v = SendMessageW(Inner(control), CB_GETITEMDATA, index, 0);
  if (v == CB_ERR || v == 0) return nullptr;
  return reinterpret_cast<ItemRecord*>(v);
}

// Serves both CB_ADDSTRING and CB_INSERTSTRING: the inner box picks the index, then a record is
// attached to it. The caller gets the index or the inner box's error unchanged.
LRESULT AddOption(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND inner = Inner(control);
  const LRESULT index = SendMessageW(inner, message, wParam, lParam);
  // CB_ERR and CB_ERRSPACE are both negative; no option was made then, so no record is allocated.
  if (index < 0) return index;
  // LPTR zeroes the memory, so a new option starts with data 0 and no mark. If the allocation
  // fails, 0 is stored and Record treats the option as having no record.
  auto* record = static_cast<ItemRecord*>(LocalAlloc(LPTR, sizeof(ItemRecord)));
  SendMessageW(inner, CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(record));
  return index;
}

// Frees every option's record (the inner box keeps its options).
void FreeRecords(HWND inner) {
  const LRESULT count = SendMessageW(inner, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT v = SendMessageW(inner, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    if (v == CB_ERR || v == 0) continue;
    // The address is cleared before the memory goes, so a draw or a second pass over the same
    // options finds 0 and not a freed record.
    SendMessageW(inner, CB_SETITEMDATA, static_cast<WPARAM>(i), 0);
    LocalFree(reinterpret_cast<HLOCAL>(v));
  }
}

// The options and their records.
LRESULT ListMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: return AddOption(control, message, wParam, lParam);
    case CB_DELETESTRING: {
      // The record is detached, freed, and only then is the option deleted, because afterwards the
      // index belongs to the next option. For a bad index the record is null, LocalFree does
      // nothing and the inner box reports the error.
      ItemRecord* record = Record(control, wParam);
      if (record != nullptr) SendMessageW(Inner(control), CB_SETITEMDATA, wParam, 0);
      LocalFree(record);
      return SendMessageW(Inner(control), CB_DELETESTRING, wParam, 0);
    }
    case CB_RESETCONTENT:
      // The records are reachable only through the options, so they must be freed before the inner
      // box drops its contents.
      FreeRecords(Inner(control));
      return SendMessageW(Inner(control), CB_RESETCONTENT, 0, 0);
    case CB_GETITEMDATA: {
      const ItemRecord* record = Record(control, wParam);
      return record != nullptr ? static_cast<LRESULT>(record->data) : CB_ERR;
    }
    case CB_SETITEMDATA: {
      ItemRecord* record = Record(control, wParam);
      if (record == nullptr) return -1;
      // Only the caller's half of the record changes; the mark survives new item data.
      record->data = static_cast<DWORD>(lParam);
      return 1;
    }
    // Selection, text, search and height messages need no record and go to the inner box as they
    // came.
    default: return SendMessageW(Inner(control), message, wParam, lParam);
  }
}

LRESULT SetMarks(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND inner = Inner(control);
  if (message == kSetMark) {
    if (ItemRecord* record = Record(control, wParam)) record->mark = static_cast<DWORD>(lParam);
    // The closed field shows the selected option, so it is repainted only when that option's mark
    // changed. Another option shows its new mark the next time it is drawn.
    if (SendMessageW(inner, CB_GETCURSEL, 0, 0) == static_cast<LRESULT>(wParam)) InvalidateRect(inner, nullptr, TRUE);
    return 0;
  }
  const LRESULT count = SendMessageW(inner, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (ItemRecord* record = Record(control, static_cast<WPARAM>(i))) record->mark = static_cast<DWORD>(lParam);
  }
  InvalidateRect(inner, nullptr, TRUE);
  return 0;
}

// The height of "test" in the parent's font: the options' height and the
// indent of their text.
int TestHeight(HWND control) {
  HDC dc = GetDC(control);
  if (dc == nullptr) return 0;
  // The font is asked of the parent each time, so the result follows whatever the parent answers
  // at that moment. With a null answer the text is measured in the font the device context already
  // has.
  const auto font = reinterpret_cast<HFONT>(SendMessageW(GetParent(control), WM_GETFONT, 0, 0));
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32W(dc, u"test", 4, &size);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size.cy;
}

// Draws a white line one pixel above the bottom row of the client area. LineTo leaves out its end
// point, so in an area 100 wide and 20 high the line covers x 1 to 98 at y 18.
void DisabledLine(HWND control) {
  HDC dc = GetDC(control);
  if (dc == nullptr) return;
  RECT r{};
  GetClientRect(control, &r);
  HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_PEN));
  MoveToEx(dc, r.left + 1, r.bottom - 2, nullptr);
  LineTo(dc, r.right - 1, r.bottom - 2);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
}

HINSTANCE Instance(HWND window) {
  return reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(GetWindowLongW(window, GWL_HINSTANCE)));
}

// One option: its colours, the mark when it has one, and its text.
void DrawOption(HWND control, const DRAWITEMSTRUCT* item) {
  // An owner-drawn box sends index -1 when there is no option to draw, for instance with nothing
  // selected.
  if (item->itemID == static_cast<UINT>(-1)) return;
  const bool disabled = !IsWindowEnabled(control);
  if (disabled) SendMessageW(control, kDisabledLine, 0, 0);
  int back = COLOR_WINDOW, text = COLOR_WINDOWTEXT;
  if (disabled) {
    back = COLOR_BTNFACE;
    text = COLOR_GRAYTEXT;
  } else if ((item->itemState & ODS_SELECTED) != 0) {
    back = COLOR_HIGHLIGHT;
    text = COLOR_HIGHLIGHTTEXT;
  }
  HDC dc = item->hDC;
  const COLORREF oldBack = SetBkColor(dc, GetSysColor(back));
  const COLORREF oldText = SetTextColor(dc, GetSysColor(text));
  RECT r = item->rcItem;
  FillRect(dc, &r, GetSysColorBrush(back));
  // The item data handed over is the inner box's own, hence the record's address or 0, and not the
  // caller's data.
  const auto* record = reinterpret_cast<const ItemRecord*>(item->itemData);
  // The mark is a square one pixel less than the option's height: 16 pixels high gives side 15,
  // from left + 2 to left + 17.
  const int side = r.bottom - r.top - 1;
  if (record != nullptr && record->mark != 0 && !disabled && side > 0) {
    const RECT square{r.left + 2, r.top + 1, r.left + 2 + side, r.top + 1 + side};
    DrawMaskedMark(dc, Instance(control), u"NOTSIGN2", u"NOTSIGN1", square);
  }
  WCHAR label[64] = {};
  const LRESULT length = SendMessageW(Inner(control), CB_GETLBTEXTLEN, item->itemID, 0);
  // CB_GETLBTEXT takes no buffer size, so the length is checked first: at most 63 units fit here
  // with the closing zero.
  if (length >= 0 && length < 64) SendMessageW(Inner(control), CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(label));
  // Every text gets this indent, marked or not, so the labels line up. With a test height of 16 it
  // starts at left + 17, just where the square of a 16-pixel option ends.
  r.left += 1 + TestHeight(control);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, label, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

// Whether the control sits in a list of combo boxes that asks for labels.
bool WantsLabel(HWND control) {
  HWND parent = GetParent(control);
  WCHAR name[32] = {};
  // The class is checked before the flag is read, because the offset kListFocusLabel has this
  // meaning only in the extra bytes of that class.
  if (GetClassNameW(parent, name, 32) == 0 || lstrcmpiW(name, u"listofcomboboxes") != 0) return false;
  return GetWindowWord(parent, kListFocusLabel) == 1;
}

LRESULT CALLBACK CBSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK STASubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The previous procedure lives in the parent's extra bytes, so this works only for direct children
// of the control.
WNDPROC SavedProc(HWND child, int slot) {
  return reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(GetWindowLongW(GetParent(child), slot)));
}

// The children's answer to WM_GETDLGCODE: their own when the control marks
// itself, else tabs and all keys.
LRESULT ChildMessage(HWND child, int slot, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = SavedProc(child, slot);
  if (message == WM_GETDLGCODE) {
    // The question goes to the control, whose TvrCBControl sets kOwnDlgCode; seeing that bit, the
    // child lets its previous procedure answer.
    const LRESULT own = SendMessageW(GetParent(child), WM_GETDLGCODE, 0, 0);
    if ((own & kOwnDlgCode) == 0) return DLGC_WANTTAB | DLGC_WANTALLKEYS;
  }
  return previous != nullptr ? CallWindowProcW(previous, child, message, wParam, lParam)
                             : DefWindowProcW(child, message, wParam, lParam);
}

LRESULT CALLBACK CBSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The records go with the options, whichever of the two windows goes first.
  if (message == WM_DESTROY) FreeRecords(window);
  return ChildMessage(window, kComboProc, message, wParam, lParam);
}

LRESULT CALLBACK STASubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ChildMessage(window, kLabelProc, message, wParam, lParam);
}

// Replaces the child's procedure and keeps the old one in the control's slot. Until the slot is
// filled SavedProc reads zero, and ChildMessage falls back on DefWindowProcW.
void Subclass(HWND control, HWND child, int slot, WNDPROC proc) {
  const LONG previous = SetWindowLongW(child, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<LONG_PTR>(proc)));
  SetWindowLongW(control, slot, previous);
}

LRESULT Create(HWND control, const CREATESTRUCTW* create) {
  const HINSTANCE instance = Instance(control);
  if (WantsLabel(control)) {
    HWND label = CreateWindowExW(0, u"static", u"", WS_CHILD | WS_VISIBLE | WS_GROUP, 0, 0, 0, 0, control,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLabelId)), instance, nullptr);
    // Answering WM_CREATE with -1 makes the system destroy the control, so its creator gets a null
    // handle.
    if (label == nullptr) return -1;
    Subclass(control, label, kLabelProc, STASubclass);
  }
  // CBS_HASSTRINGS keeps the texts in the box although it is owner-drawn; DrawOption relies on it
  // to read them back with CB_GETLBTEXT.
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                      CBS_HASSTRINGS;
  HWND inner = CreateWindowExW(0, u"combobox", u"", style, 0, 0, create != nullptr ? create->cx : 0, kDropHeight,
                               control, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)), instance, nullptr);
  if (inner == nullptr) return -1;
  Subclass(control, inner, kComboProc, CBSubclass);
  const LRESULT font = SendMessageW(GetParent(control), WM_GETFONT, 0, 0);
  SetWindowLongW(control, kFont, static_cast<LONG>(font));
  SendMessageW(inner, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  return 0;
}

// With a label the focus visits it first, carrying this row's feature name
// for accessibility tools, and passes to the box after a short delay.
void TakeFocus(HWND control) {
  HWND label = GetDlgItem(control, kLabelId);
  if (label == nullptr) {
    SetFocus(Inner(control));
    return;
  }
  HWND list = GetParent(control);
  HWND names = GetDlgItem(GetParent(list), kNameListId);
  WCHAR name[256] = {};
  // A row's control identifier is its row number, which is also the index of its name in the name
  // list.
  const int row = GetDlgCtrlID(control);
  // A missing list counts as length -1, the same as a missing entry, and leaves the name empty.
  const LRESULT length = names != nullptr ? SendMessageW(names, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0) : -1;
  if (length >= 0 && length < 256) SendMessageW(names, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
  SetWindowTextW(label, name);
  SetFocus(label);
  SetTimer(control, kFocusTimer, kFocusDelay, nullptr);
}

void Size(HWND control, int width) {
  if (HWND label = GetDlgItem(control, kLabelId)) MoveWindow(label, 0, 0, 0, 0, FALSE);
  HWND inner = Inner(control);
  // The label stays at zero size, being there to hold the focus and the name. The inner box takes
  // the full new width and keeps its present height.
  RECT r{};
  GetWindowRect(inner, &r);
  MoveWindow(inner, 0, 0, width, r.bottom - r.top, TRUE);
}

}  // namespace

LRESULT CALLBACK TvrCBControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages of the combo box range are caught first, so callers can treat this control like an
  // ordinary combo box.
  if (message >= CB_GETEDITSEL && message <= CB_SETDROPPEDWIDTH) return ListMessage(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: return Create(window, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY: KillTimer(window, kFocusTimer); return 0;
    case WM_SIZE: Size(window, LOWORD(lParam)); return 0;
    case WM_SETFOCUS: TakeFocus(window); return 0;
    case WM_TIMER:
      if (wParam != kFocusTimer) return 0;
      // A timer repeats until it is killed; left running, it would pull the focus back to the box
      // every 250 ms.
      KillTimer(window, kFocusTimer);
      SetFocus(Inner(window));
      return 0;
    case WM_ENABLE: EnableWindow(Inner(window), static_cast<BOOL>(wParam)); return 0;
    case WM_ERASEBKGND:
    case WM_COMPAREITEM: return SendMessageW(Inner(window), message, wParam, lParam);
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // The inner box asks for its option height while it is being created, so this must work
      // before Create has returned.
      if (measure != nullptr) measure->itemHeight = static_cast<UINT>(TestHeight(window));
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item != nullptr) DrawOption(window, item);
      return TRUE;
    }
    case kSetMark:
    case kSetAllMarks: return SetMarks(window, message, wParam, lParam);
    case kDisabledLine: DisabledLine(window); return 0;
    case WM_GETDLGCODE: return kOwnDlgCode | DLGC_WANTALLKEYS | DLGC_WANTTAB;
    case WM_COMMAND: {
      const WORD code = HIWORD(wParam);
      // Notifications from CBN_SELCHANGE to CBN_SELENDCANCEL are passed on under the control's own
      // identifier and handle. CBN_SELCHANGE from inner box 3 in a control numbered 5 reaches the
      // parent as coming from 5.
      if (LOWORD(wParam) == kComboId && code >= CBN_SELCHANGE && code <= CBN_SELENDCANCEL)
        SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code),
                     reinterpret_cast<LPARAM>(window));
      return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
