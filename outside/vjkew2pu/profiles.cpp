// Stand-in of the profile half of VJKEW2PU: saved profiles are kept as files
// of the state folder (vjkew2pu-profiles/<number>.txt with the kind and name,
// <number>.bin with the block), so they outlive the DLL between calls; every
// call is one line of vjkew2pu.txt, and vjkew2pu-fail.txt makes an export
// answer a chosen result (see README.md).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "outside/support/profilefiles.h"
#include "outside/support/statelog.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

constexpr char kLogFile[] = "vjkew2pu.txt";
constexpr char kFailFile[] = "vjkew2pu-fail.txt";
constexpr DWORD kNotFound = 2;

typedef LONG(WINAPI* ENUMCALLBACK)(LPVOID data, LPBYTE entry);

DWORD Word(const BYTE* record, size_t offset) {
  DWORD value = 0;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}
void SetWord(BYTE* record, size_t offset, DWORD value) { std::memcpy(record + offset, &value, sizeof value); }
template <typename T>
T* Pointer(const BYTE* record, size_t offset) {
  T* pointer = nullptr;
  std::memcpy(&pointer, record + offset, sizeof pointer);
  return pointer;
}
void SetPointer(BYTE* record, size_t offset, const void* pointer) {
  std::memcpy(record + offset, &pointer, sizeof pointer);
}
std::string Text(const BYTE* record, size_t offset) {
  const char* text = Pointer<const char>(record, offset);
  return text != nullptr ? text : "(null)";
}

constexpr char kProfileFolder[] = "vjkew2pu-profiles";
// The host path of profile `number`'s file of `extension`.
std::string PathOf(DWORD number, const char* extension) {
  return SavedProfilePath(kProfileFolder, number, extension);
}

// The result vjkew2pu-fail.txt sets for `name` ("<export> <result>" lines);
// false when the export is to work.
bool ScriptedFailure(const char* name, DWORD* result) {
  std::ifstream file(std::string(PlatStateDir()) + "/" + kFailFile);
  std::string exportName;
  unsigned long value = 0;
  while (file >> exportName >> value)
    if (exportName == name) {
      *result = static_cast<DWORD>(value);
      return true;
    }
  return false;
}

using Profile = SavedProfile;

bool LoadProfile(DWORD number, Profile* profile) { return LoadSavedProfile(kProfileFolder, number, profile); }
void StoreProfile(const Profile& profile) { StoreSavedProfile(kProfileFolder, profile); }
std::vector<Profile> AllProfiles() { return AllSavedProfiles(kProfileFolder); }

// The profile of a 16-byte id: its first word is the number, the rest zero.
bool ProfileOfId(const BYTE* id, Profile* profile) {
  if (Word(id, 4) != 0 || Word(id, 8) != 0 || Word(id, 12) != 0) return false;
  return LoadProfile(Word(id, 0), profile);
}

// The entry handed to an enumeration callback: the layout of the driver's
// built-in entries, with the profile's kind, id and name.
LONG Offer(const Profile& p, const char* printer, ENUMCALLBACK callback, LPVOID data) {
  BYTE entry[96] = {};
  SetWord(entry, 0, sizeof entry);
  SetWord(entry, 4, 1);
  SetWord(entry, 8, p.word);
  SetWord(entry, 12, p.number);
  SetPointer(entry, 68, printer);
  SetPointer(entry, 80, p.name.c_str());
  return callback != nullptr ? callback(data, entry) : 0;
}

bool Selected(DWORD kind, DWORD selector) { return (selector == 9 && (kind & 1) != 0) || (selector == 10 && (kind & 2) != 0); }

DWORD WriteProfile(BYTE* record) {
  if (Word(record, 0) != 92 || Word(record, 4) != 1) return ERROR_INVALID_PARAMETER;
  const BYTE* block = Pointer<const BYTE>(record, 60);
  const DWORD size = Word(record, 68);
  if (block == nullptr || size == 0) return ERROR_INVALID_PARAMETER;
  Profile p;
  p.number = 1;
  for (const Profile& other : AllProfiles()) p.number = other.number + 1;
  p.word = Word(record, 8);
  p.name = Pointer<const char>(record, 84) != nullptr ? Pointer<const char>(record, 84) : "";
  p.block.assign(reinterpret_cast<const char*>(block), size);
  StoreProfile(p);
  std::memset(record + 12, 0, 16);
  SetWord(record, 12, p.number);
  return 0;
}

