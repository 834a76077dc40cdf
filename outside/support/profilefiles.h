// Saved profiles of the profile-utility stand-ins: each profile is two files
// of a folder in the platform's state folder (<n>.txt with its kind or flags
// word and its name, <n>.bin with its block), so profiles outlive the DLL
// between calls; and the hexadecimal form of a record for call lines.
#pragma once

#include <string>
#include <vector>

#include "win/windows.h"

struct SavedProfile {
  DWORD number = 0;
  DWORD word = 0;  // the profile's kind or flags, as its utility keeps them
  std::string name;
  std::string block;  // the bytes of the DCD block
};

// Profile `number` of <state>/<folder>; false when it has no .txt file (a
// missing .bin file is an empty block).
bool LoadSavedProfile(const char* folder, DWORD number, SavedProfile* profile);
// Writes both files of `profile` (making the folder).
void StoreSavedProfile(const char* folder, const SavedProfile& profile);
// The profiles numbered 1 to 999 that exist, in number order.
std::vector<SavedProfile> AllSavedProfiles(const char* folder);
// The host path of profile `number`'s file of `extension` (".txt", ".bin").
std::string SavedProfilePath(const char* folder, DWORD number, const char* extension);
// `size` bytes of `record` as upper-case hexadecimal pairs.
std::string HexBytes(const BYTE* record, size_t size);
