// The text-stamp preview ("TvrpsSimpleText"): the miniature page of the
// stamp editor, showing the stamp text in its font, colour, angle and
// position at the scale of the paper.
#include <algorithm>
#include <string>

#include "psui/core/forms.h"
#include "psui/pages/ctl_scroll.h"
#include "psui/pages/drawutil.h"
#include "psui/pages/stampedit.h"
#include "psui/pages/wndclass.h"
#include "win/gdi.h"
#include "win/strings.h"
#include "win/window.h"

namespace {

#ifndef OUT_TT_ONLY_PRECIS
// Draws a scaled-down sheet of paper with the stamp text on it, as a child window of the editor
// dialog. Both sizing and painting fetch the STAMPEDITOR afresh from the dialog's window data.
// WM_USER + 1 fits the window to the paper; WM_PAINT then derives a scale from the client area it
// finds and hands it to the drawing step. Painting never resizes the window, so the sizing message
// has to come again after a change of paper or orientation.
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
#endif

constexpr int kFrameMargin = 20;
constexpr int kTextChars = 256;

STAMPEDITOR* Editor(HWND preview) {
  return reinterpret_cast<STAMPEDITOR*>(static_cast<LONG_PTR>(GetWindowLongW(GetParent(preview), DWL_USER)));
}

// The paper of the working record in thousandths of a millimetre; false
// when there is none. A copy is validated, so painting changes no setting.
bool PaperSize(const UIDATA* ui, SIZEL* size, bool* landscape) {
  if (ui == nullptr) return false;
  PSDEVMODE dm = ui->devMode;
  VALIDATEDFORM form{};
  if (ValidateDevModeForm(ui->printer, &dm, &form, ui->ppd) == 2) return false;
  if (form.form.Size.cx <= 0 || form.form.Size.cy <= 0) return false;
  *size = form.form.Size;
  *landscape = dm.dm.dmOrientation == DMORIENT_LANDSCAPE;
  return true;
}

// Sizes the preview to the paper's proportions in the middle of the
// editor's frame.
void SizeToPaper(HWND preview) {
  STAMPEDITOR* editor = Editor(preview);
  SIZEL paper{};
  bool landscape = false;
  if (editor == nullptr || editor->context == nullptr || !PaperSize(editor->context->ui, &paper, &landscape)) return;
  HWND dialog = GetParent(preview);
  HWND frame = GetDlgItem(dialog, kStampPreviewFrame);
  if (frame == nullptr) return;
  RECT r{};
  GetWindowRect(frame, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  const LONG shortSide = std::min(paper.cx, paper.cy), longSide = std::max(paper.cx, paper.cy);
  const int frameWidth = r.right - r.left, frameHeight = r.bottom - r.top;
  int width = 0, height = 0;
  if (landscape) {
    width = frameWidth - kFrameMargin;
    // The margin comes off after the scaling: a 200 by 200 frame with 210000 by 297000 paper gives
    // 180 by 141 - 20 = 121. The proportions therefore differ slightly from the paper's, and
    // painting needs a separate scale for each axis.
    height = MulDiv(frameHeight, shortSide, longSide) - kFrameMargin;
  } else {
    height = frameHeight - kFrameMargin;
    width = MulDiv(frameWidth, shortSide, longSide) - kFrameMargin;
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
  MoveWindow(preview, r.left + (frameWidth - width) / 2, r.top + (frameHeight - height) / 2, width, height, TRUE);
}

// The editor's work font refreshed from the stamp and the angle field.
void RefreshWorkFont(HWND dialog, const SIMPLETEXTINFO& stamp, LOGFONTW* font) {
  lstrcpynW(font->lfFaceName, stamp.face, LF_FACESIZE);
  // The size is in tenths of a point, taken at 96 dpi: 480 becomes -64. A negative height asks GDI
  // for character height, not cell height.
  font->lfHeight = -MulDiv(static_cast<int>(stamp.size), 96, 720);
  font->lfCharSet = static_cast<BYTE>(stamp.charSet);
  font->lfStrikeOut = stamp.strikeOut != 0 ? 1 : 0;
  font->lfUnderline = stamp.underline != 0 ? 1 : 0;
  // Style 1 is italic, 2 bold and 3 both.
  font->lfWeight = stamp.style >= 2 ? FW_BOLD : FW_NORMAL;
  font->lfItalic = (stamp.style & 1) != 0 ? 1 : 0;
  const LRESULT angle = SendDlgItemMessageW(dialog, kStampAngleField, TSM_GETVALUE, 0, 0);
  // The field holds whole degrees, GDI wants tenths: 45 becomes 450.
  font->lfEscapement = static_cast<LONG>(angle) * 10;
}

// Each channel taken toward white by the intensity (percent).
COLORREF Lightened(COLORREF colour, WORD intensity) {
  // An intensity of 100 keeps the colour and 0 gives white; a channel of 0 at 30 becomes 255 - 76
  // = 179.
  auto channel = [intensity](BYTE c) { return static_cast<BYTE>(255 - (255 - c) * intensity / 100); };
  return RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)));
}

