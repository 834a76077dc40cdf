// Shared by the areas of the stand-in platform, never seen by driver code.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "win/plat.h"
#include "win/registry.h"

// Each area drops its in-memory state here; PlatResetState calls every one
// that the library defines.
extern "C" {
__attribute__((weak)) void TvrResetMemory();
__attribute__((weak)) void TvrResetStrings();
__attribute__((weak)) void TvrResetFiles();
__attribute__((weak)) void TvrResetModules();
__attribute__((weak)) void TvrResetSync();
__attribute__((weak)) void TvrResetClock();
__attribute__((weak)) void TvrResetSecurity();
__attribute__((weak)) void TvrResetProcesses();
__attribute__((weak)) void TvrResetRegistry();
__attribute__((weak)) void TvrResetSpooler();
__attribute__((weak)) void TvrResetUser();
__attribute__((weak)) void TvrResetEngine();
__attribute__((weak)) void TvrResetGdi();
__attribute__((weak)) void TvrResetCompstui();
}

struct _PSP;

namespace tvr {

// Whether `window` is a dialog that EndDialog ended, with the result it was
// ended with; false for any other window.
bool UserDialogEnded(HWND window, INT_PTR* result);
// Frees a page made by CreatePropertySheetPageW that no sheet ever took,
// without a word to its callback; nothing for null or a page in a sheet.
void UserDropPropertySheetPage(_PSP* page);

// Failure injection at the top of a service: counts the call of `api` and
// answers the error armed for it (PlatFailNext and its kin), or nothing when
// the call is to go on. Services that report through their result use it as
// `if (auto error = InjectedError("RegOpenKeyExW")) return *error;`.
std::optional<DWORD> InjectedError(const char* api);
// InjectedError for services that report through the last error: sets it to
// the injected error and answers true when the call is to fail.
bool InjectedFailure(const char* api);

// A mark of what a registry key holds: it stays current while nothing of the
// key changes (a value set or deleted, a subkey made or deleted directly
// below it, its security), while the key is not deleted and while the tree is
// neither reloaded nor reset nor given new access denials. Areas that keep a
// copy of a key's values compare marks instead of reading the key again.
struct RegMark {
  std::weak_ptr<const void> key;
  unsigned long long serial = 0;
  unsigned long long epoch = 0;
};
// The mark of an open key (or predefined root) now; false for a bad handle.
bool RegMarkOf(HKEY key, RegMark* out);
// Whether nothing has changed since the mark was taken.
bool RegMarkCurrent(const RegMark& mark);
// The self-relative form of a descriptor of either form into `out` (its room
// used again), as MakeSelfRelativeSD lays it out or, for a self-relative
// one, its bytes; false with `out` empty for a wrong revision. The caller
// has checked the descriptor (IsValidSecurityDescriptor).
bool SelfRelativeCopy(PSECURITY_DESCRIPTOR sd, std::vector<BYTE>& out);
// The registry's count of changes so far. A caller that takes it, makes one
// change to a key and then takes the key's mark finds the mark's serial one
// above the count exactly when nothing else changed meanwhile.
unsigned long long RegChangeCount();

}  // namespace tvr
