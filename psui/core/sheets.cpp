// DrvDocumentPropertySheets and DrvDevicePropertySheets: the sheet context
// from INIT to DESTROY, the native pages handed to compstui (or the sheet to
// the common UI engine), and the save when the person confirmed the sheet.
#include "psui/core/sheets.h"

#include <cstdio>

#include "psui/core/commonui.h"
#include "psui/core/convdm.h"
#include "psui/core/devmode.h"
#include "psui/core/dllinit.h"
#include "psui/core/environ.h"
#include "psui/core/ports.h"
#include "psui/core/prtdata.h"
#include "psui/pages/pages.h"
#include "common/spoolaccess.h"

namespace {

// The sheet's icon in the language DLL.
constexpr ULONG_PTR kSheetIconId = 0xFA52;

enum class PageWhen { kAlways, kFinishing, kColour, kWeb };

struct PageEntry {
  DLGPROC procedure;
  WORD templateId;
  PageWhen when;
};

// The document pages, in the order they are added.
constexpr PageEntry kDocumentPages[] = {
    {fnPaperDlg, 301, PageWhen::kAlways},       {fnPrintDlg, 316, PageWhen::kAlways},
    {fnFinishingDlg, 313, PageWhen::kFinishing}, {fnGraphicsDlg, 300, PageWhen::kAlways},
    {fnFeaturesDlg, 304, PageWhen::kAlways},    {fnPSDlg, 302, PageWhen::kAlways},
    {fnDocFontsDlg, 303, PageWhen::kAlways},    {fnColorDlg, 312, PageWhen::kColour},
    {fnSimpleTextDlg, 310, PageWhen::kAlways},  {fnDrvProfilesDlg, 317, PageWhen::kAlways},
    {fnWebDlg, 308, PageWhen::kWeb},            {fnAboutDlg, 165, PageWhen::kAlways},
};
constexpr PageEntry kDevicePages[] = {
    {fnOptionsDlg, 306, PageWhen::kAlways},
    {fnSimpleTextDlg, 311, PageWhen::kAlways},
    {fnAboutDlg, 165, PageWhen::kAlways},
};
constexpr WORD kAboutTemplate = 165;
constexpr WORD kFinishingCategory = 3;

// Whether the printer data name a manufacturer whose web page is offered.
BOOL WebPageOffered(HANDLE printer) {
  WCHAR manufacturer[81] = {};
  DWORD type = 0;
  DWORD needed = 0;
  if (TvrGetPrinterData(printer, u"Manufacturer", &type, reinterpret_cast<BYTE*>(manufacturer), 160, &needed) !=
      ERROR_SUCCESS)
    return FALSE;
  return IsEcommSupported(manufacturer);
}

bool PageWanted(const UIDATA* ui, PageWhen when) {
  switch (when) {
    case PageWhen::kFinishing:
      return IsOptFeatGroupPresent(kFinishingCategory, ui->ppd) != FALSE;
    case PageWhen::kColour:
      return ui->ppd->colorDevice != 0;
    case PageWhen::kWeb:
      return WebPageOffered(ui->printer) != FALSE;
    default:
      return true;
  }
}

// Adds the pages of `table` through compstui's callback; FALSE when one is
// refused.
template <size_t N>
BOOL AddPages(UIDATA* ui, PROPSHEETUI_INFO* info, const PageEntry (&table)[N]) {
  for (const PageEntry& entry : table) {
    if (!PageWanted(ui, entry.when)) continue;
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof(page);
    page.dwFlags = entry.templateId == kAboutTemplate ? 0 : PSP_HASHELP;
    page.hInstance = ghResource;
    page.pszTemplate = MAKEINTRESOURCEW(entry.templateId);
    page.pfnDlgProc = entry.procedure;
    page.lParam = reinterpret_cast<LPARAM>(ui);
    if (info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page), 0) ==
        0)
      return FALSE;
  }
  return TRUE;
}

// What every sheet does at INIT before its pages: the lists, the per-user
// key, compstui's callback.
void PrepareSheet(UIDATA* ui, PROPSHEETUI_INFO* info) {
  ui->comPropSheet = reinterpret_cast<PVOID>(info->pfnComPropSheet);
  ui->comPropSheetHandle = info->hComPropSheet;
  PrepareDataForCommonUi(ui);
}

// The end of an INIT that failed: the engine, the per-user key, the PPD and
// the heap all go, so nothing of the context outlives the refusal.
LONG AbandonSheet(UIDATA* ui) {
  UnloadCommonUI(ui->commonUi);
  ui->commonUi = nullptr;
  DestroyUiData(ui);
  return -1;
}

