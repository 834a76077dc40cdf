// The dialog DLL's module state and entry point: its own module handle and
// the language resource DLL VJKEW2DL, loaded from the same directory, whose
// instance serves every string, template and bitmap of this DLL.
#pragma once

#include "win/windows.h"

// This DLL's module handle, kept at process attach; NULL when the attach
// failed.
extern HMODULE gDlgModule;
// The instance of VJKEW2DL; NULL when it is not loaded.
extern HMODULE gLanguageDll;

// The lock of the settings summary window, created at process attach and
// deleted at detach.
extern CRITICAL_SECTION gSummaryLock;

// The longest path of the language DLL, in characters with the terminator.
inline constexpr DWORD kLanguagePathUnits = 128;

// The path of VJKEW2DL.DLL beside the module path `modulePath`: its
// directory (up to the last backslash or colon) and the name. False when the
// result with its terminator exceeds kLanguagePathUnits characters.
bool MakeLanguageDllPath(const char* modulePath, char* out, size_t outSize);

// Registers the window classes of the five custom controls on the language
// DLL's instance (the one kept, NULL when it is not loaded), and unregisters
// them in the opposite order.
void RegisterControlClasses();
void UnregisterControlClasses();

// The entry point. Process attach keeps the module handle, loads VJKEW2DL
// from this DLL's directory, registers the control classes and creates the
// summary lock; it answers FALSE when the module path cannot be read, the
// language path is too long or the load fails. Process detach deletes the
// lock, unregisters the classes, frees the language DLL and answers TRUE;
// thread notifications answer FALSE.
TVR_EXPORT BOOL WINAPI DllInitialize(HINSTANCE module, DWORD reason, LPVOID reserved);
