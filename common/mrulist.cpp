// The per-user list of recently used profiles and the marks it leaves on
// the profile nodes.
#include "common/mrulist.h"

#include <cstdio>
#include <cstring>

#include "byteorder.h"
#include "common/uitreeops.h"

// Edits the list in place as raw little-endian bytes in a buffer the caller owns, and copies its
// counters to profile nodes. Promotion never writes the head, so a new buffer starts with
// MruListInit. MruMarkLastUsed then pairs entries with nodes by identity, and AddProfileFeature
// makes such a node with its counter at 0.
void MruListInit(BYTE* list) {
  std::memset(list, 0, kMruBytes);
  Put32Le(list, 1);
  Put32Le(list + 4, kMruEntryBytes);
}

// On FALSE *counter is not written. With counters 9, 7, 4, 0, 0, 0, promoting the identity that
// holds 4 gives 10, 9, 7, 0, 0, 0.
BOOL MruListPromote(BYTE* list, const BYTE identity[16], DWORD* counter) {
  BYTE* entries = list + kMruFirstEntry;
  if (std::memcmp(entries, identity, 16) == 0) return FALSE;
  const DWORD next = Get32Le(entries + 16) + 1;
  BYTE kept[kMruEntries][kMruEntryBytes] = {};
  DWORD count = 0;
  for (DWORD i = 0; i < kMruEntries; ++i) {
    const BYTE* entry = entries + i * kMruEntryBytes;
    if (i == 0 || std::memcmp(entry, identity, 16) != 0) std::memcpy(kept[count++], entry, kMruEntryBytes);
  }
  std::memset(entries, 0, kMruEntries * kMruEntryBytes);
  std::memcpy(entries, identity, 16);
  Put32Le(entries + 16, next);
  // An unlisted identity leaves six kept entries for five places, so the last is lost; a listed
  // one leaves at most five.
  for (DWORD i = 0; i + 1 < kMruEntries && i < count; ++i)
    std::memcpy(entries + (i + 1) * kMruEntryBytes, kept[i], kMruEntryBytes);
  if (counter != nullptr) *counter = next;
  return TRUE;
}

void MruMarkLastUsed(UINODE* collection, const BYTE* list, DWORD size) {
  // Too short a list skips the loop, but the child list is still released.
  const DWORD entries = list != nullptr && size >= kMruBytes ? kMruEntries : 0;
  UINODELIST* children = NodeChildren(collection);
  for (ListFirst(children); entries != 0 && ListIsValid(children); ListNext(children)) {
    UINODE* child = ListCurrent(children);
    BYTE id[16];
    if (!NodeGetBinaryAt(child, u"KVNUUID", id, 16)) continue;
    for (DWORD i = 0; i < entries; ++i) {
      const BYTE* entry = list + kMruFirstEntry + i * kMruEntryBytes;
      if (std::memcmp(entry, id, 16) != 0) continue;
      NodeSetLongAt(child, u"lastUsed", static_cast<LONG>(Get32Le(entry + 16)));
      break;
    }
  }
  ListRelease(children);
}

void AddProfileFeature(LPCWSTR name, LPCWSTR type, const BYTE identity[16], DWORD flags, UINODE* collection) {
  if (name == nullptr || type == nullptr || identity == nullptr || collection == nullptr) return;
  UINODE* templ = NodeFind(collection, u"\\Templates\\Profile");
  if (templ == nullptr) return;
  // The number is used up even if cloning then fails, so names can have gaps.
  const SHORT number = NodeTakeNextId(collection, u"\\PrivateDevmode\\Profiles\\NextId");
  UINODE* clone = number != 0 ? NodeClone(templ) : nullptr;
  if (clone == nullptr) return;
  char digits[24];
  snprintf(digits, sizeof digits, "profile%d", number);
  WCHAR nodeName[24] = {};
  // The zeroed array supplies the NUL, which the loop does not copy.
  for (size_t i = 0; digits[i] != 0; ++i) nodeName[i] = static_cast<WCHAR>(digits[i]);
  NodeSetName(clone, nodeName);
  if (!NodeAppendChild(collection, clone)) return;
  NodeSetStringAt(clone, u"resId", name);
  NodeSetStringAt(clone, u"ptype", type);
  NodeSetBinaryAt(clone, u"KVNUUID", identity, 16);
  NodeSetLongAt(clone, u"flags", static_cast<LONG>(flags));
  NodeSetLongAt(clone, u"lastUsed", 0);
}
