// The start and end that both property sheets share: the default record,
// the printer bitmap DLLs, the status-window switch and its write test, the
// option records and pages, the info header and the release.
#include "pclui/sheets/sheetstart.h"

#include <cstring>
#include <new>

#include "common/procaddr.h"
#include "common/scopeguard.h"
#include "common/spoolaccess.h"
#include "pclui/interface/optrec.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/tables/pclutil.h"

namespace {

constexpr char kSwEnableValue[] = "SWEnable";
constexpr char kDefaultDevmodeValue[] = "CurrentDefaultDevMode";
constexpr char kShortDescValue[] = "DCDShortDesc";
constexpr DWORD kShortDescSize = 64;
// compstui's standard printer icon.
constexpr ULONG_PTR kSheetIconId = 64063;

// Reads printer data `name` into `size` bytes; true when it was read whole.
bool ReadValue(HANDLE printer, LPCSTR name, LPBYTE buffer, DWORD size, DWORD* got = nullptr) {
  DWORD type = 0;
  DWORD needed = 0;
  if (TvrGetPrinterDataA(printer, name, &type, buffer, size, &needed) != ERROR_SUCCESS) return false;
  if (got != nullptr) *got = needed;
  return true;
}

bool ShortDescStored(HANDLE printer) {
  BYTE desc[kShortDescSize];
  return ReadValue(printer, kShortDescValue, desc, sizeof desc);
}

// A printer DLL of the driver: from this DLL's folder, or by its bare name
// when the folder's path is too long.
HMODULE LoadDriverDll(LPCSTR name) {
  char path[MAX_PATH + 1];
  return LoadLibraryA(ModuleFolderFile(name, path) ? path : name);
}

}  // namespace

void PrepareDefaultDevmode(PCLUIDATA* context) {
  auto* local = new (std::nothrow) PCLDEVMODE{};
  if (local == nullptr) return;
  auto freeLocal = ScopeGuard([local] { delete local; });
  const PCLDEVMODE* working = context->workingDevmode;
  std::memcpy(local->driverNameA, working->driverNameA, sizeof local->driverNameA);
  std::memcpy(local->dmPublic.dmDeviceName, working->dmPublic.dmDeviceName, sizeof local->dmPublic.dmDeviceName);
  std::memcpy(local->printerNameA, working->printerNameA, sizeof local->printerNameA);
  SetDefaultPclDevMode(context->pclUiModule, local, 7, 0xFFFF, context->printer, context->printerName);
  // A stored default of another size or a damaged one is no default.
  auto* stored = new (std::nothrow) PCLDEVMODE;
  if (stored != nullptr) {
    DWORD got = 0;
    if (ReadValue(context->printer, kDefaultDevmodeValue, reinterpret_cast<LPBYTE>(stored), kPclDevmodeBytes,
                  &got) &&
        got == static_cast<DWORD>(kPclDevmodeBytes) &&
        IsValidPclDevmodeBytes(reinterpret_cast<const BYTE*>(stored), kPclDevmodeBytes) &&
        ShortDescStored(context->printer))
      std::memcpy(local, stored, kPclDevmodeBytes);
    delete stored;
  }
  std::memcpy(context->defaultDevmode, local, kPclDevmodeBytes);
}

void PrepareBitmapDlls(PCLUIDATA* context, bool deviceSheet) {
  if (context->modelIndex == kNoModelIndex) return;
  context->bitmapUtilityDll = LoadDriverDll("VJKEW2BT.DLL");
  if (context->bitmapUtilityDll != nullptr) {
    context->paintPrinter = GetProcAddress(context->bitmapUtilityDll, "PaintPrt");
    context->managePalette = GetProcAddress(context->bitmapUtilityDll, "ManagePal");
  }
  context->bitmapResourceDll = LoadDriverDll("VJKEW2B1.DLL");
  SetPrinterConfigDefaults(context, context->defaultConfig);
  if (deviceSheet) {
    // The installed configuration counts as the default once the printer
    // was installed with a description of it.
    BYTE record[kPrinterConfigSize];
    DWORD got = 0;
    if (ReadValue(context->printer, kPrinterConfigValue, record, sizeof record, &got) && got == sizeof record &&
        ShortDescStored(context->printer))
      std::memcpy(context->defaultConfig, record + 4, sizeof context->defaultConfig);
  }
  std::memcpy(context->appliedConfig, context->installedConfig, sizeof context->appliedConfig);
  SyncDefaultSourceConfig(context);
}

