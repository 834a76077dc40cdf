// wsprintfA/W and wvsprintfA/W: Windows' own small formatter, one template
// over the output character type. Directives: %[-][#][0][width][.precision]
// [l|h|I64]type, output cut at 1023 characters plus the terminator.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "internal.h"
#include "kernel/codepage.h"
#include "text.h"

namespace {

// Format walks the format text once, copying plain runs and handing directives to PutChar,
// PutString or PutNumber after ParseDirective has read them. Those fetch the argument, build its
// text and pass it to PutPadded, which adds the padding. Output goes through Out, which drops
// whatever exceeds this limit, so a caller's buffer needs room for 1024 characters if the text may
// grow that long. The argument list travels as a pointer, so each fetch moves the one shared list
// on, and a fetch of the wrong type would upset the arguments after it.
constexpr size_t kMaxChars = 1023;  // 1024 with the terminator

// kLong matters only to %c and %s. PutNumber reads it like kDefault, because a long on Windows has
// 32 bits.
enum class Size { kDefault, kShort, kLong, kI64 };

struct Directive {
  bool left = false;
  bool alt = false;
  bool zero = false;
  size_t width = 0;
  // Kept apart from 0, since ".0" cuts a string to nothing and prints the number 0 as no digits.
  int precision = -1;  // -1: none
  Size size = Size::kDefault;
  char type = 0;
};

template <typename Ch>
struct Out {
  Ch* buffer;
  // Characters written so far, without the terminator; never above kMaxChars, so the subtraction
  // in Append cannot wrap.
  size_t length = 0;
  void Put(Ch c) {
    if (length < kMaxChars) buffer[length++] = c;
  }
  // The whole text, cut where the output ends.
  void Append(std::basic_string_view<Ch> text) {
    // With 1000 characters written, a text of 50 is cut to 23.
    const size_t n = std::min(text.size(), kMaxChars - length);
    // An empty view, such as a missing prefix, may hold a null pointer, which memcpy must not get.
    if (n != 0) std::memcpy(buffer + length, text.data(), n * sizeof(Ch));
    length += n;
  }
};

// Reads flags, width, precision and size at `f` (just after the "%"); leaves
// `f` at the type character.
template <typename Ch>
Directive ParseDirective(const Ch*& f) {
  Directive dir;
  // Flags may come in any order and may repeat. Zeros are used up here, so in "%08x" the width is
  // 8 and the flag is set.
  for (;; ++f) {
    if (*f == '-') {
      dir.left = true;
    } else if (*f == '#') {
      dir.alt = true;
    } else if (*f == '0') {
      dir.zero = true;
    } else {
      break;
    }
  }
  for (; *f >= '0' && *f <= '9'; ++f) dir.width = dir.width * 10 + static_cast<size_t>(*f - '0');
  if (*f == '.') {
    // A dot without digits means precision 0.
    dir.precision = 0;
    for (++f; *f >= '0' && *f <= '9'; ++f) dir.precision = dir.precision * 10 + (*f - '0');
  }
  if (*f == 'l') {
    dir.size = Size::kLong;
    ++f;
  } else if (*f == 'h') {
    dir.size = Size::kShort;
    // Each character is read only if the one before it fits, so the test cannot run past the
    // terminator.
    ++f;
  } else if (f[0] == 'I' && f[1] == '6' && f[2] == '4') {
    dir.size = Size::kI64;
    f += 3;
  }
  // A wide character beyond ASCII must not be cut to a char: U+0164 would turn into 'd' and fetch
  // an argument.
  dir.type = *f < 0x80 ? static_cast<char>(*f) : '\0';
  return dir;
}

// Writes `body` padded to the width: spaces (zeros with "0") before it, or
// spaces after it when left-aligned. `prefix` (sign, "0x") precedes the zeros.
template <typename Ch>
void PutPadded(Out<Ch>& out, const Directive& dir, std::basic_string_view<Ch> prefix, std::basic_string_view<Ch> body) {
  size_t used = prefix.size() + body.size();
  // Text wider than the width is never cut, it just gets no padding. "%#08x" with 0x2a has 4
  // characters in use, so 4 zeros go between them: "0x00002a".
  size_t pad = dir.width > used ? dir.width - used : 0;
  if (!dir.left && !dir.zero) {
    for (size_t i = 0; i < pad; ++i) out.Put(' ');
  }
  out.Append(prefix);
  if (!dir.left && dir.zero) {
    for (size_t i = 0; i < pad; ++i) out.Put('0');
  }
  out.Append(body);
  if (dir.left) {
    for (size_t i = 0; i < pad; ++i) out.Put(' ');
  }
}

// Whether a %c or %s directive takes a wide argument: h forces narrow, l wide,
// otherwise the lower-case type has the output's width and the capital the other.
template <typename Ch>
bool WideArgument(const Directive& dir) {
  if (dir.size == Size::kShort) return false;
  if (dir.size == Size::kLong) return true;
  bool lower = dir.type == 'c' || dir.type == 's';
  // In wsprintfW "%s" is wide and "%S" narrow; in wsprintfA it is the other way round.
  return lower == (sizeof(Ch) == sizeof(WCHAR));
}

// Text in the output's character type from narrow (ANSI) or wide text.
template <typename Ch>
std::basic_string<Ch> FromNarrow(std::string_view s) {
  if constexpr (sizeof(Ch) == 1) {
    return std::string(s);
  } else {
    return tvr::AnsiToUtf16(s);
  }
}

template <typename Ch>
std::basic_string<Ch> FromWide(std::u16string_view s) {
  if constexpr (sizeof(Ch) == 1) {
    return tvr::Utf16ToAnsi(s);
  } else {
    return std::u16string(s);
  }
}

template <typename Ch>
void PutString(Out<Ch>& out, const Directive& dir, va_list* args) {
  std::basic_string<Ch> text;
  // Precision limits the characters taken from the source, before any conversion.
  size_t limit = dir.precision >= 0 ? static_cast<size_t>(dir.precision) : SIZE_MAX;
  if (WideArgument<Ch>(dir)) {
    const WCHAR* s = va_arg(*args, const WCHAR*);
    // A null pointer prints as "(null)", which the precision also cuts: "%.3s" gives "(nu". Other
    // strings need a terminator even with a precision, because the view measures them first.
    std::u16string_view view = s != nullptr ? std::u16string_view(s) : std::u16string_view(u"(null)");
    if constexpr (sizeof(Ch) == sizeof(WCHAR)) {
      PutPadded<Ch>(out, dir, {}, view.substr(0, limit));  // same width: no copy
      return;
    }
    text = FromWide<Ch>(view.substr(0, limit));
  } else {
    const char* s = va_arg(*args, const char*);
    std::string_view view = s != nullptr ? std::string_view(s) : std::string_view("(null)");
    text = FromNarrow<Ch>(view.substr(0, limit));
  }
  PutPadded<Ch>(out, dir, {}, text);
}

template <typename Ch>
void PutChar(Out<Ch>& out, const Directive& dir, va_list* args) {
  // Variadic calls pass characters as int, so int is the type to fetch.
  int value = va_arg(*args, int);
  std::basic_string<Ch> text;
  if (WideArgument<Ch>(dir)) {
    WCHAR c = static_cast<WCHAR>(value);
    // The explicit length of 1 keeps a zero character, which would otherwise read as an empty
    // text.
    text = FromWide<Ch>(std::u16string_view(&c, 1));
  } else {
    char c = static_cast<char>(value);
    text = FromNarrow<Ch>(std::string_view(&c, 1));
  }
  PutPadded<Ch>(out, dir, {}, text);
}

// The digits of `value` in base 10 or 16, at least `precision` of them.
template <typename Ch>
std::basic_string<Ch> Digits(uint64_t value, unsigned base, bool upper, int precision) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::basic_string<Ch> digits;
  // Takes digits from the lowest up and inserts each in front. A value of 0 gives none here.
  for (; value != 0; value /= base) digits.insert(digits.begin(), static_cast<Ch>(set[value % base]));
  // Without a precision at least one digit is printed, so 0 gives "0"; 42 in base 16 with
  // precision 4 gives "002a".
  size_t least = precision >= 0 ? static_cast<size_t>(precision) : 1;
  while (digits.size() < least) digits.insert(digits.begin(), static_cast<Ch>('0'));
  return digits;
}

