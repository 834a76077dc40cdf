// The multi-category box ("multiplecatbox"): a two-column property grid of
// feature names (an owner-drawn list box) and their option lists (a list of
// combo boxes), under a header with the column titles whose split can be
// dragged; the two columns scroll together.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "psui/pages/ctl_lists.h"
#include "psui/pages/wndclass.h"
#include "win/gdi.h"
#include "win/commctrl.h"

namespace {

// The longest name drawn in the left column, in ANSI bytes.
constexpr int kNameBytes = 249;
// The first height of the names' items, until a font gives the row height.
constexpr UINT kFirstItemHeight = 16;

// The line inverted while the split is dragged; one for every box of the
// process, as only one can be dragged at a time.
RECT g_trackLine{};
// True while the line is inverted on the screen. As inverting it again removes it, this flag and
// g_trackLine must always match what is shown.
bool g_trackShown = false;

HWND Names(HWND box) { return GetDlgItem(box, kMcsbNamesId); }
HWND Column(HWND box) { return GetDlgItem(box, kMcsbColumnId); }
HWND Header(HWND box) { return GetDlgItem(box, kMcsbHeaderId); }

// The column answers its field height and the 7 is added here, giving the same height the column
// uses for its own rows: 16 becomes 23.
int RowHeight(HWND box) { return static_cast<int>(SendMessageW(Column(box), WM_USER + 6, 0, 0)) + 7; }

// The widest the left column may be: room is left for both scroll bars.
int SplitLimit(int width) { return width - 2 * (GetSystemMetrics(SM_CXVSCROLL) + GetSystemMetrics(SM_CXBORDER)); }

// Children start with zero size; Layout gives them their places when the box gets WM_SIZE.
HWND MakeChild(HWND box, LPCWSTR className, DWORD style, int id) {
  const auto instance = reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(GetWindowLongW(box, GWL_HINSTANCE)));
  return CreateWindowExW(0, className, u"", style, 0, 0, 0, 0, box,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

LRESULT OnCreate(HWND box) {
  // The list is not sorted, so a name's index is the order in which it was added and equals the
  // row number in the column. The names have no scroll bar of their own and follow the column's.
  HWND names = MakeChild(box, u"listbox",
                         WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                             LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT,
                         kMcsbNamesId);
  if (names == nullptr) return -1;
  // The inner call installs LBSubclass and returns the old procedure, which is saved in the box
  // for it to call.
  SetWindowLongW(box, kMcsbListProc, SetWindowLongW(names, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(LBSubclass)));
  if (MakeChild(box, u"listofcomboboxes", WS_CHILD | WS_VISIBLE | WS_TABSTOP, kMcsbColumnId) == nullptr ||
      MakeChild(box, u"static", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, kMcsbFrameId) == nullptr ||
      MakeChild(box, WC_HEADERW, WS_CHILD | WS_VISIBLE, kMcsbHeaderId) == nullptr)
    return -1;
  WCHAR text[257] = {};
  // The text given at creation does not come through WM_SETTEXT. Setting it once more, now that
  // the header exists, sends it through SetTitles; up to 256 units are taken.
  GetWindowTextW(box, text, 257);
  SetWindowTextW(box, text);
  return 0;
}

void InsertTitle(HWND header, int index, LPWSTR title) {
  HDITEMW item{};
  item.mask = HDI_TEXT | HDI_FORMAT;
  item.fmt = HDF_LEFT | HDF_STRING;
  item.pszText = title;
  SendMessageW(header, HDM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// The titles "first<tab>second" become the header's two items, in place of
// the ones it had; without a tab the second title is empty.
void SetTitles(HWND box, LPCWSTR text) {
  HWND header = Header(box);
  if (header == nullptr) return;
  while (SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) > 0) SendMessageW(header, HDM_DELETEITEM, 0, 0);
  // A null text counts as empty, so the header still gets its two items and Layout can set both
  // widths.
  std::u16string first = text != nullptr ? text : u"";
  std::u16string second;
  const size_t tab = first.find(u'\t');
  if (tab != std::u16string::npos) {
    // The second title is copied out before the first is cut at the tab. "Name<tab>Value<tab>x"
    // gives "Name" and "Value<tab>x", as only the first tab divides.
    second = first.substr(tab + 1);
    first.resize(tab);
  }
  InsertTitle(header, 0, first.data());
  InsertTitle(header, 1, second.data());
}

void SetHeaderWidth(HWND header, int index, int width) {
  HDITEMW item{};
  item.mask = HDI_WIDTH;
  item.cxy = width;
  SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// Lays the children out in the box; with a row count `rows`, a box whose
// list height is not a whole number of rows first resizes itself to one.
void Layout(HWND box, int rows) {
  RECT client{};
  GetClientRect(box, &client);
  const int width = client.right, height = client.bottom;
  const int cx = GetSystemMetrics(SM_CXBORDER), cy = GetSystemMetrics(SM_CYBORDER);
  const int v = GetSystemMetrics(SM_CXVSCROLL), c = GetSystemMetrics(SM_CYCAPTION);
  const int r = std::max(1, RowHeight(box));
  int split = GetWindowWord(box, kMcsbSplit);
  if (split == 0) {
    // Zero means no split has been chosen, so the first layout takes half of the room: (300 - 36)
    // / 2 = 132 with the widths used above.
    split = (width - 2 * (v + cx)) / 2;
    SetWindowWord(box, kMcsbSplit, static_cast<WORD>(split));
  }
  // What is left for the rows below the header. A height of 200 with borders of 1 and a caption of
  // 19 leaves 179.
  const int h = height - 2 * cy - c;
  if (rows != 0 && h % r != 0) {
    // With 179 pixels and rows of 23, 5 requested rows fit and are kept, while 10 are cut to 7.
    // The box then becomes 19 + 2 + 161 = 182 high.
    const int fitted = rows * r <= h ? rows : std::max(0, h / r);
    SetWindowPos(box, nullptr, 0, 0, width, c + 2 * cy + r * fitted, SWP_NOMOVE | SWP_NOZORDER);
    // The resize brings a new WM_SIZE with wParam 0, and that call places the children, so nothing
    // more is done here.
    return;
  }
  // The frame encloses the header and the whole rows only; pixels left over below the last full
  // row stay outside it.
  MoveWindow(GetDlgItem(box, kMcsbFrameId), 0, 0, width, 2 * cy + r * (h / r) + c - 1, FALSE);
  HWND header = Header(box);
  MoveWindow(header, cx, cy, width - 2 * cx, c, FALSE);
  // One more than the split, which is why the end of a drag takes one off the header's width
  // again.
  SetHeaderWidth(header, 0, split + 1);
  // The full box width is more than the second item needs, so the header has no empty stretch at
  // its right end.
  SetHeaderWidth(header, 1, width);
  MoveWindow(Names(box), cx, cy + c, split, h, FALSE);
  // The column begins where the names end: with width 300, split 132 and border 1, the names cover
  // 1 to 132 and the column 133 to 298.
  MoveWindow(Column(box), split + cx, cy + c, width - 2 * cx - split, h, FALSE);
  InvalidateRect(box, nullptr, TRUE);
}

// Inversion undoes itself, so the same call draws and removes the line, provided g_trackLine has
// not changed in between.
void InvertTrackLine(HWND box) {
  HDC dc = GetDC(box);
  InvertRect(dc, &g_trackLine);
  ReleaseDC(box, dc);
}

// The header's drag of the column split: the second divider cannot be
// dragged; the first follows the pointer with an inverted line up to the
// limit, and its end gives the new split.
LRESULT OnHeaderNotify(HWND box, const NMHEADERW* header) {
  RECT client{};
  GetClientRect(box, &client);
  // A notification without item data counts as width 0.
  const int width = header->pitem != nullptr ? header->pitem->cxy : 0;
  switch (header->hdr.code) {
    // TRUE refuses the drag, so the second item's divider stays where it is.
    case HDN_BEGINTRACKW: return header->iItem == 1 ? TRUE : FALSE;
    case HDN_TRACKW:
      if (header->iItem != 0) return FALSE;
      // The old line is removed before g_trackLine is given its new place; in the other order it
      // would stay on the screen.
      if (g_trackShown) InvertTrackLine(box);
      g_trackShown = false;
      // Past the limit the header is told to stop tracking; the line is already gone by then.
      if (width > SplitLimit(client.right)) return TRUE;
      g_trackLine = RECT{width, 0, width + 1, client.bottom};
      InvertTrackLine(box);
      g_trackShown = true;
      return FALSE;
    case HDN_ENDTRACKW:
      if (g_trackShown) InvertTrackLine(box);
      g_trackShown = false;
      // A drop past the limit leaves the stored split as it was.
      if (header->iItem != 0 || width > SplitLimit(client.right)) return FALSE;
      // Takes back the pixel Layout adds: a drop at 150 stores 149. A drop at 0 or 1 stores 0,
      // which Layout reads as not chosen and replaces with the half.
      SetWindowWord(box, kMcsbSplit, static_cast<WORD>(std::max(0, width - 1)));
      // Row count 0 places the children without letting the box change its own height.
      Layout(box, 0);
      return FALSE;
    default: return 0;
  }
}

// A name of the left column: colours by state, the cell filled and outlined,
// the text two pixels in and vertically centred.
void DrawName(HWND box, const DRAWITEMSTRUCT* item) {
  // Index -1 means that there is no item to draw, as for an empty list.
  if (item->itemID == static_cast<UINT>(-1)) return;
  const bool enabled = IsWindowEnabled(box) != FALSE;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  // Disabled outranks selected in both colours, and the state is that of the box, not of the list
  // item.
  const COLORREF back = GetSysColor(!enabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF fore = GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  HDC dc = item->hDC;
  RECT cell = item->rcItem;
  // Rectangle leaves out its right coordinate, so with one added the right border falls just past
  // the item's own area.
  cell.right += 1;
  HBRUSH fill = CreateSolidBrush(back);
  FillRect(dc, &cell, fill);
  DeleteObject(fill);
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  Rectangle(dc, cell.left, cell.top, cell.right, cell.bottom);
  SelectObject(dc, oldBrush);
  const LRESULT length = SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
  // LB_ERR is negative and is raised to 0, so the buffer holds at least the closing zero and
  // strlen has an end to find.
  std::vector<char> text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, 0);
  if (length > 0) SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text.data()));
  const int bytes = std::min(static_cast<int>(strlen(text.data())), kNameBytes);
  WCHAR wide[kNameBytes + 1] = {};
  // Given a byte count, the conversion writes no closing zero; the number of units is therefore
  // passed on to DrawTextW.
  const int units = bytes > 0 ? MultiByteToWideChar(CP_ACP, 0, text.data(), bytes, wide, kNameBytes) : 0;
  const COLORREF oldFore = SetTextColor(dc, fore);
  const COLORREF oldBack = SetBkColor(dc, back);
  // Opaque text paints its own background. Rectangle has just filled the cell with the window or
  // button colour, so the highlight of a selected name comes from here.
  const int oldMode = SetBkMode(dc, OPAQUE);
  RECT textRect = item->rcItem;
  textRect.left += 2;
  DrawTextW(dc, wide, units, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  SetBkMode(dc, oldMode);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldFore);
}

LRESULT OnCommand(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kMcsbColumnId && HIWORD(wParam) == kLcbSelectionChanged) {
    // The column's notice is repeated under the box's own identifier, with the row kept in the low
    // word of lParam.
    SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), kLcbSelectionChanged),
                 MAKELPARAM(LOWORD(lParam), kLcbSelectionChanged));
    return 0;
  }
  if (LOWORD(wParam) == kMcsbColumnId && HIWORD(wParam) == kLcbScrolled) {
    // lParam is the column's new first row; giving it to the names keeps both columns on the same
    // row.
    SendMessageW(Names(box), LB_SETTOPINDEX, static_cast<WPARAM>(lParam), 0);
    return 0;
  }
  return DefWindowProcW(box, message, wParam, lParam);
}

