// The entry point of the PostScript UI DLL and the process-wide module
// handles that its attach sets: this DLL, the language resource DLL, the font
// resource DLL and the common UI engine.
#pragma once

#include "win/windows.h"

// This DLL's own module handle, set at attach.
extern HINSTANCE ghInstance;
// The language resource DLL: dialog templates, strings, icons and bitmaps of
// the user interface, and the instance of the custom-control classes.
extern HINSTANCE ghResource;
// The font resource DLL, or null when it did not load.
extern HINSTANCE ghFontRes;
// The common UI engine, or null when it did not load (the native pages are
// then used).
extern HINSTANCE ghCommonUI;

// The entry point. At process attach it loads the language DLL from this
// DLL's own directory (once more after 5000 ms when the first try fails;
// when both fail it shows the start-up error box and answers 0), then the
// optional font DLL and engine DLL, registers the eight control classes on
// the language DLL and prepares the PPD cache. At process detach it undoes
// what the attach did. Answers 1 otherwise; thread attach and detach do
// nothing.
TVR_EXPORT BOOL WINAPI DllInitialize(HINSTANCE module, DWORD reason, LPVOID reserved);