template <typename Ch>
void PutNumber(Out<Ch>& out, Directive dir, va_list* args) {
  bool isSigned = dir.type == 'd' || dir.type == 'i';
  uint64_t magnitude = 0;
  bool negative = false;
  if (dir.type == 'p') {
    magnitude = reinterpret_cast<uintptr_t>(va_arg(*args, void*));
    // A pointer prints as upper-case hex with at least 8 digits: 0xA0000 gives "000A0000".
    dir.precision = 8;
    dir.type = 'X';
  } else if (dir.size == Size::kI64) {
    int64_t v = va_arg(*args, long long);
    negative = isSigned && v < 0;
    // Negated as unsigned, because the smallest int64_t has no positive counterpart; its magnitude
    // comes out as 2^63.
    magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  } else {
    unsigned int raw = va_arg(*args, unsigned int);
    // The same 32 bits are read by type: 0xFFFFFFFF is -1 for %d and 4294967295 for %u.
    int64_t v = isSigned ? static_cast<int64_t>(static_cast<int>(raw)) : static_cast<int64_t>(raw);
    // Only the low 16 bits count: 0x18000 gives -32768 for %hd and 32768 for %hu.
    if (dir.size == Size::kShort) v = isSigned ? static_cast<short>(raw) : static_cast<unsigned short>(raw);
    negative = v < 0;
    magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  }
  bool hex = dir.type == 'x' || dir.type == 'X';
  std::basic_string<Ch> body = Digits<Ch>(magnitude, hex ? 16 : 10, dir.type == 'X', dir.precision);
  std::basic_string<Ch> prefix;
  if (negative) prefix.push_back('-');
  // Zero gets no prefix; otherwise the type letter itself makes it "0x" or "0X".
  if (hex && dir.alt && magnitude != 0) {
    prefix.push_back('0');
    prefix.push_back(static_cast<Ch>(dir.type));
  }
  // A precision switches zero padding off, as in C: "%08.3d" with 5 gives five spaces and "005".
  if (dir.precision >= 0) dir.zero = false;
  PutPadded<Ch>(out, dir, prefix, body);
}

