// The shared cursor operations of the printer-data lists and the helpers of
// lists_internal.h: item reads, record seeks, id bitmaps and enumeration
// blocks.
#include <cstring>

#include "pclui/model/lists/lists.h"
#include "pclui/model/lists/lists_internal.h"

// Thin cursor wrappers over the record list, followed by the helpers that the per-printer lists
// build on. Reads and seeks work on the list's current record, so a seek that succeeds leaves the
// cursor where later item reads or a delete apply. An enumeration walks the list once, filling up
// to three parallel growable global blocks: start, reserve, put, then finish or drop. A finished
// block stays locked and belongs to the caller, who releases it by address.
BOOL CloseRecordList(HRECLIST list) { return RECLIST_Close(list); }
BOOL FirstListRecord(HRECLIST list) { return RECLIST_First(list); }
BOOL NextListRecord(HRECLIST list) { return RECLIST_Next(list); }
void DeleteCurrentListRecord(HRECLIST list) { RECLIST_DeleteRecord(list); }

void FreeListBlock(LPVOID block) {
  if (block == nullptr) return;
  HGLOBAL handle = GlobalHandle(block);
  if (handle == nullptr) return;
  GlobalUnlock(handle);
  GlobalFree(handle);
}

bool ListWord(HRECLIST list, WORD key, WORD* value) {
  // Items shorter than two bytes count as missing; of longer ones only the first two bytes are
  // read.
  const BYTE* data = nullptr;
  WORD length = 0;
  if (!RECLIST_FindItemEx(list, key, &data, &length) || length < 2) return false;
  *value = Get16Le(data);
  return true;
}

// A NUL must lie within the item's length, so that callers can use strlen or lstrcmpiA without
// running past it. The result points at the list's data, not at a copy.
LPCSTR ListText(HRECLIST list, WORD key) {
  const BYTE* data = nullptr;
  WORD length = 0;
  if (!RECLIST_FindItemEx(list, key, &data, &length) || length == 0 || memchr(data, 0, length) == nullptr)
    return nullptr;
  return reinterpret_cast<LPCSTR>(data);
}

// With `anyId`, 0 and 0xFFFF are wildcards and a record without an id can match; otherwise they
// are compared literally.
bool ListRecordMatches(HRECLIST list, WORD id, LPCSTR name, bool anyId) {
  if (!(anyId && (id == 0 || id == 0xFFFF))) {
    WORD recordId = 0;
    if (!ListWord(list, kListIdKey, &recordId) || recordId != id) return false;
  }
  if (!ListHasName(name)) return true;
  LPCSTR recordName = ListText(list, kListNameKey);
  return recordName != nullptr && lstrcmpiA(recordName, name) == 0;
}

bool ListSeek(HRECLIST list, WORD id, LPCSTR name, bool anyId) {
  for (BOOL more = RECLIST_First(list); more; more = RECLIST_Next(list))
    if (ListRecordMatches(list, id, name, anyId)) return true;
  return false;
}

void ListUsedIds(HRECLIST list, ListIdBits* used) {
  used->reset();
  // 0 means "no id", so it is marked as taken.
  used->set(0);
  for (BOOL more = RECLIST_First(list); more; more = RECLIST_Next(list)) {
    WORD id = 0;
    // The mask keeps the index within 15 bits: 0x8005 marks 5.
    if (ListWord(list, kListIdKey, &id)) used->set(id & 0x7FFF);
  }
}

// Only the first `count` records are looked at, including those without a usable id. With first
// 512, count 8 and ids 512, 513 and 515, the answer is 514.
WORD ListFreeIdInRange(HRECLIST list, WORD first, WORD count) {
  bool used[64] = {};
  WORD seen = 0;
  for (BOOL more = RECLIST_First(list); more && seen < count; more = RECLIST_Next(list), seen++) {
    WORD id = 0;
    if (ListWord(list, kListIdKey, &id) && id >= first && id < first + count) used[id - first] = true;
  }
  for (WORD i = 0; i < count && i < 64; i++)
    if (!used[i]) return static_cast<WORD>(first + i);
  return 0;
}

void ListCopyText(LPSTR field, int size, LPCSTR text) {
  if (field == nullptr || size <= 0) return;
  lstrcpynA(field, text != nullptr ? text : "", size);
}

// `field` may fill its whole width without a NUL; `out` needs `size` bytes, so a 64-byte field
// yields at most 63 characters.
void ListFieldText(const CHAR* field, int size, CHAR* out) {
  int length = 0;
  while (length < size - 1 && field[length] != '\0') length++;
  memcpy(out, field, static_cast<size_t>(length));
  out[length] = '\0';
}

