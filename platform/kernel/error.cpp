// The thread's last error.
#include "win/error.h"

namespace {
// Each thread has its own value, starting at 0; successful calls needn't clear it.
thread_local DWORD tLastError = 0;
}

extern "C" DWORD WINAPI GetLastError() { return tLastError; }
extern "C" void WINAPI SetLastError(DWORD error) { tLastError = error; }
