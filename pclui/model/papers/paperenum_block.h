// The growable blocks of the paper enumerations: caller-owned movable global
// blocks that start at one step and grow by that step, and into which every
// entry is put only after room for it and for the block's end mark was made.
#pragma once

#include "win/windows.h"

// One block being filled: its handle (NULL when not wanted or after a failed
// first allocation), the bytes in use and the growth step.
typedef struct _PAPERBLOCK {
  HGLOBAL handle;
  DWORD used;
  DWORD step;
} PAPERBLOCK;

// Starts a block of `step` zeroed bytes when `wanted`; a block not wanted
// stays empty and takes every entry without storing it. FALSE when the
// first allocation fails.
bool PaperBlockStart(PAPERBLOCK* block, DWORD step, bool wanted);
// Makes room for `extra` bytes beyond those in use, growing the block by its
// step as often as needed; TRUE for a block not wanted, FALSE when it cannot
// grow (the block and its contents stay as they were).
bool PaperBlockReserve(PAPERBLOCK* block, DWORD extra);
// Puts `count` bytes after those in use; room must have been reserved.
void PaperBlockPut(PAPERBLOCK* block, const void* bytes, DWORD count);
// Writes `tail` zero bytes after the entries (reserved with the last entry,
// or part of the first step) and hands the unlocked handle to *out when
// `out` is given, else frees the block.
void PaperBlockFinish(PAPERBLOCK* block, DWORD tail, HGLOBAL* out);
// Frees a block that is not handed back; an empty block is ignored.
void PaperBlockDrop(PAPERBLOCK* block);
