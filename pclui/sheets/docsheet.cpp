// DrvDocumentPropertySheets: the printing-preferences sheet from INIT to
// DESTROY over its PCLUIDATA, and the start that both sheets share (default
// record, printer bitmap DLLs, status-window switch, option records, pages).
#include <cstring>

#include "common/spoolaccess.h"
#include "pclui/interface/optrec.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/model/tables/pclutil.h"
#include "pclui/sheets/sheetstart.h"

namespace {

// Serves one document sheet across compstui's successive calls. INIT builds the context and starts
// the pages, and later calls find the same context in the info's UserData. The caller's header is
// read again on each call, and its fMode decides whether settings may be stored. The
// unsavedChanges flag links the last two steps: the result step clears it after a save, so that
// DESTROY does not save a second time.
constexpr WORD kDocumentPageCount = 10;
constexpr char kSwEnableValue[] = "SWEnable";

// The document sheet's start after the shared steps: the status-window byte
// of the incoming record is kept for the OEM's models.
LONG InitDocumentSheet(PCLUIDATA* context, PROPSHEETUI_INFO* info, LPARAM lParam,
                       const DOCUMENTPROPERTYHEADER* header) {
  context->mayChange = (header->fMode & DM_NOPERMISSION) == 0 ? 1 : 0;
  context->sheetCallback = reinterpret_cast<PCLSHEETCALLBACK>(info->pfnComPropSheet);
  context->sheetHandle = info->hComPropSheet;
  PrepareDefaultDevmode(context);
  SetDocumentPageFlags(context);
  PrepareBitmapDlls(context);
  context->documentSheetStarted = 1;
  // The switch is read for each model but put into the working record only when the name test
  // fails, so the other models keep the byte they came with.
  const BYTE stored = ReadStatusSwitch(context);
  WCHAR model[5] = {};
  // Four bytes are converted without a terminator; the fifth, zeroed element ends the string.
  MultiByteToWideChar(CP_ACP, 0, context->modelName, 4, model, 4);
  if (!IsVoskName(model)) context->workingDevmode->statusWindow = stored;
  TestPrinterDataWrite(context);
  context->printerFolderProcess = IsProcPrtFolderLike(nullptr);
  return StartSheetPages(context, info, lParam, kDocumentPageCount);
}

// Reason 3: the save on CPSUI_OK when the caller asked for the record.
LONG SetDocumentResult(PCLUIDATA* context, PROPSHEETUI_INFO* info, LPARAM lParam,
                       const DOCUMENTPROPERTYHEADER* header) {
  const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
  if (result == nullptr) return -1;
  LRESULT answer = result->Result;
  if (answer == CPSUI_OK && (header->fMode & (DM_UPDATE | DM_COPY)) != 0) {
    const DWORD saved = SaveDocumentSheetSettings(context, header);
    // Cleared even when the save failed: the failure is reported once here, and DESTROY neither
    // retries nor reports it again.
    context->unsavedChanges = 0;
    if (saved != ERROR_SUCCESS) answer = ReportStoreFailure(context, saved);
  }
  // When the answer is not CPSUI_OK, or the mode asks for no record, it is passed on unchanged and
  // nothing is stored.
  info->Result = static_cast<ULONG_PTR>(answer);
  return 1;
}

LONG DestroyDocumentSheet(PCLUIDATA* context, PROPSHEETUI_INFO* info, LPARAM lParam,
                          const DOCUMENTPROPERTYHEADER* header) {
  // Covers pages that were applied before the sheet was closed without OK: their changes are still
  // pending and get saved here.
  if (context->unsavedChanges != 0 && (header->fMode & (DM_UPDATE | DM_COPY)) != 0) {
    const DWORD saved = SaveDocumentSheetSettings(context, header);
    context->unsavedChanges = 0;
    // Result is written only on failure, so after a good save the value set earlier stands.
    if (saved != ERROR_SUCCESS) info->Result = ReportStoreFailure(context, saved);
  } else {
    // With no save to do, the status-window byte alone is still written to the printer's data,
    // even after a cancel.
    const BYTE status = context->workingDevmode->statusWindow;
    (void)TvrSetPrinterDataA(context->printer, kSwEnableValue, REG_BINARY, &status, 1);
  }
  // Must come last, since the steps above still read the context and its printer handle.
  EndSheet(context, info, lParam, UIDocumentPropertySheets);
  return 1;
}

}  // namespace

LONG WINAPI DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  // Under compstui the header arrives as lParamInit, because lParam then carries data of the
  // current reason, such as the SETRESULT_INFO; in a direct call without info, lParam is the
  // header itself.
  const LPARAM given = info != nullptr ? info->lParamInit : lParam;
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(given);
  if (header == nullptr || header->cbSize < sizeof(DOCUMENTPROPERTYHEADER)) return -1;
  if (info == nullptr) return SimpleDocumentProperties(header);
  // Only INIT may build a context; building one for a later reason would lose the sheet's edits.
  PCLUIDATA* context = info->Reason == PROPSHEETUI_REASON_INIT ? FillPclUiData(header->hPrinter, header->pdmIn)
                                                               : reinterpret_cast<PCLUIDATA*>(info->UserData);
  if (!IsValidPclUiData(context)) return -1;
  context->deviceSheet = 0;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      return InitDocumentSheet(context, info, lParam, header);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      FillInfoHeader(lParam, header->pszPrinterName);
      // The engine's answer is ignored because the header has already been filled in, so the sheet
      // keeps its title either way.
      if (context->engine != nullptr) (void)UIDocumentPropertySheets(context->engine, context, info, lParam);
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT:
      return SetDocumentResult(context, info, lParam, header);
    case PROPSHEETUI_REASON_DESTROY:
      return DestroyDocumentSheet(context, info, lParam, header);
    default:
      return -1;
  }
}
