// Kept band text in a substituted device font: the device-font fields of a
// record (record number, simulations, size value, the codes in the device's
// form) and their replay after the band as PCL 5 text in that font.
#include <cstring>

#include "byteorder.h"
#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/text/bandtext_keep.h"
#include "pclrender/text/fontquery.h"
#include "pclrender/text/textout.h"

namespace {

constexpr WORD kUnknown = 0xFFFF;
constexpr BYTE kCharSetUnicode = 1;
constexpr BYTE kCharSetHangul = 129;
constexpr UINT kCodePageJohab = 1361;
constexpr size_t kRecordCharSet = 106;
constexpr size_t kRecordScalable = 56;
constexpr size_t kRecordPitchAndFamily = 112;
constexpr DWORD kSelectLength = 80;
// A Unicode font's select string starts with its 9-character symbol-set part.
constexpr int kUnicodeSelectPrefix = 9;

// The record's character set, -1 when the list has no such record.
int RecordCharSet(const PDEV* pdev, ULONG record) {
  DEVFONTVIEW font;
  return GetDeviceFont(pdev, record, &font) ? static_cast<BYTE>(DeviceFontWord(font, kRecordCharSet)) : -1;
}

bool RecordScalable(const PDEV* pdev, ULONG record) {
  DEVFONTVIEW font;
  return GetDeviceFont(pdev, record, &font) && Get32Le(font.rec + kRecordScalable) != 0;
}

// A scalable font whose select string has no '#' takes its size after the
// string: its height when it is of variable pitch, else its pitch.
bool RecordVariablePitch(const PDEV* pdev, ULONG record) {
  DEVFONTVIEW font;
  return GetDeviceFont(pdev, record, &font) && (DeviceFontWord(font, kRecordPitchAndFamily) & 1) != 0;
}

// The record's select string, after the symbol-set part of a Unicode font;
// "" when it has none.
void RecordSelectString(PDEV* pdev, ULONG record, char* select) {
  if (GetFontSelectString(pdev, select, kSelectLength, kFontStringSelect, record - 1, 0) == 0) select[0] = '\0';
  if (RecordCharSet(pdev, record) == kCharSetUnicode) {
    const size_t length = std::strlen(select);
    const size_t skip = length < kUnicodeSelectPrefix ? length : kUnicodeSelectPrefix;
    std::memmove(select, select + skip, length - skip + 1);
  }
}

// Each character of the string in the device's form, one per glyph; the
// glyph handles stand for the characters when GDI gave no text for each.
void FillCodes(PDEV* pdev, TEXTRECORD* record, BYTE charSet, const TEXTRUN* run) {
  WORD* codes = RecordCodes(record);
  const WCHAR* text = run->pwszText != nullptr && run->cText == record->cGlyphs ? run->pwszText : nullptr;
  for (ULONG i = 0; i < record->cGlyphs; ++i) {
    WCHAR ch = text != nullptr ? text[i] : static_cast<WCHAR>(RecordGlyphs(record)[i].hg);
    char mb[2] = {};
    if (charSet == kCharSetUnicode) {
      codes[i] = ch;
    } else if (IsDbcsCharSet(charSet)) {
      int n = 0;
      if (charSet == kCharSetHangul) {
        n = EngWideCharToMultiByte(kCodePageJohab, &ch, sizeof ch, mb, sizeof mb);
      } else {
        ULONG got = 0;
        EngUnicodeToMultiByteN(mb, sizeof mb, &got, &ch, sizeof ch);
        n = static_cast<int>(got);
      }
      codes[i] = n == 2 ? static_cast<WORD>(static_cast<BYTE>(mb[0]) | static_cast<BYTE>(mb[1]) << 8)
                        : static_cast<BYTE>(mb[0]);
    } else if (pdev->fDbcs != 0) {
      codes[i] = static_cast<BYTE>(ch & 0xFF);
    } else {
      ULONG got = 0;
      EngUnicodeToMultiByteN(mb, 1, &got, &ch, sizeof ch);
      codes[i] = static_cast<BYTE>(mb[0]);
    }
  }
}

// The size value for the page's n-up cell: a height scales with the cell's
// height, a pitch inversely with its width.
LONG ScaledSize(const PDEV* pdev, LONG size, bool pitch) {
  const PCLNUP nup = BandPageNup(pdev);
  if (!IsNupScaled(&nup) || nup.lPrintableHeight <= 0 || nup.lCellWidth <= 0) return size;
  return pitch ? MulDiv(size, nup.lPrintableWidth, nup.lCellWidth)
               : MulDiv(size, nup.lCellHeight, nup.lPrintableHeight);
}

// ESC&a#P for a rotated font: 90 or 270 for a quarter turn, 180 for a half.
void SendPrintDirection(PCLOUT* out, const XFORML& m) {
  if (m.eM11 == 0 && m.eM22 == 0)
    PclCmd(out, '&', 'a', m.eM12 < 0 ? 90 : 270, 'P');
  else if (m.eM12 == 0 && m.eM21 == 0 && m.eM11 < 0)
    PclCmd(out, '&', 'a', 180, 'P');
}

}  // namespace

