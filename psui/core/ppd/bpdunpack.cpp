// Checks a packed BPD block and unpacks it in place, in one walk over the
// block in the order of its layout: every offset, size, count and index is
// checked against the block (each item after the one before it, so records
// and strings never overlap) before the field becomes a pointer.
#include <cstring>
#include <vector>

#include "common/byteorder.h"
#include "psui/core/ppd/bpd.h"

static_assert(sizeof(PVOID) == 4, "the packed layout has 32-bit pointer fields");

namespace {

// The walk's state. Items are visited in the order in which the packer lays
// them out, and each must begin at or after the end of the one before
// (`next`): records and strings are then disjoint by construction, so each
// field can be checked and turned into a pointer in the same pass, and
// nothing already converted is read again.
struct UNPACK {
  PBYTE base;
  DWORD size;
  DWORD next;
};

DWORD Get32(const UNPACK& u, DWORD at) { return Get32Le(u.base + at); }

WORD Get16(const UNPACK& u, DWORD at) { return Get16Le(u.base + at); }

// A record of n bytes at a 4-aligned offset not before `next`, inside the block.
bool Rec(UNPACK* u, DWORD off, DWORD n) {
  if (off < u->next || off % 4 != 0 || off > u->size || n > u->size - off) return false;
  u->next = off + n;
  return true;
}

// A string field: 0, or a string not before `next`, terminated inside the block.
bool Str(UNPACK* u, DWORD off) {
  if (off == 0) return true;
  if (off < u->next || off >= u->size) return false;
  const void* end = memchr(u->base + off, 0, u->size - off);
  if (end == nullptr) return false;
  u->next = static_cast<DWORD>(static_cast<const BYTE*>(end) - u->base) + 1;
  return true;
}

bool WStr(UNPACK* u, DWORD off) {
  if (off < u->next || off % 2 != 0) return false;
  for (DWORD at = off; at + 1 < u->size; at += 2) {
    if (u->base[at] == 0 && u->base[at + 1] == 0) {
      u->next = at + 2;
      return true;
    }
  }
  return false;
}

// A number array of `count` 32-bit values.
bool Array(UNPACK* u, DWORD off, DWORD count) {
  if (count > 0xFFFF) return false;
  if (count == 0) return off == 0 || Rec(u, off, 0);
  return off != 0 && Rec(u, off, count * 4);
}

// Turns the offset held at `field` into a pointer (0 stays null).
// An offset past the block (a field the checks never accepted, met on the
// way out of a damaged block) becomes null rather than a wild pointer.
void SetPtr(const UNPACK& u, DWORD field) {
  DWORD off = Get32(u, field);
  PVOID p = off != 0 && off <= u.size ? u.base + off : nullptr;
  memcpy(u.base + field, &p, sizeof(p));
}

// A string field checked and converted.
bool StrField(UNPACK* u, DWORD field) {
  if (!Str(u, Get32(*u, field))) return false;
  SetPtr(*u, field);
  return true;
}

// The extension record, then its data in packed order.
bool UnpackExtOption(UNPACK* u, DWORD field) {
  DWORD off = Get32(*u, field);
  if (off == 0) return true;
  if (!Rec(u, off, sizeof(EXTOPTION))) return false;
  if (!Array(u, Get32(*u, off), Get32(*u, off + 4)) || !Str(u, Get32(*u, off + 8)) ||
      !Array(u, Get32(*u, off + 12), Get32(*u, off + 16)) || !Array(u, Get32(*u, off + 20), Get32(*u, off + 24)) ||
      !Str(u, Get32(*u, off + 32)))
    return false;
  for (DWORD f : {0u, 8u, 12u, 20u, 32u}) SetPtr(*u, off + f);
  SetPtr(*u, field);
  return true;
}

constexpr DWORD kOptionSizes[8] = {sizeof(MEDIAOPTION), sizeof(SLOTOPTION), sizeof(UIOPTION), sizeof(UIOPTION),
                                   sizeof(UIOPTION),    sizeof(RESOPTION),  sizeof(MEMOPTION), sizeof(UIOPTION)};

// Checks and unpacks one option record of a group of that index, with what
// follows it: PageSize: extension, PageSize and PageRegion invocations;
// Resolution: invocation, extension, JCL and SetResolution invocations;
// every other group: invocation, extension.
bool UnpackUiOption(UNPACK* u, DWORD off, WORD index) {
  if (!Rec(u, off, kOptionSizes[index]) || Get32(*u, off + 4) == 0 || !StrField(u, off + 4) ||
      !StrField(u, off + 12))
    return false;
  if (index == UIGRP_PAGESIZE) return UnpackExtOption(u, off + 16) && StrField(u, off + 20) && StrField(u, off + 24);
  if (!StrField(u, off + 16) || !UnpackExtOption(u, off + 20)) return false;
  if (index == UIGRP_RESOLUTION) return StrField(u, off + 24) && StrField(u, off + 28);
  return true;
}

// Checks and unpacks one group with its options; its option count goes to
// *count. `position` is its place in the group list.
bool UnpackUiGroup(UNPACK* u, DWORD off, DWORD position, WORD docGroups, WORD* count) {
  if (!Rec(u, off, sizeof(UIGROUP)) || Get32(*u, off + 4) == 0 || !StrField(u, off + 4) || !StrField(u, off + 12))
    return false;
  WORD index = Get16(*u, off + 24);
  if (index > UIGRP_OTHER || Get32(*u, off + 20) != kOptionSizes[index]) return false;
  bool installable = Get32(*u, off + 32) != 0;
  DWORD classIndex = position < docGroups ? position : position - docGroups;
  if (installable != (position >= docGroups) || Get16(*u, off + 30) != classIndex) return false;
  DWORD n = 0;
  DWORD option = Get32(*u, off + 40);
  SetPtr(*u, off + 40);
  for (; option != 0; n++) {
    if (n >= 0xFFFF || !UnpackUiOption(u, option, index)) return false;
    DWORD link = Get32(*u, option);
    SetPtr(*u, option);
    option = link;
  }
  if (Get32(*u, off + 16) >= (n > 0 ? n : 1)) return false;
  *count = static_cast<WORD>(n);
  return true;
}

bool UnpackGroups(UNPACK* u, std::vector<WORD>* counts) {
  auto* ppd = reinterpret_cast<PPDOBJ*>(u->base);
  WORD docGroups = Get16(*u, 300);
  counts->reserve(static_cast<size_t>(docGroups) + Get16(*u, 302));
  DWORD group = Get32(*u, 304);
  SetPtr(*u, 304);
  while (group != 0) {
    WORD count = 0;
    if (counts->size() >= 0xFFFF || !UnpackUiGroup(u, group, static_cast<DWORD>(counts->size()), docGroups, &count))
      return false;
    counts->push_back(count);
    DWORD link = Get32(*u, group);
    SetPtr(*u, group);
    auto* g = reinterpret_cast<UIGROUP*>(u->base + group);
    if (g->groupIndex < 7) ppd->predefined[g->groupIndex] = g;
    group = link;
  }
  return counts->size() == static_cast<size_t>(docGroups) + Get16(*u, 302);
}

// The place of a table: inside the block, after what precedes it.
bool TableRange(UNPACK* u, DWORD field, WORD entrySize) {
  DWORD off = Get32(*u, field);
  if (off == 0) return true;
  if (off % 4 != 0 || off > u->size || u->size - off < 4 || Get16(*u, off + 2) != entrySize) return false;
  return Rec(u, off, 4 + Get16(*u, off) * DWORD(entrySize));
}

// An option index of a table entry: any option (255), one of the group's
// options, or a tray placeholder.
bool ValidOption(WORD option, WORD count) { return option == 255 || option < count || option > 4095; }

// The table's group and option indices against the groups; then its field
// becomes a pointer.
bool CheckTable(const UNPACK& u, DWORD field, WORD entrySize, const std::vector<WORD>& counts) {
  DWORD off = Get32(u, field);
  if (off == 0) return true;
  DWORD n = Get16(u, off);
  WORD pairs = entrySize == sizeof(CONSTRAINTENTRY) ? 2 : 1;
  for (DWORD i = 0; i < n; i++) {
    DWORD e = off + 4 + i * entrySize;
    if (Get16(u, e) == 0xFFFF) continue;  // an unusable entry
    for (WORD k = 0; k < pairs; k++) {
      WORD group = Get16(u, e + 4 * k), option = Get16(u, e + 4 * k + 2);
      if (k > 0 && group == 0xFFFF) continue;
      if (group >= counts.size() || !ValidOption(option, counts[group])) return false;
    }
  }
  SetPtr(u, field);
  return true;
}

bool UnpackFontDir(UNPACK* u) {
  DWORD off = Get32(*u, 344);
  if (off == 0) return true;
  if (!Rec(u, off, 8) || Get32(*u, off + 4) != 8 || Get32(*u, off) > (u->size - off - 8) / 8) return false;
  PVOID entries = u->base + off + 8;
  memcpy(u->base + off + 4, &entries, sizeof(entries));
  SetPtr(*u, 344);
  return true;
}

// The head's string fields in the order their strings are packed; 4, the
// wide PPD path, comes first.
constexpr WORD kHeadStrings[] = {8, 52, 56, 60, 120, 232, 240, 236, 244, 248, 212, 264, 268, 276, 280, 284, 288, 292};

// The walk over the whole block, in packed order.
bool WalkPpdData(UNPACK* u) {
  if (Get32(*u, 4) == 0 || !WStr(u, Get32(*u, 4))) return false;
  SetPtr(*u, 4);
  for (WORD field : kHeadStrings) {
    if (!StrField(u, field)) return false;
  }
  if (!TableRange(u, 336, sizeof(ORDERDEPENTRY)) || !TableRange(u, 340, sizeof(CONSTRAINTENTRY))) return false;
  std::vector<WORD> counts;
  return UnpackGroups(u, &counts) && UnpackFontDir(u) && CheckTable(*u, 336, sizeof(ORDERDEPENTRY), counts) &&
         CheckTable(*u, 340, sizeof(CONSTRAINTENTRY), counts);
}

}  // namespace

BOOL UnpackPpdData(PBYTE block, DWORD size) {
  if (block == nullptr || size < PPD_PACKED_HEAD) return FALSE;
  UNPACK u{block, size, PPD_PACKED_HEAD};
  if (Get32(u, 0) != size || Get16(u, 12) != PPD_PACKED_VERSION) return FALSE;
  memset(block + 308, 0, 7 * sizeof(PVOID));
  return WalkPpdData(&u) ? TRUE : FALSE;
}
