// Test holders of named mutexes: a host thread per name that owns the mutex
// as another process's driver would, until told to release it or to end
// without releasing it (abandoning it).
#include <chrono>
#include <map>
#include <thread>

#include "internal.h"
#include "kernel/sync_internal.h"
#include "text.h"

namespace tvr {
namespace {

// Real time a holder waits for the mutex before giving up.
constexpr auto kHoldTimeout = std::chrono::seconds(5);

// One holder thread and its hand-shake with the thread that controls it.
struct Holder {
  std::u16string name;
  std::thread thread;
  std::mutex lock;
  std::condition_variable changed;
  bool ready = false;  // the holder has tried to take the mutex
  bool owns = false;   // ... and owns it
  bool drop = false;   // told to end
  bool abandon = false;
};

struct Holders {
  std::mutex lock;
  std::map<std::u16string, std::unique_ptr<Holder>> byName;
};

Holders& All() {
  static Holders holders;
  return holders;
}

// Takes the mutex behind `handle` for the calling thread, waiting in real
// time (whatever the clock's mode) up to kHoldTimeout.
bool TakeForHolder(HANDLE handle) {
  std::shared_ptr<SyncObject> m = SyncHandleObject(handle);
  if (m == nullptr) return false;
  std::unique_lock guard(SyncLock());
  if (!SyncWake().wait_for(guard, kHoldTimeout, [&] { return m->owner == 0; })) return false;
  SyncOwnLocked(m);
  m->abandoned = false;
  return true;
}

// The holder thread: take the mutex, report, wait to be told, then release
// it or end while owning it.
void HolderMain(Holder* h) {
  HANDLE handle = CreateMutexW(nullptr, FALSE, h->name.c_str());
  const bool owns = handle != nullptr && TakeForHolder(handle);
  std::unique_lock guard(h->lock);
  h->ready = true;
  h->owns = owns;
  h->changed.notify_all();
  if (owns) h->changed.wait(guard, [h] { return h->drop; });
  if (!owns || !h->abandon) {
    if (owns) ReleaseMutex(handle);
    if (handle != nullptr) CloseHandle(handle);
  }
  // With abandon the handle stays open, so the mutex outlives this thread,
  // and the thread's end marks it abandoned.
}

// Ends a holder thread and waits for it.
void StopHolder(Holder* h, bool abandon) {
  {
    std::lock_guard guard(h->lock);
    h->drop = true;
    h->abandon = abandon;
    h->changed.notify_all();
  }
  h->thread.join();
}

}  // namespace

void SyncHoldersReset() {
  std::lock_guard guard(All().lock);
  for (auto& [name, holder] : All().byName) StopHolder(holder.get(), false);
  All().byName.clear();
}

}  // namespace tvr

extern "C" BOOL PlatHoldMutex(LPCWSTR name) {
  if (name == nullptr || *name == 0) return FALSE;
  tvr::Holders& all = tvr::All();
  std::lock_guard guard(all.lock);
  const std::u16string key(tvr::View(name));
  if (all.byName.count(key) != 0) return FALSE;
  auto holder = std::make_unique<tvr::Holder>();
  holder->name = key;
  tvr::Holder* h = holder.get();
  h->thread = std::thread(tvr::HolderMain, h);
  bool owns;
  {
    std::unique_lock wait(h->lock);
    h->changed.wait(wait, [h] { return h->ready; });
    owns = h->owns;
  }
  if (!owns) {
    h->thread.join();
    return FALSE;
  }
  all.byName[key] = std::move(holder);
  return TRUE;
}

extern "C" BOOL PlatDropMutex(LPCWSTR name, BOOL abandon) {
  tvr::Holders& all = tvr::All();
  std::lock_guard guard(all.lock);
  auto it = all.byName.find(std::u16string(tvr::View(name)));
  if (it == all.byName.end()) return FALSE;
  tvr::StopHolder(it->second.get(), abandon != FALSE);
  all.byName.erase(it);
  return TRUE;
}
