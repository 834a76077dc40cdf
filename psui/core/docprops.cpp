// The older entry points that show a sheet themselves through compstui
// (DrvDocumentProperties, DrvAdvancedDocumentProperties, PrinterProperties)
// and the silent document properties.
#include "common/procaddr.h"
#include "common/spoolaccess.h"
#include "psui/core/convdm.h"
#include "psui/core/ports.h"
#include "psui/core/sheets.h"

namespace {

// dmSize plus dmDriverExtra of the driver's full record.
constexpr LONG kFullDevModeSize = 1804;
// DM_PROMPT is part of this mode, so PsDocumentProperties takes the compstui path and never the
// silent one.
constexpr DWORD kAdvancedMode = DM_COPY | DM_PROMPT | DM_ADVANCED;

}  // namespace

// The DLL is loaded for this one call and freed after it. A missing DLL or export answers -1, the
// same negative answer that callers treat as failure; what the sheet reports comes back through
// `result`.
LONG CallCompstui(HWND window, PFNPROPSHEETUI sheetFunction, LPARAM lParam, LPDWORD result) {
  HMODULE module = LoadLibraryW(u"compstui.dll");
  if (module == nullptr) return -1;
  auto run = GetProcAs<PFNCOMMONPROPERTYSHEETUIW>(module, "CommonPropertySheetUIW");
  LONG answer = run != nullptr ? run(window, sheetFunction, lParam, result) : -1;
  FreeLibrary(module);
  return answer;
}

// A call with mode 0 or without an output record is a size question: it gets 1804 and builds
// nothing. Otherwise 1 means that the UIDATA could be built.
LONG SimpleDocumentProperties(DOCUMENTPROPERTYHEADER* header) {
  if (header == nullptr) return -1;
  header->cbOut = kFullDevModeSize;
  if (header->fMode == 0 || header->pdmOut == nullptr) return kFullDevModeSize;
  UIDATA* ui = FillUiData(header->hPrinter, header->pdmIn);
  if (ui == nullptr) return -1;
  // Only DM_UPDATE or DM_COPY writes to the output. A mode of DM_IN_BUFFER alone builds and
  // destroys the UIDATA and leaves pdmOut as it was.
  if ((header->fMode & (DM_UPDATE | DM_COPY)) != 0)
    (void)ConvertDevmodeOut(&ui->devMode.dm, header->pdmIn, header->pdmOut);
  DestroyUiData(ui);
  return 1;
}

// Answers above 0 for done, 0 for cancelled and below 0 for failure; both exported callers
// translate from this. The header may live on the stack because compstui returns only after the
// sheet has closed.
LONG PsDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* outDm, DEVMODEW* inDm,
                          DWORD mode) {
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof(header);
  header.hPrinter = printer;
  header.pszPrinterName = deviceName;
  header.pdmIn = inDm;
  header.pdmOut = outDm;
  header.cbOut = 0;
  header.fMode = mode;
  if ((mode & DM_PROMPT) == 0) return SimpleDocumentProperties(&header);
  DWORD result = 0;
  const LONG answer = CallCompstui(window, DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&header), &result);
  if (answer < 0) return answer;
  return result != 0 ? 1 : 0;
}

LONG WINAPI DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* outDm, DEVMODEW* inDm,
                                  DWORD mode) {
  // Size questions end here, because further down SimpleDocumentProperties would answer them with
  // 1804, which the test for a positive answer would turn into IDOK.
  if (mode == 0 || outDm == nullptr) return kFullDevModeSize;
  const LONG answer = PsDocumentProperties(window, printer, deviceName, outDm, inDm, mode);
  if (answer > 0) return IDOK;
  return answer == 0 ? IDCANCEL : answer;
}

// Folds cancel (0) and failure (negative) into the same 0, unlike DrvDocumentProperties, which
// keeps them apart.
LONG WINAPI DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* outDm,
                                          DEVMODEW* inDm) {
  if (outDm == nullptr) return kFullDevModeSize;
  return PsDocumentProperties(window, printer, deviceName, outDm, inDm, kAdvancedMode) > 0 ? 1 : 0;
}

BOOL WINAPI PrinterProperties(HWND window, HANDLE printer) {
  DEVICEPROPERTYHEADER header{};
  header.cbSize = sizeof(header);
  header.hPrinter = printer;
  header.pszPrinterName = nullptr;
  // Whether the person may change the printer: a write of printer data that
  // is taken away again at once, so the probe leaves nothing behind.
  const DWORD probe = 1;
  if (TvrSetPrinterData(printer, u"Permission", REG_DWORD, reinterpret_cast<const BYTE*>(&probe), sizeof(probe)) !=
      ERROR_SUCCESS)
    header.Flags |= DPS_NOPERMISSION;
  else
    (void)DeletePrinterDataW(printer, u"Permission");
  DWORD result = 0;
  // A sheet that could not be shown and one that ended with result 0 both answer FALSE.
  if (CallCompstui(window, DrvDevicePropertySheets, reinterpret_cast<LPARAM>(&header), &result) < 0) return FALSE;
  return result != 0 ? TRUE : FALSE;
}
