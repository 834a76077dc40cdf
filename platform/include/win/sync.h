// The stand-in Windows: critical sections, mutexes (named in one namespace
// per process) and events, the waits on them and on process handles,
// interlocked arithmetic and the current thread and process ids. Timed waits
// run on the clock of win/time.h; the rules for the virtual clock are there.
#pragma once

#include "win/windef.h"
#include "win/error.h"
#include "win/time.h"

// The critical section as 32-bit Windows lays it out (24 bytes). DebugInfo
// points at the platform's lock, allocated by InitializeCriticalSection and
// freed by DeleteCriticalSection; the other fields are kept for their size
// and hold the owner's thread id and recursion count for debuggers only.
typedef struct _RTL_CRITICAL_SECTION {
  PVOID DebugInfo;
  LONG LockCount;
  LONG RecursionCount;
  HANDLE OwningThread;
  HANDLE LockSemaphore;
  ULONG_PTR SpinCount;
} CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;
static_assert(sizeof(CRITICAL_SECTION) == 24);
static_assert(offsetof(CRITICAL_SECTION, OwningThread) == 12);

#define MAXIMUM_WAIT_OBJECTS 64
#define STATUS_WAIT_0 ((DWORD)0x00000000L)
#define STATUS_ABANDONED_WAIT_0 ((DWORD)0x00000080L)
#define EVENT_MODIFY_STATE 0x0002
#define EVENT_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3)

extern "C" {

// Critical sections ----------------------------------------------------------

// Makes `section` usable; it must later go to DeleteCriticalSection.
PLATAPI VOID WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section);
// The same, keeping the spin count (which changes nothing here); answers
// TRUE, or FALSE with ERROR_NOT_ENOUGH_MEMORY when the lock cannot be made.
PLATAPI BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
// Takes the section, waiting for another thread that holds it; the owner may
// enter again and must leave as often as it entered. Never times out.
PLATAPI VOID WINAPI EnterCriticalSection(LPCRITICAL_SECTION section);
// Takes the section when it is free or already the caller's; TRUE when taken.
PLATAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section);
// Leaves once; the section is free after the last leave. A leave by a thread
// that does not own it is ignored.
PLATAPI VOID WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section);
// Frees the lock of a section that no thread holds; the record may then be
// initialised again.
PLATAPI VOID WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section);

// Mutexes and events -----------------------------------------------------------

// Creates a mutex, or opens the existing object of that name (then the last
// error is ERROR_ALREADY_EXISTS and `initialOwner` is ignored, else it is 0).
// Names are case-sensitive and one namespace per process; "Global\" and
// "Local\" are kept as part of the name. A null or empty name makes an
// unnamed mutex. The security descriptor, when given, must be valid (else
// NULL with ERROR_INVALID_SECURITY_DESCR) and is recorded for
// PlatMutexSecurity. A name held by an event gives NULL with
// ERROR_INVALID_HANDLE. The handle goes to CloseHandle; the mutex lives until
// its last handle is closed.
PLATAPI HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
// CreateMutexW with an ANSI name.
PLATAPI HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
// A new handle to the existing mutex of that name; NULL with
// ERROR_FILE_NOT_FOUND when there is none, ERROR_INVALID_HANDLE when the name
// belongs to an event, ERROR_INVALID_PARAMETER for a null name.
PLATAPI HANDLE WINAPI OpenMutexW(DWORD access, BOOL inheritHandle, LPCWSTR name);
// OpenMutexW with an ANSI name.
PLATAPI HANDLE WINAPI OpenMutexA(DWORD access, BOOL inheritHandle, LPCSTR name);
// Gives up one level of the caller's ownership; FALSE with ERROR_NOT_OWNER
// when the caller does not own it, ERROR_INVALID_HANDLE for a handle that is
// not a mutex.
PLATAPI BOOL WINAPI ReleaseMutex(HANDLE mutex);
// Creates an event (manual or automatic reset, initially set or not), or
// opens the existing event of that name as CreateMutexW does.
PLATAPI HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                                   LPCWSTR name);
// CreateEventW with an ANSI name.
PLATAPI HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                                   LPCSTR name);
// A new handle to the existing event of that name; NULL with
// ERROR_FILE_NOT_FOUND when there is none, ERROR_INVALID_HANDLE when the name
// belongs to a mutex, ERROR_INVALID_PARAMETER for a null name.
PLATAPI HANDLE WINAPI OpenEventW(DWORD access, BOOL inheritHandle, LPCWSTR name);
// Sets the event: a manual-reset event stays set and frees every waiter, an
// automatic one frees one waiter and is cleared by it. FALSE with
// ERROR_INVALID_HANDLE for a handle that is not an event.
PLATAPI BOOL WINAPI SetEvent(HANDLE event);
// Clears the event; FALSE with ERROR_INVALID_HANDLE for a non-event.
PLATAPI BOOL WINAPI ResetEvent(HANDLE event);

