// Shared inside the kernel area: the one lock and wake-up of every waitable
// object and of the clock, the waitable objects themselves, and the bridge
// from them to the process-wide handle table.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "win/windows.h"

namespace tvr {

// What a waitable handle refers to. Process and Thread are the handles of
// CreateProcess, always signalled; Pending stands for the current process and
// thread (the pseudo handles), never signalled while they run.
enum class SyncKind { Mutex, Event, Process, Thread, Pending };

// A kernel object of this area. Every field is guarded by SyncLock(). Each
// handle keeps one reference, so the object lives until its last handle is
// closed (waiters keep their own reference for the length of the wait).
struct SyncObject {
  SyncKind kind = SyncKind::Mutex;
  std::u16string name;     // empty for an unnamed object
  DWORD owner = 0;         // mutex: owning thread id, 0 when free
  DWORD recursion = 0;     // mutex: times the owner has taken it
  bool abandoned = false;  // mutex: the owner ended without releasing it
  bool manualReset = false;  // event
  bool signalled = false;    // event; processes are always signalled
  DWORD processId = 0;       // process and thread handles of CreateProcess
};

// The lock of every sync object, the name table and the clock.
std::mutex& SyncLock();
// Woken (notify_all) whenever an object may have become available or the
// virtual clock moved, so that waiters look again.
std::condition_variable& SyncWake();

// A new handle in the shared table for `object` (one more reference), of
// the handle kind that matches its SyncKind; NULL with
// ERROR_NOT_ENOUGH_MEMORY when the table is full.
HANDLE SyncHandleNew(std::shared_ptr<SyncObject> object);
// The object of a waitable handle (mutex, event, process, thread, or the
// pseudo handles of the current process and thread), or null for any other.
std::shared_ptr<SyncObject> SyncHandleObject(HANDLE handle);

// The clock in milliseconds, with SyncLock() held.
ULONGLONG ClockNowLocked();
// Whether the virtual clock is on, with SyncLock() held.
bool ClockVirtualLocked();
// The wait mode (PLAT_WAIT_VIRTUAL or PLAT_WAIT_REAL), with SyncLock() held.
DWORD ClockWaitModeLocked();
// Moves the virtual clock to `ms` when it is behind, with SyncLock() held;
// the caller wakes the waiters.
void ClockAdvanceToLocked(ULONGLONG ms);

// Makes the calling thread the owner of the free mutex `m` (recursion 1) and
// remembers it, so that the thread's end abandons it; with SyncLock() held.
void SyncOwnLocked(const std::shared_ptr<SyncObject>& m);
// Ends every PlatHoldMutex holder thread (at reset).
void SyncHoldersReset();

// Waits for the objects as WaitForMultipleObjects does, on the clock.
DWORD SyncWait(std::span<const std::shared_ptr<SyncObject>> objects, bool waitAll, DWORD milliseconds);

// ANSI (the Windows code page) to UTF-16 and back, for the A forms; a null
// string gives an empty one.
std::u16string AnsiToWide(LPCSTR text);
std::string WideToAnsi(std::u16string_view text);

}  // namespace tvr
