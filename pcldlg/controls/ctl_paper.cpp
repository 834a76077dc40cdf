// The page preview ("TvrPaper"): a sheet with its n-up grid of miniature
// pages (text lines or envelopes), watermarks, borders and page numbers.
// It owns no memory; the watermark records belong to the sheet.
#include "pcldlg/controls/ctl_paper.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "common/drawmath.h"
#include "pcldlg/controls/controls.h"
#include "pcldlg/controls/ctlshared.h"

namespace {

// Columns x rows of the n-up indexes 0 to 7: 1, 2, 3, 4, 6, 9, 12 and 16
// pages a sheet.
constexpr WORD kNupGrid[8][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}};
constexpr COLORREF kContentGrey = RGB(122, 122, 122);
constexpr COLORREF kNumberRed = RGB(255, 0, 0);

WORD Word(HWND window, int offset) { return GetWindowWord(window, offset); }

// The geometry of one paint: the sheet and its cells in the order pages
// are placed on it.
struct Layout {
  // The left and top gaps of 6 pixels match what Fit adds to the window's size and takes off its
  // position.
  RECT sheet;
  int columns, rows;  // as laid on the sheet
  int cellW, cellH;
  // True when the grid has as many columns as rows. Pages then stand upright; otherwise text
  // lines, numbers and watermarks lie a quarter turn anticlockwise.
  bool square;
  std::vector<POINT> order;  // cell (column, row) of page 1, 2, ...
};

// Reads the window words afresh at each paint, so a setter message needs no more than an
// invalidation to take effect. Cell sizes can come out as zero or less in a tiny window; DrawSheet
// tests them before it draws into a cell.
Layout MakeLayout(HWND window) {
  Layout l{};
  RECT client{};
  GetClientRect(window, &client);
  l.sheet = RECT{client.left + 6, client.top + 6, client.right, client.bottom - 6};
  // A grid never set counts as one page.
  int columns = std::max<int>(Word(window, kPaperColumns), 1), rows = std::max<int>(Word(window, kPaperRows), 1);
  // The grid is stored for portrait. Any other orientation value, the zero of a fresh window
  // included, swaps it: index 4 is 2 columns by 3 rows in portrait and 3 by 2 otherwise.
  if (Word(window, kPaperOrientation) != 1) std::swap(columns, rows);
  l.columns = columns;
  l.rows = rows;
  l.square = columns == rows;
  // Whole pixels only: a sheet 100 wide in 3 columns has cells of 33, and the last pixel stays
  // outside them.
  l.cellW = (l.sheet.right - l.sheet.left) / columns;
  l.cellH = (l.sheet.bottom - l.sheet.top) / rows;
  const bool flag = Word(window, kPaperPageOrder) != 0;
  if (l.square && !flag) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) l.order.push_back(POINT{c, r});
  } else if (l.square) {
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r) l.order.push_back(POINT{c, r});
  } else if (!flag) {
    // Pages lie on their side here, reading upwards, so the bottom left cell is the top left of
    // the turned sheet. With 2 columns and 3 rows the order starts (0,2), (0,1), (0,0), (1,2);
    // with the flag set it starts (0,2), (1,2), (0,1).
    for (int c = 0; c < columns; ++c)
      for (int r = rows - 1; r >= 0; --r) l.order.push_back(POINT{c, r});
  } else {
    for (int r = rows - 1; r >= 0; --r)
      for (int c = 0; c < columns; ++c) l.order.push_back(POINT{c, r});
  }
  return l;
}

RECT CellRect(const Layout& l, POINT cell) {
  const int left = l.sheet.left + cell.x * l.cellW, top = l.sheet.top + cell.y * l.cellH;
  return RECT{left, top, left + l.cellW, top + l.cellH};
}

// LineTo leaves out the end pixel but makes it the current position, from which DrawEnvelope goes
// on with its stamp.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// A record that shows: its size and id words are both set.
const BYTE* Watermark(HWND window, int slot) {
  const auto* w = static_cast<const BYTE*>(ExtraPointer(window, slot));
  if (w == nullptr || Get16Le(w + kWatermarkSize) == 0 || Get16Le(w + kWatermarkId) == 0) return nullptr;
  return w;
}

