// The lowest layer of the PPD parser: character classes, the running CRC-16,
// the block heap, bounded buffers, the tokeniser that splits PPD text into
// entries (*Keyword Option/Translation: value) and the value readers.
#pragma once

#include <array>

#include "psui/core/ppd/ppdindex.h"
#include "psui/core/ppd/ppdtypes.h"

// Character class bits of charTable.
inline constexpr BYTE CC_TEXT = 0x01;
inline constexpr BYTE CC_KEYWORD = 0x02;
inline constexpr BYTE CC_OPTION = 0x04;
inline constexpr BYTE CC_XLATION = 0x08;
inline constexpr BYTE CC_BLANK = 0x10;
inline constexpr BYTE CC_EOL = 0x20;
inline constexpr BYTE CC_HEXLETTER = 0x40;
inline constexpr BYTE CC_DIGIT = 0x80;

extern const std::array<BYTE, 256> charTable;
// CRC-16, polynomial 0x1021, most significant bit first.
extern const std::array<WORD, 256> Crc16Table;
// The CRC after n more bytes, as n steps of the table would give it.
WORD Crc16Run(WORD crc, const BYTE* bytes, DWORD n);

// Value kinds of an entry.
inline constexpr DWORD VALUE_NONE = 0;
inline constexpr DWORD VALUE_QUOTED = 2;
inline constexpr DWORD VALUE_SYMBOL = 3;
inline constexpr DWORD VALUE_TEXT = 4;

// One heap block: a 16-byte head followed by the data area.
struct BLOCKOBJ {
  DWORD size;
  DWORD free;
  PBYTE next;
  BLOCKOBJ* link;
};
static_assert(sizeof(BLOCKOBJ) == 16);

// A new zero-filled block with `size` data bytes, or null.
BLOCKOBJ* BLOCKOBJ_Create(DWORD size);
// Frees one block.
void BLOCKOBJ_Delete(BLOCKOBJ* block);
// A new heap whose first block (4080 data bytes) holds the heap's own cell;
// null when memory is short.
HEAPOBJ* HEAPOBJ_Create();
// n zeroed bytes inside the heap, or null when no block can be made. The
// first of the kHeapWalk newest blocks with room takes the request; when
// none has room, a new block of max(4080, n) data bytes does. n is
// rounded up to a multiple of 4 when the block has room for that, so
// allocations stay 4-aligned.
PVOID HEAPOBJ_Alloc(HEAPOBJ* heap, DWORD n);
inline constexpr int kHeapWalk = 16;
// Frees every block of the heap, the heap's cell included.
void HEAPOBJ_Delete(HEAPOBJ* heap);
// A heap copy of a NUL-terminated string, or null.
PSTR HEAPOBJ_StrDup(HEAPOBJ* heap, const char* text);

// The character source: bytes in memory, read in order through the CRC.
struct FILEOBJ {
  const BYTE* view;
  const BYTE* pos;
  DWORD left;
  WORD* crc;
};
static_assert(sizeof(FILEOBJ) == 16);

// Sets up a source over `size` bytes at `bytes` that updates *crc; the bytes
// stay the caller's.
void FILEOBJ_Init(FILEOBJ* source, const BYTE* bytes, DWORD size, WORD* crc);
// 0 and the next byte (the CRC updated), or -1 when no byte is left.
inline LONG FILEOBJ_GetChar(FILEOBJ* source, BYTE* out) {
  if (source->left == 0) return PPDERR_EOF;
  BYTE c = *source->pos++;
  source->left--;
  *source->crc = static_cast<WORD>(Crc16Table[((*source->crc >> 8) ^ c) & 0xFF] ^ (*source->crc << 8));
  *out = c;
  return PPDERR_OK;
}
// Takes the next n bytes (at most those left) through the CRC in order, as
// n calls of FILEOBJ_GetChar would.
void FILEOBJ_TakeRun(FILEOBJ* source, DWORD n);
// The 1-based line number of the byte at `at` inside the source's view.
DWORD FILEOBJ_LineOf(const FILEOBJ* source, const BYTE* at);

// A bounded character buffer; the storage holds maximum + 1 bytes.
struct BUFOBJ {
  DWORD maximum;
  DWORD length;
  PSTR text;
};

