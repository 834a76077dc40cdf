// DllInitialize of VJKEW2DA: process attach keeps the module handle that the
// model database and resources are read through, holds the dialog DLL and the
// common UI engine loaded from this DLL's directory and creates the lock;
// process detach releases them.
#include "pclui/interface/dllinit.h"

#include "pclui/model/tables/pclutil.h"

constinit HMODULE gDialogDll[2] = {nullptr, nullptr};
constinit HMODULE gCommonUiEngine = nullptr;
CRITICAL_SECTION gPclUiLock;

namespace {

// The ANSI directory buffer of the attach, and the dialog DLL's name table.
constexpr DWORD kDirBuffer = 128;
constexpr const char* kDialogDllNames[2] = {"VJKEW2DU.DLL", "VJKEW2DU.DLL"};
constexpr WCHAR kEngineName[] = u"VJKEW2UI.DLL";

constinit bool gAttached = false;

BOOL ProcessAttach(HINSTANCE module) {
  gPclUiModule = module;
  char directory[kDirBuffer];
  const DWORD length = GetModuleFileNameA(module, directory, kDirBuffer);
  if (length == 0 || length >= kDirBuffer) return FALSE;
  DWORD cut = length;
  while (cut > 0 && directory[cut - 1] != '\\' && directory[cut - 1] != ':') --cut;
  directory[cut] = 0;
  for (int i = 0; i < 2; ++i) {
    if (cut + lstrlenA(kDialogDllNames[i]) >= kDirBuffer) return FALSE;
  }
  for (int i = 0; i < 2; ++i) {
    char path[kDirBuffer];
    lstrcpyA(path, directory);
    lstrcatA(path, kDialogDllNames[i]);
    gDialogDll[i] = LoadLibraryA(path);
  }
  // The common UI engine sits beside this DLL when it is installed at all.
  WCHAR widePath[520];
  const DWORD wideLength = GetModuleFileNameW(module, widePath, 520);
  DWORD wideCut = wideLength < 520 ? wideLength : 0;
  while (wideCut > 0 && widePath[wideCut - 1] != u'\\') --wideCut;
  if (wideCut > 0 && wideCut + lstrlenW(kEngineName) < 520) {
    lstrcpyW(widePath + wideCut, kEngineName);
    gCommonUiEngine = LoadLibraryW(widePath);
  }
  InitializeCriticalSection(&gPclUiLock);
  gAttached = true;
  return TRUE;
}

void ProcessDetach() {
  if (!gAttached) return;
  DeleteCriticalSection(&gPclUiLock);
  for (HMODULE& dll : gDialogDll) {
    if (dll != nullptr) FreeLibrary(dll);
    dll = nullptr;
  }
  if (gCommonUiEngine != nullptr) FreeLibrary(gCommonUiEngine);
  gCommonUiEngine = nullptr;
  gAttached = false;
}

}  // namespace

TVR_EXPORT BOOL WINAPI DllInitialize(HINSTANCE module, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: return ProcessAttach(module);
    case DLL_PROCESS_DETACH: ProcessDetach(); return TRUE;
    default: return FALSE;
  }
}
