// DllInitialize: process attach binds the language, font and engine DLLs that
// lie beside this DLL, registers the custom-control classes and prepares the
// PPD cache; process detach undoes it: the classes while their language DLL
// is still loaded, the cache and its lock, then the three DLLs.
#include "psui/core/dllinit.h"

#include "psui/core/filenames.h"
#include "psui/core/ppdcache.h"
#include "psui/core/psuires.h"
#include "psui/pages/wndclass.h"

constinit HINSTANCE ghInstance = nullptr;
constinit HINSTANCE ghResource = nullptr;
constinit HINSTANCE ghFontRes = nullptr;
constinit HINSTANCE ghCommonUI = nullptr;

namespace {

// Set once an attach has completed, so that a detach after a failed attach
// (which the loader may send) touches no lock or class that was never made.
constinit bool gAttached = false;

// The wait before the second attempt to load the language DLL.
constexpr DWORD kLanguageRetryMs = 5000;

// Writes this module's directory, up to and including its last backslash,
// followed by `fileName` into `path`. FALSE when the module path cannot be
// read, has no backslash, or the result would not fit in MAX_PATH units.
bool BuildSiblingPath(WCHAR (&path)[MAX_PATH], LPCWSTR fileName) {
  DWORD length = GetModuleFileNameW(ghInstance, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  DWORD cut = length;
  while (cut > 0 && path[cut - 1] != u'\\') --cut;
  if (cut == 0) return false;
  DWORD nameLength = 0;
  while (fileName[nameLength] != 0) ++nameLength;
  if (cut + nameLength >= MAX_PATH) return false;
  for (DWORD i = 0; i <= nameLength; ++i) path[cut + i] = fileName[i];
  return true;
}

// Loads the file `fileName` from this module's directory; null when it is
// absent or fails to load.
HINSTANCE LoadSibling(LPCWSTR fileName) {
  WCHAR path[MAX_PATH];
  if (!BuildSiblingPath(path, fileName)) return nullptr;
  return LoadLibraryW(path);
}

// Shows the start-up error box for the missing file `fileName`: string 1000
// of this DLL formatted with the name, captioned with this DLL's file name.
void ReportMissingFile(LPCWSTR fileName) {
  WCHAR format[256];
  WCHAR message[512];
  if (LoadStringW(ghInstance, IDS_REQUIRED_FILE_MISSING, format, 256) > 0)
    wsprintfW(message, format, fileName);
  else
    lstrcpynW(message, fileName, 512);
  (void)MessageBoxW(nullptr, message, GetFileName_DrvUIHandlerDLL(), MB_ICONERROR);
}

// The process attach sequence; FALSE when the language DLL cannot be had.
BOOL ProcessAttach(HINSTANCE module) {
  ghInstance = module;
  LPCWSTR language = GetFileName_DrvUIHandlerLangResDLL();
  HINSTANCE resource = LoadSibling(language);
  if (resource == nullptr) {
    Sleep(kLanguageRetryMs);
    resource = LoadSibling(language);
  }
  if (resource == nullptr) {
    ReportMissingFile(language);
    return FALSE;
  }
  ghResource = resource;
  ghFontRes = LoadSibling(GetFileName_DrvFontResDLL());
  ghCommonUI = LoadSibling(GetFileName_UiDLL());

  RegisterBMWClass(ghResource);
  RegisterPaperClass(ghResource);
  RegisterSimpleTextClass(ghResource);
  RegisterScrollClass(ghResource);
  RegisterMCSBClass(ghResource);
  RegisterLCBClass(ghResource);
  RegisterTvrCBClass(ghResource);
  RegisterPrinterBmpClass(ghResource);

  InitializeCriticalSection(&psuiSemaphore);
  InitPpdCache();
  gAttached = true;
  return TRUE;
}

// Frees `module` when it was loaded and clears the handle.
void FreeIfLoaded(HINSTANCE& module) {
  if (module != nullptr) (void)FreeLibrary(module);
  module = nullptr;
}

// The process detach sequence.
void ProcessDetach() {
  if (!gAttached) return;
  gAttached = false;
  UnregisterControlClasses(ghResource);
  FlushPpdCache();
  DeleteCriticalSection(&psuiSemaphore);
  FreeIfLoaded(ghResource);
  FreeIfLoaded(ghFontRes);
  FreeIfLoaded(ghCommonUI);
}

}  // namespace

BOOL WINAPI DllInitialize(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      return ProcessAttach(module);
    case DLL_PROCESS_DETACH:
      ProcessDetach();
      return TRUE;
    default:
      return TRUE;
  }
}
