// Stand-in of the PCL driver's profile utility VJKEW2PU: GetDCD answers the
// bytes of the configuration file that the request names, in two calls
// (size, then data), and records every call as one line of
// <state folder>/vjkew2pu.txt.
#include <cstdio>
#include <cstring>
#include <vector>

#include "outside/support/statelog.h"
#include "win/windows.h"

namespace {

constexpr char kLogFile[] = "vjkew2pu.txt";
// The request: 32-bit fields at these byte offsets.
constexpr size_t kSize = 0, kVersion = 4, kFile = 8, kDescription = 12, kBuffer = 16, kBufferSize = 20;
constexpr size_t kRemote = 24, kRequestSize = 28;

DWORD Field(const BYTE* request, size_t offset) {
  DWORD value = 0;
  std::memcpy(&value, request + offset, sizeof value);
  return value;
}
template <typename T>
T* PointerField(const BYTE* request, size_t offset) {
  T* pointer = nullptr;
  std::memcpy(&pointer, request + offset, sizeof pointer);
  return pointer;
}
void SetField(BYTE* request, size_t offset, DWORD value) { std::memcpy(request + offset, &value, sizeof value); }

// The whole file `name`; false when it cannot be opened or read.
bool ReadWholeFile(LPCSTR name, std::vector<BYTE>* bytes) {
  if (name == nullptr) return false;
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BYTE chunk[4096];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0)
    bytes->insert(bytes->end(), chunk, chunk + got);
  CloseHandle(file);
  return ok;
}

DWORD Answer(BYTE* request) {
  if (Field(request, kSize) != kRequestSize || Field(request, kVersion) != 1) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> bytes;
  if (!ReadWholeFile(PointerField<const char>(request, kFile), &bytes) || bytes.empty()) {
    SetField(request, kBufferSize, 0);
    return ERROR_FILE_NOT_FOUND;
  }
  auto* buffer = PointerField<BYTE>(request, kBuffer);
  const DWORD room = Field(request, kBufferSize);
  SetField(request, kBufferSize, static_cast<DWORD>(bytes.size()));
  if (buffer == nullptr) return 0;
  if (room < bytes.size()) return ERROR_INSUFFICIENT_BUFFER;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return 0;
}

}  // namespace

TVR_EXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

// Answers the configuration block of the request's file (see README.md).
TVR_EXPORT DWORD WINAPI GetDCD(BYTE* request) {
  if (request == nullptr) return ERROR_INVALID_PARAMETER;
  const bool withBuffer = PointerField<BYTE>(request, kBuffer) != nullptr;
  const DWORD result = Answer(request);
  char remote[16], answer[16];
  std::snprintf(remote, sizeof remote, "%lu", static_cast<unsigned long>(Field(request, kRemote)));
  std::snprintf(answer, sizeof answer, "%lu", static_cast<unsigned long>(result));
  AppendStateLine(kLogFile, {"GetDCD", PointerField<const char>(request, kFile),
                             PointerField<const char>(request, kDescription), remote, withBuffer ? "set" : "null",
                             answer});
  return result;
}
