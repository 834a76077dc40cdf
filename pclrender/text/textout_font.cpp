// The font of a text call: its transform, its size values in points or
// characters an inch, whether it is double-byte, and making it current in a
// PCL 5 printer (the device font's select string with its size filled in, or
// the TrueType font through the download steps).
#include <cmath>
#include <cstring>
#include <string>

#include "byteorder.h"
#include "pclrender/ddi/band/band.h"
#include "pclrender/text/textout_impl.h"

namespace {

// Character sets of a face's list end at this value.
constexpr BYTE kCharSetListEnd = 1;
constexpr int kCharSetListMax = 16;
// The select string of a Unicode (character set 1) font begins with its
// symbol-set selection, which the text writer sends itself.
constexpr size_t kUnicodeSelectSkip = 9;
constexpr size_t kSelectStringSize = 80;

LONG RoundToQuarterPoint(LONG hundredths) {
  const LONG rest = hundredths % 25;
  return hundredths - rest + (rest > 12 ? 25 : 0);
}

}  // namespace

bool GetTextXform(FONTOBJ* pfo, FLOATL m[4]) {
  XFORMOBJ* pxo = pfo != nullptr ? FONTOBJ_pxoGetXform(pfo) : nullptr;
  if (pxo == nullptr) return false;
  XFORML x{};
  XFORMOBJ_iGetXform(pxo, &x);
  m[0] = x.eM11, m[1] = x.eM12, m[2] = x.eM21, m[3] = x.eM22;
  return true;
}

double XformLength(const FLOATL m[4], double x, double y) {
  return std::hypot(x * m[0] + y * m[2], x * m[1] + y * m[3]);
}

ULONG DeviceRecordOfFont(PDEV* pdev, FONTOBJ* pfo) {
  const ULONG records = DeviceFontRecords(pdev);
  if (pfo == nullptr || pfo->iFace < 1 || pfo->iFace > CountDeviceFontFaces(pdev, records)) return 0;
  return FaceToFontRecord(pdev, pfo->iFace, records);
}

PCLNUP TextNup(const PDEV* pdev) { return BandPageNup(pdev); }

LONG ScaleSizeForCell(const PCLNUP& nup, LONG value, BOOL pitch) {
  if (!IsNupScaled(&nup) || nup.lPrintableWidth <= 0 || nup.lPrintableHeight <= 0 || nup.lCellWidth <= 0)
    return value;
  return pitch ? MulDiv(value, nup.lPrintableWidth, nup.lCellWidth)
               : MulDiv(value, nup.lCellHeight, nup.lPrintableHeight);
}

LONG DeviceFontSizeValue(PDEV* pdev, FONTOBJ* pfo, int measure) {
  IFIMETRICS* ifi = pfo != nullptr ? FONTOBJ_pifi(pfo) : nullptr;
  FLOATL m[4];
  if (pdev == nullptr || ifi == nullptr || !GetTextXform(pfo, m)) return 0;
  std::memcpy(pdev->aeFontXform, m, sizeof m);
  const LONG dpi = pdev->wResolution > 0 ? pdev->wResolution : 300;
  if (measure == kFontSizePitch) {
    const LONG length = std::lround(XformLength(m, 0, ifi->fwdAveCharWidth));
    return length > 0 ? MulDiv(dpi, 100, length) : 0;
  }
  const LONG length = std::lround(XformLength(m, 0, ifi->fwdUnitsPerEm));
  return RoundToQuarterPoint(MulDiv(length, 7200, dpi));
}

BOOL IsDbcsFont(FONTOBJ* pfo) {
  IFIMETRICS* ifi = pfo != nullptr ? FONTOBJ_pifi(pfo) : nullptr;
  if (ifi == nullptr) return FALSE;
  if (IsDbcsCharSet(ifi->jWinCharSet)) return TRUE;
  // The list of character sets lies inside the record, or there is none.
  if (ifi->dpCharSets <= 0 || static_cast<ULONG>(ifi->dpCharSets) >= ifi->cjThis) return FALSE;
  const BYTE* sets = reinterpret_cast<const BYTE*>(ifi) + ifi->dpCharSets;
  const ULONG room = ifi->cjThis - static_cast<ULONG>(ifi->dpCharSets);
  for (ULONG i = 0; i < room && i < kCharSetListMax && sets[i] != kCharSetListEnd; ++i) {
    if (IsDbcsCharSet(sets[i])) {
      ifi->jWinCharSet = sets[i];
      return TRUE;
    }
  }
  return FALSE;
}

