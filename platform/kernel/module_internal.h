// Shared by the module and resource code: the record behind an HMODULE and
// the loader lock that guards every record.
#pragma once

#include <mutex>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
  // The numbered resources of numbered types (type << 16 | id, to their
  // places in table order) and the numbered types that have any resource,
  // built on the first numbered lookup for the table they were built from:
  // a driver asks for its device tables many times a call.
  const PLATRESOURCE* indexedTable = nullptr;
  DWORD indexedCount = 0;
  std::unordered_map<uint32_t, std::vector<DWORD>> numbered;
  std::unordered_set<WORD> numberedTypes;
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
