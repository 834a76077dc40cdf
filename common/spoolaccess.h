// The serialised spooler access that both variants give: each wrapper takes
// the machine-wide mutex of its operation (spoolmutex.h) around one spooler
// call, and the front-ends without A or W take the wide arguments and repeat
// a failed call as their variant says. spoolaccess_ps.h adds the operations
// that only the PostScript UI DLL's variant has.
#pragma once

#include "win/windows.h"

// Wrappers: the arguments and the result of the spooler function of the same
// name without "Tvr". Each makes its call once; after a wait that did not get
// the mutex (250 ms in the PostScript variant, 5000 ms in the PCL one) the
// call is made all the same, and a call that then succeeded reports
// WAIT_TIMEOUT (258) as the last error, while a failed one keeps the
// spooler's error. SetPrinterW at level 7 (directory-service publishing)
// takes no mutex and answers TRUE whatever the spooler answered. A
// PlatSpoolerException (or any other) from the spooler leaves the mutex
// released and reaches the caller.
BOOL TvrGetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
BOOL TvrGetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
BOOL TvrSetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD command);
DWORD TvrGetPrinterDataA(HANDLE printer, LPCSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                         LPDWORD needed);
DWORD TvrGetPrinterDataW(HANDLE printer, LPCWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                         LPDWORD needed);
DWORD TvrSetPrinterDataA(HANDLE printer, LPCSTR valueName, DWORD type, const BYTE* data, DWORD size);
DWORD TvrSetPrinterDataW(HANDLE printer, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size);
BOOL TvrGetPrinterDriverA(HANDLE printer, LPSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                          LPDWORD needed);
BOOL TvrGetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                          LPDWORD needed);

// Front-ends over the wide wrappers, with the variant's repeats (at most 10
// calls in all, the last result answered):
// TvrGetPrinter and TvrSetPrinter repeat while FALSE, so a size query with
// no buffer makes ten calls and answers FALSE with ERROR_INSUFFICIENT_BUFFER;
// TvrGetPrinterData repeats while the result is not ERROR_SUCCESS, so an
// absent value is asked for ten times.
// TvrSetPrinterData repeats while not ERROR_SUCCESS in the PostScript
// variant and calls once in the PCL one; TvrGetPrinterDriver repeats while
// FALSE in the PostScript variant and calls once in the PCL one.
BOOL TvrGetPrinter(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
BOOL TvrSetPrinter(HANDLE printer, DWORD level, LPBYTE buffer, DWORD command);
DWORD TvrGetPrinterData(HANDLE printer, LPCWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                        LPDWORD needed);
DWORD TvrSetPrinterData(HANDLE printer, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size);
BOOL TvrGetPrinterDriver(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                         LPDWORD needed);

// The most calls a repeating front-end makes.
inline constexpr int kSpoolRetries = 10;
