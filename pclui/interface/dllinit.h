// Process-wide state of VJKEW2DA: the dialog DLL and the common UI engine held
// loaded from attach to detach, and the lock of printer initialisation.
#pragma once

#include "win/windows.h"

// The two loads of the dialog DLL, one for each entry of its name table, and
// the common UI engine (null when it is not installed).
extern HMODULE gDialogDll[2];
extern HMODULE gCommonUiEngine;
// Held around printer initialisation and upgrade.
extern CRITICAL_SECTION gPclUiLock;

TVR_EXPORT BOOL WINAPI DllInitialize(HINSTANCE module, DWORD reason, LPVOID reserved);
