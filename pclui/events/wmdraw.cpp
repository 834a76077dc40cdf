// The watermark and instruction-page texts of the document events, drawn
// with GDI text calls on the application's printer DC, so that they reach
// the renderer's page as any text of the application does.
#include "pclui/events/wmdraw.h"

#include <cstring>

#include "common/drawmath.h"
#include "common/scopeguard.h"
#include "pclui/events/jobesc.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"
#include "win/printdc.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The DC's text state that the drawing changes, put back on every path out.
class TextStateKeeper {
 public:
  explicit TextStateKeeper(HDC dc)
      : dc_(dc),
        mapMode_(SetMapMode(dc, MM_TEXT)),
        bkMode_(SetBkMode(dc, TRANSPARENT)),
        align_(SetTextAlign(dc, TA_LEFT | TA_TOP)),
        text_(GetTextColor(dc)),
        back_(GetBkColor(dc)) {}
  TextStateKeeper(const TextStateKeeper&) = delete;
  TextStateKeeper& operator=(const TextStateKeeper&) = delete;
  ~TextStateKeeper() {
    UseFont(nullptr);
    if (align_ != GDI_ERROR) SetTextAlign(dc_, align_);
    if (text_ != CLR_INVALID) SetTextColor(dc_, text_);
    if (back_ != CLR_INVALID) SetBkColor(dc_, back_);
    if (mapMode_ != 0) SetMapMode(dc_, mapMode_);
    if (bkMode_ != 0) SetBkMode(dc_, bkMode_);
  }
  // Selects a font made from `font` in place of the one made before (which
  // goes); null puts the DC's own font back. False when it cannot be made.
  bool UseFont(const LOGFONTA* font) {
    HFONT made = font != nullptr ? CreateFontIndirectA(font) : nullptr;
    if (font != nullptr && made == nullptr) return false;
    if (made != nullptr) {
      HGDIOBJ before = SelectObject(dc_, made);
      if (before == nullptr) {
        DeleteObject(made);
        return false;
      }
      if (oldFont_ == nullptr) oldFont_ = before;
    } else if (oldFont_ != nullptr) {
      SelectObject(dc_, oldFont_);
      oldFont_ = nullptr;
    }
    if (font_ != nullptr) DeleteObject(font_);
    font_ = made;
    return true;
  }

 private:
  HDC dc_;
  int mapMode_;
  int bkMode_;
  UINT align_;
  COLORREF text_;
  COLORREF back_;
  HGDIOBJ oldFont_ = nullptr;
  HFONT font_ = nullptr;
};

// The colour taken `intensity` percent of the way to white.
COLORREF Lighten(COLORREF colour, int intensity) {
  const int percent = intensity < 0 ? 0 : (intensity > 100 ? 100 : intensity);
  const auto toward = [percent](int c) { return c + (255 - c) * percent / 100; };
  return RGB(toward(GetRValue(colour)), toward(GetGValue(colour)), toward(GetBValue(colour)));
}

// Plain text colours and spacing for the drawing.
void PlainText(HDC dc, COLORREF colour) {
  SetTextColor(dc, colour);
  SetBkColor(dc, kWhite);
  SetTextJustification(dc, 0, 0);
  SetTextCharacterExtra(dc, 0);
}

int TextLength(LPCSTR text) { return static_cast<int>(std::strlen(text)); }

}  // namespace

