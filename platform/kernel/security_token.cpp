// The current user (name, SID, groups) that tests can set, the access tokens
// of the process and of impersonating threads, and group membership checks.
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "handles.h"
#include "internal.h"
#include "kernel/sync_internal.h"
#include "text.h"

namespace {

// Plays one signed-in user whose name and admin flag can be changed, and derives the SIDs and
// groups from these two on each query. Tokens hold no copy of the user: GetTokenInformation and
// CheckTokenMembership read the one behind Users() at the time of the call, so a change shows
// through handles already open. That user is shared by all threads under its lock, while
// impersonation is a flag per thread, which ImpersonateSelf must set before OpenThreadToken gives
// out a token.
constexpr const char* kDefaultUser = "tvruser";

struct User {
  std::string name = kDefaultUser;
  bool admin = false;
};

struct UserState {
  std::mutex lock;
  User user;
};

UserState& Users() {
  static UserState state;
  return state;
}

// Returns a copy, so callers can build SIDs without holding the lock.
User CurrentUser() {
  std::lock_guard guard(Users().lock);
  return Users().user;
}

// A token handle's object; tokens read the current user when asked.
struct TokenObject {
  bool thread = false;
};

thread_local bool tImpersonating = false;

using SidBytes = std::vector<BYTE>;

// A SID of the authority with the last byte `authority` and these
// sub-authorities.
SidBytes MakeSid(BYTE authority, std::initializer_list<DWORD> subs) {
  // Only the last of the six authority bytes is set; the others stay zero. MakeSid(5, {32, 544})
  // gives 16 bytes, S-1-5-32-544.
  SidBytes sid(8 + 4 * subs.size(), 0);
  sid[0] = SID_REVISION;
  sid[1] = static_cast<BYTE>(subs.size());
  sid[7] = authority;
  size_t at = 8;
  for (DWORD sub : subs) {
    std::memcpy(sid.data() + at, &sub, 4);
    at += 4;
  }
  return sid;
}

// The user's SID: S-1-5-21-1000-1000-1000-R, R from the folded name (FNV-1a)
// so that each name has its own SID.
SidBytes UserSid(const std::string& name) {
  // The unsigned product wraps, as the hash expects. The last sub-authority falls between 1000 and
  // 100999, and names that fold alike share it.
  DWORD hash = 2166136261u;
  for (char16_t c : tvr::Fold(tvr::Utf8ToUtf16(name))) hash = (hash ^ c) * 16777619u;
  return MakeSid(5, {SECURITY_NT_NON_UNIQUE, 1000, 1000, 1000, 1000 + hash % 100000});
}

// The groups of the user: Everyone, Users, and Administrators for an admin.
std::vector<SidBytes> UserGroups(const User& user) {
  // Both token queries take the groups from here, so what GetTokenInformation lists and what
  // CheckTokenMembership confirms agree.
  std::vector<SidBytes> groups = {MakeSid(1, {SECURITY_WORLD_RID}),
                                  MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS})};
  if (user.admin) groups.push_back(MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}));
  return groups;
}

// Writes one SID_AND_ATTRIBUTES record per SID from offset `first` of `out`,
// then the SIDs themselves, each record pointing at its SID.
void PutSids(BYTE* out, DWORD first, const std::vector<SidBytes>& sids, DWORD attributes) {
  // `out` needs `first` + SidsSize(sids) bytes, so the two must count alike. The records hold
  // addresses inside `out`: a copy of the filled buffer would still point into the original.
  DWORD at = first + static_cast<DWORD>(sids.size() * sizeof(SID_AND_ATTRIBUTES));
  for (size_t i = 0; i < sids.size(); ++i) {
    std::memcpy(out + at, sids[i].data(), sids[i].size());
    const SID_AND_ATTRIBUTES record{out + at, attributes};
    std::memcpy(out + first + i * sizeof(record), &record, sizeof(record));
    at += static_cast<DWORD>(sids[i].size());
  }
}

