// Stand-in of the profile half of VJKEW1PU: saved profiles are files of the
// state folder (vjkew1pu-profiles/<n>.txt with the flags and the name,
// <n>.bin with the DCD block), so they outlive the DLL between calls; every
// call is one line of VJKEW1PU.txt, and VJKEW1PU-prof.txt scripts answers
// (see README.md).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "byteorder.h"
#include "outside/support/profilefiles.h"
#include "outside/support/statelog.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

constexpr char kCallFile[] = "VJKEW1PU.txt";
constexpr char kScriptFile[] = "VJKEW1PU-prof.txt";
constexpr DWORD kNotFound = 2;
constexpr DWORD kIdMark = 0x1F1;  // second word of every identifier this stand-in hands out

typedef DWORD(WINAPI* ENUMCALLBACK)(LPVOID context, LPBYTE profile);

template <typename T>
T* PointerAt(const BYTE* record, size_t at) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(Get32Le(record + at)));
}
std::string TextAt(const BYTE* record, size_t at) {
  const char* text = PointerAt<const char>(record, at);
  return text != nullptr ? text : "(null)";
}

constexpr char kProfileFolder[] = "vjkew1pu-profiles";
std::string PathOf(DWORD number, const char* extension) {
  return SavedProfilePath(kProfileFolder, number, extension);
}

// The value the script file gives `key` ("<key> <number>" lines); false
// when it gives none.
bool Scripted(const char* key, DWORD* value) {
  std::ifstream file(std::string(PlatStateDir()) + "/" + kScriptFile);
  std::string word;
  unsigned long number = 0;
  while (file >> word >> number) {
    if (word == key) {
      *value = static_cast<DWORD>(number);
      return true;
    }
  }
  return false;
}

void Record(const char* exportName, const BYTE* record, size_t size, const std::string& strings, DWORD result) {
  char answer[12];
  snprintf(answer, sizeof(answer), "%lu", static_cast<unsigned long>(result));
  AppendStateLine(kCallFile, {exportName, HexBytes(record, size).c_str(), strings.c_str(), answer});
}

using Profile = SavedProfile;

bool Load(DWORD number, Profile* profile) { return LoadSavedProfile(kProfileFolder, number, profile); }
void Store(const Profile& profile) { StoreSavedProfile(kProfileFolder, profile); }
std::vector<Profile> All() { return AllSavedProfiles(kProfileFolder); }

void PutId(BYTE* at, DWORD number) {
  Put32Le(at, number);
  Put32Le(at + 4, kIdMark);
  Put32Le(at + 8, 0);
  Put32Le(at + 12, 0);
}

bool OfId(const BYTE* id, Profile* profile) {
  if (Get32Le(id + 4) != kIdMark || Get32Le(id + 8) != 0 || Get32Le(id + 12) != 0) return false;
  return Load(Get32Le(id), profile);
}

bool Fits(const BYTE* record, DWORD size) { return record != nullptr && Get32Le(record) == size && Get32Le(record + 4) == 1; }

// A scripted answer for the export, recorded; false when it is to work.
bool Refused(const char* exportName, const BYTE* record, size_t size, DWORD* result) {
  if (!Scripted(exportName, result)) return false;
  Record(exportName, record, size, "scripted", *result);
  return true;
}

}  // namespace

// Saves a new profile: the block (60, size at 68) and the name (84) under
// the next number, whose identifier is written at 12; the flags at 8 stay.
TVR_EXPORT DWORD WINAPI WritePerProfile(BYTE* record) {
  DWORD result = 0;
  if (!Fits(record, 92)) return ERROR_INVALID_PARAMETER;
  if (Refused("WritePerProfile", record, 92, &result)) return result;
  const BYTE* block = PointerAt<const BYTE>(record, 60);
  DWORD size = Get32Le(record + 68);
  Profile profile;
  profile.number = 1;
  for (const Profile& other : All()) profile.number = other.number + 1;
  profile.word = Get32Le(record + 8);
  profile.name = TextAt(record, 84);
  if (block != nullptr) profile.block.assign(reinterpret_cast<const char*>(block), size);
  Store(profile);
  PutId(record + 12, profile.number);
  Record("WritePerProfile", record, 92, TextAt(record, 56) + "|" + TextAt(record, 72) + "|" + TextAt(record, 76) + "|" + profile.name, 0);
  return 0;
}

