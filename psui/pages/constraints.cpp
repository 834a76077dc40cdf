// EnumConstraintConflictsForOptFeat and the tray placeholders: a walk of the
// constraint table of the cached PPD object for the entries whose second
// group is the one asked about and whose first side holds now.
#include "psui/pages/constraints.h"

#include <cstdio>
#include <cstring>

#include "psui/core/ppd/ppdobj.h"

namespace {

// The first option of a tray placeholder.
constexpr WORD kFirstPlaceholder = 4096;

UIGROUP* GroupAt(PPDOBJ* ppd, WORD packedIndex) {
  return reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(ppd->groups), packedIndex));
}

UIOPTION* OptionAt(UIGROUP* group, DWORD index) {
  return reinterpret_cast<UIOPTION*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(group)), index));
}

UIOPTION* NextOption(UIOPTION* option) { return reinterpret_cast<UIOPTION*>(option->head.link); }
UIGROUP* NextGroup(UIGROUP* group) { return reinterpret_cast<UIGROUP*>(group->head.link); }

// The group's index in the packed list: document groups first.
WORD PackedIndex(const PPDOBJ* ppd, const UIGROUP* group) {
  return static_cast<WORD>(group->installable ? ppd->docGroups + group->classIndex : group->classIndex);
}

// The current selection of the group at a packed index; 255 when none.
WORD SelectionOf(const UIDATA* uidata, const PSDEVMODE* dm, WORD packedIndex) {
  WORD documents = uidata->ppd->docGroups;
  if (packedIndex < documents) return packedIndex < sizeof(dm->docOptions) ? dm->docOptions[packedIndex] : 255;
  WORD slot = static_cast<WORD>(packedIndex - documents);
  return slot < PRINTERDATA_MAX_OPTIONS ? uidata->printerData.options[slot] : 255;
}

bool SameNoCase(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; a++, b++) {
    char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
    char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

// The tray number of the input options "Tray2" to "Tray5" (any case); 0 for
// any other option.
int TrayNumber(const char* keyword) {
  for (int n = 2; n <= 5; n++) {
    char name[6] = {'T', 'r', 'a', 'y', static_cast<char>('0' + n), 0};
    if (keyword != nullptr && SameNoCase(keyword, name)) return n;
  }
  return 0;
}

bool IsNoneOrFalse(const UIOPTION* option) {
  const char* k = option->head.keyword;
  return k != nullptr && (strcmp(k, "None") == 0 || strcmp(k, "False") == 0);
}

// Calls the callback for the options that one applying entry forbids;
// false when the callback asked to stop.
bool ReportForbidden(const CONSTRAINTENTRY* e, UIGROUP* forbidding, UIGROUP* group, CONSTRAINTCALLBACK callback,
                     PVOID context, DWORD* count) {
  UIOPTION* forbiddingOption = e->option1 == 255 ? nullptr : OptionAt(forbidding, e->option1);
  for (UIOPTION* option = UIGROUP_GetOptions(group); option != nullptr; option = NextOption(option)) {
    if (e->option2 == 255 ? IsNoneOrFalse(option) : option != OptionAt(group, e->option2)) continue;
    (*count)++;
    if (callback != nullptr && !callback(forbidding, forbiddingOption, group, option, context)) return false;
  }
  return true;
}

// Resolves a tray placeholder in the entry's first option, once: an entry
// whose placeholder names no tray is disabled for the life of the PPD object.
void ResolvePlaceholder(UIDATA* uidata, CONSTRAINTENTRY* e) {
  if (e->option1 < kFirstPlaceholder || e->option1 == 0xFFFF) return;
  e->option1 = TvrGetTrayIndexForConstraint(uidata, e);
  if (e->option1 == 0xFFFF) e->group1 = 0xFFFF;
}

// Whether one side of an entry holds: the group's selection is the option,
// or for option 255 names no option called None or False.
bool SideHolds(const UIDATA* uidata, const PSDEVMODE* dm, WORD group, WORD option) {
  const WORD selection = SelectionOf(uidata, dm, group);
  return option == selection || (option == 255 && !FeatureSelectionNone(uidata->ppd, group, selection));
}

}  // namespace

BOOL CheckConstraint(const CONSTRAINTENTRY* entry, UIDATA* uidata, const PSDEVMODE* dm) {
  if (entry == nullptr || !IsValidUiData(uidata) || dm == nullptr) return FALSE;
  if (entry->group1 == 0xFFFF || entry->group2 == 0xFFFF) return FALSE;
  return SideHolds(uidata, dm, entry->group1, entry->option1) && SideHolds(uidata, dm, entry->group2, entry->option2)
             ? TRUE
             : FALSE;
}