// Angles are in tenths of a degree. On a turned page 0 and 900 gain a quarter turn; any other
// angle stands for the diagonal, which is worked out again from the cell's own shape. If that
// gives 550, the result is 1450, or 3250 with the half turn; the remainder keeps it below a full
// circle.
int WatermarkAngle(int angle, const Layout& l, bool rotated) {
  if (l.square) return angle;
  if (angle == 0) return 900;
  if (angle == 900) return 1800;
  int turned = GetDiagonalEscapement(l.cellW, l.cellH) + 900;
  if (rotated) turned += 1800;
  return turned % 3600;
}

void DrawWatermark(HWND window, HDC dc, const Layout& l, const RECT& cell, const BYTE* w, int margin) {
  LOGFONTA font{};
  std::memcpy(&font, w + kWatermarkFont, sizeof font);
  const LONG paperHeight = GetWindowLongA(window, kPaperHeight);
  // A height never set would divide by zero below.
  if (paperHeight <= 0) return;
  // The side of the cell along which the page's height runs. The font shrinks as the page does: a
  // height of -600 on paper 3000 high becomes -20 where this side is 100.
  const long long side = l.square ? l.cellH : l.cellW;
  long long height = static_cast<long long>(font.lfHeight) * side / paperHeight;
  // GDI takes a height of 0 as a request for its default size, so tiny results, 0 among them,
  // become 3 pixels.
  if (height > -3 && height < 3) height = -3;
  font.lfHeight = static_cast<LONG>(height);
  font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  font.lfEscapement = font.lfOrientation = WatermarkAngle(font.lfEscapement, l, Word(window, kPaperRotate180) != 0);
  // One byte more than the field, so that a text filling all 64 is still terminated.
  char text[65] = {};
  std::memcpy(text, w + kWatermarkText, 64);
  HFONT made = CreateFontIndirectA(&font);
  HGDIOBJ old = SelectObject(dc, made);
  SetTextColor(dc, WatermarkColour(w[kWatermarkColour] != 0, w[kWatermarkColour + 1] != 0,
                                   w[kWatermarkColour + 2] != 0, Get16Le(w + kWatermarkIntensity)));
  SetBkMode(dc, TRANSPARENT);
  const UINT align = SetTextAlign(dc, TA_BOTTOM | TA_CENTER);
  const RECT clip{cell.left + margin, cell.top + margin, cell.right - margin, cell.bottom - margin};
  ExtTextOutA(dc, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, ETO_CLIPPED, &clip, text,
              static_cast<UINT>(std::strlen(text)), nullptr);
  SetTextAlign(dc, align);
  SelectObject(dc, old);
  DeleteObject(made);
}

// Three strokes for each address and a stamp of a tenth of the cell.
void DrawEnvelope(HDC dc, const RECT& c, int margin, int pitch, bool rotated) {
  // The rotated form mirrors each point through the middle of the cell, which puts the corner
  // address at the bottom right and the stamp at the bottom left.
  const int w = c.right - c.left, h = c.bottom - c.top;
  const int third = w / 3;
  const int cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
  for (int k = 0; k < 3; ++k) {
    if (!rotated) {
      Line(dc, c.left + margin, c.top + margin + k * pitch, c.left + margin + third, c.top + margin + k * pitch);
      Line(dc, cx - w / 8, cy + (k - 1) * pitch, cx + third, cy + (k - 1) * pitch);
    } else {
      Line(dc, c.right - margin - third, c.bottom - margin - k * pitch, c.right - margin, c.bottom - margin - k * pitch);
      Line(dc, cx - third, cy - (k - 1) * pitch, cx + w / 8, cy - (k - 1) * pitch);
    }
  }
  const int sw = std::max(w / 10, 2), sh = std::max(h / 10, 2);
  const int sx = rotated ? c.left + margin : c.right - margin - sw;
  const int sy = rotated ? c.bottom - margin - sh : c.top + margin;
  Line(dc, sx, sy, sx + sw, sy);
  LineTo(dc, sx + sw, sy + sh);
  LineTo(dc, sx, sy + sh);
  LineTo(dc, sx, sy);
}

