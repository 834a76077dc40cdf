// The stored configuration blocks of a printer: its current defaults as a
// block in printer data and per user, the installed document defaults, the
// install-time block registered for the printer and fetched through the
// profile utility DLL, and the group-membership queries of the utility's
// capability export.
#pragma once

#include "psui/core/ppd/ppdtypes.h"
#include "psui/core/prtdata.h"
#include "psui/core/psdevmode.h"
#include "win/windows.h"

// Results of one install-time attempt.
inline constexpr DWORD kInstallDcdApplied = 0;      // applied, or already applied for this user
inline constexpr DWORD kInstallDcdNoReference = 1;  // no install reference
inline constexpr DWORD kInstallDcdNoBlock = 52;     // a reference, but no DCD block obtained

// TRUE when the bytes begin with a root record of id 1 that lies within them.
BOOL IsDcdBlock(const BYTE* block, DWORD size);
// Applies a DCD block to the settings; FALSE when it is not a DCD block or
// cannot be read.
BOOL ApplyDcdBlock(HANDLE printer, PSDEVMODE* dm, PRINTERDATA* pd, const BYTE* block, DWORD size);

// Writes a document-and-printer block of the settings as "DefDrvCfgData"
// (size and data) in printer data and, when the caller may write printer
// data (the probe "PRT_HKLM_REG_WRITE_TEST"), in the per-user key (logged
// for the uninstall). TRUE only when every write succeeded.
BOOL WriteCurSetDrvCfgDataToReg(HANDLE printer, const PSDEVMODE* dm, const PRINTERDATA* pd);
// Applies the per-user "DefDrvCfgData", else the printer-data one; FALSE
// when neither is there or it is not a DCD block.
BOOL RestoreCurSetByDrvCfgDataFromReg(HANDLE printer, PSDEVMODE* dm, PRINTERDATA* pd);
// Stores a document block of the settings as "DCD_InstalledDocDefaults";
// TRUE when written.
BOOL WriteDocSettingDCDForPerProf(HANDLE printer, const PSDEVMODE* dm, const PRINTERDATA* pd);
// The printer name of level-2 information (ANSI) after its last backslash
// (whole when it has none or ends in one) as a new GlobalAlloc string;
// null for an empty name or when it cannot be read.
LPSTR GetPrtDevNameWORemoteName(HANDLE printer);
// Makes the settings (without the PIN) the spooler's default DEVMODE of the
// printer through a level-2 write; TRUE when written.
BOOL SaveCurDevmodeForDrvCfgSetup(HANDLE printer, const PSDEVMODE* dm);

// The install reference under HKLM "SOFTWARE\Torvane\DrvCfg\<name>": 0 with
// two new GlobalAlloc strings and the remote flag, else 1 with both null.
DWORD DrvGetDCDInstallRef(LPCSTR name, LPSTR* configFile, LPSTR* shortDesc, DWORD* remote);
// Loads the profile utility DLL by full path from this machine's
// printer-driver directory (the folder of the system's version, else that of
// version 2), never by bare name; null when it is not there.
HMODULE LoadProfileUtility();
// Fetches the block through the profile utility's GetDCD (size, then data),
// loaded by full path from the printer-driver directory: a new GlobalAlloc
// block with *size, or null with 0 (also when the size the utility reports
// does not lie within the buffer given to it).
PBYTE DrvGetDCD(LPCSTR configFile, LPCSTR shortDesc, DWORD* size, DWORD remote);
// The install error box (Retry, Cancel) owned by `owner`: TRUE for Retry.
// Without an owner nothing is shown and the answer is FALSE.
BOOL DisplayDCDInstallErrMsg(HWND owner, LPCSTR name);
// Deletes the install reference of the name; TRUE when deleted.
BOOL ClearDCDInstallRef(LPCSTR name);
// Copies the reference strings into printer data (REG_SZ); the status of the
// first write that failed, else ERROR_SUCCESS.
DWORD WriteDCDInstallRefToPrtObjReg(HANDLE printer, LPCSTR configFile, LPCSTR shortDesc);
// One install-time attempt for the printer name: kInstallDcdNoReference,
// kInstallDcdNoBlock (the reference stays), or kInstallDcdApplied. The
// reference is deleted only when the block was applied and stored; a user
// who may not store it has it kept per user and applied once.
DWORD FindAndUseInstallDCD2(HANDLE printer, PSDEVMODE* dm, PRINTERDATA* pd, PPDOBJ* ppd, LPCSTR name);
// The install-time step: attempts, with the error box when there is an
// owner (Retry attempts again, Cancel deletes the reference). TRUE when a
// block was applied.
BOOL FindAndUseInstallDCDEx(HANDLE printer, PSDEVMODE* dm, PRINTERDATA* pd, PPDOBJ* ppd, HWND owner);
// The step of every settings assembly (no owner).
BOOL FindAndUseInstallDCD(HANDLE printer, PSDEVMODE* dm, PRINTERDATA* pd, PPDOBJ* ppd);

// Whether the calling thread's token (the process token when the thread has
// none) lists the built-in Administrators (544) or Power Users (547) group.
BOOL Is_Administrator();
BOOL Is_Power_User();