// The context's sheet: the engine takes it, or the native pages are added.
template <size_t N>
LONG InitSheet(UIDATA* ui, PROPSHEETUI_INFO* info, LPARAM lParam, const PageEntry (&pages)[N],
               BOOL (*engineSheets)(PVOID, UIDATA*, PROPSHEETUI_INFO*, LPARAM)) {
  ui->commonUi = ghCommonUI != nullptr ? LoadCommonUI(nullptr) : nullptr;
  if (ui->commonUi != nullptr) {
    if (!engineSheets(ui->commonUi, ui, info, lParam)) return AbandonSheet(ui);
  } else if (!AddPages(ui, info, pages)) {
    return AbandonSheet(ui);
  }
  info->Result = 0;
  info->UserData = reinterpret_cast<ULONG_PTR>(ui);
  return 1;
}

void FillInfoHeader(UIDATA* ui, LPARAM lParam, WORD flags, LPWSTR title) {
  auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
  if (header == nullptr) return;
  header->Flags = flags;
  header->pTitle = title;
  header->hInst = ghResource;
  header->IconID = kSheetIconId;
  (void)ui;
}

// The document sheet's save: the working record to the caller and to the
// printer's stored defaults.
void SaveDocumentSheet(UIDATA* ui, const DOCUMENTPROPERTYHEADER* header) {
  if ((header->fMode & (DM_UPDATE | DM_COPY)) == 0) return;
  // The user's list key is the open sheet's own: a record leaving the sheet
  // carries no handle.
  PSDEVMODE out = ui->devMode;
  out.userListKey = nullptr;
  if (header->pdmOut != nullptr) (void)ConvertDevmodeOut(&out.dm, header->pdmIn, header->pdmOut);
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(ui->printer, 2));
  (void)SaveEnvironment(ui->printer, info, &out, &ui->printerData, ui->ppd, SAVE_PSDEVMODE);
  if (info != nullptr) GlobalFree(info);
}

// SET_RESULT: on CPSUI_OK `save` runs unless the state was saved already
// since its last change (a second Apply without a change, or a result the
// sheet's own end reports), then the result is the caller's.
LONG SetResultReason(UIDATA* ui, PROPSHEETUI_INFO* info, LPARAM lParam, const void* header,
                     void (*save)(UIDATA*, const void*)) {
  const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
  if (result == nullptr) return -1;
  if (result->Result == CPSUI_OK && ui->applied == 0) {
    save(ui, header);
    ui->applied = 1;
  }
  info->Result = static_cast<ULONG_PTR>(result->Result);
  if (ui->commonUi != nullptr) UIForwardSheetReason(ui->commonUi, info, lParam);
  return 1;
}

// Whether the end of the sheet still has something to save: the person
// confirmed it and no commit since the last change has saved it.
bool SaveAtDestroy(const UIDATA* ui) { return ui->saveSettings != 0 && ui->applied == 0; }

void SaveDocumentFromHeader(UIDATA* ui, const void* header) {
  SaveDocumentSheet(ui, static_cast<const DOCUMENTPROPERTYHEADER*>(header));
}

// The end of a sheet: the result told to compstui, the engine released.
void EndSheet(UIDATA* ui, PROPSHEETUI_INFO* info, LPARAM lParam) {
  info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(info->hComPropSheet),
                        ui->saveSettings != 0 ? CPSUI_OK : CPSUI_CANCEL);
  if (ui->commonUi != nullptr) {
    UIForwardSheetReason(ui->commonUi, info, lParam);
    UnloadCommonUI(ui->commonUi);
    ui->commonUi = nullptr;
  }
}

// The document form of the sheet's last reason.
LONG DestroyDocumentSheet(UIDATA* ui, PROPSHEETUI_INFO* info, LPARAM lParam,
                          const DOCUMENTPROPERTYHEADER* header) {
  if (SaveAtDestroy(ui)) {
    SaveDocumentSheet(ui, header);
    ui->applied = 1;
  }
  EndSheet(ui, info, lParam);
  DestroyUiData(ui);
  return 1;
}

// The header a sheet function works from: lParamInit, else at INIT lParam;
// null when it is missing or shorter than its kind.
template <typename Header>
Header* SheetHeader(const PROPSHEETUI_INFO* info, LPARAM lParam) {
  LPARAM given = info->lParamInit;
  if (given == 0 && info->Reason == PROPSHEETUI_REASON_INIT) given = lParam;
  auto* header = reinterpret_cast<Header*>(given);
  if (header == nullptr || header->cbSize < sizeof(Header)) return nullptr;
  return header;
}

}  // namespace

