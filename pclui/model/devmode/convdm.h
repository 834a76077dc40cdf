// DEVMODE conversion of the PCL driver: the size-aware copy between public
// and private layouts of different sizes, the spooler's conversion protocol
// and the export DrvConvertDevMode, whose driver default is the PCLDEVMODE.
#pragma once

#include "win/windows.h"

// One row of a driver's conversion table: driver version and private size.
typedef struct _DRIVER_VERSION_ENTRY {
  WORD driverVersion;
  WORD driverExtra;
} DRIVER_VERSION_ENTRY;

// Copies `input` into `output` between layouts: min(public sizes) bytes of
// the public part and min(private sizes) bytes of the private part, each to
// its place behind the output's own dmSize; the output keeps its
// dmDriverVersion, dmSize and dmDriverExtra and gets the dmSpecVersion of
// its size. Each record must be as large as its own dmSize + dmDriverExtra.
// Answers the bytes copied, or -1 when either is NULL, has no recognisable
// version, or has a dmSize smaller than the DEVMODE header (72 bytes).
int ConvertDevmode(const DEVMODEW* input, DEVMODEW* output);

// The conversion protocol over the table `versions` (its first row's
// private size is this driver's): 1 done, 2 go on with the default DEVMODE
// (CDM_DRIVER_DEFAULT with room) or a mode not handled, 0 failure with the
// last error: ERROR_INVALID_PARAMETER (no size, a short output or nothing
// copied, or a *size below the output's header or its dmSize +
// dmDriverExtra), ERROR_INSUFFICIENT_BUFFER (*size then holds the size
// needed).
int CommonDrvConvertDevmode(LPCWSTR printerName, const DEVMODEW* input, DEVMODEW* output, LPLONG size, DWORD mode,
                            const DRIVER_VERSION_ENTRY* versions);

// The spooler's export: CDM_CONVERT as above; CDM_DRIVER_DEFAULT fills the
// output with the printer's settings (MakePclEnvironment without input),
// ERROR_INVALID_DATA when they cannot be built, the error of OpenPrinterW
// when the printer cannot be opened; other modes FALSE (ERROR_NOT_SUPPORTED).
TVR_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, PDEVMODEW input, PDEVMODEW output, PLONG size,
                                         DWORD mode);
