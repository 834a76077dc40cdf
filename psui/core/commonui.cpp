// PrepareDataForCommonUi, the context's lists of papers, sources and
// resolutions, and the binding of the common UI engine to a sheet.
#include "psui/core/commonui.h"

#include "common/procaddr.h"
#include "common/scopeguard.h"
#include "psui/core/devcaps.h"
#include "psui/core/forms.h"
#include "psui/core/dllinit.h"
#include "psui/core/prtdata.h"
#include "psui/request/request.h"

namespace {

// Builds the lists of papers, sources and resolutions in a sheet's context and ties the common UI
// engine to that sheet. Each list is enumerated twice, once to count and once to fill an array
// from the context's heap, where a count of zero gives a null array. LoadCommonUI makes the
// binding that the sheet calls take as their handle, and UnloadCommonUI ends it. The binding's
// flags carry state between calls: whether the engine has its callback, and which kind of sheet
// later reasons go to.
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
  // With null arrays the call only counts. The forms and the margins flag must be the same in both
  // passes, or the arrays may not fit the second one.
  const DWORD count = PsEnumPaperSizes(ui->ppd, forms, formCount, nullptr, nullptr, nullptr, nullptr, margins);
  auto* names = static_cast<PAPERNAME*>(HeapArray(ui->heap, count, sizeof(PAPERNAME)));
  auto* numbers = static_cast<WORD*>(HeapArray(ui->heap, count, sizeof(WORD)));
  auto* values = static_cast<WORD*>(HeapArray(ui->heap, count, sizeof(WORD)));
  // The context is changed only once all three arrays exist, so its count never goes with a
  // missing array. A count of zero also returns here.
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
  // A null array is a failure only when there was something to store; a PPD without input slots
  // carries on.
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
  // Without papers, or when memory runs out, the registry steps below are skipped. The result is 0
  // either way, so callers have to look at the counts.
  if (uidata->paperCount == 0 || !FillSourcesAndResolutions(uidata)) return 0;
  (void)RegCompatibility(&uidata->devMode, uidata->printer);
  (void)RestoreRegKeyInfo(uidata->printerName, uidata->printer);
  // Runs after the two registry steps, and only if the working record holds a key by then.
  if (uidata->devMode.userListKey != nullptr) (void)ResetKeySecurity(uidata->devMode.userListKey);
  return 0;
}

PVOID LoadCommonUI(LPCWSTR) {
  if (ghCommonUI == nullptr) return nullptr;
  using GetDevIC = DEVIC* (*)();
  auto getDevIC = GetProcAs<GetDevIC>(ghCommonUI, "getDevIC");
  DEVIC* devic = getDevIC != nullptr ? getDevIC() : nullptr;
  if (devic == nullptr) return nullptr;
  auto* binding = static_cast<COMMONUI*>(GlobalAlloc(GPTR, sizeof(COMMONUI)));
  if (binding == nullptr) {
    // No binding took over the engine's object, so it has to be released here.
    devic->Release();
    return nullptr;
  }
  // GPTR zeroed the memory, so the flags start clear and the first sheet call registers the
  // callback.
  binding->module = ghCommonUI;
  binding->devic = devic;
  return binding;
}

namespace {

// The engine learns the handler and the context once per binding.
void RegisterCallback(COMMONUI* binding, UIDATA* uidata) {
  // A later call with another `uidata` changes nothing: the engine keeps the context of the first
  // call.
  if ((binding->flags & COMMONUI_CALLBACK_SET) != 0) return;
  binding->devic->SetRequestCallback(RequestHandler, uidata);
  binding->flags |= COMMONUI_CALLBACK_SET;
}

}  // namespace

BOOL UIDocumentPropertySheets(PVOID handle, UIDATA* uidata, PROPSHEETUI_INFO* info, LPARAM lParam) {
  auto* binding = static_cast<COMMONUI*>(handle);
  if (binding == nullptr || binding->devic == nullptr) return FALSE;
  RegisterCallback(binding, uidata);
  // The flag is set before the engine is called, so a reason forwarded during that call already
  // finds the right operation.
  binding->flags &= ~COMMONUI_DEVICE_SHEET;
  // The engine's 0 means success and becomes TRUE here; any other answer becomes FALSE.
  return binding->devic->DocumentSheets(info, lParam) == 0;
}

BOOL UIDevicePropertySheets(PVOID handle, UIDATA* uidata, PROPSHEETUI_INFO* info, LPARAM lParam) {
  auto* binding = static_cast<COMMONUI*>(handle);
  if (binding == nullptr || binding->devic == nullptr) return FALSE;
  RegisterCallback(binding, uidata);
  binding->flags |= COMMONUI_DEVICE_SHEET;
  return binding->devic->DeviceSheets(info, lParam) == 0;
}

LONG UIForwardSheetReason(PVOID handle, PROPSHEETUI_INFO* info, LPARAM lParam) {
  auto* binding = static_cast<COMMONUI*>(handle);
  if (binding == nullptr || binding->devic == nullptr) return 1;
  // The engine's answer goes back unchanged, not turned into a BOOL as in the two calls above.
  if ((binding->flags & COMMONUI_DEVICE_SHEET) != 0) return binding->devic->DeviceSheets(info, lParam);
  return binding->devic->DocumentSheets(info, lParam);
}

void UnloadCommonUI(PVOID handle) {
  auto* binding = static_cast<COMMONUI*>(handle);
  if (binding == nullptr) return;
  // The object is released while the binding can still be read. The handle is invalid afterwards.
  if (binding->devic != nullptr) binding->devic->Release();
  GlobalFree(binding);
}
