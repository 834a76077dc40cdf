// Stand-in of the profile and configuration utility DLL VJKEW1PU: GetDCD hands
// out the bytes of <state folder>/VJKEW1PU-dcd.bin in the two-call protocol
// (size, then data); the IsLast... checks answer from VJKEW1PU-last.txt. Each
// call is recorded as a line of <state folder>/VJKEW1PU.txt.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "byteorder.h"
#include "outside/support/statelog.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

constexpr char kCallFile[] = "VJKEW1PU.txt";

std::string StatePath(const char* name) { return std::string(PlatStateDir()) + "/" + name; }

// The whole of a state file; false when it is absent.
bool ReadStateBytes(const char* name, std::vector<BYTE>* bytes) {
  FILE* file = fopen(StatePath(name).c_str(), "rb");
  if (file == nullptr) return false;
  BYTE chunk[512];
  for (size_t n; (n = fread(chunk, 1, sizeof(chunk), file)) != 0;) {
    for (size_t i = 0; i < n; ++i) bytes->push_back(chunk[i]);
  }
  fclose(file);
  return true;
}

// The first word of VJKEW1PU-dcd.txt; empty when absent.
std::string Behaviour() {
  std::ifstream file(StatePath("VJKEW1PU-dcd.txt"));
  std::string word;
  if (file) file >> word;
  return word;
}

// The request of GetDCD: 28 bytes of 32-bit fields.
constexpr size_t kSizeAt = 0, kConfigAt = 8, kShortAt = 12, kBufferAt = 16, kBufferSizeAt = 20, kRemoteAt = 24;

const char* StringAt(const BYTE* request, size_t at) {
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(Get32Le(request + at)));
}

// The request of the IsLast... checks: size 12, version 1, the printer name.
DWORD LastCheck(const char* exportName, const BYTE* request) {
  if (request == nullptr || Get32Le(request) != 12) return 2;
  const char* name = StringAt(request, 8);
  AppendStateLine(kCallFile, {exportName, name});
  std::ifstream file(StatePath("VJKEW1PU-last.txt"));
  for (std::string line; std::getline(file, line);) {
    if (line == exportName) return 0;
  }
  return 1;
}

}  // namespace

TVR_EXPORT DWORD WINAPI GetDCD(BYTE* request) {
  if (request == nullptr || Get32Le(request + kSizeAt) != 28) return 1;
  BYTE* buffer = reinterpret_cast<BYTE*>(static_cast<uintptr_t>(Get32Le(request + kBufferAt)));
  char remote[12];
  snprintf(remote, sizeof(remote), "%u", Get32Le(request + kRemoteAt));
  AppendStateLine(kCallFile, {"GetDCD", StringAt(request, kConfigAt), StringAt(request, kShortAt), remote,
                              buffer != nullptr ? "1" : "0"});
  std::string behaviour = Behaviour();
  if (behaviour == "fail") return 1;
  std::vector<BYTE> block;
  if (!ReadStateBytes("VJKEW1PU-dcd.bin", &block) || block.empty()) return 2;
  DWORD size = static_cast<DWORD>(block.size());
  if (buffer == nullptr) {
    Put32Le(request + kBufferSizeAt, size);
    return 0;
  }
  DWORD room = Get32Le(request + kBufferSizeAt);
  if (room < size) return 3;
  memcpy(buffer, block.data(), size);
  Put32Le(request + kBufferSizeAt, behaviour == "oversize" ? room + 16 : size);
  return 0;
}

TVR_EXPORT DWORD WINAPI IsLastObjectOfThisDriverName(BYTE* request) {
  return LastCheck("IsLastObjectOfThisDriverName", request);
}
TVR_EXPORT DWORD WINAPI IsLastObjectOfThisDataFile(BYTE* request) {
  return LastCheck("IsLastObjectOfThisDataFile", request);
}
TVR_EXPORT DWORD WINAPI IsLastPSObject(BYTE* request) { return LastCheck("IsLastPSObject", request); }
TVR_EXPORT DWORD WINAPI IsLastCustomObject(BYTE* request) { return LastCheck("IsLastCustomObject", request); }
