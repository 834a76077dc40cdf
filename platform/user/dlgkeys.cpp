// The dialog manager's keyboard and item helpers: IsDialogMessage (Tab after
// asking WM_GETDLGCODE, Enter for the default button, Escape for Cancel,
// arrows within a group), the tab and group order, and the Get/Set item
// calls over the controls' messages.
#include <algorithm>
#include <cstdlib>

#include "internal.h"
#include "kernel/sync_internal.h"
#include "text.h"
#include "user/wnd.h"
#include "win/controls.h"

namespace {

// Turns keyboard messages into focus moves and button presses, and wraps control messages in calls
// that take a dialog and an item id. IsDialogMessageW records the key in g_keys, asks the window
// that got it for its WM_GETDLGCODE answer, and hands that code to TabKey, EnterKey or ArrowKey; a
// key they decline is translated and dispatched as usual. The tab and group searches rebuild a
// flat list of controls on each call, so they follow the current children and styles. The item
// calls look the control up first and report failure, zero or an empty string when there is none.
BYTE g_keys[256];  // bit 0x80: the key is down, as the messages delivered say

// The controls of a dialog in tab order: its children in creation order,
// descending into children that are control parents (nested dialogs).
void Controls(HWND parent, std::vector<HWND>* out) {
  auto p = tvr::WndGet(parent);
  if (!p) return;
  for (HWND child : p->children) {
    auto c = tvr::WndGet(child);
    if (!c) continue;
    if ((c->exStyle & WS_EX_CONTROLPARENT) != 0) {
      // A control parent is not listed itself. When it is hidden or disabled its whole subtree
      // drops out, though the styles of the inner controls may still say visible and enabled,
      // which Usable alone would accept.
      if ((c->style & WS_VISIBLE) != 0 && (c->style & WS_DISABLED) == 0) Controls(child, out);
    } else {
      out->push_back(child);
    }
  }
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }

// A control the keyboard can reach: its own style says visible and enabled
// (the dialog itself may not be shown yet).
bool Usable(HWND window) { return (StyleOf(window) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// Presses a button as a click of the person would: BN_CLICKED to its parent
// through BM_CLICK, or WM_COMMAND with the id when there is no such control.
void PressButton(HWND dialog, UINT id) {
  const HWND button = GetDlgItem(dialog, static_cast<int>(id));
  if (button != nullptr && !IsWindowEnabled(button)) return;
  // With no control of this id, lParam is null and the command still goes out, so Escape reaches a
  // dialog that has no Cancel button as IDCANCEL.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

bool TabKey(HWND dialog, HWND focus, LRESULT code) {
  // Returning false makes IsDialogMessageW dispatch the key to the control instead of moving the
  // focus.
  if ((code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0) return false;
  const HWND next = GetNextDlgTabItem(dialog, focus, (g_keys[VK_SHIFT] & 0x80) != 0);
  // TRUE in lParam says that wParam is a window handle, not a direction. With no tab stop to go
  // to, the key is still used up.
  if (next != nullptr) SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
  return true;
}

bool EnterKey(HWND dialog, HWND focus, LRESULT code) {
  if ((code & DLGC_WANTALLKEYS) != 0) return false;
  // Either flag marks a push button, and the focused one wins over the dialog's default. If it is
  // disabled, Enter is used up without falling through to the default button.
  if ((code & DLGC_DEFPUSHBUTTON) != 0 || (code & DLGC_UNDEFPUSHBUTTON) != 0) {
    if (IsWindowEnabled(focus)) PressButton(dialog, static_cast<UINT>(GetDlgCtrlID(focus)));
    return true;
  }
  const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  // The id in the low word counts only when the high word is DC_HASDEFID; a dialog that names no
  // default gets IDOK.
  PressButton(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
  return true;
}

bool ArrowKey(HWND dialog, HWND focus, WPARAM key, LRESULT code) {
  if ((code & DLGC_WANTARROWS) != 0) return false;
  const HWND next = GetNextDlgGroupItem(dialog, focus, key == VK_UP || key == VK_LEFT);
  // The group search gives back the same control when no other in the group is usable; the key is
  // then used up without a new focus or click.
  if (next == nullptr || next == focus) return true;
  SetFocus(next);
  // The question goes to the control just reached, not the one left: moving onto a radio button
  // also clicks it, so the arrows change the choice along with the focus.
  if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0) SendMessageW(next, BM_CLICK, 0, 0);
  return true;
}

}  // namespace

extern "C" SHORT WINAPI GetKeyState(int key) {
  // 0xFF80 as a SHORT is -128, so both a test for a negative value and a test of bit 0x8000 see
  // the key as down. The toggle bit (bit 0) is always clear.
  return static_cast<SHORT>((g_keys[key & 0xFF] & 0x80) != 0 ? 0xFF80 : 0);
}

void tvr::UserNoteKey(UINT message, WPARAM key) {
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) g_keys[key & 0xFF] = 0x80;
  if (message == WM_KEYUP || message == WM_SYSKEYUP) g_keys[key & 0xFF] = 0;
}

extern "C" BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (msg == nullptr || dialog == nullptr || !tvr::UserInDialog(dialog, msg->hwnd)) return FALSE;
  // Must come before the key is handled, and for key-up messages too: TabKey reads the Shift state
  // from this table to choose its direction.
  tvr::UserNoteKey(msg->message, msg->wParam);
  if (msg->message == WM_KEYDOWN) {
    const HWND focus = msg->hwnd;
    // The key and the message go along so that a control can answer differently for different
    // keys.
    const LRESULT code = SendMessageW(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    bool done = false;
    switch (msg->wParam) {
      case VK_TAB: done = TabKey(dialog, focus, code); break;
      case VK_RETURN: done = EnterKey(dialog, focus, code); break;
      case VK_ESCAPE:
        if ((code & DLGC_WANTALLKEYS) == 0) {
          PressButton(dialog, IDCANCEL);
          done = true;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN: done = ArrowKey(dialog, focus, msg->wParam, code); break;
      default: break;
    }
    // A key used up here skips TranslateMessage, so no WM_CHAR follows it into the control. From
    // here on TRUE means the message was dealt with, and the caller must not dispatch it again.
    if (done) return TRUE;
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

extern "C" HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  if (!tvr::WndCheck(dialog)) return nullptr;
  std::vector<HWND> list;
  Controls(dialog, &list);
  // Reversing the list lets the one forward search below serve both directions.
  if (previous) std::reverse(list.begin(), list.end());
  auto at = std::find(list.begin(), list.end(), control);
  // A window inside a control (the child of a custom control) stands at the
  // place of the control that holds it.
  for (HWND up = control; at == list.end() && up != nullptr && up != dialog;) {
    // The climb ends at a listed ancestor, at the dialog or at the top; in the last two cases the
    // control counts as not found.
    up = GetParent(up);
    at = std::find(list.begin(), list.end(), up);
  }
  // The search starts just after the control, or at the first entry (the last one when going back)
  // if it was not found.
  const size_t start = at == list.end() ? 0 : static_cast<size_t>(at - list.begin()) + 1;
  for (size_t k = 0; k < list.size(); ++k) {
    // The index wraps round and reaches the control itself last: in a list of 3 with the control
    // at 1, the order is 2, 0, 1. A lone tab stop therefore returns itself. An empty list never
    // gets to the modulo.
    const HWND h = list[(start + k) % list.size()];
    if ((StyleOf(h) & WS_TABSTOP) != 0 && Usable(h)) return h;
  }
  return nullptr;
}

extern "C" HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (!tvr::WndCheck(dialog)) return nullptr;
  std::vector<HWND> list;
  Controls(dialog, &list);
  const auto at = std::find(list.begin(), list.end(), control);
  // A null control makes the tab search start at the end of the list that suits the direction.
  if (at == list.end()) return GetNextDlgTabItem(dialog, nullptr, previous);
  // The group: back to the control that has WS_GROUP, on to the next one.
  size_t first = static_cast<size_t>(at - list.begin());
  while (first > 0 && (StyleOf(list[first]) & WS_GROUP) == 0) --first;
  // The end is exclusive and stops before the next WS_GROUP. With five controls and WS_GROUP on 0
  // and 3, control 1 gives the range 0 to 3, and control 4 gives 3 to 5.
  size_t end = static_cast<size_t>(at - list.begin()) + 1;
  while (end < list.size() && (StyleOf(list[end]) & WS_GROUP) == 0) ++end;
  std::vector<HWND> group(list.begin() + static_cast<long>(first), list.begin() + static_cast<long>(end));
  if (previous) std::reverse(group.begin(), group.end());
  const size_t self = static_cast<size_t>(std::find(group.begin(), group.end(), control) - group.begin());
  // Starting at 1 tries the other members first and the control itself last. WS_TABSTOP plays no
  // part here, unlike in the tab search.
  for (size_t k = 1; k <= group.size(); ++k) {
    const HWND h = group[(self + k) % group.size()];
    if (Usable(h)) return h;
  }
  return control;
}

extern "C" LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SendMessageW(item, message, wParam, lParam) : 0;
}

extern "C" LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SendMessageA(item, message, wParam, lParam) : 0;
}

extern "C" BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  const HWND item = GetDlgItem(dialog, id);
  return item != nullptr && SetWindowTextW(item, text);
}

extern "C" BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  const HWND item = GetDlgItem(dialog, id);
  return item != nullptr && SetWindowTextA(item, text);
}

