// Seams of the settings store onto code of this DLL that is built elsewhere:
// the driver-INI update and the OEM-edition test of the printer events, and
// the install-time and stored DCD of the settings table ("DefDrvCfgData").
#pragma once

#include "pcldevmode.h"
#include "win/windows.h"

// Provided by the printer events. UpdateDriverIniFiles brings the driver INI
// up to date (its message box takes `caption`); IsOemEditionPrinter is TRUE
// for a name that begins with the OEM firm's name.
BOOL UpdateDriverIniFiles(LPCWSTR caption, HANDLE printer);
BOOL IsOemEditionPrinter(HANDLE printer, LPCWSTR name);
// Provided by the DCD conversion. ApplyInstalledDrvCfg applies a printer's
// install-time configuration once (1 when applied); LoadDefDrvCfgData
// applies the stored DCD value `valueName` (per-user key first unless
// `printerDataOnly`; 1 when an item was applied); SaveDefDrvCfgData stores
// the DCD of the document and printer settings under `valueName` (1 when
// saved).
BOOL ApplyInstalledDrvCfg(PCLDEVMODE* devmode, HANDLE printer);
BOOL LoadDefDrvCfgData(LPCSTR printerName, LPCSTR valueName, PCLDEVMODE* devmode, HANDLE printer,
                       BOOL updatePrinterConfig, BOOL printerDataOnly);
BOOL SaveDefDrvCfgData(LPCSTR printerName, LPCSTR valueName, const PCLDEVMODE* devmode, HANDLE printer,
                       BOOL printerDataOnly);

// The calls of the settings store. Each reaches the function above when it
// is linked into the module (a weak reference) and otherwise answers as the
// function does when it has nothing to do: the INI update 1 (nothing to
// update), the OEM test IsVoskName of the name, the DCD calls 0 (nothing
// applied or saved).
BOOL PclUpdateDriverIniFiles(LPCWSTR caption, HANDLE printer);
BOOL PclIsOemEditionPrinter(HANDLE printer, LPCWSTR name);
BOOL PclApplyInstalledDrvCfg(PCLDEVMODE* devmode, HANDLE printer);
BOOL PclLoadDefDrvCfgData(LPCSTR printerName, LPCSTR valueName, PCLDEVMODE* devmode, HANDLE printer,
                          BOOL updatePrinterConfig, BOOL printerDataOnly);
BOOL PclSaveDefDrvCfgData(LPCSTR printerName, LPCSTR valueName, const PCLDEVMODE* devmode, HANDLE printer,
                          BOOL printerDataOnly);
