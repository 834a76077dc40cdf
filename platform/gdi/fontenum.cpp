// Information contexts of a printer and the enumeration of the platform's
// TrueType families through them, in the Ex form and the older one.
#include "win/fontenum.h"

#include <set>
#include <string>

#include "fonts.h"
#include "text.h"
#include "win/spooler.h"

namespace {

// Gives callers a context for a named printer and walks the platform's font families through a
// callback. CreateICW checks that the printer opens and then hands out a plain memory context,
// which the enumeration uses only as proof of a live handle. EnumFontFamiliesW turns its family
// name into a filter and forwards to EnumFontFamiliesExW, which has Describe fill one pair of
// records for a family and passes them to the callback. Nothing is kept between calls.
void CopyName(WCHAR* field, size_t units, const std::u16string& text) {
  size_t n = 0;
  for (; n + 1 < units && n < text.size(); ++n) field[n] = text[n];
  field[n] = 0;
}

// The entry of one face as the enumeration hands it over.
void Describe(const PlatFaceInfo& info, const std::u16string& family, ENUMLOGFONTEXW* font, NEWTEXTMETRICEXW* metrics) {
  *font = {};
  *metrics = {};
  LOGFONTW& lf = font->elfLogFont;
  // A face that reports no em size is taken as 2048 units; the value ends up in ntmSizeEM.
  const LONG em = info.unitsPerEm != 0 ? info.unitsPerEm : 2048;
  lf.lfHeight = static_cast<LONG>(info.winAscent + info.winDescent);
  lf.lfWidth = info.avgCharWidth;
  lf.lfWeight = info.weight;
  lf.lfItalic = info.italic ? 1 : 0;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = 3;   // OUT_STROKE_PRECIS
  lf.lfClipPrecision = 2;  // CLIP_STROKE_PRECIS
  lf.lfQuality = 1;        // DRAFT_QUALITY
  lf.lfPitchAndFamily = info.fixedPitch ? 1 : 2;
  CopyName(lf.lfFaceName, LF_FACESIZE, family);
  CopyName(font->elfFullName, LF_FULLFACESIZE, family);
  CopyName(font->elfStyle, LF_FACESIZE, tvr::Utf8ToUtf16(info.style));
  CopyName(font->elfScript, LF_FACESIZE, u"Western");
  TEXTMETRICW& tm = metrics->ntmTm.tm;
  tm.tmHeight = lf.lfHeight;
  tm.tmAscent = info.winAscent;
  tm.tmDescent = info.winDescent;
  tm.tmAveCharWidth = info.avgCharWidth;
  tm.tmMaxCharWidth = info.maxAdvance;
  tm.tmWeight = info.weight;
  tm.tmItalic = lf.lfItalic;
  tm.tmCharSet = ANSI_CHARSET;
  // The lowest bit means the reverse of its Windows name: it is set for variable pitch, so a
  // fixed-pitch face gives 4 and a proportional one 5.
  tm.tmPitchAndFamily = static_cast<BYTE>((info.fixedPitch ? 0 : 1) | 4);  // TMPF_TRUETYPE
  metrics->ntmTm.ntmSizeEM = static_cast<UINT>(em);
  metrics->ntmFontSig.fsCsb[0] = info.codePageRange[0];
  metrics->ntmFontSig.fsCsb[1] = info.codePageRange[1];
}

}  // namespace

extern "C" HDC WINAPI CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW*) {
  if (driver == nullptr || device == nullptr || lstrcmpiW(driver, u"WINSPOOL") != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(device), &printer, nullptr)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  // The printer was opened only to prove that the name exists, so its handle is given back at
  // once.
  ClosePrinter(printer);
  return CreateCompatibleDC(nullptr);
}

extern "C" int WINAPI EnumFontFamiliesExW(HDC dc, const LOGFONTW* filter, FONTENUMPROCW proc, LPARAM lParam, DWORD) {
  if (dc == nullptr || filter == nullptr || proc == nullptr || GetObjectType(dc) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Other character sets have no entries here; 1 is also the answer when no family matches.
  if (filter->lfCharSet != DEFAULT_CHARSET && filter->lfCharSet != ANSI_CHARSET) return 1;
  std::set<std::u16string> seen;
  int answer = 1;
  for (const PlatFace* face : PlatFaceList()) {
    const PlatFaceInfo& info = PlatFaceInfoOf(face);
    const std::u16string family = tvr::Utf8ToUtf16(info.family);
    // Faces of one family share a name, so the first in the list speaks for the family and its
    // later styles are passed over.
    if (family.empty() || !seen.insert(family).second) continue;
    if (filter->lfFaceName[0] != 0 && lstrcmpiW(family.c_str(), filter->lfFaceName) != 0) continue;
    ENUMLOGFONTEXW font;
    NEWTEXTMETRICEXW metrics;
    Describe(info, family, &font, &metrics);
    answer = proc(&font.elfLogFont, &metrics.ntmTm.tm, TRUETYPE_FONTTYPE, lParam);
    // Zero from the callback ends the walk and becomes the result; otherwise the last callback's
    // value is returned.
    if (answer == 0) break;
  }
  return answer;
}

extern "C" int WINAPI EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam) {
  // The Ex form hands each entry as an ENUMLOGFONTEXW and a NEWTEXTMETRICEXW,
  // whose heads are the ENUMLOGFONTW and NEWTEXTMETRICW of this form.
  LOGFONTW filter{};
  filter.lfCharSet = DEFAULT_CHARSET;
  // A null family leaves the face name empty, which the Ex form takes as every family. Longer
  // names are cut to 31 units and a terminator.
  if (family != nullptr) lstrcpynW(filter.lfFaceName, family, LF_FACESIZE);
  return EnumFontFamiliesExW(dc, &filter, proc, lParam, 0);
}