void BUFOBJ_Initialize(BUFOBJ* buffer, PSTR storage, DWORD maximum);
void BUFOBJ_Reset(BUFOBJ* buffer);
// Appends one byte; -4 when the buffer already holds its maximum.
LONG BUFOBJ_AddChar(BUFOBJ* buffer, BYTE c);
// Appends *current and reads on while the current byte has a bit of `mask`,
// then NUL-terminates. -3 when nothing was taken, else what stopped it (0,
// -1 or -4).
LONG BUFOBJ_GetString(BUFOBJ* buffer, FILEOBJ* source, BYTE* current, BYTE mask);
// Removes trailing blanks.
void BUFOBJ_StripTrailingSpaces(BUFOBJ* buffer);
// Copies the text into `dest` (room for length + 1), decoding <hex> runs;
// 0, or -3 for a bad digit, an odd digit count or an unclosed '<'.
LONG BUFOBJ_CopyStringHex(const BUFOBJ* buffer, PSTR dest);

inline constexpr DWORD KEYWORD_MAX = 40;
inline constexpr DWORD XLATION_MAX = 250;
inline constexpr DWORD VALUE_START = 1024;
inline constexpr int KEYWORD_COUNT = 87;

// The tokeniser's state for one entry, plus the per-parse bookkeeping: the
// keyword table's handled marks (kept here so that parses never share state)
// and what to report about the parse.
struct PARSEROBJ {
  BUFOBJ keyword;
  BUFOBJ option;
  BUFOBJ xlation;
  BUFOBJ value;
  DWORD valueKind;
  CHAR keywordStore[KEYWORD_MAX + 1];
  CHAR optionStore[KEYWORD_MAX + 1];
  CHAR xlationStore[XLATION_MAX + 1];
  BYTE handled[KEYWORD_COUNT];  // 1 once an entry's handler returned 0
  const BYTE* entryStart;       // first byte of the current entry's line
  const char* reason;           // why the last entry failed or was cut
  // The object's lists by keyword, with their last items: files with tens
  // of thousands of groups, options, fonts or constraints must not cost a
  // walk of a list per entry. Emptied at the start and end of each parse.
  LISTINDEX lists;
};

// A new tokeniser (a zero-filled GlobalAlloc block with a 1025-byte value
// block), or null.
PARSEROBJ* PARSEROBJ_Create();
void PARSEROBJ_Delete(PARSEROBJ* parser);
// Reads the next entry into the buffers and the value kind: 0 when one was
// read; -1 at the end of the text (also for an entry cut off before its last
// line end, with parser->reason set); -3 for a syntax error (the rest of the
// line is skipped); -4 for a keyword or option over 40 bytes, a translation
// over 250, or exhausted memory.
LONG PARSEROBJ_ParseEntry(PARSEROBJ* parser, FILEOBJ* source);
// PARSEROBJ_ParseEntry without the CRC: the source advances past the bytes
// the entry took, and the caller passes them through Crc16Run in order (the
// file loop does so once, over all the bytes read).
LONG PARSEROBJ_ReadEntry(PARSEROBJ* parser, FILEOBJ* source);
// Reads up to and including the next line-end byte.
LONG PARSEROBJ_SkipLine(FILEOBJ* source);

// {string, value} rows closed by a row with a null string.
struct STRTABLE {
  const char* text;
  WORD value;
};

// TRUE when `text` begins with `word` followed by NUL or a blank.
BOOL EqualWordString(const char* word, const char* text);
// The value of the first row matching `text`, TRUE; else the closing row's
// value and FALSE.
BOOL SearchStringTable(const STRTABLE* table, const char* text, WORD* value);
// "True" 1, "False" 0 (result 0); other text stores 0 and gives -3.
LONG GetBooleanValue(DWORD* out, const char* text);
// Optional '-', digits up to the first non-digit; negative stores 0; -3
// without a digit.
LONG GetIntegerValue(DWORD* out, const char* text);
// A PS real from [-]digits[.digits] (at most five fraction digits used,
// rounded to 1/256); negative stores 0; -3 without a digit.
LONG GetRealValue(PSREAL* out, const char* text);
// Copies the buffer onto the heap into *field unless *field is already set
// (the first value stays). Kind 2 decodes <hex> runs. 0, -3 or -4.
LONG GetStringValue(PSTR* field, const BUFOBJ* buffer, HEAPOBJ* heap, DWORD kind);
// Skips blanks, copies the next run of non-blank bytes (at most size - 1,
// the rest of the run skipped), leaves the cursor after the run and returns
// the number of bytes copied (0 when the text is used up).
DWORD GetWordStr(const char** cursor, DWORD size, PSTR out);
// The value 0-15 of a hexadecimal digit.
BYTE HexValue(BYTE c);