template <typename Ch>
int Format(Ch* buffer, const Ch* format, va_list* args) {
  if (buffer == nullptr) return 0;
  Out<Ch> out{buffer};
  // A null format gives an empty text, still with its terminator.
  for (const Ch* f = format; f != nullptr && *f != 0; ++f) {
    if (*f != '%') {
      const Ch* run = f;
      while (f[1] != 0 && f[1] != '%') ++f;
      // `f` rests on the last character of the run, so the loop's own step reaches the "%". In
      // "ab%d" the run is "ab".
      out.Append(std::basic_string_view<Ch>(run, static_cast<size_t>(f - run + 1)));
      continue;
    }
    ++f;
    if (*f == 0) break;
    Directive dir = ParseDirective(f);
    // A directive cut off by the end of the text, such as "%5", prints nothing and takes no
    // argument.
    if (*f == 0) break;
    switch (dir.type) {
      case 'c':
      case 'C':
        PutChar(out, dir, args);
        break;
      case 's':
      case 'S':
        PutString(out, dir, args);
        break;
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
      case 'p':
        PutNumber(out, dir, args);
        break;
      default:
        // Any other type prints itself without padding and takes no argument, which is how "%%"
        // gives "%".
        out.Put(*f);
        break;
    }
  }
  // `length` is at most 1023, so the terminator lands within 1024 characters.
  buffer[out.length] = 0;
  return static_cast<int>(out.length);
}

// Formats from a copy of `args`, which the caller keeps unread.
template <typename Char>
int FormatCopy(Char* out, const Char* format, va_list args) {
  va_list copy;
  // Where va_list is an array type, a parameter of that type is really a pointer and its address
  // has the wrong type for Format; the local copy avoids this.
  va_copy(copy, args);
  int n = Format(out, format, &copy);
  va_end(copy);
  return n;
}

}  // namespace

extern "C" {

int WINAPI wvsprintfA(LPSTR out, LPCSTR format, va_list args) { return FormatCopy(out, format, args); }

int WINAPI wvsprintfW(LPWSTR out, LPCWSTR format, va_list args) { return FormatCopy(out, format, args); }

int WINAPIV wsprintfA(LPSTR out, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  // This list belongs to the call itself, so it can be used up without a copy.
  int n = Format(out, format, &args);
  va_end(args);
  return n;
}

int WINAPIV wsprintfW(LPWSTR out, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = Format(out, format, &args);
  va_end(args);
  return n;
}

}  // extern "C"
