// How the standard controls paint through GDI: faces, edges, boxes, marks
// and selections in the system colours, texts through DrawTextW, and
// WM_DRAWITEM to the parent for the owner-drawn kinds.
#include "user/ctlpaint.h"

#include <algorithm>

#include "user/wnd.h"
#include "win/controls.h"
#include "win/gdi.h"

namespace {

// One paint of a control: BeginPaint with the control's font selected and
// the parent's WM_CTLCOLOR answer as the background, EndPaint at the end.
struct Paint {
  HWND window;
  PAINTSTRUCT ps{};
  HDC dc = nullptr;
  RECT client{};
  HBRUSH back = nullptr;
  // The font goes into the DC before the parent is asked, so the parent's answer can still change
  // what the DC holds, such as the text colour that Text will use. Without a DC the constructor
  // stops early, and a painter must check dc before it draws.
  Paint(HWND w, UINT colourMessage) : window(w) {
    dc = BeginPaint(w, &ps);
    GetClientRect(w, &client);
    if (dc == nullptr) return;
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0))) SelectObject(dc, font);
    const HWND parent = GetParent(w);
    if (parent != nullptr) {
      back = reinterpret_cast<HBRUSH>(SendMessageW(parent, colourMessage, reinterpret_cast<WPARAM>(dc),
                                                   reinterpret_cast<LPARAM>(w)));
    }
    if (back == nullptr) back = reinterpret_cast<HBRUSH>(tvr::UserControlColour(colourMessage, dc));
  }
  // Runs on whichever return a painter takes, after its last drawing call. A copy of Paint would
  // end the same paint twice, so helpers take it by reference.
  ~Paint() {
    if (dc != nullptr) EndPaint(window, &ps);
  }
  void Fill(const RECT& r, int colour) const { FillRect(dc, &r, GetSysColorBrush(colour)); }
  // DrawTextW takes a rectangle it may write to, hence r by value. A disabled window overrides
  // whatever text colour was set before, even that of a selected list row.
  void Text(const std::u16string& text, RECT r, UINT format) const {
    if (text.empty()) return;
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
  }
};

// The buffer is one unit longer than the text because GetWindowTextW counts and writes the
// terminating null. For "OK" the length is 2, the buffer 3, and the last resize drops the null
// again.
std::u16string TextOf(HWND window) {
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return text;
}

// WM_DRAWITEM to the parent of an owner-drawn control.
void DrawItem(const Paint& p, UINT type, UINT item, UINT state, const RECT& r, ULONG_PTR data) {
  const HWND parent = GetParent(p.window);
  if (parent == nullptr) return;
  const UINT id = static_cast<UINT>(GetDlgCtrlID(p.window));
  // The struct can live on the stack because SendMessageW returns after the parent has handled it.
  // The disabled flag is added here, so callers need not test for it.
  DRAWITEMSTRUCT d{type, id, item, ODA_DRAWENTIRE, state | (IsWindowEnabled(p.window) ? 0u : ODS_DISABLED),
                   p.window, p.dc, r, data};
  SendMessageW(parent, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&d));
}

// The check box's 13 x 13 box (or the radio button's round), with its mark.
void CheckMark(const Paint& p, UINT kind, UINT check) {
  // Centres the box vertically: a client 21 high gives top 4 and a box from 4 to 17.
  const int top = (p.client.bottom - 13) / 2;
  const RECT box{0, top, 13, top + 13};
  p.Fill(box, COLOR_WINDOW);
  RECT edge = box;
  DrawEdge(p.dc, &edge, EDGE_SUNKEN, BF_RECT);
  if (check == BST_UNCHECKED) return;
  const bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
  // The mark is centred in the 13-pixel box: 3 x 3 with 5 pixels around it for the radio kinds, 7
  // x 7 with 3 around it for the others.
  const RECT mark = radio ? RECT{5, top + 5, 8, top + 8} : RECT{3, top + 3, 10, top + 10};
  p.Fill(mark, check == BST_INDETERMINATE ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
}

}  // namespace

