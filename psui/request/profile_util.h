// Profiles: the binding of the profile utility DLL and the records passed to
// it, the profile nodes of the settings tree, the most-recently-used list of
// the printer's per-user key ("MRU_PROFILES") and the loading of a profile
// into the sheet's settings with the marks it leaves in the PSDEVMODE.
#pragma once

#include "common/mrulist.h"
#include "psui/core/uidata.h"
#include "psui/request/routines2_nodes.h"
#include "win/windows.h"

// The profile utility's module and exports, in the order LoadKVNUtility
// fills them.
struct KVNUTILITY {
  HMODULE module;
  FARPROC DrvProfileWizard;
  FARPROC WritePerProfile;
  FARPROC EnumPerProfs;
  FARPROC EnumSpecificPerProf;
  FARPROC GetPerProf;
  FARPROC DeletePerProf;
  FARPROC ChangePerProf;
  FARPROC DoesMaxPerProfsExist;
};
static_assert(sizeof(KVNUTILITY) == 36);

// Identifiers of the two fixed profiles and the marks of a loaded profile.
inline constexpr DWORD kFactoryProfileWord = 1;
inline constexpr DWORD kInstalledProfileWord = 2;
inline constexpr DWORD kFixedProfileFlags = 5;
inline constexpr DWORD kFixedProfileMark = 5;
inline constexpr DWORD kUtilityProfileMark = 11;

// Loads the utility from the printer-driver directory ("\3\" above version 4,
// then "\2\", then the bare file name) and fills the table; 1 when all eight
// exports exist, else 0 with the module freed and the table cleared.
BOOL LoadKVNUtility(KVNUTILITY* table);
// Frees the module and clears the handle; 0 for a null table.
BOOL UnloadKVNUtility(KVNUTILITY* table);
// 1 when the printer opens with PRINTER_ACCESS_ADMINISTER.
BOOL Is_PowerOrAdmin(UIDATA* context);

// The fixed profiles and those of the utility under `node`; 1, or 0 when
// memory is short.
BOOL enumProfiles(UIDATA* context, UINODE* node);
// The utility's callback: the profile record (flags at 8, identifier at 12,
// ANSI name pointer at 80) as a node under `node`; 0 to go on, 1 for a
// missing argument, 3 when memory is short.
DWORD WINAPI EnumUserProfileCallback(LPVOID node, LPBYTE profile);

// 1 when the utility allows another profile of the kind.
BOOL canAddProfile(UIDATA* context, BOOL admin);
// Saves the sheet's settings as a new profile of the utility and adds its
// node under `node`; 1 when saved.
BOOL SaveProfile(UIDATA* context, LPCWSTR name, UINODE* node);
// Rewrites a profile of the utility with the sheet's settings; 1 when done.
BOOL ChangeProfile(UIDATA* context, LPCWSTR name, const BYTE identifier[16], DWORD flags);
// Loads a profile of the kind ("factory", "installed", "user", "admin") into
// the sheet's settings and sets the marks; 1 when loaded.
BOOL LoadProfile(UIDATA* context, LPCWSTR name, LPCWSTR kind, const BYTE identifier[16], DWORD flags);
// Deletes a profile of the utility; 1 when done.
BOOL DeleteProfile(UIDATA* context, LPCWSTR name, const BYTE identifier[16], DWORD flags);

// A new zeroed 128-byte list with its head (GlobalAlloc), or null.
PBYTE getBlankMruList();
// Moves the identifier to the front of the MRU list (counter: the first
// entry's plus 1) and sets the node's "lastUsed"; nothing when it is first
// already.
void UpdateMruList(UIDATA* context, UINODE* profileNode, const BYTE identifier[16]);