BYTE ReadStatusSwitch(PCLUIDATA* context) {
  DWORD value = 0;
  if (!ReadValue(context->printer, kSwEnableValue, reinterpret_cast<LPBYTE>(&value), sizeof value)) return 0;
  return static_cast<BYTE>(value & 0xFF);
}

void TestPrinterDataWrite(PCLUIDATA* context) {
  const BYTE status = context->workingDevmode->statusWindow;
  if (TvrSetPrinterDataA(context->printer, kSwEnableValue, REG_BINARY, &status, 1) != ERROR_SUCCESS)
    context->printerDataReadOnly = 1;
}

void ReleaseSheet(PCLUIDATA* context) {
  if (context->bitmapResourceDll != nullptr) FreeLibrary(context->bitmapResourceDll);
  if (context->bitmapUtilityDll != nullptr) FreeLibrary(context->bitmapUtilityDll);
  // The export bound last lives in the sheet's dialog DLL, which goes now.
  if (context->dialogDll != nullptr) {
    FreeLibrary(context->dialogDll);
    gDialogControl = nullptr;
  }
  context->bitmapResourceDll = context->bitmapUtilityDll = context->dialogDll = nullptr;
  DestroyPclUiData(context);
}

LONG StartSheetPages(PCLUIDATA* context, PROPSHEETUI_INFO* info, LPARAM lParam, WORD pageCount) {
  if (BuildOptRecList(context, *context->defaultDevmode, context->printer, lParam, info, pageCount, 1) != 0) {
    ReleaseSheet(context);
    return -1;
  }
  if (context->engine == nullptr) {
    WCHAR enginePath[MAX_PATH];
    if (GetCommonUiPath(enginePath)) context->engine = LoadCommonUI(enginePath);
  }
  BOOL started = FALSE;
  if (context->engine != nullptr) {
    started = context->deviceSheet != 0 ? UIDevicePropertySheets(context->engine, context, info, lParam)
                                        : UIDocumentPropertySheets(context->engine, context, info, lParam);
    if (started) {
      info->UserData = reinterpret_cast<ULONG_PTR>(context);
      info->Result = 0;
    }
  } else {
    started = AddDialogDllPages(context, *context->defaultDevmode, context->printer, lParam, info, pageCount, 1);
  }
  if (!started) {
    if (context->engine != nullptr) UnloadCommonUI(context->engine);
    context->engine = nullptr;
    ReleaseSheet(context);
    return -1;
  }
  return 1;
}

void FillInfoHeader(LPARAM lParam, LPWSTR title) {
  auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
  if (header == nullptr) return;
  header->Flags = PSUIHDRF_PROPTITLE;
  header->pTitle = title;
  header->hInst = gPclUiModule;
  header->IconID = kSheetIconId;
}

LRESULT ReportStoreFailure(PCLUIDATA* context, DWORD error) {
  context->sheetResult = 0;
  SetLastError(error);
  return CPSUI_CANCEL;
}

void EndSheet(PCLUIDATA* context, PROPSHEETUI_INFO* info, LPARAM lParam,
              BOOL (*engineSheets)(LPVOID, PCLUIDATA*, PROPSHEETUI_INFO*, LPARAM)) {
  // A sheet closed with OK whose pages only marked their change (no Apply
  // before) was saved just now: its caller is told so, as after an Apply.
  if (context->sheetResult != 0) info->Result = CPSUI_OK;
  info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, context->sheetResult != 0 ? 1 : 0);
  if (context->engine != nullptr) {
    (void)engineSheets(context->engine, context, info, lParam);
    UnloadCommonUI(context->engine);
    context->engine = nullptr;
  }
  ReleaseSheet(context);
}
