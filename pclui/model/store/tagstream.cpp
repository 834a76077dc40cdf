// The PCL tag stream: chunks are written into one growable buffer and their
// lengths patched when closed; a block is read in place, each chunk entered
// only when its head and its whole length lie inside its parent.
#include "pclui/model/store/tagstream.h"

#include <cstring>

#include "dcd_ids.h"

namespace {

// Each slot carries one of these modes, and it decides which calls accept the chunk: a chunk
// opened for writing refuses Read, Peek and Rewind, and one entered for reading refuses Write and
// DiscardChunk.
constexpr WORD kModeRead = 0;
constexpr WORD kModeWrite = 1;
// Values of errorState, for a failed reallocation of the control block or a failure of the data
// buffer. No function here resets it, so after either one every call that goes through Usable
// fails.
constexpr WORD kErrorControl = 1;
constexpr WORD kErrorBuffer = 2;

// The stream behind the variable, or null when it cannot be used.
TAGSTREAM* Usable(PTAGSTREAM* stream) {
  if (stream == nullptr || *stream == nullptr || (*stream)->errorState != 0) return nullptr;
  return *stream;
}

// Slots are named by their byte offset from the start of the control block, because growing the
// block may move it. Offset 0 is the block's own header, so it can serve as the end of a list.
TAGSLOT* SlotAt(TAGSTREAM* s, WORD offset) {
  return reinterpret_cast<TAGSLOT*>(reinterpret_cast<LPBYTE>(s) + offset);
}

// The address of a locked movable block after it was reallocated (its lock
// count is left as it was).
LPBYTE LockedAddress(HGLOBAL handle) {
  // GlobalLock yields the current address but raises the lock count, so the unlock that follows
  // takes back just that one.
  auto address = static_cast<LPBYTE>(GlobalLock(handle));
  GlobalUnlock(handle);
  return address;
}

}  // namespace

// A slot is on one list at a time, the free list or the stack of open chunks, since both use its
// single link field.
void TAGSTREAM_PushSlot(TAGSTREAM* s, WORD* list, WORD offset) {
  SlotAt(s, offset)->link = *list;
  *list = offset;
}

WORD TAGSTREAM_PopSlot(TAGSTREAM* s, WORD* list) {
  WORD offset = *list;
  if (offset != 0) *list = SlotAt(s, offset)->link;
  return offset;
}

// May move the control block and then updates *stream, so a TAGSTREAM or TAGSLOT pointer taken
// before the call must be fetched again.
BOOL TAGSTREAM_AddSlots(PTAGSTREAM* stream, WORD count) {
  TAGSTREAM* s = *stream;
  DWORD required = sizeof(TAGSTREAM) + 8 * (static_cast<DWORD>(s->slotCount) + count);
  // Reaching the limit does not set errorState: the call that needed a slot fails, but the stream
  // stays usable.
  if (required >= kTagStreamControlLimit) return FALSE;
  HGLOBAL handle = GlobalHandle(s);
  DWORD size = static_cast<DWORD>(GlobalSize(handle));
  if (size < required) {
    if (GlobalReAlloc(handle, required, GMEM_MOVEABLE) == nullptr) {
      // A failed reallocation leaves the old block in place, so the error can still be recorded
      // through s.
      s->errorState = kErrorControl;
      return FALSE;
    }
    s = *stream = reinterpret_cast<TAGSTREAM*>(LockedAddress(handle));
    size = required;
  }
  DWORD end = sizeof(TAGSTREAM) + 8 * static_cast<DWORD>(s->slotCount);
  // All the room up to size becomes slots, which may be more than count when the block was already
  // larger than required.
  for (; size - end >= sizeof(TAGSLOT); end += sizeof(TAGSLOT)) {
    TAGSTREAM_PushSlot(s, &s->freeList, static_cast<WORD>(end));
    SlotAt(s, static_cast<WORD>(end))->mode = kModeRead;
    ++s->slotCount;
  }
  return TRUE;
}

// Tries to grow the free list only when it is empty. An answer of 0 means no slot, and the caller
// must reload its stream pointer in either case.
WORD TAGSTREAM_TakeSlot(PTAGSTREAM* stream) {
  if ((*stream)->freeList == 0 && !TAGSTREAM_AddSlots(stream, kTagStreamSlotStep)) return 0;
  return TAGSTREAM_PopSlot(*stream, &(*stream)->freeList);
}

