// The n-up sheet of the page preview: the sheet outline, the miniature
// logical pages in their visiting order (text lines or an envelope, mirrored
// or turned), the border lines, the page numbers and the binding rings.
#include "psui/pages/ctl_preview.h"
#include "psui/pages/paper.h"
#include "win/gdi.h"

namespace {

constexpr COLORREF kPageLineColour = RGB(122, 122, 122);
constexpr COLORREF kPageNumberColour = RGB(255, 0, 0);
constexpr WORD kLayoutPoster = 4;

// The sheet rectangle of the n-up picture within the geometry.
RECT SheetRect(const PREVIEWGEOMETRY& g) { return RECT{g.left + 8, g.top + 8, g.right, g.bottom - 8}; }

// The column (from the left) and row (from the top) of logical page `index`.
// A set order goes down each column of a square grid and along each row of
// a turned one, rows from the bottom; a clear order goes along the rows of a
// square grid and up each column of a turned one.
void CellOf(const PREVIEWPAINT& p, int index, int* column, int* row) {
  const bool order = p.layout->order != 0;
  if (order && !p.turned) {
    *column = index / p.rows;
    *row = index % p.rows;
  } else if (order) {
    *column = index % p.columns;
    *row = p.rows - 1 - index / p.columns;
  } else if (!p.turned) {
    *column = index % p.columns;
    *row = index / p.columns;
  } else {
    *column = index / p.rows;
    *row = p.rows - 1 - index % p.rows;
  }
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

void DrawPageText(HDC dc, const PREVIEWPAINT& p, int width, int height) {
  int line = 0;
  if (!p.turned) {
    for (int y = p.margin; y < height - p.margin; y += p.pitch, ++line)
      Line(dc, line % 5 == 0 ? p.indent : p.margin, y, width - p.margin, y);
  } else {
    for (int x = p.margin; x < width - p.margin; x += p.pitch, ++line)
      Line(dc, x, line % 5 == 0 ? height - p.indent : height - p.margin, x, p.margin);
  }
}

void DrawPageEnvelope(HDC dc, const PREVIEWPAINT& p, int width, int height) {
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const int m = p.margin;
  for (int k = 0; k < 3; ++k) {
    if (!p.turned) {
      Line(dc, m, m + k * p.pitch, m + width / 4, m + k * p.pitch);
      Line(dc, width / 3, height / 2 + k * p.pitch, 2 * width / 3, height / 2 + k * p.pitch);
    } else {
      Line(dc, m + k * p.pitch, height - m, m + k * p.pitch, height - height / 4 - m);
      Line(dc, width / 2 + k * p.pitch, height - height / 3, width / 2 + k * p.pitch, height - 2 * height / 3);
    }
  }
  if (!p.turned)
    Rectangle(dc, width - width / 10 - m, m, width - m, m + height / 10);
  else
    Rectangle(dc, m, m, m + width / 10, m + height / 10);
  SelectObject(dc, oldBrush);
}

void DrawPageNumbers(HDC dc, const PREVIEWPAINT& p, const RECT& sheet) {
  HFONT font = CreateFontW(-12, 0, p.turned ? 900 : 0, p.turned ? 900 : 0, 700, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                           u"Arial");
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  const COLORREF oldColour = SetTextColor(dc, kPageNumberColour);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const int cw = p.cellWidth, ch = p.cellHeight;
  for (int i = 0; i < p.columns * p.rows; ++i) {
    int k = 0, j = 0;
    CellOf(p, i, &k, &j);
    const int number = i + 1;
    const int w = number >= 10 ? 6 : 3;
    WCHAR text[4] = {};
    int units = 0;
    for (int n = number; n > 0; n /= 10) ++units;
    for (int n = number, at = units - 1; at >= 0; n /= 10, --at) text[at] = static_cast<WCHAR>(u'0' + n % 10);
    if (!p.turned)
      TextOutW(dc, sheet.left + k * cw + cw / 2 - w, sheet.top + j * ch + ch / 2 - 5, text, units);
    else
      TextOutW(dc, sheet.left + k * cw + cw / 2 - 5, sheet.bottom - ch / 2 - (p.rows - 1 - j) * ch + w, text, units);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  if (font != nullptr) {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
}

// A binding ring: ten points at `offsets` from (x, y), y scaled by `ySign`.
void Ring(HDC dc, int x, int y, const int (*offsets)[2], int ySign) {
  POINT points[10];
  for (int i = 0; i < 10; ++i) points[i] = POINT{x + offsets[i][0], y + ySign * offsets[i][1]};
  Polyline(dc, points, 10);
}

void DrawPageBinding(HDC dc, const PREVIEWPAINT& p, const RECT& sheet) {
  // The rings on the left edge and on the top edge; those on the bottom
  // edge are the top ones with y negated.
  static constexpr int kLeftRing[10][2] = {{4, 0},   {3, -1}, {1, -2}, {-1, -2}, {-3, -1},
                                            {-4, 0}, {-4, 1}, {-3, 2}, {-1, 3},  {0, 3}};
  static constexpr int kTopRing[10][2] = {{0, 4},  {1, 3},   {2, 1},   {2, -1},  {1, -3},
                                           {0, -4}, {-1, -4}, {-2, -3}, {-3, -1}, {-3, 0}};
  const int d = p.duplex, o = p.orientation;
  const bool left = (d == 2 && o == 1) || (d == 3 && o == 2);
  const bool edge = (d == 2 && o == 2) || (d == 3 && o == 1);
  if (!left && !edge) return;
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  const int width = sheet.right - sheet.left, height = sheet.bottom - sheet.top;
  if (left) {
    const int step = 3 * height / 8;
    for (int y = sheet.top + height / 8 + 2; y - 2 < sheet.bottom; y += step) {
      Ring(dc, sheet.left, y, kLeftRing, 1);
      if (step <= 0) break;
    }
  } else {
    const int step = 3 * width / 8;
    const int y = p.turned ? sheet.bottom : sheet.top;
    for (int x = sheet.right - width / 8 - 2; x + 2 > sheet.left; x -= step) {
      Ring(dc, x, y, kTopRing, p.turned ? -1 : 1);
      if (step <= 0) break;
    }
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

}  // namespace

void DrawLogicalPage(HDC dc, const PREVIEWPAINT& p, int index, int width, int height) {
  const bool stamps = !IsPreviewStampAbsent(p.stampFirst) || !IsPreviewStampAbsent(p.stampOther);
  const RECT cell{0, 0, width, height};
  if (stamps && p.layout->stampInFront == 0) (void)DrawSimpleText(dc, p, index, cell);
  HPEN pen = CreatePen(PS_SOLID, 1, kPageLineColour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (p.layout->envelope != 0)
    DrawPageEnvelope(dc, p, width, height);
  else
    DrawPageText(dc, p, width, height);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  if (stamps && p.layout->stampInFront != 0) (void)DrawSimpleText(dc, p, index, cell);
}

void DrawPhysicalPage(HDC dc, const PREVIEWPAINT& p) {
  const RECT sheet = SheetRect(*p.geometry);
  if (p.layout->layoutKind != kLayoutPoster) {
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, sheet.left, sheet.top, sheet.right, sheet.bottom);
    SelectObject(dc, oldBrush);
  }
  const int cw = (sheet.right - sheet.left) / p.columns, ch = (sheet.bottom - sheet.top) / p.rows;
  // Turning a page by 180 degrees flips it both ways; mirroring flips it
  // across the direction its text lines run.
  const bool rotate = p.layout->rotate180 != 0, mirror = p.layout->mirror != 0;
  const bool flipX = rotate != (mirror && !p.turned), flipY = rotate != (mirror && p.turned);
  HDC mem = cw > 0 && ch > 0 ? CreateCompatibleDC(dc) : nullptr;
  HBITMAP bitmap = mem != nullptr ? CreateCompatibleBitmap(dc, cw, ch) : nullptr;
  if (bitmap != nullptr) {
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    for (int i = 0; i < p.columns * p.rows; ++i) {
      PatBlt(mem, 0, 0, cw, ch, WHITENESS);
      DrawLogicalPage(mem, p, i, cw, ch);
      int k = 0, j = 0;
      CellOf(p, i, &k, &j);
      const int x = sheet.left + k * cw, y = sheet.top + j * ch;
      StretchBlt(dc, flipX ? x + cw - 1 : x, flipY ? y + ch - 1 : y, flipX ? -cw : cw, flipY ? -ch : ch, mem, 0, 0,
                 cw, ch, SRCAND);
    }
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
  }
  if (mem != nullptr) DeleteDC(mem);
  if (p.layout->borders != 0) {
    for (int k = 1; k < p.columns; ++k) Line(dc, sheet.left + k * cw, sheet.top, sheet.left + k * cw, sheet.bottom);
    for (int j = 1; j < p.rows; ++j) Line(dc, sheet.left, sheet.top + j * ch, sheet.right, sheet.top + j * ch);
  }
  if (p.columns * p.rows > 1) DrawPageNumbers(dc, p, sheet);
  if (p.layout->layoutKind != kLayoutPoster) DrawPageBinding(dc, p, sheet);
}

BOOL DrawSimpleText(HDC, const PREVIEWPAINT&, int, const RECT&) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL DrawBookletPage(HDC, const PREVIEWPAINT&) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL DrawPosterPage(HDC, const PREVIEWPAINT&) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}
