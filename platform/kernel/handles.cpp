// The kernel handle table: a map from handle value to a tagged entry, guarded
// by one lock, with CloseHandle dispatching to the entry's close callback.
#include "handles.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "internal.h"
#include "win/files.h"
#include "win/plat.h"

namespace tvr {
namespace {

struct Entry {
  HandleKind kind = HandleKind::None;
  std::shared_ptr<void> object;
  HandleCloseFn close = nullptr;
};

constexpr DWORD kFirstHandle = 0x1000;
constexpr size_t kMaxHandles = 65536;

// Nodes of closed handles kept for the next ones, at most this many: a
// serialised spooler call opens and closes a mutex handle call after call.
constexpr size_t kSpareNodes = 32;

struct Table {
  std::mutex lock;
  std::unordered_map<DWORD, Entry> entries;
  std::vector<std::unordered_map<DWORD, Entry>::node_type> spare;
  DWORD next = kFirstHandle;
};

Table& Handles() {
  static Table table;
  return table;
}

DWORD Key(HANDLE handle) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(handle)); }

}  // namespace

HANDLE HandleNew(HandleKind kind, std::shared_ptr<void> object, HandleCloseFn close) {
  Table& t = Handles();
  std::lock_guard guard(t.lock);
  if (t.entries.size() >= kMaxHandles) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Values run upwards and wrap, skipping live ones, so a stale handle is
  // unlikely to name a new object soon after its close.
  for (;;) {
    DWORD value = t.next;
    t.next = t.next >= 0x7FFFFFF0u ? kFirstHandle : t.next + 4;
    if (t.entries.count(value) != 0) continue;
    if (t.spare.empty()) {
      t.entries[value] = Entry{kind, std::move(object), close};
    } else {
      auto node = std::move(t.spare.back());
      t.spare.pop_back();
      node.key() = value;
      node.mapped() = Entry{kind, std::move(object), close};
      t.entries.insert(std::move(node));
    }
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
  }
}

std::shared_ptr<void> HandleGet(HANDLE handle, HandleKind kind) {
  Table& t = Handles();
  std::lock_guard guard(t.lock);
  auto it = t.entries.find(Key(handle));
  if (it == t.entries.end() || it->second.kind != kind) return nullptr;
  return it->second.object;
}

HandleKind HandleKindOf(HANDLE handle) {
  Table& t = Handles();
  std::lock_guard guard(t.lock);
  auto it = t.entries.find(Key(handle));
  return it == t.entries.end() ? HandleKind::None : it->second.kind;
}

BOOL HandleClose(HANDLE handle) {
  Entry entry;
  {
    Table& t = Handles();
    std::lock_guard guard(t.lock);
    auto it = t.entries.find(Key(handle));
    if (it == t.entries.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    auto node = t.entries.extract(it);
    entry = std::move(node.mapped());
    if (t.spare.size() < kSpareNodes) t.spare.push_back(std::move(node));
  }
  // The callback runs outside the table's lock: it may take its area's lock
  // or make handles of its own.
  return entry.close != nullptr ? entry.close(handle, entry.object) : TRUE;
}

void HandleDropKind(HandleKind kind) {
  std::vector<std::shared_ptr<void>> dropped;  // freed after the lock is let go
  Table& t = Handles();
  std::lock_guard guard(t.lock);
  for (auto it = t.entries.begin(); it != t.entries.end();) {
    if (it->second.kind == kind) {
      dropped.push_back(std::move(it->second.object));
      it = t.entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tvr

extern "C" BOOL WINAPI CloseHandle(HANDLE handle) {
  if (tvr::InjectedFailure("CloseHandle")) return FALSE;
  return tvr::HandleClose(handle);
}
