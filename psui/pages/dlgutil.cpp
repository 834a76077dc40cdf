// The apply protocol of the native pages, the notice of a change, the
// directory-service values of the device sheet, the conflict check on apply
// and the display names of PPD features.
#include "psui/pages/dlgutil.h"

#include <cstring>

#include "common/spoolaccess.h"
#include "common/strcopy.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/pages/constraints.h"
#include "psui/pages/pages.h"
#include "win/compstui.h"
#include "win/prsht.h"

namespace {

// Takes a property sheet from edited to committed, using the UIDATA record its pages share. Pages
// report edits through the change notices, which clear the applied flag, and call SaveDialogInfo
// when applying; a counter in the record decides which call checks for conflicts and which one
// commits. Committing a device sheet also publishes duplex, memory and stapling values, worked out
// from the PPD groups and the printer's selected options. The name lookups share the group search
// but take no part in the apply cycle.
constexpr int kNameUnits = 64;
constexpr WORD kConflictTemplate = 315;

// The group of that keyword among the installable groups (or the document
// groups); null when none has it.
UIGROUP* FindGroup(const PPDOBJ* ppd, const char* keyword, bool installable) {
  for (UIGROUP* g = ppd->groups; g != nullptr; g = reinterpret_cast<UIGROUP*>(g->head.link))
    if ((g->installable != 0) == installable && g->head.keyword != nullptr && strcmp(g->head.keyword, keyword) == 0)
      return g;
  return nullptr;
}

BOOL CopyGroupName(const UIGROUP* group, LPWSTR output) {
  if (group == nullptr || output == nullptr) return FALSE;
  // An empty translation counts as missing. The keyword that replaces it cannot be null here,
  // because FindGroup matches only groups that have one.
  const char* text = group->translation != nullptr && group->translation[0] != 0 ? group->translation
                                                                                 : group->head.keyword;
  CopyStr2Unicode(output, text, kNameUnits);
  return TRUE;
}

// The option of an installable group that the printer properties select.
const UIOPTION* InstalledOption(const UIDATA* ui, const UIGROUP* group) {
  // The class index addresses one byte per group, so it must stay inside the array. A stored 255
  // means that nothing is selected; callers get null in both cases.
  if (group == nullptr || group->classIndex >= sizeof(ui->printerData.options)) return nullptr;
  const BYTE selected = ui->printerData.options[group->classIndex];
  if (selected == 255) return nullptr;
  return reinterpret_cast<const UIOPTION*>(
      LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(UIGROUP_GetOptions(group)), selected));
}

// Whether the installable option of that keyword is installed: an option
// other than False, None or NotInstalled is selected.
bool OptionInstalled(const UIDATA* ui, const char* keyword) {
  const UIOPTION* option = InstalledOption(ui, FindGroup(ui->ppd, keyword, true));
  if (option == nullptr || option->head.keyword == nullptr) return false;
  for (const char* absent : {"False", "None", "NotInstalled"})
    if (strcmp(option->head.keyword, absent) == 0) return false;
  return true;
}

DWORD InstalledMemoryKb(const UIDATA* ui) {
  UIGROUP* group = ui->ppd->predefined[UIGRP_VMOPTION];
  // The cast relies on the options of this group being MEMOPTION records. Their memory is in
  // bytes: 16777216 is reported as 16384.
  auto* option = reinterpret_cast<const MEMOPTION*>(InstalledOption(ui, group));
  return option == nullptr ? 0 : option->memory >> 10;
}

