// The stand-in Windows: the common property-sheet library (compstui.dll) as a
// printer driver meets it: the sheet function's reasons and records, the
// callback through which it adds pages and sets the result, the property
// headers the spooler hands the driver, and the controls with which a test or
// a host plays the person in front of the headless sheet.
#pragma once

#include <cstddef>

#include "win/prsht.h"
#include "win/windef.h"

// Functions of the compstui callback.
#define CPSFUNC_ADD_HPROPSHEETPAGE 0
#define CPSFUNC_ADD_PROPSHEETPAGEW 1
#define CPSFUNC_ADD_PCOMPROPSHEETUIA 2
#define CPSFUNC_ADD_PCOMPROPSHEETUIW 3
#define CPSFUNC_ADD_PFNPROPSHEETUIA 4
#define CPSFUNC_ADD_PFNPROPSHEETUIW 5
#define CPSFUNC_DELETE_HCOMPROPSHEET 6
#define CPSFUNC_SET_HSTARTPAGE 7
#define CPSFUNC_GET_PAGECOUNT 8
#define CPSFUNC_SET_RESULT 9

// Reasons of a sheet function.
#define PROPSHEETUI_REASON_INIT 0
#define PROPSHEETUI_REASON_GET_INFO_HEADER 1
#define PROPSHEETUI_REASON_DESTROY 2
#define PROPSHEETUI_REASON_SET_RESULT 3
#define PROPSHEETUI_REASON_GET_ICON 4

// Results of a sheet.
#define CPSUI_CANCEL 0
#define CPSUI_OK 1
#define CPSUI_RESTARTWINDOWS 2
#define CPSUI_REBOOTSYSTEM 3

// Errors of CommonPropertySheetUIW.
#define ERR_CPSUI_GETLASTERROR (-1)
#define ERR_CPSUI_ALLOCMEM_FAILED (-2)
#define ERR_CPSUI_INVALID_PDATA (-3)
#define ERR_CPSUI_NO_PROPSHEETPAGE (-11)

// Flags of the info header.
#define PSUIHDRF_OBSOLETE 0x0001
#define PSUIHDRF_NOAPPLYNOW 0x0002
#define PSUIHDRF_PROPTITLE 0x0004
#define PSUIHDRF_USEHICON 0x0008
#define PSUIHDRF_DEFTITLE 0x0010
#define PSUIHDRF_EXACT_PTITLE 0x0020

// Document-properties mode bits beyond DM_UPDATE, DM_COPY, DM_PROMPT, DM_MODIFY.
#define DM_ADVANCED 0x0010
#define DM_NOPERMISSION 0x0020
#define DM_USER_DEFAULT 0x0040
// Device-properties flags.
#define DPS_NOPERMISSION 0x0001

typedef LONG_PTR(CALLBACK* PFNCOMPROPSHEET)(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

// What compstui hands a sheet function with every reason.
typedef struct _PROPSHEETUI_INFO {
  WORD cbSize;   // 28
  WORD Version;
  WORD Flags;
  WORD Reason;   // PROPSHEETUI_REASON_
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;  // the lParam of CommonPropertySheetUIW
  ULONG_PTR UserData;  // the sheet function's own, kept from reason to reason
  ULONG_PTR Result;    // what CommonPropertySheetUIW gives its caller in *pResult
} PROPSHEETUI_INFO, *PPROPSHEETUI_INFO;
static_assert(sizeof(PROPSHEETUI_INFO) == 28 && offsetof(PROPSHEETUI_INFO, Reason) == 6);
static_assert(offsetof(PROPSHEETUI_INFO, hComPropSheet) == 8 && offsetof(PROPSHEETUI_INFO, lParamInit) == 16);
static_assert(offsetof(PROPSHEETUI_INFO, UserData) == 20 && offsetof(PROPSHEETUI_INFO, Result) == 24);

// The lParam of PROPSHEETUI_REASON_GET_INFO_HEADER: the sheet's title and icon.
typedef struct _PROPSHEETUI_INFO_HEADER {
  WORD cbSize;  // 20
  WORD Flags;   // PSUIHDRF_
  LPCWSTR pTitle;
  HWND hWndParent;
  HINSTANCE hInst;
  union {
    HICON hIcon;
    ULONG_PTR IconID;
  };
} PROPSHEETUI_INFO_HEADER, *PPROPSHEETUI_INFO_HEADER;
static_assert(sizeof(PROPSHEETUI_INFO_HEADER) == 20 && offsetof(PROPSHEETUI_INFO_HEADER, hInst) == 12);

// The lParam of PROPSHEETUI_REASON_SET_RESULT.
typedef struct _SETRESULT_INFO {
  WORD cbSize;  // 12
  WORD wReserved;
  HANDLE hSetResult;  // the handle given with CPSFUNC_SET_RESULT
  LRESULT Result;
} SETRESULT_INFO, *PSETRESULT_INFO;
static_assert(sizeof(SETRESULT_INFO) == 12 && offsetof(SETRESULT_INFO, Result) == 8);

// The lParam of a driver's DrvDocumentPropertySheets.
typedef struct _DOCUMENTPROPERTYHEADER {
  WORD cbSize;  // 28
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  DEVMODEW* pdmIn;
  DEVMODEW* pdmOut;
  DWORD cbOut;
  DWORD fMode;  // DM_ bits
} DOCUMENTPROPERTYHEADER, *PDOCUMENTPROPERTYHEADER;
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 28 && offsetof(DOCUMENTPROPERTYHEADER, cbOut) == 20);

