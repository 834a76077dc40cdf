// Test module A: its DllMain counts attach and detach in the test program's
// counters, records its own file name at attach and refuses the attach when
// told to; it loads other modules by bare name from its own code.
#include "win/windows.h"

extern "C" int gModEvents[4];  // A attach, A detach, B attach, B detach
extern "C" int gModRefuse;
extern "C" WCHAR gModPathSeen[MAX_PATH];

TVR_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ++gModEvents[0];
    GetModuleFileNameW(module, gModPathSeen, MAX_PATH);
    return gModRefuse == 0;
  }
  if (reason == DLL_PROCESS_DETACH) ++gModEvents[1];
  return TRUE;
}

// Which module answered.
TVR_EXPORT int TestModValue() { return 1; }

// LoadLibraryA called from this module's code.
TVR_EXPORT HMODULE TestModLoad(const char* name) { return LoadLibraryA(name); }