// Makes room for count more bytes after dataEnd without advancing it. The buffer may move, so
// addresses into it hold only until the next call.
BOOL TAGSTREAM_Reserve(TAGSTREAM* s, DWORD count) {
  if (s->buffer == nullptr) {
    DWORD size = count > kTagStreamFirstBuffer ? count : kTagStreamFirstBuffer;
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    s->buffer = handle != nullptr ? static_cast<LPBYTE>(GlobalLock(handle)) : nullptr;
    if (s->buffer == nullptr) {
      if (handle != nullptr) GlobalFree(handle);
      s->errorState = kErrorBuffer;
      return FALSE;
    }
    return TRUE;
  }
  HGLOBAL handle = GlobalHandle(s->buffer);
  DWORD size = static_cast<DWORD>(GlobalSize(handle));
  // The subtraction cannot wrap, because dataEnd never exceeds the allocated size: writers reserve
  // first, and Attach checks the block's size.
  if (size - s->dataEnd >= count) return TRUE;
  DWORD step = count > kTagStreamGrowth ? count : kTagStreamGrowth;
  if (step > 0xFFFFFFFFu - size || GlobalReAlloc(handle, size + step, GMEM_MOVEABLE) == nullptr) {
    s->errorState = kErrorBuffer;
    return FALSE;
  }
  s->buffer = LockedAddress(handle);
  return TRUE;
}

namespace {

// The slot of the innermost open chunk when it is in `mode`, else null.
TAGSLOT* Innermost(TAGSTREAM* s, WORD mode) {
  if (s->openStack == 0) return nullptr;
  TAGSLOT* slot = SlotAt(s, s->openStack);
  return slot->mode == mode ? slot : nullptr;
}

// The end (offset past the last byte) of a chunk being read.
DWORD ReadChunkEnd(const TAGSTREAM* s, const TAGSLOT* slot) {
  // The stored length counts the head too, so it is added to the chunk's start and not to its
  // payload. A chunk at 16 with length 13 ends at 29.
  return slot->offset + Get32Le(s->buffer + slot->offset + 4);
}

}  // namespace

BOOL TAGSTREAM_Create(PTAGSTREAM* stream) {
  if (stream == nullptr) return FALSE;
  *stream = nullptr;
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kTagStreamInitialSize);
  auto s = handle != nullptr ? static_cast<TAGSTREAM*>(GlobalLock(handle)) : nullptr;
  if (s == nullptr) {
    if (handle != nullptr) GlobalFree(handle);
    return FALSE;
  }
  *stream = s;
  (void)TAGSTREAM_AddSlots(stream, kTagStreamSlotStep);
  // Succeeds even if no slot could be added; a later OpenChunk or EnterChunk then fails instead.
  return TRUE;
}

BOOL TAGSTREAM_Free(PTAGSTREAM* stream) {
  // Does not go through Usable, so a stream in the error state can still be freed. A buffer still
  // held, attached ones included, goes with it.
  if (stream == nullptr || *stream == nullptr) return FALSE;
  if ((*stream)->buffer != nullptr) GlobalFree(GlobalHandle((*stream)->buffer));
  GlobalFree(GlobalHandle(*stream));
  *stream = nullptr;
  return TRUE;
}

BOOL TAGSTREAM_OpenChunk(PTAGSTREAM* stream, DWORD tag) {
  if (Usable(stream) == nullptr) return FALSE;
  WORD offset = TAGSTREAM_TakeSlot(stream);
  // Read only after TakeSlot, which may have moved the control block.
  TAGSTREAM* s = *stream;
  if (offset == 0) return FALSE;
  if (s->dataEnd > 0xFFFFFFFFu - kDcdHeadSize || !TAGSTREAM_Reserve(s, kDcdHeadSize)) {
    TAGSTREAM_PushSlot(s, &s->freeList, offset);
    return FALSE;
  }
  Put32Le(s->buffer + s->dataEnd, tag);
  // The length covers just the head for now; CloseChunk patches in the real one.
  Put32Le(s->buffer + s->dataEnd + 4, kDcdHeadSize);
  TAGSLOT* slot = SlotAt(s, offset);
  slot->mode = kModeWrite;
  slot->offset = s->dataEnd;
  s->dataEnd += kDcdHeadSize;
  TAGSTREAM_PushSlot(s, &s->openStack, offset);
  return TRUE;
}

BOOL TAGSTREAM_Write(PTAGSTREAM* stream, const void* data, DWORD count) {
  TAGSTREAM* s = Usable(stream);
  // Bytes can go only into an open write chunk, never to the top level of the stream.
  if (s == nullptr || Innermost(s, kModeWrite) == nullptr) return FALSE;
  if (count == 0) return TRUE;
  if (data == nullptr || count > 0xFFFFFFFFu - s->dataEnd || !TAGSTREAM_Reserve(s, count)) return FALSE;
  std::memcpy(s->buffer + s->dataEnd, data, count);
  s->dataEnd += count;
  return TRUE;
}

