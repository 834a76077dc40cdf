// Critical sections: the Windows record holds a pointer to a host lock that
// the owning thread may take again, counted, and that only the owner leaves.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

#include "internal.h"
#include "kernel/sync_internal.h"

namespace {

// The lock behind a CRITICAL_SECTION.
struct SectionLock {
  std::mutex host;
  std::atomic<DWORD> owner{0};  // written by the owner only, read by anyone
  LONG depth = 0;               // touched by the owner only
};

// The lock of an initialised section. A section used before
// InitializeCriticalSection (or after Delete) is a fault in the caller, as on
// Windows, where it faults; here it stops the process with a message.
SectionLock* LockOf(LPCRITICAL_SECTION section) {
  SectionLock* lock = section != nullptr ? static_cast<SectionLock*>(section->DebugInfo) : nullptr;
  if (lock == nullptr) {
    std::fprintf(stderr, "tvrwin: critical section %p used without InitializeCriticalSection\n",
                 static_cast<void*>(section));
    std::abort();
  }
  return lock;
}

// Records the new owner after the host lock was taken.
void BecomeOwner(LPCRITICAL_SECTION section, SectionLock* lock, DWORD tid) {
  lock->owner.store(tid);
  lock->depth = 1;
  section->RecursionCount = 1;
  section->OwningThread = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(tid));
}

}  // namespace

extern "C" VOID WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) {
  InitializeCriticalSectionAndSpinCount(section, 0);
}

extern "C" BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount) {
  if (section == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SectionLock* lock = new (std::nothrow) SectionLock;
  if (lock == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *section = CRITICAL_SECTION{};
  section->DebugInfo = lock;
  section->LockCount = -1;
  section->SpinCount = spinCount;
  return TRUE;
}

extern "C" VOID WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) {
  SectionLock* lock = LockOf(section);
  const DWORD tid = GetCurrentThreadId();
  if (lock->owner.load() == tid) {
    section->RecursionCount = ++lock->depth;
    return;
  }
  lock->host.lock();
  BecomeOwner(section, lock, tid);
}

extern "C" BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  SectionLock* lock = LockOf(section);
  const DWORD tid = GetCurrentThreadId();
  if (lock->owner.load() == tid) {
    section->RecursionCount = ++lock->depth;
    return TRUE;
  }
  if (!lock->host.try_lock()) return FALSE;
  BecomeOwner(section, lock, tid);
  return TRUE;
}

extern "C" VOID WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) {
  SectionLock* lock = LockOf(section);
  if (lock->owner.load() != GetCurrentThreadId()) return;
  section->RecursionCount = --lock->depth;
  if (lock->depth > 0) return;
  section->OwningThread = nullptr;
  lock->owner.store(0);
  lock->host.unlock();
}

extern "C" VOID WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) {
  if (section == nullptr || section->DebugInfo == nullptr) return;
  delete static_cast<SectionLock*>(section->DebugInfo);
  *section = CRITICAL_SECTION{};
}
