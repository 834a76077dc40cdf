// The combo box control: drop-down lists, drop-downs and simple boxes with
// an edit field, owner-drawn combo boxes, and the notifications Windows
// sends: only what a person does changes the selection with CBN_SELCHANGE,
// CB_SETCURSEL and CB_SELECTSTRING never do.
#include <algorithm>

#include "user/ctlpaint.h"
#include "user/listitems.h"
#include "user/wnd.h"
#include "win/controls.h"

namespace {

// State of one combo box window. `current` is the selected item's index, or -1 for none, and has
// to be adjusted whenever items are added or removed before it. The shown text lives in the Wnd,
// so a change of selection goes through ShowSelection to keep the two in step.
struct Combo {
  tvr::ListItems list;
  int current = -1;
  bool dropped = false;
  int itemHeight = 16;
  // Height of the closed field, kept apart from the list rows; messages address it as item -1.
  int fieldHeight = 18;
  // The longest text of the edit field, in UTF-16 units; CB_LIMITTEXT with 0 restores this value.
  size_t limit = 0x7FFFFFFE;
  // Start in the low word, end in the high word: 0x00050002 selects from 2 to 5.
  DWORD editSel = 0;
};

UINT Kind(const tvr::Wnd& w) { return w.style & 3; }
bool OwnerDraw(const tvr::Wnd& w) { return (w.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
bool HasEdit(const tvr::Wnd& w) { return Kind(w) != CBS_DROPDOWNLIST; }

// The selection's text becomes the field's text.
void ShowSelection(HWND window, tvr::Wnd& w, Combo* c) {
  // With no selection, -1 turns into the largest WPARAM, which Valid has to refuse. The text is
  // then empty, as it is for owner-drawn items without strings.
  w.text = c->list.Valid(static_cast<WPARAM>(c->current)) && c->list.hasStrings ? c->list.items[c->current].text
                                                                               : std::u16string();
  tvr::WndInvalidate(window);
}

// Lets the owner release what item.data refers to. The callers pass a copy, since the item has
// already left the list.
void Deleted(HWND window, const tvr::Wnd& w, const tvr::ListItem& item, UINT index) {
  if (!OwnerDraw(w) || w.parent == nullptr) return;
  DELETEITEMSTRUCT d{ODT_COMBOBOX, w.id, index, window, item.data};
  SendMessageW(w.parent, WM_DELETEITEM, w.id, reinterpret_cast<LPARAM>(&d));
}

void Drop(HWND window, Combo* c, bool down) {
  if (c->dropped == down) return;
  // CBN_DROPDOWN goes out while the box still counts as closed, so the parent can fill the list
  // first; CBN_CLOSEUP goes out once it is closed.
  if (down) tvr::WndNotifyParent(window, CBN_DROPDOWN);
  c->dropped = down;
  if (!down) tvr::WndNotifyParent(window, CBN_CLOSEUP);
  tvr::WndInvalidate(window);
}

// A person's choice of an item, from the keyboard (field closed) or the list.
void Choose(HWND window, tvr::Wnd& w, Combo* c, int index) {
  // Choosing the current item again sends no CBN_SELCHANGE.
  if (!c->list.Valid(static_cast<WPARAM>(index)) || index == c->current) return;
  c->current = index;
  ShowSelection(window, w, c);
  tvr::WndNotifyParent(window, CBN_SELCHANGE);
}

void Measure(HWND, tvr::Wnd& w, Combo* c) {
  if (!OwnerDraw(w) || w.parent == nullptr) return;
  // Asks for the field (-1), then for the rows (0). Each request carries the present height, so a
  // parent that leaves it alone keeps the default.
  for (const UINT item : {static_cast<UINT>(-1), 0u}) {
    MEASUREITEMSTRUCT m{ODT_COMBOBOX, w.id, item, static_cast<UINT>(w.rect.right - w.rect.left),
                        static_cast<UINT>(item == 0 ? c->itemHeight : c->fieldHeight), 0};
    SendMessageW(w.parent, WM_MEASUREITEM, w.id, reinterpret_cast<LPARAM>(&m));
    (item == 0 ? c->itemHeight : c->fieldHeight) = static_cast<int>(m.itemHeight);
  }
}

LRESULT Items(HWND window, tvr::Wnd& w, Combo* c, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& items = c->list.items;
  switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      const int at = message == CB_ADDSTRING ? c->list.Add(lParam) : c->list.Insert(wParam, lParam);
      // Keeps the same item selected: with item 2 current, an insertion at 1 makes it 3. With no
      // selection, -1 is below any position and stays.
      if (at >= 0 && c->current >= at) ++c->current;
      return at < 0 ? CB_ERR : at;
    }
    case CB_DELETESTRING: {
      if (!c->list.Valid(wParam)) return CB_ERR;
      // Copied before the erase because WM_DELETEITEM still needs its data.
      const tvr::ListItem gone = items[wParam];
      items.erase(items.begin() + static_cast<long>(wParam));
      if (c->current == static_cast<int>(wParam)) {
        c->current = -1;
        ShowSelection(window, w, c);
      } else if (c->current > static_cast<int>(wParam)) {
        // An earlier item went away: with 3 current, deleting 1 leaves 2. The selected item and
        // its text are the same, so nothing is redrawn.
        --c->current;
      }
      Deleted(window, w, gone, static_cast<UINT>(wParam));
      return static_cast<LRESULT>(items.size());
    }
    case CB_RESETCONTENT: {
      // The box is emptied before the parent hears of each item, so a handler finds it consistent;
      // the indexes sent are the former ones.
      const std::vector<tvr::ListItem> gone = items;
      items.clear();
      c->current = -1;
      ShowSelection(window, w, c);
      for (size_t i = 0; i < gone.size(); ++i) Deleted(window, w, gone[i], static_cast<UINT>(i));
      return CB_OKAY;
    }
    case CB_GETCOUNT: return static_cast<LRESULT>(items.size());
    case CB_GETLBTEXT: return c->list.Text(wParam, lParam);
    case CB_GETLBTEXTLEN: return c->list.TextLength(wParam);
    case CB_FINDSTRING: return c->list.Find(wParam, lParam, false);
    case CB_FINDSTRINGEXACT: return c->list.Find(wParam, lParam, true);
    case CB_GETITEMDATA: return c->list.Valid(wParam) ? static_cast<LRESULT>(items[wParam].data) : CB_ERR;
    case CB_SETITEMDATA:
      if (!c->list.Valid(wParam)) return CB_ERR;
      items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    default: return CB_ERR;
  }
}

}  // namespace

