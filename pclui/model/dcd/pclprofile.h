// The profile workers of the PCL driver: saved profiles are DCD blocks of
// document scope that the outside profile utility VJKEW2PU stores, lists,
// renames and deletes; the driver adds two built-in entries (the model's
// factory defaults and the installed defaults of "DCD_InstalledDocDefaults").
#pragma once

#include "pcldevmode.h"
#include "win/windows.h"

// Results of the workers besides 0 (done) and the utility's own results.
inline constexpr DWORD kProfileFailed = 3;
inline constexpr DWORD kProfileUtilityMissing = 11;
inline constexpr DWORD kProfileNoBlock = 34;
// The kind of the built-in entries, and their ids' first words.
inline constexpr DWORD kProfileKindBuiltIn = 4;
inline constexpr DWORD kProfileFactoryId = 1;
inline constexpr DWORD kProfileInstalledId = 2;
// Size of a built-in entry offered to an enumeration callback.
inline constexpr DWORD kProfileEntrySize = 96;

// An enumeration callback: called as callback(data, entry record); its
// result is the enumeration's.
typedef LONG(WINAPI* PROFILEENUMPROC)(LPVOID data, LPBYTE entry);

// Each worker takes the printer's full name in ANSI (`printer`), binds the
// utility's export by name from VJKEW2PU.DLL beside this DLL for the one
// call and frees it again. `id` is the 16-byte profile id. A missing DLL or
// export answers 3 without a message, except for a load.

// Saves a new profile of `devmode` (a block of `scopeMask`); 0 with the
// utility's id copied into `id`, 3 or 24 when the block could not be made,
// 34 when it was empty, else the utility's result.
DWORD WritePclProfile(LPCSTR printer, const PCLDEVMODE* devmode, DWORD kind, LPBYTE id, DWORD value1, DWORD value2,
                      DWORD scopeMask, HANDLE printerHandle);
// Replaces the settings of profile `id` with a new block of `devmode`.
DWORD ChangePclProfile(LPCSTR printer, const PCLDEVMODE* devmode, DWORD kind, LPBYTE id, DWORD value1,
                       DWORD value2, DWORD scopeMask, HANDLE printerHandle);
// Renames profile `id` to `newName` (the caller's value); `devmode` gives
// the driver and model names.
DWORD RenamePclProfile(LPCSTR printer, const PCLDEVMODE* devmode, DWORD kind, const BYTE* id, DWORD newName);
DWORD DeletePclProfile(LPCSTR printer, DWORD kind, const BYTE* id, DWORD value1);
// Fetches the block of profile `id` in two calls and applies it to
// `devmode` (printer configuration not updated): 0 applied, 3 not, 11 when
// the DLL or its export is missing (a warning box without owner was shown).
DWORD LoadPclProfile(LPCSTR printer, DWORD kind, const BYTE* id, DWORD value1, DWORD scopeMask, PCLDEVMODE* devmode,
                     HANDLE printerHandle);
// Applies printer data "DCD_InstalledDocDefaults" (printer configuration
// updated): 0 applied, 3 when it is absent, empty, unreadable (the stored
// value is kept) or applies nothing.
DWORD ApplyInstalledDocDefaults(LPCSTR printer, DWORD scopeMask, PCLDEVMODE* devmode, HANDLE printerHandle);
// Offers the built-in entries (flags bit 2, as `id` allows) and the saved
// profiles (bit 0: selector 9, bit 1: selector 10; all of them for an id of
// zeros or a null id, else the one of `id`) to `callback`. The last callback
// or utility result; 3 when nothing was called or the utility is missing.
// The entries' display names live in buffers of this call, valid while the
// callback runs.
DWORD EnumPclProfiles(LPCSTR printer, DWORD flags, const BYTE* id, DWORD value, PROFILEENUMPROC callback,
                      LPVOID data, WORD dialogChoice, HANDLE printerHandle);
