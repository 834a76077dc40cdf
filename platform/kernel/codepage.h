// Shared by the string services of the kernel area: the code-page tables
// (built once per code page from glibc iconv), one-character decoding and
// encoding in any supported code page, and the current ANSI and OEM code pages.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "win/strings.h"

namespace tvr {

constexpr WCHAR kNoChar = 0xFFFF;  // an unmapped byte or pair
constexpr WORD kNoBytes = 0xFFFF;  // a unit the code page lacks

// One table-driven code page. Double-byte characters are `lead << 8 | trail`.
struct CodePage {
  UINT id = 0;
  bool dbcs = false;
  BYTE trailMin = 0x40;              // smallest byte taken as a trail byte
  WCHAR unicodeDefault = u'?';       // stands for undecodable bytes
  std::array<bool, 256> lead{};      // lead bytes of a double-byte code page
  std::array<WCHAR, 256> single{};   // single bytes, kNoChar when unmapped
  std::vector<WCHAR> pairs;          // 65536 double-byte characters (DBCS only)
  std::vector<WORD> fromUnicode;     // 65536 units to bytes, kNoBytes when unmapped
};

// The code page that CP_ACP, CP_OEMCP and CP_THREAD_ACP stand for; others as
// they are.
UINT ResolveCodePage(UINT codePage);
// Whether the (resolved) code page is supported, UTF-8 included.
bool IsSupportedCodePage(UINT codePage);
// The table of a resolved, supported code page other than UTF-8; null for
// UTF-8 and unsupported ones. Tables are built on first use and kept.
const CodePage* FindCodePage(UINT codePage);

// Decodes one character of `s[i..n)` with `table` (null: UTF-8) into `out`
// (one unit, two for a UTF-8 character beyond U+FFFF), moving `i` past it.
// Sets *invalid for undecodable bytes, which give the default character.
// Answers the units stored.
int DecodeOne(const CodePage* table, const BYTE* s, size_t n, size_t& i, WCHAR out[2], bool* invalid);
// Encodes the unit (or surrogate pair) at `s[i..n)` with `table` (null:
// UTF-8) into `out` (up to four bytes), moving `i` past it. A unit the code
// page lacks becomes `defaultChar` (`defaultLen` bytes) and sets *usedDefault.
// Answers the bytes stored.
int EncodeOne(const CodePage* table, const WCHAR* s, size_t n, size_t& i, BYTE out[4], const BYTE* defaultChar,
              int defaultLen, bool* usedDefault);

// Sets the locale back to en-US (kernel/locale.cpp).
void ResetLocale();
// Whether a locale id names a locale of the table or one of the defaults.
bool IsKnownLocale(LCID lcid);

// Character classes and case of one UTF-16 unit, as IsCharAlphaW and
// CharUpperW see them (kernel/strings_char.cpp).
bool IsAlphaUnit(WCHAR c);
bool IsDigitUnit(WCHAR c);
WCHAR UpperUnit(WCHAR c);
WCHAR LowerCaseUnit(WCHAR c);

}  // namespace tvr