struct Scale {
  int sx, sy;  // thousandths of a screen pixel per paper pixel
  int dpiX, dpiY;
};

void DrawStamp(HWND preview, HDC dc, const STAMPEDITOR& editor, const Scale& k) {
  const SIMPLETEXTINFO& stamp = *editor.context->stamp;
  HWND dialog = GetParent(preview);
  WCHAR text[kTextChars] = {};
  GetDlgItemTextW(dialog, kStampTextBox, text, kTextChars);
  const bool typed = text[0] != 0;
  if (!typed) lstrcpynW(text, stamp.text, kTextChars);
  // This writes through to the editor's shared font, and only while the box holds text. With an
  // empty box the stored text appears in the font as it last stood.
  if (typed && editor.workFont != nullptr) RefreshWorkFont(dialog, stamp, editor.workFont);
  LOGFONTW font = editor.workFont != nullptr ? *editor.workFont : LOGFONTW{};
  // Scaling touches the local copy, so repeated paints do not shrink the shared font. Heights are
  // negative, so the minimum enforces at least 3 pixels: -64 at scale 160 gives -10, while -1
  // becomes -3.
  font.lfHeight = std::min<LONG>(MulDiv(font.lfHeight, k.sy, 1000), -3);
  font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  HFONT made = CreateFontIndirectW(&font);
  HGDIOBJ oldFont = SelectObject(dc, made);
  const int length = lstrlenW(text);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, length, &extent);
  RECT client{};
  GetClientRect(preview, &client);
  const int angle = font.lfEscapement / 10;
  const int c = RCos(angle), s = RSin(angle);
  int offsetX = 0, offsetY = 0;
  if (stamp.positioned != 0) {
    // Positions are tenths of a millimetre when metric, otherwise tenths of an inch. With 14
    // preview pixels to the inch, 254 and 10 respectively both shift by 14.
    const int unit = stamp.metric != 0 ? 254 : 10;
    offsetX = static_cast<int>(stamp.x) * (k.dpiX * k.sx / 1000) / unit;
    offsetY = static_cast<int>(stamp.y) * (k.dpiY * k.sy / 1000) / unit;
  }
  // RCos and RSin results are scaled by 10000. The measured extent ignores the rotation and GDI
  // turns the text about its starting corner, so half the rotated extent is taken back from the
  // centre. At 90 degrees a 60 by 10 text in a 121 by 180 client starts at 55, 120 and runs
  // upward. A positive vertical offset moves it up.
  const int x = offsetX + (client.right - extent.cy * s / 10000 - extent.cx * c / 10000) / 2;
  const int y = (extent.cx * s / 10000 + client.bottom - extent.cy * c / 10000) / 2 - offsetY;
  if (stamp.outline != 0) {
    // The outline in the stamp's own colour over white; without paths in the
    // platform's GDI the outlined text is drawn in that colour.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, stamp.color & 0xFFFFFF);
    TextOutW(dc, x, y, text, length);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
  } else {
    const COLORREF oldText = SetTextColor(dc, Lightened(stamp.color & 0xFFFFFF, stamp.intensity));
    ExtTextOutW(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &client, text, static_cast<UINT>(length), nullptr);
    SetTextColor(dc, oldText);
  }
  SelectObject(dc, oldFont);
  DeleteObject(made);
}

void Paint(HWND preview) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(preview, &ps);
  if (dc == nullptr) return;
  STAMPEDITOR* editor = Editor(preview);
  SIZEL paper{};
  bool landscape = false;
  if (editor != nullptr && editor->context != nullptr && editor->context->stamp != nullptr &&
      PaperSize(editor->context->ui, &paper, &landscape)) {
    // Landscape puts the longer side across.
    const LONG shortSide = std::min(paper.cx, paper.cy), longSide = std::max(paper.cx, paper.cy);
    const LONG paperWidth = landscape ? longSide : shortSide, paperHeight = landscape ? shortSide : longSide;
    Scale k{};
    k.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    k.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const int widthPixels = std::max(MulDiv(paperWidth, k.dpiX, 25400), 1);
    const int heightPixels = std::max(MulDiv(paperHeight, k.dpiY, 25400), 1);
    RECT client{};
    GetClientRect(preview, &client);
    // Portrait paper of 210000 by 297000 at 96 dpi is 794 by 1123 pixels, so a 121 by 180 client
    // gives 152 and 160.
    k.sx = client.right * 1000 / widthPixels;
    k.sy = client.bottom * 1000 / heightPixels;
    DrawStamp(preview, dc, *editor, k);
  }
  // Has to follow every successful BeginPaint, so a missing editor, stamp or paper skips the
  // drawing but not this call.
  EndPaint(preview, &ps);
}

}  // namespace

LRESULT CALLBACK TorvaneSimpleTextControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Offset 0 exists only if the window class reserves extra window bytes.
    case WM_USER: SetWindowLongW(window, 0, static_cast<LONG>(lParam)); return 0;
    case WM_USER + 1: SizeToPaper(window); return 0;
    case WM_PAINT: Paint(window); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}
