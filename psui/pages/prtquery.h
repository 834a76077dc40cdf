// The printer query through the bidirectional-query DLL: whether printer
// communication is installed (the communication DLL loads from the system
// directory) and the printer's configuration record of one request kind.
#pragma once

#include "win/windows.h"

// Request kinds of the printer query.
inline constexpr DWORD kPrinterQueryAvailable = 1;  // is the printer reachable
inline constexpr DWORD kPrinterQueryInputs = 8;     // the inputs (trays) and their paper

// The printer configuration record's list of input (tray) records, 64 bytes
// each: their number at byte 128 and their address at byte 132.
inline constexpr DWORD kPrinterRecordInputCountAt = 128;
inline constexpr DWORD kPrinterRecordInputsAt = 132;
inline constexpr DWORD kPrinterInputBytes = 64;

// Asks the printer `printerName` (ANSI) on `port` (ANSI, one port) for the
// record of `kind`: the communication DLL VJRUCOMM must load from the system
// directory (it is freed again at once), then the bidirectional-query DLL
// VJKEW1BJ is loaded by full path from the system directory and its
// GetDrvNPAData is asked. 1 when it answered 0 (*record then holds its
// record), else 0. *dll is the query DLL's handle (null when it did not
// load), which the caller always hands to FreePrinterChars with the record.
BOOL GetPrinterChars(LPCSTR printerName, LPCSTR port, DWORD kind, PVOID* record, HMODULE* dll);
// Gives the record back to the query DLL (FreeDrvNPAData, when exported) and
// unloads the DLL; nothing when `dll` is null.
void FreePrinterChars(PVOID record, HMODULE dll);
