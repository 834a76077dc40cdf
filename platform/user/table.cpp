// The header control and the list view in its report form: columns with
// their texts and widths, rows of items with sub-item texts, item data and
// states, and the notifications (LVN_ITEMCHANGING and LVN_ITEMCHANGED for
// every change of state, LVN_INSERTITEM, LVN_DELETEITEM, HDN_ITEMCLICKW,
// LVN_COLUMNCLICK, NM_CLICK).
#include <algorithm>

#include "user/ctlpaint.h"
#include "user/wnd.h"
#include "win/commctrl.h"

namespace {

// Header control and list view share one model, a Table of columns and rows kept per window; the
// header uses just the columns. Messages reach it through helpers that serve insert, set and get
// together: an insert first makes an empty entry and a set fills in the fields named by the mask.
// Changes to a row's state after it is inserted go through ChangeState, which asks the parent
// before and tells it after. PaintOf copies the model into plain lists for PaintTable. Row and
// column numbers are positions in the vectors, so they shift on insert and delete.
struct Column {
  std::u16string text;
  int width = 0;
  int fmt = 0;
  LPARAM data = 0;
};

// A row may hold fewer texts than there are columns; a missing sub-item reads as empty text, and
// setting one makes the row longer.
struct Row {
  std::vector<std::u16string> texts;  // item, then sub-items
  UINT state = 0;
  LPARAM data = 0;
};

struct Table {
  std::vector<Column> columns;
  std::vector<Row> rows;
  DWORD exStyle = 0;
  // Clicks are divided by this to find their row, so it must not be zero.
  int rowHeight = 16;
};

// Copies text into a caller's buffer of size characters, terminator included, and returns the
// number copied without it. "Hello" into a buffer of 4 gives "Hel" and 3. A null or empty buffer
// is left alone.
LRESULT CopyOut(const std::u16string& text, LPWSTR out, int size) {
  if (out == nullptr || size <= 0) return 0;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT PaintOf(HWND window, const Table& t, bool header) {
  std::vector<std::u16string> names;
  std::vector<int> widths;
  for (const Column& c : t.columns) {
    names.push_back(c.text);
    widths.push_back(c.width);
  }
  std::vector<std::vector<std::u16string>> rows;
  std::vector<bool> selected;
  // For a header the row lists stay empty, so just the column names and widths are painted.
  if (!header) {
    for (const Row& r : t.rows) {
      rows.push_back(r.texts);
      selected.push_back((r.state & LVIS_SELECTED) != 0);
    }
  }
  return tvr::PaintTable(window, names, widths, rows, selected);
}

// Header ---------------------------------------------------------------------------

LRESULT HeaderItem(Table* t, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* item = reinterpret_cast<HDITEMW*>(lParam);
  if (item == nullptr) return message == HDM_INSERTITEMW ? -1 : FALSE;
  if (message == HDM_INSERTITEMW) {
    // An index past the end appends.
    const size_t at = std::min<size_t>(wParam, t->columns.size());
    t->columns.insert(t->columns.begin() + static_cast<long>(at), Column{});
    // From here on an insert is a set on the new, empty column, and wParam is the index it really
    // got, which is also the answer.
    wParam = at;
  }
  if (wParam >= t->columns.size()) return message == HDM_INSERTITEMW ? -1 : FALSE;
  Column& c = t->columns[wParam];
  if (message == HDM_GETITEMW) {
    if ((item->mask & HDI_WIDTH) != 0) item->cxy = c.width;
    if ((item->mask & HDI_FORMAT) != 0) item->fmt = c.fmt;
    if ((item->mask & HDI_LPARAM) != 0) item->lParam = c.data;
    if ((item->mask & HDI_TEXT) != 0) CopyOut(c.text, item->pszText, item->cchTextMax);
    return TRUE;
  }
  if ((item->mask & HDI_WIDTH) != 0) c.width = item->cxy;
  if ((item->mask & HDI_FORMAT) != 0) c.fmt = item->fmt;
  if ((item->mask & HDI_LPARAM) != 0) c.data = item->lParam;
  // A null text leaves the column's text as it was.
  if ((item->mask & HDI_TEXT) != 0 && item->pszText != nullptr) c.text = item->pszText;
  return message == HDM_INSERTITEMW ? static_cast<LRESULT>(wParam) : TRUE;
}

}  // namespace

LRESULT CALLBACK tvr::HeaderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = WndGet(window);
  if (!w) return 0;
  Table* t = WndControl<Table>(*w);
  switch (message) {
    case HDM_GETITEMCOUNT: return static_cast<LRESULT>(t->columns.size());
    case HDM_INSERTITEMW: case HDM_GETITEMW: case HDM_SETITEMW: return HeaderItem(t, message, wParam, lParam);
    case HDM_DELETEITEM:
      if (wParam >= t->columns.size()) return FALSE;
      t->columns.erase(t->columns.begin() + static_cast<long>(wParam));
      return TRUE;
    case WM_LBUTTONDOWN: {
      int x = GET_X_LPARAM(lParam);
      for (size_t i = 0; i < t->columns.size(); ++i) {
        // x is made relative to each column in turn. With widths 50 and 80, a click at 70 is past
        // the first, leaves 20, and falls in column 1. A click beyond the last column sends
        // nothing.
        if (x < t->columns[i].width) {
          NMHEADERW nm{{}, static_cast<int>(i), 0, nullptr};
          WndNotify(window, &nm.hdr, HDN_ITEMCLICKW);
          break;
        }
        x -= t->columns[i].width;
      }
      return 0;
    }
    case WM_PAINT: return PaintOf(window, *t, true);
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// List view --------------------------------------------------------------------------

namespace {

// Changes the state bits of `mask` of a row: LVN_ITEMCHANGING first (a
// non-zero answer refuses), then LVN_ITEMCHANGED.
bool ChangeState(HWND window, Table* t, int index, UINT state, UINT mask) {
  Row& r = t->rows[static_cast<size_t>(index)];
  // Bits outside the mask are kept: a row both focused and selected, with a mask of LVIS_SELECTED
  // and a state of 0, stays focused.
  const UINT next = (r.state & ~mask) | (state & mask);
  // Setting a state the row already has succeeds without any notification.
  if (next == r.state) return true;
  NMLISTVIEW nm{{}, index, 0, next, r.state, LVIF_STATE, {0, 0}, r.data};
  if (tvr::WndNotify(window, &nm.hdr, LVN_ITEMCHANGING) != 0) return false;
  r.state = next;
  tvr::WndInvalidate(window);
  // The old state is taken from the first notification, because r.state has been overwritten by
  // now.
  NMLISTVIEW done{{}, index, 0, next, nm.uOldState, LVIF_STATE, {0, 0}, r.data};
  tvr::WndNotify(window, &done.hdr, LVN_ITEMCHANGED);
  return true;
}

// Sets states on one row or (index -1) on all; a single-selection list
// keeps one selected row.
bool SetState(HWND window, const tvr::Wnd& w, Table* t, int index, UINT state, UINT mask) {
  if (index == -1) {
    // Each row is asked about separately; one that the parent refuses keeps its state, and the
    // answer is still true.
    for (size_t i = 0; i < t->rows.size(); ++i) ChangeState(window, t, static_cast<int>(i), state, mask);
    return true;
  }
  if (index < 0 || static_cast<size_t>(index) >= t->rows.size()) return false;
  // mask & state holds the bits being turned on, so clearing a selection leaves the other rows
  // alone. The others lose theirs before this row gains its own.
  if ((mask & state & LVIS_SELECTED) != 0 && (w.style & LVS_SINGLESEL) != 0) {
    for (size_t i = 0; i < t->rows.size(); ++i) {
      if (static_cast<int>(i) != index) ChangeState(window, t, static_cast<int>(i), 0, LVIS_SELECTED);
    }
  }
  // The focus belongs to one row whatever the list's style, so it is taken from the others first.
  if ((mask & state & LVIS_FOCUSED) != 0) {
    for (size_t i = 0; i < t->rows.size(); ++i) {
      if (static_cast<int>(i) != index) ChangeState(window, t, static_cast<int>(i), 0, LVIS_FOCUSED);
    }
  }
  return ChangeState(window, t, index, state, mask);
}

// Insert, set and get of an item, also used for the item text messages. A missing structure or a
// row that doesn't exist gives FALSE, or -1 for an insert without a structure.
LRESULT Item(HWND window, const tvr::Wnd& w, Table* t, UINT message, LPARAM lParam) {
  auto* item = reinterpret_cast<LVITEMW*>(lParam);
  if (item == nullptr) return message == LVM_INSERTITEMW ? -1 : FALSE;
  if (message == LVM_INSERTITEMW) {
    // A negative index inserts at the front, one past the end appends.
    const size_t at = std::clamp<size_t>(static_cast<size_t>(std::max(item->iItem, 0)), 0, t->rows.size());
    Row r;
    // There is at least one text even before any column exists, so texts[0] can be set on the next
    // line.
    r.texts.assign(std::max<size_t>(1, t->columns.size()), u"");
    if ((item->mask & LVIF_TEXT) != 0 && item->pszText != nullptr) r.texts[0] = item->pszText;
    if ((item->mask & LVIF_PARAM) != 0) r.data = item->lParam;
    // The first state is stored directly; the parent hears LVN_INSERTITEM for the new row and no
    // change of state.
    if ((item->mask & LVIF_STATE) != 0) r.state = item->state & item->stateMask;
    t->rows.insert(t->rows.begin() + static_cast<long>(at), r);
    NMLISTVIEW nm{{}, static_cast<int>(at), 0, 0, 0, 0, {0, 0}, r.data};
    tvr::WndNotify(window, &nm.hdr, LVN_INSERTITEM);
    tvr::WndInvalidate(window);
    return static_cast<LRESULT>(at);
  }
  if (item->iItem < 0 || static_cast<size_t>(item->iItem) >= t->rows.size()) return FALSE;
  Row& r = t->rows[static_cast<size_t>(item->iItem)];
  const size_t sub = static_cast<size_t>(std::max(item->iSubItem, 0));
  if (message == LVM_GETITEMW) {
    if ((item->mask & LVIF_TEXT) != 0) CopyOut(sub < r.texts.size() ? r.texts[sub] : u"", item->pszText, item->cchTextMax);
    if ((item->mask & LVIF_PARAM) != 0) item->lParam = r.data;
    if ((item->mask & LVIF_STATE) != 0) item->state = r.state & item->stateMask;
    return TRUE;
  }
  if ((item->mask & LVIF_TEXT) != 0) {
    // Setting sub-item 3 on a row with one text makes four, with empty ones between.
    if (sub >= r.texts.size()) r.texts.resize(sub + 1);
    r.texts[sub] = item->pszText != nullptr ? item->pszText : u"";
    tvr::WndInvalidate(window);
  }
  if ((item->mask & LVIF_PARAM) != 0) r.data = item->lParam;
  // The state comes last and gives the answer: if the parent refuses it the result is false,
  // though text and data have already been stored.
  if ((item->mask & LVIF_STATE) != 0) return SetState(window, w, t, item->iItem, item->state, item->stateMask);
  return TRUE;
}

LRESULT ColumnMessage(Table* t, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* col = reinterpret_cast<LVCOLUMNW*>(lParam);
  if (col == nullptr) return message == LVM_INSERTCOLUMNW ? -1 : FALSE;
  if (message == LVM_INSERTCOLUMNW) {
    const size_t at = std::min<size_t>(wParam, t->columns.size());
    t->columns.insert(t->columns.begin() + static_cast<long>(at), Column{});
    for (Row& r : t->rows) {
      // Sub-item texts move right with their columns: a new column at 1 turns a, b into a, empty,
      // b. Rows too short to reach the column need nothing, as missing texts read as empty.
      if (at >= 1 && r.texts.size() >= at) r.texts.insert(r.texts.begin() + static_cast<long>(at), u"");
    }
    wParam = at;
  }
  if (wParam >= t->columns.size()) return message == LVM_INSERTCOLUMNW ? -1 : FALSE;
  Column& c = t->columns[wParam];
  if (message == LVM_GETCOLUMNW) {
    if ((col->mask & LVCF_WIDTH) != 0) col->cx = c.width;
    if ((col->mask & LVCF_FMT) != 0) col->fmt = c.fmt;
    if ((col->mask & LVCF_TEXT) != 0) CopyOut(c.text, col->pszText, col->cchTextMax);
    return TRUE;
  }
  if ((col->mask & LVCF_WIDTH) != 0) c.width = col->cx;
  if ((col->mask & LVCF_FMT) != 0) c.fmt = col->fmt;
  if ((col->mask & LVCF_TEXT) != 0 && col->pszText != nullptr) c.text = col->pszText;
  return message == LVM_INSERTCOLUMNW ? static_cast<LRESULT>(wParam) : TRUE;
}

LRESULT DeleteRow(HWND window, Table* t, WPARAM index) {
  if (index >= t->rows.size()) return FALSE;
  NMLISTVIEW nm{{}, static_cast<int>(index), 0, 0, 0, 0, {0, 0}, t->rows[index].data};
  // The parent hears of the deletion while the row is still there, so it can look the item up or
  // free what its data points to.
  tvr::WndNotify(window, &nm.hdr, LVN_DELETEITEM);
  t->rows.erase(t->rows.begin() + static_cast<long>(index));
  tvr::WndInvalidate(window);
  return TRUE;
}

}  // namespace

LRESULT CALLBACK tvr::ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = WndGet(window);
  if (!w) return 0;
  Table* t = WndControl<Table>(*w);
  switch (message) {
    case LVM_INSERTITEMW: case LVM_SETITEMW: case LVM_GETITEMW: return Item(window, *w, t, message, lParam);
    case LVM_SETITEMTEXTW:
    case LVM_GETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (item == nullptr) return FALSE;
      // The message names the row in wParam and means text alone, so the caller's structure is
      // filled in to match and handed to Item.
      item->iItem = static_cast<int>(wParam);
      item->mask = LVIF_TEXT;
      const LRESULT ok = Item(window, *w, t, message == LVM_SETITEMTEXTW ? LVM_SETITEMW : LVM_GETITEMW, lParam);
      return message == LVM_SETITEMTEXTW || !ok ? ok : std::char_traits<char16_t>::length(item->pszText);
    }
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      return item != nullptr && SetState(window, *w, t, static_cast<int>(wParam), item->state, item->stateMask);
    }
    case LVM_GETITEMSTATE:
      return wParam < t->rows.size() ? static_cast<LRESULT>(t->rows[wParam].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(t->rows.size());
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(t->rows.begin(), t->rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETNEXTITEM: {
      const UINT want = LOWORD(lParam) & (LVNI_FOCUSED | LVNI_SELECTED);
      // The search begins after the given row. A start of -1 arrives as a huge unsigned number, so
      // it is tested as an int and means from row 0.
      for (size_t i = static_cast<int>(wParam) < 0 ? 0 : wParam + 1; i < t->rows.size(); ++i) {
        // All the wanted bits must be set; with none wanted, the next row matches.
        if ((t->rows[i].state & want) == want) return static_cast<LRESULT>(i);
      }
      return -1;
    }
    case LVM_DELETEITEM: return DeleteRow(window, t, wParam);
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW nm{{}, -1, 0, 0, 0, 0, {0, 0}, 0};
      // A non-zero answer spares the parent one LVN_DELETEITEM for each row; the rows are removed
      // either way.
      if (WndNotify(window, &nm.hdr, LVN_DELETEALLITEMS) == 0) {
        while (!t->rows.empty()) DeleteRow(window, t, 0);
      }
      t->rows.clear();
      return TRUE;
    }
    case LVM_INSERTCOLUMNW: case LVM_SETCOLUMNW: case LVM_GETCOLUMNW: return ColumnMessage(t, message, wParam, lParam);
    case LVM_DELETECOLUMN:
      if (wParam >= t->columns.size()) return FALSE;
      t->columns.erase(t->columns.begin() + static_cast<long>(wParam));
      return TRUE;
    case LVM_GETCOLUMNWIDTH: return wParam < t->columns.size() ? t->columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (wParam >= t->columns.size()) return FALSE;
      t->columns[wParam].width = static_cast<short>(LOWORD(lParam));
      return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = t->exStyle;
      // A mask of zero means the whole style is replaced; otherwise bits outside the mask keep
      // their values.
      const DWORD mask = wParam != 0 ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      t->exStyle = (t->exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(t->exStyle);
    case LVM_ENSUREVISIBLE: return wParam < t->rows.size();
    case LVM_GETHEADER: return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(window);
      // Below the column header, one row per row height.
      const int row = GET_Y_LPARAM(lParam) / t->rowHeight - ((w->style & LVS_NOCOLUMNHEADER) != 0 ? 0 : 1);
      if (row >= 0 && static_cast<size_t>(row) < t->rows.size()) {
        SetState(window, *w, t, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      }
      NMHDR nm{};
      // NM_CLICK is sent for clicks outside the rows too, and after the selection has changed, so
      // the parent can read the new one.
      WndNotify(window, &nm, NM_CLICK);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: return PaintOf(window, *t, false);
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
