// What the job events share: the private escapes sent to the renderer on the
// application's printer DC, this DLL's folder, a sibling DLL loaded from it,
// and spooler records read into blocks of their own.
#pragma once

#include <string>

#include "win/windows.h"

// Whether the renderer on `dc` answers `code` (QUERYESCSUPPORT with the
// 32-bit code and a 4-byte output).
bool EscapeSupported(HDC dc, ULONG code);
// ExtEscape of a private code: the renderer's result (above 0 when done).
int SendPclEscape(HDC dc, ULONG code, int inSize, const void* in, int outSize, void* out);
// The code sent only when the renderer says it answers it; 0 otherwise.
int SendPclEscapeIfSupported(HDC dc, ULONG code, int inSize, const void* in, int outSize, void* out);

// This DLL's directory with its closing backslash (or ':'), wide; empty
// when the module path cannot be had.
std::u16string OwnDirectoryW();
// Loads `fileName` from the folder of `module` when the whole path fits in
// 520 characters, else (or when that fails) by the bare name through the
// search path. Null when neither loads.
HMODULE LoadSiblingDll(HMODULE module, LPCWSTR fileName);

// A printer record read through the serialised spooler access (size first)
// into a GlobalAlloc block the caller frees; null when it cannot be read.
BYTE* ReadPrinterBlock(HANDLE printer, DWORD level);
// The same for the narrow records.
BYTE* ReadPrinterBlockA(HANDLE printer, DWORD level);
