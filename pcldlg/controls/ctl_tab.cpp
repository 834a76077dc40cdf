// The tab strip ("TvrTab"): tabs standing on the strip's bottom edge, each
// named by a label control of the dialog and owning the controls of its
// page, which it shows while selected and hides otherwise.
#include "pcldlg/controls/ctl_tab.h"

#include <cstring>

#include "pcldlg/controls/controls.h"
#include "pcldlg/controls/ctlshared.h"

namespace {

// Runs a strip of tabs whose records hang from the window's extra bytes and are found by walking
// the slots up to the first null. Adding a tab measures its caption, places it to the right of the
// one before and moves its label control over it. A click or a select message goes through one
// routine, which hides the old page and shows the new one, and the parent hears of clicks by
// WM_COMMAND. Page controls are siblings of the strip, reached by id through the parent. The
// window's style bits decide whether a selection is kept, whether a divider uses the last slot,
// and whether the strip paints.
constexpr WORD kNoDivider = 0xFFFF;

DWORD Style(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }
bool HasDivider(HWND window) { return (Style(window) & kTabStyleDivider) != 0; }
bool Visible(HWND window) { return (Style(window) & WS_VISIBLE) != 0; }
// With a divider the last slot holds a position instead of a pointer, so lookups must stop one
// slot earlier.
int SlotCount(HWND window) { return HasDivider(window) ? kTabSlots - 1 : kTabSlots; }

TABRECORD* TabAt(HWND window, int index) {
  if (index >= SlotCount(window)) return nullptr;
  return static_cast<TABRECORD*>(ExtraPointer(window, index * 4));
}

TABRECORD* FindTab(HWND window, WORD labelId) {
  for (int i = 0; TABRECORD* t = TabAt(window, i); ++i)
    if (t->labelId == labelId) return t;
  return nullptr;
}

TABRECORD* SelectedTab(HWND window) {
  for (int i = 0; TABRECORD* t = TabAt(window, i); ++i)
    if ((t->state & kTabSelected) != 0) return t;
  return nullptr;
}

HWND Control(const TABRECORD& t, WORD id) { return GetDlgItem(GetParent(t.strip), id); }

void Redraw(const TABRECORD& t) { InvalidateRect(t.strip, &t.rect, TRUE); }

// Captions are measured and painted with this same font, so the rectangles fit the text; a null
// result leaves the device context's own font in use.
HFONT ParentFont(HWND window) {
  return reinterpret_cast<HFONT>(SendMessageA(GetParent(window), WM_GETFONT, 0, 0));
}

SIZE CaptionSize(HWND window, const char* caption) {
  SIZE size{};
  HDC dc = GetDC(window);
  if (dc == nullptr) return size;
  HGDIOBJ old = nullptr;
  if (HFONT font = ParentFont(window)) old = SelectObject(dc, font);
  GetTextExtentPoint32A(dc, caption, static_cast<int>(std::strlen(caption)), &size);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size;
}

// Adds the tab of label `labelId` with the page controls `list` (a count,
// then the ids). 0 when the strip holds no more tabs; 1 otherwise, also when
// the record cannot be made (the tab is then left out).
LRESULT AddTab(HWND window, WORD labelId, const WORD* list) {
  int index = 0;
  while (TabAt(window, index) != nullptr) ++index;
  if (index >= SlotCount(window)) return 0;
  const WORD count = list != nullptr ? list[0] : 0;
  // LPTR zeroes the block, so state and pending start clear. The record already includes one
  // TABCONTROL, so the block has room for one entry more than count.
  auto* t = static_cast<TABRECORD*>(LocalAlloc(LPTR, sizeof(TABRECORD) + count * sizeof(TABCONTROL)));
  if (t == nullptr) return 1;
  HWND parent = GetParent(window);
  t->strip = window;
  t->labelId = labelId;
  t->controlCount = count;
  // The caption is copied once here; a later change of the label's text does not reach the tab.
  GetDlgItemTextA(parent, labelId, t->caption, kTabCaptionMost + 1);
  const SIZE caption = CaptionSize(window, t->caption);
  RECT client{};
  GetClientRect(window, &client);
  // Tabs are laid out left to right with a one-pixel gap. A caption of 40 by 13 in a client area
  // 200 high gives the first tab left 0, top 170, right 56 and bottom 199, and the next one starts
  // at 57.
  t->rect.left = index == 0 ? client.left : TabAt(window, index - 1)->rect.right + 1;
  t->rect.bottom = client.bottom - 1;
  t->rect.top = t->rect.bottom - caption.cy - 16;
  t->rect.right = t->rect.left + caption.cx + 16;
  t->label = POINT{t->rect.left + 8, t->rect.top + 8};
  POINT place = t->label;
  MapWindowPoints(window, parent, &place, 1);
  if (HWND label = GetDlgItem(parent, labelId)) MoveWindow(label, place.x, place.y, caption.cx, caption.cy, TRUE);
  for (WORD i = 0; i < count; ++i) {
    // Each control is marked to be shown, so that the first selection of a later tab brings up its
    // whole page. The first tab's controls are left as the dialog made them.
    t->controls[i] = TABCONTROL{list[1 + i], SW_SHOW};
    if (index > 0) ShowWindow(Control(*t, t->controls[i].id), SW_HIDE);
  }
  if (index == 0 && (Style(window) & kTabStyleSelects) != 0) t->state |= kTabSelected;
  // The pointer is stored once the record is complete, and from here on the strip owns it until
  // Destroy frees it.
  SetExtraPointer(window, index * 4, t);
  InvalidateRect(window, nullptr, TRUE);
  return 1;
}

// Makes `tab` the selected tab, hiding the page of the one before and
// showing its own; only while the strip is visible and keeps a selection.
void Select(HWND window, TABRECORD* tab) {
  if (tab == nullptr || !Visible(window) || (Style(window) & kTabStyleSelects) == 0) return;
  // Selecting the current tab again changes nothing, so its page does not flicker.
  if ((tab->state & kTabSelected) != 0) return;
  // The old tab loses its mark before the new one gains it, which keeps at most one tab selected,
  // as SelectedTab expects.
  if (TABRECORD* old = SelectedTab(window)) {
    old->state &= static_cast<BYTE>(~kTabSelected);
    Redraw(*old);
    for (WORD i = 0; i < old->controlCount; ++i) ShowWindow(Control(*old, old->controls[i].id), SW_HIDE);
  }
  tab->state |= kTabSelected;
  Redraw(*tab);
  for (WORD i = 0; i < tab->controlCount; ++i) {
    const TABCONTROL& c = tab->controls[i];
    // With a change pending, each control is set to its recorded state, hidden ones included.
    // Otherwise showing the marked ones is enough, since the page was hidden as a whole while
    // another tab was selected.
    if (tab->pending != 0)
      ShowWindow(Control(*tab, c.id), c.show);
    else if (c.show == SW_SHOW)
      ShowWindow(Control(*tab, c.id), SW_SHOW);
  }
  tab->pending = 0;
}

LRESULT ShowControl(HWND window, WPARAM wParam, LPARAM lParam) {
  const WORD id = LOWORD(lParam), command = HIWORD(lParam);
  // The two mark commands take the tab's label from wParam and only rewrite the records; nothing
  // on screen changes until the tab is next selected.
  if (command == kTabMarkAllShown || command == kTabMarkAllHidden) {
    TABRECORD* t = FindTab(window, static_cast<WORD>(wParam));
    if (t == nullptr) return 0;
    for (WORD i = 0; i < t->controlCount; ++i) t->controls[i].show = command == kTabMarkAllShown ? SW_SHOW : SW_HIDE;
    return 1;
  }
  if (command != SW_HIDE && command != SW_SHOW) return 0;
  for (int n = 0; TABRECORD* t = TabAt(window, n); ++n) {
    for (WORD i = 0; i < t->controlCount; ++i) {
      if (t->controls[i].id != id) continue;
      t->controls[i].show = command;
      // On the selected tab the change shows at once. On another tab it waits in the record,
      // because showing the control now would put it on top of the current page.
      if ((t->state & kTabSelected) != 0)
        ShowWindow(Control(*t, id), command);
      else
        t->pending = 1;
      // The search ends at the first tab that lists the control, so an id shared by two tabs
      // changes in the first alone.
      return 1;
    }
  }
  return 0;
}

void Enable(HWND window, WORD labelId, bool enable) {
  TABRECORD* t = FindTab(window, labelId);
  if (t == nullptr) return;
  t->state = enable ? static_cast<BYTE>(t->state & ~kTabDisabled) : static_cast<BYTE>(t->state | kTabDisabled);
  // The label is enabled or disabled along with the tab, so the two agree on whether the tab can
  // be used.
  if (HWND label = GetDlgItem(GetParent(window), labelId)) EnableWindow(label, enable);
  Redraw(*t);
}

void MarkFocus(HWND window, WORD labelId, bool on) {
  TABRECORD* t = FindTab(window, labelId);
  if (t == nullptr || !Visible(window)) return;
  t->state = on ? static_cast<BYTE>(t->state | kTabFocusMark) : static_cast<BYTE>(t->state & ~kTabFocusMark);
  Redraw(*t);
}

void Click(HWND window, LPARAM lParam) {
  // The coordinates are signed 16-bit values: 0xFFFB must be read as -5, not 65531.
  const POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  TABRECORD* hit = nullptr;
  for (int i = 0; TABRECORD* t = TabAt(window, i); ++i) {
    // The right and bottom edges lie outside the tab, so a click in the gap between two tabs hits
    // neither.
    if (at.x >= t->rect.left && at.x < t->rect.right && at.y >= t->rect.top && at.y < t->rect.bottom) {
      hit = t;
      break;
    }
  }
  if (hit == nullptr) return;
  const TABRECORD* before = SelectedTab(window);
  Select(window, hit);
  // Select may decline, so the selection is compared before and after instead of being assumed to
  // have changed.
  const bool changed = SelectedTab(window) != before;
  HWND parent = GetParent(window);
  const bool selects = (Style(window) & kTabStyleSelects) != 0;
  // A strip that keeps no selection sends a command on each click, like a row of buttons; one that
  // keeps it does so only when the selection moves. A disabled tab sends none.
  if ((changed || !selects) && (hit->state & kTabDisabled) == 0) SendMessageA(parent, WM_COMMAND, hit->labelId, 0);
  if (HWND label = GetDlgItem(parent, hit->labelId)) SetFocus(label);
}

void Destroy(HWND window) {
  // Walks the slots by number and clears each one, so that a later lookup finds no freed record.
  for (int i = 0; i < kTabSlots; ++i) {
    // The divider's word is no record.
    if (i == kTabDividerSlot / 4 && HasDivider(window)) break;
    if (void* t = ExtraPointer(window, i * 4)) LocalFree(t);
    SetExtraPointer(window, i * 4, nullptr);
  }
}

// Rewrites the stored style only; callers that need a repaint ask for it themselves.
void SetStyleBit(HWND window, DWORD bit, bool on) {
  const DWORD style = Style(window);
  SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(on ? (style | bit) : (style & ~bit)));
}

