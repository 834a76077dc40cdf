// The window services the sheet frame takes from the user layer: the frame
// window, the dialogs of its pages, and the notifications sent to them. Kept
// in one place so that the frame itself knows nothing of how windows are made.
#pragma once

#include "win/compstui.h"

namespace tvr {

// The frame window of a sheet owned by `owner`; null when the user layer
// cannot make it (the frame then runs without one).
HWND CpsuiCreateFrameWindow(HWND owner);
// Destroys a frame window made by CpsuiCreateFrameWindow; nothing for null.
void CpsuiDestroyFrameWindow(HWND frame);
// Creates the dialog of `page` (from its template in its instance, or the
// template itself with PSP_DLGINDIRECT) as a child of `frame`, its procedure
// receiving WM_INITDIALOG with `page` as lParam. Null when it cannot be made.
HWND CpsuiCreatePageWindow(HWND frame, PROPSHEETPAGEW* page);
// Destroys a page's dialog; nothing for null.
void CpsuiDestroyPageWindow(HWND page);
// Sends WM_NOTIFY with a PSHNOTIFY of `code` and `lParam` (hwndFrom the
// frame) to a page's dialog and answers what the page left in
// DWL_MSGRESULT.
LRESULT CpsuiNotifyPage(HWND frame, HWND page, UINT code, LPARAM lParam);

// What the frame window does with the messages its pages send it (PSM_CHANGED
// and PSM_UNCHANGED with the page's window in wParam): the Apply button
// follows whether any page has changed. FALSE for another message or window.
BOOL CpsuiFrameMessage(HWND frame, UINT message, WPARAM wParam);

}  // namespace tvr
