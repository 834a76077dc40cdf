// The few window services the page helpers take from the user layer, in
// one place: the owner of a message box, a message to a page's sheet and a
// modal dialog of the language DLL.
#pragma once

#include "win/windows.h"

// The window that owns a message box: the active window, or null.
HWND ActiveOwnerWindow();
// Sends `message` to the sheet that holds `page` (the page's parent); 0 when
// there is no such window.
LRESULT SendToSheet(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the modal dialog of template `templateId` of the language DLL, owned
// by `owner`, with `lParam` for its procedure; its end value, -1 when it
// cannot be shown.
INT_PTR RunPageDialog(HWND owner, WORD templateId, LPARAM lParam);
// Sends `message` to control `id` of `page`; 0 when there is no such control.
LRESULT SendToItem(HWND page, int id, UINT message, WPARAM wParam, LPARAM lParam);
