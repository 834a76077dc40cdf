// PSError, the message box by message code, with BuildFormatMessage, its
// formatter: %d and %ld (signed decimal), %x and %X (the low 16 bits in hex,
// at most 4 digits), %c, %s (a wide string), %F (two 16-bit halves as
// "whole.fraction"), %q (bytes as a PostScript string) and %%; a line feed
// becomes CR LF. Texts come from the language DLL.
#include "psui/pages/pserror.h"

#include <array>

#include "res_ids.h"
#include "psui/core/dllinit.h"

namespace {

// Shows message boxes whose texts are loaded by string id from ghResource. PSError finds the
// caption, text and style of a code in a table, expands the text with BuildFormatMessage and
// returns the button pressed. The formatter copies plain characters and hands each percent sign to
// Convert, which picks the conversion and takes its argument. Output passes through Output::Put,
// so a long message is cut and cannot overrun the buffer. ErrorMessage and GeneralMessage take
// string ids directly and do no formatting.
constexpr int kOutputUnits = 256;
constexpr int kCaptionUnits = 24;
constexpr UINT kWarning = MB_ICONEXCLAMATION;
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;

// The style also settles what PSError can return: a question answers IDYES or IDNO, a warning has
// just an OK button.
struct MessageCode {
  SHORT code;
  WORD caption;
  WORD text;
  UINT style;
};

// clang-format off
constexpr std::array<MessageCode, 22> kMessageCodes = {{
    {440, 501, 420, kWarning}, {441, 501, 421, kWarning}, {442, 501, 422, kWarning},
    {443, 501, 423, kQuestion}, {444, 501, 424, kWarning}, {445, 501, 425, kWarning},
    {446, 501, 426, kWarning}, {447, 501, 427, kWarning}, {448, 501, 428, kWarning},
    {600, 500, 601, kWarning}, {602, 500, 603, kWarning}, {710, 714, 711, kWarning},
    {712, 714, 713, kWarning}, {809, 714, 810, kWarning}, {811, 714, 812, kWarning},
    {813, 714, 814, kWarning}, {815, 714, 816, kWarning}, {817, 714, 818, kWarning},
    {825, 714, 826, kWarning}, {1580, 714, 1571, kWarning}, {1581, 714, 1572, kWarning},
    {1616, 714, 1617, kWarning},
}};
// clang-format on
constexpr MessageCode kUnknownCode = {0, IDS_PS_CAPTION_ERROR, IDS_PS_UNKNOWN_ERROR, kWarning};

// The code is compared as a SHORT, so its upper bits are ignored. An unlisted code still gets a
// box, with the general error text.
const MessageCode& FindMessageCode(int code) {
  for (const MessageCode& entry : kMessageCodes)
    if (entry.code == static_cast<SHORT>(code)) return entry;
  return kUnknownCode;
}

// The output of the formatter: at most 255 units and a terminator.
struct Output {
  LPWSTR text;
  int at = 0;
  void Put(WCHAR c) {
    // Units past the 255th are dropped, which keeps the last place free for the terminator.
    if (at < kOutputUnits - 1) text[at++] = c;
  }
};

// Reads the decimal width after a '%'; 0x7FFF when there is none.
int farGetDecimal(LPCWSTR* format) {
  if (**format < u'0' || **format > u'9') return 0x7FFF;
  int width = 0;
  while (**format >= u'0' && **format <= u'9') {
    // Growth stops once the width reaches 0x7FFF, so a long run of digits cannot overflow, but the
    // digits are still consumed.
    if (width < 0x7FFF) width = width * 10 + (**format - u'0');
    ++*format;
  }
  return width;
}

int UnsignedFormat(Output* out, DWORD value) {
  WCHAR digits[10];
  int n = 0;
  // Digits come out last first and are then written in reverse. The loop runs at least once so
  // that 0 prints as "0"; ten places hold the largest DWORD, 4294967295.
  do {
    digits[n++] = static_cast<WCHAR>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out->Put(digits[--n]);
  return out->at;
}

int LongFormat(Output* out, va_list* args) {
  const LONG value = va_arg(*args, LONG);
  if (value < 0) out->Put(u'-');
  // Negating as unsigned also works for the lowest LONG, which prints as -2147483648.
  return UnsignedFormat(out, value < 0 ? 0u - static_cast<DWORD>(value) : static_cast<DWORD>(value));
}

int HexFormat(Output* out, va_list* args, int width, bool upper) {
  const DWORD value = va_arg(*args, DWORD) & 0xFFFF;
  if (width > 4) width = 4;
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // The width picks the low digits and pads with zeros: 0x1AF gives "01AF" at width 4 and "AF" at
  // width 2. Width 0 writes nothing.
  for (int shift = 4 * (width - 1); shift >= 0; shift -= 4) out->Put(static_cast<WCHAR>(digits[(value >> shift) & 0xF]));
  return out->at;
}

int StrFormat(Output* out, va_list* args) {
  LPCWSTR text = va_arg(*args, LPCWSTR);
  for (; text != nullptr && *text != 0; ++text) out->Put(*text);
  return out->at;
}

int QuoteFormat(Output* out, va_list* args) {
  const PSQUOTEARG quoted = va_arg(*args, PSQUOTEARG);
  out->Put(u'(');
  for (WORD i = 0; quoted.bytes != nullptr && i < quoted.count; ++i) {
    const BYTE b = quoted.bytes[i];
    // Bytes outside printable ASCII become a three-digit octal escape: 0xE9 is written as \351.
    if (b < 0x20 || b >= 0x7F) {
      out->Put(u'\\');
      out->Put(static_cast<WCHAR>(u'0' + (b >> 6)));
      out->Put(static_cast<WCHAR>(u'0' + ((b >> 3) & 7)));
      out->Put(static_cast<WCHAR>(u'0' + (b & 7)));
      continue;
    }
    // Parentheses and backslashes are special inside a PostScript string, so they get a backslash.
    if (b == '(' || b == ')' || b == '\\') out->Put(u'\\');
    out->Put(b);
  }
  out->Put(u')');
  return out->at;
}

// %F: whole units in the high half, the fraction's digits in the low half.
int IntFormat(Output* out, va_list* args) {
  LONG value = va_arg(*args, LONG);
  if (value < 0) {
    out->Put(u'-');
    value = static_cast<LONG>(0u - static_cast<DWORD>(value));
  }
  // The low half is printed as a plain number, without leading zeros: 0x00020019 gives "2.25" and
  // 0x00020005 gives "2.5".
  UnsignedFormat(out, static_cast<DWORD>(value) >> 16);
  out->Put(u'.');
  return UnsignedFormat(out, static_cast<DWORD>(value) & 0xFFFF);
}

// One conversion after '%'; false when the character ends the formatting.
bool Convert(Output* out, LPCWSTR* format, va_list* args) {
  // A width is accepted before each conversion but used just for hex, so %5d prints like %d.
  const int width = farGetDecimal(format);
  const WCHAR kind = **format;
  switch (kind) {
    case u'%':
      out->Put(u'%');
      break;
    case u'd':
      LongFormat(out, args);
      break;
    case u'l':
      LongFormat(out, args);
      // Steps over the letter after the l, as in %ld, unless the text ends there; otherwise the
      // step below would pass the terminator.
      if ((*format)[1] != 0) ++*format;
      break;
    case u'x':
    case u'X':
      HexFormat(out, args, width == 0x7FFF ? 4 : width, kind == u'X');
      break;
    case u'c': {
      const DWORD value = va_arg(*args, DWORD) & 0xFF;
      out->Put(static_cast<WCHAR>(value >= 0x80 ? (value | 0xFF00) : value));
      break;
    }
    case u's':
      StrFormat(out, args);
      break;
    case u'F':
      IntFormat(out, args);
      break;
    case u'q':
      QuoteFormat(out, args);
      break;
    default:
      // An unknown letter, or a percent sign at the very end, stops the formatting; the text
      // written so far is kept.
      return false;
  }
  ++*format;
  return true;
}

}  // namespace

// The output buffer must hold 256 units. A null format gives an empty text and length 0.
int BuildFormatMessage(LPWSTR output, LPCWSTR format, va_list args) {
  Output out{output};
  va_list copy;
  // The helpers advance the list through a pointer; a local copy gives them one whose address can
  // be taken portably.
  va_copy(copy, args);
  while (format != nullptr && *format != 0) {
    const WCHAR c = *format;
    if (c == u'%') {
      ++format;
      if (!Convert(&out, &format, &copy)) break;
      continue;
    }
    if (c == u'\n') {
      out.Put(u'\r');
      out.Put(u'\n');
    } else if (c != u'\r') {
      // A carriage return in the text is dropped, so an existing CR LF pair does not become CR CR
      // LF.
      out.Put(c);
    }
    ++format;
  }
  va_end(copy);
  output[out.at] = 0;
  return out.at;
}

int PSError(int code, ...) {
  // GPTR memory is zeroed, so a string that fails to load shows as empty. If one of the three
  // blocks is missing, no box appears and the answer is 0.
  auto* caption = static_cast<LPWSTR>(GlobalAlloc(GPTR, kCaptionUnits * sizeof(WCHAR)));
  auto* format = static_cast<LPWSTR>(GlobalAlloc(GPTR, kOutputUnits * sizeof(WCHAR)));
  auto* text = static_cast<LPWSTR>(GlobalAlloc(GPTR, kOutputUnits * sizeof(WCHAR)));
  int answer = 0;
  if (caption != nullptr && format != nullptr && text != nullptr) {
    const MessageCode& entry = FindMessageCode(code);
    LoadStringW(ghResource, entry.caption, caption, kCaptionUnits);
    LoadStringW(ghResource, entry.text, format, kOutputUnits);
    va_list args;
    va_start(args, code);
    BuildFormatMessage(text, format, args);
    va_end(args);
    answer = MessageBoxW(GetActiveWindow(), text, caption, entry.style);
  }
  for (LPWSTR block : {caption, format, text})
    if (block != nullptr) GlobalFree(block);
  return answer;
}

void ErrorMessage(UINT captionId, UINT textId) {
  WCHAR caption[kOutputUnits] = {};
  WCHAR text[kOutputUnits] = {};
  // A caption id that does not load is replaced by the general error caption; GeneralMessage has
  // no such fallback.
  if (LoadStringW(ghResource, captionId, caption, kOutputUnits) == 0)
    LoadStringW(ghResource, IDS_PS_CAPTION_ERROR, caption, kOutputUnits);
  LoadStringW(ghResource, textId, text, kOutputUnits);
  MessageBoxW(GetActiveWindow(), text, caption, MB_ICONWARNING);
}

int GeneralMessage(UINT captionId, UINT textId, UINT style) {
  WCHAR caption[kOutputUnits] = {};
  WCHAR text[kOutputUnits] = {};
  LoadStringW(ghResource, captionId, caption, kOutputUnits);
  LoadStringW(ghResource, textId, text, kOutputUnits);
  return MessageBoxW(GetActiveWindow(), text, caption, style);
}
