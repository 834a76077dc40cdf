// The printer's list of known overlays in printer data: "Number of Macros"
// (REG_DWORD) and "Macro1", "Macro2"... (REG_SZ, UTF-16), numbered from 1.
#pragma once

#include "psui/events/taglist.h"
#include "win/windows.h"

// The stored count; 0 when absent or not 4 bytes.
DWORD GetNumberOfOverlays(HANDLE printer);
// Writes the count; TRUE when written.
BOOL SetNumberOfOverlays(HANDLE printer, DWORD count);
// The name of entry `number` as ANSI in a new block of `heap` (caller frees
// with HeapFree); null when absent, empty or memory is short.
LPSTR GetOverlayName(HANDLE heap, HANDLE printer, DWORD number);
// Writes entry `number` from an ANSI name; TRUE when written.
BOOL SetOverlayName(HANDLE printer, DWORD number, LPCSTR name);
// The stored names as a list of entries on `heap`; null when the list is
// empty or any entry cannot be read (what was made is freed).
OVERLAYENTRY* CreateOverlayListFromReg(HANDLE printer, HANDLE heap);
// Appends `name` as entry count + 1 and raises the count; FALSE for an empty
// name or a failed write.
BOOL AddOverlayToReg(HANDLE printer, LPCSTR name);
// Removes the entry named exactly as entry->name: every later entry moves
// one number down, the last value is deleted and the count lowered. TRUE
// when found.
BOOL DeleteOverlayFromReg(HANDLE heap, HANDLE printer, const OVERLAYENTRY* entry);
// Deletes every entry's value and sets the count to 0; FALSE when there was
// none.
BOOL DeleteAllOverlaysFromReg(HANDLE printer);
// TRUE when entry->name is not empty and not stored yet (compared without
// regard to case).
BOOL VerifyOverlayDescriptiveName(HANDLE heap, HANDLE printer, const OVERLAYENTRY* entry);