// Waits for a mutex, an event or a process or thread handle (processes of
// CreateProcess are always signalled). Answers WAIT_OBJECT_0; WAIT_ABANDONED
// when it got a mutex whose owning thread ended without releasing it (the
// caller owns it now); WAIT_TIMEOUT; or WAIT_FAILED with ERROR_INVALID_HANDLE
// for a handle that is not waitable.
PLATAPI DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Waits for any (`waitAll` FALSE: WAIT_OBJECT_0 + index of the first one
// available, or WAIT_ABANDONED_0 + index) or all of `count` handles (1 to
// MAXIMUM_WAIT_OBJECTS; else WAIT_FAILED with ERROR_INVALID_PARAMETER). With
// waitAll, every object is taken at once or none is.
PLATAPI DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                            DWORD milliseconds);

// Interlocked arithmetic, atomic across threads ------------------------------

// Adds one; answers the new value.
PLATAPI LONG WINAPI InterlockedIncrement(LONG volatile* target);
// Subtracts one; answers the new value.
PLATAPI LONG WINAPI InterlockedDecrement(LONG volatile* target);
// Stores `value`; answers the old value.
PLATAPI LONG WINAPI InterlockedExchange(LONG volatile* target, LONG value);
// Stores `exchange` when the target equals `comparand`; answers the old value.
PLATAPI LONG WINAPI InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand);
// Adds `value`; answers the old value.
PLATAPI LONG WINAPI InterlockedExchangeAdd(LONG volatile* target, LONG value);

// Threads and the process --------------------------------------------------------

// The calling thread's id: unique among live threads, never 0.
PLATAPI DWORD WINAPI GetCurrentThreadId();
// The process id (the host's).
PLATAPI DWORD WINAPI GetCurrentProcessId();
// The pseudo handle (HANDLE)-1 of this process; needs no closing.
PLATAPI HANDLE WINAPI GetCurrentProcess();
// The pseudo handle (HANDLE)-2 of the calling thread; needs no closing.
PLATAPI HANDLE WINAPI GetCurrentThread();

// Platform controls (no Windows counterparts) ------------------------------

// Copies the security descriptor given when the mutex `name` was last
// created, in self-relative form, into `buffer` when `size` suffices, and
// answers its length; 0 when no mutex of that name was created since the
// last reset or it was created without a descriptor. *inherit (when not
// null) gets the attributes' bInheritHandle. The record outlives the mutex.
PLATAPI DWORD PlatMutexSecurity(LPCWSTR name, PVOID buffer, DWORD size, BOOL* inherit);
// Starts a host thread that creates (or opens) the named mutex and owns it,
// as another process's driver would, until PlatDropMutex. Answers FALSE when
// the name is already held this way or ownership could not be had within
// 5 s of real time.
PLATAPI BOOL PlatHoldMutex(LPCWSTR name);
// Ends the holder thread of PlatHoldMutex: it releases the mutex and closes
// its handle, or with `abandon` ends without releasing, so that the next
// waiter gets WAIT_ABANDONED (the holder's handle then stays open until the
// reset, so the abandoned mutex can still be found by name). FALSE when no
// holder of that name runs.
PLATAPI BOOL PlatDropMutex(LPCWSTR name, BOOL abandon);
// Whether the named mutex exists and is owned by a thread other than the
// caller.
PLATAPI BOOL PlatMutexOwnedElsewhere(LPCWSTR name);

}  // extern "C"
