// Saved profiles of the profile-utility stand-ins as files of the state folder.
#include "outside/support/profilefiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "win/plat.h"

namespace {

std::string FolderOf(const char* folder) { return std::string(PlatStateDir()) + "/" + folder; }

}  // namespace

std::string SavedProfilePath(const char* folder, DWORD number, const char* extension) {
  // snprintf, not std::to_string, which would make a DLL export a library table.
  char name[32];
  // Number 7 with ".txt" gives "/7.txt"; slash, ten digits and terminator leave 20 characters for
  // the extension, and a longer one is cut.
  std::snprintf(name, sizeof name, "/%lu%s", static_cast<unsigned long>(number), extension);
  return FolderOf(folder) + name;
}

bool LoadSavedProfile(const char* folder, DWORD number, SavedProfile* profile) {
  std::ifstream info(SavedProfilePath(folder, number, ".txt"));
  if (!info) return false;
  profile->number = number;
  info >> profile->word;
  // Drops the newline that >> leaves after the word; without this getline would stop at once and
  // give an empty name.
  info.ignore(1);
  std::getline(info, profile->name);
  // Cleared before the early return below, so a reused profile keeps no old block when there is no
  // .bin file.
  profile->block.clear();
  FILE* data = std::fopen(SavedProfilePath(folder, number, ".bin").c_str(), "rb");
  if (data == nullptr) return true;
  char chunk[4096];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, data)) > 0;) profile->block.append(chunk, got);
  std::fclose(data);
  return true;
}

void StoreSavedProfile(const char* folder, const SavedProfile& profile) {
  // The result is ignored because the call also fails when the folder already exists.
  mkdir(FolderOf(folder).c_str(), 0777);
  std::ofstream(SavedProfilePath(folder, profile.number, ".txt")) << profile.word << "\n" << profile.name << "\n";
  std::ofstream data(SavedProfilePath(folder, profile.number, ".bin"), std::ios::binary | std::ios::trunc);
  data.write(profile.block.data(), static_cast<std::streamsize>(profile.block.size()));
}

std::vector<SavedProfile> AllSavedProfiles(const char* folder) {
  std::vector<SavedProfile> profiles;
  // Probes each number in turn, so gaps left by missing profiles are skipped.
  for (DWORD number = 1; number < 1000; ++number) {
    SavedProfile profile;
    if (LoadSavedProfile(folder, number, &profile)) profiles.push_back(profile);
  }
  return profiles;
}

std::string HexBytes(const BYTE* record, size_t size) {
  std::string out;
  // Two digits and the terminator; bytes 0x0A, 0xFF come out as "0AFF".
  char byte[4];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(byte, sizeof byte, "%02X", record[i]);
    out += byte;
  }
  return out;
}
