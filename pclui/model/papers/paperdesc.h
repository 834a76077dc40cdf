// Descriptions of single papers: the translated name, flags, size and
// printable areas of a paper of a model's table or of a user paper, and the
// test whether an id above the standard range names a paper the printer has.
#pragma once

#include "pclui/model/lists/lists.h"
#include "win/windows.h"

// The printable areas of a paper: per variant (portrait front, landscape
// front, portrait back, landscape back) {printable width, printable length,
// left margin, top margin} in 1/1200 inch.
inline constexpr int kPaperAreaWords = 16;

// Describes paper `paperId` of paper table `paperTable` (an id without a
// capability bit as Letter): its translated name (the name id of its bit
// through the dialog DLL of `dialogChoice`, kind 0) into `name` within
// `nameSize` bytes (empty without the dialog DLL or the string), the id
// itself, the geometry flags, the paper size in 1/1200 inch and the areas,
// all of the table entry's geometry. Each out pointer may be NULL. FALSE,
// with nothing written, when the table has no entry for the paper.
BOOL GetPaperDescription(WORD paperTable, WORD paperId, LPSTR name, int nameSize, LPWORD paper, LPWORD flags,
                         LPWORD width, LPWORD length, SHORT areas[kPaperAreaWords], WORD dialogChoice);

// Describes `paperId` in the 104-byte exchange record `out`: for an id of
// 512-895 that is a user paper of `printerName`'s "UserDefForms", that
// paper's record as stored (name, paper, flags, size and margins items);
// else GetPaperDescription of paper table `paperTable` with the name within
// the record's 64 bytes and the areas as the little-endian margins. FALSE,
// with `out` untouched, when neither describes the paper.
BOOL GetFormNameAndSource(LPCSTR printerName, WORD paperTable, WORD paperId, USERPAPERREC* out,
                          WORD dialogChoice);

// Whether the printer has paper `paperId`: for 640-671 a record of that id in
// "UserAssocForms", for the rest of 512-895 one in "UserDefForms", from 896
// a printable form of that id (for the model of the PCLDEVMODE `devmode`).
// Ids below 512 are not looked up and give FALSE.
BOOL IsKnownPaperId(LPCSTR printerName, const DEVMODEW* devmode, WORD paperId, HANDLE printer);
