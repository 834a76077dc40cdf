// Packs a parsed PPD object into the BPD block, version 56: the 356-byte head,
// then the path, the head's strings, the order-dependency and constraint
// tables, the groups with their options and the font directory, each item
// 4-aligned, every pointer an offset from the block's start (0 for none).
#include <cstring>
#include <string>

#include "byteorder.h"
#include "psui/core/ppd/bpd.h"
#include "psui/core/ppd/ppdindex.h"
#include "win/memory.h"
#include "win/strings.h"

namespace {

// Two passes share the writer: the first (base null) only measures.
struct PACKER {
  PBYTE base;
  DWORD pos;
  // The groups and options by keyword, in packed order; unbound (null
  // object) when memory ran out, and then the lists are walked.
  const LISTINDEX* lists;
};

DWORD Reserve(PACKER* pk, DWORD n) {
  pk->pos = (pk->pos + 3) & ~3u;
  DWORD at = pk->pos;
  pk->pos += (n + 3) & ~3u;
  return at;
}

void PutBytes(PACKER* pk, DWORD at, const void* bytes, DWORD n) {
  if (pk->base != nullptr) memcpy(pk->base + at, bytes, n);
}

void Put32(PACKER* pk, DWORD at, DWORD value) {
  BYTE le[4];
  Put32Le(le, value);
  PutBytes(pk, at, le, 4);
}

void Put16(PACKER* pk, DWORD at, WORD value) {
  BYTE le[2];
  Put16Le(le, value);
  PutBytes(pk, at, le, 2);
}

}  // namespace

DWORD PackPstr(PACKER* pk, const char* text) {
  if (text == nullptr) return 0;
  DWORD n = static_cast<DWORD>(strlen(text)) + 1;
  DWORD at = Reserve(pk, n);
  PutBytes(pk, at, text, n);
  return at;
}

DWORD PackPwstr(PACKER* pk, LPCWSTR text) {
  if (text == nullptr) return 0;
  DWORD n = static_cast<DWORD>((std::char_traits<WCHAR>::length(text) + 1) * sizeof(WCHAR));
  DWORD at = Reserve(pk, n);
  PutBytes(pk, at, text, n);
  return at;
}

DWORD PackDWORDArray(PACKER* pk, const DWORD* numbers, DWORD count) {
  count &= 0xFFFF;
  if (numbers == nullptr || count == 0) return 0;
  DWORD at = Reserve(pk, count * 4);
  for (DWORD i = 0; i < count; i++) Put32(pk, at + i * 4, numbers[i]);
  return at;
}

// The 36-byte extension record followed by its data.
DWORD PackExtOption(PACKER* pk, const EXTOPTION* ext) {
  if (ext == nullptr) return 0;
  DWORD at = Reserve(pk, sizeof(EXTOPTION));
  DWORD drvCfg = PackDWORDArray(pk, ext->drvCfg, ext->drvCfgCount);
  DWORD bidi = PackPstr(pk, ext->bidi);
  DWORD bitmap = PackDWORDArray(pk, ext->bitmap, ext->bitmapCount);
  DWORD resource = PackDWORDArray(pk, ext->resource, ext->resourceCount);
  DWORD optFeat = PackPstr(pk, ext->optFeat);
  const DWORD fields[9] = {drvCfg,  drvCfg ? ext->drvCfgCount & 0xFFFF : 0,     bidi,
                           bitmap,  bitmap ? ext->bitmapCount & 0xFFFF : 0,     resource,
                           resource ? ext->resourceCount & 0xFFFF : 0, ext->trayFlags, optFeat};
  for (int i = 0; i < 9; i++) Put32(pk, at + i * 4, fields[i]);
  return at;
}

// The option record as parsed, with keyword and translation packed after it
// and its link left 0 (the next option patches it).
DWORD PackOptionHead(PACKER* pk, const UIOPTION* option, DWORD size) {
  DWORD at = Reserve(pk, size);
  PutBytes(pk, at, option, size);
  Put32(pk, at + kBpdItemLink, 0);
  Put32(pk, at + kBpdItemKeyword, PackPstr(pk, option->head.keyword));
  Put32(pk, at + kBpdOptionTranslation, PackPstr(pk, option->translation));
  return at;
}

