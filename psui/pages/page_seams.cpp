// The procedures of the pages whose bodies later work writes: each answers
// FALSE to every message, so its page stays empty and changes nothing.
#include "psui/pages/pages.h"

INT_PTR CALLBACK fnPrintDlg(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

INT_PTR CALLBACK fnFinishingDlg(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

INT_PTR CALLBACK fnGraphicsDlg(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

INT_PTR CALLBACK fnFeaturesDlg(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

INT_PTR CALLBACK fnPSDlg(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

INT_PTR CALLBACK fnDocFontsDlg(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

INT_PTR CALLBACK fnColorDlg(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

INT_PTR CALLBACK fnSimpleTextDlg(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

INT_PTR CALLBACK fnDrvProfilesDlg(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

INT_PTR CALLBACK fnWebDlg(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

INT_PTR CALLBACK fnAboutDlg(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

INT_PTR CALLBACK fnOptionsDlg(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Whether the QDF step (the layout page's printing of n-up, booklet and
// poster jobs) is installed: it comes with the layout page; FALSE until then.
BOOL IsQDFInstalled() { return FALSE; }

// The conflict dialog has no procedure yet (it comes with the constraint
// handling of the pages), so nothing is shown and the answer is -1.
INT_PTR RunPageDialog(HWND, WORD, LPARAM) { return -1; }