// Lines of text across the cell (square grid) or down it, the first and
// every fifth starting at the indent; turned half round when rotated.
void DrawTextLines(HDC dc, const Layout& l, const RECT& c, bool rotated) {
  int margin = 0, indent = 0, pitch = 0;
  // The loops below end only with a positive pitch.
  GetPageInfo(l.columns, l.rows, l.cellH, l.cellW, &margin, &indent, &pitch);
  if (l.square) {
    for (int n = 0, y = c.top + margin; y < c.bottom - margin; ++n, y += pitch) {
      const int start = n % 5 == 0 ? indent : margin;
      // The mirrored row counts back from the last pixel inside the cell: with top 0 and bottom
      // 100, y 4 becomes 95.
      const int row = rotated ? c.bottom - 1 - (y - c.top) : y;
      if (!rotated)
        Line(dc, c.left + start, row, c.right - margin, row);
      else
        Line(dc, c.right - start, row, c.left + margin, row);
    }
  } else {
    // On a turned page the lines stand side by side from left to right and each starts at the
    // bottom; rotated, they go from right to left and start at the top.
    for (int n = 0, x = c.left + margin; x < c.right - margin; ++n, x += pitch) {
      const int start = n % 5 == 0 ? indent : margin;
      const int column = rotated ? c.right - 1 - (x - c.left) : x;
      if (!rotated)
        Line(dc, column, c.bottom - start, column, c.top + margin);
      else
        Line(dc, column, c.top + start, column, c.bottom - margin);
    }
  }
}

// Centres by fixed offsets instead of measuring: half the width is taken as 3 pixels for one digit
// and 6 for two, half the height as 5. Two digits suffice because the grids hold at most 16 pages.
// On a turned page the text climbs, so the width offset moves its start down.
void DrawPageNumber(HDC dc, const Layout& l, const RECT& c, int number) {
  HFONT font = CreateFontW(-12, 0, l.square ? 0 : 900, l.square ? 0 : 900, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, u"Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, kNumberRed);
  SetBkMode(dc, TRANSPARENT);
  const UINT align = SetTextAlign(dc, TA_TOP | TA_LEFT);
  char text[12];
  std::snprintf(text, sizeof text, "%d", number);
  const int along = number >= 10 ? 6 : 3, across = 5;
  const int cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
  if (l.square)
    TextOutA(dc, cx - along, cy - across, text, static_cast<int>(std::strlen(text)));
  else
    TextOutA(dc, cx - across, cy + along, text, static_cast<int>(std::strlen(text)));
  SetTextAlign(dc, align);
  SelectObject(dc, old);
  DeleteObject(font);
}

// Later steps draw over earlier ones: sheet, watermarks, borders, grey content, then the numbers
// on top. The pen and brush found in the DC are put back on both ways out.
void DrawSheet(HWND window, HDC dc) {
  const Layout l = MakeLayout(window);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Rectangle(dc, l.sheet.left, l.sheet.top, l.sheet.right, l.sheet.bottom);
  if (l.cellW <= 0 || l.cellH <= 0) {
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    return;
  }
  int margin = 0, indent = 0, pitch = 0;
  GetPageInfo(l.columns, l.rows, l.cellH, l.cellW, &margin, &indent, &pitch);
  const bool alternate = Word(window, kPaperAlternation) != 0;
  for (size_t k = 0; k < l.order.size(); ++k) {
    // With alternation the odd pages take the first record and the even ones the second; without
    // it only page 1 takes the first. Four pages use 1, 2, 1, 2 or 1, 2, 2, 2.
    const bool first = alternate ? k % 2 == 0 : k == 0;
    if (const BYTE* w = Watermark(window, first ? kPaperWatermark1 : kPaperWatermark2))
      DrawWatermark(window, dc, l, CellRect(l, l.order[k]), w, margin);
  }
  if (Word(window, kPaperBorder) != 0) {
    for (int c = 1; c < l.columns; ++c) Line(dc, l.sheet.left + c * l.cellW, l.sheet.top, l.sheet.left + c * l.cellW, l.sheet.bottom);
    for (int r = 1; r < l.rows; ++r) Line(dc, l.sheet.left, l.sheet.top + r * l.cellH, l.sheet.right, l.sheet.top + r * l.cellH);
  }
  if (l.cellW > 8 && l.cellH > 8) {
    HPEN grey = CreatePen(PS_SOLID, 1, kContentGrey);
    SelectObject(dc, grey);
    const bool rotated = Word(window, kPaperRotate180) != 0;
    for (const POINT& cell : l.order) {
      if (Word(window, kPaperEnvelope) != 0)
        DrawEnvelope(dc, CellRect(l, cell), margin, pitch, rotated);
      else
        DrawTextLines(dc, l, CellRect(l, cell), rotated);
    }
    // Takes the grey pen out of the DC, since a selected pen must not be deleted.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(grey);
  }
  if (l.order.size() > 1)
    for (size_t k = 0; k < l.order.size(); ++k) DrawPageNumber(dc, l, CellRect(l, l.order[k]), static_cast<int>(k + 1));
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

void Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (dc == nullptr) return;
  DrawSheet(window, dc);
  EndPaint(window, &ps);
}

// Fits the control to the paper inside the parent's control 5106 less 20
// pixels a side, 6 pixels larger up and left for the sheet's offset.
void Fit(HWND window) {
  const LONG width = GetWindowLongA(window, kPaperWidth), height = GetWindowLongA(window, kPaperHeight);
  HWND parent = GetParent(window);
  HWND frame = parent != nullptr ? GetDlgItem(parent, kPaperFrameId) : nullptr;
  RECT t{};
  if (width <= 0 || height <= 0 || frame == nullptr || !GetWindowRect(frame, &t)) return;
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&t), 2);
  t = RECT{t.left + 20, t.top + 20, t.right - 20, t.bottom - 20};
  long long w, h;
  // The longer side of the paper takes the whole area in its direction and the other follows by
  // ratio: paper 210 by 297 in an area 200 high is 141 wide.
  if (width < height) {
    h = t.bottom - t.top;
    w = h * width / height;
  } else {
    w = t.right - t.left;
    h = w * height / width;
  }
  const long long x = (t.left + t.right) / 2 - w / 2 - 6, y = (t.top + t.bottom) / 2 - h / 2 - 6;
  RECT now{};
  GetWindowRect(window, &now);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&now), 2);
  // Moving sends WM_SIZE again; the second fit finds the place taken.
  if (now.left == x && now.top == y && now.right - now.left == w + 6 && now.bottom - now.top == h + 6) return;
  MoveWindow(window, static_cast<int>(x), static_cast<int>(y), static_cast<int>(w + 6), static_cast<int>(h + 6), TRUE);
}

}  // namespace

