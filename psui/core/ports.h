// Small helpers of the sheets: the printer's ports, the kind of a port name,
// the position of a form in a sheet context's paper list, and the printer
// data mark that the printer properties were confirmed.
#pragma once

#include "psui/core/uidata.h"

// The printer's port list (ports separated by commas) copied onto `heap`;
// null when the printer cannot be read or has no port.
LPWSTR GetPrinterPort(HANDLE heap, HANDLE printer);
// The port list up to its first comma as ANSI into `buffer` (at least 260
// bytes); FALSE when there is no port.
BOOL GetFirstPrinterPort(HANDLE heap, HANDLE printer, LPSTR buffer);
// 1 when the printer's port list holds more than one port.
BOOL ArePortsPooled(UIDATA* uidata);
// 1 when the port name begins with two backslashes; 0 for null.
TVR_EXPORT BOOL WINAPI IsPortUNC(LPCWSTR port);
// 1 when the port name's first four characters are "http" in any case.
TVR_EXPORT BOOL WINAPI IsPortURL(LPCWSTR port);
// The position of the form in the context's paper list: by its name, else
// by the translation (or keyword) of the PageSize option whose keyword is
// the name, else by that of the option the spooler's form of that name is
// printed as. 0xFFFF when nothing matches or the context is not valid.
TVR_EXPORT WORD WINAPI FindFormNameIndex(UIDATA* uidata, LPCWSTR formName);
// Writes "DCDPrtPropOK" (REG_DWORD 1 when ok, else 0) straight through the
// spooler; the spooler's status.
DWORD WritePrtPropOKRegKey(HANDLE printer, BOOL ok);
