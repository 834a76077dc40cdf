// The dialog procedures of the native property pages, which the sheet
// functions hand to compstui with the sheet context as each page's lParam,
// and the page table's conditions.
#pragma once

#include "psui/core/uidata.h"
#include "win/compstui.h"

// Document pages.
INT_PTR CALLBACK fnPaperDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK fnPrintDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK fnFinishingDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK fnGraphicsDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK fnFeaturesDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK fnPSDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK fnDocFontsDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK fnColorDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK fnSimpleTextDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK fnDrvProfilesDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK fnWebDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK fnAboutDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Device pages (the text-stamp and About pages are shared).
INT_PTR CALLBACK fnOptionsDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// TRUE when the QDF step that prints n-up, booklet and poster jobs is
// installed.
BOOL IsQDFInstalled();

// Runs the modal dialog of template `templateId` of the language DLL, owned
// by `owner`, with `lParam` for its procedure; its end value, -1 when it
// cannot be shown.
INT_PTR RunPageDialog(HWND owner, WORD templateId, LPARAM lParam);
// TRUE when a UI group of that OpenGroup category exists: among the
// installable groups for category 1, among the document groups otherwise.
BOOL IsOptFeatGroupPresent(WORD category, const PPDOBJ* ppd);
// TRUE when the web-access page is offered for the manufacturer: its
// "IsSupported" under HKLM SOFTWARE\Torvane\Web_Access\<manufacturer> is "1"
// and its "ConfigurationFile" does not say WEB_SUPPORT=0 in [CONFIGURE].
BOOL IsEcommSupported(LPCWSTR manufacturer);