// Adds a name and its row as a pair. Both lists must keep equal counts, since a row is found by
// the same number in each.
LRESULT AddRow(HWND box, LPARAM name) {
  HWND names = Names(box);
  const LRESULT at = SendMessageW(names, LB_ADDSTRING, 0, name);
  if (at < 0) return LB_ERRSPACE;
  const LRESULT row = SendMessageW(Column(box), WM_USER, 0, 0);
  // The column could not add its row, so the name is taken out again; the caller gets the column's
  // negative answer.
  if (row < 0) SendMessageW(names, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
  return row;
}

void OnSetFont(HWND box, WPARAM font, LPARAM redraw) {
  SendMessageW(Names(box), WM_SETFONT, font, redraw);
  SendMessageW(Column(box), WM_SETFONT, font, redraw);
  SendMessageW(Header(box), WM_SETFONT, font, redraw);
  // The names take the column's row height in place of kFirstItemHeight, so each name stands level
  // with its combo box.
  SendMessageW(Names(box), LB_SETITEMHEIGHT, 0, RowHeight(box));
  Layout(box, 0);
}

void OnSetFocus(HWND box) {
  // The column's flag is 0 only while Tab leaves from its scroll bar; then the focus is passed on
  // directly, otherwise after 250 ms.
  if (GetWindowWord(Column(box), kLcbFocusLabel) != 0)
    SetTimer(box, kMcsbFocusTimer, 250, nullptr);
  else
    SetFocus(Column(box));
}

}  // namespace

