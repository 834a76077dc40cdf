// The ANSI forms of the GDI font and text calls: the font record and the
// text are taken in the ANSI code page and handed to the wide calls.
#include <string>

#include "gdi/gdiobj.h"
#include "text.h"

namespace {

std::u16string Wide(LPCSTR text, int count) {
  if (text == nullptr) return {};
  const size_t n = count < 0 ? std::char_traits<char>::length(text) : static_cast<size_t>(count);
  return tvr::AnsiToUtf16(std::string_view(text, n));
}

}  // namespace

extern "C" HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) {
  if (font == nullptr) return nullptr;
  LOGFONTW wide{font->lfHeight, font->lfWidth, font->lfEscapement, font->lfOrientation, font->lfWeight,
                font->lfItalic, font->lfUnderline, font->lfStrikeOut, font->lfCharSet, font->lfOutPrecision,
                font->lfClipPrecision, font->lfQuality, font->lfPitchAndFamily, {}};
  size_t length = 0;
  while (length < LF_FACESIZE - 1 && font->lfFaceName[length] != '\0') ++length;
  const std::u16string face = tvr::AnsiToUtf16(std::string_view(font->lfFaceName, length));
  for (size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) wide.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&wide);
}

extern "C" BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  if (count < 0) return FALSE;
  const std::u16string wide = Wide(text, count);
  return TextOutW(dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

extern "C" BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                                   const INT* dx) {
  const std::u16string wide = Wide(text, static_cast<int>(count));
  // Advances are per byte; a multi-byte character would shift them, so they
  // are passed on only when the text kept its length.
  const INT* advances = wide.size() == count ? dx : nullptr;
  return ExtTextOutW(dc, x, y, options, rect, wide.c_str(), static_cast<UINT>(wide.size()), advances);
}

extern "C" BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  if (count < 0) return FALSE;
  const std::u16string wide = Wide(text, count);
  return GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), size);
}

extern "C" int WINAPI DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
  const std::u16string wide = Wide(text, count);
  return DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), rect, format);
}