DWORD PackMediaOption(PACKER* pk, const MEDIAOPTION* option) {
  DWORD at = PackOptionHead(pk, reinterpret_cast<const UIOPTION*>(option), sizeof(MEDIAOPTION));
  Put32(pk, at + kBpdMediaExt, PackExtOption(pk, option->ext));
  Put32(pk, at + kBpdMediaPageSizeCode, PackPstr(pk, option->pageSizeCode));
  Put32(pk, at + kBpdMediaPageRegionCode, PackPstr(pk, option->pageRegionCode));
  return at;
}

DWORD PackResOption(PACKER* pk, const RESOPTION* option) {
  DWORD at = PackOptionHead(pk, reinterpret_cast<const UIOPTION*>(option), sizeof(RESOPTION));
  Put32(pk, at + kBpdOptionInvocation, PackPstr(pk, option->invocation));
  Put32(pk, at + kBpdOptionExt, PackExtOption(pk, option->ext));
  Put32(pk, at + kBpdResJclCode, PackPstr(pk, option->jclCode));
  Put32(pk, at + kBpdResSetResCode, PackPstr(pk, option->setResCode));
  return at;
}

DWORD PackUiOption(PACKER* pk, const UIOPTION* option, DWORD size) {
  DWORD at = PackOptionHead(pk, option, size);
  Put32(pk, at + kBpdOptionInvocation, PackPstr(pk, option->invocation));
  Put32(pk, at + kBpdOptionExt, PackExtOption(pk, option->ext));
  return at;
}

// The InstFontSimm default from the system code page and the default keyword.
WORD FontOptDefaults(const char* keyword) {
  if (keyword == nullptr) return 0;
  switch (GetACP()) {
    case 932: return strchr(keyword, 'J') ? 1 : 0;
    case 936: return strchr(keyword, 'S') ? 3 : 0;
    case 949: return strchr(keyword, 'K') ? 2 : 0;
    case 950: return strchr(keyword, 'T') ? 4 : 0;
    default: return 0;
  }
}

// The position of the default option keyword, 0 when none or unknown. The
// InstFontSimm group takes the code page's index instead, but only when the
// group has that many options: an index past its options would name none,
// so there the PPD's own default stands.
DWORD PackUiGroupDefault(const UIGROUP* group) {
  WORD index = 0;
  if (group->defaultKeyword != nullptr &&
      LISTOBJ_FindItemIndex(reinterpret_cast<LISTITEM*>(group->options), group->defaultKeyword, &index) == nullptr)
    index = 0;
  if (strcmp(group->head.keyword, "InstFontSimm") != 0) return index;
  WORD byCodePage = FontOptDefaults(group->defaultKeyword);
  return byCodePage < UIGROUP_CountOptions(group) ? byCodePage : index;
}

DWORD PackUiGroup(PACKER* pk, const UIGROUP* group) {
  DWORD at = Reserve(pk, sizeof(UIGROUP));
  PutBytes(pk, at, group, sizeof(UIGROUP));
  Put32(pk, at + kBpdItemLink, 0);
  Put32(pk, at + kBpdItemKeyword, PackPstr(pk, group->head.keyword));
  Put32(pk, at + kBpdGroupTranslation, PackPstr(pk, group->translation));
  Put32(pk, at + kBpdGroupDefault, PackUiGroupDefault(group));
  Put32(pk, at + kBpdGroupOptions, 0);
  DWORD previous = 0;
  for (const UIOPTION* option = group->options; option != nullptr;
       option = reinterpret_cast<const UIOPTION*>(option->head.link)) {
    DWORD packed;
    if (group->groupIndex == UIGRP_PAGESIZE)
      packed = PackMediaOption(pk, reinterpret_cast<const MEDIAOPTION*>(option));
    else if (group->groupIndex == UIGRP_RESOLUTION)
      packed = PackResOption(pk, reinterpret_cast<const RESOPTION*>(option));
    else
      packed = PackUiOption(pk, option, group->optionSize);
    Put32(pk, previous ? previous + kBpdItemLink : at + kBpdGroupOptions, packed);
    previous = packed;
  }
  return at;
}

