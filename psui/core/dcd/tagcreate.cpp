// The DCD tag writer: records are built on their own level's buffer and
// copied into their parent when complete, so every buffer always holds one
// whole record whose length field equals the bytes used on its level.
#include "psui/core/dcd/tagcreate.h"

#include <cstring>

#include "dcd_ids.h"

namespace {

// The level of the innermost open record, or null when none is open or the
// innermost open is a refused level.
TagItemCntrl* InnermostItem(TagCreateCntrl* writer) {
  if (writer == nullptr || writer->depth == 0 || writer->refused != 0) return nullptr;
  return &writer->items[writer->depth - 1];
}

// Drops the record of a level: its length and used count become 0, so it is
// never appended to its parent and nothing more is added to it.
void DropRecord(TagItemCntrl* item) {
  if (item->buffer != nullptr && item->used != 0) std::memset(item->buffer, 0, item->used);
  item->used = 0;
}

}  // namespace

TagCreateCntrl* TagCreate_InitCntrl() {
  return static_cast<TagCreateCntrl*>(GlobalAlloc(GPTR, sizeof(TagCreateCntrl)));
}

BOOL AllocTagItemSpace(TagItemCntrl* item, DWORD n) {
  if (item == nullptr) return FALSE;
  if (item->buffer != nullptr) {
    if (item->used <= item->capacity && n < item->capacity - item->used) return TRUE;
    if (n > 0xFFFFFFFFu - item->used || item->growth > 0xFFFFFFFFu - item->used - n) return FALSE;
    DWORD capacity = item->used + n + item->growth;
    auto grown = static_cast<LPBYTE>(GlobalReAlloc(item->buffer, capacity, GMEM_MOVEABLE | GMEM_ZEROINIT));
    if (grown == nullptr) return FALSE;
    item->buffer = grown;
    item->capacity = capacity;
    return TRUE;
  }
  DWORD capacity = item->growth;
  if (n >= item->growth) {
    if (n > 0xFFFFFFFFu - item->growth) return FALSE;
    capacity = n + item->growth;
  }
  item->buffer = static_cast<LPBYTE>(GlobalAlloc(GPTR, capacity));
  if (item->buffer == nullptr) return FALSE;
  item->capacity = capacity;
  return TRUE;
}

BOOL TagCreate_Create(TagCreateCntrl* writer, DWORD id, DWORD growth) {
  if (writer == nullptr || growth == 0) return FALSE;
  if (writer->refused != 0 || writer->depth >= kTagMaxLevels) {
    ++writer->refused;
    return FALSE;
  }
  TagItemCntrl* item = &writer->items[writer->depth];
  ++writer->depth;
  item->growth = growth;
  item->used = 0;
  if (!AllocTagItemSpace(item, kDcdHeadSize)) return FALSE;
  Put32Le(item->buffer, id);
  Put32Le(item->buffer + 4, kDcdHeadSize);
  item->used = kDcdHeadSize;
  return TRUE;
}

BOOL TagCreate_AddData(TagCreateCntrl* writer, DWORD length, const void* data) {
  TagItemCntrl* item = InnermostItem(writer);
  if (item == nullptr || length == 0 || data == nullptr || item->used < kDcdHeadSize) return FALSE;
  if (length > 0xFFFFFFFFu - item->used || !AllocTagItemSpace(item, length)) {
    DropRecord(item);
    return FALSE;
  }
  std::memcpy(item->buffer + item->used, data, length);
  item->used += length;
  Put32Le(item->buffer + 4, item->used);
  return TRUE;
}

BOOL TagCreate_AddTagToParentTag(TagCreateCntrl* writer) {
  TagItemCntrl* child = InnermostItem(writer);
  if (child == nullptr || writer->depth < 2 || child->used < kDcdHeadSize) return FALSE;
  TagItemCntrl* parent = &writer->items[writer->depth - 2];
  if (parent->used < kDcdHeadSize) return FALSE;
  if (child->used > 0xFFFFFFFFu - parent->used || !AllocTagItemSpace(parent, child->used)) return FALSE;
  std::memcpy(parent->buffer + parent->used, child->buffer, child->used);
  parent->used += child->used;
  Put32Le(parent->buffer + 4, parent->used);
  return TRUE;
}

VOID TagCreate_Close(TagCreateCntrl* writer) {
  if (writer == nullptr) return;
  if (writer->refused != 0) {
    --writer->refused;
    return;
  }
  if (writer->depth == 0) return;
  TagItemCntrl* item = &writer->items[writer->depth - 1];
  DropRecord(item);
  item->growth = 0;
  --writer->depth;
}

LPBYTE TagCreate_GetMemPointer(TagCreateCntrl* writer) {
  if (writer == nullptr || writer->depth == 0) return nullptr;
  return writer->items[writer->depth - 1].buffer;
}

DWORD TagCreate_GetSize(TagCreateCntrl* writer) {
  if (writer == nullptr || writer->depth == 0) return 0;
  return writer->items[writer->depth - 1].used;
}

VOID TagCreate_FreeItemCntrlAll(TagItemCntrl* item) {
  if (item == nullptr) return;
  if (item->buffer != nullptr) GlobalFree(item->buffer);
  *item = TagItemCntrl{};
}

VOID TagCreate_FreeCntrlAll(TagCreateCntrl* writer) {
  if (writer == nullptr) return;
  for (TagItemCntrl& item : writer->items) TagCreate_FreeItemCntrlAll(&item);
  GlobalFree(writer);
}

VOID TagCreate_FreeCntrlPtr(TagCreateCntrl* writer) {
  if (writer == nullptr) return;
  for (WORD level = 1; level < kTagMaxLevels; ++level) TagCreate_FreeItemCntrlAll(&writer->items[level]);
  GlobalFree(writer);
}
