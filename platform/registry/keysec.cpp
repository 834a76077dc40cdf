// Key security: each key keeps the security descriptor last set on it, in
// self-relative form (20-byte header, then owner SID, group SID, SACL and DACL,
// each at the byte offset the header gives), and answers the parts asked for.
#include <cstring>

#include "byteorder.h"
#include "internal.h"
#include "registry/regtree.h"

using namespace tvr::reg;

namespace {

// Control bits and SECURITY_INFORMATION bits, as Windows numbers them.
constexpr WORD kOwnerDefaulted = 0x0001, kGroupDefaulted = 0x0002;
constexpr WORD kDaclBits = 0x0004 | 0x0008 | 0x0400 | 0x1000;  // present, defaulted, auto-inherited, protected
constexpr WORD kSaclBits = 0x0010 | 0x0020 | 0x0800 | 0x2000;
constexpr WORD kDaclPresent = 0x0004, kSaclPresent = 0x0010, kSelfRelative = 0x8000;
constexpr DWORD kOwnerInfo = 1, kGroupInfo = 2, kDaclInfo = 4, kSaclInfo = 8;

// The four parts of a descriptor, each as its own bytes.
struct SdParts {
  WORD control = 0;
  std::vector<BYTE> owner, group, sacl, dacl;
};

// Copies a SID (8 + 4 * count bytes); false when it is not one.
bool CopySidBytes(const BYTE* sid, std::vector<BYTE>* out) {
  if (sid == nullptr) return true;
  if (sid[0] != 1 || sid[1] > 15) return false;
  out->assign(sid, sid + 8 + 4 * sid[1]);
  return true;
}

// Copies an ACL (AclSize bytes); false when its size is below its header.
bool CopyAclBytes(const BYTE* acl, std::vector<BYTE>* out) {
  if (acl == nullptr) return true;
  WORD size = Get16Le(acl + 2);
  if (size < 8) return false;
  out->assign(acl, acl + size);
  return true;
}

// The parts of a descriptor in either form; the caller vouches for the
// memory it points to, as Windows does.
bool ReadSd(const BYTE* sd, SdParts* parts) {
  if (sd[0] != 1) return false;
  parts->control = Get16Le(sd + 2);
  const BYTE* at[4];
  for (int i = 0; i < 4; ++i) {
    DWORD field = Get32Le(sd + 4 + 4 * i);
    if ((parts->control & kSelfRelative) != 0) {
      at[i] = field == 0 ? nullptr : sd + field;
    } else {
      at[i] = reinterpret_cast<const BYTE*>(static_cast<ULONG_PTR>(field));
    }
  }
  if ((parts->control & kSaclPresent) == 0) at[2] = nullptr;
  if ((parts->control & kDaclPresent) == 0) at[3] = nullptr;
  return CopySidBytes(at[0], &parts->owner) && CopySidBytes(at[1], &parts->group) &&
         CopyAclBytes(at[2], &parts->sacl) && CopyAclBytes(at[3], &parts->dacl);
}

// The self-relative form of the parts, in the order owner, group, SACL, DACL.
std::vector<BYTE> WriteSd(const SdParts& parts) {
  std::vector<BYTE> out(kSecurityHeader, 0);
  out[0] = 1;
  WORD control = static_cast<WORD>(parts.control | kSelfRelative);
  out[2] = static_cast<BYTE>(control & 0xFF);
  out[3] = static_cast<BYTE>(control >> 8);
  const std::vector<BYTE>* blocks[4] = {&parts.owner, &parts.group, &parts.sacl, &parts.dacl};
  for (int i = 0; i < 4; ++i) {
    if (blocks[i]->empty()) continue;
    Put32Le(out.data() + 4 + 4 * i, static_cast<DWORD>(out.size()));
    out.insert(out.end(), blocks[i]->begin(), blocks[i]->end());
  }
  return out;
}

// The parts that `information` names, from `from`, into `into`.
void TakeParts(const SdParts& from, DWORD information, SdParts* into) {
  if (information & kOwnerInfo) {
    into->owner = from.owner;
    into->control = static_cast<WORD>((into->control & ~kOwnerDefaulted) | (from.control & kOwnerDefaulted));
  }
  if (information & kGroupInfo) {
    into->group = from.group;
    into->control = static_cast<WORD>((into->control & ~kGroupDefaulted) | (from.control & kGroupDefaulted));
  }
  if (information & kDaclInfo) {
    into->dacl = from.dacl;
    into->control = static_cast<WORD>((into->control & ~kDaclBits) | (from.control & kDaclBits));
  }
  if (information & kSaclInfo) {
    into->sacl = from.sacl;
    into->control = static_cast<WORD>((into->control & ~kSaclBits) | (from.control & kSaclBits));
  }
}

// The rights a handle needs to change the parts named.
REGSAM RightsToSet(DWORD information) {
  REGSAM rights = 0;
  if (information & (kOwnerInfo | kGroupInfo)) rights |= WRITE_OWNER;
  if (information & (kDaclInfo | kSaclInfo)) rights |= WRITE_DAC;
  return rights;
}

}  // namespace

extern "C" LSTATUS RegGetKeySecurity(HKEY key, DWORD information, PSECURITY_DESCRIPTOR descriptor,
                                     LPDWORD length) {
  if (auto injected = tvr::InjectedError("RegGetKeySecurity")) return static_cast<LSTATUS>(*injected);
  if (length == nullptr) return ERROR_INVALID_PARAMETER;
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  Handle handle;
  LONG error = ResolveHandleLocked(reg, key, &handle);
  if (error == ERROR_SUCCESS) error = NeedAccess(handle, READ_CONTROL);
  if (error != ERROR_SUCCESS) return error;
  SdParts kept, answer;
  if (!handle.key->security.empty()) ReadSd(handle.key->security.data(), &kept);
  TakeParts(kept, information, &answer);
  std::vector<BYTE> bytes = WriteSd(answer);
  if (descriptor == nullptr || *length < bytes.size()) {
    *length = static_cast<DWORD>(bytes.size());
    return ERROR_INSUFFICIENT_BUFFER;
  }
  std::memcpy(descriptor, bytes.data(), bytes.size());
  *length = static_cast<DWORD>(bytes.size());
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegSetKeySecurity(HKEY key, DWORD information, PSECURITY_DESCRIPTOR descriptor) {
  if (auto injected = tvr::InjectedError("RegSetKeySecurity")) return static_cast<LSTATUS>(*injected);
  information &= kOwnerInfo | kGroupInfo | kDaclInfo | kSaclInfo;
  if (descriptor == nullptr || information == 0) return ERROR_INVALID_PARAMETER;
  SdParts given;
  if (!ReadSd(static_cast<const BYTE*>(descriptor), &given)) return ERROR_INVALID_SECURITY_DESCR;
  Registry& reg = RegState();
  std::lock_guard guard(reg.lock);
  Handle handle;
  LONG error = ResolveHandleLocked(reg, key, &handle);
  if (error == ERROR_SUCCESS) error = NeedAccess(handle, RightsToSet(information));
  if (error != ERROR_SUCCESS) return error;
  SdParts kept;
  if (!handle.key->security.empty()) ReadSd(handle.key->security.data(), &kept);
  TakeParts(given, information, &kept);
  handle.key->security = WriteSd(kept);
  ChangedLocked(reg, *handle.key);
  return ERROR_SUCCESS;
}
