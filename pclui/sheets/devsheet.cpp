// DrvDevicePropertySheets: the printer-properties sheet from INIT to DESTROY.
// Its save writes the installed configuration and the printer-scope fields
// of the stored settings; it writes no "CurrentDevmode".
#include "common/spoolaccess.h"
#include "pclui/interface/optrec.h"
#include "pclui/sheets/sheetstart.h"

namespace {

// Handles each sheet reason with the context that INIT creates and that later calls find again in
// info->UserData. INIT reads the header's permission flag, prepares the working DEVMODE and starts
// the pages. A save can happen at SET_RESULT or, if changes are still marked unsaved, at DESTROY;
// both go through SaveDeviceSheet and report a failure through ReportStoreFailure.
constexpr WORD kDevicePageCount = 3;

LONG InitDeviceSheet(PCLUIDATA* context, PROPSHEETUI_INFO* info, LPARAM lParam, const DEVICEPROPERTYHEADER* header) {
  context->deviceSheet = 1;
  context->mayChange = (header->Flags & DPS_NOPERMISSION) == 0 ? 1 : 0;
  context->sheetCallback = reinterpret_cast<PCLSHEETCALLBACK>(info->pfnComPropSheet);
  context->sheetHandle = info->hComPropSheet;
  context->engineFlag = 0;
  PrepareDefaultDevmode(context);
  SetDevicePageFlags(context);
  PrepareBitmapDlls(context, true);
  context->documentSheetStarted = 1;
  // Set after the default DEVMODE is prepared, so the switch stored for the printer replaces
  // whatever that step left in this field.
  context->workingDevmode->statusWindow = ReadStatusSwitch(context);
  TestPrinterDataWrite(context);
  context->printerFolderProcess = IsProcPrtFolderLike(nullptr);
  return StartSheetPages(context, info, lParam, kDevicePageCount);
}

// The device save: the option records, "PrinterConfig" and the stored
// configuration block. ERROR_SUCCESS or the first failure.
DWORD SaveDeviceSheet(PCLUIDATA* context) {
  // The options must reach the working DEVMODE first, so that the writes below find the current
  // choices there.
  OptRecsToDevmode(context->optRecs, context->workingDevmode);
  const DWORD config = WriteSheetPrinterConfig(context);
  const BOOL stored = SaveDeviceSheetSettings(context);
  // Cleared even after a failure, so DESTROY does not repeat a save that SET_RESULT has already
  // tried and reported.
  context->unsavedChanges = 0;
  // Both writes are attempted in any case; the configuration's error takes precedence, and a
  // failed settings save has no code of its own, so it becomes ERROR_WRITE_FAULT.
  if (config != ERROR_SUCCESS) return config;
  return stored ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG SetDeviceResult(PCLUIDATA* context, PROPSHEETUI_INFO* info, LPARAM lParam) {
  const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
  if (result == nullptr) return -1;
  LRESULT answer = result->Result;
  // Only OK saves. Other results, such as cancel, pass through to info->Result unchanged.
  if (answer == CPSUI_OK) {
    const DWORD saved = SaveDeviceSheet(context);
    if (saved != ERROR_SUCCESS) answer = ReportStoreFailure(context, saved);
  }
  info->Result = static_cast<ULONG_PTR>(answer);
  return 1;
}

LONG DestroyDeviceSheet(PCLUIDATA* context, PROPSHEETUI_INFO* info, LPARAM lParam) {
  if (context->unsavedChanges != 0) {
    const DWORD saved = SaveDeviceSheet(context);
    // info->Result is replaced only when this late save fails.
    if (saved != ERROR_SUCCESS) info->Result = ReportStoreFailure(context, saved);
  }
  WritePrtPropOKRegKey(context->printer, context->sheetResult);
  EndSheet(context, info, lParam, UIDevicePropertySheets);
  return 1;
}

}  // namespace

LONG WINAPI DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  if (info == nullptr) return -1;
  auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit);
  if (header == nullptr || header->cbSize < sizeof(DEVICEPROPERTYHEADER)) return -1;
  PCLUIDATA* context = info->Reason == PROPSHEETUI_REASON_INIT ? FillPclUiData(header->hPrinter, nullptr)
                                                               : reinterpret_cast<PCLUIDATA*>(info->UserData);
  // Also catches an INIT whose context could not be built, before anything is written through the
  // pointer.
  if (!IsValidPclUiData(context)) return -1;
  context->deviceSheet = 1;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      return InitDeviceSheet(context, info, lParam, header);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      FillInfoHeader(lParam, header->pszPrinterName);
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT:
      return SetDeviceResult(context, info, lParam);
    case PROPSHEETUI_REASON_DESTROY:
      return DestroyDeviceSheet(context, info, lParam);
    default:
      return -1;
  }
}
