// Waits on mutexes, events and process handles over the one clock, the
// record of which mutexes each thread owns (so that a thread's end abandons
// them), thread and process ids, and interlocked arithmetic.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <span>

#include "handles.h"
#include "internal.h"
#include "kernel/sync_internal.h"

namespace tvr {
namespace {

// The mutexes a thread has taken; when the thread ends, those it still owns
// become abandoned and a waiter is woken. Ownership lists are pruned lazily.
struct ThreadOwned {
  DWORD id = 0;
  std::vector<std::weak_ptr<SyncObject>> mutexes;
  ~ThreadOwned();
};

std::atomic<DWORD> gNextThreadId{0x104};
thread_local DWORD tThreadId = 0;
thread_local ThreadOwned tOwned;

ThreadOwned::~ThreadOwned() {
  std::lock_guard guard(SyncLock());
  bool any = false;
  for (auto& weak : mutexes) {
    std::shared_ptr<SyncObject> m = weak.lock();
    if (m != nullptr && m->owner == id) {
      m->owner = 0;
      m->recursion = 0;
      m->abandoned = true;
      any = true;
    }
  }
  if (any) SyncWake().notify_all();
}

// Remembers that the calling thread owns `m`, with the lock held. A named
// mutex's storage outlives its handles and is set up again by the next
// creation of the name, so the list drops what the thread no longer owns and
// holds each mutex once.
void NoteOwnedLocked(const std::shared_ptr<SyncObject>& m) {
  ThreadOwned& owned = tOwned;
  owned.id = GetCurrentThreadId();
  bool listed = false;
  std::erase_if(owned.mutexes, [&](const std::weak_ptr<SyncObject>& w) {
    std::shared_ptr<SyncObject> held = w.lock();
    if (held == m) {
      listed = true;
      return false;
    }
    return held == nullptr || held->owner != owned.id;
  });
  if (!listed) owned.mutexes.push_back(m);
}

// Whether the thread could take the object now.
bool AvailableLocked(const SyncObject& o, DWORD tid) {
  switch (o.kind) {
    case SyncKind::Mutex:
      return o.owner == 0 || o.owner == tid;
    case SyncKind::Event:
      return o.signalled;
    case SyncKind::Process:
    case SyncKind::Thread:
      return true;
    case SyncKind::Pending:
      return false;
  }
  return false;
}

// Takes an available object; answers whether it was an abandoned mutex.
bool TakeLocked(const std::shared_ptr<SyncObject>& o, DWORD tid) {
  if (o->kind == SyncKind::Mutex) {
    if (o->owner == tid) {
      ++o->recursion;
      return false;
    }
    SyncOwnLocked(o);
    const bool was = o->abandoned;
    o->abandoned = false;
    return was;
  }
  if (o->kind == SyncKind::Event && !o->manualReset) o->signalled = false;
  return false;
}

// One attempt: the wait's result when it is satisfied now, else WAIT_TIMEOUT.
DWORD TryWaitLocked(std::span<const std::shared_ptr<SyncObject>> objects, bool waitAll, DWORD tid) {
  if (!waitAll) {
    for (size_t i = 0; i < objects.size(); ++i) {
      if (!AvailableLocked(*objects[i], tid)) continue;
      return static_cast<DWORD>(i) + (TakeLocked(objects[i], tid) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0);
    }
    return WAIT_TIMEOUT;
  }
  for (const auto& o : objects) {
    if (!AvailableLocked(*o, tid)) return WAIT_TIMEOUT;
  }
  DWORD result = WAIT_OBJECT_0;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (TakeLocked(objects[i], tid) && result == WAIT_OBJECT_0) result = WAIT_ABANDONED_0 + static_cast<DWORD>(i);
  }
  return result;
}

// The current process and thread: never signalled while they run.
const std::shared_ptr<SyncObject>& PendingObject() {
  static const std::shared_ptr<SyncObject> pending = [] {
    auto o = std::make_shared<SyncObject>();
    o->kind = SyncKind::Pending;
    return o;
  }();
  return pending;
}

HandleKind HandleKindFor(SyncKind kind) {
  switch (kind) {
    case SyncKind::Mutex:
      return HandleKind::Mutex;
    case SyncKind::Event:
      return HandleKind::Event;
    case SyncKind::Process:
      return HandleKind::Process;
    case SyncKind::Thread:
    case SyncKind::Pending:
      return HandleKind::Thread;
  }
  return HandleKind::None;
}

// Resolves the handles of a wait; false (with the last error set) when one
// is not waitable or, with waitAll, one object appears twice.
bool ResolveHandles(DWORD count, const HANDLE* handles, bool waitAll, std::shared_ptr<SyncObject>* out) {
  for (DWORD i = 0; i < count; ++i) {
    std::shared_ptr<SyncObject> o = SyncHandleObject(handles[i]);
    if (o == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    if (waitAll && std::find(out, out + i, o) != out + i) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    out[i] = std::move(o);
  }
  return true;
}

}  // namespace

void SyncOwnLocked(const std::shared_ptr<SyncObject>& m) {
  m->owner = GetCurrentThreadId();
  m->recursion = 1;
  NoteOwnedLocked(m);
}

std::mutex& SyncLock() {
  // Never destroyed: threads that end during exit still take it.
  static std::mutex* lock = new std::mutex;
  return *lock;
}

std::condition_variable& SyncWake() {
  static std::condition_variable* wake = new std::condition_variable;
  return *wake;
}

HANDLE SyncHandleNew(std::shared_ptr<SyncObject> object) {
  const HandleKind kind = HandleKindFor(object->kind);
  return HandleNew(kind, std::move(object), nullptr);
}

std::shared_ptr<SyncObject> SyncHandleObject(HANDLE handle) {
  if (handle == GetCurrentProcess() || handle == GetCurrentThread()) return PendingObject();
  const HandleKind kind = HandleKindOf(handle);
  if (kind != HandleKind::Mutex && kind != HandleKind::Event && kind != HandleKind::Process &&
      kind != HandleKind::Thread) {
    return nullptr;
  }
  return HandleGetAs<SyncObject>(handle, kind);
}

DWORD SyncWait(std::span<const std::shared_ptr<SyncObject>> objects, bool waitAll, DWORD milliseconds) {
  const DWORD tid = GetCurrentThreadId();
  std::unique_lock lock(SyncLock());
  // Most waits are satisfied at once (a free mutex around a spooler call):
  // the clocks are read only for one that is not.
  const DWORD first = TryWaitLocked(objects, waitAll, tid);
  if (first != WAIT_TIMEOUT || milliseconds == 0) return first;
  const ULONGLONG start = ClockNowLocked();
  const auto realDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (bool tried = true;; tried = false) {
    const DWORD result = tried ? WAIT_TIMEOUT : TryWaitLocked(objects, waitAll, tid);
    if (result != WAIT_TIMEOUT) return result;
    if (milliseconds == INFINITE) {
      SyncWake().wait(lock);
      continue;
    }
    const bool onVirtual = ClockVirtualLocked();
    if (onVirtual && ClockNowLocked() >= start + milliseconds) return WAIT_TIMEOUT;
    if (onVirtual && ClockWaitModeLocked() == PLAT_WAIT_VIRTUAL) {
      ClockAdvanceToLocked(start + milliseconds);
      SyncWake().notify_all();
      return WAIT_TIMEOUT;
    }
    if (SyncWake().wait_until(lock, realDeadline) == std::cv_status::timeout) {
      const DWORD last = TryWaitLocked(objects, waitAll, tid);
      if (last != WAIT_TIMEOUT) return last;
      if (onVirtual) {
        ClockAdvanceToLocked(start + milliseconds);
        SyncWake().notify_all();
      }
      return WAIT_TIMEOUT;
    }
  }
}

}  // namespace tvr

