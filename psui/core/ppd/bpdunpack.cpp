// Checks a packed BPD block and unpacks it in place, in one walk over the
// block in the order of its layout: every offset, size, count and index is
// checked against the block (each item after the one before it, so records
// and strings never overlap) before the field becomes a pointer.
#include <cstddef>
#include <cstring>
#include <vector>

#include "byteorder.h"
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
  if (!Array(u, Get32(*u, off + kBpdExtDrvCfg), Get32(*u, off + kBpdExtDrvCfgCount)) ||
      !Str(u, Get32(*u, off + kBpdExtBidi)) ||
      !Array(u, Get32(*u, off + kBpdExtBitmap), Get32(*u, off + kBpdExtBitmapCount)) ||
      !Array(u, Get32(*u, off + kBpdExtResource), Get32(*u, off + kBpdExtResourceCount)) ||
      !Str(u, Get32(*u, off + kBpdExtOptFeat)))
    return false;
  for (DWORD f : {kBpdExtDrvCfg, kBpdExtBidi, kBpdExtBitmap, kBpdExtResource, kBpdExtOptFeat}) SetPtr(*u, off + f);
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
  if (!Rec(u, off, kOptionSizes[index]) || Get32(*u, off + kBpdItemKeyword) == 0 || !StrField(u, off + kBpdItemKeyword) ||
      !StrField(u, off + kBpdOptionTranslation))
    return false;
  if (index == UIGRP_PAGESIZE) {
    return UnpackExtOption(u, off + kBpdMediaExt) && StrField(u, off + kBpdMediaPageSizeCode) &&
           StrField(u, off + kBpdMediaPageRegionCode);
  }
  if (!StrField(u, off + kBpdOptionInvocation) || !UnpackExtOption(u, off + kBpdOptionExt)) return false;
  if (index == UIGRP_RESOLUTION) return StrField(u, off + kBpdResJclCode) && StrField(u, off + kBpdResSetResCode);
  return true;
}

// Checks and unpacks one group with its options; its option count goes to
// *count. `position` is its place in the group list.
bool UnpackUiGroup(UNPACK* u, DWORD off, DWORD position, WORD docGroups, WORD* count) {
  if (!Rec(u, off, sizeof(UIGROUP)) || Get32(*u, off + kBpdItemKeyword) == 0 || !StrField(u, off + kBpdItemKeyword) ||
      !StrField(u, off + kBpdGroupTranslation))
    return false;
  WORD index = Get16(*u, off + kBpdGroupIndex);
  if (index > UIGRP_OTHER || Get32(*u, off + kBpdGroupOptionSize) != kOptionSizes[index]) return false;
  bool installable = Get32(*u, off + kBpdGroupInstallable) != 0;
  DWORD classIndex = position < docGroups ? position : position - docGroups;
  if (installable != (position >= docGroups) || Get16(*u, off + kBpdGroupClassIndex) != classIndex) return false;
  DWORD n = 0;
  DWORD option = Get32(*u, off + kBpdGroupOptions);
  SetPtr(*u, off + kBpdGroupOptions);
  for (; option != 0; n++) {
    if (n >= 0xFFFF || !UnpackUiOption(u, option, index)) return false;
    DWORD link = Get32(*u, option + kBpdItemLink);
    SetPtr(*u, option + kBpdItemLink);
    option = link;
  }
  if (Get32(*u, off + kBpdGroupDefault) >= (n > 0 ? n : 1)) return false;
  *count = static_cast<WORD>(n);
  return true;
}

bool UnpackGroups(UNPACK* u, std::vector<WORD>* counts) {
  auto* ppd = reinterpret_cast<PPDOBJ*>(u->base);
  WORD docGroups = Get16(*u, kBpdHeadDocGroups);
  counts->reserve(static_cast<size_t>(docGroups) + Get16(*u, kBpdHeadInstGroups));
  DWORD group = Get32(*u, kBpdHeadGroups);
  SetPtr(*u, kBpdHeadGroups);
  while (group != 0) {
    WORD count = 0;
    if (counts->size() >= 0xFFFF || !UnpackUiGroup(u, group, static_cast<DWORD>(counts->size()), docGroups, &count))
      return false;
    counts->push_back(count);
    DWORD link = Get32(*u, group + kBpdItemLink);
    SetPtr(*u, group + kBpdItemLink);
    auto* g = reinterpret_cast<UIGROUP*>(u->base + group);
    if (g->groupIndex < 7) ppd->predefined[g->groupIndex] = g;
    group = link;
  }
  return counts->size() == static_cast<size_t>(docGroups) + Get16(*u, kBpdHeadInstGroups);
}

