// The text stamps of a job as PostScript forms: one drawing pass outside any
// form, then a form for each named stamp whose PaintProc is what the graphics
// DLL makes of the stamp's GDI text.
#include <cstdio>
#include <cstring>

#include "common/scopeguard.h"
#include "psui/core/devcaps.h"
#include "psui/core/forms.h"
#include "psui/core/ppdload.h"
#include "psui/core/stamp.h"
#include "psui/events/devdata.h"
#include "psui/events/jobtext.h"
#include "psui/pages/drawutil.h"
#include "win/printdc.h"

namespace {

// Comparing 7 characters takes in the terminator, so a stamp called "(None) 2" still counts as
// named.
bool IsNamed(const WCHAR* name) {
  static constexpr char16_t kNone[] = u"(None)";
  return name[0] != 0 && std::char_traits<char16_t>::compare(name, kNone, 7) != 0;
}

// The name fields hold 40 characters. Two names that agree in all 40 are equal even without a
// terminator, and case matters.
bool SameName(const WCHAR* a, const WCHAR* b) {
  for (int i = 0; i < 40; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

int SendFlag(HDC hdc, int code, DWORD value) {
  return ExtEscape(hdc, code, sizeof value, reinterpret_cast<LPCSTR>(&value), 0, nullptr);
}

// Moves each channel towards white: 100 percent or more keeps the colour and 0 gives white. A
// channel of 55 at 50 percent becomes 255 - 200 * 50 / 100 = 155.
COLORREF Lightened(COLORREF colour, WORD intensity) {
  const DWORD percent = intensity > 100 ? 100 : intensity;
  auto channel = [&](DWORD c) { return static_cast<BYTE>(255 - (255 - c) * percent / 100); };
  return RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)));
}

}  // namespace

BOOL GetJobPaper(HANDLE printer, PSDEVMODE* record, PPDOBJ* ppd, JOBPAPER* paper) {
  VALIDATEDFORM form{};
  if (ValidateDevModeForm(printer, record, &form, ppd) == 2) return FALSE;
  LONG w = form.form.Size.cx, h = form.form.Size.cy;
  LONG left = form.form.ImageableArea.left, top = form.form.ImageableArea.top;
  const bool landscape = record->dm.dmOrientation == DMORIENT_LANDSCAPE;
  // The orientation, not the form, decides which side is the width. A form of 210000 by 297000 in
  // landscape becomes 297000 wide, and its margins change places with the sides.
  if ((landscape && w < h) || (!landscape && h < w)) {
    std::swap(w, h);
    std::swap(left, top);
  }
  // Zero and the negative quality codes of a DEVMODE are not resolutions, so 300 dpi stands in for
  // them.
  const LONG dpi = record->dm.dmPrintQuality > 0 ? record->dm.dmPrintQuality : 300;
  // Form sizes are in thousandths of a millimetre, 25400 to the inch: 210000 at 600 dpi gives 4960
  // pixels. The product is taken in 64 bits because a large form at a high resolution passes 32.
  paper->width = static_cast<LONG>(static_cast<long long>(w) * dpi / 25400);
  paper->height = static_cast<LONG>(static_cast<long long>(h) * dpi / 25400);
  paper->left = static_cast<LONG>(static_cast<long long>(left) * dpi / 25400);
  paper->top = static_cast<LONG>(static_cast<long long>(top) * dpi / 25400);
  return TRUE;
}

// The escape expects a 16-bit byte count, low byte first, ahead of the data: 300 bytes begin with
// 2C 01 in hex. Longer data than the count can hold is not sent and gives 0.
int SendPassthrough(HDC hdc, const std::string& bytes) {
  if (bytes.size() > 0xFFFF) return 0;
  std::string block(2, '\0');
  block[0] = static_cast<char>(bytes.size() & 0xFF);
  block[1] = static_cast<char>(bytes.size() >> 8);
  block += bytes;
  return ExtEscape(hdc, kEscPassthrough, static_cast<int>(block.size()), block.data(), 0, nullptr);
}

