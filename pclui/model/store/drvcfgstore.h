// The stored and install-time driver configuration (DCD) of a printer, as
// the settings store applies and saves it with a PCLDEVMODE. The settings
// table behind these lives above the settings store (model/dcd).
#pragma once

#include "pcldevmode.h"
#include "win/windows.h"

// Applies the printer's install-time configuration to `devmode` once; 1 when
// a configuration was applied, else 0. No message box is shown: the caller
// may be the spooler with no one to answer it.
BOOL ApplyInstalledDrvCfg(PCLDEVMODE* devmode, HANDLE printer);
// Applies the stored DCD value `valueName` (per-user key first unless
// `printerDataOnly`) to `devmode`, all scopes, writing the printer
// configuration when `updatePrinterConfig`; 1 when an item was applied.
// `printerName` is the whole narrow printer name, used for the lists.
BOOL LoadDefDrvCfgData(LPCSTR printerName, LPCSTR valueName, PCLDEVMODE* devmode, HANDLE printer,
                       BOOL updatePrinterConfig, BOOL printerDataOnly);
// Stores the DCD of the document and printer settings of `devmode` under
// `valueName` in printer data and, unless `printerDataOnly`, in the per-user
// key; 1 when a DCD was built and stored.
BOOL SaveDefDrvCfgData(LPCSTR printerName, LPCSTR valueName, const PCLDEVMODE* devmode, HANDLE printer,
                       BOOL printerDataOnly);
