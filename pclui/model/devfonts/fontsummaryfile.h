// The font summary file of a printer on disk ("tvr" + the printer name after
// its last backslash + ".PCL" in the driver directory, "TFS_NONE.PCL" when
// the name cannot be read): the device-font lists VJKEW2DA built, one per
// PCLDEVMODE key, that the renderer reads back. The file is read and
// written whole per operation over the byte rules of common/fontsummary.h;
// a file whose head or entries are damaged is made anew on the next store.
#pragma once

#include <vector>

#include "pcldevmode.h"
#include "win/windows.h"

// The path into `path` (MAX_PATH bytes).
void GetFontSummaryFileName(LPSTR path, HANDLE printer);

// Deletes the summary file of the printer named `printerName`; TRUE when it
// is gone (or was never there).
BOOL DeleteFontSummaryFile(LPCWSTR printerName);

// The stored list for `key` (empty when there is none or the file cannot be
// read). A hit that was not the first entry is moved to the front.
std::vector<BYTE> FindFontSummaryEntry(const PCLDEVMODE* key, HANDLE printer);

// Stores `list` for `key` as the first entry; a file without a valid head is
// made anew, reported to the uninstall log and named in printer data
// "FontSummaryFile" (the narrow path and its NUL). TRUE when written.
BOOL WriteFontSummaryEntry(const std::vector<BYTE>& list, const PCLDEVMODE* key, HANDLE printer);

// At job start: makes sure the file holds the list for `devmode`, building
// it (BuildDeviceFontList) when it does not. TRUE when the file holds it.
BOOL PrepareFontSummary(const PCLDEVMODE* devmode, LPCSTR printerName, HANDLE printer);
