// The per-user store of a PCL printer: the printer's key under
// HKCU\Software\Torvane\Printers (HKU\.DEFAULT\... for the default user),
// named after the printer with backslashes turned into commas, the reads of
// its values, and the move of a printer's key when the printer is renamed.
#pragma once

#include "win/windows.h"

// The list key under which every printer's per-user key lives.
inline constexpr WCHAR kPclUserPrintersKey[] = u"Software\\Torvane\\Printers";
// The same for the default user, under HKEY_USERS.
inline constexpr WCHAR kPclDefaultUserPrintersKey[] = u".DEFAULT\\Software\\Torvane\\Printers";
// Units of the key-path buffer of OpenPclUserRegKey (530 bytes): at most 264
// characters and the terminator.
inline constexpr int kPclUserKeyPathUnits = 265;

// The printer's information at `level`, read through TvrGetPrinter (size
// first) into a GlobalAlloc block that the caller frees; NULL when it cannot
// be read or allocated.
LPVOID GetPrinterInfoAlloc(HANDLE printer, DWORD level);

// A GlobalAlloc copy of the wide printer name with every backslash turned
// into a comma (a network name \\server\printer gives ,,server,printer), fit
// to be one registry key name; the caller frees it. NULL for a NULL or empty
// name, or when it cannot be allocated.
LPWSTR MakePrinterKeyName(LPCWSTR printerName);

// Creates or opens with KEY_ALL_ACCESS the per-user key of the printer whose
// key name (MakePrinterKeyName) is `keyName`, under `root`, which must be
// HKEY_CURRENT_USER or HKEY_USERS (the default user). Answers 1 with the key
// in *key (the caller closes it), or 0 with *key NULL: for another root, a
// NULL or empty key name (ERROR_INVALID_PARAMETER), or a registry failure.
// When `path` is given it receives the key's path under the root, at most
// 264 characters, in its kPclUserKeyPathUnits units. `printer` is not used.
BOOL OpenPclUserRegKey(HANDLE printer, HKEY root, PHKEY key, LPCWSTR keyName, LPWSTR path);

// Reads the value `valueName` (RegQueryValueExA) of the per-user key, for
// HKEY_CURRENT_USER only: of the open `key`, or, when `key` is NULL, of the
// printer's key `keyName` opened for reading and closed again (a missing key
// is not created). Answers a GlobalAlloc block with the value's bytes that
// the caller frees and its size in *size, or NULL with *size 0 when the
// value is absent, empty or unreadable.
LPBYTE GetPclUserRegValue(HANDLE printer, HKEY root, HKEY key, LPDWORD size, LPCSTR valueName, LPCWSTR keyName);

// Moves the per-user key of a renamed printer: opens
// HKCU\Software\Torvane\Printers\<old> for reading, creates ...\<new>, copies
// every value (name, type, data), reports each copied value to the uninstall
// log (section "Printer " and the new name; "hkcu", the new key path and the
// value name, then the key path alone) and deletes the old key. Both names
// are made key names as MakePrinterKeyName does. Answers 1 when moved; 0
// when a name is NULL or empty, the old key does not exist, the new one
// cannot be created, or a value could not be copied (the old key is then
// kept, so nothing is lost). Renaming a printer to its own name moves
// nothing and answers whether its key exists.
BOOL RenameCUSec(LPCWSTR newName, LPCWSTR oldName);

// The record that the configuration utility hands to Rename: the old and the
// new printer name (ANSI) at bytes 8 and 12.
typedef struct _DRVCFGRENAME {
  DWORD head[2];
  LPCSTR oldName;
  LPCSTR newName;
} DRVCFGRENAME, *PDRVCFGRENAME;
static_assert(sizeof(DRVCFGRENAME) == 16 && offsetof(DRVCFGRENAME, oldName) == 8);
static_assert(offsetof(DRVCFGRENAME, newName) == 12);

// Export for the configuration utility: widens both names of the record (at
// most 255 characters each) and answers RenameCUSec(new, old); 0 for a NULL
// record.
TVR_EXPORT BOOL WINAPI Rename(PDRVCFGRENAME record);
