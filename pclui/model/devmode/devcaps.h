// Device capabilities of the PCL driver: DrvDeviceCapabilities answering each
// DC_ index from the printer's PCLDEVMODE and the model tables, the paper,
// source and media-ready lists behind it, and DevQueryPrintEx.
#pragma once

#include "pcldevmode.h"
#include "win/windows.h"

// Slot widths of the capability arrays, in wide characters.
inline constexpr int kCapsBinNameChars = 24;
inline constexpr int kCapsPaperNameChars = 64;
inline constexpr int kCapsPersonalityChars = 32;

// Accepts every job: TRUE without looking at its argument.
TVR_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO info);

// The capability `index` of `printer` for the caller's DEVMODE `input`
// (merged onto the printer's settings; NULL for the settings alone): the
// value or count; arrays go to `output` only when it is not NULL, and the
// count is the same either way (size it with a NULL output first). -1 for an
// index not answered and, except for DC_VERSION, when the settings cannot be
// built.
TVR_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD index, LPVOID output,
                                              PDEVMODEW input);

// The installed paper sources of the model of `devmode`: their DMBIN values
// into `bins` and their names (24 wide characters each, through the dialog
// DLL's GetTrayID; zeroed slots without it) into `names`, each when not
// NULL. Answers the count, or -1 when the model has no source table.
int GetBinCaps(HMODULE module, const PCLDEVMODE* devmode, LPWORD bins, LPWSTR names);

// The papers of DC_PAPERS, DC_PAPERSIZE and DC_PAPERNAMES, in that order:
// the model's standard papers, then (when the paper mask has the user bit
// and the graphics mode is not 2 or the model offers them in every mode)
// the user papers, the custom forms, and the printable forms. Ids, sizes
// (tenths of a millimetre, portrait order) and names (64 wide characters)
// go to each array given; a paper whose size or name cannot be had still
// counts and leaves a zeroed entry, so the arrays stay in step.
int GetPaperCaps(LPCSTR printerName, HANDLE printer, const PCLDEVMODE* devmode, LPWORD ids, LPPOINT sizes,
                 LPWSTR names);

// The papers ready in the printer (names of 64 wide characters into `names`
// when not NULL): from the bidirectional query when the communication DLLs
// are present, else every standard paper of the model whose name loads.
int GetMediaReady(HANDLE printer, LPCWSTR deviceName, LPWSTR names, const PCLDEVMODE* devmode);
