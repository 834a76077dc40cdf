// Paths of the driver's own files and small string copies onto a caller's
// heap: this DLL's directory, the printer's help file, the trailing
// backslash, and UTF-16 copies of ANSI and wide strings.
#pragma once

#include "win/windows.h"

// This DLL's directory (its module path cut at the last backslash, without a
// trailing backslash) in a zeroed 520-byte block from `heap`, which the caller
// frees with HeapFree. `printer` is not used. Null when the heap is exhausted.
LPWSTR GetOurDirectory(HANDLE printer, HANDLE heap);

// The help file of the printer's driver (pHelpFile of its DRIVER_INFO_3, read
// through the serialised spooler access) copied onto `heap`; when the driver
// has none, or its information cannot be read, GetOurDirectory followed by
// "\tvrpsnt.hlp". The caller frees the block with HeapFree. Null only when
// memory is short.
LPWSTR GetHelpFileName(HANDLE printer, HANDLE heap);

// Appends a backslash to `path` unless it already ends in one; the caller's
// buffer must have room for one more unit. 1 when it appended, 0 when not
// (also for a null path).
BOOL AddBackSlashToPath(LPWSTR path);

// A UTF-16 copy of the ANSI `text` (converted with the system's ANSI code
// page) on `heap`; the caller frees it with HeapFree. Null when `text` is null
// or the heap is exhausted.
LPWSTR GetStringFromAnsi(LPCSTR text, HANDLE heap);

// A copy of the UTF-16 `text` on `heap`; the caller frees it with HeapFree.
// Null when `text` is null or the heap is exhausted.
LPWSTR GetStringFromUnicode(LPCWSTR text, HANDLE heap);
