// The eight window classes of the custom controls that the native pages place
// in their dialog templates, registered on the language DLL's instance at
// process attach and unregistered at detach.
#pragma once

#include "win/windows.h"

// Each registers one class on `instance` (the language resource DLL's module)
// with CS_HREDRAW | CS_VREDRAW, the arrow cursor, no icon, no menu, no class
// extra bytes, and the class's window extra bytes and background. A failed
// registration is ignored: a dialog that uses the class then fails to create.
void RegisterBMWClass(HINSTANCE instance);         // "TvrBmp"
void RegisterPaperClass(HINSTANCE instance);       // "TvrPaper"
void RegisterSimpleTextClass(HINSTANCE instance);  // "TvrpsSimpleText"
void RegisterScrollClass(HINSTANCE instance);      // "TvrScroll"
void RegisterMCSBClass(HINSTANCE instance);        // "multiplecatbox"
void RegisterLCBClass(HINSTANCE instance);         // "listofcomboboxes"
void RegisterTvrCBClass(HINSTANCE instance);       // "tvr_combobox"
void RegisterPrinterBmpClass(HINSTANCE instance);  // "TvrPtrBmp"

// The window procedures of the eight classes, in the order above.
LRESULT CALLBACK TorvaneBitmapControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TorvanePaperControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TorvaneSimpleTextControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TorvaneScrollControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MCSBControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK LCBControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TvrCBControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TorvanePrinterBmpControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Calls UnregisterClassW for the eight class names, in the order above, with
// `instance`; classes that are not registered are passed over.
void UnregisterControlClasses(HINSTANCE instance);
