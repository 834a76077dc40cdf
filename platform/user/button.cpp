// The button control: push buttons (default or not), check boxes (two and
// three states, automatic or not), radio buttons with their groups, group
// boxes and owner-drawn buttons, with the notifications Windows sends.
#include "user/ctlpaint.h"
#include "user/wnd.h"
#include "win/controls.h"

namespace {

// State of one button window, fetched through WndControl<Button>. The style bits stay in the Wnd,
// so the kind is read from there each time and can change while this state lives on.
struct Button {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focus = false;
  HANDLE image = nullptr;
};

// Masks off flags such as BS_NOTIFY that share the style word; kinds must be compared through
// this, not against the raw style.
UINT Kind(const tvr::Wnd& w) { return w.style & BS_TYPEMASK; }

// Gates both reading and setting: other kinds answer 0 to BM_GETCHECK and ignore BM_SETCHECK.
bool Checkable(UINT kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON || kind == BS_3STATE ||
         kind == BS_AUTO3STATE || kind == BS_AUTORADIOBUTTON;
}

bool IsRadio(UINT kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// Shared by BM_SETCHECK, clicks and the clearing of a group. It sends the parent no notification;
// Click does that once at the end.
void SetCheck(HWND window, tvr::Wnd& w, WPARAM value) {
  const UINT kind = Kind(w);
  if (!Checkable(kind)) return;
  Button* b = tvr::WndControl<Button>(w);
  UINT check = static_cast<UINT>(value) & 3;
  // Two-state kinds have no third state, so BST_INDETERMINATE (2) is stored as BST_CHECKED (1) for
  // them.
  if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) check = BST_CHECKED;
  b->check = check;
  // A checked radio button is the group's tab stop.
  if (IsRadio(kind)) w.style = check != 0 ? (w.style | WS_TABSTOP) : (w.style & ~WS_TABSTOP);
  tvr::WndInvalidate(window);
}

// An automatic radio button clears the other automatic ones of its group.
void ClearGroup(HWND window) {
  const HWND parent = GetParent(window);
  if (parent == nullptr) return;
  // The group walk wraps round, so coming back to `window` ends it.
  for (HWND other = GetNextDlgGroupItem(parent, window, FALSE); other != nullptr && other != window;
       other = GetNextDlgGroupItem(parent, other, FALSE)) {
    auto o = tvr::WndGet(other);
    // The procedure is checked first because the low style bits mean something else in other
    // classes, and SetCheck needs a Button behind the window.
    if (o && o->cls.proc == tvr::ButtonProc && Kind(*o) == BS_AUTORADIOBUTTON) SetCheck(other, *o, BST_UNCHECKED);
  }
}

// A click: what the automatic kinds do by themselves, then BN_CLICKED.
void Click(HWND window, tvr::Wnd& w) {
  Button* b = tvr::WndControl<Button>(w);
  switch (Kind(w)) {
    case BS_AUTOCHECKBOX: SetCheck(window, w, b->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    // Cycles 0, 1, 2 and back: from indeterminate, (2 + 1) % 3 gives 0, unchecked.
    case BS_AUTO3STATE: SetCheck(window, w, (b->check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
      SetCheck(window, w, BST_CHECKED);
      ClearGroup(window);
      break;
    default: break;
  }
  // Sent after the state has changed, so a parent that asks BM_GETCHECK in its handler gets the
  // new value. Kinds that are not automatic arrive here unchanged, and the parent sets them.
  tvr::WndNotifyParent(window, BN_CLICKED);
}

// Tells the dialog manager how to treat the control; check boxes take the default answer.
LRESULT DlgCode(const tvr::Wnd& w) {
  switch (Kind(w)) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_OWNERDRAW:
    case BS_USERBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

}  // namespace

LRESULT CALLBACK tvr::ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = WndGet(window);
  if (!w) return 0;
  Button* b = WndControl<Button>(*w);
  switch (message) {
    case BM_GETCHECK: return Checkable(Kind(*w)) ? b->check : 0;
    case BM_SETCHECK: SetCheck(window, *w, wParam); return 0;
    case BM_GETSTATE: return b->check | (b->pushed ? BST_PUSHED : 0) | (b->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
      b->pushed = wParam != 0;
      WndInvalidate(window);
      return 0;
    case BM_SETSTYLE:
      // Only the low 16 bits, the button's own styles, are replaced; the WS_ bits above them stay.
      // Style 0x50010000 with wParam 1 becomes 0x50010001.
      w->style = (w->style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
      WndInvalidate(window);
      return 0;
    case BM_CLICK:
      if (!IsWindowEnabled(window)) return 0;
      // Clicks through the mouse messages, so BM_CLICK also takes the focus.
      SendMessageW(window, WM_LBUTTONDOWN, 0, 0);
      SendMessageW(window, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = b->image;
      b->image = reinterpret_cast<HANDLE>(lParam);
      WndInvalidate(window);
      // The former handle goes back to the caller; nothing is freed here.
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(b->image);
    case WM_LBUTTONDOWN:
      if (Kind(*w) == BS_GROUPBOX) return 0;
      SetFocus(window);
      b->pushed = true;
      WndInvalidate(window);
      return 0;
    case WM_LBUTTONUP:
      // A release counts as a click only after a push, so a stray button-up does nothing.
      if (!b->pushed) return 0;
      b->pushed = false;
      WndInvalidate(window);
      Click(window, *w);
      return 0;
    case WM_KEYDOWN:
      // Space clicks on key down, without passing through the pushed state.
      if (wParam == VK_SPACE && Kind(*w) != BS_GROUPBOX) Click(window, *w);
      return 0;
    case WM_GETDLGCODE: return DlgCode(*w);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      b->focus = message == WM_SETFOCUS;
      WndInvalidate(window);
      if ((w->style & BS_NOTIFY) != 0) WndNotifyParent(window, b->focus ? BN_SETFOCUS : BN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_ENABLE: WndInvalidate(window); return 0;
    case WM_PAINT: return PaintButton(window, Kind(*w), b->check, b->pushed, b->focus);
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
