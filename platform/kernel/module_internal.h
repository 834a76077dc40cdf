// Shared by the module and resource code: the record behind an HMODULE and
// the loader lock that guards every record.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "win/windows.h"

namespace tvr {

struct PlatModule {
  DWORD magic = 0;           // kModuleMagic while the record lives
  std::u16string path;       // the Windows path GetModuleFileName answers
  std::string host;          // canonical host path of the .so ("" without one)
  void* dl = nullptr;        // dlopen handle (the main program's too)
  int refs = 0;
  PDLL_INIT_ROUTINE entry = nullptr;  // null: none or loaded as data
  const PLATRESOURCE* resources = nullptr;
  DWORD resourceCount = 0;
  bool registered = false;   // made by PlatRegisterModule
};

constexpr DWORD kModuleMagic = 0x4D525654;  // "TVRM"

// The loader lock; recursive so that an entry point may load and free other
// modules and ask for its own file name.
std::recursive_mutex& LoaderLock();
// The live record of a handle (NULL: the main program), with LoaderLock()
// held by the caller; null for anything else.
PlatModule* ModuleOf(HMODULE module);
// Every live record, main program first, with LoaderLock() held.
std::vector<PlatModule*> ModuleList();

}  // namespace tvr