LRESULT CALLBACK MCSBControl(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnCreate(box);
    case WM_SETTEXT:
      // The header is updated first, then DefWindowProcW stores the whole text, tab included, as
      // the window's text.
      SetTitles(box, reinterpret_cast<LPCWSTR>(lParam));
      return DefWindowProcW(box, message, wParam, lParam);
    // wParam is read as a row count: the system's ordinary resize sends 0, and a caller that sends
    // the message itself can ask for a fitted height.
    case WM_SIZE: Layout(box, static_cast<int>(wParam)); return 0;
    case WM_USER: return AddRow(box, lParam);
    // The column numbers these messages one higher, because the box's WM_USER adds both a name and
    // a row: WM_USER + 1 here is WM_USER + 2 there, and so on to WM_USER + 4. From WM_USER + 8 the
    // numbers agree.
    case WM_USER + 1: return SendMessageW(Column(box), WM_USER + 2, wParam, lParam);
    case WM_USER + 2: return SendMessageW(Column(box), WM_USER + 3, wParam, lParam);
    case WM_USER + 3: return SendMessageW(Column(box), WM_USER + 4, wParam, lParam);
    case WM_USER + 4: return SendMessageW(Column(box), WM_USER + 5, wParam, lParam);
    case WM_USER + 5: return SendMessageW(Names(box), LB_GETCOUNT, 0, 0);
    case WM_USER + 6: return SendMessageW(Names(box), LB_SETITEMDATA, wParam, lParam);
    case WM_USER + 7: return SendMessageW(Names(box), LB_GETITEMDATA, wParam, 0);
    case WM_USER + 8:
    case WM_USER + 9: return SendMessageW(Column(box), message, wParam, lParam);
    case WM_USER + 10:
      // Rows and names are cleared together, so the next pair added starts at 0 in both lists.
      SendMessageW(Column(box), WM_USER + 1, 0, 0);
      SendMessageW(Names(box), LB_RESETCONTENT, 0, 0);
      return 0;
    case WM_USER + 101: return SendMessageW(Names(box), LB_SETTOPINDEX, wParam, 0);
    case WM_COMMAND: return OnCommand(box, message, wParam, lParam);
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHEADERW*>(lParam);
      if (header != nullptr && header->hdr.idFrom == static_cast<UINT_PTR>(kMcsbHeaderId))
        return OnHeaderNotify(box, header);
      return DefWindowProcW(box, message, wParam, lParam);
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure != nullptr) measure->itemHeight = kFirstItemHeight;
      return TRUE;
    }
    case WM_DRAWITEM:
      if (lParam != 0) DrawName(box, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_ENABLE:
      for (int id : {kMcsbNamesId, kMcsbColumnId, kMcsbFrameId, kMcsbHeaderId})
        EnableWindow(GetDlgItem(box, id), static_cast<BOOL>(wParam));
      return 0;
    case WM_SETFONT: OnSetFont(box, wParam, lParam); return 0;
    // The box keeps no font handle of its own and passes the question to its parent.
    case WM_GETFONT: return SendMessageW(GetParent(box), WM_GETFONT, 0, 0);
    case WM_HELP: {
      auto* help = reinterpret_cast<HELPINFO*>(lParam);
      // Help asked for on a child is reported as coming from the box, so the parent sees one
      // control.
      if (help != nullptr) help->hItemHandle = box;
      return SendMessageW(GetParent(box), WM_HELP, wParam, lParam);
    }
    // The column asks its parent to move the focus on; the box is no dialog, so the request climbs
    // one level further.
    case WM_NEXTDLGCTL: return SendMessageW(GetParent(box), WM_NEXTDLGCTL, wParam, lParam);
    case WM_SETFOCUS: OnSetFocus(box); return 0;
    case WM_TIMER:
      if (wParam != kMcsbFocusTimer) return DefWindowProcW(box, message, wParam, lParam);
      // Ends the repeating timer before the focus moves, so the hand-over happens once.
      KillTimer(box, kMcsbFocusTimer);
      SetFocus(Column(box));
      return 0;
    default: return DefWindowProcW(box, message, wParam, lParam);
  }
}

LRESULT CALLBACK LBSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND box = GetParent(window);
  if (message == WM_SETFOCUS) {
    // The names never hold the focus: it goes to the column at once, and the list box's own
    // procedure does not see the message.
    SetFocus(Column(box));
    return 0;
  }
  const auto previous = reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(GetWindowLongW(box, kMcsbListProc)));
  return previous != nullptr ? CallWindowProcW(previous, window, message, wParam, lParam)
                             : DefWindowProcW(window, message, wParam, lParam);
}
