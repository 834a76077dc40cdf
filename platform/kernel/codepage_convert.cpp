// MultiByteToWideChar and WideCharToMultiByte with Windows' size protocol, and
// the Rtl forms that convert with the ANSI code page and cut instead of failing.
#include <algorithm>
#include <cstring>
#include <string>

#include "internal.h"
#include "kernel/codepage.h"

namespace {

// Converts whole strings between code pages and UTF-16 on top of the one-character coders of
// codepage.h. Each exported call checks its arguments, resolves the code page and fetches its
// table, where a null table stands for UTF-8. The two Win32 calls then hand single-byte code pages
// to a direct table loop and run the others character by character, counting the full length even
// when the buffer is too small. The Rtl calls use the current ANSI code page, stop at the last
// character that fits and still report success.
constexpr DWORD kMbFlags = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
constexpr DWORD kWcFlags = WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS;

// Gives callers one expression that sets the last error and answers 0, the failure result of both
// Win32 conversions.
int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// Whether [a, a+aBytes) and [b, b+bBytes) share a byte.
bool Overlap(const void* a, size_t aBytes, const void* b, size_t bBytes) {
  // The ranges are half open, so buffers that only touch pass: 10 bytes at 100 and a buffer at 110
  // fail the test 110 < 110.
  auto x = reinterpret_cast<uintptr_t>(a);
  auto y = reinterpret_cast<uintptr_t>(b);
  return x < y + bBytes && y < x + aBytes;
}

// The table of a code page for conversion; *ok is false when unsupported.
const tvr::CodePage* TableFor(UINT codePage, bool* ok) {
  *ok = true;
  // Null has two meanings here, UTF-8 and unsupported, so callers must test *ok before they pass
  // the table on; DecodeOne and EncodeOne would take a null table as UTF-8.
  if (codePage == CP_UTF8) return nullptr;
  const tvr::CodePage* table = tvr::FindCodePage(codePage);
  if (table == nullptr) *ok = false;
  return table;
}

// The default character of WideCharToMultiByte: one byte, or two when it
// starts with a lead byte of the code page.
int DefaultBytes(const tvr::CodePage* table, LPCSTR defaultChar, BYTE out[2]) {
  // The table must not be null, so callers skip this for UTF-8. out[1] is set only when the answer
  // is 2.
  if (defaultChar == nullptr) {
    out[0] = '?';
    return 1;
  }
  out[0] = static_cast<BYTE>(defaultChar[0]);
  // A lead byte followed by the terminator stays a single byte. In code page 932 the bytes 81 45
  // give a two-byte default, while in 1252 only the first byte counts.
  if (table->dbcs && table->lead[out[0]] && defaultChar[1] != '\0') {
    out[1] = static_cast<BYTE>(defaultChar[1]);
    return 2;
  }
  return 1;
}

// MultiByteToWideChar's conversion in a single-byte code page: one unit a
// byte, as DecodeOne maps it, without the per-character call. Text of
// printer data and registry values goes through here on every access.
int DecodeSingleBytes(const tvr::CodePage& table, DWORD flags, const BYTE* s, size_t n, LPWSTR dst, int dstChars) {
  const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  const size_t room = std::min(n, static_cast<size_t>(dstChars));
  // A strict call scans all the input, even past the buffer, so that an unmapped byte is reported
  // before a short buffer. Otherwise the loop ends when the buffer is full.
  for (size_t i = 0; i < n && (strict || i < room); ++i) {
    WCHAR u = table.single[s[i]];
    if (u == tvr::kNoChar) {
      if (strict) return Fail(ERROR_NO_UNICODE_TRANSLATION);
      u = table.unicodeDefault;
    }
    if (i < room) dst[i] = u;
  }
  // With dstChars 0 the call only measures and answers n. With 5 bytes and room for 3, three units
  // are stored and the call fails.
  if (dstChars > 0 && n > static_cast<size_t>(dstChars)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return static_cast<int>(n);
}

// WideCharToMultiByte's conversion into a single-byte code page: one byte a
// unit, as EncodeOne maps it, a unit the code page lacks becoming `fallback`.
int EncodeSingleBytes(const tvr::CodePage& table, LPCWSTR src, size_t n, LPSTR dst, int dstBytes, BYTE fallback,
                      LPBOOL usedDefault) {
  bool used = false;
  const size_t room = std::min(n, static_cast<size_t>(dstBytes));
  // The loop runs past the room in dst because *usedDefault covers the whole input, not just the
  // part that fits.
  for (size_t i = 0; i < n; ++i) {
    const WORD code = table.fromUnicode[src[i]];
    if (code == tvr::kNoBytes) used = true;
    if (i < room) dst[i] = static_cast<CHAR>(code == tvr::kNoBytes ? fallback : static_cast<BYTE>(code));
  }
  // Stored before the size check, so the caller gets it even when the buffer is too small.
  if (usedDefault != nullptr) *usedDefault = used ? TRUE : FALSE;
  if (dstBytes > 0 && n > static_cast<size_t>(dstBytes)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return static_cast<int>(n);
}

}  // namespace

extern "C" {

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars) {
  if (tvr::InjectedFailure("MultiByteToWideChar")) return 0;
  // -1 is the only negative length taken, and a null dst is accepted only with dstChars 0, which
  // asks for the size.
  if (src == nullptr || srcBytes == 0 || srcBytes < -1 || dstChars < 0 || (dst == nullptr && dstChars > 0)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // With -1 the terminator is converted and counted too, so "abc" answers 4. With an explicit
  // length, zero bytes are ordinary input and do not end the text.
  size_t n = srcBytes == -1 ? std::strlen(src) + 1 : static_cast<size_t>(srcBytes);
  if (dstChars > 0 && Overlap(src, n, dst, static_cast<size_t>(dstChars) * sizeof(WCHAR))) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // Resolving comes first so that CP_ACP follows the UTF-8 rules below when the ANSI code page is
  // UTF-8.
  UINT cp = tvr::ResolveCodePage(codePage);
  bool ok = false;
  const tvr::CodePage* table = TableFor(cp, &ok);
  if (!ok) return Fail(ERROR_INVALID_PARAMETER);
  // MB_PRECOMPOSED and MB_COMPOSITE exclude each other, and UTF-8 takes no flag but
  // MB_ERR_INVALID_CHARS.
  bool badFlags = (flags & ~kMbFlags) != 0 || (flags & (MB_PRECOMPOSED | MB_COMPOSITE)) == (MB_PRECOMPOSED | MB_COMPOSITE);
  if (badFlags || (cp == CP_UTF8 && (flags & ~DWORD{MB_ERR_INVALID_CHARS}) != 0)) return Fail(ERROR_INVALID_FLAGS);
  const BYTE* s = reinterpret_cast<const BYTE*>(src);
  if (table != nullptr && !table->dbcs) return DecodeSingleBytes(*table, flags, s, n, dst, dstChars);
  bool invalid = false;
  size_t written = 0;
  bool overflow = false;
  for (size_t i = 0; i < n;) {
    WCHAR units[2];
    int count = tvr::DecodeOne(table, s, n, i, units, &invalid);
    if (invalid && (flags & MB_ERR_INVALID_CHARS) != 0) return Fail(ERROR_NO_UNICODE_TRANSLATION);
    if (dstChars > 0) {
      // The loop goes on after an overflow without storing, so that a later undecodable byte still
      // gives ERROR_NO_UNICODE_TRANSLATION in a strict call.
      if (written + static_cast<size_t>(count) > static_cast<size_t>(dstChars)) overflow = true;
      if (!overflow) std::memcpy(dst + written, units, static_cast<size_t>(count) * sizeof(WCHAR));
    }
    written += static_cast<size_t>(count);
  }
  if (overflow) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return static_cast<int>(written);
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                               LPCSTR defaultChar, LPBOOL usedDefault) {
  if (tvr::InjectedFailure("WideCharToMultiByte")) return 0;
  if (src == nullptr || srcChars == 0 || srcChars < -1 || dstBytes < 0 || (dst == nullptr && dstBytes > 0)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  size_t n = srcChars == -1 ? std::char_traits<WCHAR>::length(src) + 1 : static_cast<size_t>(srcChars);
  if (dstBytes > 0 && Overlap(src, n * sizeof(WCHAR), dst, static_cast<size_t>(dstBytes))) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  UINT cp = tvr::ResolveCodePage(codePage);
  bool ok = false;
  const tvr::CodePage* table = TableFor(cp, &ok);
  if (!ok) return Fail(ERROR_INVALID_PARAMETER);
  if (cp == CP_UTF8) {
    // UTF-8 has no default character, so both parameters must be null.
    if (defaultChar != nullptr || usedDefault != nullptr) return Fail(ERROR_INVALID_PARAMETER);
    if (flags != 0) return Fail(ERROR_INVALID_FLAGS);
  } else if ((flags & ~kWcFlags) != 0) {
    return Fail(ERROR_INVALID_FLAGS);
  }
  BYTE fallback[2];
  // For UTF-8 the fallback stays unset with length 0; EncodeOne does not read it when the table is
  // null.
  int fallbackLen = table != nullptr ? DefaultBytes(table, defaultChar, fallback) : 0;
  if (table != nullptr && !table->dbcs) {
    // One fallback byte is enough, since DefaultBytes answers 2 only for a double-byte code page.
    return EncodeSingleBytes(*table, src, n, dst, dstBytes, fallback[0], usedDefault);
  }
  bool used = false;
  size_t written = 0;
  bool overflow = false;
  for (size_t i = 0; i < n;) {
    BYTE bytes[4];
    int count = tvr::EncodeOne(table, src, n, i, bytes, fallback, fallbackLen, &used);
    if (dstBytes > 0) {
      if (written + static_cast<size_t>(count) > static_cast<size_t>(dstBytes)) overflow = true;
      if (!overflow) std::memcpy(dst + written, bytes, static_cast<size_t>(count));
    }
    written += static_cast<size_t>(count);
  }
  if (usedDefault != nullptr) *usedDefault = used ? TRUE : FALSE;
  if (overflow) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return static_cast<int>(written);
}

NTSTATUS WINAPI RtlMultiByteToUnicodeN(WCHAR* dst, ULONG dstBytes, ULONG* resultBytes, const CHAR* src,
                                       ULONG srcBytes) {
  if ((dst == nullptr && dstBytes > 0) || (src == nullptr && srcBytes > 0)) return STATUS_INVALID_PARAMETER;
  UINT cp = tvr::ResolveCodePage(CP_ACP);
  bool ok = false;
  const tvr::CodePage* table = TableFor(cp, &ok);
  if (!ok) return STATUS_INVALID_PARAMETER;
  // Sizes are in bytes here, and an odd one is rounded down: 7 bytes leave room for 3 units.
  size_t room = dstBytes / sizeof(WCHAR);
  size_t written = 0;
  bool invalid = false;
  const BYTE* s = reinterpret_cast<const BYTE*>(src);
  for (size_t i = 0; i < srcBytes;) {
    WCHAR units[2];
    int count = tvr::DecodeOne(table, s, srcBytes, i, units, &invalid);
    // A character is stored whole or not at all, so a surrogate pair is never split at the end of
    // the buffer.
    if (written + static_cast<size_t>(count) > room) break;
    std::memcpy(dst + written, units, static_cast<size_t>(count) * sizeof(WCHAR));
    written += static_cast<size_t>(count);
  }
  if (resultBytes != nullptr) *resultBytes = static_cast<ULONG>(written * sizeof(WCHAR));
  return STATUS_SUCCESS;
}

NTSTATUS WINAPI RtlUnicodeToMultiByteN(CHAR* dst, ULONG dstBytes, ULONG* resultBytes, const WCHAR* src,
                                       ULONG srcBytes) {
  // A null src is accepted with a size of 1 because one byte holds no whole unit; n is then 0.
  if ((dst == nullptr && dstBytes > 0) || (src == nullptr && srcBytes > 1)) return STATUS_INVALID_PARAMETER;
  UINT cp = tvr::ResolveCodePage(CP_ACP);
  bool ok = false;
  const tvr::CodePage* table = TableFor(cp, &ok);
  if (!ok) return STATUS_INVALID_PARAMETER;
  BYTE fallback[2];
  int fallbackLen = table != nullptr ? DefaultBytes(table, nullptr, fallback) : 0;
  size_t n = srcBytes / sizeof(WCHAR);
  size_t written = 0;
  bool used = false;
  for (size_t i = 0; i < n;) {
    BYTE bytes[4];
    int count = tvr::EncodeOne(table, src, n, i, bytes, fallback, fallbackLen, &used);
    // Two double-byte characters into 3 bytes store just the first, and *resultBytes becomes 2.
    if (written + static_cast<size_t>(count) > dstBytes) break;
    std::memcpy(dst + written, bytes, static_cast<size_t>(count));
    written += static_cast<size_t>(count);
  }
  if (resultBytes != nullptr) *resultBytes = static_cast<ULONG>(written);
  return STATUS_SUCCESS;
}

}  // extern "C"
