// The shared drawing and geometry helpers of the custom controls: the sine
// table, the miniature-page metrics, DIB accessors, the paper icon of a form
// name and the far-east test.
#include "psui/pages/drawutil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "byteorder.h"
#include "psui/core/dllinit.h"

namespace {

// sin(k degrees) * 10000 rounded, k = 0..90.
// clang-format off
constexpr std::array<SHORT, 91> kSine = {
    0,    175,  349,  523,  698,  872,  1045, 1219, 1392, 1564, 1736, 1908, 2079, 2250, 2419, 2588,
    2756, 2924, 3090, 3256, 3420, 3584, 3746, 3907, 4067, 4226, 4384, 4540, 4695, 4848, 5000, 5150,
    5299, 5446, 5592, 5736, 5878, 6018, 6157, 6293, 6428, 6561, 6691, 6820, 6947, 7071, 7193, 7314,
    7431, 7547, 7660, 7771, 7880, 7986, 8090, 8192, 8290, 8387, 8480, 8572, 8660, 8746, 8829, 8910,
    8988, 9063, 9135, 9205, 9272, 9336, 9397, 9455, 9511, 9563, 9613, 9659, 9703, 9744, 9781, 9816,
    9848, 9877, 9903, 9925, 9945, 9962, 9976, 9986, 9994, 9998, 10000};
// clang-format on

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

int RSin(int degrees) {
  const int b = std::abs(degrees) % 360;
  int i = b <= 180 ? b : b - 180;
  if (i > 90) i = 180 - i;
  const int v = kSine[i];
  return ((b > 180) != (degrees < 0)) ? -v : v;
}

int RCos(int degrees) { return RSin(degrees + 90); }

void GetPageInfo(int columns, int rows, int cellHeight, int cellWidth, int* margin, int* indent, int* pitch) {
  const int m = std::min(cellHeight, cellWidth);
  *margin = std::clamp(m / 8, 3, 10);
  int in = m / 4;
  if (in > *margin + 5) in = *margin + 5;
  if (in < *margin + 2) in = *margin + 2;
  *indent = in;
  *pitch = std::clamp((columns == rows ? cellHeight : cellWidth) / 13, 2, 4);
}

WORD GetDibWidth(const BYTE* header) { return static_cast<WORD>(Get16Le(header + 4)); }

WORD GetDibHeight(const BYTE* header) {
  return static_cast<WORD>(Get16Le(header + (Get32Le(header) == kCoreHeader ? 6 : 8)));
}

const BYTE* GetDibColorTable(const BYTE* header) { return header + Get32Le(header); }

DWORD GetDibNumColors(const BYTE* header) {
  const DWORD size = Get32Le(header);
  if (size == kCoreHeader) return 1u << Get16Le(header + 10);
  if (size >= 36 && Get32Le(header + 32) != 0) return Get32Le(header + 32);
  const DWORD bits = Get16Le(header + 14);
  return bits == 1 || bits == 4 || bits == 8 ? 1u << bits : 0;
}

const BYTE* GetDibBitsAddr(const BYTE* header) {
  const DWORD entry = Get32Le(header) == kCoreHeader ? 3 : 4;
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
