// The services of the printer events that the settings store uses too: the
// driver-INI update, the font tables copied into printer data and the
// OEM-edition test.
#pragma once

#include "win/windows.h"

// Brings the driver INI "VJKEW2DD.INI" in the Windows directory up to date
// from the setup INI "VJKEW2D$.INI" beside this DLL, when the setup's "ver"
// differs from the installed version in its low 16 bits: the entries of the
// update-control section (chains of EXIST, NOTEXIST, REPLACE and REMOVE
// clauses over the driver's own INI files), the additional fonts with full
// paths, then the new version. 1 when the INI is up to date or was brought
// up to date; after a malformed entry or an empty update-control section it
// shows "Failed to update initialization files." titled `caption` (the
// printer name) and answers 0, the version left as it was.
BOOL UpdateDriverIniFiles(LPCWSTR caption, HANDLE printer);
// Copies [FontSubstitutes], [ALIAS], [AdditionalFonts] and the code page's
// [DBCSpfm] entry of the driver INI into printer data as text; a section
// that is missing or too short leaves its value as it was. 1.
BOOL SetupFontPrinterData(HANDLE printer);
// Reports the driver INI's full path to the uninstall log as a driver file.
void LogDriverIniForUninstall(HANDLE printer);
// TRUE when `name` begins with the OEM firm's name (IsVoskName); the printer
// handle is not used.
BOOL IsOemEditionPrinter(HANDLE printer, LPCWSTR name);
