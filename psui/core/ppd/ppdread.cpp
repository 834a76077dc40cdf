// The PPD reader: character classes, CRC-16 table, block heap, buffers and the
// entry tokeniser. An entry is '*' keyword [option ['/' translation]] ':'
// value, where a quoted value may span lines; every byte passes the CRC once.
#include "psui/core/ppd/ppdread.h"

#include <cstring>

#include "win/memory.h"

namespace {

constexpr std::array<BYTE, 256> MakeCharTable() {
  std::array<BYTE, 256> t{};
  for (int c = 0; c < 256; c++) {
    BYTE bits = 0;
    bool printable = c >= 0x21 && c <= 0x7E;
    if (printable || c == '\t' || c == '\n' || c == '\r' || c == ' ') bits |= CC_TEXT;
    if (printable && c != ':') bits |= CC_KEYWORD;
    if (printable && c != ':' && c != '/') bits |= CC_OPTION;
    if ((printable && c != ':') || c == '\t' || c == ' ' || c >= 0x7F) bits |= CC_XLATION;
    if (c == '\t' || c == ' ') bits |= CC_BLANK;
    if (c == '\n' || c == '\r') bits |= CC_EOL;
    if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) bits |= CC_HEXLETTER;
    if (c >= '0' && c <= '9') bits |= CC_DIGIT;
    t[c] = bits;
  }
  return t;
}

constexpr std::array<WORD, 256> MakeCrcTable() {
  std::array<WORD, 256> t{};
  for (int i = 0; i < 256; i++) {
    WORD crc = static_cast<WORD>(i << 8);
    for (int b = 0; b < 8; b++) crc = static_cast<WORD>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    t[i] = crc;
  }
  return t;
}

// Slicing by eight: slice k gives the CRC of one byte followed by k zero
// bytes, so eight bytes fold into the CRC with eight independent look-ups
// (the CRC's linearity; the register's two bytes join the first two bytes).
constexpr std::array<std::array<WORD, 256>, 8> MakeCrcSlices() {
  std::array<std::array<WORD, 256>, 8> t{};
  t[0] = MakeCrcTable();
  for (int k = 1; k < 8; k++) {
    for (int b = 0; b < 256; b++) t[k][b] = static_cast<WORD>(t[k - 1][b] << 8 ^ t[0][t[k - 1][b] >> 8]);
  }
  return t;
}

constexpr std::array<std::array<WORD, 256>, 8> kCrcSlices = MakeCrcSlices();

constexpr DWORD kFirstBlock = 4080;

inline bool Has(BYTE c, BYTE mask) { return (charTable[c] & mask) != 0; }

}  // namespace

constexpr std::array<BYTE, 256> charTable = MakeCharTable();
constexpr std::array<WORD, 256> Crc16Table = MakeCrcTable();
static_assert(MakeCrcTable()[1] == 0x1021);

WORD Crc16Run(WORD crc, const BYTE* bytes, DWORD n) {
  const auto& t = kCrcSlices;
  for (; n >= 8; n -= 8, bytes += 8) {
    crc = static_cast<WORD>(t[7][bytes[0] ^ (crc >> 8)] ^ t[6][bytes[1] ^ (crc & 0xFF)] ^ t[5][bytes[2]] ^
                            t[4][bytes[3]] ^ t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]]);
  }
  for (; n > 0; n--, bytes++) crc = static_cast<WORD>(Crc16Table[((crc >> 8) ^ *bytes) & 0xFF] ^ (crc << 8));
  return crc;
}

// Heap ------------------------------------------------------------------------

BLOCKOBJ* BLOCKOBJ_Create(DWORD size) {
  if (size > 0x7FFFFFF0u) return nullptr;
  auto* block = static_cast<BLOCKOBJ*>(GlobalAlloc(GPTR, size + sizeof(BLOCKOBJ)));
  if (block == nullptr) return nullptr;
  block->size = size;
  block->free = size;
  block->next = reinterpret_cast<PBYTE>(block + 1);
  return block;
}

void BLOCKOBJ_Delete(BLOCKOBJ* block) { GlobalFree(block); }

HEAPOBJ* HEAPOBJ_Create() {
  BLOCKOBJ* block = BLOCKOBJ_Create(kFirstBlock);
  if (block == nullptr) return nullptr;
  auto* cell = reinterpret_cast<HEAPOBJ*>(block->next);
  block->next += sizeof(HEAPOBJ);
  block->free -= sizeof(HEAPOBJ);
  *cell = block;
  return cell;
}

