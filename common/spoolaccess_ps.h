// The operations that only the PostScript UI DLL's serialised spooler access
// has (SetPrinterA, SetPrinterDataEx, DeletePrinterData), in the same three
// forms as spoolaccess.h: wide and ANSI wrappers and a wide front-end.
#pragma once

#include "common/spoolaccess.h"

// Wrappers with the arguments and results of the spooler functions, as in
// spoolaccess.h (mutexes "SetPrinter" with level, "SetPrinterDataEx" and
// "DelPrinterData"). TvrSetPrinterA at level 7 takes no mutex and answers TRUE.
BOOL TvrSetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD command);
DWORD TvrSetPrinterDataExA(HANDLE printer, LPCSTR keyName, LPCSTR valueName, DWORD type, const BYTE* data,
                           DWORD size);
DWORD TvrSetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD type, const BYTE* data,
                           DWORD size);
DWORD TvrDelPrinterDataA(HANDLE printer, LPCSTR valueName);
DWORD TvrDelPrinterDataW(HANDLE printer, LPCWSTR valueName);

// TvrSetPrinterDataEx repeats while the result is not ERROR_SUCCESS (at most
// 10 calls); TvrDelPrinterData calls once.
DWORD TvrSetPrinterDataEx(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD type, const BYTE* data,
                          DWORD size);
DWORD TvrDelPrinterData(HANDLE printer, LPCWSTR valueName);