DWORD BandFontSizeValue(PDEV* pdev, FONTOBJ* pfo, const TEXTRUN*) {
  const LONG value = DeviceFontSizeValue(pdev, pfo, kFontSizeHeight);
  return value > 0 ? static_cast<DWORD>(value) : 0;
}

BOOL BandFontIsDbcs(FONTOBJ* pfo) { return IsDbcsFont(pfo); }

BOOL BandPageOverlayPending(const PDEV* pdev) { return pdev->fPageOverlay != 0; }

void FillDeviceFontFields(PDEV* pdev, TEXTRECORD* record, FONTOBJ* pfo, STROBJ*, const TEXTRUN* run) {
  if (run == nullptr || run->fSubstituted == 0 || run->wRecord == 0) return;
  const int set = RecordCharSet(pdev, run->wRecord);
  if (set < 0) return;
  const BYTE charSet = static_cast<BYTE>(set);
  record->fDevice = 1;
  record->iDevFont = run->wRecord;
  record->fSimItalic = (pfo->flFontType & FO_SIM_ITALIC) != 0 ? 1 : 0;
  record->fSimBold = (pfo->flFontType & FO_SIM_BOLD) != 0 ? 1 : 0;
  FillCodes(pdev, record, charSet, run);
  char select[kSelectLength];
  RecordSelectString(pdev, run->wRecord, select);
  const char* mark = std::strchr(select, '#');
  const bool pitch = mark != nullptr ? mark[1] == 'H' : !RecordVariablePitch(pdev, run->wRecord);
  const LONG value = DeviceFontSizeValue(pdev, pfo, pitch ? kFontSizePitch : kFontSizeHeight);
  record->sizeValue = value > 0 ? static_cast<ULONG>(value) : 0;
}

BOOL SelectDeviceFont(PDEV* pdev, const TEXTRECORD* record, const BANDTEXTFONT*) {
  const bool scalable = RecordScalable(pdev, record->iDevFont);
  if (pdev->wCurDevFont == record->iDevFont && !(scalable && pdev->wDevFontSize != record->sizeValue)) return TRUE;
  pdev->wDevFontSize = static_cast<WORD>(record->sizeValue);
  char select[kSelectLength];
  RecordSelectString(pdev, record->iDevFont, select);
  char sent[kSelectLength + 16] = {};
  const char* mark = std::strchr(select, '#');
  if (mark != nullptr) {
    // The size value in hundredths, with its two decimals, where the '#' was;
    // in an n-up cell a height scales with the cell's height, a pitch
    // inversely with its width.
    char value[16];
    FormatHundredths(ScaledSize(pdev, static_cast<LONG>(record->sizeValue), mark[1] == 'H'), value);
    const size_t head = static_cast<size_t>(mark - select);
    std::memcpy(sent, select, head);
    std::strcat(sent, value);
    std::strncat(sent, mark + 1, sizeof sent - std::strlen(sent) - 1);
  } else {
    std::strcpy(sent, select);
    if (scalable) {
      const bool variable = RecordVariablePitch(pdev, record->iDevFont);
      char value[16];
      FormatHundredths(ScaledSize(pdev, static_cast<LONG>(record->sizeValue), !variable), value);
      std::strcat(sent, "\x1B(s");
      std::strcat(sent, value);
      std::strcat(sent, variable ? "V" : "H");
    }
  }
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  OutPutText(&out, sent);
  pdev->wSelSoftFont = pdev->wLastFontIdD = pdev->wTextSoftFont = kUnknown;
  pdev->wTTSymbolSet = 0;
  pdev->wCurDevFont = static_cast<WORD>(record->iDevFont);
  if (RecordCharSet(pdev, record->iDevFont) != kCharSetUnicode) pdev->wSymbolSet = 0;
  return TRUE;
}

