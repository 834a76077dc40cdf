// Test module B: its entry point is exported as DllEntryPoint, so the loader
// must find it under the second of the entry names.
#include "win/windows.h"

extern "C" int gModEvents[4];

TVR_EXPORT BOOL WINAPI DllEntryPoint(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ++gModEvents[2];
  if (reason == DLL_PROCESS_DETACH) ++gModEvents[3];
  return TRUE;
}

// Which module answered.
TVR_EXPORT int TestModValue() { return 2; }