namespace {

// The select string of the record with its first '#' replaced by the size
// value the character after it asks for (pitch for 'H', else height). A
// scalable font whose string has no '#' is given its size after the string,
// as the size command, so that it never prints at the printer's last size.
std::string DeviceSelectString(PDEV* pdev, FONTOBJ* pfo, const DEVFONTVIEW& font, ULONG record) {
  char buffer[kSelectStringSize] = {};
  if (!GetFontSelectString(pdev, buffer, sizeof buffer, kFontStringSelect, record - 1, pdev->wDevFontSize))
    return std::string();
  std::string s(buffer);
  const size_t from = DeviceFontWord(font, offsetof(DEVFONTREC, charSet)) == 1 ? kUnicodeSelectSkip : 0;
  if (from > s.size()) return std::string();
  s.erase(0, from);
  const PCLNUP nup = TextNup(pdev);
  const size_t hash = s.find('#');
  if (hash != std::string::npos) {
    const BOOL pitch = hash + 1 < s.size() && s[hash + 1] == 'H';
    const LONG value = ScaleSizeForCell(nup, DeviceFontSizeValue(pdev, pfo, pitch ? kFontSizePitch : kFontSizeHeight),
                                        pitch);
    char digits[16];
    FormatHundredths(value, digits);
    s.replace(hash, 1, digits);
    return s;
  }
  if (Get32Le(font.rec + offsetof(DEVFONTREC, scalable)) == 0) return s;
  const BOOL variable = (DeviceFontWord(font, offsetof(DEVFONTREC, pitchAndFamily)) & 1) != 0;
  const LONG value =
      ScaleSizeForCell(nup, DeviceFontSizeValue(pdev, pfo, variable ? kFontSizeHeight : kFontSizePitch), !variable);
  char digits[16];
  FormatHundredths(value, digits);
  s += "\x1B(s";
  s += digits;
  s += variable ? 'V' : 'H';
  return s;
}

BOOL SelectDeviceText(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, TEXTRUN* run) {
  DEVFONTVIEW font;
  if (!GetDeviceFont(pdev, run->wRecord, &font)) return FALSE;
  const LONG size = DeviceFontSizeValue(pdev, pfo, kFontSizeHeight);
  const bool scalable = Get32Le(font.rec + offsetof(DEVFONTREC, scalable)) != 0;
  if (pdev->wCurDevFont == run->wRecord && (!scalable || pdev->wDevFontSize == static_cast<WORD>(size))) return TRUE;
  pdev->wDevFontSize = static_cast<WORD>(size);
  const std::string select = DeviceSelectString(pdev, pfo, font, run->wRecord);
  OutPutBytes(out, select.data(), select.size());
  pdev->wCurDevFont = run->wRecord;
  pdev->wSelSoftFont = pdev->wLastFontIdD = pdev->wTextSoftFont = 0xFFFF;
  pdev->wTTSymbolSet = 0;
  if (DeviceFontWord(font, offsetof(DEVFONTREC, charSet)) != 1) pdev->wSymbolSet = 0;
  return TRUE;
}

}  // namespace

BOOL SelectTextFont(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, STROBJ*, TEXTRUN* run) {
  if (run->wRecord != 0) return SelectDeviceText(pdev, out, pfo, run);
  // Downloads go to the main buffer, before the page's raster.
  const DWORD textSwitch = pdev->fTextSwitch;
  pdev->fTextSwitch = 0;
  const BOOL current = MakeTrueTypeFontCurrent(pdev, out, pfo);
  pdev->fTextSwitch = textSwitch;
  pdev->wSymbolSet = 0;
  if (!current) return FALSE;
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (textSwitch != 0 && ifi != nullptr) {
    const BOOL fixed = (ifi->jWinPitchAndFamily & 1) != 0;
    const LONG size = DeviceFontSizeValue(pdev, pfo, fixed ? kFontSizePitch : kFontSizeHeight);
    if (pdev->wLastSoftSize != static_cast<WORD>(size)) {
      char digits[16];
      FormatHundredths(ScaleSizeForCell(TextNup(pdev), size, fixed), digits);
      OutPutText(out, "\x1B(s");
      OutPutText(out, digits);
      OutPutText(out, fixed ? "H" : "V");
      pdev->wLastSoftSize = static_cast<WORD>(size);
    }
  }
  return TRUE;
}
