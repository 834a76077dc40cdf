// The assembly of a printer's current PSDEVMODE and printer properties from
// the caller, the per-user key and printer data (MakeEnvironment), their
// write-back (SaveEnvironment), the kept paper of a stale record and the
// work of the DEVMODE calls (ExtDeviceModeNT).
#pragma once

#include "psui/core/ppd/ppdtypes.h"
#include "psui/core/prtdata.h"
#include "psui/core/psdevmode.h"
#include "win/windows.h"

// What SaveEnvironment writes.
inline constexpr DWORD SAVE_PRINTERDATA = 1;
inline constexpr DWORD SAVE_PSDEVMODE = 2;

// The stored configuration data (DCD) that the assembly uses: restoring
// the current settings from the stored block, writing the block of the
// current settings, and the install-time block. By default the slots are
// the printer's stored blocks (dcdstore.h); a null slot skips its step.
struct ENVIRONDCD {
  BOOL (*restoreCurSet)(HANDLE printer, PSDEVMODE* dm, PRINTERDATA* printerData);
  BOOL (*writeCurSet)(HANDLE printer, const PSDEVMODE* dm, const PRINTERDATA* printerData, const PPDOBJ* ppd);
  BOOL (*useInstallDcd)(HANDLE printer, PSDEVMODE* dm, PRINTERDATA* printerData, PPDOBJ* ppd);
};
// Replaces the table (null: every slot empty); answers the previous one.
const ENVIRONDCD* SetEnvironDcd(const ENVIRONDCD* table);

// Builds the current record into `dm` (1804 bytes) and hands out the
// printer properties through *printerDataOut (a GlobalAlloc block that the
// caller frees): from the stored copies when current, else rebuilt and
// saved. 0 when an argument is missing or the properties cannot be had.
BOOL MakeEnvironment(HANDLE printer, LPCWSTR deviceName, PSDEVMODE* dm, PRINTERDATA** printerDataOut, PPDOBJ* ppd);
// Bit SAVE_PRINTERDATA saves the printer properties, SAVE_PSDEVMODE the
// record, either the configuration data. 0 when the printer, the record,
// the properties or the PPD is missing, else 1 (also when the user may not
// write printer data).
BOOL SaveEnvironment(HANDLE printer, PRINTER_INFO_2W* info, const PSDEVMODE* dm, const PRINTERDATA* printerData,
                     PPDOBJ* ppd, DWORD what);
// Stores the record without its print-and-hold PIN in printer data and,
// when that may be written or the process is the printers folder, in the
// per-user key. TRUE when the per-user copy was written.
BOOL SavePSDEVMODESettings(HANDLE printer, PPDOBJ* ppd, PRINTER_INFO_2W* info, const PSDEVMODE* dm);

// Writes a value of the printer's per-user key (created when absent) and
// reports it to the uninstall log.
BOOL WriteUserPrinterValue(HANDLE printer, LPCWSTR name, const BYTE* bytes, DWORD size);
// Builds a default record that keeps the paper of the older `oldDm` (a
// whole 1804-byte buffer) through "UpdatePaperName" and "UpdatePaperSize".
// 1 on success.
BOOL RetainFormTypeCurSetting(HANDLE printer, const PSDEVMODE* oldDm, PSDEVMODE* dm, LPCWSTR deviceName,
                              PPDOBJ* ppd, BOOL a4);
// The work of the DEVMODE calls: MakeEnvironment, then with DM_IN_BUFFER
// the caller's record (`callerSize` bytes at `callerDm`, checked before it
// is read; its private part is taken only when it is current), the collate
// rule, and with DM_OUT_BUFFER the 1804 bytes into `outDm`. The printer
// properties go to *printerDataOut when it is given (caller frees), else
// they are freed. 1 or 0.
BOOL ExtDeviceModeNTEx(HANDLE printer, LPCWSTR deviceName, const DEVMODEW* callerDm, DWORD callerSize,
                       PSDEVMODE* outDm, PRINTERDATA** printerDataOut, PPDOBJ* ppd, DWORD mode);
// ExtDeviceModeNTEx for a caller's record whose size only its header states.
BOOL ExtDeviceModeNT(HANDLE printer, LPCWSTR deviceName, const DEVMODEW* callerDm, PSDEVMODE* outDm,
                     PRINTERDATA** printerDataOut, PPDOBJ* ppd, DWORD mode);
// A stored or handed-over record of `size` bytes copied into a zeroed
// 1804-byte record (at most what the header says it holds); FALSE when its
// header cannot be read.
BOOL CopySourceDevMode(const BYTE* bytes, DWORD size, PSDEVMODE* out);
// The name as ANSI for a trace line: at most `size` - 1 characters, others
// than ASCII as '?', always terminated; "(null)" for a null name.
void NarrowForTrace(LPCWSTR text, char* out, size_t size);
