// The print-time prompts that VJKEW2DA calls during a job, until their
// dialogs are built: the account-ID prompt answers as when no prompt is
// configured (the job goes on, the context keeps its account ID) and the
// manual-duplex instructions show nothing. Each sets
// ERROR_CALL_NOT_IMPLEMENTED. The ANSI manual-duplex entry is complete: it
// converts its command line and hands it to the wide one.
#include "pcluictx.h"
#include "win/windows.h"

TVR_EXPORT DWORD WINAPI fnGetAcctTrack(HWND, DWORD, DWORD, PCLUIDATA*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 1;
}

TVR_EXPORT void CALLBACK showManualDuplexDlgW(HWND, HINSTANCE, LPCWSTR, int) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}

TVR_EXPORT void CALLBACK showManualDuplexDlgA(HWND owner, HINSTANCE instance, LPCSTR commandLine, int show) {
  if (commandLine == nullptr) {
    showManualDuplexDlgW(owner, instance, nullptr, show);
    return;
  }
  const int length = lstrlenA(commandLine);
  auto* wide = static_cast<LPWSTR>(LocalAlloc(LPTR, (static_cast<SIZE_T>(length) + 1) * sizeof(WCHAR)));
  if (wide == nullptr) return;
  MultiByteToWideChar(CP_ACP, MB_COMPOSITE, commandLine, -1, wide, length + 1);
  showManualDuplexDlgW(owner, instance, wide, show);
  LocalFree(wide);
}
