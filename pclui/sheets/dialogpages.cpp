// The native pages of a sheet: the model's dialog-template set and the
// dialog DLL's DialogControl, which adds the pages through compstui. A
// missing dialog DLL or export fails the sheet with a message rather than
// opening an empty one.
#include "common/procaddr.h"
#include "res_ids.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"
#include "pclui/sheets/sheets.h"

constinit PFNDIALOGCONTROL gDialogControl = nullptr;

namespace {

// Tells the person the sheet cannot open, in this DLL's own words (the
// dialog DLL that would carry the translated ones is what is missing).
void ReportMissingDialogDll() {
  WCHAR caption[128] = {};
  WCHAR text[256] = {};
  if (LoadStringW(gPclUiModule, IDS_DA_SHEET_CAPTION, caption, 128) <= 0) lstrcpyW(caption, u"Printer");
  if (LoadStringW(gPclUiModule, IDS_DA_DIALOGDLL_MISSING, text, 256) <= 0)
    lstrcpyW(text, u"VJKEW2DU.DLL cannot be loaded.");
  MessageBoxW(nullptr, text, caption, MB_OK | MB_ICONSTOP);
}

}  // namespace

WORD AddDialogDllPages(PCLUIDATA* context, PCLDEVMODE, HANDLE printer, LPARAM, PROPSHEETUI_INFO* info,
                       WORD pageCount, WORD) {
  if (pageCount == 0) return 0;
  DLGTEMPLATESET templates{};
  const UINT name = static_cast<UINT>(context->workingDevmode->modelRecord.pageTemplates) + 1;
  if (LoadDeviceResource(context->pclUiModule, RT_PCL_DLGTEMPLATESET, name, &templates, sizeof templates) == 0)
    return 0;
  context->dialogDll = LoadDialogDll(context->workingDevmode->modelRecord.modelClass);
  gDialogControl = context->dialogDll != nullptr
                       ? GetProcAs<PFNDIALOGCONTROL>(context->dialogDll, "DialogControl")
                       : nullptr;
  if (gDialogControl == nullptr) {
    if (context->dialogDll != nullptr) FreeLibrary(context->dialogDll);
    context->dialogDll = nullptr;
    ReportMissingDialogDll();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (gDialogControl(context, context->optRecs, templates, pageCount, printer) != 0) return 0;
  info->Result = 0;
  info->UserData = reinterpret_cast<ULONG_PTR>(context);
  return 1;
}
