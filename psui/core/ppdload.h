// Loading PPDs through the process-wide one-entry cache (the cached block,
// its reference count and psuiSemaphore live in psui/core/ppdcache.h), and
// the check of a printer's data file name.
#pragma once

#include "psui/core/ppd/bpd.h"

// The part of LoadPpdFile after the printer's data file is known: under
// psuiSemaphore, the cached block when `useCache` is set and its PPD file
// name matches (one more reference), else a new block from PpdCreate for a
// data file that ValidateDataFileName accepts, cached when the cached block
// is unused. With `ps2Fonts` and a level 3 PPD the font set of `fontRes`
// replaces the fonts. Null when no block could be had. Each block obtained
// goes back through UnloadPpdFile.
PPDOBJ* LoadPpdDataFile(LPCWSTR dataFile, BOOL useCache, BOOL ps2Fonts, HMODULE fontRes);
// Under psuiSemaphore: the cached block loses one reference (it stays
// cached); any other block is freed.
void UnloadPpdFile(PPDOBJ* block);
// TRUE for a path with a backslash whose file name is the package's PPD stem
// followed by one character and the extension ppd (any case), such as
// VJKEW1P3.PPD.
BOOL ValidateDataFileName(LPCWSTR path);
