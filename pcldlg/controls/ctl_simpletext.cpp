// The watermark preview ("TvrSimpleText"): the watermark's text in its font,
// colour and angle, scaled from the paper to the control and centred in it.
// It keeps only the pointer to the editor's record.
#include <algorithm>
#include <cstring>

#include "common/drawmath.h"
#include "pcldlg/controls/controls.h"
#include "pcldlg/controls/ctlshared.h"

namespace {

// Previews a watermark in its dialog: the editor's record is handed over as a pointer, kept in the
// window's extra bytes and read again by both sizing and painting. Sizing takes the space from a
// frame control beside it in the same parent and moves the window to the paper's shape. Painting
// picks the text, turns the paper to its orientation, works out how far the paper must shrink to
// fill the client area, and draws at that scale. The record must be set first, since without it
// sizing does nothing and painting draws nothing, and it must stay alive while the window can
// paint.
constexpr int kPreviewSlot = 0;
constexpr int kDiagonal = 450;
constexpr int kTextMost = 64;

const WATERMARKPREVIEW* Preview(HWND window) {
  return static_cast<const WATERMARKPREVIEW*>(ExtraPointer(window, kPreviewSlot));
}

// The frame's window rectangle in its parent's client coordinates.
bool FrameRect(HWND window, RECT* frame) {
  HWND parent = GetParent(window);
  HWND control = parent != nullptr ? GetDlgItem(parent, kTextFrameId) : nullptr;
  if (control == nullptr || !GetWindowRect(control, frame)) return false;
  // A RECT is two POINTs in a row, so a count of 2 converts both corners from screen to parent
  // coordinates, which MoveWindow expects of a child.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(frame), 2);
  return true;
}

// Fits the control to the paper's proportions inside the parent's frame,
// centred on it; nothing without an orientation record.
void FitToPaper(HWND window) {
  const WATERMARKPREVIEW* p = Preview(window);
  if (p == nullptr) return;
  const WORD orientation = UiOrientation(p->uiData);
  RECT f{};
  if (orientation == 0 || !FrameRect(window, &f)) return;
  const long long shortSide = std::min(p->paperWidth, p->paperHeight);
  const long long longSide = std::max(p->paperWidth, p->paperHeight);
  if (longSide <= 0) return;
  const long long fw = f.right - f.left, fh = f.bottom - f.top;
  // An orientation value other than 1 or 2 leaves the choice to the paper's own shape.
  const bool upright = orientation == 1 || (orientation != 2 && p->paperHeight >= p->paperWidth);
  SHORT width, height;
  if (upright) {
    height = static_cast<SHORT>(fh - 10);
    // A paper of 210000 by 297000 in a frame of 200 by 200 gives a width of 200 * 210000 / 297000
    // - 10 = 131 and a height of 190.
    width = static_cast<SHORT>(fw * shortSide / longSide - 10);
  } else {
    width = static_cast<SHORT>(fw - 10);
    height = static_cast<SHORT>(fh * shortSide / longSide - 10);
  }
  const int cx = static_cast<int>((f.left + f.right) / 2), cy = static_cast<int>((f.top + f.bottom) / 2);
  MoveWindow(window, cx - width / 2, cy - height / 2, width, height, TRUE);
}

// The text shown: the parent's edit control when it holds any, else the
// record's.
void ShownText(HWND window, const WATERMARKPREVIEW& p, char (&text)[kTextMost + 1]) {
  text[0] = '\0';
  if (HWND parent = GetParent(window)) GetDlgItemTextA(parent, kTextOverrideId, text, kTextMost + 1);
  if (text[0] == '\0') {
    // The copy stops at 64 characters even if the record's text has no terminator, which leaves
    // room for the one added here.
    size_t n = 0;
    while (n < kTextMost && p.text[n] != '\0') ++n;
    std::memcpy(text, p.text, n);
    text[n] = '\0';
  }
}

void DrawPreview(HWND window, HDC dc, const WATERMARKPREVIEW& p) {
  char text[kTextMost + 1];
  ShownText(window, p, text);
  const WORD orientation = UiOrientation(p.uiData);
  long long w = p.paperWidth, h = p.paperHeight;
  if ((orientation == 2 && w < h) || (orientation == 1 && h < w)) std::swap(w, h);
  const long long wPixels = w * GetDeviceCaps(dc, LOGPIXELSX) / 25400;
  const long long hPixels = h * GetDeviceCaps(dc, LOGPIXELSY) / 25400;
  // A paper too small for one pixel gives no scale to draw at.
  if (wPixels <= 0 || hPixels <= 0) return;
  RECT client{};
  GetClientRect(window, &client);
  // Scales are in thousandths: 210000 at 96 dots an inch is 793 pixels, and a client width of 131
  // gives 131000 / 793 = 165.
  const long long scaleX = client.right * 1000LL / wPixels;
  const long long scaleY = client.bottom * 1000LL / hPixels;

  LOGFONTA font = p.font;
  // The height goes from points to device pixels and then to the preview: 72 points at 96 dots an
  // inch is 96, and a scale of 169 makes it 16.
  long long height = static_cast<long long>(font.lfHeight) * GetDeviceCaps(dc, LOGPIXELSY) / 72 * scaleY / 1000;
  // Tiny heights become -3, because GDI takes a height of 0 as a request for its default size.
  if (height > -3 && height < 3) height = -3;
  font.lfHeight = static_cast<LONG>(height);
  font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  // An escapement of 45 degrees is replaced by an angle worked out from the paper's sides; other
  // angles stay as the record has them.
  if (font.lfEscapement == kDiagonal) {
    const bool across = (orientation == 2 && scaleX < scaleY) || (orientation == 1 && scaleY < scaleX);
    const int angle = across ? GetDiagonalEscapement(static_cast<int>(h), static_cast<int>(w))
                             : GetDiagonalEscapement(static_cast<int>(w), static_cast<int>(h));
    font.lfEscapement = font.lfOrientation = angle;
  }
  HFONT made = CreateFontIndirectA(&font);
  HGDIOBJ old = SelectObject(dc, made);
  SetTextColor(dc, WatermarkColour(p.colourRed != 0, p.colourGreen != 0, p.colourBlue != 0, p.intensity));
  const int length = static_cast<int>(std::strlen(text));
  SIZE extent{};
  GetTextExtentPoint32A(dc, text, length, &extent);
  const int degrees = font.lfEscapement / 10;
  const int s = RSin(degrees), c = RCos(degrees);
  // Centres the rotated text, not its unrotated box. With sine 0 and cosine 10000, a text of 60 by
  // 16 in a client area of 131 by 190 starts at x = 35, y = 87.
  const int x = (client.right - MulDiv(extent.cy, s, 10000) - MulDiv(extent.cx, c, 10000)) / 2;
  const int y = (MulDiv(extent.cx, s, 10000) + client.bottom - MulDiv(extent.cy, c, 10000)) / 2;
  ExtTextOutA(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &client, text, static_cast<UINT>(length), nullptr);
  // The font must leave the device context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(made);
}

void Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (dc == nullptr) return;
  if (const WATERMARKPREVIEW* p = Preview(window)) DrawPreview(window, dc, *p);
  EndPaint(window, &ps);
}

}  // namespace

LRESULT CALLBACK TorvaneSimpleTextControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kTextSetPreview: SetExtraPointer(window, kPreviewSlot, reinterpret_cast<const void*>(lParam)); return 0;
    case kTextFitToPaper: FitToPaper(window); return 0;
    case WM_PAINT: Paint(window); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}
