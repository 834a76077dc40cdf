// The process-wide kernel handle table of the stand-in platform: every handle
// that CloseHandle accepts (files, find searches, mutexes, events, processes,
// tokens) is an entry here with a kind tag, its object and a close callback.
#pragma once

#include <memory>

#include "win/windef.h"

namespace tvr {

// What a handle refers to. Each area uses only its own kinds.
enum class HandleKind : DWORD {
  None = 0,  // not a live handle
  File = 1,
  Find = 2,
  Mutex = 3,
  Event = 4,
  Process = 5,
  Thread = 6,
  Token = 7,
};

// Called by CloseHandle after the entry has left the table, with the handle
// and its object; answers what CloseHandle returns (TRUE, or FALSE with the
// last error set). The object itself is freed when its last shared_ptr goes,
// so a thread still using it through HandleGet keeps it alive.
typedef BOOL (*HandleCloseFn)(HANDLE handle, const std::shared_ptr<void>& object);

// A new handle of `kind` for `object`; `close` may be null. Handle values are
// multiples of 4 from 0x1000 up, never NULL or INVALID_HANDLE_VALUE. Answers
// NULL with ERROR_NOT_ENOUGH_MEMORY when the table is full (65536 entries).
HANDLE HandleNew(HandleKind kind, std::shared_ptr<void> object, HandleCloseFn close);

// The object of a live handle of `kind`; null (without touching the last
// error) for a bad handle or one of another kind.
std::shared_ptr<void> HandleGet(HANDLE handle, HandleKind kind);

// The object of a live handle of `kind`, cast to the area's record type.
template <typename T>
std::shared_ptr<T> HandleGetAs(HANDLE handle, HandleKind kind) {
  return std::static_pointer_cast<T>(HandleGet(handle, kind));
}

// The kind of a handle; HandleKind::None when it is not live.
HandleKind HandleKindOf(HANDLE handle);

// Takes a live handle out of the table and runs its close callback; FALSE
// with ERROR_INVALID_HANDLE for a bad one. CloseHandle is this function.
BOOL HandleClose(HANDLE handle);

// Drops every handle of `kind` without running close callbacks (at reset:
// the area drops the state behind them itself).
void HandleDropKind(HandleKind kind);

}  // namespace tvr
