// The profile service of the PCL property sheets: one entry for the eight
// profile operations (request types 26 to 33) over the sheet context.
#pragma once

#include "pclui/interface/pcluidata.h"
#include "win/windows.h"

// The 36-byte request of the dialog DLL: 16-bit size 36, the sheet's
// option-record list, the profile kind (for type 32 the enumeration flags),
// the 16-byte profile id and two caller values for the profile utility.
inline constexpr size_t kProfileRequestSize = 36;
inline constexpr size_t kProfileRequestList = 4, kProfileRequestKind = 8, kProfileRequestId = 12;
inline constexpr size_t kProfileRequestValue1 = 28, kProfileRequestValue2 = 32;
// The enumeration callback record of type 32: the callback at 4, its data
// at 8.
inline constexpr size_t kProfileCallbackProc = 4, kProfileCallbackData = 8;

// Request types.
inline constexpr DWORD kProfileFactoryDefaults = 26, kProfileInstalledDefaults = 27, kProfileLoad = 28;
inline constexpr DWORD kProfileSave = 29, kProfileChange = 30, kProfileDelete = 31, kProfileEnumerate = 32;
inline constexpr DWORD kProfileRename = 33;

// Carries out request `type` for the sheet `context`: 26 fills the sheet's
// option records with the model's defaults, 27 with the installed defaults,
// 28 with a saved profile (then drops a duplex mode the printer cannot
// print), 29 saves and 30 changes a profile of the sheet's settings, 31
// deletes and 33 renames one, 32 enumerates the built-in entries and the
// saved profiles through `callbackRecord`. The option records change only
// when the operation succeeded; a save writes the utility's id into the
// request. 0 success; 3 when the printer information, memory or the
// request is missing or the utility refuses; 34 when no block could be
// made; 11 when the utility is missing during a load; else the utility's
// own result.
DWORD ProfileRequest(PCLUIDATA* context, DWORD type, LPBYTE request, const BYTE* callbackRecord);