LRESULT tvr::PaintButton(HWND window, UINT kind, UINT check, bool pushed, bool focus) {
  Paint p(window, WM_CTLCOLORBTN);
  if (p.dc == nullptr) return 0;
  const std::u16string text = TextOf(window);
  switch (kind) {
    case BS_OWNERDRAW:
      DrawItem(p, ODT_BUTTON, 0, (pushed ? ODS_SELECTED : 0u) | (focus ? ODS_FOCUS : 0u), p.client, 0);
      return 0;
    case BS_GROUPBOX: {
      FillRect(p.dc, &p.client, p.back);
      RECT frame{p.client.left, p.client.top + 6, p.client.right, p.client.bottom};
      DrawEdge(p.dc, &frame, EDGE_ETCHED, BF_RECT);
      p.Text(text, RECT{8, 0, p.client.right - 8, 13}, DT_LEFT | DT_SINGLELINE);
      return 0;
    }
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
    case BS_USERBUTTON: {
      p.Fill(p.client, COLOR_BTNFACE);
      RECT r = p.client;
      if (kind == BS_DEFPUSHBUTTON) {
        FrameRect(p.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // The black frame takes the outermost pixel, so the edge moves in by one and does not
        // cover it. The caption is still centred in the full client and sits at the same place
        // with and without the frame.
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
      }
      DrawEdge(p.dc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
      p.Text(text, p.client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      if (focus) {
        RECT f{4, 4, p.client.right - 4, p.client.bottom - 4};
        DrawFocusRect(p.dc, &f);
      }
      return 0;
    }
    // Check boxes, radio buttons and kinds not named above. Text starts at 17, the 13-pixel box
    // plus a gap of 4.
    default:
      FillRect(p.dc, &p.client, p.back);
      CheckMark(p, kind, check);
      p.Text(text, RECT{17, 0, p.client.right, p.client.bottom}, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      return 0;
  }
}

LRESULT tvr::PaintStatic(HWND window, HANDLE image, UINT imageType) {
  Paint p(window, WM_CTLCOLORSTATIC);
  if (p.dc == nullptr) return 0;
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  const UINT type = style & SS_TYPEMASK;
  switch (type) {
    case SS_OWNERDRAW: DrawItem(p, ODT_STATIC, 0, 0, p.client, 0); return 0;
    case SS_BLACKRECT: p.Fill(p.client, COLOR_WINDOWFRAME); return 0;
    case SS_GRAYRECT: p.Fill(p.client, COLOR_BTNSHADOW); return 0;
    case SS_WHITERECT: p.Fill(p.client, COLOR_WINDOW); return 0;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
      const int colour = type == SS_BLACKFRAME ? COLOR_WINDOWFRAME : type == SS_GRAYFRAME ? COLOR_BTNSHADOW : COLOR_WINDOW;
      FrameRect(p.dc, &p.client, GetSysColorBrush(colour));
      return 0;
    }
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
    case SS_ETCHEDFRAME: {
      RECT r = p.client;
      DrawEdge(p.dc, &r, EDGE_ETCHED, type == SS_ETCHEDHORZ ? BF_TOP : type == SS_ETCHEDVERT ? BF_LEFT : BF_RECT);
      return 0;
    }
    case SS_BITMAP: {
      FillRect(p.dc, &p.client, p.back);
      BITMAP bm{};
      // A missing image, or a handle that is not a bitmap, leaves just the background.
      if (imageType != IMAGE_BITMAP || GetObjectW(image, sizeof bm, &bm) == 0) return 0;
      HDC mem = CreateCompatibleDC(p.dc);
      HGDIOBJ old = SelectObject(mem, image);
      BitBlt(p.dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
      // The image must leave the memory DC before that is deleted. The bitmap itself is kept, so
      // the same handle can serve the next paint.
      SelectObject(mem, old);
      DeleteDC(mem);
      return 0;
    }
    case SS_ICON:
      FillRect(p.dc, &p.client, p.back);
      if (image != nullptr) DrawIcon(p.dc, 0, 0, static_cast<HICON>(image));
      return 0;
    default: {
      FillRect(p.dc, &p.client, p.back);
      const UINT align = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
      p.Text(TextOf(window), p.client, align | DT_WORDBREAK | ((style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0u));
      return 0;
    }
  }
}

LRESULT tvr::PaintEdit(HWND window, size_t, size_t, WCHAR password) {
  Paint p(window, WM_CTLCOLOREDIT);
  if (p.dc == nullptr) return 0;
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  // The parent's brush is not used for the fill, although the colour message was still sent and
  // may have set the text colour.
  const bool field = IsWindowEnabled(window) && (style & ES_READONLY) == 0;
  p.Fill(p.client, field ? COLOR_WINDOW : COLOR_BTNFACE);
  if ((style & WS_BORDER) != 0) FrameRect(p.dc, &p.client, GetSysColorBrush(COLOR_BTNSHADOW));
  std::u16string text = TextOf(window);
  if (password != 0) text.assign(text.size(), password);
  p.Text(text, RECT{2, 1, p.client.right - 2, p.client.bottom - 1}, DT_LEFT | DT_SINGLELINE);
  return 0;
}

LRESULT tvr::PaintList(HWND window, UINT odType, const std::vector<PaintItem>& items, int top, int itemHeight,
                       bool ownerDraw) {
  Paint p(window, WM_CTLCOLORLISTBOX);
  if (p.dc == nullptr) return 0;
  p.Fill(p.client, COLOR_WINDOW);
  // A negative top is raised to 0 before the cast, which would otherwise turn it into a huge index
  // and skip the whole list.
  for (size_t i = static_cast<size_t>(std::max(top, 0)); i < items.size(); ++i) {
    // With top 3 and itemHeight 16, item 5 lies at (5 - 3) * 16 = 32. The first row that starts at
    // or below the client's bottom ends the loop.
    const int y = (static_cast<int>(i) - top) * itemHeight;
    if (y >= p.client.bottom) break;
    const RECT r{0, y, p.client.right, y + itemHeight};
    if (ownerDraw) {
      DrawItem(p, odType, static_cast<UINT>(i), items[i].selected ? ODS_SELECTED : 0u, r, items[i].data);
      continue;
    }
    if (items[i].selected) p.Fill(r, COLOR_HIGHLIGHT);
    // Set anew for each row, since the DC keeps the colour of the row before.
    SetTextColor(p.dc, GetSysColor(items[i].selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    p.Text(items[i].text, RECT{2, y, p.client.right, y + itemHeight}, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  // Drawn last, or the highlights, which span the full width, would cover its sides.
  if ((GetWindowLongW(window, GWL_STYLE) & WS_BORDER) != 0) {
    FrameRect(p.dc, &p.client, GetSysColorBrush(COLOR_BTNSHADOW));
  }
  return 0;
}

LRESULT tvr::PaintCombo(HWND window, const PaintItem& field, int current, int fieldHeight, bool ownerDraw) {
  Paint p(window, WM_CTLCOLOREDIT);
  if (p.dc == nullptr) return 0;
  // The 4 extra pixels are the 2-pixel sunken edge above and below the field.
  const int h = std::min<int>(fieldHeight + 4, p.client.bottom);
  const RECT box{0, 0, p.client.right, h};
  p.Fill(box, IsWindowEnabled(window) ? COLOR_WINDOW : COLOR_BTNFACE);
  RECT edge = box;
  DrawEdge(p.dc, &edge, EDGE_SUNKEN, BF_RECT);
  RECT button{p.client.right - 2 - 16, 2, p.client.right - 2, h - 2};
  p.Fill(button, COLOR_BTNFACE);
  DrawEdge(p.dc, &button, EDGE_RAISED, BF_RECT);
  // The arrow: a small triangle in the middle of the button.
  const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
  // The lines are 7, 5, 3 and 1 pixels wide, each a row lower: from cx - 3 to cx + 4 for i = 0,
  // from cx to cx + 1 for i = 3.
  for (int i = 0; i < 4; ++i) {
    const RECT line{cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i};
    p.Fill(line, COLOR_BTNTEXT);
  }
  const RECT text{3, 3, button.left - 1, h - 3};
  if (ownerDraw) {
    DrawItem(p, ODT_COMBOBOX, static_cast<UINT>(current), ODS_COMBOBOXEDIT, text, field.data);
    return 0;
  }
  p.Text(field.text, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  return 0;
}

LRESULT tvr::PaintRange(HWND window, int min, int max, int pos, bool vertical, COLORREF bar) {
  Paint p(window, WM_CTLCOLORSCROLLBAR);
  if (p.dc == nullptr) return 0;
  p.Fill(p.client, COLOR_BTNFACE);
  RECT edge = p.client;
  DrawEdge(p.dc, &edge, EDGE_SUNKEN, BF_RECT);
  // At least 1, so a range where min equals max does not divide by zero.
  const int span = std::max(max - min, 1);
  const int length = vertical ? p.client.bottom - 4 : p.client.right - 4;
  // std::clamp needs its lower bound first, hence the ordered pair. For a range of 0 to 100, pos
  // 25 and a client 204 wide, length is 200 and filled 50, so the bar runs from 2 to 52.
  const int filled = MulDivUnits(std::clamp(pos, std::min(min, max), std::max(min, max)) - min, length, span);
  const RECT done = vertical ? RECT{2, p.client.bottom - 2 - filled, p.client.right - 2, p.client.bottom - 2}
                             : RECT{2, 2, 2 + filled, p.client.bottom - 2};
  HBRUSH brush = CreateSolidBrush(bar);
  FillRect(p.dc, &done, brush);
  // Unlike the system brushes, this one was created here and would leak if kept.
  DeleteObject(brush);
  return 0;
}

LRESULT tvr::PaintTable(HWND window, const std::vector<std::u16string>& columns, const std::vector<int>& widths,
                        const std::vector<std::vector<std::u16string>>& rows, const std::vector<bool>& selected) {
  Paint p(window, WM_CTLCOLORLISTBOX);
  if (p.dc == nullptr) return 0;
  // Columns with no rows and no selection entries mean a header alone, which gets the face colour
  // right across.
  p.Fill(p.client, rows.empty() && !columns.empty() && selected.empty() ? COLOR_BTNFACE : COLOR_WINDOW);
  constexpr int kRow = 16;
  int x = 0;
  for (size_t c = 0; c < columns.size(); ++c) {
    RECT head{x, 0, x + widths[c], kRow};
    p.Fill(head, COLOR_BTNFACE);
    DrawEdge(p.dc, &head, EDGE_RAISED, BF_RECT);
    p.Text(columns[c], RECT{x + 4, 0, x + widths[c], kRow}, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    for (size_t r = 0; r < rows.size(); ++r) {
      const int y = kRow * static_cast<int>(r + 1);
      // Painted in the first column's pass across the full width; in a later pass it would wipe
      // the text already drawn to its left. selected needs an entry for each row, as widths does
      // for each column.
      if (c == 0 && selected[r]) p.Fill(RECT{0, y, p.client.right, y + kRow}, COLOR_HIGHLIGHT);
      if (c < rows[r].size()) p.Text(rows[r][c], RECT{x + 4, y, x + widths[c], y + kRow}, DT_LEFT | DT_SINGLELINE);
    }
    x += widths[c];
  }
  return 0;
}

HANDLE tvr::UserLoadBitmap(HINSTANCE instance, LPCWSTR name) { return LoadBitmapW(instance, name); }
