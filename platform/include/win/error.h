// The thread's last error, as GetLastError and SetLastError keep it.
#pragma once

#include "win/windef.h"

extern "C" {
PLATAPI DWORD WINAPI GetLastError();
PLATAPI void WINAPI SetLastError(DWORD error);
}
