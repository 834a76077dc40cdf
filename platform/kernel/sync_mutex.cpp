// Mutexes and events: creation and opening in the one name namespace of the
// process, release by the owner, setting and clearing events, and the record
// of the security descriptor each named mutex was created with.
#include <cstring>
#include <unordered_map>

#include "handles.h"
#include "internal.h"
#include "kernel/sync_internal.h"
#include "kernel/widekey.h"
#include "text.h"

namespace tvr {
namespace {

// What a named mutex was created with, kept after the mutex is gone.
struct SecurityRecord {
  std::vector<BYTE> descriptor;  // self-relative; empty when none was given
  BOOL inherit = FALSE;
};

// What one name stands for: the object last made under that name, and the
// security of the last mutex created under it. The object is live while a
// handle (or a wait) holds it besides the entry; once only the entry holds
// it, it is gone as far as callers can tell, and the next creation under the
// name sets it up afresh in the same storage (a serialised spooler call
// creates and closes its mutex call after call).
struct NameEntry {
  std::shared_ptr<SyncObject> object;
  bool secured = false;  // `security` holds a record
  SecurityRecord security;
};

// The name namespace and the security records, by the name as given (object
// names are case-sensitive); guarded by SyncLock(). Hashed, since the names
// of the serialising mutexes share long beginnings.
struct Names {
  std::unordered_map<std::u16string, NameEntry, WideKeyHash, WideKeyEqual> entries;
};

Names& Table() {
  static Names names;
  return names;
}

// The entry's object when it is live (held by more than the entry), or null.
std::shared_ptr<SyncObject> LiveOf(const NameEntry& entry) {
  return entry.object != nullptr && entry.object.use_count() > 1 ? entry.object : nullptr;
}

// The live object of that name, or null.
std::shared_ptr<SyncObject> LiveObject(std::u16string_view key) {
  auto it = Table().entries.find(key);
  return it != Table().entries.end() ? LiveOf(it->second) : nullptr;
}

// Creates an object of `kind` or opens the existing one of that name, as
// CreateMutexW and CreateEventW describe; `setup` fills a new object.
template <typename Setup>
HANDLE CreateObject(SyncKind kind, LPSECURITY_ATTRIBUTES sa, LPCWSTR name, Setup setup) {
  PSECURITY_DESCRIPTOR sd = sa != nullptr ? sa->lpSecurityDescriptor : nullptr;
  if (sd != nullptr && !IsValidSecurityDescriptor(sd)) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return nullptr;
  }
  const std::u16string_view key = View(name);
  std::lock_guard guard(SyncLock());
  NameEntry* entry = nullptr;
  if (!key.empty()) {
    // Found by the view; a string of the name is made only for a new entry.
    auto& entries = Table().entries;
    auto found = entries.find(key);
    entry = found != entries.end() ? &found->second : &entries[std::u16string(key)];
    std::shared_ptr<SyncObject> existing = LiveOf(*entry);
    if (existing != nullptr) {
      if (existing->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      HANDLE handle = SyncHandleNew(existing);
      if (handle != nullptr) SetLastError(ERROR_ALREADY_EXISTS);
      return handle;
    }
  }
  // A gone object of the name is made new in its own storage; any other
  // object is made anew.
  std::shared_ptr<SyncObject> object;
  if (entry != nullptr && entry->object != nullptr && entry->object->kind == kind) {
    object = entry->object;
    *object = SyncObject{.kind = kind, .name = std::move(object->name)};
  } else {
    object = std::make_shared<SyncObject>();
    object->kind = kind;
    object->name = key;
  }
  setup(object);
  HANDLE handle = SyncHandleNew(object);
  if (handle == nullptr) return nullptr;
  if (entry != nullptr) {
    entry->object = object;
    if (kind == SyncKind::Mutex && sa != nullptr) {
      entry->secured = true;
      if (sd != nullptr) {
        SelfRelativeCopy(sd, entry->security.descriptor);
      } else {
        entry->security.descriptor.clear();
      }
      entry->security.inherit = sa->bInheritHandle;
    } else if (kind == SyncKind::Mutex) {
      entry->secured = false;
      entry->security = SecurityRecord{};
    }
  }
  SetLastError(ERROR_SUCCESS);
  return handle;
}

// A new handle to the existing object `name` of `kind`, as OpenMutexW says.
HANDLE OpenObject(SyncKind kind, LPCWSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard guard(SyncLock());
  std::shared_ptr<SyncObject> existing = LiveObject(View(name));
  if (existing == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  if (existing->kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return SyncHandleNew(existing);
}

// The event of a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<SyncObject> EventOf(HANDLE handle) {
  auto event = HandleGetAs<SyncObject>(handle, HandleKind::Event);
  if (event == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return event;
}

// Sets or clears an event; FALSE for a handle that is not one.
BOOL SetEventState(HANDLE handle, bool signalled) {
  std::shared_ptr<SyncObject> event = EventOf(handle);
  if (event == nullptr) return FALSE;
  std::lock_guard guard(SyncLock());
  event->signalled = signalled;
  if (signalled) SyncWake().notify_all();
  return TRUE;
}

}  // namespace
}  // namespace tvr

extern "C" void TvrResetSync() {
  tvr::SyncHoldersReset();
  tvr::HandleDropKind(tvr::HandleKind::Mutex);
  tvr::HandleDropKind(tvr::HandleKind::Event);
  std::lock_guard guard(tvr::SyncLock());
  tvr::Table() = tvr::Names{};
}

extern "C" HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCWSTR name) {
  if (tvr::InjectedFailure("CreateMutexW")) return nullptr;
  return tvr::CreateObject(tvr::SyncKind::Mutex, sa, name, [initialOwner](const std::shared_ptr<tvr::SyncObject>& m) {
    if (initialOwner) tvr::SyncOwnLocked(m);
  });
}

extern "C" HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCSTR name) {
  if (name == nullptr) return CreateMutexW(sa, initialOwner, nullptr);
  const std::u16string wide = tvr::AnsiToWide(name);
  return CreateMutexW(sa, initialOwner, wide.c_str());
}

