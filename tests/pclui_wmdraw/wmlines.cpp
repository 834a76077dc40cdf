// A stand-in dialog DLL for the instruction-page text: LoadXlatedString
// serves the string keys 3000, 3001 and 3002 from lines the test sets with
// SetInstructionLines (a null line is a missing string).
#include <algorithm>
#include <cstring>
#include <string>

#include "uitypes.h"
#include "win/windows.h"

namespace {

std::string gLines[3];
bool gHave[3] = {false, false, false};

}  // namespace

// Sets the three lines; null leaves that string missing.
TVR_EXPORT void WINAPI SetInstructionLines(const char* first, const char* second, const char* third) {
  const char* lines[3] = {first, second, third};
  for (int i = 0; i < 3; ++i) {
    gHave[i] = lines[i] != nullptr;
    gLines[i] = lines[i] != nullptr ? lines[i] : "";
  }
}

// The line of key 3000 + i (kind 0: by key), cut to the buffer; 0 for any
// other request or a missing line.
TVR_EXPORT int WINAPI LoadXlatedString(PXLATEDSTRINGREQ request) {
  if (request == nullptr || request->buffer == nullptr || request->bufferLength == 0 || request->kind != 0) return 0;
  const int i = static_cast<int>(request->id) - 3000;
  if (i < 0 || i > 2 || !gHave[i] || gLines[i].empty()) return 0;
  const size_t n = std::min<size_t>(gLines[i].size(), request->bufferLength - 1u);
  std::memcpy(request->buffer, gLines[i].data(), n);
  request->buffer[n] = '\0';
  return static_cast<int>(n);
}
