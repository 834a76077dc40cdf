// PCL 5 command encoding: escape sequences built from decimal digits, cursor
// moves with the n-up scaling, font size commands, decimal formatters and the
// rectangle helpers.
#include "pclrender/device/pcl5cmd.h"

#include <cstring>
#include <string>

#include "common/strfmt.h"

namespace {

// Writes ESC group param (no param when it is 0) into `buffer`; returns the
// length, 3 or 2.
int PutEscHead(LPSTR buffer, char group, char param) {
  buffer[0] = static_cast<char>(kPclEsc);
  buffer[1] = group;
  buffer[2] = param;
  return param != 0 ? 3 : 2;
}

// Writes the decimal text of a signed 32-bit value (no NUL); returns its length.
int PutLong(LPSTR buffer, LONG value) {
  if (value >= 0) return FormatUInt32(static_cast<DWORD>(value), buffer);
  buffer[0] = '-';
  return 1 + FormatUInt32(0u - static_cast<DWORD>(value), buffer + 1);
}

char ToLower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }
char ToUpper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// One cursor move along an axis: `cmd` is 'X' or 'Y'; `scaled` asks for the
// n-up mapping with the cell's extent, origin and the printable extent.
int MoveCursorAxis(PCLOUT* out, WORD* pwLast, SHORT pos, char cmd, BOOL scaled, LONG cell, LONG origin,
                   LONG printable) {
  WORD wanted = static_cast<WORD>(pos);
  if (*pwLast != kPclCursorUnknown && *pwLast == wanted) return 0;
  *pwLast = wanted;
  if (!scaled) {
    if (pos < 0) PclCmd(out, '*', 'p', 0, cmd);
    PclCmd(out, '*', 'p', pos, cmd);
    return 1;
  }
  LONG value = printable > 0 ? MulDiv(pos, cell, printable) + origin : pos + origin;
  PclCmd(out, '*', 'p', value, cmd);
  return 1;
}

// Rounds a value in hundredths to the nearest multiple of 100 (50 rounds up).
long long RoundHundreds(long long value) {
  const long long rest = value % 100;
  return value - rest + (rest >= 50 ? 100 : 0);
}

// A combined sequence: ESC group param, then each value as `valueText`
// appends it to a piece, with its terminator (every one but the last in lower
// case); a value and its terminator go out in one append.
template <typename T, typename ValueText>
void PutCombined(PCLOUT* out, char group, char param, std::span<const T> values, ValueText valueText) {
  if (values.empty()) return;
  char head[4];
  WriteSpoolBuffer(out, head, static_cast<SHORT>(PutEscHead(head, group, param)));
  std::string piece;
  for (size_t i = 0; i < values.size(); ++i) {
    piece.clear();
    valueText(values[i], piece);
    piece.push_back(i + 1 == values.size() ? ToUpper(values[i].chTerm) : ToLower(values[i].chTerm));
    OutPutBytes(out, piece.data(), piece.size());
  }
}

}  // namespace

int BuildEscSeq(LPSTR buffer, char group, char param, char term, SHORT value) {
  int n = PutEscHead(buffer, group, param);
  n += PutLong(buffer + n, value);
  buffer[n++] = term;
  buffer[n] = '\0';
  return n;
}

int BuildEscSeqUnsigned(LPSTR buffer, char group, char param, char term, DWORD value) {
  int n = PutEscHead(buffer, group, param);
  n += FormatUInt32(value, buffer + n);
  buffer[n++] = term;
  buffer[n] = '\0';
  return n;
}

void PclCmd(PCLOUT* out, char group, char param, LONG value, char term) {
  char text[20];
  int n = PutEscHead(text, group, param);
  n += PutLong(text + n, value);
  text[n++] = term;
  WriteSpoolBuffer(out, text, static_cast<SHORT>(n));
}

void PclCmdGroup(PCLOUT* out, char group, char param, std::span<const PCLPARAM> values) {
  PutCombined(out, group, param, values, [](const PCLPARAM& p, std::string& piece) {
    char text[20];
    const int n = p.fHundredths ? FormatHundredths(p.lValue, text) : PutLong(text, p.lValue);
    piece.append(text, static_cast<size_t>(n));
  });
}

void PclCmdText(PCLOUT* out, char group, char param, std::span<const PCLTEXTPARAM> values) {
  PutCombined(out, group, param, values, [](const PCLTEXTPARAM& p, std::string& piece) { piece += p.pszValue; });
}

void PclUel(PCLOUT* out) { PclCmd(out, '%', 0, -12345, 'X'); }

void PclEsc(PCLOUT* out, char ch) {
  const char text[2] = {static_cast<char>(kPclEsc), ch};
  WriteSpoolBuffer(out, text, 2);
}

BOOL IsNupScaled(const PCLNUP* nup) {
  return nup->wPagesPerSheet > 1 || nup->lCellWidth != nup->lPrintableWidth ||
         nup->lCellHeight != nup->lPrintableHeight;
}

int MoveCursorX(PCLOUT* out, WORD* pwLastX, const PCLNUP* nup, SHORT x) {
  return MoveCursorAxis(out, pwLastX, x, 'X', IsNupScaled(nup), nup->lCellWidth, nup->lCellLeft,
                        nup->lPrintableWidth);
}