BOOL PlayDeviceFontRecord(PDEV* pdev, PCLOUT* out, const BANDTEXTFONT* font, const TEXTRECORD* record) {
  const int set = RecordCharSet(pdev, record->iDevFont);
  if (set < 0) return FALSE;
  const BYTE charSet = static_cast<BYTE>(set);
  SelectPclRop(pdev, out, BandTextRop(pdev));
  FillOpaqueRect(pdev, out, record);
  SelectTextColor(pdev, out, record->textColor, record->cExtra != 0 ? RecordExtras(record) : nullptr);
  if (!SelectDeviceFont(pdev, record, font)) return FALSE;
  const bool dbcs = IsDbcsCharSet(charSet);
  bool twoByteMode = false;
  if (dbcs && record->fSimItalic != 0) PclCmd(out, '(', 's', 1, 'S');
  if (dbcs && record->fSimBold != 0) PclCmd(out, '(', 's', 5, 'B');
  const PCLNUP nup = BandPageNup(pdev);
  const TEXTGLYPH* glyphs = RecordGlyphs(record);
  const WORD* codes = RecordCodes(record);
  for (ULONG i = 0; i < record->cGlyphs; ++i) {
    MoveCursorX(out, &pdev->wCursorX, &nup, static_cast<SHORT>(glyphs[i].x));
    MoveCursorY(out, &pdev->wCursorY, &nup, static_cast<SHORT>(glyphs[i].y));
    SendPrintDirection(out, font->xform);
    if (charSet == kCharSetUnicode) {
      const WCHAR ch = codes[i];
      WriteCodesThroughSymbolSets(pdev, out, record->iDevFont, &ch, 1);
    } else if (dbcs) {
      const BYTE lead = static_cast<BYTE>(codes[i] & 0xFF);
      const bool two = (lead & 0x80) != 0;
      if (two && !twoByteMode) PclCmd(out, '&', 't', 38, 'P');
      if (!two && twoByteMode) PclCmd(out, '&', 't', 0, 'P');
      twoByteMode = two;
      const BYTE bytes[2] = {lead, static_cast<BYTE>(codes[i] >> 8)};
      WriteSpoolBuffer(out, bytes, two ? 2 : 1);
    } else {
      const BYTE byte = static_cast<BYTE>(codes[i]);
      WriteSpoolBuffer(out, &byte, 1);
    }
    // The printer moved its cursor by the character's advance.
    pdev->wCursorX = kPclCursorUnknown;
    if (!(font->xform.eM11 > 0)) {
      PclCmd(out, '&', 'a', 0, 'P');
      pdev->wCursorY = kPclCursorUnknown;
    }
  }
  if (twoByteMode) PclCmd(out, '&', 't', 0, 'P');
  if (dbcs && record->fSimItalic != 0) PclCmd(out, '(', 's', 0, 'S');
  if (dbcs && record->fSimBold != 0) PclCmd(out, '(', 's', 0, 'B');
  pdev->wCursorX = pdev->wCursorY = kPclCursorUnknown;
  FillExtraRects(pdev, out, record);
  return TRUE;
}
