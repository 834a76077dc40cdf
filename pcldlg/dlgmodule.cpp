// The dialog DLL's entry point: process attach finds and loads the language
// resource DLL beside this DLL; detach frees it.
#include "pcldlg/dlgmodule.h"

#include <cstring>

constinit HMODULE gDlgModule = nullptr;
constinit HMODULE gLanguageDll = nullptr;

namespace {

constexpr char kLanguageDllName[] = "VJKEW2DL.DLL";

// Process attach: keeps the module handle and loads the language DLL from
// this DLL's own folder; FALSE (and no module) when it cannot.
BOOL AttachProcess(HINSTANCE module) {
  gDlgModule = module;
  // A buffer longer than the language path may be, so that a module path
  // that would be cut shows as too long instead of being used cut.
  char modulePath[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(module, modulePath, sizeof modulePath);
  char path[kLanguagePathUnits] = {};
  if (length == 0 || length >= MAX_PATH || !MakeLanguageDllPath(modulePath, path, sizeof path)) {
    gDlgModule = nullptr;
    return FALSE;
  }
  gLanguageDll = LoadLibraryA(path);
  if (gLanguageDll == nullptr) gDlgModule = nullptr;
  return gDlgModule != nullptr;
}

}  // namespace

bool MakeLanguageDllPath(const char* modulePath, char* out, size_t outSize) {
  size_t cut = std::strlen(modulePath);
  while (cut > 0 && modulePath[cut - 1] != '\\' && modulePath[cut - 1] != ':') --cut;
  const size_t total = cut + sizeof kLanguageDllName;  // with the terminator
  if (total > kLanguagePathUnits || total > outSize) return false;
  std::memcpy(out, modulePath, cut);
  std::memcpy(out + cut, kLanguageDllName, sizeof kLanguageDllName);
  return true;
}

TVR_EXPORT BOOL WINAPI DllInitialize(HINSTANCE module, DWORD reason, LPVOID reserved) {
  (void)reserved;
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      return AttachProcess(module);
    case DLL_PROCESS_DETACH:
      if (gLanguageDll != nullptr) FreeLibrary(gLanguageDll);
      gLanguageDll = nullptr;
      return TRUE;
    default:
      return FALSE;
  }
}
