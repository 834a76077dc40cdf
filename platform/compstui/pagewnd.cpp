// The window services of the sheet frame over the headless user layer: the
// frame is a window of a class of its own that passes its pages' PSM_
// messages to the frame logic; each page is a dialog made from its template
// with the page's record as the lParam of WM_INITDIALOG; a notification is
// WM_NOTIFY with a PSHNOTIFY, answered with what the page left in
// DWL_MSGRESULT.
#include "compstui/pagewnd.h"

#include "win/error.h"

namespace tvr {
namespace {

constexpr char16_t kFrameClass[] = u"TvrCompstuiFrame";

LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  if (CpsuiFrameMessage(frame, message, wParam)) return 0;
  return DefWindowProcW(frame, message, wParam, lParam);
}

// The frame's class, registered on first use (a reset of the platform
// forgets it, so it is looked for each time).
bool FrameClassReady() {
  WNDCLASSW wc{};
  if (GetClassInfoW(nullptr, kFrameClass, &wc)) return true;
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = kFrameClass;
  wc.style = CS_GLOBALCLASS;
  return RegisterClassW(&wc) != 0;
}

}  // namespace

HWND CpsuiCreateFrameWindow(HWND owner) {
  if (!FrameClassReady()) return nullptr;
  return CreateWindowExW(0, kFrameClass, u"", WS_POPUP | WS_CAPTION, 0, 0, 400, 360, owner, nullptr, nullptr,
                         nullptr);
}

void CpsuiDestroyFrameWindow(HWND frame) {
  if (frame != nullptr) DestroyWindow(frame);
}

HWND CpsuiCreatePageWindow(HWND frame, PROPSHEETPAGEW* page) {
  const LPARAM record = reinterpret_cast<LPARAM>(page);
  if ((page->dwFlags & PSP_DLGINDIRECT) != 0)
    return CreateDialogIndirectParamW(page->hInstance, static_cast<LPCDLGTEMPLATEW>(page->pResource), frame,
                                      page->pfnDlgProc, record);
  return CreateDialogParamW(page->hInstance, page->pszTemplate, frame, page->pfnDlgProc, record);
}

void CpsuiDestroyPageWindow(HWND page) {
  if (page != nullptr) DestroyWindow(page);
}

LRESULT CpsuiNotifyPage(HWND frame, HWND page, UINT code, LPARAM lParam) {
  PSHNOTIFY notify{};
  notify.hdr.hwndFrom = frame;
  notify.hdr.idFrom = 0;
  notify.hdr.code = code;
  notify.lParam = lParam;
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

}  // namespace tvr