extern "C" UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
  const HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) {
    // A missing control leaves an empty string, so the caller does not read what the buffer held
    // before.
    if (buffer != nullptr && size > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(item, buffer, size));
}

extern "C" UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  const HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

extern "C" BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits print differently: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when
  // not.
  const std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemTextW(dialog, id, tvr::Utf8ToUtf16(digits).c_str());
}

extern "C" UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned) {
  // Cleared first, so that each early return below reports failure; a returned 0 alone cannot be
  // told from the number 0.
  if (ok != nullptr) *ok = FALSE;
  WCHAR text[64];
  const HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return 0;
  GetWindowTextW(item, text, 64);
  std::string ascii;
  for (const WCHAR* c = text; *c != 0; ++c) {
    if (*c > 0x7F) return 0;
    ascii.push_back(static_cast<char>(*c));
  }
  const size_t from = ascii.find_first_not_of(" \t"), to = ascii.find_last_not_of(" \t");
  if (from == std::string::npos) return 0;
  ascii = ascii.substr(from, to - from + 1);
  const bool negative = !ascii.empty() && ascii[0] == '-';
  // Refuses a minus sign in an unsigned read, and a minus sign with nothing after it.
  if ((negative && !isSigned) || ascii.size() == (negative ? 1u : 0u)) return 0;
  if (ascii.find_first_not_of("0123456789", negative ? 1 : 0) != std::string::npos) return 0;
  // The longest valid text, "-2147483648", has 11 characters. The limit keeps strtoll from
  // overflowing, and also refuses a small number padded with zeros beyond that length.
  if (ascii.size() > 11) return 0;
  const long long v = std::strtoll(ascii.c_str(), nullptr, 10);
  if (isSigned ? (v < -2147483648LL || v > 2147483647LL) : v > 4294967295LL) return 0;
  if (ok != nullptr) *ok = TRUE;
  // A negative value comes back as its 32-bit pattern: "-5" gives 0xFFFFFFFB, which the caller
  // casts to int.
  return static_cast<UINT>(v);
}

extern "C" BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  const HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return FALSE;
  SendMessageW(item, BM_SETCHECK, check, 0);
  return TRUE;
}

extern "C" UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  const HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

extern "C" BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check) {
  auto d = tvr::WndCheck(dialog);
  if (!d) return FALSE;
  for (HWND child : d->children) {
    const int id = GetDlgCtrlID(child);
    // Buttons with ids outside the range keep their state. If `check` itself lies outside it, the
    // whole range is cleared.
    if (id >= first && id <= last) SendMessageW(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}
