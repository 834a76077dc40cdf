// Record lists: the binary format in which the PCL driver keeps its per-printer
// lists in printer data and in its font list files. A list is records one
// after the other, each {16-bit length, items {16-bit key, 16-bit data length
// + 5, data, one unused byte}, end item {0, 5, one unused byte}}, little-endian.
#pragma once

#include "byteorder.h"
#include "win/windows.h"

// Sizes of the format: an item's head (key and length), the bytes an item
// adds beyond its data, the end item, a record's length word, the largest
// record, and the smallest record (a length word and the end item).
inline constexpr DWORD kRecItemHead = 4;
inline constexpr DWORD kRecItemExtra = 5;
inline constexpr DWORD kRecEndItem = 5;
inline constexpr DWORD kRecLengthWord = 2;
inline constexpr DWORD kRecMaxRecord = 65535;
inline constexpr DWORD kRecMinRecord = kRecLengthWord + kRecEndItem;
// Room for the value name in a handle (31 characters and the NUL).
inline constexpr int kRecValueNameSize = 32;

// What an item of a given key must hold for a list to be read at all.
enum : WORD {
  kRecItemAny = 0,    // any bytes
  kRecItemText = 1,   // narrow text with its NUL inside the data
  kRecItemFixed = 2,  // exactly `size` bytes
};
typedef struct _RECITEMRULE {
  WORD key;
  WORD kind;
  WORD size;
} RECITEMRULE;
// The rules of one list; keys without a rule may hold anything.
typedef struct _RECLISTRULES {
  const RECITEMRULE* rules;
  DWORD count;
} RECLISTRULES;

// One open list. The bytes live in a movable global block kept locked while
// the handle is open; `cursor` is the offset of the current record (equal to
// `size` at the end).
typedef struct _RECLIST {
  LPSTR printerName;  // own copy (LocalAlloc); empty for a list read from a file
  CHAR valueName[kRecValueNameSize];
  HGLOBAL block;  // NULL while the list is empty
  LPBYTE data;    // the block's locked address
  DWORD cursor;
  DWORD size;
  BOOL changed;
  BOOL damaged;  // the stored bytes broke the format: only their sound records were read
} RECLIST, *HRECLIST;

// One item of a record to append: key (nonzero), data length and data.
typedef struct _RECITEM {
  WORD key;
  WORD length;
  const void* data;
} RECITEM;

// TRUE when `size` bytes at `bytes` are a well-formed list: every record
// length lies between 7 and the bytes left, every item chain ends with the
// end item exactly at its record's end, every item is at least 5 bytes and
// keeps inside its record, and each item with a rule in `rules` (may be NULL)
// holds what the rule asks. An empty list (size 0) is well formed.
BOOL RECLIST_CheckBytes(const BYTE* bytes, DWORD size, const RECLISTRULES* rules);

// Opens the list kept in the binary printer-data value `valueName` (at most
// 31 characters are kept) of the printer `printerName`, which is opened with
// PRINTER_ALL_ACCESS, else with default access, for the reads. An absent or
// empty value gives an empty list. A value that breaks the format
// (RECLIST_CheckBytes with `rules`, which may be NULL) gives a list of its
// sound records, in order: a record whose items break the format is left out
// and the records after it are read; a record length that cannot be one ends
// the list there. A value that is not REG_BINARY gives an empty list. Both
// are marked damaged, with ERROR_INVALID_DATA as the last error; the value
// stays as it is in printer data until the list is changed, when the kept
// records are written back with the change. Answers the handle with the
// cursor on the first record, or NULL when the printer cannot be opened, the
// value's size cannot be asked for, the value cannot be read (it is left
// stored as it is), or memory runs out (the error as the last error).
// RECLIST_Open is RECLIST_OpenChecked without rules.
HRECLIST RECLIST_Open(LPCSTR printerName, LPCSTR valueName);
HRECLIST RECLIST_OpenChecked(LPCSTR printerName, LPCSTR valueName, const RECLISTRULES* rules);

// A handle over a copy of `size` bytes read from elsewhere (a list file),
// checked as RECLIST_Open checks a value: bytes that break the format keep
// their sound records and mark the list damaged. Not bound to printer data:
// RECLIST_Close writes nothing for it. NULL when memory runs out.
HRECLIST RECLIST_FromBytes(const BYTE* bytes, DWORD size, const RECLISTRULES* rules);

// Writes a changed list bound to printer data back to its value (REG_BINARY,
// empty when the list is empty) through the printer opened with
// PRINTER_ALL_ACCESS, then frees the handle; NULL is ignored. Answers TRUE
// when nothing needed writing or the value was written, FALSE with the error
// as the last error when the printer could not be opened for changing (a
// user without the right) or the spooler refused the write; the stored value
// is then what it was.
BOOL RECLIST_Close(HRECLIST list);
// Frees the handle and its block without writing anything; NULL is ignored.
void RECLIST_Free(HRECLIST list);

// Cursor moves. First: to the first record, nonzero when there is one. Next:
// 0 when the cursor is at the end already; else moves past the current
// record and answers nonzero when a record follows.
BOOL RECLIST_First(HRECLIST list);
BOOL RECLIST_Next(HRECLIST list);

// The first item of the current record with `key` (nonzero): its data address
// (inside the block, valid until the list changes) in *data, and with the Ex
// form its data length in *length; answers nonzero. 0 with NULL (and length
// 0) when the cursor is at the end or no such item comes before the end item.
BOOL RECLIST_FindItem(HRECLIST list, WORD key, const BYTE** data);
BOOL RECLIST_FindItemEx(HRECLIST list, WORD key, const BYTE** data, WORD* length);

// Removes the current record; the cursor then stands on the record that
// followed it. The block shrinks (or is kept as it is when it cannot) and is
// freed when the list becomes empty. Nothing at the end of the list.
void RECLIST_DeleteRecord(HRECLIST list);
// Removes every record and marks the list changed; nothing when it is empty
// already, unless it is damaged (then the empty list is to be written).
void RECLIST_Clear(HRECLIST list);
// Appends one record of `count` items; the cursor then stands on it. Answers
// 1, or 0 (the list unchanged) for a count of 0, a NULL array, an item with
// key 0 or with data missing, a record above 65535 bytes, or no memory.
BOOL RECLIST_AppendRecord(HRECLIST list, DWORD count, const RECITEM* items);

// The list's bytes (NULL when empty) and their count, valid until it changes.
const BYTE* RECLIST_Bytes(HRECLIST list, DWORD* size);