DWORD WriteDsValue(HANDLE printer, LPCWSTR name, DWORD type, DWORD value) {
  return SetPrinterDataExW(printer, u"DsDriver", name, type, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

void Changed(HWND page, UIDATA* uidata) {
  uidata->applied = 0;
  PropSheet_Changed(GetParent(page), page);
}

}  // namespace

BOOL SaveDialogInfo(HWND page, UIDATA* uidata) {
  ++uidata->pagesApplied;
  // With three pages, the first call checks, the second just counts and the third commits; on a
  // one-page sheet a single call does both. A refusal resets the count, so the next attempt checks
  // again.
  if (uidata->pagesApplied == 1 && HandleConstraintsOnApply(page, uidata)) {
    uidata->pagesApplied = 0;
    return 1;
  }
  if (uidata->pagesApplied != uidata->pageCount) return 0;
  auto callback = reinterpret_cast<PFNCOMPROPSHEET>(uidata->comPropSheet);
  if (callback != nullptr)
    callback(uidata->comPropSheetHandle, CPSFUNC_SET_RESULT,
             reinterpret_cast<LPARAM>(uidata->comPropSheetHandle) + 1, CPSUI_OK);
  uidata->applied = 1;
  if (uidata->sheetKind == UIDATA_DEVICE_SHEET) SaveDirectoryServices(uidata);
  // Without this reset the next cycle would start above pageCount and neither check nor commit.
  uidata->pagesApplied = 0;
  return 0;
}

DWORD SaveDirectoryServices(UIDATA* uidata) {
  // Support in the PPD is not enough: the duplexer must also be installed, unless the PPD offers
  // manual duplex.
  const bool duplex = PpdSupportDuplex(uidata->ppd) &&
                      (OptionInstalled(uidata, "Duplexer") || uidata->ppd->manualDuplex != 0);
  WriteDsValue(uidata->printer, u"printDuplexSupported", REG_BINARY, duplex ? 1 : 0);
  WriteDsValue(uidata->printer, u"printMemory", REG_DWORD, InstalledMemoryKb(uidata));
  // Stapling is published as supported when the document feature exists and has no conflict with
  // the current settings, so the value depends on the working record as well as the PPD.
  UIGROUP* staple = FindGroup(uidata->ppd, "StapleLocation", false);
  const bool stapling =
      staple != nullptr && EnumConstraintConflictsForOptFeat(staple, uidata, &uidata->devMode, nullptr, nullptr) == 0;
  const DWORD status = WriteDsValue(uidata->printer, u"printStaplingSupported", REG_BINARY, stapling ? 1 : 0);
  PRINTER_INFO_7W publish{};
  publish.pszObjectGUID = nullptr;
  publish.dwAction = DSPRINT_PUBLISH;
  (void)TvrSetPrinter(uidata->printer, 7, reinterpret_cast<LPBYTE>(&publish), 0);
  return status;
}

void TvrPropSheet_Changed(HWND page, UIDATA* uidata) {
  uidata->devMode.profileMark = 0;
  // The identifier is wiped together with the mark, so no part of the old profile reference stays
  // in the record.
  memset(uidata->devMode.profileId, 0, sizeof(uidata->devMode.profileId));
  Changed(page, uidata);
}

void TvrPropSheet_Changed_No_RstPrPf(HWND page, UIDATA* uidata) { Changed(page, uidata); }

BOOL HandleConstraintsOnApply(HWND page, UIDATA* uidata) {
  bool conflict = false;
  // Installable and document groups are both examined, and the search ends at the first conflict.
  for (UIGROUP* g = uidata->ppd->groups; g != nullptr && !conflict; g = reinterpret_cast<UIGROUP*>(g->head.link))
    conflict = EnumConstraintConflictsForOptFeat(g, uidata, &uidata->devMode, nullptr, nullptr) != 0;
  if (!conflict) return FALSE;
  // Any answer other than IDCANCEL lets the apply go ahead with the conflict still in place.
  return RunPageDialog(page, kConflictTemplate, reinterpret_cast<LPARAM>(uidata)) == IDCANCEL ? TRUE : FALSE;
}

BOOL GetOptionString(UIDATA* uidata, const char* keyword, LPWSTR output) {
  // A document group with the same keyword is not matched. On FALSE the output is left unwritten,
  // so the caller must not read it without having initialised it.
  return CopyGroupName(FindGroup(uidata->ppd, keyword, true), output);
}

BOOL GetFeatureString(UIDATA* uidata, const char* keyword, LPWSTR output) {
  return CopyGroupName(FindGroup(uidata->ppd, keyword, false), output);
}
