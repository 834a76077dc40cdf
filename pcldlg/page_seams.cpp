// The pages whose settings are not built yet: each shows its template,
// counts itself, applies and commits, answers help and the summary window's
// life as every page does, and takes no settings. The web-support test
// offers no web-links page until its page exists.
#include "pcldlg/dlgcontrol.h"
#include "pcldlg/pageproto.h"
#include "win/prsht.h"

namespace {

// Selects which sheet a page counts and applies on, and whether it opens and closes the summary
// window. kAbout is the one kind that serves both sheets and finds out at run time which it is on.
enum class SeamPage { kDocumentWithSummary, kDevice, kAbout };

// The page protocol without settings controls.
INT_PTR SeamPageMessage(SeamPage kind, HWND page, UINT message, WPARAM, LPARAM lParam) {
  // A page is counted once at WM_INITDIALOG, and its PSN_APPLY is then counted against that number
  // by the commit functions in pageproto.cpp. Both must therefore choose the same sheet for a
  // page, or the commit would come too early or not at all.
  switch (message) {
    case WM_INITDIALOG: {
      if (kind == SeamPage::kAbout) {
        const PROPSHEETPAGEW* record = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
        const PCLUIDATA* context = record != nullptr ? reinterpret_cast<const PCLUIDATA*>(record->lParam) : nullptr;
        // The context has to point to itself in both fields before it is used. A page refused here
        // is neither counted nor given a context, so PageContext stays NULL and its later
        // notifications are left unhandled.
        if (context == nullptr || context->self != context || context->selfEnd != context) return FALSE;
        // documentSheetStarted picks the counter here and the apply path in PSN_APPLY, so its
        // value must not change while the sheet is open.
        InitPageContext(page, lParam, context->documentSheetStarted != 0);
        return TRUE;
      }
      PCLUIDATA* context = InitPageContext(page, lParam, kind == SeamPage::kDocumentWithSummary);
      if (context != nullptr && kind == SeamPage::kDocumentWithSummary) OpenSummaryWindow(page, context);
      return TRUE;
    }
    case WM_NOTIFY: {
      const PSHNOTIFY* notify = reinterpret_cast<const PSHNOTIFY*>(lParam);
      PCLUIDATA* context = PageContext(page);
      // Notifications can arrive before WM_INITDIALOG has stored the context.
      if (notify == nullptr || context == nullptr) return FALSE;
      if (notify->hdr.code == PSN_APPLY) {
        const bool device = kind == SeamPage::kDevice ||
                            (kind == SeamPage::kAbout && context->documentSheetStarted == 0);
        // For PSN_APPLY, lParam is nonzero when the sheet is closing through OK and 0 for the
        // Apply button.
        if (device)
          ApplyDevicePage(page, context, notify->lParam != 0);
        else
          ApplyDocumentPage(page, context, notify->lParam != 0);
        return TRUE;
      }
      if (notify->hdr.code == PSN_HELP) {
        ShowPageContents(page, context);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      // Every document page does this on its way out. The first one closes the shared window and
      // clears the handle, and the others, or a page without a context, find nothing to do.
      if (kind == SeamPage::kDocumentWithSummary) CloseSummaryWindow(PageContext(page));
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

TVR_EXPORT INT_PTR CALLBACK SetupDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return SeamPageMessage(SeamPage::kDocumentWithSummary, page, message, wParam, lParam);
}
TVR_EXPORT INT_PTR CALLBACK GraphicsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return SeamPageMessage(SeamPage::kDocumentWithSummary, page, message, wParam, lParam);
}
TVR_EXPORT INT_PTR CALLBACK FontDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return SeamPageMessage(SeamPage::kDocumentWithSummary, page, message, wParam, lParam);
}
TVR_EXPORT INT_PTR CALLBACK OverlayDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return SeamPageMessage(SeamPage::kDocumentWithSummary, page, message, wParam, lParam);
}
TVR_EXPORT INT_PTR CALLBACK ColorDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return SeamPageMessage(SeamPage::kDocumentWithSummary, page, message, wParam, lParam);
}
TVR_EXPORT INT_PTR CALLBACK AdvColorDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return SeamPageMessage(SeamPage::kDocumentWithSummary, page, message, wParam, lParam);
}
TVR_EXPORT INT_PTR CALLBACK CnfgDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return SeamPageMessage(SeamPage::kDocumentWithSummary, page, message, wParam, lParam);
}
TVR_EXPORT INT_PTR CALLBACK fnWebDlg(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return SeamPageMessage(SeamPage::kDocumentWithSummary, page, message, wParam, lParam);
}
// Uses the kind that checks the context and follows the sheet it was opened on.
TVR_EXPORT INT_PTR CALLBACK AboutDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return SeamPageMessage(SeamPage::kAbout, page, message, wParam, lParam);
}
// This page and UserCustDlgProc count on the device sheet, whose commit also publishes the
// installed options.
TVR_EXPORT INT_PTR CALLBACK DeviceDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return SeamPageMessage(SeamPage::kDevice, page, message, wParam, lParam);
}
TVR_EXPORT INT_PTR CALLBACK UserCustDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return SeamPageMessage(SeamPage::kDevice, page, message, wParam, lParam);
}

// The argument is not read, so NULL gives the same answer as a name.
BOOL IsEcommSupported(LPCWSTR manufacturer) {
  (void)manufacturer;
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

void OpenSummaryWindow(HWND page, PCLUIDATA* context) {
  (void)page;
  (void)context;
  // The summary window is not built yet: the handle stays NULL, so the row
  // refreshes go nowhere and no page has a window to close.
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}
