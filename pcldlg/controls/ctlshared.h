// What the custom controls share: the fields of the sheet context
// (PCLUIDATA) they read, the watermark colour rule, and the pointers kept in
// window extra bytes.
#pragma once

#include "win/gdi.h"
#include "win/windows.h"

// Positions in the sheet context of the fields the controls read.
inline constexpr size_t kUiBitmapResourceDll = 68;  // HMODULE of the printer pictures
inline constexpr size_t kUiPaintPrinter = 76;       // PaintPrt of the bitmap utility
inline constexpr size_t kUiManagePalette = 80;      // ManagePal of the bitmap utility
inline constexpr size_t kUiInstalledConfig = 88;    // seven 32-bit words
inline constexpr size_t kUiOptionSlots = 424;       // + 4 x type: the option record of that type
inline constexpr WORD kOrientationType = 1;         // its value word: 1 portrait, 2 landscape
inline constexpr size_t kOptionValue = 6;

// The printer-bitmap utility's entry points as the printer picture calls them.
typedef int(WINAPI* MANAGEPALPROC)(HDC dc, HWND window, UINT action);
typedef int(WINAPI* PAINTPRTPROC)(HDC dc, HMODULE pictures, HMODULE pictures2, int x, int y, int cx, int cy, int cx2,
                                  int cy2, int zero1, int zero2, int percent, DWORD* configuration, int flags,
                                  int zero3);

// A pointer-wide field of the context `ui` at `offset`; null for no context.
LPVOID UiPointer(const void* ui, size_t offset);
// The value word of the context's orientation record; 0 without a context or
// record.
WORD UiOrientation(const void* ui);

// The watermark colour rule: a set channel is 255, the others the intensity
// (percent) x 2.55, truncated, 256 becoming 255.
COLORREF WatermarkColour(bool red, bool green, bool blue, int intensity);

// The pointer kept in the window extra bytes at `offset`.
inline void* ExtraPointer(HWND window, int offset) {
  return reinterpret_cast<void*>(static_cast<LONG_PTR>(GetWindowLongA(window, offset)));
}
inline void SetExtraPointer(HWND window, int offset, const void* value) {
  SetWindowLongA(window, offset, static_cast<LONG>(reinterpret_cast<LONG_PTR>(value)));
}
