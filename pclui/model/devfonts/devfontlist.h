// The device-font list of a PCLDEVMODE as VJKEW2DA builds it: the model's
// resident fonts (resource types 265 and 258 of this DLL), the metric files
// of "AdditionalFonts", the soft fonts and the cartridges of the per-printer
// list files and the double-byte metrics file, in this order, read by the
// sources both PCL DLLs share (common/fontsources.h) so that the renderer's
// own build orders them alike.
#pragma once

#include <vector>

#include "common/fontsources.h"
#include "pcldevmode.h"
#include "win/windows.h"

// The model's resident-font list (type 265, id = devmode word 352 + 1) in
// `module`: its bytes and size, or NULL when the model has none.
const BYTE* FindResidentFontList(HMODULE module, const PCLDEVMODE* devmode, DWORD* size);

// The metric resource of resident font `index` (type 258, id index + 1)
// parsed into `out` (location type 2). kDamaged also when the resource is
// missing (then *missing is set).
FontParse ReadResidentFontResource(HMODULE module, int index, bool scalableOnly, DevFontWork* out, bool* missing);

// Moves the font to the PCLDEVMODE's resolution (GetDevmodeResolution of 0).
void ScaleFontMetrics(const PCLDEVMODE* devmode, DevFontWork* font);

// Builds the list for `devmode` of printer `printer` (named `printerName`,
// narrow) from the resources of `module` into `list` (the DEVFONTLIST block).
// Answers kFontBuildOk or the first error; `list` is left empty on error.
int BuildDeviceFontList(const PCLDEVMODE* devmode, LPCSTR printerName, HANDLE printer, HMODULE module,
                        std::vector<BYTE>* list);
