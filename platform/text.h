// Text helpers shared by the areas of the stand-in platform (never by driver
// code): UTF-16 and UTF-8 conversions for names kept in host files, and the
// case folding that Windows applies to file, registry, printer and mutex names.
#pragma once

#include <string>
#include <string_view>

#include "win/windef.h"

namespace tvr {

// The character at `s[i..n)` of UTF-16 text, moving `i` past it: a surrogate
// pair joined, an unpaired surrogate as U+FFFD.
inline char32_t NextUtf16Char(const char16_t* s, size_t n, size_t& i) {
  char32_t c = s[i++];
  if (c >= 0xD800 && c < 0xDC00 && i < n && s[i] >= 0xDC00 && s[i] < 0xE000) {
    return 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
  }
  return c >= 0xD800 && c < 0xE000 ? 0xFFFD : c;
}

// Writes the UTF-16 form of the character `c` (at most U+10FFFF) into `out`;
// answers the units written, 1 or 2.
inline int EncodeUtf16Char(char32_t c, char16_t out[2]) {
  if (c < 0x10000) {
    out[0] = static_cast<char16_t>(c);
    return 1;
  }
  c -= 0x10000;
  out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
  out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  return 2;
}

// Writes the UTF-8 form of the character `c` (at most U+10FFFF, not a
// surrogate) into `out`; answers the bytes written, 1 to 4.
inline int EncodeUtf8Char(char32_t c, BYTE out[4]) {
  if (c < 0x80) {
    out[0] = static_cast<BYTE>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<BYTE>(0xC0 | (c >> 6));
    out[1] = static_cast<BYTE>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<BYTE>(0xE0 | (c >> 12));
    out[1] = static_cast<BYTE>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<BYTE>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<BYTE>(0xF0 | (c >> 18));
  out[1] = static_cast<BYTE>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<BYTE>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<BYTE>(0x80 | (c & 0x3F));
  return 4;
}

// Decodes the UTF-8 character at `s[i..n)` (i < n) into *c, moving `i` past
// it. Strict: an overlong form, an encoded surrogate, a value beyond U+10FFFF,
// a byte that starts no character and a sequence cut short are malformed. For
// those it answers false and moves `i` past the longest start of a valid
// sequence (at least one byte), so each malformed piece stands for one
// replacement character, as MultiByteToWideChar counts them.
inline bool DecodeUtf8Char(const BYTE* s, size_t n, size_t& i, char32_t* c) {
  BYTE b = s[i];
  if (b < 0x80) {
    *c = b;
    ++i;
    return true;
  }
  int len = 0;
  char32_t v = 0;
  BYTE lo = 0x80;
  BYTE hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    v = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    v = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;  // no overlong three-byte forms
    if (b == 0xED) hi = 0x9F;  // no encoded surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    v = b & 0x07;
    if (b == 0xF0) lo = 0x90;  // no overlong four-byte forms
    if (b == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
  }
  size_t j = i + 1;
  for (int k = 1; k < len; ++k, ++j) {
    if (j >= n || s[j] < lo || s[j] > hi) {
      len = 0;
      break;
    }
    v = (v << 6) | (s[j] & 0x3F);
    lo = 0x80;
    hi = 0xBF;
  }
  i = j;
  *c = len == 0 ? 0xFFFD : v;
  return len != 0;
}

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
inline std::string Utf16ToUtf8(std::u16string_view in) {
  std::string out;
  out.reserve(in.size());
  BYTE bytes[4];
  for (size_t i = 0; i < in.size();) {
    int n = EncodeUtf8Char(NextUtf16Char(in.data(), in.size(), i), bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  }
  return out;
}

// UTF-8 to UTF-16, strictly decoded (DecodeUtf8Char); each malformed piece
// becomes one U+FFFD.
inline std::u16string Utf8ToUtf16(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  const BYTE* bytes = reinterpret_cast<const BYTE*>(in.data());
  for (size_t i = 0; i < in.size();) {
    char32_t c = 0;
    DecodeUtf8Char(bytes, in.size(), i, &c);
    char16_t units[2];
    out.append(units, static_cast<size_t>(EncodeUtf16Char(c, units)));
  }
  return out;
}

// A NUL-terminated UTF-16 string as a view (empty for null).
inline std::u16string_view View(const WCHAR* s) {
  return s == nullptr ? std::u16string_view() : std::u16string_view(s);
}

// Upper case of one UTF-16 unit as Windows folds names: ASCII, Latin-1,
// Latin Extended-A pairs, Greek and Cyrillic.
inline char16_t FoldUnit(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c < 0x80) return c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 0x20);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpper) return (c & 1) == 0 ? static_cast<char16_t>(c - 1) : c;
    return (c & 1) == 1 ? static_cast<char16_t>(c - 1) : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

// Lower case of one UTF-16 unit: the inverse of FoldUnit over the same
// letters (ASCII, Latin-1, Latin Extended-A pairs, Greek and Cyrillic).
inline char16_t LowerUnit(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : static_cast<char16_t>(c + 0x20);
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpper) return (c & 1) == 1 ? static_cast<char16_t>(c + 1) : c;
    return (c & 1) == 0 ? static_cast<char16_t>(c + 1) : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
  return c;
}

// The folded form of a name, for case-insensitive keys.
inline std::u16string Fold(std::u16string_view in) {
  std::u16string out(in);
  for (auto& c : out) c = FoldUnit(c);
  return out;
}

// Whether two names are equal without regard to case.
inline bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldUnit(a[i]) != FoldUnit(b[i])) return false;
  }
  return true;
}

// ASCII-only widening and narrowing, for names the platform itself spells.
inline std::u16string Widen(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  for (char c : in) out.push_back(static_cast<unsigned char>(c));
  return out;
}

// Text in the ANSI code page (GetACP) to UTF-16 and back, as
// MultiByteToWideChar and WideCharToMultiByte convert it: undecodable bytes
// become the code page's default character, unmappable units its default byte.
// Defined with the code pages in kernel/codepage.cpp.
std::u16string AnsiToUtf16(std::string_view in);
// The same into `out`, whose room is used again.
void AnsiToUtf16Into(std::string_view in, std::u16string& out);
std::string Utf16ToAnsi(std::u16string_view in);
// The bytes Utf16ToAnsi makes of `in`, written to `out` (no NUL added) when
// it is not null; answers their count. Packing a record measures and then
// writes its strings this way without a string for each.
size_t Utf16ToAnsiBytes(std::u16string_view in, char* out);

}  // namespace tvr
