// Queries on an unpacked PPD object: resolutions, options by name or
// translation, boolean and duplex invocations, custom page size limits,
// selections, UI constraints and the default sticky selections.
#include <cstring>
#include <vector>

#include "psui/core/ppd/ppdkeys.h"
#include "psui/core/ppd/ppdobj.h"

namespace {

// Lets any list-linked record go to the LISTOBJ functions. The cast relies on the record starting
// with its list header, as UIGROUP and UIOPTION do with `head`; null stays null, and const is
// dropped because those functions take a plain pointer.
inline LISTITEM* Items(const void* first) { return reinterpret_cast<LISTITEM*>(const_cast<void*>(first)); }

// The decimal number at the start of a keyword ("600dpi" gives 600); FALSE
// when it starts with no digit.
BOOL LeadingNumber(const char* text, DWORD* out) {
  DWORD n = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; p++) n = n * 10 + static_cast<DWORD>(*p - '0');
  *out = n;
  // With no digit read, p has not moved and *out is 0; the result is what tells a keyword like
  // "0dpi" from one without a number.
  return p != text;
}

// Carries the wanted resolution into CompareResolution and the best option so far back out.
// `result` must start as null, because the callback takes null to mean that nothing has matched
// yet.
struct RESSEARCH {
  DWORD dpi;
  DWORD flag;
  WORD factor;
  RESOPTION* result;
};

}  // namespace

// Unlike LeadingNumber, this accepts null and gives 0 both for null and for no leading digit.
// Reading stops once the value reaches 100000, so the result cannot overflow: "1234567" gives
// 123456.
DWORD KeywordNumber(const char* keyword) {
  DWORD value = 0;
  for (const char* p = keyword; p != nullptr && *p >= '0' && *p <= '9' && value < 100000; p++)
    value = value * 10 + DWORD(*p - '0');
  return value;
}

// Falls back to 300 when the resolution group yields no default option or the option's keyword
// starts with no digit. Only the leading number counts: "600x1200dpi" gives 600.
DWORD PpdDefaultResolution(PPDOBJ* ppd) {
  UIOPTION* option = UIGROUP_GetDefaultOption(ppd->predefined[UIGRP_RESOLUTION]);
  DWORD dpi = 0;
  if (option == nullptr || !LeadingNumber(option->head.keyword, &dpi)) return 300;
  return dpi;
}

// List callback that keeps the first option of the wanted dpi and replaces it only with one whose
// flag and factor both match. With two 600 dpi options of flag 0 and 1 and equal factors, a search
// for flag 1 ends on the second, while a search for flag 2 stays on the first.
BOOL CompareResolution(LISTITEM* item, PVOID context) {
  auto* search = static_cast<RESSEARCH*>(context);
  auto* option = reinterpret_cast<RESOPTION*>(item);
  DWORD dpi = 0;
  if (LeadingNumber(item->keyword, &dpi) && dpi == search->dpi) {
    if (search->result == nullptr || (option->flag == search->flag && option->factor == search->factor))
      search->result = option;
  }
  // A match returns TRUE as well, since a later option may fit flag and factor better.
  return TRUE;
}

// Null means that no option has this dpi. A non-null result need not match `flag` and `factor`, so
// a caller that depends on them has to compare them itself.
RESOPTION* PpdFindResolution(PPDOBJ* ppd, DWORD dpi, DWORD flag, WORD factor) {
  RESSEARCH search{dpi, flag, factor, nullptr};
  LISTOBJ_Enum(Items(UIGROUP_GetOptions(ppd->predefined[UIGRP_RESOLUTION])), CompareResolution, &search);
  return search.result;
}

UIOPTION* PpdFindUiOptionWithXlation(UIOPTION* first, const char* name, WORD* index) {
  DWORD hash = HashKeyword(name);
  WORD n = 0;
  for (UIOPTION* option = first; option != nullptr; option = reinterpret_cast<UIOPTION*>(option->head.link), n++) {
    // An option with a non-empty translation is matched by that alone, so its keyword does not
    // find it. Otherwise the keyword decides, with the hash compared first to spare most string
    // compares.
    bool match = option->translation != nullptr && option->translation[0] != 0
                     ? strcmp(option->translation, name) == 0
                     : option->head.hash == hash && strcmp(option->head.keyword, name) == 0;
    if (match) {
      *index = n;
      return option;
    }
  }
  *index = 0xFFFF;
  return nullptr;
}

UIOPTION* PpdFindUiOptionWithName(UIOPTION* first, const char* name, WORD* index) {
  return reinterpret_cast<UIOPTION*>(LISTOBJ_FindItemIndex(Items(first), name, index));
}

