// DEVMODE conversion between the driver's current layout and that of older
// clients, the driver default for the spooler (DrvConvertDevMode), and the
// size-aware copy of a working PSDEVMODE into a caller's DEVMODE.
#pragma once

#include "win/windows.h"

// One row of the driver version table: a driver version and the size of
// its private part.
struct DRVVERSION {
  WORD driverVersion;
  WORD driverExtra;
};
// The current private part (0x0100, 1584 bytes), then the NT 3.51 one
// (0x0350, 112 bytes).
inline constexpr DRVVERSION kDriverVersions[2] = {{0x0100, 1584}, {0x0350, 112}};

// The dmSpecVersion that the record's public size stands for: 188 is
// 0x0320, 212 0x0400, 220 0x0401, any other size its own dmSpecVersion. 0
// for a null record.
WORD CheckDevmodeVersion(const DEVMODEW* dm);
// Copies the smaller public part and the smaller private part of the two
// records from `in` to `out`; `out` keeps its dmDriverVersion, dmSize and
// dmDriverExtra and gets the dmSpecVersion of its size. The bytes copied, or
// -1 when either record has no recognisable version. Both headers must
// already be known to describe readable (writable) bytes.
LONG ConvertDevmode(const DEVMODEW* in, DEVMODEW* out);
// The conversion for one mode: 1 done, 2 the caller fills in defaults, 0
// with the last error set. *outSize is checked against the output's header
// before anything of the output is read.
LONG CommonDrvConvertDevmode(LPCWSTR printerName, const DEVMODEW* in, DEVMODEW* out, LONG* outSize, DWORD mode,
                             const DRVVERSION* versions);
// Copies the working record into the caller's output: with a caller input
// record, the smaller public and private sizes of the two (with the version
// values that go with them); without one, the whole working record. 1 when
// something was copied.
BOOL ConvertDevmodeOut(const DEVMODEW* working, const DEVMODEW* callerIn, DEVMODEW* callerOut);
// The spooler's export: CommonDrvConvertDevmode, and for CDM_DRIVER_DEFAULT
// the defaults of the printer's PPD (parsed outside the cache, under
// psuiSemaphore). TRUE or FALSE with SetLastError.
TVR_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, PDEVMODEW in, PDEVMODEW out, PLONG outSize,
                                         DWORD mode);
