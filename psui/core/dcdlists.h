// The DCD list items (text stamps, overlays, the Type 1 download table, user
// forms, user names of media types and output bins) and the stores they use.
#pragma once

#include "psui/core/dcd/dcdcntrl.h"
#include "win/windows.h"

// Creates the per-user text-stamp key HKCU\SOFTWARE\Torvane\Printers and,
// when it holds no count yet, copies every value of the machine-wide key of
// that path into it; the machine-wide key stays. FALSE when the user key
// cannot be made or a copy fails.
BOOL RegCompatibility();

// Group writers of the list items: TRUE when at least one element was written.
BOOL CreateSimpleTextTag(CreateCfgDataCntrl* dcdWriter, DWORD flags);
BOOL CreateDownloadedFontTag(CreateCfgDataCntrl* dcdWriter, DWORD flags);
BOOL CreateOverlayTag(CreateCfgDataCntrl* dcdWriter, DWORD flags);
BOOL CreateUserPaperTag(CreateCfgDataCntrl* dcdWriter, DWORD flags);
BOOL CreateUserMediaTypeTag(CreateCfgDataCntrl* dcdWriter, DWORD flags);
BOOL CreateUserOutputBinTag(CreateCfgDataCntrl* dcdWriter, DWORD flags);

// Adds the font name to the Type 1 download table unless it holds exactly
// that name; TRUE when it is there afterwards.
BOOL WriteDownloadedFontToReg(HANDLE printer, LPCWSTR name);
// Adds a user form of width and height in hundredths of an inch, the whole
// sheet printable; an existing form stays. TRUE when added.
BOOL AddFormToDataBase(HANDLE printer, LPCWSTR name, WORD width, WORD height);