// Lists the profiles: the callback (16) with its context (20) and a 96-byte
// profile record (flags at 8, identifier at 12, name pointer at 80) for each;
// stops at the first callback answer that is not 0.
TVR_EXPORT DWORD WINAPI EnumPerProfs(BYTE* record) {
  DWORD result = 0;
  if (!Fits(record, 24)) return ERROR_INVALID_PARAMETER;
  if (Refused("EnumPerProfs", record, 24, &result)) return result;
  auto callback = reinterpret_cast<ENUMCALLBACK>(static_cast<uintptr_t>(Get32Le(record + 16)));
  LPVOID context = PointerAt<void>(record, 20);
  std::vector<Profile> profiles = All();
  for (const Profile& profile : profiles) {
    BYTE entry[96] = {};
    Put32Le(entry, sizeof(entry));
    Put32Le(entry + 4, 1);
    Put32Le(entry + 8, profile.word);
    PutId(entry + 12, profile.number);
    Put32Le(entry + 80, static_cast<DWORD>(reinterpret_cast<uintptr_t>(profile.name.c_str())));
    if (callback != nullptr && callback(context, entry) != 0) break;
  }
  Record("EnumPerProfs", record, 24, TextAt(record, 8), 0);
  return 0;
}

TVR_EXPORT DWORD WINAPI EnumSpecificPerProf(BYTE*) { return ERROR_CALL_NOT_IMPLEMENTED; }
TVR_EXPORT DWORD WINAPI DrvProfileWizard(BYTE*) { return ERROR_CALL_NOT_IMPLEMENTED; }

// The block of a profile (identifier at 16) in two calls: the size into 40
// when the buffer (36) is null, then the bytes.
TVR_EXPORT DWORD WINAPI GetPerProf(BYTE* record) {
  DWORD result = 0;
  if (!Fits(record, 44)) return ERROR_INVALID_PARAMETER;
  if (Refused("GetPerProf", record, 44, &result)) return result;
  Profile profile;
  if (!OfId(record + 16, &profile)) result = kNotFound;
  BYTE* buffer = PointerAt<BYTE>(record, 36);
  if (result == 0) {
    DWORD room = Get32Le(record + 40);
    Put32Le(record + 40, static_cast<DWORD>(profile.block.size()));
    if (buffer != nullptr && room < profile.block.size()) result = ERROR_INSUFFICIENT_BUFFER;
    else if (buffer != nullptr) memcpy(buffer, profile.block.data(), profile.block.size());
  }
  Record("GetPerProf", record, 44, TextAt(record, 8) + "|" + TextAt(record, 32), result);
  return result;
}

// Deletes the profile of the identifier at 20.
TVR_EXPORT DWORD WINAPI DeletePerProf(BYTE* record) {
  DWORD result = 0;
  if (!Fits(record, 40)) return ERROR_INVALID_PARAMETER;
  if (Refused("DeletePerProf", record, 40, &result)) return result;
  Profile profile;
  if (!OfId(record + 20, &profile)) {
    result = kNotFound;
  } else {
    std::remove(PathOf(profile.number, ".txt").c_str());
    std::remove(PathOf(profile.number, ".bin").c_str());
  }
  Record("DeletePerProf", record, 40, TextAt(record, 12) + "|" + TextAt(record, 36), result);
  return result;
}

// Rewrites the profile of the identifier at 20 with the block (104, size at
// 108) and the name (36).
TVR_EXPORT DWORD WINAPI ChangePerProf(BYTE* record) {
  DWORD result = 0;
  if (!Fits(record, 140)) return ERROR_INVALID_PARAMETER;
  if (Refused("ChangePerProf", record, 140, &result)) return result;
  Profile profile;
  if (!OfId(record + 20, &profile)) {
    result = kNotFound;
  } else {
    const BYTE* block = PointerAt<const BYTE>(record, 104);
    if (block != nullptr) profile.block.assign(reinterpret_cast<const char*>(block), Get32Le(record + 108));
    profile.name = TextAt(record, 36);
    Store(profile);
  }
  Record("ChangePerProf", record, 140, TextAt(record, 8) + "|" + TextAt(record, 36) + "|" + TextAt(record, 96), result);
  return result;
}

// The answer word (16): 1 when the script sets "max" to 1, else 0.
TVR_EXPORT DWORD WINAPI DoesMaxPerProfsExist(BYTE* record) {
  DWORD result = 0;
  if (!Fits(record, 20)) return ERROR_INVALID_PARAMETER;
  if (Refused("DoesMaxPerProfsExist", record, 20, &result)) return result;
  DWORD full = 0;
  Scripted("max", &full);
  Put32Le(record + 16, full);
  Record("DoesMaxPerProfsExist", record, 20, TextAt(record, 8), 0);
  return 0;
}