int MoveCursorY(PCLOUT* out, WORD* pwLastY, const PCLNUP* nup, SHORT y) {
  return MoveCursorAxis(out, pwLastY, y, 'Y', IsNupScaled(nup), nup->lCellHeight, nup->lCellTop,
                        nup->lPrintableHeight);
}

int MoveCursorXUnscaled(PCLOUT* out, WORD* pwLastX, SHORT x) {
  return MoveCursorAxis(out, pwLastX, x, 'X', FALSE, 0, 0, 0);
}

int MoveCursorYUnscaled(PCLOUT* out, WORD* pwLastY, SHORT y) {
  return MoveCursorAxis(out, pwLastY, y, 'Y', FALSE, 0, 0, 0);
}

int BuildFontSizeCmd(LPSTR buffer, const PCLNUP* nup, DWORD flags, LONG size, LONG res, LONG avgWidth,
                     LONG unitsPerEm) {
  BOOL height = (flags & 1) != 0;
  LONG value = size;
  if (!height) value = MulDiv(res, 100, ComputeCharWidth(avgWidth, unitsPerEm, size, res));
  if (IsNupScaled(nup)) {
    if (height && nup->lPrintableHeight > 0) value = MulDiv(value, nup->lCellHeight, nup->lPrintableHeight);
    if (!height && nup->lCellWidth > 0) value = MulDiv(value, nup->lPrintableWidth, nup->lCellWidth);
  }
  int n = PutEscHead(buffer, '(', 's');
  n += FormatHundredths(value, buffer + n);
  buffer[n++] = height ? 'V' : 'H';
  buffer[n] = '\0';
  return n;
}

LONG ComputeCharWidth(LONG avgWidth, LONG unitsPerEm, LONG height, LONG res) {
  // The products pass 2^31 for large sizes at high resolutions (999.99 pt
  // at 1200 dpi is an em of 1,666,700 hundredths of a pixel), so the sums
  // are formed in 64 bits; a result beyond a LONG is held at its largest.
  long long width = 1;
  if (unitsPerEm == 2048) {
    const long long em = RoundHundreds(static_cast<long long>(height) * res / 72);
    const long long w = em * avgWidth / 2048;
    width = w / 100 + (w % 100 >= 50 ? 1 : 0);
  } else if (unitsPerEm > 0) {
    const double w = avgWidth * static_cast<double>(res) * (height * 0.01) / (unitsPerEm * 72.309) + 0.5;
    width = w >= 2147483647.0 ? 2147483647LL : static_cast<long long>(w);
  }
  if (width > 2147483647LL) width = 2147483647LL;
  return width < 1 ? 1 : static_cast<LONG>(width);
}

int FormatHundredths(LONG value, LPSTR buffer) {
  int n = 0;
  DWORD magnitude = static_cast<DWORD>(value);
  if (value < 0) {
    buffer[n++] = '-';
    magnitude = 0u - magnitude;
  }
  n += FormatUInt32(magnitude / 100, buffer + n);
  DWORD fraction = magnitude % 100;
  buffer[n++] = '.';
  buffer[n++] = static_cast<char>('0' + fraction / 10);
  buffer[n++] = static_cast<char>('0' + fraction % 10);
  buffer[n] = '\0';
  return n;
}

int FormatInt16(SHORT value, LPSTR buffer) {
  if (value >= 0) return FormatUInt16(static_cast<WORD>(value), buffer);
  buffer[0] = '-';
  return 1 + FormatUInt16(static_cast<WORD>(-static_cast<LONG>(value)), buffer + 1);
}

int FormatUInt16(WORD value, LPSTR buffer) { return FormatUInt32(value, buffer); }

int FormatUInt32(DWORD value, LPSTR buffer) {
  int n = 0;
  do {
    buffer[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  buffer[n] = '\0';
  ReverseString(buffer);
  return n;
}

void ReverseString(LPSTR buffer) {
  size_t length = std::strlen(buffer);
  for (size_t i = 0; i < length / 2; ++i) {
    char ch = buffer[i];
    buffer[i] = buffer[length - 1 - i];
    buffer[length - 1 - i] = ch;
  }
}

int FindCharIndex(LPCSTR text, char ch) {
  for (int i = 0; text[i] != '\0'; ++i) {
    if (text[i] == ch) return i;
  }
  return -1;
}

void OutputFormatted(PCLOUT* out, LPCSTR format, SHORT value) {
  if (std::strlen(format) > 20 || std::strstr(format, "%s") != nullptr) return;
  char text[32];
  int n = SPRINTF(text, format, static_cast<LONG>(value));
  WriteSpoolBuffer(out, text, static_cast<SHORT>(n));
}

void IntersectRectInPlace(RECTL* rect, const RECTL* other) {
  if (other->left > rect->left) rect->left = other->left;
  if (other->top > rect->top) rect->top = other->top;
  if (other->right < rect->right) rect->right = other->right;
  if (other->bottom < rect->bottom) rect->bottom = other->bottom;
}

void IntersectRects(RECTL* result, const RECTL* rect, const RECTL* clip) {
  RECTL r = *rect;
  IntersectRectInPlace(&r, clip);
  *result = r.left <= r.right && r.top <= r.bottom ? r : RECTL{0, 0, 0, 0};
}
