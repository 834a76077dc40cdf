// The PCL driver's tag stream: a growable writer and an in-place reader of
// DCD blocks (nested chunks {32-bit tag, 32-bit length including the 8-byte
// head, payload}) whose open chunks are kept as slots linked by byte offsets
// inside a movable control block, and the string items of the DCD.
#pragma once

#include <cstddef>

#include "win/windows.h"

// One slot: the offset of the next slot in its list, the mode (1 being
// written, 0 being read) and the offset of the chunk's head in the buffer.
typedef struct _TAGSLOT {
  WORD link;
  WORD mode;
  DWORD offset;
} TAGSLOT;
static_assert(sizeof(TAGSLOT) == 8);

// The control block (a locked movable global block; the slots follow the
// head). `errorState` is 0, 1 when growing the control block failed, 2 when
// the buffer could not be allocated or grown; once set, the stream refuses
// all work except TAGSTREAM_Free.
typedef struct _TAGSTREAM {
  LPBYTE buffer;
  DWORD readPos;
  DWORD dataEnd;
  WORD freeList;
  WORD openStack;
  WORD slotCount;
  WORD errorState;
} TAGSTREAM, *PTAGSTREAM;
static_assert(sizeof(TAGSTREAM) == 20 && offsetof(TAGSTREAM, freeList) == 12);
static_assert(offsetof(TAGSTREAM, errorState) == 18);

// Sizes: the control block as created (6 slots), slots added at a time, the
// limit the control block must stay below, the first buffer and its step.
inline constexpr DWORD kTagStreamInitialSize = 68;
inline constexpr WORD kTagStreamSlotStep = 6;
inline constexpr DWORD kTagStreamControlLimit = 65535;
inline constexpr DWORD kTagStreamFirstBuffer = 16384;
inline constexpr DWORD kTagStreamGrowth = 4096;

// Every operation takes the address of the variable that holds the stream,
// since the control block may move, and fails with 0 when that address or the
// stream is null or the stream's error state is set.

// Creates an empty stream with 6 free slots into *stream; 1, or 0 with
// *stream null when memory runs out.
BOOL TAGSTREAM_Create(PTAGSTREAM* stream);
// Frees the buffer (an attached block too) and the control block, also after
// an error, and nulls *stream; 1.
BOOL TAGSTREAM_Free(PTAGSTREAM* stream);

// Opens a chunk {tag, 8} at the end of the data; 1. 0 when no slot or no
// room for the head can be had.
BOOL TAGSTREAM_OpenChunk(PTAGSTREAM* stream, DWORD tag);
// Appends `count` bytes to the innermost chunk, which must be one being
// written; 1 (a count of 0 writes nothing), 0 when the data is null or the
// bytes cannot be reserved.
BOOL TAGSTREAM_Write(PTAGSTREAM* stream, const void* data, DWORD count);
// Leaves the innermost chunk: one being written gets its length patched;
// for one being read the read position moves past it. 0 when none is open.
BOOL TAGSTREAM_CloseChunk(PTAGSTREAM* stream);
// Drops the innermost chunk, which must be one being written, with all that
// was written inside it; 1.
BOOL TAGSTREAM_DiscardChunk(PTAGSTREAM* stream);

// Enters the chunk at the read position when its head lies inside the
// innermost chunk being read (or the data, with none open) and its length
// (at least 8) ends inside it too; 1 with its tag, else 0 with tag 0.
BOOL TAGSTREAM_EnterChunk(PTAGSTREAM* stream, LPDWORD tag);
// Copies at most `count` unread payload bytes of the innermost chunk (being
// read) to `destination`; the number copied, 0 when none.
DWORD TAGSTREAM_Read(PTAGSTREAM* stream, void* destination, DWORD count);
// The innermost chunk's (being read) whole payload: *data points at it and
// the result is its size; 0 with *data null when no chunk is being read.
DWORD TAGSTREAM_Peek(PTAGSTREAM* stream, const BYTE** data);
// Moves the read position to the start of the innermost chunk's payload, or
// to 0 with no chunk open; 0 when the innermost chunk is being written.
BOOL TAGSTREAM_Rewind(PTAGSTREAM* stream);

// Reads the caller's block in place: it must be a GlobalAlloc block (locked
// when movable) of at least `size` bytes, and it belongs to the stream from
// then on (TAGSTREAM_Free frees it). 0 for a null block, a size of 0 or past
// the block, or a stream that already holds a buffer.
BOOL TAGSTREAM_Attach(PTAGSTREAM* stream, LPBYTE block, DWORD size);
// Takes the buffer out: *size gets the data end; open chunks are dropped
// unpatched and the stream is left empty. The buffer (null when none) then
// belongs to the caller, who unlocks and frees it.
LPBYTE TAGSTREAM_Detach(PTAGSTREAM* stream, LPDWORD size);

// Stores the written bytes as the REG_BINARY value `valueName` of the
// printer's per-user key (reported to the uninstall log) unless
// `printerDataOnly`, and of its printer data; 1 when the stream held data
// (whatever the writes answered), else 0. `unused` is not read.
BOOL TAGSTREAM_SaveValue(PTAGSTREAM* stream, LPVOID unused, LPCSTR valueName, HANDLE printer, WORD printerDataOnly);
// Appends the stored value `valueName` to the stream for reading: the
// per-user copy (unless `printerDataOnly`) wins over the printer data. 1 when
// a value was loaded; 0 otherwise. A read that fails loads nothing and leaves
// both stored copies as they were.
BOOL TAGSTREAM_LoadValue(PTAGSTREAM* stream, LPVOID unused, LPCSTR valueName, HANDLE printer, WORD printerDataOnly);

// Internal operations. Slots are linked by their byte offsets in the control
// block. PushSlot puts the slot at `offset` on the list headed by *list;
// PopSlot takes the head of *list (0 when empty).
void TAGSTREAM_PushSlot(TAGSTREAM* s, WORD* list, WORD offset);
WORD TAGSTREAM_PopSlot(TAGSTREAM* s, WORD* list);
// Grows the control block by `count` slots (it may move: *stream is updated)
// and puts every new whole 8-byte place on the free list; 0 when it would
// reach 65535 bytes, or cannot be grown (error state 1).
BOOL TAGSTREAM_AddSlots(PTAGSTREAM* stream, WORD count);
// Pops a free slot, adding 6 first when none is free; 0 when none can be had.
WORD TAGSTREAM_TakeSlot(PTAGSTREAM* stream);
// Makes room for `count` more bytes after the data end: a first buffer of
// max(count, 16 KB), then growth by max(count, 4 KB); 0 with error state 2
// when the buffer cannot be allocated or grown.
BOOL TAGSTREAM_Reserve(TAGSTREAM* s, DWORD count);

// The conversion context of the settings table; string items do not read it.
struct _DVCFGCONTEXT;

// Writes the string item {id: {1: {1: text without NUL}, {2: 32-bit code}}};
// 1 (also for a length of 0: nothing written), -1 when the stream fails.
short WriteStringItem(PTAGSTREAM* stream, _DVCFGCONTEXT* context, DWORD id, WORD code, const void* text,
                      DWORD length);
// Reads the text of the string item being read into `buffer` (at most `size`
// bytes, no NUL added) and the code into *code (0 when absent): the nested
// form when the payload is longer than 4 bytes and begins with the word 1,
// else the whole payload as the text (the text may end in a NUL, as the
// PostScript driver writes it). The number of text bytes, 0 on failure.
DWORD ReadStringItem(PTAGSTREAM* stream, LPWORD code, LPBYTE buffer, DWORD size);
