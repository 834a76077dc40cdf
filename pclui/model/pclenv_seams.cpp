// The seams of the settings store: weak references to the printer events'
// INI update and OEM test and to the DCD conversion's install-time and
// stored DCD, so the store builds and runs before that code is linked in.
#include "pclui/model/pclenv_seams.h"

#include "pclui/model/pclutil.h"

BOOL UpdateDriverIniFiles(LPCWSTR caption, HANDLE printer) __attribute__((weak));
BOOL IsOemEditionPrinter(HANDLE printer, LPCWSTR name) __attribute__((weak));
BOOL ApplyInstalledDrvCfg(PCLDEVMODE* devmode, HANDLE printer) __attribute__((weak));
BOOL LoadDefDrvCfgData(LPCSTR printerName, LPCSTR valueName, PCLDEVMODE* devmode, HANDLE printer,
                       BOOL updatePrinterConfig, BOOL printerDataOnly) __attribute__((weak));
BOOL SaveDefDrvCfgData(LPCSTR printerName, LPCSTR valueName, const PCLDEVMODE* devmode, HANDLE printer,
                       BOOL printerDataOnly) __attribute__((weak));

BOOL PclUpdateDriverIniFiles(LPCWSTR caption, HANDLE printer) {
  return UpdateDriverIniFiles != nullptr ? UpdateDriverIniFiles(caption, printer) : TRUE;
}

BOOL PclIsOemEditionPrinter(HANDLE printer, LPCWSTR name) {
  return IsOemEditionPrinter != nullptr ? IsOemEditionPrinter(printer, name) : IsVoskName(name);
}

BOOL PclApplyInstalledDrvCfg(PCLDEVMODE* devmode, HANDLE printer) {
  return ApplyInstalledDrvCfg != nullptr ? ApplyInstalledDrvCfg(devmode, printer) : FALSE;
}

BOOL PclLoadDefDrvCfgData(LPCSTR printerName, LPCSTR valueName, PCLDEVMODE* devmode, HANDLE printer,
                          BOOL updatePrinterConfig, BOOL printerDataOnly) {
  if (LoadDefDrvCfgData == nullptr) return FALSE;
  return LoadDefDrvCfgData(printerName, valueName, devmode, printer, updatePrinterConfig, printerDataOnly);
}

BOOL PclSaveDefDrvCfgData(LPCSTR printerName, LPCSTR valueName, const PCLDEVMODE* devmode, HANDLE printer,
                          BOOL printerDataOnly) {
  if (SaveDefDrvCfgData == nullptr) return FALSE;
  return SaveDefDrvCfgData(printerName, valueName, devmode, printer, printerDataOnly);
}
