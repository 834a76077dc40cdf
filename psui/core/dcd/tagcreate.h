// The DCD tag writer: one growable GlobalAlloc buffer per open level (at most
// 20), each holding the record open on that level; a closed child is copied
// to the end of its parent's body. Records are {id, length, body} with
// little-endian words and the length counting the 8-byte head.
#pragma once

#include "win/windows.h"

// The deepest nesting a block may have (the root is level 1).
inline constexpr WORD kTagMaxLevels = 20;
// Growth steps of a level's buffer: the root's and every other record's.
inline constexpr DWORD kTagRootGrowth = 5120;
inline constexpr DWORD kTagItemGrowth = 255;

// One open level: its buffer (a fixed GlobalAlloc block that begins with the
// open record's head), the bytes used (the record's length), the buffer's
// capacity and the growth step.
typedef struct _TagItemCntrl {
  LPBYTE buffer;
  DWORD used;
  DWORD capacity;
  DWORD growth;
} TagItemCntrl;

// The writer. `refused` counts the levels that TagCreate_Create refused for
// depth (they hold no record) so that each refused open is still matched by
// one TagCreate_Close and the levels below stay balanced.
typedef struct _TagCreateCntrl {
  WORD depth;
  WORD refused;
  TagItemCntrl items[kTagMaxLevels];
} TagCreateCntrl;
static_assert(sizeof(TagItemCntrl) == 16 && sizeof(TagCreateCntrl) == 4 + 20 * 16);

// A new zeroed writer (GlobalAlloc), freed with TagCreate_FreeCntrlAll or
// TagCreate_FreeCntrlPtr; null when memory runs out.
TagCreateCntrl* TagCreate_InitCntrl();

// Opens a record {id, 8} one level below the innermost open one (the first
// call opens the root), with `growth` as its level's growth step. Every call
// must be matched by one TagCreate_Close, whether it succeeded or not: 0 for
// a null writer or a growth of 0 (nothing opened), 0 when 20 levels are
// already open (counted as refused) or when the 8 bytes cannot be allocated
// (the level is opened empty, so nothing can be added to it and it is never
// appended to its parent); 1 otherwise.
BOOL TagCreate_Create(TagCreateCntrl* writer, DWORD id, DWORD growth);

// Appends `length` bytes to the body of the innermost open record; its length
// grows by as much. 0 for a null writer or data, a length of 0, no open
// record, or when the buffer cannot grow: the record is then dropped (it is
// left out of its parent) while its level stays open until closed.
BOOL TagCreate_AddData(TagCreateCntrl* writer, DWORD length, const void* data);

// Appends the whole innermost record (head and body as they are now) to the
// body of its parent, which grows by its length; the record stays open. 0
// unless 2 to 20 levels are open and both records exist, or when the parent
// cannot grow (the child is then left out and the parent is unchanged).
BOOL TagCreate_AddTagToParentTag(TagCreateCntrl* writer);

// Closes the innermost level: its record's bytes are zeroed, used and growth
// become 0 and the buffer stays for the next record on that level. A refused
// level is closed first; nothing happens when no level is open.
VOID TagCreate_Close(TagCreateCntrl* writer);

// The innermost open level's buffer and bytes used (with only the root open:
// the block); null and 0 when no level is open.
LPBYTE TagCreate_GetMemPointer(TagCreateCntrl* writer);
DWORD TagCreate_GetSize(TagCreateCntrl* writer);

// Frees the buffers of all 20 levels and the writer (null is ignored).
VOID TagCreate_FreeCntrlAll(TagCreateCntrl* writer);
// Frees the buffers of levels 2 to 20 and the writer but not the root's
// buffer, which has been handed out as the block.
VOID TagCreate_FreeCntrlPtr(TagCreateCntrl* writer);
// Frees one level's buffer and zeroes its control.
VOID TagCreate_FreeItemCntrlAll(TagItemCntrl* item);

// Makes room for `n` more bytes on a level: a buffer of the growth step (or
// n plus the step when n is not below it) when there is none, else a
// reallocation to used + n + growth when the room left is not above n. 0 when
// the allocation fails or the size would pass 32 bits; the old buffer is then
// kept as it was.
BOOL AllocTagItemSpace(TagItemCntrl* item, DWORD n);
