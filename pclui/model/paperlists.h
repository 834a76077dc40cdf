// The record-list lookups that the paper formats use: a user paper of
// "UserDefForms" and a custom form of "UserAssocForms", read by id. They are
// referenced weakly, so that the paper code links and runs (treating every
// such paper as absent) in a module that carries no list code.
#pragma once

#include "win/windows.h"

// Reads user paper `id` of the printer's "UserDefForms": name, base paper,
// flags, width and length in 1/1200 inch and `dataSize` bytes of printable
// areas (four variants of {printable width, length, left, top}). Nonzero when
// found.
__attribute__((weak)) WORD GetUserPaper(LPCSTR printerName, WORD id, LPSTR name, LPWORD paper, LPWORD flags,
                                        LPWORD width, LPWORD length, DWORD dataSize, LPBYTE printable);
// Reads custom form `id` of the printer's "UserAssocForms": name, paper,
// paper type, then the front overlay, back overlay, front watermark and back
// watermark, each a name and a placement. Nonzero when found.
__attribute__((weak)) BOOL GetAssocForm(LPCSTR printerName, WORD id, LPSTR name, LPWORD paper, LPWORD paperType,
                                        LPSTR overlay1, LPWORD overlay1Option, LPSTR overlay2,
                                        LPWORD overlay2Option, LPSTR watermark1, LPWORD watermark1Option,
                                        LPSTR watermark2, LPWORD watermark2Option);

// The size of the name buffers handed to the two lookups.
inline constexpr int kListNameSize = 256;
// The printable-area block of a user paper: four variants of four words.
inline constexpr DWORD kUserPaperAreaSize = 32;
