// Help of the native pages: the driver's help file opened on a page's help
// notification, on WM_HELP and on WM_CONTEXTMENU, with the page's table of
// (control id, help context) pairs ended by two zeros; context 5099 marks a
// control without help of its own.
#pragma once

#include "psui/core/uidata.h"

// WinHelp on the help file of the context's printer driver with `command`
// (HELP_FINDER, HELP_WM_HELP, HELP_CONTEXTMENU) and `table` (null for
// HELP_FINDER) for `window`; the file's name lives on the context's heap for
// the call only. FALSE when the name cannot be had or WinHelp fails.
BOOL ShowPageHelp(HWND window, UIDATA* uidata, UINT command, const DWORD* table);
// What a page does with PSN_HELP, WM_HELP and WM_CONTEXTMENU: TRUE for
// those three (the help shown with `table`), FALSE for every other message.
BOOL HandlePageHelp(HWND page, UIDATA* uidata, UINT message, WPARAM wParam, LPARAM lParam, const DWORD* table);