PVOID HEAPOBJ_Alloc(HEAPOBJ* heap, DWORD n) {
  // Only the newest blocks are worth a look: each block left behind keeps
  // the few bytes no request fitted, and a file of tens of thousands of
  // records must not pay a walk over thousands of blocks per allocation.
  BLOCKOBJ* block = *heap;
  for (int looked = 0; block != nullptr && block->free < n; looked++)
    block = looked + 1 < kHeapWalk ? block->link : nullptr;
  if (block == nullptr) {
    block = BLOCKOBJ_Create(n > kFirstBlock ? n : kFirstBlock);
    if (block == nullptr) return nullptr;
    block->link = *heap;
    *heap = block;
  }
  PBYTE at = block->next;
  // Round to keep the next allocation 4-aligned, but never past the block's
  // end: a 9-byte request in a 10-byte gap takes the 10 bytes.
  DWORD take = n;
  if (n < block->free) {
    take = (n + 3) & ~3u;
    if (take > block->free) take = block->free;
  }
  block->next += take;
  block->free -= take;
  return at;
}

void HEAPOBJ_Delete(HEAPOBJ* heap) {
  if (heap == nullptr) return;
  BLOCKOBJ* block = *heap;  // the cell lives in the oldest block: read it first
  while (block != nullptr) {
    BLOCKOBJ* link = block->link;
    BLOCKOBJ_Delete(block);
    block = link;
  }
}

PSTR HEAPOBJ_StrDup(HEAPOBJ* heap, const char* text) {
  DWORD len = static_cast<DWORD>(strlen(text));
  auto* copy = static_cast<PSTR>(HEAPOBJ_Alloc(heap, len + 1));
  if (copy != nullptr) memcpy(copy, text, len + 1);
  return copy;
}

// Source ------------------------------------------------------------------------

void FILEOBJ_Init(FILEOBJ* source, const BYTE* bytes, DWORD size, WORD* crc) {
  source->view = bytes;
  source->pos = bytes;
  source->left = size;
  source->crc = crc;
}

void FILEOBJ_TakeRun(FILEOBJ* source, DWORD n) {
  if (n > source->left) n = source->left;
  *source->crc = Crc16Run(*source->crc, source->pos, n);
  source->pos += n;
  source->left -= n;
}

DWORD FILEOBJ_LineOf(const FILEOBJ* source, const BYTE* at) {
  DWORD line = 1;
  for (const BYTE* p = source->view; p < at; p++) {
    if (*p == '\n' || (*p == '\r' && (p + 1 >= at || p[1] != '\n'))) line++;
  }
  return line;
}

// Buffers -------------------------------------------------------------------------

void BUFOBJ_Initialize(BUFOBJ* buffer, PSTR storage, DWORD maximum) {
  buffer->maximum = maximum;
  buffer->text = storage;
  BUFOBJ_Reset(buffer);
}

void BUFOBJ_Reset(BUFOBJ* buffer) {
  buffer->length = 0;
  buffer->text[0] = 0;
}

LONG BUFOBJ_AddChar(BUFOBJ* buffer, BYTE c) {
  if (buffer->length >= buffer->maximum) return PPDERR_MEMORY;
  buffer->text[buffer->length++] = static_cast<CHAR>(c);
  return PPDERR_OK;
}

LONG BUFOBJ_GetString(BUFOBJ* buffer, FILEOBJ* source, BYTE* current, BYTE mask) {
  LONG result = PPDERR_OK;
  DWORD start = buffer->length;
  while (Has(*current, mask)) {
    result = BUFOBJ_AddChar(buffer, *current);
    if (result != PPDERR_OK) break;
    result = FILEOBJ_GetChar(source, current);
    if (result != PPDERR_OK) break;
  }
  buffer->text[buffer->length] = 0;
  if (buffer->length == start && result == PPDERR_OK) return PPDERR_SYNTAX;
  return result;
}

void BUFOBJ_StripTrailingSpaces(BUFOBJ* buffer) {
  while (buffer->length > 0 && Has(static_cast<BYTE>(buffer->text[buffer->length - 1]), CC_BLANK)) buffer->length--;
  buffer->text[buffer->length] = 0;
}

BYTE HexValue(BYTE c) {
  if (c >= '0' && c <= '9') return static_cast<BYTE>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<BYTE>(c - 'a' + 10);
  return static_cast<BYTE>(c - 'A' + 10);
}