// A feature keyword and optional option keyword as {group, option} indices:
// FALSE when the group is unknown or the option names neither an option nor
// a tray placeholder.
static BOOL ResolveFeature(const PACKER* pk, PPDOBJ* ppd, const char* keyword, const char* option, WORD* group,
                           WORD* index) {
  auto find = [pk](LISTITEM* const* list, const char* name, WORD* at) {
    return pk->lists->ppd != nullptr ? LISTINDEX_FindItemIndex(pk->lists, list, name, at)
                                     : LISTOBJ_FindItemIndex(*list, name, at);
  };
  auto* found = reinterpret_cast<UIGROUP*>(find(reinterpret_cast<LISTITEM* const*>(&ppd->groups), keyword, group));
  if (found == nullptr) return FALSE;
  *index = 255;
  if (option == nullptr) return TRUE;
  return find(reinterpret_cast<LISTITEM* const*>(&found->options), option, index) != nullptr || *index != 0xFFFF;
}

DWORD PackOrderDep(PACKER* pk, PPDOBJ* ppd) {
  DWORD n = LISTOBJ_Count(reinterpret_cast<LISTITEM*>(ppd->orderDepList));
  DWORD at = Reserve(pk, sizeof(PPDTABLE) + sizeof(ORDERDEPENTRY) * n);
  Put16(pk, at + kBpdTableCount, static_cast<WORD>(n));
  Put16(pk, at + kBpdTableEntrySize, sizeof(ORDERDEPENTRY));
  const ORDERDEP* dep = ppd->orderDepList;
  for (DWORD i = 0; i < n; i++, dep = reinterpret_cast<const ORDERDEP*>(dep->head.link)) {
    WORD group = 0xFFFF, option = 255;
    if (!ResolveFeature(pk, ppd, dep->head.keyword, dep->option, &group, &option)) group = 0xFFFF;
    DWORD e = at + sizeof(PPDTABLE) + sizeof(ORDERDEPENTRY) * i;
    Put16(pk, e + offsetof(ORDERDEPENTRY, group), group);
    Put16(pk, e + offsetof(ORDERDEPENTRY, option), option);
    Put32(pk, e + offsetof(ORDERDEPENTRY, order), dep->order);
    Put16(pk, e + offsetof(ORDERDEPENTRY, section), dep->section);
  }
  return at;
}

// The constraint table keeps 12 bytes per entry, of which the last 4n are zero.
DWORD PackUiConstraints(PACKER* pk, PPDOBJ* ppd) {
  DWORD n = LISTOBJ_Count(reinterpret_cast<LISTITEM*>(ppd->constraintList));
  DWORD at = Reserve(pk, sizeof(PPDTABLE) + 12 * n);
  Put16(pk, at + kBpdTableCount, static_cast<WORD>(n));
  Put16(pk, at + kBpdTableEntrySize, sizeof(CONSTRAINTENTRY));
  const UICONSTRAINT* c = ppd->constraintList;
  for (DWORD i = 0; i < n; i++, c = reinterpret_cast<const UICONSTRAINT*>(c->head.link)) {
    WORD g1 = 0xFFFF, o1 = 255, g2 = 0xFFFF, o2 = 255;
    if (!ResolveFeature(pk, ppd, c->head.keyword, c->option1, &g1, &o1) ||
        !ResolveFeature(pk, ppd, c->keyword2, c->option2, &g2, &o2))
      g1 = 0xFFFF;
    DWORD e = at + sizeof(PPDTABLE) + sizeof(CONSTRAINTENTRY) * i;
    const WORD fields[4] = {g1, o1, g2, o2};
    for (int k = 0; k < 4; k++) Put16(pk, e + 2 * k, fields[k]);
  }
  return at;
}

DWORD PackFontDir(PACKER* pk, const FONTDIR* dir) {
  DWORD n = dir ? dir->count : 0;
  DWORD at = Reserve(pk, sizeof(FONTDIR) + sizeof(FONTDIRENTRY) * n);
  Put32(pk, at + kBpdFontDirCount, n);
  Put32(pk, at + kBpdFontDirEntries, sizeof(FONTDIR));
  for (DWORD i = 0; i < n; i++) {
    const DWORD entry = at + sizeof(FONTDIR) + sizeof(FONTDIRENTRY) * i;
    Put32(pk, entry + offsetof(FONTDIRENTRY, metric), dir->entries[i].metric);
    Put32(pk, entry + offsetof(FONTDIRENTRY, flags), dir->entries[i].flags);
  }
  return at;
}