bool ListBlockStart(LISTBLOCK* block, DWORD step, bool wanted) {
  *block = LISTBLOCK{nullptr, nullptr, 0, 0, step};
  // An unwanted block keeps a null handle, which turns the later block calls into successful
  // no-ops.
  if (!wanted) return true;
  block->handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, step);
  block->data = block->handle != nullptr ? static_cast<LPBYTE>(GlobalLock(block->handle)) : nullptr;
  if (block->data == nullptr) {
    GlobalFree(block->handle);
    block->handle = nullptr;
    return false;
  }
  block->capacity = step;
  return true;
}

bool ListBlockReserve(LISTBLOCK* block, DWORD extra) {
  if (block->handle == nullptr) return true;
  // Grows by whole steps: with capacity 4096, 4090 used and 10 more needed, it becomes 8192.
  while (block->capacity - block->used < extra) {
    GlobalUnlock(block->handle);
    HGLOBAL grown = GlobalReAlloc(block->handle, block->capacity + block->step, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (grown != nullptr) block->handle = grown;
    // The block may have moved, so the address is fetched again. After a failed growth this
    // relocks the old block, whose entries remain usable.
    block->data = static_cast<LPBYTE>(GlobalLock(block->handle));
    if (grown == nullptr) return false;
    block->capacity += block->step;
  }
  return true;
}

void ListBlockPut(LISTBLOCK* block, const void* bytes, DWORD count) {
  if (block->handle == nullptr) return;
  memcpy(block->data + block->used, bytes, count);
  block->used += count;
}

void ListBlockFinish(LISTBLOCK* block, DWORD tail, LPVOID* out) {
  if (block->handle == nullptr) return;
  if (out == nullptr) {
    ListBlockDrop(block);
    return;
  }
  // Every entry was added with room for the tail after it.
  memset(block->data + block->used, 0, tail);
  *out = block->data;
}

void ListBlockDrop(LISTBLOCK* block) {
  if (block->handle == nullptr) return;
  GlobalUnlock(block->handle);
  GlobalFree(block->handle);
  block->handle = nullptr;
  block->data = nullptr;
}

WORD ListEnumerate(HRECLIST list, LPWORD* ids, LPSTR* names, LPVOID* extras, DWORD extraSize, DWORD extraStep,
                   LISTEXTRAPROC proc, void* context) {
  if (ids != nullptr) *ids = nullptr;
  if (names != nullptr) *names = nullptr;
  if (extras != nullptr) *extras = nullptr;
  BYTE extra[16] = {};
  if (extraSize > sizeof extra) return 0;
  LISTBLOCK idBlock, nameBlock, extraBlock;
  bool started = ListBlockStart(&idBlock, 1024, ids != nullptr);
  // The start call comes before `&& started` so that each block is initialised even after a
  // failure; the drops below rely on it.
  started = ListBlockStart(&nameBlock, 4096, names != nullptr) && started;
  started = ListBlockStart(&extraBlock, extraStep, extras != nullptr && proc != nullptr) && started;
  if (!started || list == nullptr) {
    ListBlockDrop(&idBlock);
    ListBlockDrop(&nameBlock);
    ListBlockDrop(&extraBlock);
    return 0;
  }
  WORD count = 0;
  for (BOOL more = RECLIST_First(list); more && count < 0xFFFF; more = RECLIST_Next(list)) {
    WORD id = 0;
    LPCSTR name = ListText(list, kListNameKey);
    if (!ListWord(list, kListIdKey, &id) || name == nullptr) continue;
    if (proc != nullptr && !proc(list, context, extra)) continue;
    DWORD nameBytes = static_cast<DWORD>(strlen(name)) + 1;
    // Room is reserved in all three blocks before anything is written, keeping them parallel, and
    // includes the terminator. On failure the entries gathered so far are still returned.
    if (!ListBlockReserve(&idBlock, 2 * sizeof(WORD)) || !ListBlockReserve(&nameBlock, nameBytes + 1) ||
        !ListBlockReserve(&extraBlock, 2 * extraSize))
      break;
    BYTE idBytes[2];
    Put16Le(idBytes, id);
    ListBlockPut(&idBlock, idBytes, 2);
    ListBlockPut(&nameBlock, name, nameBytes);
    ListBlockPut(&extraBlock, extra, extraSize);
    count++;
  }
  ListBlockFinish(&idBlock, sizeof(WORD), reinterpret_cast<LPVOID*>(ids));
  ListBlockFinish(&nameBlock, 1, reinterpret_cast<LPVOID*>(names));
  ListBlockFinish(&extraBlock, extraSize, extras);
  return count;
}

WORD ListIdByName(HRECLIST list, LPCSTR name) {
  if (!ListHasName(name)) return 0;
  for (BOOL more = RECLIST_First(list); more; more = RECLIST_Next(list)) {
    WORD id = 0;
    // Id 0 with `anyId` leaves only the name to compare; a match whose id is 0 is passed over and
    // the search goes on.
    if (ListRecordMatches(list, 0, name, true) && ListWord(list, kListIdKey, &id) && id != 0) return id;
  }
  return 0;
}
