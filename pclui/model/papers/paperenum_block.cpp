// The growable movable global blocks of the paper enumerations: start, room
// for one more entry and its end mark, copy in, finish with the end mark.
#include "pclui/model/papers/paperenum_block.h"

#include <cstring>

// Tracks a movable block by its handle and a count of bytes in use. A null handle makes the later
// calls do nothing, so callers need no test for an unwanted list. Reserve must come before Put,
// which copies without checking capacity.
bool PaperBlockStart(PAPERBLOCK* block, DWORD step, bool wanted) {
  block->handle = nullptr;
  block->used = 0;
  block->step = step;
  if (!wanted) return true;
  block->handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, step);
  return block->handle != nullptr;
}

bool PaperBlockReserve(PAPERBLOCK* block, DWORD extra) {
  if (block->handle == nullptr) return true;
  DWORD capacity = static_cast<DWORD>(GlobalSize(block->handle));
  // With step 1024, 1022 bytes used and 4 extra, only 2 are free, so wanted becomes 2048.
  DWORD wanted = capacity;
  while (wanted - block->used < extra) wanted += block->step;
  if (wanted == capacity) return true;
  HGLOBAL grown = GlobalReAlloc(block->handle, wanted, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (grown == nullptr) return false;
  // Replaced only on success, because a failed GlobalReAlloc leaves the old handle valid and still
  // owned here.
  block->handle = grown;
  return true;
}

void PaperBlockPut(PAPERBLOCK* block, const void* bytes, DWORD count) {
  if (block->handle == nullptr || count == 0) return;
  BYTE* data = static_cast<BYTE*>(GlobalLock(block->handle));
  if (data == nullptr) return;
  memcpy(data + block->used, bytes, count);
  GlobalUnlock(block->handle);
  block->used += count;
}

void PaperBlockFinish(PAPERBLOCK* block, DWORD tail, HGLOBAL* out) {
  // *out is left unwritten here, so the caller must set it to NULL beforehand.
  if (block->handle == nullptr) return;
  if (out == nullptr) {
    PaperBlockDrop(block);
    return;
  }
  BYTE* data = static_cast<BYTE*>(GlobalLock(block->handle));
  if (data != nullptr) {
    memset(data + block->used, 0, tail);
    GlobalUnlock(block->handle);
  }
  *out = block->handle;
  // Ownership has passed to *out; a later drop must not free it.
  block->handle = nullptr;
}

void PaperBlockDrop(PAPERBLOCK* block) {
  if (block->handle == nullptr) return;
  GlobalFree(block->handle);
  block->handle = nullptr;
}
