// Modules: LoadLibrary over dlopen with the Windows search order and entry
// point calls, reference counts, FreeLibrary, GetProcAddress, module handles
// and file names, and the modules that test programs register.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "files_internal.h"
#include "internal.h"
#include "module_internal.h"
#include "text.h"

namespace tvr {
namespace {

// Keeps the table of loaded modules, where a module handle is simply the address of its record.
// Loading turns a name into candidate Windows paths, maps each to a host file, and either adds a
// reference to the record that already has it or opens the file with dlopen, records it and calls
// its entry point. Dropping the last reference runs the detach call, removes the record and closes
// the library. The recursive loader lock stays held during entry point calls, so an entry point
// can call back into these functions.
struct ModuleTable {
  std::vector<std::unique_ptr<PlatModule>> modules;  // load order
  PlatModule program;
};

ModuleTable& Modules() {
  static ModuleTable table;
  return table;
}

// Falls back to the path as given when realpath fails. Record hosts and dladdr names both pass
// through here, so that one file reached through different links compares equal as text.
std::string Canonical(const char* path) {
  char buffer[PATH_MAX];
  return realpath(path, buffer) != nullptr ? std::string(buffer) : std::string(path);
}

// Places the running executable in the system folder under its own name: /opt/bin/tests becomes
// C:\WINNT\System32\tests.exe, while a name that already has a dot keeps it unchanged.
std::u16string DefaultProgramPath() {
  std::string exe = Canonical("/proc/self/exe");
  std::string base = exe.substr(exe.rfind('/') + 1);
  if (base.find('.') == std::string::npos) base += ".exe";
  return SystemDir() + u"\\" + Utf8ToUtf16(base);
}

PlatModule& Program() {
  PlatModule& p = Modules().program;
  // The magic value doubles as the "already filled in" mark, so a path set later by
  // PlatSetProgramPath is not overwritten by the next call.
  if (p.magic != kModuleMagic) {
    p.magic = kModuleMagic;
    p.path = DefaultProgramPath();
    p.dl = dlopen(nullptr, RTLD_NOW);
    p.refs = 1;
  }
  return p;
}

// The last component of a Windows path.
std::u16string_view BaseName(std::u16string_view path) {
  // The colon counts as a separator too, so "C:drv.dll" gives "drv.dll".
  const size_t cut = path.find_last_of(u"\\/:");
  return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

// "NAME" becomes "NAME.DLL"; a trailing dot means "no extension".
std::u16string WithExtension(std::u16string name) {
  // Only the last component is examined, so a dot in a folder name does not count as an extension:
  // "C:\v1.0\drv" becomes "C:\v1.0\drv.DLL", and "drv." becomes "drv".
  std::u16string_view base = BaseName(name);
  if (!base.empty() && base.back() == u'.') {
    name.pop_back();
  } else if (base.find(u'.') == std::u16string_view::npos) {
    name += u".DLL";
  }
  return name;
}

// Expects a name that already went through WithExtension. When two folders supplied modules of the
// same name, the one loaded first is answered.
PlatModule* FindLoadedByName(std::u16string_view name) {
  for (auto& m : Modules().modules) {
    if (EqualNoCase(BaseName(m->path), name)) return m.get();
  }
  return nullptr;
}

PlatModule* FindLoadedByPath(std::u16string_view path, const std::string& host) {
  for (auto& m : Modules().modules) {
    // Registered modules have an empty host, so an empty argument must not take part in the host
    // comparison or it would match the first of them.
    if (EqualNoCase(m->path, path) || (!host.empty() && m->host == host)) return m.get();
  }
  return nullptr;
}

// A symbol of the module's own file (not of a library it depends on).
void* OwnSymbol(const PlatModule& m, const char* name) {
  // dlsym on a library handle also searches the libraries it depends on. dladdr names the file
  // that really holds the symbol; without that check a module with no DllMain could run the one of
  // a dependency.
  void* sym = dlsym(m.dl, name);
  Dl_info info;
  if (sym == nullptr || dladdr(sym, &info) == 0 || info.dli_fname == nullptr) return nullptr;
  return Canonical(info.dli_fname) == m.host ? sym : nullptr;
}

// The host file of a Windows DLL path: NAME.so beside it (any case), else
// the file itself. Empty when neither exists.
std::string HostFile(std::u16string_view windowsPath) {
  WinPath path;
  if (ParseWinPath(windowsPath, &path) != NO_ERROR || path.parts.empty()) return {};
  std::u16string& last = path.parts.back();
  const size_t dot = last.rfind(u'.');
  const std::u16string original = last;
  // This is a reference into the parsed path, so changing it changes what MapWinPath sees below.
  // "unidrv.dll" is tried as "unidrv.so" first and under its original name in the second round.
  last = (dot == std::u16string::npos ? last : last.substr(0, dot)) + u".so";
  std::string host;
  for (int round = 0; round < 2; ++round) {
    // MapWinPath also succeeds for files that do not exist, so the access test decides.
    if (MapWinPath(path, &host) == NO_ERROR && access(host.c_str(), R_OK) == 0) return Canonical(host.c_str());
    last = original;
  }
  return {};
}

// The Windows folder of the module that holds `caller`, if it has one.
std::u16string CallerFolder(const void* caller) {
  Dl_info info;
  if (caller == nullptr || dladdr(caller, &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string host = Canonical(info.dli_fname);
  for (auto& m : Modules().modules) {
    // Cutting off the base name keeps the closing backslash: "C:\X\A.DLL" gives "C:\X\", ready for
    // a name to be appended.
    if (m->host == host) return std::u16string(m->path.substr(0, m->path.size() - BaseName(m->path).size()));
  }
  std::u16string win;
  if (!HostToWinPath(host.substr(0, host.rfind('/')), &win)) return {};
  return win + u"\\";
}

// The places a bare name is looked for, in order.
std::vector<std::u16string> Candidates(const std::u16string& name, const void* caller) {
  // The caller's own folder comes first, then the driver, system and Windows folders. A caller
  // inside the driver folder puts that folder in twice, which only repeats a failed lookup. The
  // current directory is not searched.
  std::vector<std::u16string> out;
  const std::u16string own = CallerFolder(caller);
  if (!own.empty()) out.push_back(own + name);
  for (const std::u16string& dir : {DriverDir(), SystemDir(), WindowsDir()}) out.push_back(dir + u"\\" + name);
  return out;
}

PDLL_INIT_ROUTINE EntryPoint(const PlatModule& m) {
  for (const char* name : {"DllMain", "DllEntryPoint", "DllInitialize"}) {
    if (void* sym = OwnSymbol(m, name)) return reinterpret_cast<PDLL_INIT_ROUTINE>(sym);
  }
  return nullptr;
}

// Erasing the owning pointer destroys the record, so m dangles afterwards; callers copy out what
// they still need first.
void Unlink(PlatModule* m) {
  auto& list = Modules().modules;
  list.erase(std::remove_if(list.begin(), list.end(), [m](const auto& p) { return p.get() == m; }), list.end());
}

// Opens a new module from `host`, attaches it and puts it in the table.
HMODULE OpenModule(const std::u16string& windowsPath, const std::string& host, DWORD flags) {
  // RTLD_NOW makes unresolved symbols fail here and not in the middle of a later call. RTLD_LOCAL
  // keeps the module's exports from satisfying references in libraries loaded after it.
  void* dl = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (dl == nullptr) {
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  auto owned = std::make_unique<PlatModule>();
  PlatModule* m = owned.get();
  m->magic = kModuleMagic;
  m->path = windowsPath;
  m->host = host;
  m->dl = dl;
  m->refs = 1;
  // Resources count only when both the table and its length are exported. The record points into
  // the library's own memory, so the table is gone once the library is closed.
  auto* table = static_cast<const PLATRESOURCE*>(OwnSymbol(*m, "_tvr_resources"));
  auto* count = static_cast<const DWORD*>(OwnSymbol(*m, "_tvr_resource_count"));
  if (table != nullptr && count != nullptr) {
    m->resources = table;
    m->resourceCount = *count;
  }
  // A module opened as data keeps a null entry, which skips the detach call in Release as well as
  // the attach call here.
  if ((flags & LOAD_LIBRARY_AS_DATAFILE) == 0) m->entry = EntryPoint(*m);
  // The record must be in the table before the attach call, or the entry point could not use its
  // own handle, for instance to ask for its file name. The record lives on the heap, so m stays
  // valid after the move.
  Modules().modules.push_back(std::move(owned));
  HMODULE handle = reinterpret_cast<HMODULE>(m);
  if (m->entry != nullptr && !m->entry(handle, DLL_PROCESS_ATTACH, nullptr)) {
    // As Windows does after a refused attach: detach at once, then unload.
    m->entry(handle, DLL_PROCESS_DETACH, nullptr);
    // This destroys the record, so the close below uses the local dl.
    Unlink(m);
    dlclose(dl);
    SetLastError(ERROR_DLL_INIT_FAILED);
    return nullptr;
  }
  return handle;
}

// Adds a reference to a loaded module or opens a new one. The caller address matters only for a
// bare name, whose search starts in the caller's folder.
HMODULE Load(std::u16string name, DWORD flags, const void* caller) {
  if (name.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  name = WithExtension(std::move(name));
  const bool bare = name.find_first_of(u"\\/:") == std::u16string::npos;
  std::lock_guard guard(LoaderLock());
  // A bare name is first compared with the loaded modules, so a module already loaded from some
  // other folder is answered without a search of the disk.
  if (bare) {
    if (PlatModule* m = FindLoadedByName(name)) {
      ++m->refs;
      return reinterpret_cast<HMODULE>(m);
    }
  }
  std::vector<std::u16string> places;
  if (bare) {
    places = Candidates(name, caller);
  } else {
    WinPath path;
    // Formatting the parsed path gives one spelling for comparison: "C:/x/../y.dll" becomes
    // "C:\y.dll", and a relative path is completed from the current directory. A path that does
    // not parse leaves the list empty and ends in ERROR_MOD_NOT_FOUND.
    if (ParseWinPath(name, &path) == NO_ERROR) places.push_back(FormatWinPath(path));
    // A module already loaded from that path is the one answered, as Windows
    // finds it in its list before it looks at the disk.
    if (PlatModule* m = places.empty() ? nullptr : FindLoadedByPath(places.front(), std::string())) {
      ++m->refs;
      return reinterpret_cast<HMODULE>(m);
    }
  }
  for (const auto& place : places) {
    const std::string host = HostFile(place);
    if (host.empty()) continue;
    // The host comparison catches a library already loaded under another Windows path, so that it
    // gets one more reference and not a second record.
    if (PlatModule* m = FindLoadedByPath(place, host)) {
      ++m->refs;
      return reinterpret_cast<HMODULE>(m);
    }
    // The first place that has a file settles the search: if opening it fails, later places are
    // not tried.
    return OpenModule(place, host, flags);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

// Detaches and unloads a module whose last reference is gone.
void Release(PlatModule* m) {
  // The detach call comes while the record is still in the table, so the entry point can still use
  // its handle.
  if (m->entry != nullptr) m->entry(reinterpret_cast<HMODULE>(m), DLL_PROCESS_DETACH, nullptr);
  void* dl = m->dl;
  const bool registered = m->registered;
  m->magic = 0;
  Unlink(m);
  // A registered module borrows the main program's handle, which must stay open. Other libraries
  // are closed last, after the record that points into them is gone.
  if (!registered && dl != nullptr) dlclose(dl);
}

template <typename Char>
DWORD CopyName(const std::basic_string<Char>& text, Char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // One unit is kept for the terminator. "C:\WINNT" with a size of 5 is cut to "C:\W", returns 4
  // and sets ERROR_INSUFFICIENT_BUFFER.
  const DWORD n = std::min<DWORD>(static_cast<DWORD>(text.size()), size - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  if (n < text.size()) SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return n;
}

}  // namespace

std::recursive_mutex& LoaderLock() {
  static std::recursive_mutex lock;
  return lock;
}

// Compares the handle with the addresses of live records and does not read through it, so an
// unknown handle gives null. Functions that must refuse a null handle test for it themselves,
// because here it means the main program.
PlatModule* ModuleOf(HMODULE module) {
  if (module == nullptr || module == reinterpret_cast<HMODULE>(&Program())) return &Program();
  for (auto& m : Modules().modules) {
    if (reinterpret_cast<HMODULE>(m.get()) == module) return m.get();
  }
  return nullptr;
}

// The pointers are borrowed from the table and can dangle as soon as the loader lock is released.
std::vector<PlatModule*> ModuleList() {
  std::vector<PlatModule*> out{&Program()};
  for (auto& m : Modules().modules) out.push_back(m.get());
  return out;
}

}  // namespace tvr

extern "C" void TvrResetModules() {
  std::lock_guard guard(tvr::LoaderLock());
  auto& list = tvr::Modules().modules;
  // Newest first, as a process ends; every reference goes at once.
  while (!list.empty()) tvr::Release(list.back().get());
  tvr::Program().path = tvr::DefaultProgramPath();
}

// Adds a module that has resources but no library file. The table is not copied, so it must
// outlive the registration. With no host path and no entry point, the module gets no attach or
// detach call, and its symbols are looked up in the main program.
extern "C" HMODULE PlatRegisterModule(LPCWSTR windowsPath, const PLATRESOURCE* table, DWORD count) {
  if (windowsPath == nullptr || (table == nullptr && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto m = std::make_unique<tvr::PlatModule>();
  m->magic = tvr::kModuleMagic;
  m->path = windowsPath;
  m->refs = 1;
  m->resources = table;
  m->resourceCount = count;
  m->registered = true;
  m->dl = tvr::Program().dl;
  std::lock_guard guard(tvr::LoaderLock());
  HMODULE handle = reinterpret_cast<HMODULE>(m.get());
  tvr::Modules().modules.push_back(std::move(m));
  return handle;
}

// Removes the record whatever its reference count; modules that came from LoadLibrary are refused.
extern "C" BOOL PlatUnregisterModule(HMODULE module) {
  std::lock_guard guard(tvr::LoaderLock());
  tvr::PlatModule* m = module != nullptr ? tvr::ModuleOf(module) : nullptr;
  if (m == nullptr || !m->registered) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  m->magic = 0;
  tvr::Unlink(m);
  return TRUE;
}

extern "C" void PlatSetProgramPath(LPCWSTR windowsPath) {
  std::lock_guard guard(tvr::LoaderLock());
  tvr::Program().path = windowsPath != nullptr ? std::u16string(windowsPath) : tvr::DefaultProgramPath();
}

// The main program is not in the table, so an address inside it gives null, as does one in a
// library that was not loaded through LoadLibrary.
extern "C" HMODULE PlatModuleFromAddress(const void* address) {
  Dl_info info;
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return nullptr;
  const std::string host = tvr::Canonical(info.dli_fname);
  std::lock_guard guard(tvr::LoaderLock());
  for (auto& m : tvr::Modules().modules) {
    if (!m->host.empty() && m->host == host) return reinterpret_cast<HMODULE>(m.get());
  }
  return nullptr;
}

// The return address lies in the module that made the call, which is how Load learns the caller's
// folder. Inlining would yield the address of an outer caller, and forwarding the A form to this
// one would yield an address in this library, so each form reads it for itself.
extern "C" __attribute__((noinline)) HMODULE WINAPI LoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags) {
  if (tvr::InjectedFailure("LoadLibraryExW")) return nullptr;
  if (file != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return tvr::Load(std::u16string(tvr::View(name)), flags, __builtin_return_address(0));
}
extern "C" __attribute__((noinline)) HMODULE WINAPI LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags) {
  if (tvr::InjectedFailure("LoadLibraryExA")) return nullptr;
  if (file != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return tvr::Load(tvr::AcpToWide(name), flags, __builtin_return_address(0));
}
extern "C" __attribute__((noinline)) HMODULE WINAPI LoadLibraryW(LPCWSTR name) {
  if (tvr::InjectedFailure("LoadLibraryW")) return nullptr;
  return tvr::Load(std::u16string(tvr::View(name)), 0, __builtin_return_address(0));
}
extern "C" __attribute__((noinline)) HMODULE WINAPI LoadLibraryA(LPCSTR name) {
  if (tvr::InjectedFailure("LoadLibraryA")) return nullptr;
  return tvr::Load(tvr::AcpToWide(name), 0, __builtin_return_address(0));
}

// A null handle is an error here, although ModuleOf would take it as the main program.
extern "C" BOOL WINAPI FreeLibrary(HMODULE module) {
  if (tvr::InjectedFailure("FreeLibrary")) return FALSE;
  std::lock_guard guard(tvr::LoaderLock());
  tvr::PlatModule* m = module != nullptr ? tvr::ModuleOf(module) : nullptr;
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The main program stays; every other module goes with its last reference.
  if (m != &tvr::Program() && --m->refs == 0) tvr::Release(m);
  return TRUE;
}

extern "C" FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
  if (tvr::InjectedFailure("GetProcAddress")) return nullptr;
  std::lock_guard guard(tvr::LoaderLock());
  tvr::PlatModule* m = tvr::ModuleOf(module);
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* sym = nullptr;
  // Lookup by ordinal is not offered: a name that is really a small integer ends in
  // ERROR_PROC_NOT_FOUND.
  if (name != nullptr && !IS_INTRESOURCE(name) && m->dl != nullptr) {
    // The main program and registered modules have no host path and search the whole program
    // scope. A loaded library answers only for symbols in its own file.
    sym = m->host.empty() ? dlsym(m->dl, name) : tvr::OwnSymbol(*m, name);
  }
  if (sym == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(sym);
}

// Takes no reference, so the handle is good only while someone else keeps the module loaded.
extern "C" HMODULE WINAPI GetModuleHandleW(LPCWSTR name) {
  if (tvr::InjectedFailure("GetModuleHandleW")) return nullptr;
  std::lock_guard guard(tvr::LoaderLock());
  if (name == nullptr) return reinterpret_cast<HMODULE>(&tvr::Program());
  const std::u16string full = tvr::WithExtension(name);
  const bool bare = full.find_first_of(u"\\/:") == std::u16string::npos;
  tvr::PlatModule* m = bare ? tvr::FindLoadedByName(full) : tvr::FindLoadedByPath(full, std::string());
  // The extension rule has already been applied, so "tests.exe" finds a program of that name while
  // "tests" looks for "tests.DLL".
  if (m == nullptr && tvr::EqualNoCase(tvr::BaseName(tvr::Program().path), full)) m = &tvr::Program();
  if (m == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
  return reinterpret_cast<HMODULE>(m);
}
extern "C" HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
  // Null has to stay null to mean the main program; converted, it would become an empty name and
  // be looked up as ".DLL".
  if (name == nullptr) return GetModuleHandleW(nullptr);
  return GetModuleHandleW(tvr::AcpToWide(name).c_str());
}

namespace {

// The path of a loaded module, or false with ERROR_INVALID_HANDLE.
bool ModulePath(HMODULE module, std::u16string* path) {
  // Copies the path out under the lock, so the callers can convert it and fill their buffers after
  // the lock is released.
  std::lock_guard guard(tvr::LoaderLock());
  tvr::PlatModule* m = tvr::ModuleOf(module);
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  *path = m->path;
  return true;
}

}  // namespace

extern "C" DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  if (tvr::InjectedFailure("GetModuleFileNameW")) return 0;
  std::u16string path;
  if (!ModulePath(module, &path)) return 0;
  return tvr::CopyName(path, buffer, size);
}
extern "C" DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (tvr::InjectedFailure("GetModuleFileNameA")) return 0;
  std::u16string path;
  if (!ModulePath(module, &path)) return 0;
  // Converting before copying makes both the cut and the returned count work in bytes of the ANSI
  // text.
  return tvr::CopyName(tvr::WideToAcp(path), buffer, size);
}

// Only checks the handle. Loading and releasing here send process attach and detach calls but no
// thread calls, so there is nothing to switch off.
extern "C" BOOL WINAPI DisableThreadLibraryCalls(HMODULE module) {
  std::lock_guard guard(tvr::LoaderLock());
  if (module == nullptr || tvr::ModuleOf(module) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
