// The native pages' help: the driver's help file, as the printer's driver
// names it, opened on the whole (PSN_HELP) or on the control that asked.
#include "psui/pages/pagehelp.h"

#include "psui/core/ourdir.h"
#include "win/prsht.h"
#include "win/windows.h"

// Turns a page's help messages into WinHelp calls. HandlePageHelp picks the command and the
// window, which is the page, the control in HELPINFO or the window in wParam, and ShowPageHelp
// fetches the file name and frees it after the call. The context is validated before its printer
// and heap are used. HandlePageHelp ignores whether help appeared: its TRUE means only that the
// message was taken.
BOOL ShowPageHelp(HWND window, UIDATA* uidata, UINT command, const DWORD* table) {
  if (!IsValidUiData(uidata)) return FALSE;
  LPWSTR file = GetHelpFileName(uidata->printer, uidata->heap);
  if (file == nullptr) return FALSE;
  const BOOL shown = WinHelpW(window, file, command, reinterpret_cast<ULONG_PTR>(table));
  HeapFree(uidata->heap, 0, file);
  return shown;
}

BOOL HandlePageHelp(HWND page, UIDATA* uidata, UINT message, WPARAM wParam, LPARAM lParam, const DWORD* table) {
  switch (message) {
    case WM_NOTIFY:
      if (lParam == 0 || reinterpret_cast<const NMHDR*>(lParam)->code != static_cast<UINT>(PSN_HELP)) return FALSE;
      ShowPageHelp(page, uidata, HELP_FINDER, nullptr);
      return TRUE;
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      // Help requests for something other than a window are taken without showing help.
      if (info == nullptr || info->iContextType != HELPINFO_WINDOW) return TRUE;
      ShowPageHelp(static_cast<HWND>(info->hItemHandle), uidata, HELP_WM_HELP, table);
      return TRUE;
    }
    case WM_CONTEXTMENU:
      ShowPageHelp(reinterpret_cast<HWND>(wParam), uidata, HELP_CONTEXTMENU, table);
      return TRUE;
    default:
      return FALSE;
  }
}