LONG BUFOBJ_CopyStringHex(const BUFOBJ* buffer, PSTR dest) {
  const auto* p = reinterpret_cast<const BYTE*>(buffer->text);
  const BYTE* end = p + buffer->length;
  while (p < end) {
    if (*p != '<') {
      *dest++ = static_cast<CHAR>(*p++);
      continue;
    }
    for (p++;; p += 2) {
      if (p >= end) return PPDERR_SYNTAX;
      if (*p == '>') break;
      if (!Has(p[0], CC_HEXLETTER | CC_DIGIT) || p + 1 >= end || !Has(p[1], CC_HEXLETTER | CC_DIGIT))
        return PPDERR_SYNTAX;
      *dest++ = static_cast<CHAR>(HexValue(p[0]) << 4 | HexValue(p[1]));
    }
    p++;
  }
  *dest = 0;
  return PPDERR_OK;
}

// Tokeniser -------------------------------------------------------------------------

PARSEROBJ* PARSEROBJ_Create() {
  auto* parser = static_cast<PARSEROBJ*>(GlobalAlloc(GPTR, sizeof(PARSEROBJ)));
  if (parser == nullptr) return nullptr;
  auto* value = static_cast<PSTR>(GlobalAlloc(GPTR, VALUE_START + 1));
  if (value == nullptr) {
    GlobalFree(parser);
    return nullptr;
  }
  BUFOBJ_Initialize(&parser->keyword, parser->keywordStore, KEYWORD_MAX);
  BUFOBJ_Initialize(&parser->option, parser->optionStore, KEYWORD_MAX);
  BUFOBJ_Initialize(&parser->xlation, parser->xlationStore, XLATION_MAX);
  BUFOBJ_Initialize(&parser->value, value, VALUE_START);
  return parser;
}

void PARSEROBJ_Delete(PARSEROBJ* parser) {
  if (parser == nullptr) return;
  LISTINDEX_Reset(&parser->lists);
  GlobalFree(parser->value.text);
  GlobalFree(parser);
}

LONG PARSEROBJ_SkipLine(FILEOBJ* source) {
  const BYTE* end = source->pos + source->left;
  const BYTE* p = source->pos;
  while (p < end && !Has(*p, CC_EOL)) p++;
  if (p == end) {
    FILEOBJ_TakeRun(source, source->left);
    return PPDERR_EOF;
  }
  FILEOBJ_TakeRun(source, static_cast<DWORD>(p - source->pos) + 1);
  return PPDERR_OK;
}

