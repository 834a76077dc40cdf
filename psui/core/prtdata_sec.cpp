// The security of the user's list key (full control for the current user,
// SYSTEM and Administrators only) and the module and process name helpers of
// the stored settings.
#include <vector>

#include "psui/core/prtdata.h"

namespace {

// The DACL part of a SECURITY_INFORMATION mask.
constexpr DWORD kDaclInformation = 4;

// The current user's SID copied out of the process token; empty on failure.
std::vector<BYTE> CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD needed = 0;
  // This first call is expected to fail and only reports the size. The real read below is tried
  // only when that size is not 0.
  GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  std::vector<BYTE> sid;
  if (needed != 0 && GetTokenInformation(token, TokenUser, info.data(), needed, &needed)) {
    PSID user = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
    // The SID pointer refers to memory inside `info`, which goes away on return, so the bytes are
    // copied out.
    sid.assign(static_cast<PBYTE>(user), static_cast<PBYTE>(user) + GetLengthSid(user));
  }
  CloseHandle(token);
  return sid;
}

// The suffix must be a whole file name in lower case, since only the letters of `name` are folded.
// "C:\Windows\Explorer.EXE" matches "explorer.exe"; "C:\Tools\myexplorer.exe" does not, because
// the character before the suffix is y and not a separator.
bool EndsWithNoCase(const WCHAR* name, const char* suffix) {
  size_t n = 0;
  size_t m = 0;
  while (name[n] != 0) n++;
  while (suffix[m] != 0) m++;
  if (n < m || (n > m && name[n - m - 1] != u'\\' && name[n - m - 1] != u'/')) return false;
  for (size_t i = 0; i < m; i++) {
    WCHAR c = name[n - m + i];
    if (c >= u'A' && c <= u'Z') c = static_cast<WCHAR>(c - u'A' + u'a');
    if (c != static_cast<WCHAR>(suffix[i])) return false;
  }
  return true;
}

}  // namespace

BOOL ResetKeySecurity(HKEY key) {
  std::vector<BYTE> user = CurrentUserSid();
  if (user.empty()) return 0;
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID system = nullptr;
  PSID admins = nullptr;
  BOOL ok = AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system) &&
            AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                     0, &admins);
  if (ok) {
    PSID sids[3] = {user.data(), system, admins};
    DWORD size = sizeof(ACL);
    // ACCESS_ALLOWED_ACE already contains the first DWORD of the SID, so that is taken off once
    // per entry. For SYSTEM, whose SID is 12 bytes, the entry takes 12 - 4 + 12 = 20 bytes.
    for (PSID sid : sids) size += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid);
    std::vector<BYTE> aclBytes(size);
    auto* acl = reinterpret_cast<PACL>(aclBytes.data());
    SECURITY_DESCRIPTOR sd;
    ok = InitializeAcl(acl, size, ACL_REVISION);
    for (PSID sid : sids) ok = ok && AddAccessAllowedAce(acl, ACL_REVISION, KEY_ALL_ACCESS, sid);
    // The descriptor keeps a pointer to the list, so `aclBytes` must live until RegSetKeySecurity
    // returns. The mask names the DACL alone, which leaves the key's owner and group as they were.
    ok = ok && InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) &&
         SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE) &&
         RegSetKeySecurity(key, kDaclInformation, &sd) == ERROR_SUCCESS;
  }
  if (system != nullptr) FreeSid(system);
  if (admins != nullptr) FreeSid(admins);
  return ok ? 1 : 0;
}

LPWSTR TvrGetModuleFileName(HMODULE module, BOOL fullPath) {
  WCHAR path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut off, so null is returned rather than a partial
  // name.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const WCHAR* start = path;
  if (!fullPath) {
    const WCHAR* slash = nullptr;
    for (const WCHAR* p = path; *p != 0; p++)
      if (*p == u'\\') slash = p;
    if (slash == nullptr) return nullptr;
    start = slash + 1;
  }
  size_t n = 0;
  while (start[n] != 0) n++;
  // The extra unit stays zero from GPTR and ends the string.
  auto* copy = static_cast<LPWSTR>(GlobalAlloc(GPTR, 2 * (n + 1)));
  if (copy != nullptr) memcpy(copy, start, 2 * n);
  return copy;
}

BOOL IsProcPrtFolderLike(HMODULE module) {
  if (module != nullptr) return FALSE;
  WCHAR path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return FALSE;
  return EndsWithNoCase(path, "explorer.exe") || EndsWithNoCase(path, "tvrdcm.exe");
}
