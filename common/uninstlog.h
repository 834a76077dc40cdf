// Uninstall logging: the per-user keys and values and the files that a driver
// creates are reported to the outside uninstall-log DLL TVRLOG (in the system
// directory) so that an uninstaller can remove them. Printer data is not
// reported; the spooler removes it with the printer.
#pragma once

#include "win/windows.h"

// Kinds of entry: of the driver as a whole (section "Drivers") and of one
// printer (section "Printer " followed by the printer name).
inline constexpr WORD kLogDriverEntry = 1;
inline constexpr WORD kLogPrinterEntry = 2;

// Reports a file and/or a registry entry to TVRLOG, best effort: nothing at
// all happens (and nothing is reported back) when the printer handle is null,
// the kind is neither 1 nor 2, TVRLOG.DLL or one of its exports FindLogFile,
// AddFile, AddRegistry is missing, the printer's PRINTER_INFO_2 cannot be
// read, or FindLogFile does not answer 0. Each W/A pair gives one optional
// string, the wide one winning when both are given; for the printer name of
// the section the ANSI one wins, and the printer's own name is taken when
// neither is given. The log family is "Torvane" for a driver name beginning
// with "Torvane" (any case), else "Generic". The file goes to AddFile; with a
// root (such as "hkcu") and a key, the entry root, ", ", the key in double
// quotes and, with a value name, ", " and the name goes to AddRegistry.
VOID LogDataForUninstall(LPCWSTR printerNameW, LPCSTR printerNameA, HANDLE printer, LPCWSTR fileW, LPCSTR fileA,
                         LPCSTR root, LPCWSTR keyW, LPCSTR keyA, LPCWSTR valueW, LPCSTR valueA, WORD kind);

// Reads the printer's PRINTER_INFO_2 (ANSI, size first) into a GlobalAlloc
// block that the caller frees; null when it cannot be read. Each variant of
// the serialised spooler access gives its own: the PostScript UI DLL asks
// the spooler directly, the PCL DLLs go through TvrGetPrinterA.
PRINTER_INFO_2A* ReadPrinterInfo2ForLog(HANDLE printer);
