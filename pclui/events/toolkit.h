// The bridge to the maker's toolkit DLL VJKEW2TE, which downloads overlays
// (PCL macros) and soft fonts to the printer: requests built as TagList
// blocks for its VZToolKit, and its answers through VZToolKitFeedBack, which
// keeps the printer's macro list and font-file lists in step.
#pragma once

#include "win/windows.h"

// A TagList being built: records {16-bit id, 16-bit length (data + 5),
// data, one spare byte} in one movable block, locked while it is built.
struct TOOLKITTAGS {
  HGLOBAL handle;
  BYTE* begin;
  BYTE* write;
  WORD free;
};

// Record ids of the requests and answers.
enum : WORD {
  TKT_END = 0,
  TKT_FUNCTION = 1,
  TKT_MACRO_KIND = 2,
  TKT_ONE = 3,
  TKT_PRINTER = 4,
  TKT_FEEDBACK_DLL = 5,
  TKT_PORT = 6,
  TKT_CALLER = 7,
  TKT_MACRO_ID = 8,
  TKT_MACRO_NAME = 9,
  TKT_RAM = 11,
  TKT_FLASH = 12,
  TKT_DISK = 13,
  TKT_FONT_FILE = 16,
  TKT_FONT_FILE2 = 17,
  TKT_RESULT = 18,
  TKT_96 = 23,
  TKT_CARTRIDGE = 24,
};

// A block of 172 bytes, locked; FALSE when it cannot be had.
BOOL StartToolKitTags(TOOLKITTAGS* tags);
// Appends one record (data may be null for a record of no data); 0 when
// added, 1 when the block cannot grow (a list never passes 65,535 bytes).
WORD AddToolKitTag(TOOLKITTAGS* tags, WORD id, const void* data, WORD length);
// Unlocks and frees a block being built, or one handed back by
// BuildToolKitTagList or the feedback (null is ignored).
void FreeToolKitTags(TOOLKITTAGS* tags);
void FreeToolKitTagList(BYTE* list);

// The macro records of the printer whose kind bit is in `mask`: ids 8 and 9
// each. 0, or 1 when the list cannot be read or a record not added.
WORD AddMacroTags(LPCSTR printerName, TOOLKITTAGS* tags, WORD mask);
// The soft-font and cartridge files of the printer with their targets.
WORD AddFontFileTags(LPCSTR printerName, TOOLKITTAGS* tags);

// The request of operation 1, 2, 3, 4 or 6 as a locked block (free it with
// FreeToolKitTagList); null for another operation or when it cannot be
// built. `targets` holds the RAM, flash and disk flags.
BYTE* BuildToolKitTagList(LPCSTR printerName, LPCSTR port, WORD operation, LPCSTR caller, WORD* result,
                          const WORD targets[3], WORD kind);

// Runs the toolkit for the printer (its port read from the spooler, "LPT1"
// when it cannot be); 1.
TVR_EXPORT BOOL WINAPI CallToolKitUtil(HWND window, LPCSTR printerName, WORD operation, LPCSTR caller, WORD flash,
                                       WORD disk, WORD kind);
// Loads VJKEW2TE from this DLL's directory and hands its VZToolKit the
// request; 1 when the toolkit reported success through the result word.
TVR_EXPORT BOOL WINAPI CallToolKitCommon(HWND window, LPCSTR printerName, LPCSTR port, WORD operation, WORD flash,
                                         WORD disk, WORD kind, LPCSTR caller);
// The toolkit's answer, C calling convention: edits the printer's lists by
// the command of record 1, or hands back a TagList of them (commands 14,
// 15, the block then the toolkit's). A list is read up to its end record and
// never past 64 KB.
TVR_EXPORT DWORD_PTR VZToolKitFeedBack(LPVOID unused, LPBYTE list);
