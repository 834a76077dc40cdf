// The configuration-utility exports of the driver. Every record is the
// utility's, with 32-bit fields and pointers at fixed offsets; all strings in
// them are ANSI.
#pragma once

#include "win/windows.h"

// Fills the support record: constants, whether the caller may configure (a
// record of version 3 or later: its printer opens for administration; older
// ones: the caller is in Administrators or Power Users) and, from version 3,
// whether the tested name at 692 is empty (1), names the maker (2) or not
// (3). 0, or 1 for a null record.
TVR_EXPORT DWORD WINAPI EnumDrvCfgSupport(BYTE* record);
// A block of the mask at 16 from the PSDEVMODE at 8 for the printer named at
// 20, handed out at 1712 (GlobalAlloc, the caller frees) with its size at
// 1716: 0, 1 missing field, 3 printer not opened or no settings, 24 no block.
TVR_EXPORT DWORD WINAPI ConvertPrtIntoDCD(BYTE* record);
// Applies the block at 72 (size at 76) to the PSDEVMODE at 16 and the printer
// named at 8, saves both and makes them the spooler's default: 0, 1 missing
// field, 17 printer not opened, 36 no PPD, 37 no properties, 38 block not
// opened, 39 not a DCD block.
TVR_EXPORT DWORD WINAPI Kvn2DrvForceDCDIntoPrtObj(BYTE* record);
// Deletes the per-user keys of the printer named at 8 and, when the profile
// utility says it was the last of its kind, the shared per-user lists; 0.
TVR_EXPORT DWORD WINAPI TvrDrvDeletePrtObj(BYTE* record);
// Moves the per-user key of the name at 8 to the name at 12: 1 when moved.
TVR_EXPORT DWORD WINAPI Rename(BYTE* record);
// Copies the printer data of one printer into another's registry key: 1 when
// the source could be opened.
TVR_EXPORT DWORD WINAPI RenameLMSec(LPCWSTR targetPrinter, LPCWSTR sourcePrinter);
// The profile utility's checks: 1 when it answers 0 for the printer name, 0
// otherwise or without the DLL or the export.
TVR_EXPORT DWORD WINAPI DrvIsLastObjectOfThisDriverName(LPCSTR name);
TVR_EXPORT DWORD WINAPI DrvIsLastObjectOfThisDataFile(LPCSTR name);
TVR_EXPORT DWORD WINAPI DrvIsLastPSObject(LPCSTR name);
TVR_EXPORT DWORD WINAPI DrvIsLastCustomObject(LPCSTR name);

// Copies every value of the old name's per-user key into a new key of the
// new name, then deletes the old key (kept when a copy failed). TRUE when
// moved; FALSE without an old key (nothing is created then).
BOOL RenameCUSec(LPCWSTR newName, LPCWSTR oldName);
// Deletes the binary PPD cache of the printer's data file once it is no
// longer used; not bound yet: FALSE, deleting nothing.
BOOL LastObjectOfThisDataFile_Delete(LPCSTR name);
