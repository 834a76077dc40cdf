// The shared mutexes of the serialised spooler access: the process's one
// security descriptor (an absolute descriptor and its DACL in one LocalAlloc
// block that is never freed), the mutex names and the lock around a call.
#include "common/spoolmutex.h"

#include <algorithm>
#include <atomic>

namespace {

// The descriptor shared by every wrapper of this DLL, made on first use.
constinit std::atomic<PSECURITY_DESCRIPTOR> gMutexDescriptor{nullptr};

// The descriptor is freed when the DLL that made it is unloaded, so that a
// program loading and freeing the driver job after job keeps no block behind.
struct DescriptorRelease {
  ~DescriptorRelease() {
    if (PSECURITY_DESCRIPTOR descriptor = gMutexDescriptor.exchange(nullptr)) LocalFree(descriptor);
  }
};
DescriptorRelease gDescriptorRelease;

// Builds the descriptor: Everyone may wait on and release, nothing more.
// Returns the LocalAlloc block, or null with the last error set.
PSECURITY_DESCRIPTOR BuildMutexDescriptor() {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return nullptr;
  DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(everyone);
  // The ACL follows the descriptor in the same block; both sizes are
  // multiples of 4, so the ACL stays aligned.
  DWORD headSize = (SECURITY_DESCRIPTOR_MIN_LENGTH + 3) & ~3u;
  auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, headSize + aclSize));
  BOOL built = block != nullptr;
  PACL acl = built ? reinterpret_cast<PACL>(block + headSize) : nullptr;
  built = built && InitializeSecurityDescriptor(block, SECURITY_DESCRIPTOR_REVISION) &&
          InitializeAcl(acl, aclSize, ACL_REVISION) &&
          AddAccessAllowedAce(acl, ACL_REVISION, SYNCHRONIZE | MUTEX_MODIFY_STATE, everyone) &&
          SetSecurityDescriptorDacl(block, TRUE, acl, FALSE);
  DWORD error = GetLastError();
  FreeSid(everyone);
  if (!built && block != nullptr) LocalFree(block);
  SetLastError(error);
  return built ? block : nullptr;
}

}  // namespace

BOOL CreateSA(LPSECURITY_ATTRIBUTES attributes) {
  if (attributes == nullptr) return 0;
  PSECURITY_DESCRIPTOR descriptor = gMutexDescriptor.load(std::memory_order_acquire);
  if (descriptor == nullptr) {
    PSECURITY_DESCRIPTOR made = BuildMutexDescriptor();
    if (made == nullptr) return 0;
    // Another thread may have won the race: keep its descriptor, drop ours.
    if (gMutexDescriptor.compare_exchange_strong(descriptor, made, std::memory_order_acq_rel)) {
      descriptor = made;
    } else {
      LocalFree(made);
    }
  }
  attributes->nLength = sizeof(SECURITY_ATTRIBUTES);
  attributes->lpSecurityDescriptor = descriptor;
  attributes->bInheritHandle = TRUE;
  return 1;
}

namespace {

// Appends `text` at name[*at], keeping room for the final NUL; in one copy
// rather than a unit at a time, since a name is made for every spooler call.
void AppendName(LPWSTR name, int* at, LPCWSTR text) {
  const size_t room = static_cast<size_t>(kSpoolMutexNameLength - 1 - *at);
  const size_t n = std::min(static_cast<size_t>(lstrlenW(text)), room);
  std::copy_n(text, n, name + *at);
  *at += static_cast<int>(n);
}

}  // namespace

// The name is put together piece by piece rather than through wsprintfW: it
// is made for every spooler call, and the pieces are those of the formats.
VOID MakeSpoolMutexName(LPWSTR name, LPCWSTR operation, int level) {
  int at = 0;
  AppendName(name, &at, kSpoolMutexPrefix);
  AppendName(name, &at, u"Tvr");
  AppendName(name, &at, operation);
  AppendName(name, &at, u"Mutex");
  if (level != kSpoolNoLevel) {
    WCHAR digits[13];
    int n = sizeof digits / sizeof digits[0];
    digits[--n] = 0;
    // The magnitude as unsigned, so the most negative level has one too.
    unsigned int magnitude = level < 0 ? 0u - static_cast<unsigned int>(level) : static_cast<unsigned int>(level);
    do {
      digits[--n] = static_cast<WCHAR>(u'0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (level < 0) digits[--n] = u'-';
    AppendName(name, &at, u"_");
    AppendName(name, &at, digits + n);
  }
  name[at] = 0;
}

SPOOLLOCK SpoolLockTake(LPCWSTR operation, int level, DWORD timeout) {
  SPOOLLOCK lock{nullptr, FALSE};
  WCHAR name[kSpoolMutexNameLength];
  MakeSpoolMutexName(name, operation, level);
  SECURITY_ATTRIBUTES attributes{};
  // Without the descriptor the mutex is still made, with default security,
  // rather than leaving the call unserialised.
  lock.mutex = CreateMutexW(CreateSA(&attributes) ? &attributes : nullptr, FALSE, name);
  if (lock.mutex == nullptr) return lock;
  DWORD wait = WaitForSingleObject(lock.mutex, timeout);
  lock.owned = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
  return lock;
}

VOID SpoolLockFree(SPOOLLOCK* lock) {
  if (lock->mutex == nullptr) return;
  if (lock->owned) ReleaseMutex(lock->mutex);
  CloseHandle(lock->mutex);
  lock->mutex = nullptr;
  lock->owned = FALSE;
}
