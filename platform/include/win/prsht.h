// The stand-in Windows: property-sheet pages as the common-controls library
// describes them: the PROPSHEETPAGEW record a driver hands to compstui, the
// page callback, the PSN_ notifications a page receives in WM_NOTIFY and the
// PSM_ messages a page sends to its sheet.
#pragma once

#include <cstddef>

#include "win/windef.h"
#include "win/window.h"

// What a page receives with its PSN_ codes; lParam of PSN_APPLY is nonzero
// when the sheet closes (OK) rather than stays open (Apply).
typedef struct _PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;
static_assert(sizeof(PSHNOTIFY) == 16 && offsetof(PSHNOTIFY, lParam) == 12);

struct _PROPSHEETPAGEW;
typedef UINT(CALLBACK* LPFNPSPCALLBACKW)(HWND, UINT, struct _PROPSHEETPAGEW*);

// One page as a driver describes it (the 48-byte form with header titles).
typedef struct _PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;        // PSP_
  HINSTANCE hInstance;  // the module that holds the template
  union {
    LPCWSTR pszTemplate;  // a name or MAKEINTRESOURCE id
    const void* pResource;  // PSP_DLGINDIRECT: the template itself
  };
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;  // handed to the page in WM_INITDIALOG with the record
  LPFNPSPCALLBACKW pfnCallback;
  UINT* pcRefParent;
  LPCWSTR pszHeaderTitle;
  LPCWSTR pszHeaderSubTitle;
} PROPSHEETPAGEW, *LPPROPSHEETPAGEW;
typedef const PROPSHEETPAGEW* LPCPROPSHEETPAGEW;
static_assert(sizeof(PROPSHEETPAGEW) == 48);
static_assert(offsetof(PROPSHEETPAGEW, pszTemplate) == 12 && offsetof(PROPSHEETPAGEW, pfnDlgProc) == 24);
static_assert(offsetof(PROPSHEETPAGEW, lParam) == 28 && offsetof(PROPSHEETPAGEW, pfnCallback) == 32);

typedef struct _PSP* HPROPSHEETPAGE;

// Page flags.
#define PSP_DEFAULT 0x00000000
#define PSP_DLGINDIRECT 0x00000001
#define PSP_USEHICON 0x00000002
#define PSP_USEICONID 0x00000004
#define PSP_USETITLE 0x00000008
#define PSP_RTLREADING 0x00000010
#define PSP_HASHELP 0x00000020
#define PSP_USEREFPARENT 0x00000040
#define PSP_USECALLBACK 0x00000080
#define PSP_PREMATURE 0x00000400

// Page callback messages.
#define PSPCB_ADDREF 0
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

// Notifications of a page (WM_NOTIFY codes).
#define PSN_FIRST (0U - 200U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)

// Answers of a page to PSN_APPLY, in DWL_MSGRESULT.
#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

// Messages a page sends to its sheet.
#define PSM_CHANGED (WM_USER + 104)
#define PSM_UNCHANGED (WM_USER + 109)