namespace {

// The tokeniser reads one entry through a cursor over the source's bytes and
// leaves the CRC alone; PARSEROBJ_ParseEntry then passes every byte that the
// entry consumed through the CRC in one run (the file loop, once over the
// whole text). Byte for byte this is what reading through FILEOBJ_GetChar
// gives. `c` is always the byte last taken (pos[-1]).
struct CURSOR {
  const BYTE* pos;
  const BYTE* end;
};

inline LONG Take(CURSOR* s, BYTE* c) {
  if (s->pos == s->end) return PPDERR_EOF;
  *c = *s->pos++;
  return PPDERR_OK;
}

// Reads up to and including the next line-end byte.
LONG SkipToLineEnd(CURSOR* s) {
  const BYTE* p = s->pos;
  while (p < s->end && !Has(*p, CC_EOL)) p++;
  if (p == s->end) {
    s->pos = p;
    return PPDERR_EOF;
  }
  s->pos = p + 1;
  return PPDERR_OK;
}

// Reads blanks until another byte; that byte is left in *c.
LONG SkipBlanks(CURSOR* s, BYTE* c) {
  while (Has(*c, CC_BLANK)) {
    LONG result = Take(s, c);
    if (result != PPDERR_OK) return result;
  }
  return PPDERR_OK;
}

// BUFOBJ_GetString over the cursor: the run of `mask` bytes from *c on is
// found first and appended with one copy. -3 when *c is not of the class;
// -4 when the run is longer than the room left (the byte after the room
// taken, as byte-by-byte reading takes it); -1 when the text ends in the run.
LONG TakeClassRun(BUFOBJ* buffer, CURSOR* s, BYTE* c, BYTE mask) {
  if (!Has(*c, mask)) {
    buffer->text[buffer->length] = 0;
    return PPDERR_SYNTAX;
  }
  const BYTE* run = s->pos - 1;
  const BYTE* p = s->pos;
  while (p < s->end && Has(*p, mask)) p++;
  DWORD n = static_cast<DWORD>(p - run);
  DWORD room = buffer->maximum - buffer->length;
  LONG result = PPDERR_OK;
  if (n > room) {
    n = room;
    p = run + room;
    result = PPDERR_MEMORY;
  }
  memcpy(buffer->text + buffer->length, run, n);
  buffer->length += n;
  buffer->text[buffer->length] = 0;
  if (result == PPDERR_OK && p == s->end) {
    s->pos = p;
    return PPDERR_EOF;
  }
  *c = *p;
  s->pos = p + 1;
  return result;
}

// Makes room for n more bytes in the value buffer. The block doubles (at
// least 1024 more bytes) so a long value costs linear time. 0 or -4.
LONG ReserveValue(BUFOBJ* value, DWORD n) {
  while (value->maximum - value->length < n) {
    DWORD grow = value->maximum > VALUE_START ? value->maximum : VALUE_START;
    if (value->maximum > 0x3FFFFFFFu) return PPDERR_MEMORY;
    auto* bigger = static_cast<PSTR>(GlobalAlloc(GPTR, value->maximum + grow + 1));
    if (bigger == nullptr) return PPDERR_MEMORY;
    memcpy(bigger, value->text, value->length);
    GlobalFree(value->text);
    value->text = bigger;
    value->maximum += grow;
  }
  return PPDERR_OK;
}

// Appends n bytes to the value buffer, growing its block when needed.
LONG AddValueBytes(BUFOBJ* value, const BYTE* bytes, DWORD n) {
  if (ReserveValue(value, n) != PPDERR_OK) return PPDERR_MEMORY;
  memcpy(value->text + value->length, bytes, n);
  value->length += n;
  return PPDERR_OK;
}

// The bytes of a quoted value up to its closing '"', appended with one copy
// (quoted values are most of a PPD's bytes). 0 with the closing quote in *c;
// -1 when the text ends first; -4.
LONG TakeQuotedRun(BUFOBJ* value, CURSOR* s, BYTE* c) {
  DWORD left = static_cast<DWORD>(s->end - s->pos);
  const auto* quote = static_cast<const BYTE*>(memchr(s->pos, '"', left));
  DWORD n = quote ? static_cast<DWORD>(quote - s->pos) : left;
  if (AddValueBytes(value, s->pos, n) != PPDERR_OK) return PPDERR_MEMORY;
  s->pos += n;
  return Take(s, c);
}

// An unquoted value: the bytes from *c up to a line end or '/'. 0 with that
// byte in *c; -1 when the text ends first; -4.
LONG TakeTextRun(BUFOBJ* value, CURSOR* s, BYTE* c) {
  if (Has(*c, CC_EOL) || *c == '/') return PPDERR_OK;
  const BYTE* run = s->pos - 1;
  const BYTE* p = s->pos;
  while (p < s->end && !Has(*p, CC_EOL) && *p != '/') p++;
  if (AddValueBytes(value, run, static_cast<DWORD>(p - run)) != PPDERR_OK) return PPDERR_MEMORY;
  s->pos = p;
  return Take(s, c);
}

// Finds the next entry's keyword: skips comments, blank and stray lines.
// On 0 the keyword's first byte is in *c.
LONG PARSEROBJ_FindKeyword(PARSEROBJ* parser, CURSOR* s, BYTE* c) {
  for (;;) {
    parser->entryStart = s->pos;
    LONG result = Take(s, c);
    if (result != PPDERR_OK) return result;
    if (Has(*c, CC_EOL)) continue;
    if (*c == '*') {
      result = Take(s, c);
      if (result != PPDERR_OK) return result;
      if (*c != '%') {
        if (Has(*c, CC_KEYWORD)) return PPDERR_OK;
        parser->reason = "no keyword after '*'";
        return PPDERR_SYNTAX;
      }
    }
    result = SkipToLineEnd(s);
    if (result != PPDERR_OK) return result;
  }
}

LONG PARSEROBJ_ParseKeyword(PARSEROBJ* parser, CURSOR* s, BYTE* c) {
  LONG result = TakeClassRun(&parser->keyword, s, c, CC_KEYWORD);
  if (result == PPDERR_MEMORY) parser->reason = "keyword longer than 40 bytes";
  return result;
}

LONG PARSEROBJ_ParseOption(PARSEROBJ* parser, CURSOR* s, BYTE* c) {
  LONG result = TakeClassRun(&parser->option, s, c, CC_OPTION);
  if (result == PPDERR_MEMORY) parser->reason = "option keyword longer than 40 bytes";
  if (result == PPDERR_SYNTAX) parser->reason = "bad option keyword";
  return result;
}

LONG PARSEROBJ_ParseXlation(PARSEROBJ* parser, CURSOR* s, BYTE* c) {
  LONG result = Take(s, c);
  if (result != PPDERR_OK) return result;
  result = TakeClassRun(&parser->xlation, s, c, CC_XLATION);
  if (result == PPDERR_MEMORY) parser->reason = "translation longer than 250 bytes";
  if (result == PPDERR_SYNTAX) parser->reason = "empty translation";
  return result;
}

// Reads the value after ':'; *c is the colon on entry.
LONG PARSEROBJ_ParseValue(PARSEROBJ* parser, CURSOR* s, BYTE* c) {
  LONG result = Take(s, c);
  if (result == PPDERR_OK) result = SkipBlanks(s, c);
  if (result != PPDERR_OK) return result;
  parser->valueKind = VALUE_TEXT;
  if (*c == '"') {
    parser->valueKind = VALUE_QUOTED;
    if ((result = TakeQuotedRun(&parser->value, s, c)) == PPDERR_MEMORY) return result;
    if (result != PPDERR_OK) parser->reason = "quoted value not closed";
  } else {
    if (*c == '^') parser->valueKind = VALUE_SYMBOL;
    if ((result = TakeTextRun(&parser->value, s, c)) == PPDERR_MEMORY) return result;
  }
  parser->value.text[parser->value.length] = 0;
  if (result != PPDERR_OK) return result;
  if (!Has(*c, CC_EOL)) return SkipToLineEnd(s);
  return PPDERR_OK;
}

// The part of an entry after its keyword; *c is the byte after the keyword.
LONG PARSEROBJ_ParseRest(PARSEROBJ* parser, CURSOR* s, BYTE* c) {
  LONG result = SkipBlanks(s, c);
  if (result != PPDERR_OK) return result;
  if (Has(*c, CC_EOL)) return PPDERR_OK;
  if (*c != ':') {
    result = PARSEROBJ_ParseOption(parser, s, c);
    if (result == PPDERR_OK) result = SkipBlanks(s, c);
    if (result == PPDERR_OK && *c == '/') result = PARSEROBJ_ParseXlation(parser, s, c);
    if (result != PPDERR_OK) return result;
    if (*c != ':') {
      parser->reason = "missing ':'";
      return PPDERR_SYNTAX;
    }
  }
  return PARSEROBJ_ParseValue(parser, s, c);
}

}  // namespace

