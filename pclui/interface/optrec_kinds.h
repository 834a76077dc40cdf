// The routines of the option-record kinds, one reader and one writer a
// kind, shared by the list build, the refresh from a PCLDEVMODE and the
// write-back (optrec.cpp).
#pragma once

#include "pclui/interface/optrec.h"

// What a reader reads: the module with the model tables, the PCLDEVMODE
// bytes of the current values and those of the defaults (NULL on a refresh,
// which leaves defaults, minimum and maximum alone), and the context.
struct OptRecSource {
  HMODULE module;
  const BYTE* current;
  const BYTE* defaults;
  PCLUIDATA* context;
};

// Fills the values (and, on a build, the defaults) and choice lists of
// `record` of type `row`, whose head, minimum and maximum are set.
void ReadOptRec(const OPTTYPEROW& row, LPBYTE record, const OptRecSource& source);
// Writes `record` of type `row` into the PCLDEVMODE bytes `devmode`.
void WriteOptRec(const OPTTYPEROW& row, const BYTE* record, LPBYTE devmode, HMODULE module);

// The dpi and quality that the resolution record looks for in a PCLDEVMODE:
// dmPrintQuality (a negative code through its resolution list) and byte
// 232, 0 when the model's table has no variant of that dpi.
void WantedResolution(HMODULE module, const BYTE* devmode, WORD* dpi, WORD* quality);
// The items of a resolution record from the model's resolution table (five
// 8-byte entries {dpi, presence, quality, 0} after an 8-byte head), named by
// `devmode`: in graphics mode 5 (colour host raster) only the 600-dpi
// entries with a quality.
void FillResolutionItems(HMODULE module, const BYTE* devmode, LPBYTE record, BYTE graphicsMode);
