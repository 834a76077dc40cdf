// Character case and classes (CharUpper/CharLower and their Buff forms,
// IsCharAlpha and kin) and DBCS-aware stepping through ANSI text. Narrow
// characters go through the ANSI code page; double-byte characters keep their case.
#include "internal.h"
#include "kernel/codepage.h"
#include "text.h"

namespace {

struct UnitRange {
  WCHAR first;
  WCHAR last;
};

// Letters without case (or whose case the folding tables do not cover).
constexpr UnitRange kLetters[] = {
    {0x00AA, 0x00AA}, {0x00B5, 0x00B5}, {0x00BA, 0x00BA}, {0x00DF, 0x00DF}, {0x0138, 0x0138},
    {0x0149, 0x0149}, {0x017F, 0x024F}, {0x0386, 0x0386}, {0x0388, 0x03FF}, {0x0400, 0x0481},
    {0x048A, 0x052F}, {0x05D0, 0x05EA}, {0x0620, 0x064A}, {0x0E01, 0x0E30}, {0x1100, 0x11FF},
    {0x1E00, 0x1FFF}, {0x3041, 0x3096}, {0x309D, 0x309F}, {0x30A1, 0x30FA}, {0x30FC, 0x30FF},
    {0x3105, 0x312F}, {0x3131, 0x318E}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A}, {0xFF66, 0xFF9F},
};

constexpr UnitRange kDigits[] = {
    {u'0', u'9'}, {0x0660, 0x0669}, {0x06F0, 0x06F9}, {0xFF10, 0xFF19},
};

template <size_t N>
bool InRanges(const UnitRange (&ranges)[N], WCHAR c) {
  for (const auto& r : ranges) {
    if (c >= r.first && c <= r.last) return true;
  }
  return false;
}

// The ANSI code page's table (null for UTF-8, where only ASCII has case here).
const tvr::CodePage* AnsiTable() {
  UINT acp = GetACP();
  return acp == CP_UTF8 ? nullptr : tvr::FindCodePage(acp);
}

// One ANSI byte through a case mapping of its unit; unchanged when the
// result has no single byte.
BYTE MapByte(const tvr::CodePage* table, BYTE b, WCHAR (*map)(WCHAR)) {
  if (table == nullptr) return b < 0x80 ? static_cast<BYTE>(map(b)) : b;
  WCHAR u = table->single[b];
  if (u == tvr::kNoChar) return b;
  WORD code = table->fromUnicode[map(u)];
  return code <= 0xFF ? static_cast<BYTE>(code) : b;
}

// Maps ANSI text in place, `length` bytes or up to the terminator when
// `toEnd`, stepping over double-byte characters.
void MapAnsi(LPSTR s, size_t length, bool toEnd, WCHAR (*map)(WCHAR)) {
  const tvr::CodePage* table = AnsiTable();
  BYTE* p = reinterpret_cast<BYTE*>(s);
  for (size_t i = 0; toEnd ? p[i] != 0 : i < length;) {
    bool pair = table != nullptr && table->lead[p[i]] && (toEnd ? p[i + 1] != 0 : i + 1 < length);
    if (pair) {
      i += 2;
      continue;
    }
    p[i] = MapByte(table, p[i], map);
    ++i;
  }
}

void MapWide(LPWSTR s, size_t length, bool toEnd, WCHAR (*map)(WCHAR)) {
  for (size_t i = 0; toEnd ? s[i] != 0 : i < length; ++i) s[i] = map(s[i]);
}

bool IsSingleChar(const void* s) { return (reinterpret_cast<uintptr_t>(s) >> 16) == 0; }

// The unit of a narrow character in the ANSI code page (kNoChar: none).
WCHAR UnitOfAnsiChar(CHAR c) {
  const tvr::CodePage* table = AnsiTable();
  BYTE b = static_cast<BYTE>(c);
  if (table == nullptr) return b < 0x80 ? b : tvr::kNoChar;
  return table->single[b];
}

LPSTR CaseA(LPSTR s, WCHAR (*map)(WCHAR)) {
  if (IsSingleChar(s)) {
    BYTE b = static_cast<BYTE>(reinterpret_cast<uintptr_t>(s) & 0xFF);
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(MapByte(AnsiTable(), b, map)));
  }
  MapAnsi(s, 0, true, map);
  return s;
}

LPWSTR CaseW(LPWSTR s, WCHAR (*map)(WCHAR)) {
  if (IsSingleChar(s)) {
    WCHAR c = static_cast<WCHAR>(reinterpret_cast<uintptr_t>(s) & 0xFFFF);
    return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(map(c)));
  }
  MapWide(s, 0, true, map);
  return s;
}