LRESULT CALLBACK tvr::ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = WndGet(window);
  if (!w) return 0;
  Combo* c = WndControl<Combo>(*w);
  switch (message) {
    case WM_CREATE:
      c->list.sorted = (w->style & CBS_SORT) != 0;
      // Without strings, an owner-drawn box keeps only a data value for each item.
      c->list.hasStrings = !OwnerDraw(*w) || (w->style & CBS_HASSTRINGS) != 0;
      Measure(window, *w, c);
      return 0;
    case CB_ADDSTRING: case CB_INSERTSTRING: case CB_DELETESTRING: case CB_RESETCONTENT: case CB_GETCOUNT:
    case CB_GETLBTEXT: case CB_GETLBTEXTLEN: case CB_FINDSTRING: case CB_FINDSTRINGEXACT: case CB_GETITEMDATA:
    case CB_SETITEMDATA:
      return Items(window, *w, c, message, wParam, lParam);
    case CB_SETCURSEL:
      c->current = c->list.Valid(wParam) ? static_cast<int>(wParam) : -1;
      ShowSelection(window, *w, c);
      // An invalid index clears the selection, so clearing it on purpose with -1 also answers
      // CB_ERR.
      return c->current == -1 ? CB_ERR : c->current;
    case CB_GETCURSEL: return c->current;
    case CB_SELECTSTRING: {
      const int found = c->list.Find(wParam, lParam, false);
      // A failed search keeps the present selection, unlike CB_SETCURSEL with a bad index.
      if (found < 0) return CB_ERR;
      c->current = found;
      ShowSelection(window, *w, c);
      return found;
    }
    case CB_SHOWDROPDOWN: Drop(window, c, wParam != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped;
    case CB_LIMITTEXT: c->limit = wParam == 0 ? 0x7FFFFFFE : wParam; return TRUE;
    case CB_GETITEMHEIGHT: return static_cast<int>(wParam) == -1 ? c->fieldHeight : c->itemHeight;
    case CB_SETITEMHEIGHT:
      // Accepts heights from 1 to 255.
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return CB_ERR;
      (static_cast<int>(wParam) == -1 ? c->fieldHeight : c->itemHeight) = LOWORD(lParam);
      return 0;
    case CB_GETEDITSEL:
      if (!HasEdit(*w)) return CB_ERR;
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = LOWORD(c->editSel);
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = HIWORD(c->editSel);
      return c->editSel;
    case CB_SETEDITSEL:
      if (!HasEdit(*w)) return CB_ERR;
      c->editSel = static_cast<DWORD>(lParam);
      return TRUE;
    case WM_SETTEXT: {
      const std::u16string text = lParam != 0 ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
      if (HasEdit(*w)) {
        w->text = text.substr(0, c->limit);
        WndInvalidate(window);
        return TRUE;
      }
      // A drop-down list shows only its items: the text must name one.
      const int found = c->list.Find(static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()), true);
      // An unknown text leaves both the selection and the shown text as they were.
      if (found < 0) return CB_ERR;
      c->current = found;
      ShowSelection(window, *w, c);
      return TRUE;
    }
    case WM_CHAR: {
      const WCHAR ch = static_cast<WCHAR>(wParam);
      if (HasEdit(*w)) {
        if (ch == VK_BACK) {
          if (!w->text.empty()) w->text.pop_back();
        } else if (ch >= 0x20 && w->text.size() < c->limit) {
          w->text.push_back(ch);
        } else {
          // A control character, or one beyond the limit, changes nothing and so notifies nobody.
          return 0;
        }
        // Typed text no longer stands for the selected item.
        c->current = -1;
        WndNotifyParent(window, CBN_EDITUPDATE);
        WndNotifyParent(window, CBN_EDITCHANGE);
        return 0;
      }
      const WCHAR key[2] = {ch, 0};
      const int found = c->list.Find(static_cast<WPARAM>(c->current), reinterpret_cast<LPARAM>(key), false);
      if (found >= 0) Choose(window, *w, c, found);
      return 0;
    }
    case WM_KEYDOWN: {
      const int n = static_cast<int>(c->list.items.size());
      // With nothing selected, Down takes item 0, since -1 + 1 = 0; Up does nothing then.
      if (wParam == VK_DOWN && c->current + 1 < n) Choose(window, *w, c, c->current + 1);
      if (wParam == VK_UP && c->current > 0) Choose(window, *w, c, c->current - 1);
      if (wParam == VK_HOME && n > 0) Choose(window, *w, c, 0);
      if (wParam == VK_END && n > 0) Choose(window, *w, c, n - 1);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(window);
      Drop(window, c, !c->dropped);
      return 0;
    // Without DLGC_WANTARROWS a dialog would use the arrow keys to move the focus, and WM_KEYDOWN
    // would not get them.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Closes an open list first, so CBN_CLOSEUP comes before CBN_KILLFOCUS.
      if (message == WM_KILLFOCUS) Drop(window, c, false);
      WndInvalidate(window);
      WndNotifyParent(window, message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
      return 0;
    case WM_SETFONT: w->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_ENABLE: WndInvalidate(window); return 0;
    case WM_PAINT: {
      PaintItem field{w->text, c->list.Valid(static_cast<WPARAM>(c->current)) ? c->list.items[c->current].data : 0,
                      true};
      return PaintCombo(window, field, c->current, c->fieldHeight, OwnerDraw(*w));
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// A person's pick of item `index` from the open list: the list drops down,
// the item is taken (CBN_SELENDOK), the list closes up, the selection changes.
LRESULT tvr::ComboPick(HWND window, int index) {
  auto w = WndGet(window);
  // Only a window run by ComboBoxProc has a Combo behind it, so this check must come before
  // WndControl.
  if (!w || w->cls.proc != ComboBoxProc) return CB_ERR;
  Combo* c = WndControl<Combo>(*w);
  if (!c->list.Valid(static_cast<WPARAM>(index))) return CB_ERR;
  SetFocus(window);
  // Sends no second CBN_DROPDOWN if the list is already open.
  Drop(window, c, true);
  WndNotifyParent(window, CBN_SELENDOK);
  // Compared before `current` is overwritten. Picking the item that is already selected still
  // sends CBN_SELENDOK and CBN_CLOSEUP, but no CBN_SELCHANGE.
  const bool changed = index != c->current;
  c->current = index;
  ShowSelection(window, *w, c);
  Drop(window, c, false);
  if (changed) WndNotifyParent(window, CBN_SELCHANGE);
  return index;
}