// LineTo leaves out the end point, so callers pass a coordinate one past the last pixel they want.
void Line(HDC dc, int colour, int x0, int y0, int x1, int y1) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The frame above the tabs, one pixel inside the client area and two lines
// deep, lit on the left and top and shadowed on the right and bottom, with
// the divider's groove.
void PaintFrame(HWND window, HDC dc, const RECT& client) {
  const TABRECORD* first = TabAt(window, 0);
  // The frame ends one pixel above the tabs: with a tab top of 170 its lowest line is at 169.
  // Without tabs it reaches down to the client area's last row.
  const int bottom = (first != nullptr ? first->rect.top : client.bottom) - 1;
  const int left = client.left + 1, top = client.top + 1, right = client.right - 2;
  for (int i = 0; i < 2; ++i) {
    Line(dc, COLOR_BTNHIGHLIGHT, left + i, top, left + i, bottom + 1);
    Line(dc, COLOR_BTNHIGHLIGHT, left, top + i, right + 1, top + i);
    // The shadow lines are drawn over the lit ones and start one pixel further in on the second
    // pass, which gives the corners a slanted join.
    Line(dc, COLOR_BTNSHADOW, right - i, top + i, right - i, bottom + 1);
    Line(dc, COLOR_BTNSHADOW, left + i, bottom - i, right + 1, bottom - i);
  }
  const WORD divider = static_cast<WORD>(GetWindowLongA(window, kTabDividerSlot));
  // The style is tested as well because without a divider this slot can hold the fourth tab's
  // pointer. A position of 0xFFFF keeps the slot reserved but draws no groove.
  if (HasDivider(window) && divider != kNoDivider) {
    // A divider at 100 gives a dark line at 101 and a light one at 102, which together look like a
    // groove.
    const int x = divider + 1;
    Line(dc, COLOR_BTNSHADOW, x, top + 2, x, bottom - 1);
    Line(dc, COLOR_BTNHIGHLIGHT, x + 1, top + 2, x + 1, bottom - 1);
  }
}