// The text ends inside the open PaintProc, so the caller must send the stamp's drawing and then
// kStampFormEnd. Height comes before width because the box runs from (0, height) to (width, 0).
std::string StampFormHead(int number, LONG height, LONG width) {
  char text[256];
  std::snprintf(text, sizeof text,
                "\nuserdict /TvrSimpleText%d 7 dict dup begin put \n/FormType 1 def \n/Matrix [1 0 0 1 0 0] def "
                "\n/BBox [0 %ld %ld 0] def \n/PaintProc { \n",
                number, static_cast<long>(height), static_cast<long>(width));
  return text;
}

void SimpleTextSetup(PSDEVMODE* record, const DWORD* values, HANDLE printer, HDC hdc) {
  if (record == nullptr || values == nullptr) return;
  const bool first = IsNamed(record->stampFirst), other = IsNamed(record->stampOther);
  // With no named stamp nothing is sent to the device and no PPD is loaded.
  if (!first && !other) return;
  PPDOBJ* ppd = LoadPrinterPpd(printer);
  ScopeGuard unload([&] {
    if (ppd != nullptr) UnloadPpdFile(ppd);
  });
  // On code page 936, Simplified Chinese, the stamps are drawn in MM_TEXT; the old mapping mode
  // comes back at the end.
  const bool chinese = GetACP() == 936;
  const int oldMode = chinese ? SetMapMode(hdc, MM_TEXT) : 0;
  SendPassthrough(hdc, kStampSetupBegin);
  SendPassthrough(hdc, kStampSetupMark);
  SendFlag(hdc, ESC_STAMP_FORMS, 1);
  SendFlag(hdc, ESC_STAMP_PASS, 1);
  if (first) OutputSimpleText(record, values, printer, hdc, record->stampFirst, record->stampFirstStore, FALSE);
  // One stamp used in both places is drawn once in this pass, while the loop below still makes a
  // form for each place.
  if (other && !SameName(record->stampFirst, record->stampOther)) {
    OutputSimpleText(record, values, printer, hdc, record->stampOther, record->stampOtherStore, FALSE);
  }
  SendFlag(hdc, ESC_STAMP_PASS, 0);
  JOBPAPER paper{};
  // If the paper cannot be determined the box stays zero; OutputSimpleText makes the same check
  // and then draws nothing.
  GetJobPaper(printer, record, ppd, &paper);
  const WCHAR* names[2] = {record->stampFirst, record->stampOther};
  const DWORD stores[2] = {record->stampFirstStore, record->stampOtherStore};
  for (int k = 0; k < 2; ++k) {
    if (!IsNamed(names[k])) continue;
    // The number is the place, not a running count: with only the second stamp named, the single
    // form is TvrSimpleText2.
    SendPassthrough(hdc, StampFormHead(k + 1, paper.height, paper.width));
    OutputSimpleText(record, values, printer, hdc, names[k], stores[k], TRUE);
    SendPassthrough(hdc, kStampFormEnd);
  }
  SendFlag(hdc, ESC_STAMP_FORMS, 0);
  SendPassthrough(hdc, kStampSetupEnd);
  SendFlag(hdc, ESC_STAMP_DONE, 0);
  if (chinese) SetMapMode(hdc, oldMode);
}