// Writes (or, in the measuring pass, sizes) the whole block.
static void DoPackPpd(PACKER* pk, PPDOBJ* ppd) {
  DWORD head = Reserve(pk, PPD_PACKED_HEAD);
  PutBytes(pk, head, ppd, PPD_PACKED_HEAD);
  Put32(pk, kBpdHeadPpdPath, PackPwstr(pk, ppd->ppdPath));
  for (DWORD field : kBpdHeadStrings) {
    PSTR text;
    memcpy(&text, reinterpret_cast<PBYTE>(ppd) + field, sizeof(text));
    Put32(pk, field, PackPstr(pk, text));
  }
  Put32(pk, kBpdHeadOrderDeps, PackOrderDep(pk, ppd));
  Put32(pk, kBpdHeadConstraints, PackUiConstraints(pk, ppd));
  Put32(pk, kBpdHeadGroups, 0);
  DWORD previous = 0;
  for (const UIGROUP* group = ppd->groups; group != nullptr; group = reinterpret_cast<const UIGROUP*>(group->head.link)) {
    DWORD packed = PackUiGroup(pk, group);
    Put32(pk, previous ? previous + kBpdItemLink : kBpdHeadGroups, packed);
    previous = packed;
  }
  Put32(pk, kBpdHeadFontDir, PackFontDir(pk, ppd->fontDir));
  for (DWORD slot = 0; slot < 7; slot++) Put32(pk, kBpdHeadPredefined + slot * sizeof(PVOID), 0);
  Put32(pk, kBpdHeadSize, pk->pos);
  Put16(pk, kBpdHeadVersion, PPD_PACKED_VERSION);
}

void PpdSortUiGroups(PPDOBJ* ppd) {
  UIGROUP* documents = nullptr;
  UIGROUP** docTail = &documents;
  UIGROUP* installables = nullptr;
  UIGROUP** instTail = &installables;
  WORD docCount = 0, instCount = 0;
  for (UIGROUP* group = ppd->groups; group != nullptr;) {
    auto* next = reinterpret_cast<UIGROUP*>(group->head.link);
    group->head.link = nullptr;
    if (group->installable) {
      group->classIndex = instCount++;
      *instTail = group;
      instTail = reinterpret_cast<UIGROUP**>(&group->head.link);
    } else {
      group->classIndex = docCount++;
      *docTail = group;
      docTail = reinterpret_cast<UIGROUP**>(&group->head.link);
    }
    group = next;
  }
  *docTail = installables;
  ppd->groups = documents;
  ppd->docGroups = docCount;
  ppd->instGroups = instCount;
}

// Normalises every paper's imageable area: cut to the paper, and the whole
// paper when no area is left (or none was given).
static void NormalisePaperAreas(PPDOBJ* ppd) {
  UIGROUP* group = ppd->predefined[UIGRP_PAGESIZE];
  if (group == nullptr) return;
  for (UIOPTION* o = group->options; o != nullptr; o = reinterpret_cast<UIOPTION*>(o->head.link)) {
    auto* paper = reinterpret_cast<MEDIAOPTION*>(o);
    if (paper->width == 0 || paper->height == 0) paper->width = paper->height = 0;
    if (paper->right > paper->width) paper->right = paper->width;
    if (paper->top > paper->height) paper->top = paper->height;
    if (paper->left >= paper->right || paper->bottom >= paper->top) {
      paper->left = paper->bottom = 0;
      paper->right = paper->width;
      paper->top = paper->height;
    }
  }
}

// Cuts a list after its first PPD_PACKED_MAX items; the number it had.
static DWORD CutList(LISTITEM** first) {
  DWORD n = 0;
  for (LISTITEM** link = first; *link != nullptr; link = &(*link)->link) {
    if (++n == PPD_PACKED_MAX) {
      DWORD total = n + LISTOBJ_Count((*link)->link);
      (*link)->link = nullptr;
      return total;
    }
  }
  return n;
}