DWORD EnumConstraintConflicts(UIDATA* uidata, const PSDEVMODE* dm, CONSTRAINTCALLBACK callback, PVOID context) {
  if (!IsValidUiData(uidata) || dm == nullptr || uidata->ppd->constraints == nullptr) return 0;
  PPDOBJ* ppd = uidata->ppd;
  DWORD count = 0;
  CONSTRAINTENTRY* e = ConstraintEntries(ppd->constraints);
  for (WORD i = 0; i < ppd->constraints->count; i++, e++) {
    ResolvePlaceholder(uidata, e);
    if (!CheckConstraint(e, uidata, dm)) continue;
    if (e->group2 < ppd->docGroups && uidata->sheetKind == UIDATA_DEVICE_SHEET) continue;
    UIGROUP* first = GroupAt(ppd, e->group1);
    UIGROUP* second = GroupAt(ppd, e->group2);
    if (first == nullptr || second == nullptr) continue;
    UIOPTION* firstOption = e->option1 == 255 ? UIGROUP_GetOptions(first) : OptionAt(first, e->option1);
    UIOPTION* secondOption = OptionAt(second, SelectionOf(uidata, dm, e->group2));
    count++;
    if (callback != nullptr && !callback(first, firstOption, second, secondOption, context)) break;
  }
  return count & 0xFFFF;
}

WORD ConstraintGroupIndex(const PPDOBJ* ppd, const UIGROUP* group) {
  return ppd == nullptr || group == nullptr ? 0xFFFF : PackedIndex(ppd, group);
}

WORD TvrGetTrayIndexForConstraint(UIDATA* uidata, const CONSTRAINTENTRY* entry) {
  if (!IsValidUiData(uidata) || entry == nullptr || entry->option1 < kFirstPlaceholder) return 0xFFFF;
  PPDOBJ* ppd = uidata->ppd;
  DWORD b = DWORD(entry->option1) - 4095;
  DWORD d = b % 10;
  char size[12];
  std::snprintf(size, sizeof size, "%lu", static_cast<unsigned long>(b - d));
  WORD documents = ppd->docGroups;
  WORD installables = ppd->instGroups;
  UIGROUP* installable = installables > 0 ? GroupAt(ppd, documents) : nullptr;
  WORD slot = 0;
  UIOPTION* input = UIGROUP_GetOptions(ppd->predefined[UIGRP_INPUTSLOT]);
  for (WORD step = 0; step < installables && input != nullptr && installable != nullptr;
       step++, input = NextOption(input)) {
    int tray = TrayNumber(input->head.keyword);
    if (tray == 0) continue;
    WORD selection = slot < PRINTERDATA_MAX_OPTIONS ? uidata->printerData.options[slot] : 255;
    UIOPTION* selected = selection == 255 ? nullptr : OptionAt(installable, selection);
    if ((DWORD(tray) == d || d == 0) && selected != nullptr && selected->head.keyword != nullptr &&
        strstr(selected->head.keyword, size) != nullptr) {
      WORD index = 0xFFFF;
      PpdFindUiOptionWithName(UIGROUP_GetOptions(GroupAt(ppd, entry->group1)), input->head.keyword, &index);
      return index;
    }
    const char* groupKeyword = installable->head.keyword != nullptr ? installable->head.keyword : "";
    if (strcmp(input->head.keyword, groupKeyword) == 0 || (strcmp(groupKeyword, "LowerTray") == 0 && tray == 2)) {
      installable = NextGroup(installable);
      slot++;
    }
  }
  return 0xFFFF;
}

DWORD EnumConstraintConflictsForOptFeat(UIGROUP* group, UIDATA* uidata, const PSDEVMODE* dm,
                                        CONSTRAINTCALLBACK callback, PVOID context) {
  if (group == nullptr || !IsValidUiData(uidata) || dm == nullptr || uidata->ppd->constraints == nullptr) return 0;
  PPDOBJ* ppd = uidata->ppd;
  WORD g = PackedIndex(ppd, group);
  DWORD count = 0;
  CONSTRAINTENTRY* e = ConstraintEntries(ppd->constraints);
  for (WORD i = 0; i < ppd->constraints->count; i++, e++) {
    if (e->group2 != g) continue;
    ResolvePlaceholder(uidata, e);
    if (e->group1 == 0xFFFF) continue;
    WORD selection = SelectionOf(uidata, dm, e->group1);
    bool applies = e->option1 == selection || (e->option1 == 255 && !FeatureSelectionNone(ppd, e->group1, selection));
    if (applies && !ReportForbidden(e, GroupAt(ppd, e->group1), group, callback, context, &count)) break;
  }
  return count;
}