LONG WINAPI DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  char trace[96];
  std::snprintf(trace, sizeof(trace), "TorvaneDLL--DrvDocumentPropertySheets()\n,%x", unsigned(lParam));
  if (info == nullptr) return SimpleDocumentProperties(reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam));
  auto* header = SheetHeader<DOCUMENTPROPERTYHEADER>(info, lParam);
  if (header == nullptr) return -1;
  UIDATA* ui = info->Reason == PROPSHEETUI_REASON_INIT ? FillUiData(header->hPrinter, header->pdmIn)
                                                       : reinterpret_cast<UIDATA*>(info->UserData);
  if (!IsValidUiData(ui)) return -1;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      ui->sheetKind = UIDATA_DOCUMENT_SHEET;
      ui->mayChange = (header->fMode & DM_NOPERMISSION) == 0 ? 1 : 0;
      PrepareSheet(ui, info);
      DevModeFieldsToOptions(&ui->devMode, ui->devMode.dm.dmFields, ui->ppd);
      return InitSheet(ui, info, lParam, kDocumentPages, UIDocumentPropertySheets);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      FillInfoHeader(ui, lParam, PSUIHDRF_PROPTITLE, header->pszPrinterName);
      if (ui->commonUi != nullptr) UIForwardSheetReason(ui->commonUi, info, lParam);
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT:
      return SetResultReason(ui, info, lParam, header, SaveDocumentFromHeader);
    case PROPSHEETUI_REASON_DESTROY:
      return DestroyDocumentSheet(ui, info, lParam, header);
    default:
      return -1;
  }
}

namespace {

// The device sheet's save: the edited halftone setup, then the printer
// properties with the configuration data of the printer's stored default
// record.
void SaveDeviceSheet(UIDATA* ui, const void*) {
  if (ui->deviceHalftone != nullptr) (void)SaveDeviceHalftoneSetup(ui->printer, static_cast<BYTE*>(ui->deviceHalftone));
  auto* record = static_cast<PSDEVMODE*>(GlobalAlloc(GPTR, sizeof(PSDEVMODE)));
  if (record == nullptr) return;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(MyGetPrinter(ui->printer, 2));
  DWORD size = 0;
  PBYTE stored = GetPrinterDataFromRegistry(ui->printer, &size, PAIR_CURDEFDEVMODE);
  BOOL have = FALSE;
  if (stored != nullptr) {
    have = CopySourceDevMode(stored, size, record);
    GlobalFree(stored);
  } else if (info != nullptr && info->pDevMode != nullptr) {
    const DEVMODEW* dm = info->pDevMode;
    have = CopySourceDevMode(reinterpret_cast<const BYTE*>(dm), DWORD(dm->dmSize) + dm->dmDriverExtra, record);
  }
  if (have) (void)SaveEnvironment(ui->printer, info, record, &ui->printerData, ui->ppd, SAVE_PRINTERDATA);
  if (info != nullptr) GlobalFree(info);
  GlobalFree(record);
}

LONG DestroyDeviceSheet(UIDATA* ui, PROPSHEETUI_INFO* info, LPARAM lParam) {
  if (SaveAtDestroy(ui)) {
    SaveDeviceSheet(ui, nullptr);
    ui->applied = 1;
  }
  EndSheet(ui, info, lParam);
  (void)WritePrtPropOKRegKey(ui->printer, ui->saveSettings != 0);
  DestroyUiData(ui);
  return 1;
}

}  // namespace

LONG WINAPI DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  if (info == nullptr) return -1;
  auto* header = SheetHeader<DEVICEPROPERTYHEADER>(info, lParam);
  if (header == nullptr) return -1;
  UIDATA* ui = info->Reason == PROPSHEETUI_REASON_INIT ? FillUiData(header->hPrinter, nullptr)
                                                       : reinterpret_cast<UIDATA*>(info->UserData);
  if (!IsValidUiData(ui)) return -1;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      ui->sheetKind = UIDATA_DEVICE_SHEET;
      ui->mayChange = (header->Flags & DPS_NOPERMISSION) == 0 ? 1 : 0;
      ui->applyEnabled = 0;
      PrepareSheet(ui, info);
      return InitSheet(ui, info, lParam, kDevicePages, UIDevicePropertySheets);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      FillInfoHeader(ui, lParam, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE, header->pszPrinterName);
      if (ui->commonUi != nullptr) UIForwardSheetReason(ui->commonUi, info, lParam);
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT:
      return SetResultReason(ui, info, lParam, header, SaveDeviceSheet);
    case PROPSHEETUI_REASON_DESTROY:
      return DestroyDeviceSheet(ui, info, lParam);
    default:
      return -1;
  }
}
