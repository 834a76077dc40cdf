// The renderer's device-font list: the list VJKEW2DA stored in the printer's
// font summary file for equivalent settings, or else one built here from the
// same sources (this DLL's own resident-font resources, "AdditionalFonts",
// the soft-font and cartridge list files, the double-byte metrics file)
// through the code both PCL DLLs share (common/fontsources.h), so that
// records and faces come in the same order. The renderer never writes the
// summary file or the list files. Also the per-job usage ages of the list's
// fonts.
#pragma once

#include <vector>

#include "common/reclist.h"
#include "pcldevmode.h"
#include "pclrender/ddi/pdev/pdev.h"
#include "win/windows.h"

// The stored list for `devmode` from the file named by printer data
// "FontSummaryFile" (a copy in fixed global memory), or NULL. The two side
// buffer fields of each record (bytes 76 and 184) come back cleared: what
// they held belonged to another process.
PVOID ReadFontSummaryEntry(const PCLDEVMODE* devmode, HANDLE printer);

// The printer's soft-font (".PFM") and cartridge (".PCM") list files, read
// only (RECLIST_Free, or FreeFontListFile, frees one); NULL when the file
// cannot be opened, an empty list when it cannot be read.
HRECLIST ReadSoftFontListFile(LPCSTR printerName, HANDLE printer);
HRECLIST ReadCartridgeListFile(LPCSTR printerName, HANDLE printer);
void FreeFontListFile(HRECLIST list);

// Builds the list of `devmode` of printer `printer` from the resources of
// `module` (types 265 and 258) and the printer's font sources into `list`
// (the DEVFONTLIST block). Answers 0 or the first error (-2 a metric
// resource is missing, -3 a resident record is damaged, -4 no memory); the
// list is empty on error.
int BuildDeviceFontList(const PCLDEVMODE* devmode, HANDLE module, HANDLE printer, std::vector<BYTE>* list);

// The list built by BuildDeviceFontList in fixed global memory, or NULL.
PVOID CreateDeviceFontList(const PCLDEVMODE* devmode, HANDLE module, HANDLE printer);

// Notes the selection of record `index` of `list` (the PDEV's list): its
// age becomes 0 when it has a download file name, and it counts once as used
// on the page (wPageFontCount); every other record with a download file name
// already used in this job grows one older (16-bit). An index past the list
// is ignored.
void MarkFontUsed(PDEV* pdev, PVOID list, WORD index);
