// The value readers of the PPD parser: words, string tables, booleans,
// integers, PS reals (fixed point, 8 fraction bits) and heap strings with
// <hex> runs decoded. They read NUL-terminated value text only.
#include <cstring>

#include "psui/core/ppd/ppdread.h"

namespace {

// These readers turn value text into numbers, table values and heap strings, reporting bad text
// through the result code. Table and boolean lookups both rest on EqualWordString, the number
// readers skip leading blanks and then stop at the first character they can't use, and GetWordStr
// moves the caller's cursor so that repeated calls walk through a value.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Leading blanks of a quoted value ("  300") do not make a number invalid.
const char* SkipLeadingBlanks(const char* text) {
  while (IsBlank(*text)) text++;
  return text;
}

}  // namespace

BOOL EqualWordString(const char* word, const char* text) {
  size_t n = strlen(word);
  if (strncmp(word, text, n) != 0) return FALSE;
  // Equal first n characters mean text[n] is at most its NUL. "True x" matches "True", "Truest"
  // does not.
  return text[n] == 0 || IsBlank(text[n]);
}

BOOL SearchStringTable(const STRTABLE* table, const char* text, WORD* value) {
  for (; table->text != nullptr; table++) {
    if (EqualWordString(table->text, text)) {
      *value = table->value;
      return TRUE;
    }
  }
  *value = table->value;
  return FALSE;
}

LONG GetBooleanValue(DWORD* out, const char* text) {
  text = SkipLeadingBlanks(text);
  *out = 0;
  if (EqualWordString("True", text)) {
    *out = 1;
    return PPDERR_OK;
  }
  return EqualWordString("False", text) ? PPDERR_OK : PPDERR_SYNTAX;
}

LONG GetIntegerValue(DWORD* out, const char* text) {
  text = SkipLeadingBlanks(text);
  bool negative = *text == '-';
  if (negative) text++;
  if (!IsDigit(*text)) return PPDERR_SYNTAX;
  DWORD n = 0;
  for (; IsDigit(*text); text++) {
    DWORD digit = static_cast<DWORD>(*text - '0');
    // The limit is tested before multiplying, so n can't wrap: 214748364 followed by 7 gives
    // 2147483647, and followed by 8 it sticks at that maximum.
    n = n > (0x7FFFFFFFu - digit) / 10 ? 0x7FFFFFFFu : n * 10 + digit;  // saturates
  }
  *out = negative ? 0 : n;
  return PPDERR_OK;
}

LONG GetRealValue(PSREAL* out, const char* text) {
  text = SkipLeadingBlanks(text);
  bool negative = *text == '-';
  if (negative) text++;
  DWORD whole = 0;
  int digits = 0;
  for (; IsDigit(*text); text++, digits++) {
    DWORD digit = static_cast<DWORD>(*text - '0');
    // Capping at 0x7FFFFF leaves room for the multiplication by 256 and a rounded-up fraction in
    // 32 bits.
    whole = whole > (0x7FFFFFu - digit) / 10 ? 0x7FFFFFu : whole * 10 + digit;  // saturates
  }
  DWORD fraction = 0;
  DWORD scale = 1;
  if (*text == '.') {
    for (text++; IsDigit(*text); text++, digits++) {
      // Digits after the fifth are still consumed but no longer counted in, which keeps fraction *
      // 256 within a DWORD.
      if (scale < 100000) {
        fraction = fraction * 10 + static_cast<DWORD>(*text - '0');
        scale *= 10;
      }
    }
  }
  // Digits on either side of the point will do, so ".5" and "5." are valid and "-." is not. "8.27"
  // gives 8 * 256 + (27 * 256 + 50) / 100 = 2048 + 69 = 2117.
  if (digits == 0) return PPDERR_SYNTAX;
  *out = negative ? 0 : whole * 256 + (fraction * 256 + scale / 2) / scale;
  return PPDERR_OK;
}

LONG GetStringValue(PSTR* field, const BUFOBJ* buffer, HEAPOBJ* heap, DWORD kind) {
  // A repeated entry succeeds without being read, so even a bad <hex> run in it goes unreported.
  if (*field != nullptr) return PPDERR_OK;
  auto* copy = static_cast<PSTR>(HEAPOBJ_Alloc(heap, buffer->length + 1));
  if (copy == nullptr) return PPDERR_MEMORY;
  if (kind == VALUE_QUOTED) {
    // The field is set only after decoding succeeds; a failed copy stays unused in the heap until
    // the heap is deleted.
    if (BUFOBJ_CopyStringHex(buffer, copy) != PPDERR_OK) return PPDERR_SYNTAX;
  } else {
    memcpy(copy, buffer->text, buffer->length + 1);
  }
  *field = copy;
  return PPDERR_OK;
}

DWORD GetWordStr(const char** cursor, DWORD size, PSTR out) {
  const char* p = *cursor;
  while (IsBlank(*p)) p++;
  DWORD copied = 0;
  for (; *p != 0 && !IsBlank(*p); p++) {
    // The loop goes on past a full buffer, so the tail of a long word isn't returned as the next
    // word.
    if (copied + 1 < size) out[copied++] = *p;
  }
  if (size > 0) out[copied] = 0;
  *cursor = p;
  return copied;
}