int DrawTextRequest(HDC dc, HANDLE printer, WATERMARKREQ request) {
  // Ids 0 and 0xFFFF would have the list lookup take any record; no
  // watermark is stored under them.
  if (request.wId == 0 || request.wId == 0xFFFF) return 0;
  BYTE* info = ReadPrinterBlockA(printer, 2);
  if (info == nullptr) return 0;
  ScopeGuard freeInfo([info] { GlobalFree(info); });
  const auto* printerInfo = reinterpret_cast<const PRINTER_INFO_2A*>(info);
  if (printerInfo->pPrinterName == nullptr) return 0;

  char text[64] = {};
  LOGFONTA font{};
  static_assert(sizeof font == 60);
  DWORD colour = 0;
  WORD values[4] = {};  // intensity, x offset, y offset, units
  if (!GetWatermark(printerInfo->pPrinterName, request.wId, nullptr, text, reinterpret_cast<BYTE*>(&font), &colour,
                    values)) {
    return 0;
  }
  text[sizeof text - 1] = '\0';
  const COLORREF lightened = Lighten(colour & 0xFFFFFF, values[0]);
  const int xOffset = static_cast<SHORT>(values[1]);
  const int yOffset = static_cast<SHORT>(values[2]);
  const LONG clipRight = request.rclClip.right, clipBottom = request.rclClip.bottom;

  TextStateKeeper keep(dc);
  // The stored height is in twentieths of a point; 450 stands for the
  // page's diagonal.
  const long long stored = font.lfHeight;  // any 32-bit value, its magnitude taken without overflow
  font.lfHeight = -MulDiv(static_cast<int>((stored < 0 ? -stored : stored) / 20), request.wResolution, 72);
  if (font.lfEscapement == 450) {
    font.lfEscapement = font.lfOrientation =
        GetDiagonalEscapement(static_cast<int>(clipRight), static_cast<int>(clipBottom));
  }
  if (!keep.UseFont(&font)) return 0;
  PlainText(dc, lightened);

  // The turned text box centred on the page, moved by half the offsets.
  SIZE extent{};
  GetTextExtentPoint32A(dc, text, TextLength(text), &extent);
  const int degrees = static_cast<int>(font.lfEscapement / 10);
  const int c = RCos(degrees), s = RSin(degrees);
  POINT at{(xOffset + clipRight - MulDiv(extent.cx, c, 10000) - MulDiv(extent.cy, s, 10000)) / 2,
           (yOffset + clipBottom + MulDiv(extent.cx, s, 10000) - MulDiv(extent.cy, c, 10000)) / 2};
  POINT clip[2] = {{request.rclClip.left, request.rclClip.top}, {clipRight, clipBottom}};
  DPtoLP(dc, &at, 1);
  DPtoLP(dc, clip, 2);

  const int saved = SaveDC(dc);
  BeginPath(dc);
  MoveToEx(dc, clip[0].x, clip[0].y, nullptr);
  LineTo(dc, clip[0].x, clip[1].y);
  LineTo(dc, clip[1].x, clip[1].y);
  LineTo(dc, clip[1].x, clip[0].y);
  CloseFigure(dc);
  EndPath(dc);
  SelectClipPath(dc, RGN_COPY);
  TextOutA(dc, at.x, at.y, text, TextLength(text));
  if (saved != 0) RestoreDC(dc, saved);
  return 1;
}

int DrawResourceText(HDC dc, HMODULE dialogDll, int resolution, int width, int height) {
  // The three lines first (string keys 3000 to 3002): without all of them
  // nothing is drawn.
  char lines[3][129] = {};
  for (int i = 0; i < 3; ++i) {
    if (CallLoadXlatedString(dialogDll, 0, 3000 + static_cast<UINT>(i), lines[i], 128) <= 0) return 0;
    lines[i][128] = '\0';
  }

  TextStateKeeper keep(dc);
  // Upside down, so that the lines read the right way up once the sheet is
  // turned to print its other side.
  LOGFONTA font{};
  font.lfHeight = -MulDiv(14, resolution, 72);
  font.lfEscapement = font.lfOrientation = 1800;
  font.lfCharSet = GetCountryDBCSCharset();
  if (!keep.UseFont(&font)) return 0;
  PlainText(dc, kBlack);

  const auto widest = [&] {
    LONG most = 0;
    for (const auto& line : lines) {
      SIZE extent{};
      if (GetTextExtentPoint32A(dc, line, TextLength(line), &extent) && extent.cx > most) most = extent.cx;
    }
    return most;
  };
  LONG most = widest();
  if (width < most) {
    font.lfHeight = -MulDiv(12, resolution, 72);
    if (!keep.UseFont(&font)) return 0;
    most = widest();
  }

  // The right end of the centred lines: they run leftwards from it, and
  // each goes one line height further up the page.
  const LONG x = most / 2 + width / 2;
  for (int i = 0; i < 3; ++i) {
    POINT at{x, height / 2 + i * font.lfHeight};
    DPtoLP(dc, &at, 1);
    TextOutA(dc, at.x, at.y, lines[i], TextLength(lines[i]));
  }
  return 1;
}