// Keeps every count within the format: the first PPD_PACKED_MAX groups,
// options of each group, constraints and order dependencies. Entries that
// name a cut group or option then resolve to nothing and become unusable.
// The cut items stay on the parse heap, freed with it.
static void CutToFormat(PPDOBJ* ppd, PPDPACKINFO* info) {
  *info = PPDPACKINFO{};
  info->groups = CutList(reinterpret_cast<LISTITEM**>(&ppd->groups));
  info->groupsKept = LISTOBJ_Count(reinterpret_cast<LISTITEM*>(ppd->groups));
  for (UIGROUP*& slot : ppd->predefined) {
    bool kept = false;
    for (UIGROUP* g = ppd->groups; g != nullptr && !kept; g = reinterpret_cast<UIGROUP*>(g->head.link)) kept = g == slot;
    if (!kept) slot = nullptr;
  }
  for (UIGROUP* g = ppd->groups; g != nullptr; g = reinterpret_cast<UIGROUP*>(g->head.link)) {
    DWORD options = CutList(reinterpret_cast<LISTITEM**>(&g->options));
    if (options <= PPD_PACKED_MAX) continue;
    if (info->optionGroupsCut++ == 0) {
      lstrcpynA(info->firstOptionGroup, g->head.keyword, static_cast<int>(sizeof(info->firstOptionGroup)));
      info->firstOptions = options;
    }
  }
  info->constraints = CutList(reinterpret_cast<LISTITEM**>(&ppd->constraintList));
  info->constraintsKept = LISTOBJ_Count(reinterpret_cast<LISTITEM*>(ppd->constraintList));
  info->orderDeps = CutList(reinterpret_cast<LISTITEM**>(&ppd->orderDepList));
  info->orderDepsKept = LISTOBJ_Count(reinterpret_cast<LISTITEM*>(ppd->orderDepList));
}

BOOL PpdPackCut(const PPDPACKINFO* info) {
  return info->groups != info->groupsKept || info->optionGroupsCut != 0 || info->constraints != info->constraintsKept ||
         info->orderDeps != info->orderDepsKept;
}

// The object-wide fix-ups before packing: RequiresPageRegion All, the group
// order, the free-VM floor and the custom size that needs a maximum.
static void PreparePack(PPDOBJ* ppd) {
  UIGROUP* slots = ppd->predefined[UIGRP_INPUTSLOT];
  if (slots != nullptr && (slots->flags & (UIGF_PAGERGN_ALL_TRUE | UIGF_PAGERGN_ALL_FALSE))) {
    DWORD value = (slots->flags & UIGF_PAGERGN_ALL_TRUE) ? 1 : 0;
    for (UIOPTION* o = slots->options; o != nullptr; o = reinterpret_cast<UIOPTION*>(o->head.link))
      reinterpret_cast<SLOTOPTION*>(o)->requiresPageRegion = value;
  }
  PpdSortUiGroups(ppd);
  if (ppd->freeVm < 102400) ppd->freeVm = 102400;
  if (ppd->maxMediaWidth == 0 && ppd->maxMediaHeight == 0) ppd->customPageSize = 0;
  NormalisePaperAreas(ppd);
}

PBYTE PackPpdData(PPDOBJ* ppd) { return PackPpdDataEx(ppd, nullptr); }

PBYTE PackPpdDataEx(PPDOBJ* ppd, PPDPACKINFO* info) {
  PPDPACKINFO local;
  CutToFormat(ppd, info != nullptr ? info : &local);
  PreparePack(ppd);
  LISTINDEX lists{};
  if (!LISTINDEX_Bind(&lists, ppd)) LISTINDEX_Reset(&lists);
  PACKER measure{nullptr, 0, &lists};
  DoPackPpd(&measure, ppd);
  auto* block = static_cast<PBYTE>(GlobalAlloc(GPTR, measure.pos));
  if (block != nullptr) {
    PACKER write{block, 0, &lists};
    DoPackPpd(&write, ppd);
  }
  LISTINDEX_Reset(&lists);
  PPDOBJ_Delete(ppd);
  return block;
}
