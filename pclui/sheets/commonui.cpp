// The binding of the common UI engine VJKEW2UI to a sheet: the engine
// record, the hand-over of RequestHandler and the forwarding of the
// sheet's compstui calls to the engine object.
#include "common/procaddr.h"
#include "pclui/model/tables/pclutil.h"
#include "pclui/request/request.h"
#include "pclui/sheets/sheets.h"

// Builds the engine's path beside this module, loads it and keeps the module and its DEVIC object
// together in one PCLCOMMONUI record, which callers hold as an opaque pointer. LoadCommonUI
// creates that record, the two sheet functions forward calls through it, and UnloadCommonUI ends
// it. The handler is handed over before the first sheet call, and a flag in the record stops it
// from being set again.
BOOL GetCommonUiPath(LPWSTR path) {
  WCHAR module[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(gPclUiModule, module, MAX_PATH);
  // A return equal to the buffer size means the path was cut off, so it counts as a failure.
  if (length == 0 || length >= MAX_PATH) return FALSE;
  // Moves back to just after the last separator: for "C:\a\b.dll" it goes from 10 to 5, keeping
  // "C:\a\".
  int cut = static_cast<int>(length);
  while (cut > 0 && module[cut - 1] != u'\\' && module[cut - 1] != u'/') --cut;
  if (cut + lstrlenW(kCommonUiDllName) >= MAX_PATH) return FALSE;
  module[cut] = 0;
  lstrcpyW(path, module);
  lstrcpyW(path + cut, kCommonUiDllName);
  return TRUE;
}

LPVOID LoadCommonUI(LPCWSTR path) {
  if (path == nullptr) return nullptr;
  HMODULE module = LoadLibraryW(path);
  if (module == nullptr) return nullptr;
  using GetDevIC = DEVIC* (*)();
  auto getDevIC = GetProcAs<GetDevIC>(module, "getDevIC");
  DEVIC* devic = getDevIC != nullptr ? getDevIC() : nullptr;
  auto* record = devic != nullptr ? static_cast<PCLCOMMONUI*>(GlobalAlloc(GPTR, sizeof(PCLCOMMONUI))) : nullptr;
  // The object is released before its library is freed, because Release runs code inside that
  // library. UnloadCommonUI keeps the same order.
  if (record == nullptr) {
    if (devic != nullptr) devic->Release();
    FreeLibrary(module);
    return nullptr;
  }
  record->module = module;
  record->devic = devic;
  record->flags = 0;
  return record;
}

namespace {

// The engine learns the handler and the context once per record.
void HandOverHandler(PCLCOMMONUI* record, PCLUIDATA* context) {
  if ((record->flags & kCommonUiHandlerSet) != 0) return;
  record->devic->SetRequestCallback(RequestHandler, context);
  record->flags |= kCommonUiHandlerSet;
}

}  // namespace

BOOL UIDocumentPropertySheets(LPVOID engine, PCLUIDATA* context, PROPSHEETUI_INFO* info, LPARAM lParam) {
  auto* record = static_cast<PCLCOMMONUI*>(engine);
  if (record == nullptr || record->devic == nullptr) return FALSE;
  HandOverHandler(record, context);
  // The engine answers 0 for success, which is turned into TRUE here.
  return record->devic->DocumentSheets(info, lParam) == 0 ? TRUE : FALSE;
}

BOOL UIDevicePropertySheets(LPVOID engine, PCLUIDATA* context, PROPSHEETUI_INFO* info, LPARAM lParam) {
  auto* record = static_cast<PCLCOMMONUI*>(engine);
  if (record == nullptr || record->devic == nullptr) return FALSE;
  HandOverHandler(record, context);
  return record->devic->DeviceSheets(info, lParam) == 0 ? TRUE : FALSE;
}

void UnloadCommonUI(LPVOID engine) {
  auto* record = static_cast<PCLCOMMONUI*>(engine);
  if (record == nullptr) return;
  if (record->devic != nullptr) record->devic->Release();
  if (record->module != nullptr) FreeLibrary(record->module);
  GlobalFree(record);
}