// The setters only store into the extra bytes. A new width or height changes the window's shape
// only at the next WM_SIZE, as nothing else calls Fit.
LRESULT CALLBACK TorvanePaperControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The setters keep the low 16 bits, so 0x10000 is stored as 0; the n-up index is tested whole.
  const WORD word = static_cast<WORD>(wParam);
  switch (message) {
    case kPaperSetNup:
      // An index past the table leaves the grid as it was.
      if (wParam < 8) {
        SetWindowWord(window, kPaperColumns, kNupGrid[wParam][0]);
        SetWindowWord(window, kPaperRows, kNupGrid[wParam][1]);
      }
      return 0;
    case kPaperSetOrientation: SetWindowWord(window, kPaperOrientation, word); return 0;
    case kPaperSetBorder: SetWindowWord(window, kPaperBorder, word); return 0;
    case kPaperSetRotate180: SetWindowWord(window, kPaperRotate180, word); return 0;
    case kPaperSetEnvelope: SetWindowWord(window, kPaperEnvelope, word); return 0;
    case kPaperSetPageOrder: SetWindowWord(window, kPaperPageOrder, word); return 0;
    case kPaperSetAlternation: SetWindowWord(window, kPaperAlternation, word); return 0;
    // Only the pointer is kept, so the record must live until it is replaced or the window is
    // gone; NULL takes the watermark off.
    case kPaperSetWatermark1: SetWindowLongA(window, kPaperWatermark1, static_cast<LONG>(lParam)); return 0;
    case kPaperSetWatermark2: SetWindowLongA(window, kPaperWatermark2, static_cast<LONG>(lParam)); return 0;
    case kPaperSetWidth: SetWindowLongA(window, kPaperWidth, static_cast<LONG>(lParam)); return 0;
    case kPaperSetHeight: SetWindowLongA(window, kPaperHeight, static_cast<LONG>(lParam)); return 0;
    case WM_SIZE: Fit(window); return 0;
    case WM_PAINT: Paint(window); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}
