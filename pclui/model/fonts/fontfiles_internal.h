// What the soft-font and cartridge list files share in their code: the
// steps that the edits build on (the descriptor of each list, FONTLISTKIND,
// is in common/fontlistfile.h).
#pragma once

#include "pclui/model/fonts/fontfiles.h"

// Opens the list file (see OpenSoftFontListFile).
HANDLE FontListOpenFile(const FONTLISTKIND* kind, HANDLE printer);
// Reads the list file into a handle; no migration (see OpenSoftFontList).
HRECLIST FontListLoad(const FONTLISTKIND* kind, HANDLE printer);
// Writes the list to its file by way of a new file, then frees it.
BOOL FontListStore(const FONTLISTKIND* kind, HRECLIST list, HANDLE printer);
// The add step on an open list: drops the entry of `path`, takes the lowest
// free id and appends the entry. The id, or 0 when nothing was appended.
WORD FontListAdd(const FONTLISTKIND* kind, HRECLIST list, LPCSTR path, LPCSTR description, WORD value);
// Moves the records of "SoftFont" into the soft-font list file.
void FontListMigrate(LPCSTR printerName, HANDLE printer);