// CharUpperBuff and CharLowerBuff: maps `length` units in place.
template <typename Char>
DWORD MapBuffer(Char* s, DWORD length, WCHAR (*map)(WCHAR)) {
  if (s == nullptr) return 0;
  if constexpr (sizeof(Char) == 1) {
    MapAnsi(s, length, false, map);
  } else {
    MapWide(s, length, false, map);
  }
  return length;
}

}  // namespace

namespace tvr {

WCHAR UpperUnit(WCHAR c) {
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<WCHAR>(c - 0x20);
  if (c == 0x3C2) return 0x3A3;  // final sigma
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return static_cast<WCHAR>(c - 0x25);
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return static_cast<WCHAR>(c - 0x3F);
  return FoldUnit(c);
}

WCHAR LowerCaseUnit(WCHAR c) {
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<WCHAR>(c + 0x20);
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return static_cast<WCHAR>(c + 0x25);
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return static_cast<WCHAR>(c + 0x3F);
  return LowerUnit(c);
}

bool IsAlphaUnit(WCHAR c) { return UpperUnit(c) != c || LowerCaseUnit(c) != c || InRanges(kLetters, c); }

bool IsDigitUnit(WCHAR c) { return InRanges(kDigits, c); }

}  // namespace tvr

extern "C" {

LPSTR WINAPI CharUpperA(LPSTR s) { return CaseA(s, tvr::UpperUnit); }
LPWSTR WINAPI CharUpperW(LPWSTR s) { return CaseW(s, tvr::UpperUnit); }
LPSTR WINAPI CharLowerA(LPSTR s) { return CaseA(s, tvr::LowerCaseUnit); }
LPWSTR WINAPI CharLowerW(LPWSTR s) { return CaseW(s, tvr::LowerCaseUnit); }

DWORD WINAPI CharUpperBuffA(LPSTR s, DWORD length) { return MapBuffer(s, length, tvr::UpperUnit); }
DWORD WINAPI CharUpperBuffW(LPWSTR s, DWORD length) { return MapBuffer(s, length, tvr::UpperUnit); }
DWORD WINAPI CharLowerBuffA(LPSTR s, DWORD length) { return MapBuffer(s, length, tvr::LowerCaseUnit); }
DWORD WINAPI CharLowerBuffW(LPWSTR s, DWORD length) { return MapBuffer(s, length, tvr::LowerCaseUnit); }

LPSTR WINAPI CharNextA(LPCSTR s) {
  if (s == nullptr || *s == '\0') return const_cast<LPSTR>(s);
  if (IsDBCSLeadByte(static_cast<BYTE>(s[0])) && s[1] != '\0') return const_cast<LPSTR>(s + 2);
  return const_cast<LPSTR>(s + 1);
}

LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR current) {
  if (start == nullptr || current == nullptr || current <= start) return const_cast<LPSTR>(start);
  const tvr::CodePage* table = AnsiTable();
  if (table == nullptr || !table->dbcs) return const_cast<LPSTR>(current - 1);
  // Only a walk from the start tells a trail byte from a lead byte.
  LPCSTR p = start;
  for (;;) {
    LPCSTR next = CharNextA(p);
    if (next >= current || next == p) return const_cast<LPSTR>(p);
    p = next;
  }
}

BOOL WINAPI IsCharAlphaW(WCHAR c) { return tvr::IsAlphaUnit(c) ? TRUE : FALSE; }
BOOL WINAPI IsCharAlphaNumericW(WCHAR c) { return tvr::IsAlphaUnit(c) || tvr::IsDigitUnit(c) ? TRUE : FALSE; }
BOOL WINAPI IsCharUpperW(WCHAR c) { return tvr::LowerCaseUnit(c) != c ? TRUE : FALSE; }
BOOL WINAPI IsCharLowerW(WCHAR c) {
  return tvr::UpperUnit(c) != c || c == 0xDF || c == 0xB5 || c == 0x138 || c == 0x149 || c == 0x17F ? TRUE : FALSE;
}

BOOL WINAPI IsCharAlphaA(CHAR c) {
  WCHAR u = UnitOfAnsiChar(c);
  return u != tvr::kNoChar && IsCharAlphaW(u);
}

BOOL WINAPI IsCharAlphaNumericA(CHAR c) {
  WCHAR u = UnitOfAnsiChar(c);
  return u != tvr::kNoChar && IsCharAlphaNumericW(u);
}

BOOL WINAPI IsCharUpperA(CHAR c) {
  WCHAR u = UnitOfAnsiChar(c);
  return u != tvr::kNoChar && IsCharUpperW(u);
}

BOOL WINAPI IsCharLowerA(CHAR c) {
  WCHAR u = UnitOfAnsiChar(c);
  return u != tvr::kNoChar && IsCharLowerW(u);
}

}  // extern "C"
