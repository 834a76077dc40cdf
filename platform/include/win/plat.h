// Controls of the stand-in platform itself, for tests and the print host: the
// state folder, resetting all state, and failure injection per service. None
// of this exists on Windows; driver code never calls it.
#pragma once

#include "win/windef.h"

extern "C" {

// The state folder: $TVR_STATE, else ~/.local/state/tvr. It holds the registry
// file and the sandboxed Windows drive. The string lives until exit.
PLATAPI const char* PlatStateDir();

// Drops every in-memory state of every area (registry, files, spooler,
// modules, mutexes, windows, clock, injected failures) and empties the state
// folder, so that a test starts from a fresh machine.
PLATAPI void PlatResetState();

// Failure injection. After `skip` further calls that pass, the next `count`
// calls of the service named `api` (its Windows name, such as "GetPrinterW",
// "GlobalAlloc", "RegSetValueExW") fail with `error`; count -1 fails every
// call from then on.
PLATAPI void PlatFailCall(const char* api, DWORD error, int count, int skip);
// Forgets every injected failure and every call count.
PLATAPI void PlatClearFailures();
// How many times the service was called since the last reset.
PLATAPI int PlatCallCount(const char* api);

// For the platform's own services: counts a call of `api` and answers TRUE,
// with the error to report in *error, when this call is to fail.
PLATAPI BOOL PlatCheckFail(const char* api, DWORD* error);

}  // extern "C"
