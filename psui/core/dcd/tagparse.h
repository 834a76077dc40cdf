// The DCD tag reader: walks the records of a block in place (the caller's
// bytes are never copied or changed), one slot per entered level, at most 20.
// Every length is checked against what is left of the parent, so a malformed
// block ends the walk of the record it breaks and never reads past the block.
#pragma once

#include "win/windows.h"

#include "psui/core/dcd/tagcreate.h"

// One entered level: the record entered on it and the last child of that
// record that was entered (null before the first).
typedef struct _TagParseItemCntrl {
  const BYTE* record;
  const BYTE* lastChild;
} TagParseItemCntrl;

// The reader: the block, its size, the depth (0 to 20) and the slots.
// `rootEntered` makes the block's single root be entered once only, so a walk
// of the top level ends after it.
typedef struct _TagParseCntrl {
  const BYTE* block;
  DWORD size;
  WORD depth;
  WORD rootEntered;
  TagParseItemCntrl slots[kTagMaxLevels];
} TagParseCntrl;

// What the reader hands out for the record just entered: its id, its body
// (null when empty) and the body's length.
typedef struct _TagInfo {
  DWORD id;
  const BYTE* data;
  DWORD length;
} TagInfo;

// A new reader over the caller's block (not copied; it must outlive the
// reader), freed with TagParse_FreeCntrlAll; null for a null block, a size of
// 0 or when memory runs out.
TagParseCntrl* TagParse_InitCntrl(const BYTE* block, DWORD size);

// Enters the next record: the root at depth 0 (once), else the first or the
// next child of the innermost entered record. A record shorter than its head
// or one that would pass its parent's end (or the block's) is not entered: it
// ends the walk of its parent. Nothing is entered at depth 20. 1 with `info`
// filled, 0 with `info` zeroed when there is no further record.
BOOL TagParse_Open(TagParseCntrl* reader, TagInfo* info);

// Leaves the innermost entered record; the next TagParse_Open moves to its
// next sibling. Nothing happens at depth 0.
VOID TagParse_Close(TagParseCntrl* reader);

// Fills `info` from an entered record: its id, and its body and the body's
// length when the record is longer than its head (else null and 0).
VOID TagParse_GetTagInfoFromItemCntrl(const TagParseItemCntrl* slot, TagInfo* info);

// Frees the reader (not the block); null is ignored.
VOID TagParse_FreeCntrlAll(TagParseCntrl* reader);

// Copies a counted byte string into a field of `dstSize` bytes: srcSize bytes
// and a NUL when srcSize < dstSize; all of it when the sizes are equal and the
// source ends in NUL; otherwise, only with bit 0 of `flags`, dstSize - 1 bytes
// and a NUL (without it nothing is copied). 0 for a null or empty argument,
// else 1.
BOOL Tag_StrCpy(LPSTR dst, DWORD dstSize, const BYTE* src, DWORD srcSize, DWORD flags);

// String flags of the string sub-records: bit 2 the data is a string, bit 31
// it is wide (UTF-16), bit 29 it is ANSI (no effect).
inline constexpr DWORD kTagFlagData = 0x00000001;
inline constexpr DWORD kTagFlagString = 0x00000004;
inline constexpr DWORD kTagFlagAnsi = 0x20000000;
inline constexpr DWORD kTagFlagWide = 0x80000000;

// Results of ParseStringSubTag.
inline constexpr int kTagStringWhole = 0;
inline constexpr int kTagStringMissing = 1;
inline constexpr int kTagStringCut = 2;

// Reads a string sub-record, the reader being on its id-1 wrapper: the body
// of the wrapper's last non-empty id-1 child is the text (a NUL is supplied
// when it has none; the code-page leaf is skipped). A wide destination (bit
// 31 of `stringFlags`; `dstSize` in bytes) gets the text converted with the
// system ANSI code page, cut to dstSize / 2 - 1 characters and always
// terminated, *outLength its character count. An ANSI destination gets the
// bytes with their NUL, *outLength the count; a text longer than the field
// fills it whole without a NUL (fixed fields such as the PIN have none).
// kTagStringWhole, kTagStringCut when cut, kTagStringMissing when no text was
// found or an argument is null or 0 (a wide field below 2 bytes included).
int ParseStringSubTag(TagParseCntrl* reader, LPVOID dst, DWORD dstSize, LPDWORD outLength, DWORD reserved,
                      DWORD stringFlags);
