// The shared drawing helpers of the custom controls: DIB accessors, the
// paper icon of a form name and the far-east test (the sine and the
// miniature-page metrics are common/drawmath's).
#include "psui/pages/drawutil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "byteorder.h"
#include "psui/core/dllinit.h"

namespace {

// Reads the parts of a packed DIB from its little-endian bytes, picks an icon number for a paper
// name and tests the user's country. The DIB accessors build on one another: the pixel address is
// the colour table's address plus the colour count times the entry size. The header's first DWORD,
// its own size, selects the 12-byte core layout or the longer one. The icon and country functions
// fall back to a default answer when a string or registry value cannot be read.
constexpr DWORD kCoreHeader = 12;
constexpr WORD kEnvelopeIcon = 64010;
constexpr WORD kFormIcon = 64054;
constexpr UINT kEnvelopeShort = 136;
constexpr UINT kEnvelopeLong = 135;

bool SameNoCase(WCHAR a, WCHAR b) {
  auto lower = [](WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c + 32) : c; };
  return lower(a) == lower(b);
}

// Whether `word` (ending at a blank or the end) begins with `prefix`.
bool BeginsWith(LPCWSTR word, LPCWSTR prefix) {
  for (; *prefix != 0; ++prefix, ++word)
    if (*word == 0 || *word == u' ' || !SameNoCase(*word, *prefix)) return false;
  return true;
}

}  // namespace

WORD GetDibWidth(const BYTE* header) { return static_cast<WORD>(Get16Le(header + 4)); }

WORD GetDibHeight(const BYTE* header) {
  // A core header holds 16-bit dimensions, so its height sits at offset 6; the longer header has a
  // 32-bit width at 4, which moves the height to 8.
  return static_cast<WORD>(Get16Le(header + (Get32Le(header) == kCoreHeader ? 6 : 8)));
}

const BYTE* GetDibColorTable(const BYTE* header) { return header + Get32Le(header); }

DWORD GetDibNumColors(const BYTE* header) {
  const DWORD size = Get32Le(header);
  if (size == kCoreHeader) return 1u << Get16Le(header + 10);
  // A nonzero count at offset 32 overrides the bit depth; the size test ensures that the header
  // reaches that far.
  if (size >= 36 && Get32Le(header + 32) != 0) return Get32Le(header + 32);
  const DWORD bits = Get16Le(header + 14);
  return bits == 1 || bits == 4 || bits == 8 ? 1u << bits : 0;
}

const BYTE* GetDibBitsAddr(const BYTE* header) {
  const DWORD entry = Get32Le(header) == kCoreHeader ? 3 : 4;
  // Core colour entries take 3 bytes, the others 4: a 40-byte header with 16 colours puts the
  // pixels at 40 + 16 * 4 = 104.
  return GetDibColorTable(header) + GetDibNumColors(header) * entry;
}

WORD GetFormIconID(LPCWSTR paperName) {
  WCHAR shortWord[32] = {};
  WCHAR longWord[32] = {};
  if (LoadStringW(ghResource, kEnvelopeShort, shortWord, 32) == 0 ||
      LoadStringW(ghResource, kEnvelopeLong, longWord, 32) == 0 || paperName == nullptr)
    return kFormIcon;
  size_t shortLength = 0;
  while (shortWord[shortLength] != 0) ++shortLength;
  for (LPCWSTR p = paperName; *p != 0;) {
    while (*p == u' ') ++p;
    if (*p == 0) break;
    if (BeginsWith(p, shortWord)) {
      // The match has passed shortLength nonzero characters, so this index reaches the terminator
      // at the furthest.
      const WCHAR after = p[shortLength];
      if (after == 0 || after == u' ' || BeginsWith(p, longWord)) return kEnvelopeIcon;
    }
    while (*p != 0 && *p != u' ') ++p;
  }
  return kFormIcon;
}

BOOL IsFarEast() {
  HKEY key = nullptr;
  long country = 1;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    WCHAR text[6] = {};
    // Ten bytes fill five of the six zeroed units, so the text stays terminated.
    DWORD size = 10;
    DWORD type = 0;
    if (RegQueryValueExW(key, u"iCountry", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS) {
      char ansi[6] = {};
      for (int i = 0; i < 5 && text[i] != 0; ++i) ansi[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
      country = std::strtol(ansi, nullptr, 10);
    }
    RegCloseKey(key);
  }
  return country == 81 || country == 82 || country == 86 || country == 852 || country == 886;
}
