// The paper of a PSDEVMODE chosen by PageSize option or by a user form of
// the forms database, the check that a form by name can be printed, and the
// per-group option keywords written to printer data.
#include <cstring>

#include "common/strcopy.h"
#include "psui/core/devmode.h"
#include "psui/core/forms.h"
#include "psui/core/ppd/ppdobj.h"

namespace {

// Connects the PPD's PageSize options, the forms database and a record's option bytes. A paper is
// chosen either by option position or, with the byte 255, as a user form that fits the PPD's
// custom page size; FindPrinterForms applies the same custom size test without changing a record.
// The writers go the other way and turn stored option bytes back into keywords in printer data.
// Forms found by name point into the fetched list, so the list must outlive their use.
UIOPTION* OptionAt(UIGROUP* group, DWORD index) {
  return reinterpret_cast<UIOPTION*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(group)), index));
}

// The database form of exactly that name, or null; `forms` is freed by the caller.
const FORM_INFO_1W* FindForm(const FORM_INFO_1W* forms, DWORD count, LPCWSTR name) {
  // The null test covers a failed fetch whatever the count says. Forms without a name are passed
  // over.
  for (DWORD i = 0; forms != nullptr && i < count; i++)
    if (forms[i].pName != nullptr && lstrcmpW(forms[i].pName, name) == 0) return &forms[i];
  return nullptr;
}

// Form sizes are in thousandths of a millimetre, A4 being 210000 by 297000, and must be converted
// before the PPD can judge them.
bool FitsCustomSize(PPDOBJ* ppd, const FORM_INFO_1W* form) {
  return PpdSupportCustomPageSize(ppd, MicronToPSReal(form->Size.cx), MicronToPSReal(form->Size.cy)) != 0;
}

}  // namespace

void SetFormsTypeCurrentSetting(HANDLE printer, PPDOBJ* ppd, PSDEVMODE* dm, WORD slot, WORD index, LPCWSTR formName) {
  if (ppd == nullptr || dm == nullptr || slot >= sizeof(dm->docOptions)) return;
  if (index != 255) {
    auto* option = reinterpret_cast<MEDIAOPTION*>(OptionAt(ppd->predefined[UIGRP_PAGESIZE], index));
    // An unknown position leaves both the byte and dmPaperSize as they were, so the two stay in
    // step.
    if (option == nullptr) return;
    dm->docOptions[slot] = static_cast<BYTE>(index);
    dm->dm.dmPaperSize = static_cast<SHORT>(option->paperNumber);
    return;
  }
  if (formName == nullptr) return;
  DWORD count = 0;
  FORM_INFO_1W* forms = GetDatabaseForms(printer, &count);
  const FORM_INFO_1W* form = FindForm(forms, count, formName);
  // Built-in and printer forms are refused here; those are chosen through their PageSize option
  // instead.
  if (form != nullptr && form->Flags == FORM_USER && FitsCustomSize(ppd, form)) {
    dm->docOptions[slot] = 255;
    CopyStringW(dm->dm.dmFormName, formName, 32);
    dm->dm.dmPaperSize = 256;
  }
  // Only now may the list go, since `form` points into it.
  if (forms != nullptr) GlobalFree(forms);
}

BOOL WINAPI FindPrinterForms(HANDLE printer, PPDOBJ* ppd, LPCWSTR formName, WORD* paperOut) {
  if (printer == nullptr || ppd == nullptr || formName == nullptr) return 0;
  DWORD count = 0;
  FORM_INFO_1W* forms = GetDatabaseForms(printer, &count);
  const FORM_INFO_1W* form = FindForm(forms, count, formName);
  BOOL found = 0;
  if (form != nullptr && form->Flags == FORM_USER) {
    // For a user form *paperOut is not written even on success, so the caller should set it
    // beforehand.
    found = FitsCustomSize(ppd, form);
  } else if (form != nullptr) {
    char name[64];
    CopyUnicode2Str(name, formName, sizeof(name));
    auto* option = reinterpret_cast<MEDIAOPTION*>(UIGROUP_GetOptions(ppd->predefined[UIGRP_PAGESIZE]));
    for (; option != nullptr && !found; option = reinterpret_cast<MEDIAOPTION*>(option->head.link)) {
      // An option with no translation, or an empty one, is compared by its keyword.
      const char* text = option->translation != nullptr && option->translation[0] ? option->translation
                                                                                  : option->head.keyword;
      if (!SameAnsiNoCase(text, name)) continue;
      if (paperOut != nullptr) *paperOut = option->paperNumber;
      found = 1;
    }
  }
  if (forms != nullptr) GlobalFree(forms);
  return found;
}

namespace {

// Writes the current option's keyword of each group of one kind.
void WriteGroupSettings(HANDLE printer, PPDOBJ* ppd, const BYTE* options, DWORD optionCount, bool installable) {
  for (UIGROUP* g = ppd->groups; g != nullptr; g = reinterpret_cast<UIGROUP*>(g->head.link)) {
    if ((g->installable != 0) != installable || g->head.keyword == nullptr || UIGROUP_CountOptions(g) == 0) continue;
    if (!installable && g->groupIndex == UIGRP_PAGESIZE) continue;
    // classIndex is the group's position in the option bytes of its own kind, not its position in
    // the group list.
    if (g->classIndex >= optionCount) continue;
    UIOPTION* option = OptionAt(g, options[g->classIndex]);
    // A byte that names no option writes nothing, and the value already in printer data stays.
    if (option == nullptr || option->head.keyword == nullptr) continue;
    const char* keyword = option->head.keyword;
    // The length includes the terminator. The result is not checked, so a failed write does not
    // stop the remaining groups.
    SetPrinterDataA(printer, g->head.keyword, REG_SZ, reinterpret_cast<const BYTE*>(keyword),
                    static_cast<DWORD>(strlen(keyword) + 1));
  }
}

}  // namespace

VOID WINAPI WriteOptSettings(HANDLE printer, PPDOBJ* ppd, const PRINTERDATA* printerData) {
  if (printer == nullptr || ppd == nullptr || printerData == nullptr) return;
  WriteGroupSettings(printer, ppd, printerData->options, PRINTERDATA_MAX_OPTIONS, true);
}

VOID WINAPI WriteFeatSettings(HANDLE printer, PPDOBJ* ppd, const PSDEVMODE* dm) {
  if (printer == nullptr || ppd == nullptr || dm == nullptr) return;
  WriteGroupSettings(printer, ppd, dm->docOptions, sizeof(dm->docOptions), false);
}