// Looks the stamp up by name and list, then draws it centred on its target point. inForm changes
// only the colour and the outline, so the text falls in the same place in both passes.
void OutputSimpleText(PSDEVMODE* record, const DWORD* values, HANDLE printer, HDC hdc, LPCWSTR stampName,
                      BOOL fromPrinterList, BOOL inForm) {
  if (record == nullptr || stampName == nullptr) return;
  SIMPLETEXTINFO stamp{};
  lstrcpynW(stamp.text, stampName, 100);
  stamp.store = fromPrinterList ? 1 : 0;
  // The user's list is opened by its path: a job's record carries no key.
  PSDEVMODE lookupDm = *record;
  lookupDm.userListKey = nullptr;
  STAMPLOOKUP lookup{&lookupDm, &stamp};
  if (!ParseSimpleTextInReg(printer, &lookupDm, &lookup)) return;
  PPDOBJ* ppd = LoadPrinterPpd(printer);
  JOBPAPER paper{};
  const BOOL havePaper = GetJobPaper(printer, record, ppd, &paper);
  if (ppd != nullptr) UnloadPpdFile(ppd);
  if (!havePaper) return;
  const LONG dpi = record->dm.dmPrintQuality > 0 ? record->dm.dmPrintQuality : 300;
  // Outside a form the colour is only read, so that the restoring call at the end serves both
  // cases.
  const COLORREF oldColour = inForm ? SetTextColor(hdc, Lightened(stamp.color, stamp.intensity)) : GetTextColor(hdc);
  const bool outlined = inForm && stamp.outline != 0;
  if (outlined) SendFlag(hdc, ESC_STAMP_OUTLINE, 1);
  const int angle = static_cast<int>(stamp.angle % 360);
  // Size is in tenths of a point, 720 to the inch: 240 at 600 dpi gives 200 pixels. Styles 0 to 3
  // are regular, italic, bold and bold italic, and the angle is passed in tenths of a degree.
  HFONT font = CreateFontW(-static_cast<int>(static_cast<long long>(stamp.size) * dpi / 720), 0, angle * 10,
                           angle * 10, stamp.style <= 1 ? 400 : 700, stamp.style % 2, stamp.underline,
                           stamp.strikeOut, stamp.charSet, 0, 0, 0, 0, stamp.face);
  HGDIOBJ oldFont = SelectObject(hdc, font);
  const int oldBk = SetBkMode(hdc, TRANSPARENT);
  const int length = lstrlenW(stamp.text);
  SIZE extent{};
  GetTextExtentPoint32W(hdc, stamp.text, length, &extent);
  // The run's top-left corner so that its centre falls on the target point,
  // with the run turned counter-clockwise by the stamp's angle.
  const long long s = RSin(angle), c = RCos(angle);
  // Dividing by 20000 removes the factor 10000 of the sine and cosine and halves the extent. At 0
  // degrees this is half the width and half the height; at 90 degrees halfY is minus half the
  // width, so the run starts below the centre.
  const LONG halfX = static_cast<LONG>((extent.cx * c + extent.cy * s) / 20000);
  const LONG halfY = static_cast<LONG>((extent.cy * c - extent.cx * s) / 20000);
  LONG dx = 0, dy = 0;
  if (stamp.positioned != 0) {
    // Metric offsets are tenths of a millimetre, 254 to the inch, and the others tenths of an
    // inch. At 600 dpi, 100 gives 236 pixels in the first case and 15 gives 900 in the second.
    dx = static_cast<LONG>(stamp.metric != 0 ? static_cast<long long>(stamp.x) * dpi / 254
                                             : static_cast<long long>(stamp.x) * dpi / 10);
    dy = static_cast<LONG>(stamp.metric != 0 ? static_cast<long long>(stamp.y) * dpi / 254
                                             : static_cast<long long>(stamp.y) * dpi / 10);
  }
  // The image origin comes in 1/256 point: 4608 is 18 points, or 150 pixels at 600 dpi. It is
  // subtracted below because the text is placed relative to that origin.
  const LONG imageX = static_cast<LONG>(static_cast<long long>(values[kStampValueImageX]) * dpi / 72 / 256);
  const LONG imageY = static_cast<LONG>(static_cast<long long>(values[kStampValueImageY]) * dpi / 72 / 256);
  const LONG x = paper.width / 2 + dx - imageX - halfX;
  const LONG y = paper.height / 2 + dy - imageY - halfY;
  const RECT clip{0, 0, 100000, 100000};
  ExtTextOutW(hdc, x, y, ETO_CLIPPED, &clip, stamp.text, static_cast<UINT>(length), nullptr);
  SetTextColor(hdc, oldColour);
  if (outlined) SendFlag(hdc, ESC_STAMP_OUTLINE, 0);
  SetBkMode(hdc, oldBk);
  // The old font goes back first, since a font must not be deleted while it is selected into a
  // device context.
  SelectObject(hdc, oldFont);
  DeleteObject(font);
}
