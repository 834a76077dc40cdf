// Stand-in of the PCL driver's bidirectional query VJKEW2BJ: it answers a
// fixed set of media codes as the printer's loaded media, and records every
// call as one line of <state folder>/vjkew2bj.txt
// ("GetDrvNPAData\t<this module's path>\t<device>\t<port>\t<kind>\t<flags>",
// "FreeDrvNPAData\t<this module's path>").
#include <cstdio>
#include <cstring>

#include "outside/support/statelog.h"
#include "win/windows.h"

namespace {

constexpr char kLogFile[] = "vjkew2bj.txt";
// The answer block: the record count at byte 128, the address of the
// records at byte 132; each record is 64 bytes with its media code at 38.
constexpr size_t kCountOffset = 128, kRecordsOffset = 132, kHeadSize = 136;
constexpr size_t kRecordSize = 64, kCodeOffset = 38;
// The media the stand-in printer has loaded, in tray order: A4 (22), Letter
// (1), A4 again, a code without a paper (99), Legal (7), envelope #9 (129).
constexpr WORD kLoadedMedia[] = {22, 1, 22, 99, 7, 129};

HMODULE gModule = nullptr;

// This module's path, for the call records.
const char* ModulePath(char* path, DWORD size) {
  path[0] = '\0';
  if (gModule != nullptr) GetModuleFileNameA(gModule, path, size);
  return path;
}

}  // namespace

TVR_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) gModule = module;
  return TRUE;
}

// Asks the printer on `port` for its data of `kind`; answers 0 with a block
// in *data that FreeDrvNPAData releases, or 1 with *data NULL when no block
// was asked for.
TVR_EXPORT DWORD WINAPI GetDrvNPAData(LPCSTR device, LPCSTR port, DWORD kind, LPVOID* data, DWORD flags) {
  char path[MAX_PATH + 1];
  char kindText[16], flagsText[16];
  std::snprintf(kindText, sizeof kindText, "%lu", static_cast<unsigned long>(kind));
  std::snprintf(flagsText, sizeof flagsText, "%lu", static_cast<unsigned long>(flags));
  AppendStateLine(kLogFile, {"GetDrvNPAData", ModulePath(path, sizeof path), device, port, kindText, flagsText});
  if (data == nullptr) return 1;
  constexpr size_t kCount = sizeof kLoadedMedia / sizeof kLoadedMedia[0];
  auto* block = new BYTE[kHeadSize + kCount * kRecordSize]();
  BYTE* records = block + kHeadSize;
  const DWORD count = kCount;
  std::memcpy(block + kCountOffset, &count, sizeof count);
  std::memcpy(block + kRecordsOffset, &records, sizeof records);
  for (size_t i = 0; i < kCount; ++i) std::memcpy(records + i * kRecordSize + kCodeOffset, &kLoadedMedia[i], 2);
  *data = block;
  return 0;
}

// Releases a block of GetDrvNPAData; NULL is ignored.
TVR_EXPORT void WINAPI FreeDrvNPAData(LPVOID data) {
  char path[MAX_PATH + 1];
  AppendStateLine(kLogFile, {"FreeDrvNPAData", ModulePath(path, sizeof path)});
  delete[] static_cast<BYTE*>(data);
}
