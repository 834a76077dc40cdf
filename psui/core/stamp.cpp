// The text-stamp record and its token string: text, face, fourteen numbers
// and the name, separated by ',' (runs of separators count as one), numbers
// in decimal, the colour unsigned; and the character-set to code-page table.
#include "psui/core/stamp.h"

#include <cstring>
#include <string>

#include "common/strfmt.h"

namespace {

struct CharSetCodePage {
  DWORD charSet;
  UINT codePage;
};
constexpr CharSetCodePage CharSet_CodePage[] = {
    {0, 1252},   {238, 1250}, {204, 1251}, {161, 1253}, {162, 1254}, {186, 1257}, {128, 932},
    {134, 936},  {136, 950},  {222, 874},  {129, 949},  {177, 1255}, {178, 1256}, {0, 0},
};
static_assert(sizeof(CharSet_CodePage) / sizeof(CharSet_CodePage[0]) == 14);

// Splits the token string into at most 17 tokens.
int SplitTokens(LPCWSTR s, size_t units, std::u16string tokens[17]) {
  int n = 0;
  size_t i = 0;
  while (n < 17) {
    while (i < units && s[i] == u',') i++;
    if (i >= units || s[i] == 0) break;
    size_t start = i;
    while (i < units && s[i] != 0 && s[i] != u',') i++;
    tokens[n++].assign(s + start, i - start);
  }
  return n;
}

// A token as a decimal number, read as the ANSI text of at most 255 bytes
// would be: optional sign, digits, anything after them ignored.
DWORD TokenNumber(const std::u16string& token) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == u'-' || token[i] == u'+')) negative = token[i++] == u'-';
  DWORD value = 0;
  for (; i < token.size() && i < 255 && token[i] >= u'0' && token[i] <= u'9'; i++)
    value = value * 10 + static_cast<DWORD>(token[i] - u'0');
  return negative ? 0u - value : value;
}

void CopyToken(WCHAR out[100], const std::u16string& token) {
  size_t n = token.size() < 99 ? token.size() : 99;
  memcpy(out, token.data(), 2 * n);
  out[n] = 0;
}

// A 100-unit field of a record, up to its terminator or its end.
std::u16string Field(const WCHAR* field) {
  size_t n = 0;
  while (n < 100 && field[n] != 0) n++;
  return std::u16string(field, n);
}

// Appends text or a number to the output; false when it would not fit.
bool Append(std::u16string* out, const WCHAR* text) {
  for (; *text != 0; text++) out->push_back(*text);
  return out->size() < kStampChars;
}
bool AppendNumber(std::u16string* out, DWORD value, bool isSigned) {
  bool negative = isSigned && static_cast<LONG>(value) < 0;
  char digits[12];
  SPRINTF(digits, "%u", negative ? 0u - value : value);
  if (negative) out->push_back(u'-');
  for (const char* c = digits; *c != 0; c++) out->push_back(static_cast<WCHAR>(*c));
  return out->size() < kStampChars;
}

}  // namespace

std::u16string StampValueName(DWORD number) {
  char digits[12];
  SPRINTF(digits, "%u", number);
  std::u16string name = u"Watermark";
  for (const char* c = digits; *c != 0; c++) name.push_back(static_cast<WCHAR>(*c));
  return name;
}

void ParseSimpleTextString(LPCWSTR s, size_t units, SIMPLETEXTINFO* r) {
  DWORD store = r->store;
  memset(r, 0, sizeof *r);
  r->store = store;
  if (s == nullptr) return;
  std::u16string t[17];
  int n = SplitTokens(s, units, t);
  CopyToken(r->text, t[0]);
  CopyToken(r->face, t[1]);
  DWORD* numbers[] = {&r->style, &r->scriptIndex, &r->size, &r->angle, &r->positioned, &r->x, &r->y, &r->metric};
  for (int i = 0; i < 8; i++) *numbers[i] = TokenNumber(t[2 + i]);
  r->underline = static_cast<WORD>(TokenNumber(t[10]));
  r->strikeOut = static_cast<WORD>(TokenNumber(t[11]));
  r->outline = TokenNumber(t[12]);
  r->color = TokenNumber(t[13]);
  r->intensity = static_cast<WORD>(TokenNumber(t[14]));
  r->charSet = static_cast<WORD>(TokenNumber(t[15]));
  CopyToken(r->name, n >= 17 ? t[16] : t[0]);
}

void FirstStampToken(LPCWSTR s, size_t units, WCHAR out[100]) {
  std::u16string t[17];
  SplitTokens(s, units, t);
  CopyToken(out, t[0]);
}

BOOL FormatSimpleTextTokens(LPWSTR out, const SIMPLETEXTINFO* r, int count) {
  if (out == nullptr || r == nullptr || (count != 16 && count != 17)) return FALSE;
  std::u16string s;
  WCHAR text[100];
  WCHAR face[100];
  CopyToken(text, Field(r->text));
  CopyToken(face, Field(r->face));
  bool fits = Append(&s, text) && Append(&s, u",") && Append(&s, face);
  const DWORD numbers[] = {r->style,     r->scriptIndex, r->size,    r->angle,     r->positioned,
                           r->x,         r->y,           r->metric,  r->underline, r->strikeOut,
                           r->outline,   r->color,       r->intensity, r->charSet};
  for (int i = 0; fits && i < 14; i++) fits = Append(&s, u",") && AppendNumber(&s, numbers[i], i != 11);
  if (fits && count == 17) {
    WCHAR name[100];
    CopyToken(name, r->name[0] != 0 ? Field(r->name) : Field(r->text));
    fits = Append(&s, u",") && Append(&s, name);
  }
  if (!fits) return FALSE;
  memcpy(out, s.c_str(), 2 * (s.size() + 1));
  return TRUE;
}

BOOL BuildSimpleTextInfoStr(LPWSTR out, const SIMPLETEXTINFO* record) {
  return FormatSimpleTextTokens(out, record, 16);
}

BOOL ConvertMSCharSet2CodePage(DWORD charSet, UINT* codePage) {
  for (const CharSetCodePage& pair : CharSet_CodePage) {
    if (pair.codePage == 0) break;
    if (pair.charSet != charSet) continue;
    if (codePage != nullptr) *codePage = pair.codePage;
    return TRUE;
  }
  return FALSE;
}
