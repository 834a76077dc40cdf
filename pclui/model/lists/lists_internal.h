// Helpers shared by the list files of lists.h and fontfiles.h: reading
// items, seeking records by id or name, id bitmaps, and the growable
// caller-owned blocks of the enumerations.
#pragma once

#include <bitset>

#include "pclui/model/store/reclist.h"

// Keys of the id and name items that every list has.
inline constexpr WORD kListIdKey = 1;
inline constexpr WORD kListNameKey = 2;
// Ids are 15-bit; id 0 is never given out.
using ListIdBits = std::bitset<32768>;

// The 16-bit item `key` of the current record into *value (list rules make
// such items exactly 2 bytes); FALSE when absent.
bool ListWord(HRECLIST list, WORD key, WORD* value);
// The text item `key` of the current record, or NULL.
LPCSTR ListText(HRECLIST list, WORD key);
// Whether the current record's id is `id` (0 and 0xFFFF match any when
// `anyId`) and its name is `name` (NULL or empty matches any).
bool ListRecordMatches(HRECLIST list, WORD id, LPCSTR name, bool anyId);
// Moves to the first record that matches; FALSE when none.
bool ListSeek(HRECLIST list, WORD id, LPCSTR name, bool anyId);
// Bits of every record's id, with bit 0 set.
void ListUsedIds(HRECLIST list, ListIdBits* used);
// The lowest id of first..first+count-1 not used by the first `count`
// records; 0 when all are used.
WORD ListFreeIdInRange(HRECLIST list, WORD first, WORD count);
// Copies `text` (NULL as empty) into a field of `size` bytes, cut to fit
// and NUL-terminated.
void ListCopyText(LPSTR field, int size, LPCSTR text);
// Whether a name is given: not NULL and not empty.
inline bool ListHasName(LPCSTR name) { return name != nullptr && name[0] != '\0'; }
// A name field of `size` bytes as text of at most size - 1 characters.
void ListFieldText(const CHAR* field, int size, CHAR* out);

// A growable caller-owned movable block: `step` bytes at first and grown
// by `step`; NULL handle after a failed first allocation.
typedef struct _LISTBLOCK {
  HGLOBAL handle;
  LPBYTE data;
  DWORD used;
  DWORD capacity;
  DWORD step;
} LISTBLOCK;
// Starts a block when `wanted`; FALSE when its first allocation fails.
bool ListBlockStart(LISTBLOCK* block, DWORD step, bool wanted);
// Makes room for `extra` more bytes beyond those used (a block not wanted
// always has room); FALSE when it cannot grow.
bool ListBlockReserve(LISTBLOCK* block, DWORD extra);
// Appends bytes (room reserved before).
void ListBlockPut(LISTBLOCK* block, const void* bytes, DWORD count);
// Ends the block with `tail` zero bytes and hands its locked address to
// *out (when out is given), or frees it.
void ListBlockFinish(LISTBLOCK* block, DWORD tail, LPVOID* out);
// Frees a block that is not handed back.
void ListBlockDrop(LISTBLOCK* block);

// Fills the `extraSize` bytes of an enumeration's third block for the
// current record; false leaves the record out.
typedef bool (*LISTEXTRAPROC)(HRECLIST list, void* context, BYTE* extra);
// Lists every record with an id and a name: ids (16-bit, 1 KB blocks, ended
// by 0), names (a multi-string, 4 KB blocks, ended by an empty string) and,
// with `proc`, `extraSize` bytes a record (blocks of `extraStep` bytes, ended
// by `extraSize` zero bytes). Any out pointer may be NULL. A block that
// cannot grow ends the list with the complete entries; a failed first
// allocation gives NULL blocks and 0. Answers the count.
WORD ListEnumerate(HRECLIST list, LPWORD* ids, LPSTR* names, LPVOID* extras, DWORD extraSize, DWORD extraStep,
                   LISTEXTRAPROC proc, void* context);
// The id of the first record named `name` whose id is nonzero; 0 when none.
WORD ListIdByName(HRECLIST list, LPCSTR name);