DWORD SidsSize(const std::vector<SidBytes>& sids) {
  DWORD size = 0;
  for (const auto& sid : sids) size += static_cast<DWORD>(sizeof(SID_AND_ATTRIBUTES) + sid.size());
  return size;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// A new token handle into *token.
BOOL NewToken(bool thread, PHANDLE token) {
  if (token == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  auto object = std::make_shared<TokenObject>();
  object->thread = thread;
  *token = tvr::HandleNew(tvr::HandleKind::Token, std::move(object), nullptr);
  return *token != nullptr;
}

}  // namespace

extern "C" void TvrResetSecurity() {
  tvr::HandleDropKind(tvr::HandleKind::Token);
  tImpersonating = false;
  std::lock_guard guard(Users().lock);
  // Back to the default name, without admin rights.
  Users().user = User{};
}

extern "C" BOOL WINAPI OpenProcessToken(HANDLE process, DWORD, PHANDLE token) {
  if (tvr::InjectedFailure("OpenProcessToken")) return FALSE;
  // Only the value GetCurrentProcess returns is accepted; the access mask is ignored.
  if (process != GetCurrentProcess()) return Fail(ERROR_INVALID_HANDLE);
  return NewToken(false, token);
}

extern "C" BOOL WINAPI OpenThreadToken(HANDLE thread, DWORD, BOOL, PHANDLE token) {
  if (tvr::InjectedFailure("OpenThreadToken")) return FALSE;
  if (thread != GetCurrentThread()) return Fail(ERROR_INVALID_HANDLE);
  // A separate error tells a thread that isn't impersonating from a bad handle, so a caller can
  // turn to OpenProcessToken instead.
  if (!tImpersonating) return Fail(ERROR_NO_TOKEN);
  return NewToken(true, token);
}

extern "C" BOOL WINAPI GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS infoClass, LPVOID buffer,
                                           DWORD length, PDWORD returned) {
  if (tvr::InjectedFailure("GetTokenInformation")) return FALSE;
  if (tvr::HandleGet(token, tvr::HandleKind::Token) == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (returned == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const User user = CurrentUser();
  std::vector<SidBytes> sids;
  DWORD head = 0;
  if (infoClass == TokenUser) {
    sids.push_back(UserSid(user.name));
  } else if (infoClass == TokenGroups) {
    sids = UserGroups(user);
    head = sizeof(DWORD);
  } else {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const DWORD needed = head + SidsSize(sids);
  *returned = needed;
  // The size is already in `*returned`, so a first call with a null buffer learns it. It is worked
  // out anew in each call, as the user may change in between.
  if (buffer == nullptr || length < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
  BYTE* out = static_cast<BYTE*>(buffer);
  if (head != 0) {
    const DWORD count = static_cast<DWORD>(sids.size());
    std::memcpy(out, &count, sizeof(count));
  }
  const DWORD attributes = infoClass == TokenGroups ? SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED : 0;
  PutSids(out, head, sids, attributes);
  return TRUE;
}

extern "C" BOOL WINAPI CheckTokenMembership(HANDLE token, PSID sid, PBOOL isMember) {
  if (tvr::InjectedFailure("CheckTokenMembership")) return FALSE;
  // A null token is accepted; the answer concerns the current user either way.
  if (token != nullptr && tvr::HandleGet(token, tvr::HandleKind::Token) == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (isMember == nullptr || !IsValidSid(sid)) return Fail(ERROR_INVALID_PARAMETER);
  const User user = CurrentUser();
  std::vector<SidBytes> all = UserGroups(user);
  all.push_back(UserSid(user.name));
  *isMember = FALSE;
  for (const auto& known : all) {
    // The sizes are compared first, so memcmp stays within both SIDs.
    if (known.size() == GetLengthSid(sid) && std::memcmp(known.data(), sid, known.size()) == 0) *isMember = TRUE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL) {
  tImpersonating = true;
  return TRUE;
}

extern "C" BOOL WINAPI RevertToSelf() {
  tImpersonating = false;
  return TRUE;
}

extern "C" void PlatSetCurrentUser(const char* name, BOOL isAdmin) {
  std::lock_guard guard(Users().lock);
  // A null name keeps the present one, but the admin flag is replaced in any case.
  if (name != nullptr) Users().user.name = name;
  Users().user.admin = isAdmin != FALSE;
}

extern "C" BOOL PlatCurrentUserIsAdmin() {
  std::lock_guard guard(Users().lock);
  return Users().user.admin ? TRUE : FALSE;
}

extern "C" const char* PlatCurrentUserName() {
  std::lock_guard guard(Users().lock);
  return Users().user.name.c_str();
}