// The place of a table: inside the block, after what precedes it.
bool TableRange(UNPACK* u, DWORD field, WORD entrySize) {
  DWORD off = Get32(*u, field);
  if (off == 0) return true;
  if (off % 4 != 0 || off > u->size || u->size - off < sizeof(PPDTABLE) || Get16(*u, off + kBpdTableEntrySize) != entrySize)
    return false;
  return Rec(u, off, sizeof(PPDTABLE) + Get16(*u, off + kBpdTableCount) * DWORD(entrySize));
}

// An option index of a table entry: any option (255), one of the group's
// options, or a tray placeholder.
bool ValidOption(WORD option, WORD count) { return option == 255 || option < count || option > 4095; }

// The table's group and option indices against the groups; then its field
// becomes a pointer.
bool CheckTable(const UNPACK& u, DWORD field, WORD entrySize, const std::vector<WORD>& counts) {
  DWORD off = Get32(u, field);
  if (off == 0) return true;
  DWORD n = Get16(u, off + kBpdTableCount);
  WORD pairs = entrySize == sizeof(CONSTRAINTENTRY) ? 2 : 1;
  for (DWORD i = 0; i < n; i++) {
    DWORD e = off + sizeof(PPDTABLE) + i * entrySize;
    if (Get16(u, e + kBpdEntryGroup) == 0xFFFF) continue;  // an unusable entry
    for (WORD k = 0; k < pairs; k++) {
      WORD group = Get16(u, e + kBpdEntryPairSize * k + kBpdEntryGroup);
      WORD option = Get16(u, e + kBpdEntryPairSize * k + kBpdEntryOption);
      if (k > 0 && group == 0xFFFF) continue;
      if (group >= counts.size() || !ValidOption(option, counts[group])) return false;
    }
  }
  SetPtr(u, field);
  return true;
}

bool UnpackFontDir(UNPACK* u) {
  DWORD off = Get32(*u, kBpdHeadFontDir);
  if (off == 0) return true;
  // The entries follow the directory, whose entry field holds their offset from it.
  if (!Rec(u, off, sizeof(FONTDIR)) || Get32(*u, off + kBpdFontDirEntries) != sizeof(FONTDIR) ||
      Get32(*u, off + kBpdFontDirCount) > (u->size - off - sizeof(FONTDIR)) / sizeof(FONTDIRENTRY))
    return false;
  PVOID entries = u->base + off + sizeof(FONTDIR);
  memcpy(u->base + off + kBpdFontDirEntries, &entries, sizeof(entries));
  SetPtr(*u, kBpdHeadFontDir);
  return true;
}


// The walk over the whole block, in packed order.
bool WalkPpdData(UNPACK* u) {
  if (Get32(*u, kBpdHeadPpdPath) == 0 || !WStr(u, Get32(*u, kBpdHeadPpdPath))) return false;
  SetPtr(*u, kBpdHeadPpdPath);
  for (DWORD field : kBpdHeadStrings) {
    if (!StrField(u, field)) return false;
  }
  if (!TableRange(u, kBpdHeadOrderDeps, sizeof(ORDERDEPENTRY)) || !TableRange(u, kBpdHeadConstraints, sizeof(CONSTRAINTENTRY)))
    return false;
  std::vector<WORD> counts;
  return UnpackGroups(u, &counts) && UnpackFontDir(u) &&
         CheckTable(*u, kBpdHeadOrderDeps, sizeof(ORDERDEPENTRY), counts) &&
         CheckTable(*u, kBpdHeadConstraints, sizeof(CONSTRAINTENTRY), counts);
}

}  // namespace

BOOL UnpackPpdData(PBYTE block, DWORD size) {
  if (block == nullptr || size < PPD_PACKED_HEAD) return FALSE;
  UNPACK u{block, size, PPD_PACKED_HEAD};
  if (Get32(u, kBpdHeadSize) != size || Get16(u, kBpdHeadVersion) != PPD_PACKED_VERSION) return FALSE;
  memset(block + kBpdHeadPredefined, 0, sizeof(PPDOBJ::predefined));
  return WalkPpdData(&u) ? TRUE : FALSE;
}
