// The DCD tag reader and the string helpers of the readers. Offsets are taken
// within the record being walked and compared with what is left of it, never
// as offset + length against an end, so no length can wrap around 32 bits.
#include "psui/core/dcd/tagparse.h"

#include <cstring>
#include <vector>

#include "dcd_ids.h"

namespace {

// The child of the innermost entered record that TagParse_Open would enter
// next, or null when there is none that fits.
const BYTE* NextChild(const TagParseCntrl* reader) {
  const TagParseItemCntrl& slot = reader->slots[reader->depth - 1];
  DWORD length = Get32Le(slot.record + 4);
  DWORD offset = kDcdHeadSize;
  if (slot.lastChild != nullptr) {
    offset = static_cast<DWORD>(slot.lastChild - slot.record) + Get32Le(slot.lastChild + 4);
  }
  if (offset > length || length - offset < kDcdHeadSize) return nullptr;
  const BYTE* child = slot.record + offset;
  DWORD childLength = Get32Le(child + 4);
  if (childLength < kDcdHeadSize || childLength > length - offset) return nullptr;
  return child;
}

}  // namespace

TagParseCntrl* TagParse_InitCntrl(const BYTE* block, DWORD size) {
  if (block == nullptr || size == 0) return nullptr;
  auto reader = static_cast<TagParseCntrl*>(GlobalAlloc(GPTR, sizeof(TagParseCntrl)));
  if (reader == nullptr) return nullptr;
  reader->block = block;
  reader->size = size;
  return reader;
}

VOID TagParse_GetTagInfoFromItemCntrl(const TagParseItemCntrl* slot, TagInfo* info) {
  if (info == nullptr) return;
  *info = TagInfo{};
  if (slot == nullptr || slot->record == nullptr) return;
  DWORD length = Get32Le(slot->record + 4);
  info->id = Get32Le(slot->record);
  if (length > kDcdHeadSize) {
    info->data = slot->record + kDcdHeadSize;
    info->length = length - kDcdHeadSize;
  }
}

BOOL TagParse_Open(TagParseCntrl* reader, TagInfo* info) {
  if (info != nullptr) *info = TagInfo{};
  if (reader == nullptr || info == nullptr || reader->depth >= kTagMaxLevels) return FALSE;
  const BYTE* record = nullptr;
  if (reader->depth == 0) {
    if (reader->rootEntered || reader->size < kDcdHeadSize) return FALSE;
    DWORD length = Get32Le(reader->block + 4);
    if (length < kDcdHeadSize || length > reader->size) return FALSE;
    record = reader->block;
    reader->rootEntered = 1;
  } else {
    record = NextChild(reader);
    if (record == nullptr) return FALSE;
    reader->slots[reader->depth - 1].lastChild = record;
  }
  reader->slots[reader->depth] = TagParseItemCntrl{record, nullptr};
  ++reader->depth;
  TagParse_GetTagInfoFromItemCntrl(&reader->slots[reader->depth - 1], info);
  return TRUE;
}

VOID TagParse_Close(TagParseCntrl* reader) {
  if (reader != nullptr && reader->depth > 0) --reader->depth;
}

VOID TagParse_FreeCntrlAll(TagParseCntrl* reader) {
  if (reader != nullptr) GlobalFree(reader);
}

BOOL Tag_StrCpy(LPSTR dst, DWORD dstSize, const BYTE* src, DWORD srcSize, DWORD flags) {
  if (dst == nullptr || dstSize == 0 || src == nullptr || srcSize == 0) return FALSE;
  if (srcSize < dstSize) {
    std::memcpy(dst, src, srcSize);
    dst[srcSize] = '\0';
  } else if (srcSize == dstSize && src[srcSize - 1] == 0) {
    std::memcpy(dst, src, srcSize);
  } else if (flags & 1) {
    std::memcpy(dst, src, dstSize - 1);
    dst[dstSize - 1] = '\0';
  }
  return TRUE;
}

namespace {

// The body of the wrapper's last non-empty id-1 child (the text), found by
// walking the wrapper's children; null when there is none.
const BYTE* FindStringBytes(TagParseCntrl* reader, DWORD* length) {
  const BYTE* text = nullptr;
  *length = 0;
  TagInfo info;
  while (TagParse_Open(reader, &info)) {
    if (info.id == kDcdStringBytesId && info.length != 0) {
      text = info.data;
      *length = info.length;
    }
    TagParse_Close(reader);
  }
  return text;
}

// Converts the ANSI `text` (up to its first NUL) into the wide field of
// `units` characters, cut to units - 1 and terminated; the character count.
DWORD StoreWide(LPWSTR dst, DWORD units, const BYTE* text, DWORD length) {
  auto chars = static_cast<int>(strnlen(reinterpret_cast<const char*>(text), length));
  std::vector<WCHAR> wide(static_cast<size_t>(chars) + 1);
  int count = 0;
  if (chars != 0) {
    count = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(text), chars, wide.data(), chars);
  }
  if (count < 0) count = 0;
  DWORD kept = static_cast<DWORD>(count) < units - 1 ? static_cast<DWORD>(count) : units - 1;
  std::memcpy(dst, wide.data(), kept * sizeof(WCHAR));
  dst[kept] = 0;
  return kept;
}

}  // namespace

int ParseStringSubTag(TagParseCntrl* reader, LPVOID dst, DWORD dstSize, LPDWORD outLength, DWORD /*reserved*/,
                      DWORD stringFlags) {
  if (outLength != nullptr) *outLength = 0;
  if (reader == nullptr || dst == nullptr || dstSize == 0 || outLength == nullptr) return kTagStringMissing;
  bool wide = (stringFlags & kTagFlagWide) != 0;
  if (wide && dstSize < sizeof(WCHAR)) return kTagStringMissing;
  DWORD length = 0;
  const BYTE* text = FindStringBytes(reader, &length);
  if (text == nullptr) return kTagStringMissing;
  bool hasNul = text[length - 1] == 0;
  // n: the length with its NUL; a body of 0xFFFFFFFF bytes cannot exist in a
  // block that the reader accepted, since the head takes 8 of them.
  DWORD n = hasNul ? length : length + 1;
  if (wide) {
    *outLength = StoreWide(static_cast<LPWSTR>(dst), dstSize / sizeof(WCHAR), text, length);
    return n > dstSize / 2 ? kTagStringCut : kTagStringWhole;
  }
  auto out = static_cast<LPBYTE>(dst);
  if (n > dstSize) {
    std::memcpy(out, text, dstSize);
    *outLength = dstSize;
    return kTagStringCut;
  }
  std::memcpy(out, text, length);
  if (!hasNul) out[length] = 0;
  *outLength = n;
  return kTagStringWhole;
}
