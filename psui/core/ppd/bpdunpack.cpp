// Checks a packed BPD block and unpacks it in place. The block comes from a
// file, so a first pass checks every offset, size, count and index against
// the block (links only forward, records disjoint, strings outside records);
// a second pass, over the same walk, turns the offsets into pointers.
#include <algorithm>
#include <cstring>
#include <vector>

#include "psui/core/ppd/bpd.h"

static_assert(sizeof(PVOID) == 4, "the packed layout has 32-bit pointer fields");

namespace {

struct RANGE {
  DWORD start;
  DWORD end;
};

// The walk's state: in the checking pass (convert false) the ranges of every
// record and string are collected; the converting pass rewrites the fields.
struct UNPACK {
  PBYTE base;
  DWORD size;
  bool convert;
  std::vector<RANGE>* records;
  std::vector<RANGE>* strings;
};

DWORD Get32(const UNPACK& u, DWORD at) {
  const BYTE* p = u.base + at;
  return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

WORD Get16(const UNPACK& u, DWORD at) { return WORD(u.base[at] | u.base[at + 1] << 8); }

// A record of n bytes at a 4-aligned offset after the head, inside the block.
bool Rec(const UNPACK& u, DWORD off, DWORD n) {
  if (off < PPD_PACKED_HEAD || off % 4 != 0 || off > u.size || n > u.size - off) return false;
  if (!u.convert && n > 0) u.records->push_back({off, off + n});
  return true;
}

// A string field: 0, or a string after the head terminated inside the block.
bool Str(const UNPACK& u, DWORD off) {
  if (off == 0) return true;
  if (off < PPD_PACKED_HEAD || off >= u.size) return false;
  const void* end = memchr(u.base + off, 0, u.size - off);
  if (end == nullptr) return false;
  if (!u.convert) u.strings->push_back({off, static_cast<DWORD>(static_cast<const BYTE*>(end) - u.base) + 1});
  return true;
}

bool WStr(const UNPACK& u, DWORD off) {
  if (off < PPD_PACKED_HEAD || off % 2 != 0) return false;
  for (DWORD at = off; at + 1 < u.size; at += 2) {
    if (u.base[at] == 0 && u.base[at + 1] == 0) {
      if (!u.convert) u.strings->push_back({off, at + 2});
      return true;
    }
  }
  return false;
}

// A number array of `count` 32-bit values.
bool Array(const UNPACK& u, DWORD off, DWORD count) {
  if (count > 0xFFFF) return false;
  if (count == 0) return off == 0 || Rec(u, off, 0);
  return off != 0 && Rec(u, off, count * 4);
}

// Turns the offset held at `field` into a pointer (0 stays null).
void SetPtr(const UNPACK& u, DWORD field) {
  if (!u.convert) return;
  DWORD off = Get32(u, field);
  PVOID p = off ? u.base + off : nullptr;
  memcpy(u.base + field, &p, sizeof(p));
}

bool CheckExtOption(const UNPACK& u, DWORD off) {
  if (off == 0) return true;
  if (!Rec(u, off, sizeof(EXTOPTION))) return false;
  if (!Array(u, Get32(u, off), Get32(u, off + 4)) || !Str(u, Get32(u, off + 8)) ||
      !Array(u, Get32(u, off + 12), Get32(u, off + 16)) || !Array(u, Get32(u, off + 20), Get32(u, off + 24)) ||
      !Str(u, Get32(u, off + 32)))
    return false;
  for (DWORD field : {0u, 8u, 12u, 20u, 32u}) SetPtr(u, off + field);
  return true;
}

constexpr DWORD kOptionSizes[8] = {sizeof(MEDIAOPTION), sizeof(SLOTOPTION), sizeof(UIOPTION), sizeof(UIOPTION),
                                   sizeof(UIOPTION),    sizeof(RESOPTION),  sizeof(MEMOPTION), sizeof(UIOPTION)};

// Checks and unpacks one option record of a group of that index.
bool UnpackUiOption(const UNPACK& u, DWORD off, WORD index) {
  if (!Rec(u, off, kOptionSizes[index]) || Get32(u, off + 4) == 0 || !Str(u, Get32(u, off + 4)) ||
      !Str(u, Get32(u, off + 12)))
    return false;
  DWORD extField = index == UIGRP_PAGESIZE ? 16 : 20;
  if (!CheckExtOption(u, Get32(u, off + extField))) return false;
  // The invocation fields of the kind: PageSize 20 and 24, Resolution 16, 24
  // and 28, every other group 16.
  DWORD strings[3] = {16, 0, 0};
  if (index == UIGRP_PAGESIZE) strings[0] = 20, strings[1] = 24;
  if (index == UIGRP_RESOLUTION) strings[1] = 24, strings[2] = 28;
  for (DWORD field : strings) {
    if (field != 0 && !Str(u, Get32(u, off + field))) return false;
  }
  for (DWORD field : {4u, 12u, extField}) SetPtr(u, off + field);
  for (DWORD field : strings) {
    if (field != 0) SetPtr(u, off + field);
  }
  return true;
}

// Checks and unpacks one group with its options; its option count goes to
// *count. `position` is its place in the group list.
bool UnpackUiGroup(const UNPACK& u, DWORD off, DWORD position, WORD docGroups, WORD* count) {
  if (!Rec(u, off, sizeof(UIGROUP)) || Get32(u, off + 4) == 0 || !Str(u, Get32(u, off + 4)) ||
      !Str(u, Get32(u, off + 12)))
    return false;
  WORD index = Get16(u, off + 24);
  if (index > UIGRP_OTHER || Get32(u, off + 20) != kOptionSizes[index]) return false;
  bool installable = Get32(u, off + 32) != 0;
  DWORD classIndex = position < docGroups ? position : position - docGroups;
  if (installable != (position >= docGroups) || Get16(u, off + 30) != classIndex) return false;
  DWORD n = 0;
  DWORD previous = off;
  for (DWORD option = Get32(u, off + 40); option != 0; n++) {
    if (option <= previous || n >= 0xFFFF || !UnpackUiOption(u, option, index)) return false;
    previous = option;
    DWORD next = Get32(u, option);
    SetPtr(u, option);
    option = next;
  }
  if (Get32(u, off + 16) >= (n > 0 ? n : 1)) return false;
  for (DWORD field : {4u, 12u, 40u}) SetPtr(u, off + field);
  *count = static_cast<WORD>(n);
  return true;
}

bool UnpackGroups(const UNPACK& u, std::vector<WORD>* counts) {
  auto* ppd = reinterpret_cast<PPDOBJ*>(u.base);
  WORD docGroups = Get16(u, 300);
  DWORD previous = 0;
  for (DWORD group = Get32(u, 304); group != 0;) {
    WORD count = 0;
    if (group <= previous || counts->size() >= 0xFFFF ||
        !UnpackUiGroup(u, group, static_cast<DWORD>(counts->size()), docGroups, &count))
      return false;
    counts->push_back(count);
    previous = group;
    DWORD next = Get32(u, group);
    SetPtr(u, group);
    auto* g = reinterpret_cast<UIGROUP*>(u.base + group);
    if (u.convert && g->groupIndex < 7) ppd->predefined[g->groupIndex] = g;
    group = next;
  }
  SetPtr(u, 304);
  return counts->size() == static_cast<size_t>(docGroups) + Get16(u, 302);
}

// An option index of a table entry: any option (255), one of the group's
// options, or a tray placeholder.
bool ValidOption(WORD option, WORD count) { return option == 255 || option < count || option > 4095; }

bool CheckTable(const UNPACK& u, DWORD field, WORD entrySize, const std::vector<WORD>& counts) {
  DWORD off = Get32(u, field);
  if (off == 0) return true;
  if (off < PPD_PACKED_HEAD || off % 4 != 0 || off > u.size || u.size - off < 4 || Get16(u, off + 2) != entrySize)
    return false;
  DWORD n = Get16(u, off);
  if (!Rec(u, off, 4 + n * entrySize)) return false;
  for (DWORD i = 0; i < n; i++) {
    DWORD e = off + 4 + i * entrySize;
    WORD pairs = entrySize == sizeof(CONSTRAINTENTRY) ? 2 : 1;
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

bool UnpackFontDir(const UNPACK& u) {
  DWORD off = Get32(u, 344);
  if (off == 0) return true;
  if (!Rec(u, off, 8) || Get32(u, off + 4) != 8 || Get32(u, off) > (u.size - off - 8) / 8) return false;
  if (u.convert) {
    PVOID entries = u.base + off + 8;
    memcpy(u.base + off + 4, &entries, sizeof(entries));
  }
  SetPtr(u, 344);
  return true;
}

// The head's pointer fields that hold strings; 4 is the wide PPD path.
constexpr WORD kHeadStrings[] = {8, 52, 56, 60, 120, 212, 232, 236, 240, 244, 248, 264, 268, 276, 280, 284, 288, 292};

// One pass of the walk over the whole block.
bool WalkPpdData(const UNPACK& u) {
  if (Get32(u, 4) == 0 || !WStr(u, Get32(u, 4))) return false;
  for (WORD field : kHeadStrings) {
    if (!Str(u, Get32(u, field))) return false;
  }
  std::vector<WORD> counts;
  if (!UnpackGroups(u, &counts) || !CheckTable(u, 336, sizeof(ORDERDEPENTRY), counts) ||
      !CheckTable(u, 340, sizeof(CONSTRAINTENTRY), counts) || !UnpackFontDir(u))
    return false;
  SetPtr(u, 4);
  for (WORD field : kHeadStrings) SetPtr(u, field);
  return true;
}

// Records must not overlap each other, and no string may lie in a record:
// the converting pass rewrites record fields and must not change what the
// checking pass saw.
bool RangesDisjoint(std::vector<RANGE>* records, const std::vector<RANGE>& strings) {
  std::sort(records->begin(), records->end(), [](const RANGE& a, const RANGE& b) { return a.start < b.start; });
  for (size_t i = 1; i < records->size(); i++) {
    if ((*records)[i].start < (*records)[i - 1].end) return false;
  }
  for (const RANGE& s : strings) {
    auto after = std::upper_bound(records->begin(), records->end(), s.start,
                                  [](DWORD start, const RANGE& r) { return start < r.start; });
    if (after != records->end() && after->start < s.end) return false;
    if (after != records->begin() && std::prev(after)->end > s.start) return false;
  }
  return true;
}

}  // namespace

BOOL UnpackPpdData(PBYTE block, DWORD size) {
  if (block == nullptr || size < PPD_PACKED_HEAD) return FALSE;
  std::vector<RANGE> records, strings;
  UNPACK u{block, size, false, &records, &strings};
  if (Get32(u, 0) != size || Get16(u, 12) != PPD_PACKED_VERSION) return FALSE;
  if (!WalkPpdData(u) || !RangesDisjoint(&records, strings)) return FALSE;
  memset(block + 308, 0, 7 * sizeof(PVOID));
  u.convert = true;
  return WalkPpdData(u) ? TRUE : FALSE;
}
