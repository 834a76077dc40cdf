// The services of the printer events that the settings store uses: the
// driver-INI update and the OEM-edition test.
#pragma once

#include "win/windows.h"

// Brings the driver INI in the Windows directory up to date from the setup
// INI beside this DLL; `caption` (the printer name) titles its message box.
// 1 when the INI is up to date or was brought up to date, 0 after a failure.
// The INI update is not built yet: it answers 0 with
// ERROR_CALL_NOT_IMPLEMENTED and changes nothing.
BOOL UpdateDriverIniFiles(LPCWSTR caption, HANDLE printer);
// TRUE when `name` begins with the OEM firm's name (IsVoskName); the printer
// handle is not used.
BOOL IsOemEditionPrinter(HANDLE printer, LPCWSTR name);