// The lParam of a driver's DrvDevicePropertySheets.
typedef struct _DEVICEPROPERTYHEADER {
  WORD cbSize;  // 12
  WORD Flags;   // DPS_NOPERMISSION
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
} DEVICEPROPERTYHEADER, *PDEVICEPROPERTYHEADER;
static_assert(sizeof(DEVICEPROPERTYHEADER) == 12);

typedef LONG(CALLBACK* PFNPROPSHEETUI)(PROPSHEETUI_INFO* info, LPARAM lParam);

// The export of compstui.dll; drivers find it by name.
typedef LONG(WINAPI* PFNCOMMONPROPERTYSHEETUIW)(HWND owner, PFNPROPSHEETUI sheetFunction, LPARAM lParam,
                                                 LPDWORD result);

// The buttons of the sheet frame, for PlatSheetPress.
#define PLATSHEET_OK 1
#define PLATSHEET_CANCEL 2
#define PLATSHEET_APPLY 3

// A host of a sheet: called once while the sheet is up (its pages added, the
// first page shown), to play the person; when it returns without closing the
// sheet, the sheet is cancelled.
typedef void (*PLATSHEETHOST)(HANDLE sheet, void* context);

extern "C" {

// Runs the sheet of `sheetFunction`, as compstui.dll's CommonPropertySheetUIW:
// PROPSHEETUI_REASON_INIT (lParam as given; the function adds its pages
// through the callback), GET_INFO_HEADER, the frame with its pages (driven
// by the host set with PlatSheetSetHost; cancelled when there is none), then
// DESTROY with lParam 1 when the sheet was closed with OK, else 0. *result
// (may be null) receives the info record's Result. Answers CPSUI_OK or
// CPSUI_CANCEL as the sheet was closed; ERR_CPSUI_INVALID_PDATA for a null
// function, ERR_CPSUI_GETLASTERROR when INIT answers 0 or less (no DESTROY
// follows then), ERR_CPSUI_NO_PROPSHEETPAGE when no page was added (DESTROY
// follows), ERR_CPSUI_ALLOCMEM_FAILED when the sheet cannot be had.
PLATAPI LONG PlatCommonPropertySheetUI(HWND owner, PFNPROPSHEETUI sheetFunction, LPARAM lParam, LPDWORD result);

// The host of the sheets opened from now on (null: none, each is cancelled).
PLATAPI void PlatSheetSetHost(PLATSHEETHOST host, void* context);
// The pages of an open sheet, in the order they were added; 0 for a handle
// that is not an open sheet.
PLATAPI DWORD PlatSheetPageCount(HANDLE sheet);
// A copy of the record of page `index` as the driver added it; FALSE past the
// end or for a bad handle.
PLATAPI BOOL PlatSheetPage(HANDLE sheet, DWORD index, PROPSHEETPAGEW* page);
// The window of page `index`; null while the page has not been created.
PLATAPI HWND PlatSheetPageWindow(HANDLE sheet, DWORD index);
// The page shown now.
PLATAPI DWORD PlatSheetCurrentPage(HANDLE sheet);
// Shows page `index` as a click on its tab does: PSN_KILLACTIVE to the page
// shown (a nonzero answer keeps it and gives FALSE), the new page created on
// its first showing, PSN_SETACTIVE to it.
PLATAPI BOOL PlatSheetActivate(HANDLE sheet, DWORD index);
// Presses a button of the frame (PLATSHEET_): Apply and OK send PSN_KILLACTIVE
// to the page shown, then PSN_APPLY (lParam 0 for Apply, 1 for OK) to every
// created page in the order they were added, stopping at a page that answers
// PSNRET_INVALID or PSNRET_INVALID_NOCHANGEPAGE; OK then closes the sheet.
// Cancel sends PSN_QUERYCANCEL to the page shown (nonzero: the sheet stays),
// then PSN_RESET to every created page, and closes it. TRUE when the press
// did what it asks; FALSE when a page kept the sheet, Apply is disabled, the
// sheet is closed or the handle bad.
PLATAPI BOOL PlatSheetPress(HANDLE sheet, DWORD button);
// Whether the Apply button is there and enabled (a page sent PSM_CHANGED and
// no apply since).
PLATAPI BOOL PlatSheetApplyEnabled(HANDLE sheet);
// The title and flags the sheet function gave in its info header.
PLATAPI BOOL PlatSheetInfoHeader(HANDLE sheet, PROPSHEETUI_INFO_HEADER* header);

}  // extern "C"