// The one object is held by itself rather than in WaitForMultipleObjects'
// array of 64: a wait is made for every serialised spooler call.
extern "C" DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  if (tvr::InjectedFailure("WaitForSingleObject")) return WAIT_FAILED;
  std::shared_ptr<tvr::SyncObject> object;
  if (!tvr::ResolveHandles(1, &handle, false, &object)) return WAIT_FAILED;
  return tvr::SyncWait(std::span<const std::shared_ptr<tvr::SyncObject>>(&object, 1), false, milliseconds);
}

extern "C" DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                              DWORD milliseconds) {
  if (tvr::InjectedFailure(count == 1 ? "WaitForSingleObject" : "WaitForMultipleObjects")) return WAIT_FAILED;
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // The objects are held on the stack: a wait is made for every serialised
  // spooler call, and the count is bounded.
  std::array<std::shared_ptr<tvr::SyncObject>, MAXIMUM_WAIT_OBJECTS> objects;
  if (!tvr::ResolveHandles(count, handles, waitAll != FALSE, objects.data())) return WAIT_FAILED;
  return tvr::SyncWait(std::span<const std::shared_ptr<tvr::SyncObject>>(objects.data(), count), waitAll != FALSE,
                       milliseconds);
}

extern "C" LONG WINAPI InterlockedIncrement(LONG volatile* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }

extern "C" LONG WINAPI InterlockedDecrement(LONG volatile* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }

extern "C" LONG WINAPI InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

extern "C" LONG WINAPI InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

extern "C" LONG WINAPI InterlockedExchangeAdd(LONG volatile* target, LONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}

extern "C" DWORD WINAPI GetCurrentThreadId() {
  if (tvr::tThreadId == 0) tvr::tThreadId = tvr::gNextThreadId.fetch_add(4);
  return tvr::tThreadId;
}

extern "C" DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

extern "C" HANDLE WINAPI GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

extern "C" HANDLE WINAPI GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }
