// The element frames of the list items of a DCD block: an item chunk holding
// one {0x10000 element} chunk per list element, the walk over the elements
// of a chunk being read, the children of an element, and the value-code
// leaf {12, code, 0} that carries the 16-bit value of a macro or font file.
#pragma once

#include "dcd_ids.h"
#include "pclui/model/dcd/dvcfg.h"

// The element chunk id, and the value-code leaf's size.
inline constexpr DWORD kDvElementId = kDcdRepeatId;
inline constexpr DWORD kDvValueCodeSize = 12;

// Writes the children of element `index` of `list` into the element chunk
// that the frame opened: positive when the element is complete, 0 when it is
// left out (its chunk discarded), negative when the stream failed.
typedef short (*DVELEMENTWRITER)(PTAGSTREAM* stream, DVCFGCONTEXT* context, const void* list, WORD index);
// Applies the element chunk being read: positive when it was stored, 0 when
// it was left out, negative when the stream failed. `state` is the caller's.
typedef short (*DVELEMENTREADER)(PTAGSTREAM* stream, DVCFGCONTEXT* context, void* state);

// Writes chunk {id} with one element chunk per element 0 .. count - 1 in
// order, until one fails fatally. The item is kept when at least one
// element was written (a list whose last element is left out still travels)
// and discarded otherwise. 1 written, 0 nothing (also for a count of 0), -1
// when the stream failed.
short WriteDvElementList(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, WORD count,
                         DVELEMENTWRITER writer, const void* list);
// Hands every child chunk of the chunk being read whose upper 16 bits are 1
// to `reader`; other children are skipped. 1 when an element was stored, 0
// when none, -1 when the stream or a reader failed.
short ReadDvElementList(PTAGSTREAM* stream, DVCFGCONTEXT* context, DVELEMENTREADER reader, void* state);

// Called for each child chunk of the element being read with its tag, the
// stream positioned inside it; `state` is the caller's.
typedef void (*DVCHILDREADER)(PTAGSTREAM* stream, DWORD tag, void* state);
// Walks the children of the chunk being read; FALSE when a child cannot be
// left (a stream failure).
BOOL ReadDvChildren(PTAGSTREAM* stream, DVCHILDREADER reader, void* state);

// Writes a 4-byte number child (the value sign-extended from its type by the
// caller); 1, or -1 when the stream failed.
short WriteDvNumberChild(PTAGSTREAM* stream, DWORD id, LONG value);
// Writes a text child as a string item (nothing for an empty text); 1, or -1.
short WriteDvTextChild(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, LPCSTR text);
// Reads the number child being read: its low 32 bits (fewer payload bytes
// zero-extended) into *value; FALSE when it has no payload.
BOOL ReadDvNumberChild(PTAGSTREAM* stream, LONG* value);

// The value code of a 16-bit value (1 -> 39, 2 -> 40, 3 -> 41, 4 -> 48,
// 5 -> 49), 0 for other values; and the value of a code, 0 for other codes.
DWORD DvValueToCode(WORD value);
WORD DvCodeToValue(DWORD code);
// Writes the leaf {12, code, 0} of `value` as chunk {id}: 1, 0 when the
// value has no code (nothing written), -1 when the stream failed.
short WriteDvValueCode(PTAGSTREAM* stream, DWORD id, WORD value);
// The value of the leaf being read: at least 8 payload bytes whose first
// word is at least 8, then the code of the second word; 0 otherwise.
WORD ReadDvValueCode(PTAGSTREAM* stream);
