// DCD blocks of a printer's settings: built from a PCLDEVMODE and applied to
// one, kept as the printer's current defaults, and the install-time
// configuration fetched once through the profile utility VJKEW2PU.
#pragma once

#include "pcldevmode.h"
#include "pclui/model/store/drvcfgstore.h"
#include "win/windows.h"

// Results of CreateDCDFromDevmode.
inline constexpr DWORD kDcdCreated = 0;
inline constexpr DWORD kDcdCreateFailed = 3;
inline constexpr DWORD kDcdNothingWritten = 24;

// Builds the block of `scopeMask` from `devmode` into a zero-initialised
// fixed GlobalAlloc block that the caller frees: 0 with *block and *size set,
// 24 when nothing was written or the copy could not be allocated, 3 when the
// stream failed (both null and 0 then). `includeHoldJobName` adds the job
// name of print-and-hold.
DWORD CreateDCDFromDevmode(const PCLDEVMODE* devmode, DWORD scopeMask, LPBYTE* block, LPDWORD size, HANDLE printer,
                           BOOL includeHoldJobName);
// Applies `block` (a locked movable GlobalAlloc block of at least `size`
// bytes, consumed whatever the result: the caller must not free it) to
// `devmode` in place; 1 when an item was applied (the profile identity is
// then cleared), else 0. The read completion stores "SWEnable".
BOOL DCDBlockToDevmode(LPCSTR printerName, LPBYTE block, DWORD size, DWORD scopeMask, PCLDEVMODE* devmode,
                       HANDLE printer, BOOL updatePrinterConfig);

// The install reference of HKLM "SOFTWARE\Torvane\DrvCfg\<printerNameA>":
// 0 when both strings were read into `file` (260 bytes) and `description`
// (256 bytes) with their lengths, else 1; *remote gets the 32-bit flag.
DWORD ReadDrvCfgInstallRef(HANDLE printer, const PCLDEVMODE* devmode, LPSTR file, LPSTR description, LPDWORD remote,
                           LPDWORD fileLength, LPDWORD descriptionLength);
// Copies the reference into printer data ("DCDConfigFile", "DCDShortDesc",
// REG_SZ with NUL); the status of the second write.
DWORD WriteDrvCfgInstallRef(HANDLE printer, LPCSTR file, LPCSTR description);
// Deletes the HKLM reference key of the DEVMODE's printer.
void DeleteDrvCfgInstallRef(HANDLE printer, const PCLDEVMODE* devmode);
// Loads `fileName` from the folder of `module` when the path fits in 260
// characters, else by its bare name; the module or NULL.
HMODULE LoadSiblingDll(HMODULE module, LPCSTR fileName);
// Fetches a block through VJKEW2PU's GetDCD and applies it (printer
// configuration updated): 1 applied, 0 not applied, -1 the utility or its
// export is missing. A message box is shown only with an interactive
// `owner`; without one the failure is recorded in printer data
// "DCDInstallFailure" instead.
int GetAndApplyDCD(HWND owner, LPCSTR caption, LPCSTR file, LPCSTR description, DWORD remote, DWORD scopeMask,
                   PCLDEVMODE* devmode, HANDLE printer);
// The install-time step for a caller with the window `owner` (NULL: none,
// as in the spooler: no box, the failure recorded, the HKLM reference kept
// so the step is tried again at the next assembly). 1 when applied.
BOOL ApplyInstalledDrvCfgFor(PCLDEVMODE* devmode, HANDLE printer, HWND owner);
