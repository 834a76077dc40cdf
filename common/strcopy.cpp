// Bounded wide/ANSI copies over the Rtl code-page conversions, the UTF-8
// encoder, path splitting and the maker-name test.
#include "common/strcopy.h"

namespace {

// The length of a UTF-16 string in units.
int WideLength(LPCWSTR text) {
  int n = 0;
  while (text != nullptr && text[n] != 0) ++n;
  return n;
}

// The length of an ANSI string in bytes.
int AnsiLength(LPCSTR text) {
  int n = 0;
  while (text != nullptr && text[n] != '\0') ++n;
  return n;
}

constexpr char kEmptyA[] = "";
constexpr WCHAR kEmptyW[] = u"";

}  // namespace

// The length handed to the conversion counts the terminator of text, so a text that fits brings
// its own 0. Units after that 0 are left as they were, unlike in CopyStringW, except for the last
// one.
LPWSTR CopyStr2Unicode(LPWSTR destination, LPCSTR text, int units) {
  if (destination == nullptr) return nullptr;
  if (text == nullptr) text = kEmptyA;
  int length = AnsiLength(text);
  if (units <= 0) units = length + 1;
  ULONG written = 0;
  RtlMultiByteToUnicodeN(destination, static_cast<ULONG>(units) * sizeof(WCHAR), &written, text,
                         static_cast<ULONG>(length) + 1);
  // Needed when the text was cut: "abcdef" into 4 units is converted to "abcd", and this write
  // makes it "abc".
  destination[units - 1] = 0;
  return destination;
}

LPSTR CopyUnicode2Str(LPSTR destination, LPCWSTR text, int bytes) {
  if (destination == nullptr) return nullptr;
  if (text == nullptr) text = kEmptyW;
  int length = WideLength(text);
  if (bytes <= 0) bytes = length + 1;
  ULONG written = 0;
  RtlUnicodeToMultiByteN(destination, static_cast<ULONG>(bytes), &written, text,
                         (static_cast<ULONG>(length) + 1) * sizeof(WCHAR));
  destination[bytes - 1] = '\0';
  return destination;
}

LPSTR CopyUnicode2utf8(LPSTR destination, LPCWSTR text, int size) {
  if (destination == nullptr || size <= 0) return destination;
  int n = 0;
  // The room test is the same before a one-byte character: with a size of 8 an ASCII text stops
  // after 5 characters, because 5 + 4 exceeds 8.
  for (; text != nullptr && *text != 0 && n + 4 <= size; ++text) {
    WCHAR unit = *text;
    if (unit < 0x80) {
      destination[n++] = static_cast<char>(unit);
    } else if (unit < 0x800) {
      destination[n++] = static_cast<char>(0xC0 | (unit >> 6));
      destination[n++] = static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      // U+20AC gives the bytes E2 82 AC: the top 4 bits, the middle 6 and the low 6.
      destination[n++] = static_cast<char>(0xE0 | (unit >> 12));
      destination[n++] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      destination[n++] = static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  destination[n] = '\0';
  return destination + n;
}

LPCSTR StripDirPrefixA(LPCSTR path) {
  if (path == nullptr) return nullptr;
  LPCSTR rest = path;
  for (LPCSTR p = path; *p != '\0'; ++p) {
    // Each further backslash moves the result on. The answer points into path, so it is valid no
    // longer than path is.
    if (*p == '\\') rest = p + 1;
  }
  return rest;
}

LPCWSTR StripDirPrefixW(LPCWSTR path) {
  if (path == nullptr) return nullptr;
  LPCWSTR rest = path;
  for (LPCWSTR p = path; *p != 0; ++p) {
    if (*p == u'\\') rest = p + 1;
  }
  return rest;
}

VOID CopyStringW(LPWSTR destination, LPCWSTR source, int units) {
  if (destination == nullptr || units <= 0) return;
  int n = 0;
  for (; source != nullptr && n < units - 1 && source[n] != 0; ++n) destination[n] = source[n];
  // The copy stops at units - 1 at the latest, so this loop writes at least the terminator.
  for (; n < units; ++n) destination[n] = 0;
}

int CopyStringA(LPSTR destination, LPCSTR source, int bytes) {
  if (destination == nullptr || bytes <= 0) return 0;
  int n = 0;
  for (; source != nullptr && n < bytes - 1 && source[n] != '\0'; ++n) destination[n] = source[n];
  for (; n < bytes; ++n) destination[n] = '\0';
  return 0;
}

BOOL isTorvaneLogo(LPVOID, LPCSTR text) {
  if (text == nullptr) return 0;
  // Room for seven characters and the terminator: "TORVANE PS" is cut to "TORVANE" and matches,
  // while "Torv" stays shorter and does not.
  char head[8];
  CopyStringA(head, text, sizeof head);
  return lstrcmpiA(head, "Torvane") == 0 ? 1 : 0;
}