void PaintTab(HDC dc, const TABRECORD& t) {
  const RECT& r = t.rect;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  const bool selected = (t.state & kTabSelected) != 0;
  // The top joins the frame when the tab is selected.
  Line(dc, selected ? COLOR_BTNFACE : COLOR_BTNSHADOW, r.left, r.top, r.right, r.top);
  // On an unselected tab the left edge starts one pixel lower, so that the shadow line along the
  // top keeps its corner.
  Line(dc, COLOR_BTNHIGHLIGHT, r.left, r.top + (selected ? 0 : 1), r.left, r.bottom - 1);
  Line(dc, COLOR_BTNTEXT, r.left, r.bottom - 1, r.left + 1, r.bottom - 1);
  Line(dc, COLOR_BTNTEXT, r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1);
  Line(dc, COLOR_BTNTEXT, r.right - 1, r.bottom - 1, r.right, r.bottom - 1);
  Line(dc, COLOR_BTNSHADOW, r.right - 1, r.top + 1, r.right - 1, r.bottom - 1);
  SetBkMode(dc, TRANSPARENT);
  RECT text = r;
  if ((t.state & kTabDisabled) != 0) {
    // Disabled text is drawn twice: a light copy one pixel down and to the right, then the grey
    // text over it, for an engraved look. The order matters, as the later copy covers the earlier.
    RECT lit{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextA(dc, t.caption, -1, &lit, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  } else {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  }
  DrawTextA(dc, t.caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if ((t.state & kTabFocusMark) != 0) {
    RECT focus{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
    DrawFocusRect(dc, &focus);
  }
}

void Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (dc == nullptr) return;
  // A hidden strip draws nothing, but BeginPaint and EndPaint still run, or Windows would keep
  // sending WM_PAINT.
  if (Visible(window)) {
    RECT client{};
    GetClientRect(window, &client);
    HGDIOBJ old = nullptr;
    if (HFONT font = ParentFont(window)) old = SelectObject(dc, font);
    PaintFrame(window, dc, client);
    for (int i = 0; const TABRECORD* t = TabAt(window, i); ++i) PaintTab(dc, *t);
    if (old != nullptr) SelectObject(dc, old);
  }
  EndPaint(window, &ps);
}

}  // namespace

LRESULT CALLBACK TorvaneTabControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kTabAdd: return AddTab(window, static_cast<WORD>(wParam), reinterpret_cast<const WORD*>(lParam));
    case kTabSetDivider:
      // The divider takes the fourth tab's slot: a strip of four keeps them.
      if (TabAt(window, kTabSlots - 1) != nullptr) return 0;
      // The style bit is set before the position is stored, so TabAt no longer reads this slot
      // when it stops holding a pointer.
      SetStyleBit(window, kTabStyleDivider, true);
      SetWindowLongA(window, kTabDividerSlot, static_cast<LONG>(static_cast<WORD>(wParam)));
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case kTabShowControl: return ShowControl(window, wParam, lParam);
    case kTabSelect: Select(window, FindTab(window, static_cast<WORD>(wParam))); return 0;
    case kTabEnable: Enable(window, static_cast<WORD>(wParam), lParam == 1); return 0;
    case kTabSetFocusMark: MarkFocus(window, static_cast<WORD>(wParam), true); return 0;
    case kTabClearFocusMark: MarkFocus(window, static_cast<WORD>(wParam), false); return 0;
    case WM_LBUTTONUP: Click(window, lParam); return 0;
    case WM_ENABLE: SetStyleBit(window, WS_DISABLED, wParam == 0); return 0;
    // Visible reads this bit, so it decides here whether later selections, focus marks and paints
    // take effect.
    case WM_SHOWWINDOW: SetStyleBit(window, WS_VISIBLE, wParam != 0); return 0;
    // System keys end here and do not reach DefWindowProcA, which would otherwise turn them into
    // menu commands.
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: return 0;
    // Reports the background as erased without drawing; PaintTab fills each tab's own rectangle
    // instead.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(window); return 0;
    case WM_DESTROY: Destroy(window); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}