BOOL TAGSTREAM_CloseChunk(PTAGSTREAM* stream) {
  TAGSTREAM* s = Usable(stream);
  if (s == nullptr || s->openStack == 0) return FALSE;
  WORD offset = TAGSTREAM_PopSlot(s, &s->openStack);
  TAGSLOT* slot = SlotAt(s, offset);
  if (slot->mode == kModeWrite) {
    // With the chunk opened at 16 and dataEnd now 29, the length stored is 13, nested chunks
    // included.
    Put32Le(s->buffer + slot->offset + 4, s->dataEnd - slot->offset);
  } else {
    // Jumps to the chunk's end whatever was read, so a reader may skip unknown or partly read
    // content.
    s->readPos = ReadChunkEnd(s, slot);
  }
  TAGSTREAM_PushSlot(s, &s->freeList, offset);
  return TRUE;
}

BOOL TAGSTREAM_DiscardChunk(PTAGSTREAM* stream) {
  TAGSTREAM* s = Usable(stream);
  TAGSLOT* slot = s != nullptr ? Innermost(s, kModeWrite) : nullptr;
  if (slot == nullptr) return FALSE;
  // Cutting dataEnd back to the chunk's head also drops the closed chunks nested in it, as they
  // were written after that head.
  s->dataEnd = slot->offset;
  TAGSTREAM_PushSlot(s, &s->freeList, TAGSTREAM_PopSlot(s, &s->openStack));
  return TRUE;
}

BOOL TAGSTREAM_EnterChunk(PTAGSTREAM* stream, LPDWORD tag) {
  if (tag != nullptr) *tag = 0;
  TAGSTREAM* s = Usable(stream);
  if (s == nullptr || tag == nullptr || s->buffer == nullptr) return FALSE;
  // At the top level the block's end bounds the chunk; inside an entered chunk the parent's end
  // does. With limit 40 and p 30, a length of 12 is refused because only 10 bytes remain.
  DWORD limit = s->dataEnd;
  if (s->openStack != 0) {
    TAGSLOT* parent = Innermost(s, kModeRead);
    if (parent == nullptr) return FALSE;
    limit = ReadChunkEnd(s, parent);
  }
  DWORD p = s->readPos;
  if (p > limit || limit - p < kDcdHeadSize) return FALSE;
  DWORD length = Get32Le(s->buffer + p + 4);
  // A length below the head ends the parent, so that reading always advances.
  if (length < kDcdHeadSize || length > limit - p) return FALSE;
  WORD offset = TAGSTREAM_TakeSlot(stream);
  s = *stream;
  if (offset == 0) return FALSE;
  TAGSLOT* slot = SlotAt(s, offset);
  slot->mode = kModeRead;
  slot->offset = p;
  TAGSTREAM_PushSlot(s, &s->openStack, offset);
  s->readPos = p + kDcdHeadSize;
  *tag = Get32Le(s->buffer + p);
  return TRUE;
}

// Copies at most what is left of the innermost chunk, so a short count marks its end. Reading goes
// on from readPos, hence after any nested chunk already closed.
DWORD TAGSTREAM_Read(PTAGSTREAM* stream, void* destination, DWORD count) {
  TAGSTREAM* s = Usable(stream);
  TAGSLOT* slot = s != nullptr ? Innermost(s, kModeRead) : nullptr;
  if (slot == nullptr || destination == nullptr) return 0;
  DWORD end = ReadChunkEnd(s, slot);
  DWORD unread = s->readPos < end ? end - s->readPos : 0;
  DWORD copied = count < unread ? count : unread;
  if (copied != 0) std::memcpy(destination, s->buffer + s->readPos, copied);
  s->readPos += copied;
  return copied;
}

// Gives the whole payload from its start, whatever has been read, and does not move readPos. The
// pointer goes straight into the stream's buffer and must not outlive it.
DWORD TAGSTREAM_Peek(PTAGSTREAM* stream, const BYTE** data) {
  if (data != nullptr) *data = nullptr;
  TAGSTREAM* s = Usable(stream);
  TAGSLOT* slot = s != nullptr ? Innermost(s, kModeRead) : nullptr;
  if (slot == nullptr || data == nullptr) return 0;
  *data = s->buffer + slot->offset + kDcdHeadSize;
  // Cannot wrap, since EnterChunk refuses a length smaller than the head.
  return Get32Le(s->buffer + slot->offset + 4) - kDcdHeadSize;
}

BOOL TAGSTREAM_Rewind(PTAGSTREAM* stream) {
  TAGSTREAM* s = Usable(stream);
  if (s == nullptr) return FALSE;
  if (s->openStack == 0) {
    s->readPos = 0;
    return TRUE;
  }
  TAGSLOT* slot = Innermost(s, kModeRead);
  if (slot == nullptr) return FALSE;
  s->readPos = slot->offset + kDcdHeadSize;
  return TRUE;
}

