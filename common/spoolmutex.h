// The machine-wide mutexes of the serialised spooler access, shared by both
// variants so that every DLL of both drivers serialises on the same names:
// the name formats, the security attributes (CreateSA) and the lock taken
// around one spooler call.
#pragma once

#include "win/windows.h"

// Name of the mutex of an operation that takes an information level, and of
// one that does not; filled with kSpoolMutexPrefix, the operation's name and
// (first form) the level: Global\TvrGetPrinterMutex_2, Global\TvrGetPrinterDataMutex.
inline constexpr WCHAR kSpoolMutexFormatLevel[] = u"%sTvr%sMutex_%d";
inline constexpr WCHAR kSpoolMutexFormat[] = u"%sTvr%sMutex";
inline constexpr WCHAR kSpoolMutexPrefix[] = u"Global\\";
// Level argument of an operation whose mutex name carries no level.
inline constexpr int kSpoolNoLevel = -1;
// Room for the longest name: the prefix, the longest operation name, the
// fixed parts and a 32-bit level.
inline constexpr int kSpoolMutexNameLength = 80;

// Waits of the two variants: the PostScript UI DLL's short one and the PCL
// DLLs' long one.
inline constexpr DWORD kSpoolWaitPostScript = 250;
inline constexpr DWORD kSpoolWaitPcl = 5000;

// Fills `attributes` (12 bytes, inheritable) with the process's mutex
// security descriptor, built once on first use and kept for the life of the
// process: its DACL grants Everyone SYNCHRONIZE and MUTEX_MODIFY_STATE and
// nothing else, so every process can wait on and release the mutex but none
// can change its security. Answers 1, or 0 for a null pointer or when the
// descriptor cannot be made (the last error then tells why).
BOOL CreateSA(LPSECURITY_ATTRIBUTES attributes);

// Formats the mutex name of `operation` (such as u"GetPrinter") into `name`
// of kSpoolMutexNameLength units, with `level` or, for kSpoolNoLevel, without.
VOID MakeSpoolMutexName(LPWSTR name, LPCWSTR operation, int level);

// One taken (or not taken) spooler mutex: the handle, null when the mutex
// could not be created, and whether the wait made this thread its owner
// (WAIT_OBJECT_0, or WAIT_ABANDONED, which hands ownership over too).
struct SPOOLLOCK {
  HANDLE mutex;
  BOOL owned;
};

// Creates or opens the named mutex of `operation` and `level` with CreateSA's
// attributes, not initially owned, and waits for it at most `timeout` ms.
// Never fails: a mutex that cannot be created or had is reported as not owned.
SPOOLLOCK SpoolLockTake(LPCWSTR operation, int level, DWORD timeout);

// Releases the mutex when the lock owns it and closes its handle; the lock is
// empty afterwards, so a second call does nothing.
VOID SpoolLockFree(SPOOLLOCK* lock);

// Frees the lock on every path out of a scope, an exception included.
struct SpoolLockGuard {
  SPOOLLOCK lock;
  explicit SpoolLockGuard(SPOOLLOCK taken) : lock(taken) {}
  SpoolLockGuard(const SpoolLockGuard&) = delete;
  SpoolLockGuard& operator=(const SpoolLockGuard&) = delete;
  ~SpoolLockGuard() { SpoolLockFree(&lock); }
};

// Makes the spooler call `call` under the mutex of `operation` and `level`,
// waiting at most `timeout` ms and making the call whether or not the mutex
// was had. The spooler's last error is kept across the release; only when
// the mutex was not had and the call succeeded (`succeeded` of its result)
// is the last error set to WAIT_TIMEOUT, so a caller can tell the call ran
// unserialised while a failed call keeps the spooler's own error (a size
// query still sees ERROR_INSUFFICIENT_BUFFER). An exception from the call
// leaves the mutex released and goes on to the caller.
template <typename Result, typename Call, typename Succeeded>
Result SerialisedSpoolCall(LPCWSTR operation, int level, DWORD timeout, Call call, Succeeded succeeded) {
  SpoolLockGuard guard{SpoolLockTake(operation, level, timeout)};
  BOOL owned = guard.lock.owned;
  Result result = call();
  DWORD error = GetLastError();
  SpoolLockFree(&guard.lock);
  SetLastError(!owned && succeeded(result) ? static_cast<DWORD>(WAIT_TIMEOUT) : error);
  return result;
}

// Success tests of the two kinds of spooler result.
inline bool SpoolBoolSucceeded(BOOL result) { return result != FALSE; }
inline bool SpoolErrorSucceeded(DWORD result) { return result == ERROR_SUCCESS; }

// Makes `call` up to `times` times while it answers FALSE; answers the last result.
template <typename Call>
BOOL SpoolRepeatWhileFalse(int times, Call call) {
  BOOL result = FALSE;
  for (int i = 0; i < times && !result; ++i) result = call();
  return result;
}

// Makes `call` up to `times` times while it answers an error code; answers
// the last result.
template <typename Call>
DWORD SpoolRepeatWhileError(int times, Call call) {
  DWORD result = ERROR_INVALID_FUNCTION;
  for (int i = 0; i < times; ++i) {
    result = call();
    if (result == ERROR_SUCCESS) break;
  }
  return result;
}