LONG PARSEROBJ_ReadEntry(PARSEROBJ* parser, FILEOBJ* source) {
  BUFOBJ_Reset(&parser->keyword);
  BUFOBJ_Reset(&parser->option);
  BUFOBJ_Reset(&parser->xlation);
  BUFOBJ_Reset(&parser->value);
  parser->valueKind = VALUE_NONE;
  parser->reason = nullptr;
  CURSOR s{source->pos, source->pos + source->left};
  BYTE c = 0;
  LONG result = PARSEROBJ_FindKeyword(parser, &s, &c);
  if (result == PPDERR_OK) {
    result = PARSEROBJ_ParseKeyword(parser, &s, &c);
    if (result == PPDERR_OK) result = PARSEROBJ_ParseRest(parser, &s, &c);
    if (result == PPDERR_EOF && parser->reason == nullptr) parser->reason = "last line has no line end";
  }
  // A faulty entry is dropped up to its line end, so reading resumes at the
  // next line.
  if (result == PPDERR_SYNTAX && !Has(c, CC_EOL)) {
    LONG skip = SkipToLineEnd(&s);
    if (skip != PPDERR_OK) result = skip;
  }
  source->left -= static_cast<DWORD>(s.pos - source->pos);
  source->pos = s.pos;
  return result;
}

LONG PARSEROBJ_ParseEntry(PARSEROBJ* parser, FILEOBJ* source) {
  const BYTE* from = source->pos;
  LONG result = PARSEROBJ_ReadEntry(parser, source);
  *source->crc = Crc16Run(*source->crc, from, static_cast<DWORD>(source->pos - from));
  return result;
}