// Null has three causes the caller cannot tell apart: no such group, no "True" or "False" option
// in it, or an option without an invocation.
PSTR FindBooleanOptionCode(UIGROUP* group, BOOL on) {
  if (group == nullptr) return nullptr;
  auto* option = reinterpret_cast<UIOPTION*>(LISTOBJ_Find(Items(group->options), on ? "True" : "False"));
  return option ? option->invocation : nullptr;
}

PSTR PpdFindManualFeedCode(PPDOBJ* ppd, BOOL on) { return FindBooleanOptionCode(ppd->predefined[UIGRP_MANUALFEED], on); }
PSTR PpdFindCollateCode(PPDOBJ* ppd, BOOL on) { return FindBooleanOptionCode(ppd->predefined[UIGRP_COLLATE], on); }

BOOL PpdSupportDuplex(PPDOBJ* ppd) { return UIGROUP_CountOptions(ppd->predefined[UIGRP_DUPLEX]) > 0; }

PSTR PpdFindDuplexCode(PPDOBJ* ppd, const char* option) {
  UIGROUP* group = ppd->predefined[UIGRP_DUPLEX];
  if (group == nullptr) return nullptr;
  auto* found = reinterpret_cast<UIOPTION*>(LISTOBJ_Find(Items(group->options), option));
  return found ? found->invocation : nullptr;
}

// The numbers are the dmDuplex values of DEVMODE: 2 is DMDUP_VERTICAL and 3 is DMDUP_HORIZONTAL.
// Simplex and unknown values both give "None".
const char* MapDevModeDuplexOption(SHORT duplex) {
  if (duplex == 3) return "DuplexTumble";
  if (duplex == 2) return "DuplexNoTumble";
  return "None";
}

// Tests a page against the custom size limits regardless of orientation, so swapping width and
// height does not change the answer.
BOOL PpdSupportCustomPageSize(PPDOBJ* ppd, PSREAL width, PSREAL height) {
  if (ppd->customPageSize == 0) return FALSE;
  const CUSTOMPARAM* p = ppd->customParams;
  DWORD minW = p[CUSTOM_WIDTH].minimum, maxW = p[CUSTOM_WIDTH].maximum;
  DWORD minH = p[CUSTOM_HEIGHT].minimum, maxH = p[CUSTOM_HEIGHT].maximum;
  // One zero limit discards all four: the range then runs from 1 to the maximum media size, or to
  // 0x7FFFFFFF where that is not given either.
  if (minW == 0 || maxW == 0 || minH == 0 || maxH == 0) {
    minW = minH = 1;
    maxW = ppd->maxMediaWidth ? ppd->maxMediaWidth : 0x7FFFFFFF;
    maxH = ppd->maxMediaHeight ? ppd->maxMediaHeight : 0x7FFFFFFF;
  }
  if (!ppd->hwMarginsGiven) {
    // The smallest offset is taken off the largest page side. The values are unsigned, so the
    // subtraction is capped at the maximum itself: a limit of 1000 with an offset of 1200 becomes
    // 0 and does not wrap round.
    maxW -= p[CUSTOM_WIDTHOFFSET].minimum < maxW ? p[CUSTOM_WIDTHOFFSET].minimum : maxW;
    maxH -= p[CUSTOM_HEIGHTOFFSET].minimum < maxH ? p[CUSTOM_HEIGHTOFFSET].minimum : maxH;
  }
  // Short side is compared with short limits and long side with long ones. With maxima of 500 by
  // 900, a page of 800 by 400 fits, as 400 <= 500 and 800 <= 900.
  DWORD s = width < height ? width : height, l = width < height ? height : width;
  DWORD smallMax = maxW < maxH ? maxW : maxH, largeMax = maxW < maxH ? maxH : maxW;
  DWORD smallMin = minW < minH ? minW : minH, largeMin = minW < minH ? minH : minW;
  return s <= smallMax && l <= largeMax && s >= smallMin && l >= largeMin;
}

// Turns a pair of indexes into pointers. Group 0xFFFF and option 255 stand for no selection; on
// FALSE both outputs are null, so they are set together or not at all.
BOOL PpdFindFeatureSelection(PPDOBJ* ppd, WORD group, WORD option, UIGROUP** outGroup, UIOPTION** outOption) {
  *outGroup = nullptr;
  *outOption = nullptr;
  if (group == 0xFFFF || option == 255) return FALSE;
  auto* g = reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(Items(ppd->groups), group));
  auto* o = g ? reinterpret_cast<UIOPTION*>(LISTOBJ_FindIndexed(Items(g->options), option)) : nullptr;
  if (o == nullptr) return FALSE;
  *outGroup = g;
  *outOption = o;
  return TRUE;
}

