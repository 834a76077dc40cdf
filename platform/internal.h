// Shared by the areas of the stand-in platform, never seen by driver code.
#pragma once

#include "win/plat.h"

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

namespace tvr {

// Fails the call when failure injection says so: sets the last error and
// answers true.
bool InjectedFailure(const char* api);

}  // namespace tvr
