// The window services of the sheet frame. The headless user layer cannot yet
// make windows or dialogs from templates, so the frame runs without a window
// and no page dialog can be created: each service fails as the user layer
// would (a null window, ERROR_CALL_NOT_IMPLEMENTED) and the frame carries on
// with the pages it could make, which are none. The frame's own logic, the
// callbacks and the reasons, does not depend on it.
#include "compstui/pagewnd.h"

#include "win/error.h"

namespace tvr {

HWND CpsuiCreateFrameWindow(HWND) { return nullptr; }

void CpsuiDestroyFrameWindow(HWND) {}

HWND CpsuiCreatePageWindow(HWND, PROPSHEETPAGEW*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return nullptr;
}

void CpsuiDestroyPageWindow(HWND) {}

LRESULT CpsuiNotifyPage(HWND, HWND, UINT, LPARAM) { return 0; }

}  // namespace tvr