// FALSE also covers a selection that cannot be found, so callers treat such an option as switched
// on.
BOOL FeatureSelectionNone(PPDOBJ* ppd, WORD group, WORD option) {
  UIGROUP* g;
  UIOPTION* o;
  if (!PpdFindFeatureSelection(ppd, group, option, &g, &o)) return FALSE;
  return strcmp(o->head.keyword, "None") == 0 || strcmp(o->head.keyword, "False") == 0;
}

// The search is directional: an entry counts only when its first group is A and its second is B. A
// caller that wants both directions has to ask twice with the pairs swapped.
BOOL SearchUiConstraints(PPDOBJ* ppd, WORD groupA, WORD optionA, WORD groupB, WORD optionB) {
  PPDTABLE* table = ppd->constraints;
  if (table == nullptr) return FALSE;
  const CONSTRAINTENTRY* e = ConstraintEntries(table);
  for (WORD i = 0; i < table->count; i++, e++) {
    if (e->group1 == 0xFFFF || e->group1 != groupA || e->group2 != groupB) continue;
    // Option 255 in an entry covers whatever the group is set to except "None" and "False". An
    // entry with option1 255 thus applies to a selected "Tray2" but not to "None".
    bool first = e->option1 == optionA || (e->option1 == 255 && !FeatureSelectionNone(ppd, groupA, optionA));
    bool second = e->option2 == optionB || (e->option2 == 255 && !FeatureSelectionNone(ppd, groupB, optionB));
    if (first && second) return TRUE;
  }
  return FALSE;
}

namespace {

UIGROUP* NextGroup(const UIGROUP* group) { return reinterpret_cast<UIGROUP*>(group->head.link); }

// The selection of the group at `slot` of its class: its byte in the
// selection array, or, past the array's end, the group's default.
BYTE SelectionOf(const BYTE* selections, WORD slot, const UIGROUP* group) {
  if (slot < PPD_SELECTION_BYTES) return selections[slot];
  return group != nullptr ? static_cast<BYTE>(group->defaultIndex) : 255;
}

// The constraints that forbid something of group `groupB`: one walk of the
// table, so that a query over every other group looks only at these rather
// than at the whole table once a group.
std::vector<const CONSTRAINTENTRY*> ConstraintsOn(PPDOBJ* ppd, WORD groupB) {
  // The pointers lead into the object's own constraint table, so the vector must not outlive it.
  // Table order is kept.
  std::vector<const CONSTRAINTENTRY*> found;
  PPDTABLE* table = ppd->constraints;
  if (table == nullptr) return found;
  const CONSTRAINTENTRY* e = ConstraintEntries(table);
  for (WORD i = 0; i < table->count; i++, e++)
    if (e->group1 != 0xFFFF && e->group2 == groupB) found.push_back(e);
  return found;
}

// SearchUiConstraints over the entries of ConstraintsOn(ppd, groupB).
bool Forbids(PPDOBJ* ppd, const std::vector<const CONSTRAINTENTRY*>& on, WORD groupA, WORD optionA, WORD groupB,
             WORD optionB) {
  for (const CONSTRAINTENTRY* e : on) {
    // Only group1 is tested, because ConstraintsOn has already filtered on group2; `on` must
    // therefore have been built for the same groupB.
    if (e->group1 != groupA) continue;
    bool first = e->option1 == optionA || (e->option1 == 255 && !FeatureSelectionNone(ppd, groupA, optionA));
    bool second = e->option2 == optionB || (e->option2 == 255 && !FeatureSelectionNone(ppd, groupB, optionB));
    if (first && second) return true;
  }
  return false;
}

}  // namespace