extern "C" HANDLE WINAPI OpenMutexW(DWORD, BOOL, LPCWSTR name) {
  if (tvr::InjectedFailure("OpenMutexW")) return nullptr;
  return tvr::OpenObject(tvr::SyncKind::Mutex, name);
}

extern "C" HANDLE WINAPI OpenMutexA(DWORD access, BOOL inheritHandle, LPCSTR name) {
  if (name == nullptr) return OpenMutexW(access, inheritHandle, nullptr);
  const std::u16string wide = tvr::AnsiToWide(name);
  return OpenMutexW(access, inheritHandle, wide.c_str());
}

extern "C" BOOL WINAPI ReleaseMutex(HANDLE handle) {
  if (tvr::InjectedFailure("ReleaseMutex")) return FALSE;
  auto mutex = tvr::HandleGetAs<tvr::SyncObject>(handle, tvr::HandleKind::Mutex);
  if (mutex == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard guard(tvr::SyncLock());
  if (mutex->owner != GetCurrentThreadId()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--mutex->recursion == 0) {
    mutex->owner = 0;
    tvr::SyncWake().notify_all();
  }
  return TRUE;
}

extern "C" HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  if (tvr::InjectedFailure("CreateEventW")) return nullptr;
  return tvr::CreateObject(tvr::SyncKind::Event, sa, name,
                           [manualReset, initialState](const std::shared_ptr<tvr::SyncObject>& e) {
                             e->manualReset = manualReset != FALSE;
                             e->signalled = initialState != FALSE;
                           });
}

extern "C" HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCSTR name) {
  if (name == nullptr) return CreateEventW(sa, manualReset, initialState, nullptr);
  const std::u16string wide = tvr::AnsiToWide(name);
  return CreateEventW(sa, manualReset, initialState, wide.c_str());
}

extern "C" HANDLE WINAPI OpenEventW(DWORD, BOOL, LPCWSTR name) {
  if (tvr::InjectedFailure("OpenEventW")) return nullptr;
  return tvr::OpenObject(tvr::SyncKind::Event, name);
}

extern "C" BOOL WINAPI SetEvent(HANDLE event) { return tvr::SetEventState(event, true); }

extern "C" BOOL WINAPI ResetEvent(HANDLE event) { return tvr::SetEventState(event, false); }

extern "C" DWORD PlatMutexSecurity(LPCWSTR name, PVOID buffer, DWORD size, BOOL* inherit) {
  std::lock_guard guard(tvr::SyncLock());
  const auto& entries = tvr::Table().entries;
  auto it = entries.find(tvr::View(name));
  if (it == entries.end() || !it->second.secured) return 0;
  if (inherit != nullptr) *inherit = it->second.security.inherit;
  const auto& bytes = it->second.security.descriptor;
  if (buffer != nullptr && size >= bytes.size() && !bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  return static_cast<DWORD>(bytes.size());
}

extern "C" BOOL PlatMutexOwnedElsewhere(LPCWSTR name) {
  const DWORD tid = GetCurrentThreadId();
  std::lock_guard guard(tvr::SyncLock());
  std::shared_ptr<tvr::SyncObject> m = tvr::LiveObject(tvr::View(name));
  return m != nullptr && m->kind == tvr::SyncKind::Mutex && m->owner != 0 && m->owner != tid;
}
