// Checks a packed BPD block and unpacks it in place, in one walk over the
// block in the order of its layout: every offset, size, count and index is
// checked against the block (each item after the one before it, so records
// and strings never overlap) before the field becomes a pointer.
#include <cstddef>
#include <cstring>
#include <vector>

#include "psui/core/ppd/bpd.h"

static_assert(sizeof(PVOID) == 4, "the packed layout has 32-bit pointer fields");

namespace {

// Places of the fields the walk reads, in the packed layout of the records
// (the records' own layout, their pointer fields holding offsets).
constexpr DWORD kHeadSize = offsetof(PPDOBJ, packedSize);
constexpr DWORD kHeadPpdPath = offsetof(PPDOBJ, ppdPath);
constexpr DWORD kHeadVersion = offsetof(PPDOBJ, version);
constexpr DWORD kHeadDocGroups = offsetof(PPDOBJ, docGroups);
constexpr DWORD kHeadInstGroups = offsetof(PPDOBJ, instGroups);
constexpr DWORD kHeadGroups = offsetof(PPDOBJ, groups);
constexpr DWORD kHeadPredefined = offsetof(PPDOBJ, predefined);
constexpr DWORD kHeadOrderDeps = offsetof(PPDOBJ, orderDeps);
constexpr DWORD kHeadConstraints = offsetof(PPDOBJ, constraints);
constexpr DWORD kHeadFontDir = offsetof(PPDOBJ, fontDir);
constexpr DWORD kItemLink = offsetof(LISTITEM, link);
constexpr DWORD kItemKeyword = offsetof(LISTITEM, keyword);
constexpr DWORD kGroupTranslation = offsetof(UIGROUP, translation);
constexpr DWORD kGroupDefault = offsetof(UIGROUP, defaultIndex);
constexpr DWORD kGroupOptionSize = offsetof(UIGROUP, optionSize);
constexpr DWORD kGroupIndex = offsetof(UIGROUP, groupIndex);
constexpr DWORD kGroupClassIndex = offsetof(UIGROUP, classIndex);
constexpr DWORD kGroupInstallable = offsetof(UIGROUP, installable);
constexpr DWORD kGroupOptions = offsetof(UIGROUP, options);
constexpr DWORD kOptionTranslation = offsetof(UIOPTION, translation);
constexpr DWORD kOptionInvocation = offsetof(UIOPTION, invocation);
constexpr DWORD kOptionExt = offsetof(UIOPTION, ext);
constexpr DWORD kMediaExt = offsetof(MEDIAOPTION, ext);
constexpr DWORD kMediaPageSizeCode = offsetof(MEDIAOPTION, pageSizeCode);
constexpr DWORD kMediaPageRegionCode = offsetof(MEDIAOPTION, pageRegionCode);
constexpr DWORD kResJclCode = offsetof(RESOPTION, jclCode);
constexpr DWORD kResSetResCode = offsetof(RESOPTION, setResCode);
constexpr DWORD kExtDrvCfg = offsetof(EXTOPTION, drvCfg);
constexpr DWORD kExtDrvCfgCount = offsetof(EXTOPTION, drvCfgCount);
constexpr DWORD kExtBidi = offsetof(EXTOPTION, bidi);
constexpr DWORD kExtBitmap = offsetof(EXTOPTION, bitmap);
constexpr DWORD kExtBitmapCount = offsetof(EXTOPTION, bitmapCount);
constexpr DWORD kExtResource = offsetof(EXTOPTION, resource);
constexpr DWORD kExtResourceCount = offsetof(EXTOPTION, resourceCount);
constexpr DWORD kExtOptFeat = offsetof(EXTOPTION, optFeat);
constexpr DWORD kTableCount = offsetof(PPDTABLE, count);
constexpr DWORD kTableEntrySize = offsetof(PPDTABLE, entrySize);
constexpr DWORD kFontDirCount = offsetof(FONTDIR, count);
constexpr DWORD kFontDirEntries = offsetof(FONTDIR, entries);
// A table entry's {group, option} pairs: one in an order dependency, two in a
// constraint, each pair one entry-pair size after the one before.
constexpr DWORD kEntryGroup = offsetof(CONSTRAINTENTRY, group1);
constexpr DWORD kEntryOption = offsetof(CONSTRAINTENTRY, option1);
constexpr DWORD kEntryPairSize = offsetof(CONSTRAINTENTRY, group2);
static_assert(offsetof(ORDERDEPENTRY, group) == kEntryGroup && offsetof(ORDERDEPENTRY, option) == kEntryOption);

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

DWORD Get32(const UNPACK& u, DWORD at) {
  const BYTE* p = u.base + at;
  return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

WORD Get16(const UNPACK& u, DWORD at) { return WORD(u.base[at] | u.base[at + 1] << 8); }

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
  if (!Array(u, Get32(*u, off + kExtDrvCfg), Get32(*u, off + kExtDrvCfgCount)) ||
      !Str(u, Get32(*u, off + kExtBidi)) ||
      !Array(u, Get32(*u, off + kExtBitmap), Get32(*u, off + kExtBitmapCount)) ||
      !Array(u, Get32(*u, off + kExtResource), Get32(*u, off + kExtResourceCount)) ||
      !Str(u, Get32(*u, off + kExtOptFeat)))
    return false;
  for (DWORD f : {kExtDrvCfg, kExtBidi, kExtBitmap, kExtResource, kExtOptFeat}) SetPtr(*u, off + f);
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
  if (!Rec(u, off, kOptionSizes[index]) || Get32(*u, off + kItemKeyword) == 0 || !StrField(u, off + kItemKeyword) ||
      !StrField(u, off + kOptionTranslation))
    return false;
  if (index == UIGRP_PAGESIZE) {
    return UnpackExtOption(u, off + kMediaExt) && StrField(u, off + kMediaPageSizeCode) &&
           StrField(u, off + kMediaPageRegionCode);
  }
  if (!StrField(u, off + kOptionInvocation) || !UnpackExtOption(u, off + kOptionExt)) return false;
  if (index == UIGRP_RESOLUTION) return StrField(u, off + kResJclCode) && StrField(u, off + kResSetResCode);
  return true;
}

// Checks and unpacks one group with its options; its option count goes to
// *count. `position` is its place in the group list.
bool UnpackUiGroup(UNPACK* u, DWORD off, DWORD position, WORD docGroups, WORD* count) {
  if (!Rec(u, off, sizeof(UIGROUP)) || Get32(*u, off + kItemKeyword) == 0 || !StrField(u, off + kItemKeyword) ||
      !StrField(u, off + kGroupTranslation))
    return false;
  WORD index = Get16(*u, off + kGroupIndex);
  if (index > UIGRP_OTHER || Get32(*u, off + kGroupOptionSize) != kOptionSizes[index]) return false;
  bool installable = Get32(*u, off + kGroupInstallable) != 0;
  DWORD classIndex = position < docGroups ? position : position - docGroups;
  if (installable != (position >= docGroups) || Get16(*u, off + kGroupClassIndex) != classIndex) return false;
  DWORD n = 0;
  DWORD option = Get32(*u, off + kGroupOptions);
  SetPtr(*u, off + kGroupOptions);
  for (; option != 0; n++) {
    if (n >= 0xFFFF || !UnpackUiOption(u, option, index)) return false;
    DWORD link = Get32(*u, option + kItemLink);
    SetPtr(*u, option + kItemLink);
    option = link;
  }
  if (Get32(*u, off + kGroupDefault) >= (n > 0 ? n : 1)) return false;
  *count = static_cast<WORD>(n);
  return true;
}

bool UnpackGroups(UNPACK* u, std::vector<WORD>* counts) {
  auto* ppd = reinterpret_cast<PPDOBJ*>(u->base);
  WORD docGroups = Get16(*u, kHeadDocGroups);
  counts->reserve(static_cast<size_t>(docGroups) + Get16(*u, kHeadInstGroups));
  DWORD group = Get32(*u, kHeadGroups);
  SetPtr(*u, kHeadGroups);
  while (group != 0) {
    WORD count = 0;
    if (counts->size() >= 0xFFFF || !UnpackUiGroup(u, group, static_cast<DWORD>(counts->size()), docGroups, &count))
      return false;
    counts->push_back(count);
    DWORD link = Get32(*u, group + kItemLink);
    SetPtr(*u, group + kItemLink);
    auto* g = reinterpret_cast<UIGROUP*>(u->base + group);
    if (g->groupIndex < 7) ppd->predefined[g->groupIndex] = g;
    group = link;
  }
  return counts->size() == static_cast<size_t>(docGroups) + Get16(*u, kHeadInstGroups);
}

// The place of a table: inside the block, after what precedes it.
bool TableRange(UNPACK* u, DWORD field, WORD entrySize) {
  DWORD off = Get32(*u, field);
  if (off == 0) return true;
  if (off % 4 != 0 || off > u->size || u->size - off < sizeof(PPDTABLE) || Get16(*u, off + kTableEntrySize) != entrySize)
    return false;
  return Rec(u, off, sizeof(PPDTABLE) + Get16(*u, off + kTableCount) * DWORD(entrySize));
}

// An option index of a table entry: any option (255), one of the group's
// options, or a tray placeholder.
bool ValidOption(WORD option, WORD count) { return option == 255 || option < count || option > 4095; }

// The table's group and option indices against the groups; then its field
// becomes a pointer.
bool CheckTable(const UNPACK& u, DWORD field, WORD entrySize, const std::vector<WORD>& counts) {
  DWORD off = Get32(u, field);
  if (off == 0) return true;
  DWORD n = Get16(u, off + kTableCount);
  WORD pairs = entrySize == sizeof(CONSTRAINTENTRY) ? 2 : 1;
  for (DWORD i = 0; i < n; i++) {
    DWORD e = off + sizeof(PPDTABLE) + i * entrySize;
    if (Get16(u, e + kEntryGroup) == 0xFFFF) continue;  // an unusable entry
    for (WORD k = 0; k < pairs; k++) {
      WORD group = Get16(u, e + kEntryPairSize * k + kEntryGroup);
      WORD option = Get16(u, e + kEntryPairSize * k + kEntryOption);
      if (k > 0 && group == 0xFFFF) continue;
      if (group >= counts.size() || !ValidOption(option, counts[group])) return false;
    }
  }
  SetPtr(u, field);
  return true;
}

bool UnpackFontDir(UNPACK* u) {
  DWORD off = Get32(*u, kHeadFontDir);
  if (off == 0) return true;
  // The entries follow the directory, whose entry field holds their offset from it.
  if (!Rec(u, off, sizeof(FONTDIR)) || Get32(*u, off + kFontDirEntries) != sizeof(FONTDIR) ||
      Get32(*u, off + kFontDirCount) > (u->size - off - sizeof(FONTDIR)) / sizeof(FONTDIRENTRY))
    return false;
  PVOID entries = u->base + off + sizeof(FONTDIR);
  memcpy(u->base + off + kFontDirEntries, &entries, sizeof(entries));
  SetPtr(*u, kHeadFontDir);
  return true;
}

// The head's string fields in the order their strings are packed; the wide
// PPD path comes first.
constexpr DWORD kHeadStrings[] = {
    offsetof(PPDOBJ, nickName),        offsetof(PPDOBJ, fileVersion),        offsetof(PPDOBJ, password),
    offsetof(PPDOBJ, exitServer),      offsetof(PPDOBJ, customCode),         offsetof(PPDOBJ, jclBegin),
    offsetof(PPDOBJ, jclToPs),         offsetof(PPDOBJ, jclEnd),             offsetof(PPDOBJ, prtFamilyId),
    offsetof(PPDOBJ, modelSizeId),     offsetof(PPDOBJ, bitmapDll),          offsetof(PPDOBJ, duplexFront),
    offsetof(PPDOBJ, duplexBack),      offsetof(PPDOBJ, jclColorModelBW),    offsetof(PPDOBJ, jclColorModelColor),
    offsetof(PPDOBJ, colorModelBW),    offsetof(PPDOBJ, colorModelColor),    offsetof(PPDOBJ, webModelId)};
static_assert(kHeadStrings[0] == 8 && kHeadStrings[6] == 240 && kHeadStrings[10] == 212 && kHeadStrings[17] == 292);

// The walk over the whole block, in packed order.
bool WalkPpdData(UNPACK* u) {
  if (Get32(*u, kHeadPpdPath) == 0 || !WStr(u, Get32(*u, kHeadPpdPath))) return false;
  SetPtr(*u, kHeadPpdPath);
  for (DWORD field : kHeadStrings) {
    if (!StrField(u, field)) return false;
  }
  if (!TableRange(u, kHeadOrderDeps, sizeof(ORDERDEPENTRY)) || !TableRange(u, kHeadConstraints, sizeof(CONSTRAINTENTRY)))
    return false;
  std::vector<WORD> counts;
  return UnpackGroups(u, &counts) && UnpackFontDir(u) &&
         CheckTable(*u, kHeadOrderDeps, sizeof(ORDERDEPENTRY), counts) &&
         CheckTable(*u, kHeadConstraints, sizeof(CONSTRAINTENTRY), counts);
}

}  // namespace

BOOL UnpackPpdData(PBYTE block, DWORD size) {
  if (block == nullptr || size < PPD_PACKED_HEAD) return FALSE;
  UNPACK u{block, size, PPD_PACKED_HEAD};
  if (Get32(u, kHeadSize) != size || Get16(u, kHeadVersion) != PPD_PACKED_VERSION) return FALSE;
  memset(block + kHeadPredefined, 0, sizeof(PPDOBJ::predefined));
  return WalkPpdData(&u) ? TRUE : FALSE;
}
