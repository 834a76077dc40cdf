// The print-time dialogs that the document events open, and the QDF step
// after the job. Until their pages are written they are seams that answer as
// a person who accepts every default would, and show nothing.
#pragma once

#include "psui/core/uidata.h"
#include "win/windows.h"

// Results of the dialogs.
inline constexpr INT_PTR kAccountIdOk = 3091;
inline constexpr INT_PTR kAccountIdCancel = 3092;
inline constexpr INT_PTR kSummaryPrint = 3045;
inline constexpr INT_PTR kSummaryCancel = 3044;
inline constexpr INT_PTR kFaxSend = 3063;
inline constexpr INT_PTR kFaxCancel = 3064;

// The account-ID prompt (template 3095) over `owner`: OK with the ID the
// record holds.
INT_PTR ShowAccountIdPrompt(HWND owner, UIDATA* uidata);
// The job summary (template 3046): Print.
INT_PTR ShowJobSummary(HWND owner, UIDATA* uidata);
// The fax dialog (template 3066): Send with the fax data the record holds.
INT_PTR ShowFaxDialog(HWND owner, UIDATA* uidata);
// The output-file dialog (template 2900) over the job's record: OK (1) when
// the record names a file, since OK is enabled only then, else Cancel (2).
INT_PTR ShowOutputFileDialog(HWND owner, PSDEVMODE* dm);

// The manual-duplex record of the QDF step.
struct MANUALDUPLEX {
  DWORD result;
  LPCSTR front;
  LPCSTR back;
};
// The local QDF step on the spooled file into the spooler document the
// caller has started on `printer`; 0. Without a QDF DLL the file is spooled
// unchanged behind a "%!PS-Adobe-3.0" line, as a QDF run that did not print.
DWORD RunLocalQDF(HANDLE printer, HINSTANCE instance, LPCWSTR spooledFile, MANUALDUPLEX* record);
// The manual-duplex instructions: closed at once (0).
INT_PTR showManualDuplexDlg(HWND owner, HINSTANCE templates, UINT templateId, LPCWSTR animationDll);