// On success the block becomes the stream's buffer, to be freed by TAGSTREAM_Free unless it is
// detached first. It must be a global memory block, and a stream that already has a buffer refuses
// it.
BOOL TAGSTREAM_Attach(PTAGSTREAM* stream, LPBYTE block, DWORD size) {
  TAGSTREAM* s = Usable(stream);
  if (s == nullptr || block == nullptr || size == 0 || s->buffer != nullptr) return FALSE;
  HGLOBAL handle = GlobalHandle(block);
  if (handle == nullptr || GlobalSize(handle) < size) return FALSE;
  s->buffer = block;
  s->dataEnd = size;
  s->readPos = 0;
  return TRUE;
}

// Hands the buffer to the caller, who must free it, and leaves the stream empty for reuse. Close
// written chunks first: those still open are dropped without their lengths being patched.
LPBYTE TAGSTREAM_Detach(PTAGSTREAM* stream, LPDWORD size) {
  if (size != nullptr) *size = 0;
  TAGSTREAM* s = Usable(stream);
  if (s == nullptr) return nullptr;
  while (s->openStack != 0) TAGSTREAM_PushSlot(s, &s->freeList, TAGSTREAM_PopSlot(s, &s->openStack));
  LPBYTE buffer = s->buffer;
  if (size != nullptr) *size = s->dataEnd;
  s->buffer = nullptr;
  s->readPos = 0;
  s->dataEnd = 0;
  return buffer;
}

// Writes id { wrapper { bytes, code page } }, with the code widened to four bytes. Empty text
// writes nothing and still answers 1; a failed step answers -1 and stops the chain there.
short WriteStringItem(PTAGSTREAM* stream, _DVCFGCONTEXT* /*context*/, DWORD id, WORD code, const void* text,
                      DWORD length) {
  if (length == 0) return 1;
  BYTE word[4];
  Put32Le(word, code);
  bool ok = TAGSTREAM_OpenChunk(stream, id) && TAGSTREAM_OpenChunk(stream, kDcdStringWrapperId) &&
            TAGSTREAM_OpenChunk(stream, kDcdStringBytesId) && TAGSTREAM_Write(stream, text, length) &&
            TAGSTREAM_CloseChunk(stream) && TAGSTREAM_OpenChunk(stream, kDcdStringCodePageId) &&
            TAGSTREAM_Write(stream, word, sizeof(word)) && TAGSTREAM_CloseChunk(stream) &&
            TAGSTREAM_CloseChunk(stream) && TAGSTREAM_CloseChunk(stream);
  return ok ? 1 : -1;
}

namespace {

// Reads the nested string form inside the wrapper chunk being read: the text
// of its last chunk {1} and the code of chunk {2}; the text's byte count.
DWORD ReadNestedString(PTAGSTREAM* stream, LPWORD code, LPBYTE buffer, DWORD size) {
  DWORD count = 0;
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    if (tag == kDcdStringBytesId) {
      count = TAGSTREAM_Read(stream, buffer, size);
    } else if (tag == kDcdStringCodePageId) {
      // Zeroed first, so a chunk shorter than four bytes still gives a defined number: the bytes
      // E4 04 alone read as 0x04E4.
      BYTE word[4] = {};
      if (TAGSTREAM_Read(stream, word, sizeof(word)) != 0 && code != nullptr) *code = static_cast<WORD>(Get32Le(word));
    }
    // Closing moves past the chunk, so unknown tags and text beyond the buffer's size are skipped.
    if (!TAGSTREAM_CloseChunk(stream)) return 0;
  }
  return count;
}

}  // namespace

// Expects the item's chunk to be entered already and leaves it open for the caller to close. No
// NUL is added, so the returned count is the only measure of the text.
DWORD ReadStringItem(PTAGSTREAM* stream, LPWORD code, LPBYTE buffer, DWORD size) {
  if (code != nullptr) *code = 0;
  if (buffer == nullptr || size == 0) return 0;
  const BYTE* payload = nullptr;
  DWORD payloadSize = TAGSTREAM_Peek(stream, &payload);
  if (payload == nullptr || !TAGSTREAM_Rewind(stream)) return 0;
  DWORD tag = 0;
  // The payload's first four bytes tell the two forms apart: the wrapper's tag means nested
  // chunks, anything else is plain text, for which the code stays 0.
  if (payloadSize > 4 && Get32Le(payload) == kDcdStringWrapperId) {
    if (!TAGSTREAM_EnterChunk(stream, &tag)) return 0;
    DWORD count = ReadNestedString(stream, code, buffer, size);
    return TAGSTREAM_CloseChunk(stream) ? count : 0;
  }
  return TAGSTREAM_Read(stream, buffer, size);
}
