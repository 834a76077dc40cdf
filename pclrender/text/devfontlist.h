// The renderer's device-font list: the list VJKEW2DA stored in the printer's
// font summary file for equivalent settings, or else one built here from the
// resident fonts in this DLL's own resources with the builder both PCL DLLs
// share (common/fontmetrics.h), so that records and faces come in the same
// order.
#pragma once

#include <vector>

#include "pcldevmode.h"
#include "win/windows.h"

// The stored list for `devmode` from the file named by printer data
// "FontSummaryFile" (a copy in fixed global memory), or NULL.
PVOID ReadFontSummaryEntry(const PCLDEVMODE* devmode, HANDLE printer);

// Builds the list of the resident fonts of `devmode`'s model found in
// `module` (resource types 265 and 258). Answers 0 or the first error (-2 a
// metric resource is missing, -3 a record is damaged).
int BuildResidentFontList(const PCLDEVMODE* devmode, HANDLE module, std::vector<BYTE>* list);
