// The TagList builder and reader: records appended into a growing movable
// block, and the walk of a received list into the feedback record.
#include "psui/events/taglist.h"

#include <cstring>

#include "byteorder.h"

// With no block yet and 270 bytes needed, the capacity goes from 256 to 512. A successful call may
// move the block, so no locked pointer may be held across it.
BOOL AllocTagListSpace(TAGLIST* list, DWORD bytes) {
  if (list == nullptr) return FALSE;
  const DWORD needed = static_cast<DWORD>(list->used) + bytes;
  if (needed > kTagListMost) return FALSE;
  DWORD capacity = list->capacity;
  if (list->handle == nullptr) capacity = 0;
  if (needed <= capacity) return TRUE;
  DWORD grown = capacity == 0 ? kTagListStep : capacity;
  while (grown < needed) grown += kTagListStep;
  // Whole steps would end at 65536, which the 16-bit capacity cannot hold. The cap still covers
  // the need, which was checked against the same limit above.
  if (grown > kTagListMost) grown = kTagListMost;
  HGLOBAL block = list->handle == nullptr ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, grown)
                                          : GlobalReAlloc(list->handle, grown, GMEM_MOVEABLE | GMEM_ZEROINIT);
  // A failed GlobalReAlloc leaves the old block valid, so the list keeps its handle and can still
  // be freed.
  if (block == nullptr) return FALSE;
  list->handle = block;
  list->capacity = static_cast<WORD>(grown);
  return TRUE;
}

namespace {

// Writes one record's head and value at the end of the list.
BOOL PutRecord(TAGLIST* list, WORD id, const BYTE* value, DWORD valueBytes) {
  // Four bytes of head, the value and the spare zero: a WORD record is 4 + 2 + 1 = 7 bytes long.
  const DWORD length = 4 + valueBytes + 1;
  if (!AllocTagListSpace(list, length)) return FALSE;
  BYTE* base = static_cast<BYTE*>(GlobalLock(list->handle));
  if (base == nullptr) return FALSE;
  BYTE* at = base + list->used;
  Put16Le(at, id);
  Put16Le(at + 2, static_cast<WORD>(length));
  if (valueBytes != 0) std::memcpy(at + 4, value, valueBytes);
  at[4 + valueBytes] = 0;
  GlobalUnlock(list->handle);
  // The count rises only after the record is complete, so a failure above leaves the list as it
  // was.
  list->used = static_cast<WORD>(list->used + length);
  return TRUE;
}

}  // namespace

BOOL AddTagToTagList(TAGLIST* list, WORD id, WORD kind, const void* value) {
  BYTE number[4] = {};
  // For the number kinds the pointer argument is itself the number and is never followed.
  const auto n = static_cast<DWORD>(reinterpret_cast<uintptr_t>(value));
  switch (kind) {
    case TAG_BYTE:
      number[0] = static_cast<BYTE>(n);
      return PutRecord(list, id, number, 1);
    case TAG_WORD:
      Put16Le(number, static_cast<WORD>(n));
      return PutRecord(list, id, number, 2);
    case TAG_DWORD:
    case TAG_LONG:
      Put32Le(number, n);
      return PutRecord(list, id, number, 4);
    case TAG_STRING: {
      if (value == nullptr) return FALSE;
      // The terminator belongs to the value: "ab" has 3 value bytes and makes a record of 8. The
      // length is tested before it is narrowed to 32 bits.
      const size_t length = std::strlen(static_cast<const char*>(value)) + 1;
      if (length > kTagListMost) return FALSE;
      return PutRecord(list, id, static_cast<const BYTE*>(value), static_cast<DWORD>(length));
    }
    default:
      return FALSE;
  }
}

BOOL EndTagList(TAGLIST* list) {
  const BYTE zero = 0;
  return PutRecord(list, 0, &zero, 1);
}

void FreeTagList(TAGLIST* list) {
  if (list == nullptr) return;
  if (list->handle != nullptr) GlobalFree(list->handle);
  list->handle = nullptr;
  list->capacity = 0;
  list->used = 0;
}

// The new entry goes to the end, so the list keeps the order of arrival. The walk relies on zeroed
// memory, which makes the last entry's next null.
OVERLAYENTRY* AllocOverlayStruct(HANDLE heap, OVERLAYENTRY** head) {
  if (heap == nullptr || head == nullptr) return nullptr;
  auto* entry = static_cast<OVERLAYENTRY*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(OVERLAYENTRY)));
  if (entry == nullptr) return nullptr;
  OVERLAYENTRY** tail = head;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = entry;
  return entry;
}

void FreeOverlayList(HANDLE heap, OVERLAYENTRY* list) {
  while (list != nullptr) {
    // The link is read before the entry that holds it is freed.
    OVERLAYENTRY* next = list->next;
    HeapFree(heap, 0, list);
    list = next;
  }
}

namespace {

// Copies a string value into a field of `room` bytes, cut and terminated.
void TakeString(char* field, size_t room, const BYTE* value, size_t valueBytes) {
  size_t n = 0;
  // Testing n + 1 keeps the last byte of the field for the terminator: a field of 64 takes at most
  // 63 characters.
  while (n < valueBytes && n + 1 < room && value[n] != 0) {
    field[n] = static_cast<char>(value[n]);
    ++n;
  }
  field[n] = 0;
}

}  // namespace

// Entries already linked stay in the record when this returns FALSE, so the caller has to release
// them in either case.
BOOL ParseTheTags(HANDLE heap, const BYTE* list, DWORD size, TOOLKITFEEDBACK* record) {
  if (list == nullptr || record == nullptr) return FALSE;
  DWORD at = 0;
  while (at + 4 <= size) {
    const WORD id = Get16Le(list + at);
    const WORD length = Get16Le(list + at + 2);
    if (id == 0) break;
    // The minimum of 5 also makes every pass move forward, so a zero length cannot hold the loop
    // in place. The subtraction cannot wrap, because the loop condition keeps at below size.
    if (length < 5 || length > size - at) break;
    const BYTE* value = list + at + 4;
    const DWORD valueBytes = length - 5u;
    // Only the low 16 bits of a longer number are taken, and an empty value counts as 0.
    const WORD number = valueBytes >= 2 ? Get16Le(value) : (valueBytes == 1 ? value[0] : 0);
    switch (id) {
      case 1: record->command = number; break;
      case 4: TakeString(record->printerName, sizeof record->printerName, value, valueBytes); break;
      case 6: TakeString(record->port, sizeof record->port, value, valueBytes); break;
      // A repeated id 9 adds another entry, while a repeat of the other ids replaces the earlier
      // value.
      case 9: {
        OVERLAYENTRY* entry = AllocOverlayStruct(heap, &record->overlays);
        if (entry == nullptr) return FALSE;
        TakeString(entry->name, sizeof entry->name, value, valueBytes);
        break;
      }
      case 11: record->value11 = number; break;
      case 12: record->value12 = number; break;
      case 13: record->value13 = number; break;
      case 16: TakeString(record->text16, sizeof record->text16, value, valueBytes); break;
      case 17: TakeString(record->text17, sizeof record->text17, value, valueBytes); break;
      default: break;
    }
    at += length;
  }
  return TRUE;
}
