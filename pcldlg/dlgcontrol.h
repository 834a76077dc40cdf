// DialogControl, through which VJKEW2DA has the dialog DLL add the native
// pages of a PCL sheet to compstui, and the page procedures of both sheets
// in template-index order.
#pragma once

#include "pcldlg/sheetctx.h"
#include "win/windows.h"

// The per-model template record of VJKEW2DA's resources: template ids by
// template index, 0 to 9 the document pages, 10 to 12 the device pages,
// 13 to 15 unused.
typedef struct _PAGETEMPLATES {
  WORD ids[16];
} PAGETEMPLATES;
static_assert(sizeof(PAGETEMPLATES) == 32);

// The first template index of the device sheet, and the page counts that
// select the sheet.
inline constexpr WORD kFirstDevicePage = 10;
inline constexpr WORD kDocumentPageCount = 10;
inline constexpr WORD kDevicePageCount = 3;

// The page flags of PCLUIDATA +172, counted from the sheet's first page.
enum PageFlag : WORD {
  kPageAbsent = 0,
  kPageWithHelp = 1,
  kPageWithoutHelp = 2,
  kPageWithWebHelp = 3,  // document sheet: shown only with web support
};

// Builds one PROPSHEETPAGEW for each page of the sheet that `pageCount`
// selects (10: document, 3: device) whose flag is set and whose template id
// is not 0, with the language DLL as instance and `context` as lParam, and
// hands them in order to the sheet's compstui callback; a refused page does
// not stop the others. The option-record block is passed on unread. 0 when
// every page was added, 1 when one was refused or `context` or its
// callback is missing.
TVR_EXPORT LONG WINAPI DialogControl(PCLUIDATA* context, LPBYTE optRecs, PAGETEMPLATES templates, WORD pageCount,
                                     HANDLE printer);

// The pages. Each follows the page protocol (pageproto.h); the pages other
// than the Paper page show their templates and take no settings yet.
TVR_EXPORT INT_PTR CALLBACK SetupDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT INT_PTR CALLBACK PaperDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT INT_PTR CALLBACK GraphicsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT INT_PTR CALLBACK FontDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT INT_PTR CALLBACK OverlayDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT INT_PTR CALLBACK ColorDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT INT_PTR CALLBACK AdvColorDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT INT_PTR CALLBACK CnfgDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT INT_PTR CALLBACK fnWebDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT INT_PTR CALLBACK AboutDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT INT_PTR CALLBACK DeviceDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
TVR_EXPORT INT_PTR CALLBACK UserCustDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Whether the web-links page is offered for the printer maker `manufacturer`
// (the printer data "Manufacturer", or "Other OEMs").
BOOL IsEcommSupported(LPCWSTR manufacturer);
