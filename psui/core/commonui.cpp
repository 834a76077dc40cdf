// PrepareDataForCommonUi, the context's lists of papers, sources and
// resolutions, and the engine binding, whose engine side is not written yet
// (each of its calls fails and the native pages are shown).
#include "psui/core/commonui.h"

#include "common/scopeguard.h"
#include "psui/core/devcaps.h"
#include "psui/core/forms.h"
#include "psui/core/prtdata.h"

namespace {

PVOID HeapArray(HANDLE heap, DWORD count, DWORD each) {
  if (count == 0) return nullptr;
  return HeapAlloc(heap, HEAP_ZERO_MEMORY, static_cast<SIZE_T>(count) * each);
}

// The papers of the PPD and of the forms database that the printer prints.
void FillPaperList(UIDATA* ui) {
  DWORD formCount = 0;
  FORM_INFO_1W* forms = GetDatabaseForms(ui->printer, &formCount);
  if (forms == nullptr) return;
  ScopeGuard freeForms([forms] { GlobalFree(forms); });
  const BOOL margins = (ui->devMode.flags1 & PSDM1_MARGINS) != 0;
  const DWORD count = PsEnumPaperSizes(ui->ppd, forms, formCount, nullptr, nullptr, nullptr, nullptr, margins);
  auto* names = static_cast<PAPERNAME*>(HeapArray(ui->heap, count, sizeof(PAPERNAME)));
  auto* numbers = static_cast<WORD*>(HeapArray(ui->heap, count, sizeof(WORD)));
  auto* values = static_cast<WORD*>(HeapArray(ui->heap, count, sizeof(WORD)));
  if (names == nullptr || numbers == nullptr || values == nullptr) return;
  ui->paperCount = PsEnumPaperSizes(ui->ppd, forms, formCount, names, numbers, nullptr, values, margins);
  ui->paperNames = names;
  ui->paperNumbers = numbers;
  ui->paperValues = values;
}

// The PPD's input slots and resolutions; FALSE when memory runs out.
BOOL FillSourcesAndResolutions(UIDATA* ui) {
  const DWORD sources = PsEnumBinNames(nullptr, ui->ppd);
  auto* names = static_cast<WCHAR(*)[kBinNameUnits]>(HeapArray(ui->heap, sources, 2 * kBinNameUnits));
  if (sources != 0 && names == nullptr) return FALSE;
  ui->sourceCount = sources == 0 ? 0 : PsEnumBinNames(names, ui->ppd);
  ui->sourceNames = names;
  const DWORD resolutions = PsEnumResolutions(nullptr, ui->ppd);
  auto* list = static_cast<LONG*>(HeapArray(ui->heap, resolutions, 8));
  if (resolutions != 0 && list == nullptr) return FALSE;
  ui->resolutionCount = resolutions == 0 ? 0 : PsEnumResolutions(list, ui->ppd);
  ui->resolutions = list;
  return TRUE;
}

}  // namespace

DWORD PrepareDataForCommonUi(UIDATA* uidata) {
  FillPaperList(uidata);
  if (uidata->paperCount == 0 || !FillSourcesAndResolutions(uidata)) return 0;
  (void)RegCompatibility(&uidata->devMode, uidata->printer);
  (void)RestoreRegKeyInfo(uidata->printerName, uidata->printer);
  if (uidata->devMode.userListKey != nullptr) (void)ResetKeySecurity(uidata->devMode.userListKey);
  return 0;
}

PVOID LoadCommonUI(LPCWSTR) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return nullptr;
}

BOOL UIDocumentPropertySheets(PVOID, UIDATA*, PROPSHEETUI_INFO*, LPARAM) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL UIDevicePropertySheets(PVOID, UIDATA*, PROPSHEETUI_INFO*, LPARAM) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

LONG UIForwardSheetReason(PVOID, PROPSHEETUI_INFO*, LPARAM) { return 0; }

void UnloadCommonUI(PVOID) {}
