// The drivers' small formatter (VSPRINTF, SPRINTF): each directive writes
// through one helper; numbers are built from 32-bit arguments with unsigned
// arithmetic so that the most negative value prints correctly.
#include "common/strfmt.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the decimal digits of `value` at `out`; returns the count.
int PutUnsigned(LPSTR out, DWORD value) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

// Writes a minus sign when `value` is negative, then its magnitude.
int PutSigned(LPSTR out, LONG value) {
  if (value >= 0) return PutUnsigned(out, static_cast<DWORD>(value));
  out[0] = '-';
  return 1 + PutUnsigned(out + 1, 0u - static_cast<DWORD>(value));
}

// Upper-case hexadecimal without leading zero digits, but at least two.
int PutHex(LPSTR out, DWORD value) {
  int digits = 8;
  while (digits > 2 && (value >> ((digits - 1) * 4)) == 0) --digits;
  for (int i = 0; i < digits; ++i) out[i] = kHexDigits[(value >> ((digits - 1 - i) * 4)) & 0xF];
  return digits;
}

// A 24.8 fixed-point number: the integer part, and when the fraction is not
// zero a point and the fraction rounded to thousandths, trailing zeros
// dropped. 255/256 rounds to 996, so the fraction never carries into the
// integer part.
int PutFixed(LPSTR out, LONG value) {
  int n = 0;
  DWORD magnitude = static_cast<DWORD>(value);
  if (value < 0) {
    out[n++] = '-';
    magnitude = 0u - magnitude;
  }
  n += PutUnsigned(out + n, magnitude >> 8);
  DWORD fraction = magnitude & 0xFF;
  if (fraction == 0) return n;
  DWORD thousandths = (fraction * 1000 + 128) / 256;
  char digits[3] = {static_cast<char>('0' + thousandths / 100), static_cast<char>('0' + thousandths / 10 % 10),
                    static_cast<char>('0' + thousandths % 10)};
  int kept = 3;
  while (kept > 1 && digits[kept - 1] == '0') --kept;
  out[n++] = '.';
  for (int i = 0; i < kept; ++i) out[n++] = digits[i];
  return n;
}

// Copies an ANSI string; a null pointer writes nothing.
int PutString(LPSTR out, LPCSTR text) {
  int n = 0;
  for (; text != nullptr && text[n] != '\0'; ++n) out[n] = text[n];
  return n;
}

// Writes one directive `kind`, taking its argument from `arguments`.
int PutDirective(LPSTR out, char kind, va_list* arguments) {
  switch (kind) {
    case 'd':
    case 'l':
      return PutSigned(out, va_arg(*arguments, LONG));
    case 'u':
      return PutUnsigned(out, va_arg(*arguments, DWORD));
    case 'x':
    case 'X':
      return PutHex(out, va_arg(*arguments, DWORD));
    case 'f':
      return PutFixed(out, va_arg(*arguments, LONG));
    case 'b':
      return PutString(out, va_arg(*arguments, DWORD) != 0 ? "true" : "false");
    case 'c':
      out[0] = static_cast<char>(va_arg(*arguments, DWORD) & 0xFF);
      return 1;
    case 's':
      return PutString(out, va_arg(*arguments, LPCSTR));
    default:
      out[0] = kind;
      return 1;
  }
}

}  // namespace

int VSPRINTF(LPSTR buffer, LPCSTR format, va_list arguments) {
  if (buffer == nullptr || format == nullptr) return 0;
  va_list list;
  va_copy(list, arguments);
  int n = 0;
  for (LPCSTR p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      buffer[n++] = *p;
    } else if (p[1] != '\0') {
      n += PutDirective(buffer + n, *++p, &list);
    }
  }
  va_end(list);
  buffer[n] = '\0';
  return n;
}

int SPRINTF(LPSTR buffer, LPCSTR format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int n = VSPRINTF(buffer, format, arguments);
  va_end(arguments);
  return n;
}
