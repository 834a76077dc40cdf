// The lstr family, CompareString and MulDiv. Comparison is ordinal over
// lower-cased units with a lower-before-upper tie-break, which keeps the
// order of Windows' word sort for the letters, digits and punctuation of names.
#include <cstdint>
#include <cstring>
#include <string>

#include "internal.h"
#include "kernel/codepage.h"
#include "text.h"

namespace {

// Compares, copies and measures C strings in byte and UTF-16 form, and does a rounded
// multiply-divide. The comparisons meet in CompareUnits: lstrcmp and its kin settle null strings
// in NullOrder, then call CompareString, whose byte form first converts to UTF-16. CompareUnits
// has Normalise rewrite or drop units by the flags, then compares in lower case. Flags outside the
// set below are refused.
constexpr DWORD kCompareFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS | SORT_STRINGSORT |
                                NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH;

// The base letters of Latin-1 U+00C0..U+00FF ('.' where there is none).
constexpr char kLatin1Base[] =
    "AAAAAA.CEEEEIIII"
    ".NOOOOO..UUUUY.."
    "aaaaaa.ceeeeiiii"
    ".nooooo..uuuuy.y";
// 64 letters and the closing zero, so c - 0xC0 stays in range for U+00C0 to U+00FF.
static_assert(sizeof(kLatin1Base) == 65);

template <typename Ch>
size_t Length(const Ch* s) {
  return std::char_traits<Ch>::length(s);
}

// The units of `s` as the comparison flags see them.
std::u16string Normalise(std::u16string_view s, DWORD flags) {
  std::u16string out;
  out.reserve(s.size());
  for (WCHAR c : s) {
    if ((flags & NORM_IGNORENONSPACE) != 0) {
      // Combining marks go and Latin-1 letters lose their accents, so "e" plus U+0301 and U+00E9
      // both become "e". Case is kept for the tie-break in CompareUnits.
      if (c >= 0x300 && c <= 0x36F) continue;
      if (c >= 0xC0 && c <= 0xFF && kLatin1Base[c - 0xC0] != '.') c = static_cast<WCHAR>(kLatin1Base[c - 0xC0]);
    }
    if ((flags & NORM_IGNOREWIDTH) != 0) {
      // Full-width forms move down to ASCII: U+FF21 becomes U+0041, "A".
      if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<WCHAR>(c - 0xFEE0);
      if (c == 0x3000) c = u' ';
    }
    // Katakana moves down to hiragana: U+30A2 becomes U+3042.
    if ((flags & NORM_IGNOREKANATYPE) != 0 && c >= 0x30A1 && c <= 0x30F6) c = static_cast<WCHAR>(c - 0x60);
    // Tested last, on the unit as the steps above left it.
    if ((flags & NORM_IGNORESYMBOLS) != 0 && !tvr::IsAlphaUnit(c) && !tvr::IsDigitUnit(c)) continue;
    out.push_back(c);
  }
  return out;
}

// CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN.
int CompareUnits(std::u16string_view a, std::u16string_view b, DWORD flags) {
  std::u16string x = Normalise(a, flags);
  std::u16string y = Normalise(b, flags);
  size_t common = x.size() < y.size() ? x.size() : y.size();
  for (size_t i = 0; i < common; ++i) {
    WCHAR p = tvr::LowerCaseUnit(x[i]);
    WCHAR q = tvr::LowerCaseUnit(y[i]);
    if (p != q) return p < q ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
  }
  // Length outranks case: "ab" sorts before "ABC". The lengths are those after Normalise.
  if (x.size() != y.size()) return x.size() < y.size() ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
  if ((flags & NORM_IGNORECASE) != 0) return CSTR_EQUAL;
  for (size_t i = 0; i < common; ++i) {
    // The lower-case forms are equal here, so where the units differ, the one already in lower
    // case comes first: "a" before "A".
    if (x[i] != y[i]) return tvr::LowerCaseUnit(x[i]) == x[i] ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
  }
  return CSTR_EQUAL;
}

// A length of -1 stands for a zero-terminated string. A null string is refused even with length 0.
// On false the callers answer 0, which is none of the CSTR results.
bool CompareArgumentsOk(LCID locale, DWORD flags, const void* a, int aLen, const void* b, int bLen) {
  if (a == nullptr || b == nullptr || aLen < -1 || bLen < -1 || !tvr::IsKnownLocale(locale)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if ((flags & ~kCompareFlags) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  return true;
}

// lstrcmp's answer for null strings (null sorts first), or 2 to compare.
template <typename Ch>
int NullOrder(const Ch* a, const Ch* b) {
  if (a == nullptr) return b == nullptr ? 0 : -1;
  return b == nullptr ? 1 : 2;
}

template <typename Ch>
Ch* CopyN(Ch* dst, const Ch* src, int max) {
  if (dst == nullptr || src == nullptr) return nullptr;
  // `max` counts the terminator: "hello" with 4 gives "hel". With 0 or less nothing is written,
  // not even a terminator.
  if (max <= 0) return dst;
  int i = 0;
  for (; i < max - 1 && src[i] != 0; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

}  // namespace

extern "C" {

int WINAPI lstrlenA(LPCSTR s) { return s == nullptr ? 0 : static_cast<int>(Length(s)); }
int WINAPI lstrlenW(LPCWSTR s) { return s == nullptr ? 0 : static_cast<int>(Length(s)); }

LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src) {
  if (dst == nullptr || src == nullptr) return nullptr;
  std::memmove(dst, src, Length(src) + 1);
  return dst;
}

LPWSTR WINAPI lstrcpyW(LPWSTR dst, LPCWSTR src) {
  if (dst == nullptr || src == nullptr) return nullptr;
  std::memmove(dst, src, (Length(src) + 1) * sizeof(WCHAR));
  return dst;
}

LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int max) { return CopyN(dst, src, max); }
LPWSTR WINAPI lstrcpynW(LPWSTR dst, LPCWSTR src, int max) { return CopyN(dst, src, max); }

LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src) {
  if (dst == nullptr || src == nullptr) return nullptr;
  // lstrcpyA measures `src` before it writes and copies with memmove, so appending a string to
  // itself works: "ab" becomes "abab".
  lstrcpyA(dst + Length(dst), src);
  return dst;
}

LPWSTR WINAPI lstrcatW(LPWSTR dst, LPCWSTR src) {
  if (dst == nullptr || src == nullptr) return nullptr;
  lstrcpyW(dst + Length(dst), src);
  return dst;
}

int WINAPI CompareStringW(LCID locale, DWORD flags, LPCWSTR a, int aLen, LPCWSTR b, int bLen) {
  if (!CompareArgumentsOk(locale, flags, a, aLen, b, bLen)) return 0;
  std::u16string_view x(a, aLen == -1 ? Length(a) : static_cast<size_t>(aLen));
  std::u16string_view y(b, bLen == -1 ? Length(b) : static_cast<size_t>(bLen));
  return CompareUnits(x, y, flags);
}

int WINAPI CompareStringA(LCID locale, DWORD flags, LPCSTR a, int aLen, LPCSTR b, int bLen) {
  if (!CompareArgumentsOk(locale, flags, a, aLen, b, bLen)) return 0;
  std::u16string x = tvr::AnsiToUtf16(std::string_view(a, aLen == -1 ? Length(a) : static_cast<size_t>(aLen)));
  std::u16string y = tvr::AnsiToUtf16(std::string_view(b, bLen == -1 ? Length(b) : static_cast<size_t>(bLen)));
  return CompareUnits(x, y, flags);
}

int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) {
  int order = NullOrder(a, b);
  // The CSTR results are 1, 2 and 3; less 2 they become -1, 0 and 1.
  return order != 2 ? order : CompareStringA(LOCALE_USER_DEFAULT, 0, a, -1, b, -1) - 2;
}

int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b) {
  int order = NullOrder(a, b);
  return order != 2 ? order : CompareStringW(LOCALE_USER_DEFAULT, 0, a, -1, b, -1) - 2;
}

int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) {
  int order = NullOrder(a, b);
  return order != 2 ? order : CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1) - 2;
}

int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  int order = NullOrder(a, b);
  return order != 2 ? order : CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1) - 2;
}

int WINAPI MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t product = static_cast<int64_t>(number) * numerator;
  int64_t quotient = product / denominator;
  int64_t remainder = product % denominator;
  int64_t absRemainder = remainder < 0 ? -remainder : remainder;
  // Widened before negating, since -INT32_MIN doesn't fit an int.
  int64_t absDenominator = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
  // Rounds halves away from zero: 5 * 1 / 2 leaves 2, remainder 1, and gives 3. The sign comes
  // from the operands, as the quotient may be 0: -1 * 1 / 2 gives -1.
  if (2 * absRemainder >= absDenominator) quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
  // The -1 for overflow or a zero denominator can also be a true quotient, so it is no sure sign
  // of failure.
  if (quotient > INT32_MAX || quotient < INT32_MIN) return -1;
  return static_cast<int>(quotient);
}

}  // extern "C"
