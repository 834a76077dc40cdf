// The older entry points that run a sheet through compstui themselves
// (DrvDocumentProperties, DrvAdvancedDocumentProperties, PrinterProperties)
// and the document properties without a sheet.
#include "common/procaddr.h"
#include "pclui/model/tables/pclutil.h"
#include "pclui/sheets/sheets.h"
#include "res_ids.h"

namespace {

// Turns the older calls with separate arguments into a header that the compstui sheet functions
// read. The two document entries go through PsDocumentProperties, which either copies the settings
// without a window or hands its header to CallCompstui; PrinterProperties builds its own header
// and goes to CallCompstui directly. Each header lives on the caller's stack, so it must outlast
// the sheet run. Two answers come back, the call's own (negative when the sheet could not run) and
// the sheet's result, and each entry maps them to its own return values.
constexpr DWORD kAdvancedMode = DM_PROMPT | DM_COPY | DM_ADVANCED;

}  // namespace

LONG CallCompstui(HWND window, PFNPROPSHEETUI sheetFunction, LPARAM lParam, LPDWORD result) {
  HMODULE module = LoadLibraryW(u"compstui.dll");
  if (module == nullptr) return -1;
  auto run = GetProcAs<PFNCOMMONPROPERTYSHEETUIW>(module, "CommonPropertySheetUIW");
  // The answer is taken before FreeLibrary because the function's code lives in the module; a
  // missing export gives the same -1 as a missing module.
  const LONG answer = run != nullptr ? run(window, sheetFunction, lParam, result) : -1;
  FreeLibrary(module);
  return answer;
}

LONG SimpleDocumentProperties(DOCUMENTPROPERTYHEADER* header) {
  if (header == nullptr) return -1;
  header->cbOut = kPclDevmodeBytes;
  if (header->fMode == 0 || header->pdmOut == nullptr) return kPclDevmodeBytes;
  PCLUIDATA* context = FillPclUiData(header->hPrinter, header->pdmIn);
  if (context == nullptr) return -1;
  // A mode with neither bit, such as DM_PROMPT alone, leaves pdmOut untouched and still answers 1.
  if ((header->fMode & (DM_UPDATE | DM_COPY)) != 0)
    ConvertDevmodeOut(context->workingDevmode, header->pdmIn, header->pdmOut);
  DestroyPclUiData(context);
  return 1;
}

LONG PsDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* outDm, DEVMODEW* inDm,
                          DWORD mode) {
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof(header);
  header.hPrinter = printer;
  header.pszPrinterName = deviceName;
  header.pdmIn = inDm;
  header.pdmOut = outDm;
  header.fMode = mode;
  if ((mode & DM_PROMPT) == 0) return SimpleDocumentProperties(&header);
  DWORD result = 0;
  const LONG answer = CallCompstui(window, DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&header), &result);
  if (answer < 0) return answer;
  // A sheet that ran but whose save failed has Result 0, so it answers 0 here like a cancel.
  return result == CPSUI_OK ? 1 : 0;
}

LONG WINAPI DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* outDm, DEVMODEW* inDm,
                                  DWORD mode) {
  if (mode == 0 || outDm == nullptr) return kPclDevmodeBytes;
  const LONG answer = PsDocumentProperties(window, printer, deviceName, outDm, inDm, mode);
  if (answer > 0) return IDOK;
  return answer == 0 ? IDCANCEL : answer;
}

LONG WINAPI DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* outDm,
                                          DEVMODEW* inDm) {
  if (outDm == nullptr) return kPclDevmodeBytes;
  // Failures are folded into 0 too: a -1 from PsDocumentProperties looks the same as a cancelled
  // sheet.
  return PsDocumentProperties(window, printer, deviceName, outDm, inDm, kAdvancedMode) > 0 ? 1 : 0;
}

BOOL WINAPI PrinterProperties(HWND window, HANDLE printer) {
  DEVICEPROPERTYHEADER header{};
  header.cbSize = sizeof(header);
  header.hPrinter = printer;
  header.pszPrinterName = nullptr;
  WCHAR valueName[41] = {};
  if (LoadStringW(gPclUiModule, IDS_DA_PERMISSION_VALUE, valueName, 41) <= 0) lstrcpyW(valueName, u"Permission");
  // The right to change settings is tested by a real write, so a successful probe leaves the value
  // 1 in the printer's data.
  const DWORD probe = 1;
  if (SetPrinterDataW(printer, valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&probe), sizeof probe) !=
      ERROR_SUCCESS)
    header.Flags |= DPS_NOPERMISSION;
  DWORD result = 0;
  if (CallCompstui(window, DrvDevicePropertySheets, reinterpret_cast<LPARAM>(&header), &result) < 0) return FALSE;
  return result != 0 ? TRUE : FALSE;
}
