// Stand-in of the PCL driver's profile utility VJKEW2PU: GetDCD answers the
// bytes of the configuration file that the request names, in two calls
// (size, then data), and records every call as one line of
// <state folder>/vjkew2pu.txt.
#include <cstdio>
#include <cstring>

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

// The whole file `name` into a new[] buffer that the caller deletes, its
// size in *size; null when it cannot be opened or read, or is empty.
BYTE* ReadWholeFile(LPCSTR name, DWORD* size) {
  *size = 0;
  if (name == nullptr) return nullptr;
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const DWORD length = GetFileSize(file, nullptr);
  BYTE* bytes = length != 0 && length != INVALID_FILE_SIZE ? new BYTE[length] : nullptr;
  DWORD got = 0;
  if (bytes != nullptr && (!ReadFile(file, bytes, length, &got, nullptr) || got != length)) {
    delete[] bytes;
    bytes = nullptr;
  }
  CloseHandle(file);
  if (bytes != nullptr) *size = length;
  return bytes;
}

DWORD Answer(BYTE* request) {
  if (Field(request, kSize) != kRequestSize || Field(request, kVersion) != 1) return ERROR_INVALID_PARAMETER;
  DWORD length = 0;
  BYTE* bytes = ReadWholeFile(PointerField<const char>(request, kFile), &length);
  if (bytes == nullptr) {
    SetField(request, kBufferSize, 0);
    return ERROR_FILE_NOT_FOUND;
  }
  auto* buffer = PointerField<BYTE>(request, kBuffer);
  const DWORD room = Field(request, kBufferSize);
  SetField(request, kBufferSize, length);
  DWORD result = 0;
  if (buffer != nullptr && room < length)
    result = ERROR_INSUFFICIENT_BUFFER;
  else if (buffer != nullptr)
    std::memcpy(buffer, bytes, length);
  delete[] bytes;
  return result;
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