// Returns 0 when the option is free, otherwise a code naming the first selection that forbids it:
// 0x20000 for a document group or 0x10000 for an installable one, plus group index times 256 plus
// option. With `documents` given, `group` is a document group, checked against both classes. With
// null it counts from the first installable group and is checked against installables only.
DWORD PpdFeatureConstrained(PPDOBJ* ppd, const BYTE* installables, const BYTE* documents, WORD group, WORD option) {
  WORD d = ppd->docGroups, n = ppd->instGroups;
  UIGROUP* firstInstallable = reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(Items(ppd->groups), d));
  if (documents != nullptr) {
    if (option == 255) return 0;
    const std::vector<const CONSTRAINTENTRY*> on = ConstraintsOn(ppd, group);
    if (on.empty()) return 0;
    UIGROUP* g = ppd->groups;
    for (WORD i = 0; i < d && g != nullptr; i++, g = NextGroup(g)) {
      BYTE selection = SelectionOf(documents, i, g);
      // A group cannot conflict with its own selection, and a document group with no selection
      // forbids nothing.
      if (i == group || selection == 255) continue;
      if (Forbids(ppd, on, i, selection, group, option)) return 0x20000 + ((i & 0xFF) << 8) + selection;
    }
    g = firstInstallable;
    for (WORD i = 0; i < n && g != nullptr; i++, g = NextGroup(g)) {
      // Constraint entries number the groups through the whole list, where installables follow the
      // document groups. With d = 10, installable 2 is group 12, and its option 1 gives the code
      // 0x10C01.
      WORD position = static_cast<WORD>(d + i);
      BYTE selection = SelectionOf(installables, i, g);
      if (Forbids(ppd, on, position, selection, group, option)) return 0x10000 + ((position & 0xFF) << 8) + selection;
    }
    return 0;
  }
  const WORD target = static_cast<WORD>(d + group);
  const std::vector<const CONSTRAINTENTRY*> on = ConstraintsOn(ppd, target);
  if (on.empty()) return 0;
  UIGROUP* g = firstInstallable;
  for (WORD i = 0; i < n && g != nullptr; i++, g = NextGroup(g)) {
    WORD position = static_cast<WORD>(d + i);
    if (i == group) continue;
    BYTE selection = SelectionOf(installables, i, g);
    if (Forbids(ppd, on, position, selection, target, option)) return 0x10000 + ((position & 0xFF) << 8) + selection;
  }
  return 0;
}

// Writes plain defaults in list order and checks no constraints, unlike
// PpdDefaultPrinterStickyFeatures.
DWORD PpdDefaultDocumentStickyFeatures(PPDOBJ* ppd, BYTE* out) {
  UIGROUP* group = ppd->groups;
  for (WORD i = 0; i < ppd->docGroups && group != nullptr; i++, group = reinterpret_cast<UIGROUP*>(group->head.link))
    out[i] = static_cast<BYTE>(group->defaultIndex);
  return ppd->docGroups;
}

namespace {

// Moves the forbidding installable group named by `code` to its first option
// that does not exclude installable group i's selection.
void MoveForbiddingGroup(PPDOBJ* ppd, BYTE* out, WORD i, DWORD code) {
  WORD d = ppd->docGroups;
  WORD forbidding = static_cast<WORD>((code >> 8) & 0xFF);
  // The code holds an index into the whole list while `out` starts at the first installable group.
  // This check keeps `forbidding - d` from going negative or past the selection array.
  if (forbidding < d || forbidding - d >= ppd->instGroups || forbidding - d >= PPD_SELECTION_BYTES) return;
  auto* g = reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(Items(ppd->groups), forbidding));
  DWORD count = UIGROUP_CountOptions(g);
  for (DWORD j = 0; j < count && j < 255; j++) {
    // Only the conflict with group i is tested here, not those with other groups. If no option
    // qualifies, `out` stays as it was.
    if (!SearchUiConstraints(ppd, forbidding, static_cast<WORD>(j), static_cast<WORD>(d + i), out[i])) {
      out[forbidding - d] = static_cast<BYTE>(j);
      return;
    }
  }
}

}  // namespace

DWORD PpdDefaultPrinterStickyFeatures(PPDOBJ* ppd, BYTE* out) {
  WORD d = ppd->docGroups, n = ppd->instGroups;
  auto* group = reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(Items(ppd->groups), d));
  for (WORD i = 0; i < n && group != nullptr; i++, group = NextGroup(group))
    out[i] = static_cast<BYTE>(group->defaultIndex);
  // The second walk starts only after every default is stored, because each constraint check reads
  // the selections of all the other installable groups.
  group = reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(Items(ppd->groups), d));
  for (WORD i = 0; i < n && group != nullptr; i++, group = NextGroup(group)) {
    DWORD code = PpdFeatureConstrained(ppd, out, nullptr, i, out[i]);
    if (code == 0) continue;
    // A group past the selection array keeps its default: only the group
    // that forbids it can move.
    DWORD count = i < PPD_SELECTION_BYTES ? UIGROUP_CountOptions(group) : 0;
    // Looks for the first option that no other installable's current selection forbids. The search
    // stops short of 255, which is kept for "no selection".
    DWORD j = 0;
    while (j < count && j < 255 && PpdFeatureConstrained(ppd, out, nullptr, i, static_cast<WORD>(j)) != 0) j++;
    // Running out of options means group i cannot give way, so the group named in `code` is moved
    // instead.
    if (j < count && j < 255)
      out[i] = static_cast<BYTE>(j);
    else
      MoveForbiddingGroup(ppd, out, i, code);
  }
  return n;
}
