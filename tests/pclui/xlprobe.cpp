// A stand-in dialog DLL for the tests of the translated-resource bridges:
// each of its three exports keeps the bytes of the request it was given and
// answers a fixed value; ProbeLastRequest hands the bytes back.
#include <cstring>

#include "uitypes.h"
#include "win/windows.h"

namespace {

BYTE gLastRequest[32];
DWORD gLastSize = 0;

void Keep(const void* request, DWORD size) {
  std::memcpy(gLastRequest, request, size);
  gLastSize = size;
}

}  // namespace

// Keeps the request and writes "Xy" into a buffer of at least 3 characters.
TVR_EXPORT int WINAPI LoadXlatedString(PXLATEDSTRINGREQ request) {
  Keep(request, sizeof *request);
  if (request->buffer == nullptr || request->bufferLength < 3) return 0;
  std::memcpy(request->buffer, "Xy", 3);
  return 2;
}

// Keeps the request and answers the fake handle 0x1234.
TVR_EXPORT HGLOBAL WINAPI LoadXlatedResource(PXLATEDRESREQ request) {
  Keep(request, sizeof *request);
  return reinterpret_cast<HGLOBAL>(0x1234);
}

// Keeps the request and answers 777.
TVR_EXPORT DWORD WINAPI GetSizeofXlatedResource(PXLATEDRESREQ request) {
  Keep(request, sizeof *request);
  return 777;
}

// Copies the last request into `out` (32 bytes) and answers its size.
TVR_EXPORT DWORD WINAPI ProbeLastRequest(BYTE* out) {
  std::memcpy(out, gLastRequest, gLastSize);
  return gLastSize;
}
