// Stand-in of the uninstall-log DLL TVRLOG: every call is recorded as one
// line of <state folder>/tvrlog.txt ("FindLogFile\t<family>\t<mode>",
// "AddFile\t<section>\t<file>", "AddRegistry\t<section>\t<entry>").
#include <cstdio>

#include "outside/support/statelog.h"
#include "win/windows.h"

namespace {

constexpr char kLogFile[] = "tvrlog.txt";

}  // namespace

// Looks for the uninstall log of the product family `family` ("Torvane" or
// "Generic") in `mode`; answers 0, the log exists and may be written.
TVR_EXPORT int WINAPI FindLogFile(LPCSTR family, int mode) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", mode);
  AppendStateLine(kLogFile, {"FindLogFile", family, number});
  return 0;
}

// Records that the file `file` (ANSI path) belongs to `section`; TRUE.
TVR_EXPORT BOOL WINAPI AddFile(LPCSTR section, LPCSTR file) {
  AppendStateLine(kLogFile, {"AddFile", section, file});
  return TRUE;
}

// Records that the registry entry `entry` (root, quoted key, value name)
// belongs to `section`; TRUE.
TVR_EXPORT BOOL WINAPI AddRegistry(LPCSTR section, LPCSTR entry) {
  AppendStateLine(kLogFile, {"AddRegistry", section, entry});
  return TRUE;
}