DWORD ChangeProfile(const BYTE* record) {
  if (Word(record, 0) != 140 || Word(record, 4) != 1) return ERROR_INVALID_PARAMETER;
  Profile p;
  if (!ProfileOfId(record + 20, &p)) return kNotFound;
  const DWORD mask = Word(record, 40);
  if (mask == 0x1FFC) {
    const BYTE* block = Pointer<const BYTE>(record, 104);
    const DWORD size = Word(record, 108);
    if (block == nullptr || size == 0) return ERROR_INVALID_PARAMETER;
    p.block.assign(reinterpret_cast<const char*>(block), size);
  } else if (mask == 0x3C7C) {
    const char* name = Pointer<const char>(record, 124);
    p.name = name != nullptr ? name : "";
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  StoreProfile(p);
  return 0;
}

DWORD GetProfile(BYTE* record) {
  if (Word(record, 0) != 44 || Word(record, 4) != 1) return ERROR_INVALID_PARAMETER;
  Profile p;
  if (!ProfileOfId(record + 16, &p)) return kNotFound;
  BYTE* buffer = Pointer<BYTE>(record, 36);
  const DWORD room = Word(record, 40);
  SetWord(record, 40, static_cast<DWORD>(p.block.size()));
  if (buffer == nullptr) return 0;
  if (room < p.block.size()) return ERROR_INSUFFICIENT_BUFFER;
  std::memcpy(buffer, p.block.data(), p.block.size());
  return 0;
}

DWORD DeleteProfile(const BYTE* record) {
  if (Word(record, 0) != 40 || Word(record, 4) != 1) return ERROR_INVALID_PARAMETER;
  Profile p;
  if (!ProfileOfId(record + 20, &p)) return kNotFound;
  std::remove(PathOf(p.number, ".txt").c_str());
  std::remove(PathOf(p.number, ".bin").c_str());
  return 0;
}

DWORD EnumProfiles(const BYTE* record, bool specific) {
  if (Word(record, 0) != (specific ? 44u : 24u) || Word(record, 4) != 1) return ERROR_INVALID_PARAMETER;
  const char* printer = Pointer<const char>(record, 8);
  const DWORD selector = Word(record, 12);
  auto callback = Pointer<void>(record, specific ? 36 : 16);
  LPVOID data = Pointer<void>(record, specific ? 40 : 20);
  ENUMCALLBACK call = reinterpret_cast<ENUMCALLBACK>(callback);
  LONG result = 0;
  if (specific) {
    Profile p;
    if (!ProfileOfId(record + 16, &p) || !Selected(p.word, selector)) return kNotFound;
    return static_cast<DWORD>(Offer(p, printer, call, data));
  }
  for (const Profile& p : AllProfiles())
    if (Selected(p.word, selector)) result = Offer(p, printer, call, data);
  return static_cast<DWORD>(result);
}

// Runs one export: the scripted result when vjkew2pu-fail.txt names it, else
// `work`; logs the call with the record as it came in.
template <typename Work>
DWORD Run(const char* name, BYTE* record, size_t size, const std::string& texts, Work work) {
  const std::string before = record != nullptr ? HexBytes(record, size) : std::string("(null)");
  DWORD result = ERROR_INVALID_PARAMETER;
  if (!ScriptedFailure(name, &result) && record != nullptr) result = work(record);
  char answer[16];
  std::snprintf(answer, sizeof answer, "%lu", static_cast<unsigned long>(result));
  AppendStateLine(kLogFile, {name, before.c_str(), texts.c_str(), answer});
  return result;
}

std::string Texts(const BYTE* record, std::initializer_list<size_t> offsets) {
  std::string out;
  if (record == nullptr) return out;
  for (size_t offset : offsets) out += (out.empty() ? "" : "|") + Text(record, offset);
  return out;
}

}  // namespace

// Saves a new profile from a WritePerProfile record (92 bytes); its id comes
// back at bytes 12-27.
TVR_EXPORT DWORD WINAPI WritePerProfile(BYTE* record) {
  return Run("WritePerProfile", record, 92, Texts(record, {56, 72, 76, 80, 84}), WriteProfile);
}
// Replaces a profile's block (mask 0x1FFC) or renames it (0x3C7C).
TVR_EXPORT DWORD WINAPI ChangePerProf(BYTE* record) {
  return Run("ChangePerProf", record, 140, Texts(record, {8, 96, 112, 116, 120, 124}),
             [](BYTE* r) { return ChangeProfile(r); });
}
// Hands out a profile's block in two calls (size, then data).
TVR_EXPORT DWORD WINAPI GetPerProf(BYTE* record) {
  return Run("GetPerProf", record, 44, Texts(record, {8}), GetProfile);
}
TVR_EXPORT DWORD WINAPI DeletePerProf(BYTE* record) {
  return Run("DeletePerProf", record, 40, Texts(record, {12}), [](BYTE* r) { return DeleteProfile(r); });
}
// Offers each profile of the selector (9: kind bit 0, 10: kind bit 1).
TVR_EXPORT DWORD WINAPI EnumPerProfs(BYTE* record) {
  return Run("EnumPerProfs", record, 24, Texts(record, {8}), [](BYTE* r) { return EnumProfiles(r, false); });
}
TVR_EXPORT DWORD WINAPI EnumSpecificPerProf(BYTE* record) {
  return Run("EnumSpecificPerProf", record, 44, Texts(record, {8}), [](BYTE* r) { return EnumProfiles(r, true); });
}
