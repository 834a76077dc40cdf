// The list box control: single and multiple selection, sorted lists, item
// data, owner-drawn lists (with or without strings), and the notifications
// of LBS_NOTIFY, which only what a person does sends (never LB_SETCURSEL).
#include <algorithm>

#include "user/ctlpaint.h"
#include "user/listitems.h"
#include "user/wnd.h"
#include "win/controls.h"

namespace {

// Keeps a list of items with a selection, answers the LB_ messages and turns clicks and keys into
// choices. ListBoxProc sends queries and edits to Items, selection messages to Selection, and
// input by a person to Choose, which is what sends LBN_SELCHANGE. `current` is the selected item
// of a single-selection list, -1 for none; in a multiple one it is the caret, and each item
// carries its own selected flag. Code that adds or removes items must therefore adjust `current`,
// and an owner-drawn list also tells its parent of each removal.
struct ListBox {
  tvr::ListItems list;
  int current = -1;  // single selection; the caret of a multiple one
  int top = 0;
  int itemHeight = 16;
};

bool Multiple(const tvr::Wnd& w) { return (w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool OwnerDraw(const tvr::Wnd& w) { return (w.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

void Notify(HWND window, const tvr::Wnd& w, UINT code) {
  if ((w.style & LBS_NOTIFY) != 0) tvr::WndNotifyParent(window, code);
}

// Tells the parent of an owner-drawn list that an item goes.
void Deleted(HWND window, const tvr::Wnd& w, const tvr::ListItem& item, UINT index) {
  if (!OwnerDraw(w) || w.parent == nullptr) return;
  DELETEITEMSTRUCT d{ODT_LISTBOX, w.id, index, window, item.data};
  SendMessageW(w.parent, WM_DELETEITEM, w.id, reinterpret_cast<LPARAM>(&d));
}

// What a person's choice of an item does.
void Choose(HWND window, tvr::Wnd& w, ListBox* b, int index) {
  // Guards the indexing below: a click under the last item arrives here with an index past the
  // end.
  if (!b->list.Valid(static_cast<WPARAM>(index))) return;
  if (Multiple(w)) {
    // In a multiple list each choice toggles the item and notifies. In a single one, choosing the
    // current item again does nothing, so the parent gets no repeated LBN_SELCHANGE.
    b->list.items[index].selected = !b->list.items[index].selected;
  } else if (b->current == index) {
    b->current = index;
    return;
  }
  b->current = index;
  tvr::WndInvalidate(window);
  Notify(window, w, LBN_SELCHANGE);
}

LRESULT Selection(HWND window, tvr::Wnd& w, ListBox* b, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& items = b->list.items;
  switch (message) {
    case LB_SETCURSEL:
      if (Multiple(w)) return LB_ERR;
      // An invalid index clears the selection. Passing -1 is the way to do that on purpose, and it
      // returns LB_ERR although the clearing worked.
      b->current = b->list.Valid(wParam) ? static_cast<int>(wParam) : -1;
      tvr::WndInvalidate(window);
      return static_cast<int>(wParam) == -1 || b->current == -1 ? LB_ERR : b->current;
    case LB_GETCURSEL:
      if (Multiple(w)) return items.empty() ? LB_ERR : b->current;
      return b->current;
    case LB_SETSEL: {
      if (!Multiple(w)) return LB_ERR;
      // The index comes in lParam and the new state in wParam, the reverse of what most list
      // messages do; index -1 applies the state to all items.
      const int index = static_cast<int>(lParam);
      if (index == -1) {
        for (auto& i : items) i.selected = wParam != 0;
      } else if (b->list.Valid(static_cast<WPARAM>(index))) {
        items[index].selected = wParam != 0;
      } else {
        return LB_ERR;
      }
      tvr::WndInvalidate(window);
      return 0;
    }
    case LB_GETSEL:
      if (!b->list.Valid(wParam)) return LB_ERR;
      return Multiple(w) ? items[wParam].selected : static_cast<int>(wParam) == b->current;
    case LB_GETSELCOUNT:
      if (!Multiple(w)) return LB_ERR;
      return std::count_if(items.begin(), items.end(), [](const tvr::ListItem& i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (!Multiple(w) || lParam == 0) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      // wParam is the room in the caller's array: with 3 items selected and room for 2, the first
      // 2 indexes are written and 2 is returned.
      for (size_t i = 0; i < items.size() && static_cast<WPARAM>(n) < wParam; ++i) {
        if (items[i].selected) out[n++] = static_cast<int>(i);
      }
      return n;
    }
    case LB_SELECTSTRING: {
      const int found = b->list.Find(wParam, lParam, false);
      if (found < 0) return LB_ERR;
      if (Multiple(w)) return LB_ERR;
      b->current = found;
      tvr::WndInvalidate(window);
      return found;
    }
    default: return LB_ERR;
  }
}

LRESULT Items(HWND window, tvr::Wnd& w, ListBox* b, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& items = b->list.items;
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      const int at = message == LB_ADDSTRING ? b->list.Add(lParam) : b->list.Insert(wParam, lParam);
      // Keeps a single selection on the same item: with item 2 selected, inserting at 1 makes it
      // 3. A selection of -1 is below any valid position and stays.
      if (at >= 0 && b->current >= at && !Multiple(w)) ++b->current;
      tvr::WndInvalidate(window);
      return at < 0 ? LB_ERR : at;
    }
    case LB_DELETESTRING: {
      if (!b->list.Valid(wParam)) return LB_ERR;
      // Copied before the erase because Deleted still needs the item's data for the parent.
      const tvr::ListItem gone = items[wParam];
      items.erase(items.begin() + static_cast<long>(wParam));
      // Deleting the selected item leaves none selected; deleting one before it moves the index
      // down, so with 4 selected, deleting 1 gives 3.
      if (b->current == static_cast<int>(wParam)) b->current = -1;
      else if (b->current > static_cast<int>(wParam)) --b->current;
      // Sent once the list and selection are already updated, so a parent that queries the list
      // from WM_DELETEITEM finds the item gone; the index is the one it had.
      Deleted(window, w, gone, static_cast<UINT>(wParam));
      tvr::WndInvalidate(window);
      return static_cast<LRESULT>(items.size());
    }
    case LB_RESETCONTENT: {
      // The copy lets the list be emptied before the parent hears of each item, with its original
      // index.
      const std::vector<tvr::ListItem> gone = items;
      items.clear();
      b->current = -1;
      b->top = 0;
      for (size_t i = 0; i < gone.size(); ++i) Deleted(window, w, gone[i], static_cast<UINT>(i));
      tvr::WndInvalidate(window);
      return 0;
    }
    case LB_GETCOUNT: return static_cast<LRESULT>(items.size());
    case LB_GETTEXT: return b->list.Text(wParam, lParam);
    case LB_GETTEXTLEN: return b->list.TextLength(wParam);
    case LB_FINDSTRING: return b->list.Find(wParam, lParam, false);
    case LB_FINDSTRINGEXACT: return b->list.Find(wParam, lParam, true);
    case LB_GETITEMDATA: return b->list.Valid(wParam) ? static_cast<LRESULT>(items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!b->list.Valid(wParam)) return LB_ERR;
      items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    default: return LB_ERR;
  }
}

}  // namespace

LRESULT CALLBACK tvr::ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = WndGet(window);
  if (!w) return 0;
  ListBox* b = WndControl<ListBox>(*w);
  switch (message) {
    case WM_CREATE: {
      b->list.sorted = (w->style & LBS_SORT) != 0;
      // An ordinary list always holds strings; an owner-drawn one does so only with
      // LBS_HASSTRINGS.
      b->list.hasStrings = !OwnerDraw(*w) || (w->style & LBS_HASSTRINGS) != 0;
      if (OwnerDraw(*w) && w->parent != nullptr) {
        // The structure goes out with the default height filled in, so a parent that leaves it
        // alone keeps 16. It is asked once, and the answer serves for all items.
        MEASUREITEMSTRUCT m{ODT_LISTBOX, w->id, 0, static_cast<UINT>(w->rect.right - w->rect.left),
                            static_cast<UINT>(b->itemHeight), 0};
        SendMessageW(w->parent, WM_MEASUREITEM, w->id, reinterpret_cast<LPARAM>(&m));
        b->itemHeight = static_cast<int>(m.itemHeight);
      }
      return 0;
    }
    case LB_ADDSTRING: case LB_INSERTSTRING: case LB_DELETESTRING: case LB_RESETCONTENT: case LB_GETCOUNT:
    case LB_GETTEXT: case LB_GETTEXTLEN: case LB_FINDSTRING: case LB_FINDSTRINGEXACT: case LB_GETITEMDATA:
    case LB_SETITEMDATA:
      return Items(window, *w, b, message, wParam, lParam);
    case LB_SETCURSEL: case LB_GETCURSEL: case LB_SETSEL: case LB_GETSEL: case LB_GETSELCOUNT: case LB_GETSELITEMS:
    case LB_SELECTSTRING:
      return Selection(window, *w, b, message, wParam, lParam);
    case LB_SETTOPINDEX:
      if (!b->list.Valid(wParam)) return LB_ERR;
      b->top = static_cast<int>(wParam);
      WndInvalidate(window);
      return 0;
    case LB_GETTOPINDEX: return b->top;
    // An invalid index leaves the caret where it was, unlike LB_SETCURSEL, which clears on one.
    case LB_SETCARETINDEX: b->current = b->list.Valid(wParam) ? static_cast<int>(wParam) : b->current; return 0;
    case LB_GETCARETINDEX: return b->current;
    case LB_GETITEMHEIGHT: return b->itemHeight;
    case LB_SETITEMHEIGHT:
      // Accepts 1 to 255. The item index in wParam is not used, as one height serves the whole
      // list.
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      b->itemHeight = LOWORD(lParam);
      return 0;
    case LB_GETITEMRECT: {
      if (!b->list.Valid(wParam) || lParam == 0) return LB_ERR;
      // Rows count from the top item: with top 2 and height 16, item 5 spans 48 to 64. Items
      // scrolled off above get negative positions.
      const int y = (static_cast<int>(wParam) - b->top) * b->itemHeight;
      *reinterpret_cast<RECT*>(lParam) = RECT{0, y, w->rect.right - w->rect.left, y + b->itemHeight};
      return 0;
    }
    case WM_LBUTTONDOWN: {
      SetFocus(window);
      // With top 2 and height 16, a click at y 40 gives 2 + 2 = item 4. The minimum of 1 avoids
      // dividing by zero if the parent measured a height of 0.
      const int index = b->top + GET_Y_LPARAM(lParam) / std::max(b->itemHeight, 1);
      Choose(window, *w, b, index);
      return 0;
    }
    case WM_LBUTTONDBLCLK: Notify(window, *w, LBN_DBLCLK); return 0;
    case WM_KEYDOWN: {
      const int n = static_cast<int>(b->list.items.size());
      int to = b->current;
      // With nothing selected, Down goes from -1 to item 0. On the last item the minimum keeps
      // `to` equal to `current`, so nothing is chosen or notified.
      if (wParam == VK_DOWN) to = std::min(n - 1, b->current + 1);
      if (wParam == VK_UP) to = std::max(0, b->current - 1);
      if (wParam == VK_HOME) to = 0;
      if (wParam == VK_END) to = n - 1;
      if (wParam == VK_SPACE && Multiple(*w)) Choose(window, *w, b, b->current);
      else if (to != b->current && to >= 0) Choose(window, *w, b, to);
      return 0;
    }
    // DLGC_WANTARROWS makes ArrowKey decline, so the arrows reach WM_KEYDOWN above instead of
    // moving the focus within the dialog.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      WndInvalidate(window);
      Notify(window, *w, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_SETFONT: w->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_PAINT: {
      std::vector<PaintItem> shown;
      for (size_t i = 0; i < b->list.items.size(); ++i) {
        // The two kinds of list store their selection in different places; this reduces both to
        // one flag for each item before painting.
        const bool selected = Multiple(*w) ? b->list.items[i].selected : static_cast<int>(i) == b->current;
        shown.push_back({b->list.items[i].text, b->list.items[i].data, selected});
      }
      return PaintList(window, ODT_LISTBOX, shown, b->top, b->itemHeight, OwnerDraw(*w));
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
