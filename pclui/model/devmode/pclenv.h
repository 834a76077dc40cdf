// The PCL settings store: the printer's stored PCLDEVMODE ("CurrentDevmode",
// per-user key first), its first-use defaults, and MakePclEnvironment, which
// gives the DEVMODE to use for a printer and a caller's DEVMODE.
#pragma once

#include "pcldevmode.h"
#include "win/windows.h"

// Flags of MakePclEnvironment: 8 merges the input DEVMODE (2 is passed by
// callers that want the stored settings and is not tested).
inline constexpr DWORD kPclEnvMerge = 8;
// The failure result of MakePclEnvironment (bit 15 set).
inline constexpr WORD kPclEnvFailed = 0xFFFF;

// Reads the stored copy `valueName` of `printer` into `buffer` of `size`
// bytes: the per-user value when its size is exactly `size`, else the
// printer-data value when its size is exactly `size`. Answers 0,
// ERROR_INVALID_DATA (13) when neither fits (the buffer is then left as it
// was), ERROR_INVALID_PARAMETER (87) when the printer information cannot be
// read or an argument is NULL.
DWORD ReadCurrentDevmode(HANDLE printer, LPCSTR valueName, LPBYTE buffer, DWORD size);

// Copies the printer-scope fields (installed memory and options, sources,
// bins, duplex unit, and job accounting when the model's accounting follows
// the printer) of `fresh`, the printer's installed defaults, into `out`.
void CopyPrinterScope(PCLDEVMODE* out, const PCLDEVMODE* fresh);

// The printer's stored settings into `out`, their printer-scope fields
// refreshed from fresh model defaults and the stored DCD; on first use (no
// valid stored copy) the defaults with the install-time and stored DCD, or
// the spooler's DEVMODE of the printer, written back as "CurrentDefaultDevMode",
// "CurrentDevmode", "SWEnable" and "DefDrvCfgData". The character-set masks
// are cut to the model's. `printerName` (NULL: the printer information's) is
// the whole narrow name under which the printer's lists are opened; only
// its part after the last backslash, cut to 31 characters, goes into
// printerNameA. 1, or 0 (out unchanged) when the printer information cannot
// be read.
BOOL LoadPclEnvironment(HANDLE printer, HMODULE module, PCLDEVMODE* out, LPCSTR printerName);

// The DEVMODE to use for `printer` into `out`: the stored settings
// (LoadPclEnvironment), with `input` merged (MergePclDevMode) when `flags`
// has kPclEnvMerge and an input is given, the check value renewed.
// `deviceName` is not used. Answers 1, or kPclEnvFailed with `out`
// unchanged when the printer's information or settings cannot be read.
WORD MakePclEnvironment(HANDLE printer, HMODULE module, PCLDEVMODE* out, LPCWSTR deviceName, const DEVMODEW* input,
                        DWORD flags);
