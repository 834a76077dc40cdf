// SIDs, ACLs and security descriptors in Windows' binary layout. Every
// reader walks the caller's bytes only within the sizes they state: an ACE
// must lie inside its ACL, a SID inside its ACE.
#include <cstdlib>
#include <cstring>

#include "internal.h"
#include "win/security.h"

namespace {

// Builds, checks and reads SIDs, ACLs and security descriptors in place, behind the Windows calls
// of the same names. SidValid and AclUsed do the structural checks that the SID and ACL calls rely
// on. Descriptors come in two forms: ReadParts turns either into one SdParts, from which the
// getters, the validity check and the conversion to self-relative form work. The setters accept
// only the absolute form, which InitializeSecurityDescriptor must have prepared. Fail pairs a
// FALSE return with its last error.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

const SID* AsSid(PSID sid) { return static_cast<const SID*>(sid); }

// Looks only at the revision and the count, since a bare pointer carries no size: the caller must
// make sure that 8 + 4 * SubAuthorityCount bytes can be read.
bool SidValid(PSID sid) {
  return sid != nullptr && AsSid(sid)->Revision == SID_REVISION &&
         AsSid(sid)->SubAuthorityCount <= SID_MAX_SUB_AUTHORITIES;
}

// Eight fixed bytes plus four per sub-authority: a SID with five takes 8 + 20 = 28. Null or
// invalid SIDs give 0, so RelativeLength counts an absent owner or group as nothing.
DWORD SidLength(PSID sid) { return SidValid(sid) ? 8u + 4u * AsSid(sid)->SubAuthorityCount : 0; }

// Whether the ACE of `size` bytes at `ace` is well formed: an allowed or
// denied ACE must hold its whole SID; other types are only sized.
bool AceValid(const BYTE* ace, DWORD size) {
  ACE_HEADER header;
  std::memcpy(&header, ace, sizeof(header));
  if (header.AceSize < sizeof(ACE_HEADER) || header.AceSize > size) return false;
  if (header.AceType != ACCESS_ALLOWED_ACE_TYPE && header.AceType != ACCESS_DENIED_ACE_TYPE) return true;
  // The header and mask take 8 bytes and the fixed part of a SID another 8, so the revision and
  // count read next lie inside the ACE.
  if (header.AceSize < 8 + 8) return false;
  const SID* sid = reinterpret_cast<const SID*>(ace + 8);
  if (sid->Revision != SID_REVISION || sid->SubAuthorityCount > SID_MAX_SUB_AUTHORITIES) return false;
  // With two sub-authorities the ACE needs 8 + 8 + 8 = 24 bytes; a larger AceSize passes too.
  return 8u + 8u + 4u * sid->SubAuthorityCount <= header.AceSize;
}

// The offset just past the last ACE of a valid ACL, or 0 for a malformed one.
DWORD AclUsed(PACL acl) {
  if (acl == nullptr || acl->AclRevision < MIN_ACL_REVISION || acl->AclRevision > MAX_ACL_REVISION ||
      acl->AclSize < sizeof(ACL)) {
    return 0;
  }
  const BYTE* base = reinterpret_cast<const BYTE*>(acl);
  DWORD offset = sizeof(ACL);
  for (WORD i = 0; i < acl->AceCount; ++i) {
    // The room for a header is tested first because AceValid reads it at once. AceValid keeps
    // AceSize within the bytes left, so `offset` never passes AclSize and the unsigned subtraction
    // can't wrap.
    if (acl->AclSize - offset < sizeof(ACE_HEADER) || !AceValid(base + offset, acl->AclSize - offset)) return 0;
    ACE_HEADER header;
    std::memcpy(&header, base + offset, sizeof(header));
    offset += header.AceSize;
  }
  return offset;
}

// Appends an allowed or denied ACE, as AddAccessAllowedAce describes.
BOOL AddAce(PACL acl, DWORD revision, BYTE type, DWORD mask, PSID sid) {
  const DWORD used = AclUsed(acl);
  if (used == 0) return Fail(ERROR_INVALID_ACL);
  if (!SidValid(sid)) return Fail(ERROR_INVALID_SID);
  if (revision < MIN_ACL_REVISION || revision > MAX_ACL_REVISION) return Fail(ERROR_REVISION_MISMATCH);
  const DWORD size = 8 + SidLength(sid);
  // For a SID with one sub-authority `size` is 8 + 12 = 20, so a fresh ACL needs an AclSize of at
  // least 28. The count is a 16-bit field, and one more ACE at 0xFFFF would wrap it to zero.
  if (acl->AclSize - used < size || acl->AceCount == 0xFFFF) return Fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
  BYTE* ace = reinterpret_cast<BYTE*>(acl) + used;
  const ACE_HEADER header{type, 0, static_cast<WORD>(size)};
  std::memcpy(ace, &header, sizeof(header));
  std::memcpy(ace + 4, &mask, sizeof(mask));
  std::memcpy(ace + 8, sid, SidLength(sid));
  ++acl->AceCount;
  // The ACL's revision is raised to the one asked for but never lowered.
  if (revision > acl->AclRevision) acl->AclRevision = static_cast<BYTE>(revision);
  return TRUE;
}

// The parts of a descriptor of either form.
struct SdParts {
  // The pointers lead into the descriptor or to what it points at; nothing is copied, so they last
  // only as long as that memory.
  WORD control = 0;
  PSID owner = nullptr;
  PSID group = nullptr;
  PACL sacl = nullptr;
  PACL dacl = nullptr;
};

// Reads the parts of a descriptor of revision 1; false otherwise.
bool ReadParts(PSECURITY_DESCRIPTOR sd, SdParts* parts) {
  if (sd == nullptr) return false;
  const auto* header = static_cast<const SECURITY_DESCRIPTOR*>(sd);
  if (header->Revision != SECURITY_DESCRIPTOR_REVISION) return false;
  parts->control = header->Control;
  // The revision and control word sit at the same place in both forms, so they can be read before
  // the form is known. Beyond them the absolute form holds pointers, the relative one offsets from
  // its own start.
  if ((header->Control & SE_SELF_RELATIVE) == 0) {
    parts->owner = header->Owner;
    parts->group = header->Group;
    parts->sacl = header->Sacl;
    parts->dacl = header->Dacl;
  } else {
    const auto* rel = static_cast<const SECURITY_DESCRIPTOR_RELATIVE*>(sd);
    BYTE* base = static_cast<BYTE*>(sd);
    // Offset 0 would be the header itself, so it stands for an absent part.
    parts->owner = rel->Owner != 0 ? base + rel->Owner : nullptr;
    parts->group = rel->Group != 0 ? base + rel->Group : nullptr;
    parts->sacl = rel->Sacl != 0 ? reinterpret_cast<PACL>(base + rel->Sacl) : nullptr;
    parts->dacl = rel->Dacl != 0 ? reinterpret_cast<PACL>(base + rel->Dacl) : nullptr;
  }
  // An ACL counts only with its present bit. A null `dacl` alone doesn't tell an absent DACL from
  // a present null one; `control` does.
  if ((parts->control & SE_SACL_PRESENT) == 0) parts->sacl = nullptr;
  if ((parts->control & SE_DACL_PRESENT) == 0) parts->dacl = nullptr;
  return true;
}

// The absolute descriptor to change; null with the last error set for a
// self-relative one or a wrong revision.
SECURITY_DESCRIPTOR* Writable(PSECURITY_DESCRIPTOR sd) {
  auto* header = static_cast<SECURITY_DESCRIPTOR*>(sd);
  if (header == nullptr) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return nullptr;
  }
  if (header->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_UNKNOWN_REVISION);
    return nullptr;
  }
  // A self-relative descriptor has 32-bit offsets where the absolute one has pointers, so storing
  // a pointer would corrupt its layout.
  if ((header->Control & SE_SELF_RELATIVE) != 0) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return nullptr;
  }
  return header;
}

// Sets or clears one control bit.
void SetBit(SECURITY_DESCRIPTOR* sd, WORD bit, BOOL on) {
  sd->Control = static_cast<WORD>(on ? (sd->Control | bit) : (sd->Control & ~bit));
}

DWORD Align4(DWORD n) { return (n + 3) & ~3u; }

// SetSecurityDescriptorOwner and Group: stores `sid` in `field` and sets or
// clears its defaulted bit; `api` names the call for failure injection.
BOOL SetSidPart(const char* api, PSECURITY_DESCRIPTOR sd, PSID SECURITY_DESCRIPTOR::*field, WORD bit, PSID sid,
                BOOL defaulted) {
  if (tvr::InjectedFailure(api)) return FALSE;
  SECURITY_DESCRIPTOR* header = Writable(sd);
  if (header == nullptr) return FALSE;
  // Only the pointer is stored, and the SID isn't checked here: it must outlive the descriptor,
  // and IsValidSecurityDescriptor judges it later.
  header->*field = sid;
  SetBit(header, bit, defaulted);
  return TRUE;
}

// GetSecurityDescriptorOwner and Group: answers `field` and its defaulted bit.
BOOL GetSidPart(PSECURITY_DESCRIPTOR sd, PSID SdParts::*field, WORD bit, PSID* sid, LPBOOL defaulted) {
  SdParts parts;
  if (!ReadParts(sd, &parts)) return Fail(ERROR_UNKNOWN_REVISION);
  if (sid == nullptr || defaulted == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *sid = parts.*field;
  *defaulted = (parts.control & bit) != 0;
  return TRUE;
}

}  // namespace

extern "C" BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD sub0,
                                                DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5,
                                                DWORD sub6, DWORD sub7, PSID* sid) {
  if (tvr::InjectedFailure("AllocateAndInitializeSid")) return FALSE;
  // Eight is the number of sub-authority parameters; a larger count would read past `subs`.
  if (authority == nullptr || sid == nullptr || count > 8) return Fail(ERROR_INVALID_PARAMETER);
  const DWORD subs[8] = {sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7};
  BYTE* bytes = static_cast<BYTE*>(std::calloc(1, 8 + 4u * count));
  if (bytes == nullptr) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  bytes[0] = SID_REVISION;
  bytes[1] = count;
  std::memcpy(bytes + 2, authority->Value, 6);
  std::memcpy(bytes + 8, subs, 4u * count);
  *sid = bytes;
  return TRUE;
}

extern "C" PVOID WINAPI FreeSid(PSID sid) {
  // Matches the calloc in AllocateAndInitializeSid, so only SIDs allocated there belong here; null
  // does nothing.
  std::free(sid);
  return nullptr;
}

extern "C" DWORD WINAPI GetLengthSid(PSID sid) { return SidLength(sid); }

extern "C" BOOL WINAPI IsValidSid(PSID sid) { return SidValid(sid) ? TRUE : FALSE; }

extern "C" BOOL WINAPI EqualSid(PSID a, PSID b) {
  if (!SidValid(a) || !SidValid(b)) return Fail(ERROR_INVALID_SID);
  // FALSE can mean unequal or failed, so the last error is cleared to let the caller tell the two
  // apart.
  SetLastError(ERROR_SUCCESS);
  return SidLength(a) == SidLength(b) && std::memcmp(a, b, SidLength(a)) == 0;
}

extern "C" BOOL WINAPI CopySid(DWORD length, PSID destination, PSID source) {
  if (!SidValid(source)) return Fail(ERROR_INVALID_SID);
  if (destination == nullptr || length < SidLength(source)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memmove(destination, source, SidLength(source));
  return TRUE;
}

extern "C" BOOL WINAPI InitializeAcl(PACL acl, DWORD length, DWORD revision) {
  if (tvr::InjectedFailure("InitializeAcl")) return FALSE;
  if (length < sizeof(ACL)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  // AclSize is a 16-bit field, hence the upper limit. The size kept is rounded down to a multiple
  // of 4: a `length` of 30 gives an ACL of 28 bytes.
  if (acl == nullptr || length > 0xFFFF || revision < MIN_ACL_REVISION || revision > MAX_ACL_REVISION) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // Only the header is written: the rest of the caller's block stays as it is.
  const ACL header{static_cast<BYTE>(revision), 0, static_cast<WORD>(length & ~3u), 0, 0};
  std::memcpy(acl, &header, sizeof(header));
  return TRUE;
}

extern "C" BOOL WINAPI AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid) {
  if (tvr::InjectedFailure("AddAccessAllowedAce")) return FALSE;
  return AddAce(acl, revision, ACCESS_ALLOWED_ACE_TYPE, mask, sid);
}

// The new ACE goes last, as with allowed ones. Nothing sorts denials to the front, so the order of
// calls is the order in the ACL.
extern "C" BOOL WINAPI AddAccessDeniedAce(PACL acl, DWORD revision, DWORD mask, PSID sid) {
  if (tvr::InjectedFailure("AddAccessDeniedAce")) return FALSE;
  return AddAce(acl, revision, ACCESS_DENIED_ACE_TYPE, mask, sid);
}

extern "C" BOOL WINAPI IsValidAcl(PACL acl) { return AclUsed(acl) != 0 ? TRUE : FALSE; }

extern "C" BOOL WINAPI GetAce(PACL acl, DWORD index, LPVOID* ace) {
  if (AclUsed(acl) == 0) return Fail(ERROR_INVALID_ACL);
  if (ace == nullptr || index >= acl->AceCount) return Fail(ERROR_INVALID_PARAMETER);
  // AclUsed has checked the AceSize values already, so the walk adds them without further tests.
  // The answer points into the ACL, not to a copy.
  BYTE* at = reinterpret_cast<BYTE*>(acl) + sizeof(ACL);
  for (DWORD i = 0; i < index; ++i) {
    ACE_HEADER header;
    std::memcpy(&header, at, sizeof(header));
    at += header.AceSize;
  }
  *ace = at;
  return TRUE;
}

extern "C" BOOL WINAPI GetAclInformation(PACL acl, LPVOID information, DWORD length,
                                         ACL_INFORMATION_CLASS infoClass) {
  const DWORD used = AclUsed(acl);
  if (used == 0) return Fail(ERROR_INVALID_ACL);
  if (information == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (infoClass == AclRevisionInformation) {
    if (length < sizeof(ACL_REVISION_INFORMATION)) return Fail(ERROR_INSUFFICIENT_BUFFER);
    const ACL_REVISION_INFORMATION info{acl->AclRevision};
    std::memcpy(information, &info, sizeof(info));
    return TRUE;
  }
  if (infoClass == AclSizeInformation) {
    if (length < sizeof(ACL_SIZE_INFORMATION)) return Fail(ERROR_INSUFFICIENT_BUFFER);
    // Count, bytes used and bytes free: an ACL of 64 bytes with one ACE of 20 gives 1, 28 and 36.
    const ACL_SIZE_INFORMATION info{acl->AceCount, used, acl->AclSize - used};
    std::memcpy(information, &info, sizeof(info));
    return TRUE;
  }
  return Fail(ERROR_INVALID_PARAMETER);
}

extern "C" BOOL WINAPI InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR sd, DWORD revision) {
  if (tvr::InjectedFailure("InitializeSecurityDescriptor")) return FALSE;
  if (revision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_UNKNOWN_REVISION);
  if (sd == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // All zero but for the revision, this is an absolute descriptor with no owner, group or ACLs.
  SECURITY_DESCRIPTOR empty{};
  empty.Revision = SECURITY_DESCRIPTOR_REVISION;
  std::memcpy(sd, &empty, sizeof(empty));
  return TRUE;
}

extern "C" BOOL WINAPI SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, BOOL present, PACL dacl, BOOL defaulted) {
  if (tvr::InjectedFailure("SetSecurityDescriptorDacl")) return FALSE;
  SECURITY_DESCRIPTOR* header = Writable(sd);
  if (header == nullptr) return FALSE;
  SetBit(header, SE_DACL_PRESENT, present);
  // Without `present` the pointer and the defaulted bit are cleared, whatever was passed. A null
  // `dacl` with `present` stays a present null DACL. The ACL isn't copied and must outlive the
  // descriptor.
  header->Dacl = present ? dacl : nullptr;
  SetBit(header, SE_DACL_DEFAULTED, present && defaulted);
  return TRUE;
}

extern "C" BOOL WINAPI GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, LPBOOL present, PACL* dacl,
                                                 LPBOOL defaulted) {
  SdParts parts;
  if (!ReadParts(sd, &parts)) return Fail(ERROR_UNKNOWN_REVISION);
  if (present == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *present = (parts.control & SE_DACL_PRESENT) != 0;
  // `dacl` and `defaulted` may be null. Without a DACL their targets keep their old values, so the
  // caller must look at `present` first.
  if (*present) {
    if (dacl != nullptr) *dacl = parts.dacl;
    if (defaulted != nullptr) *defaulted = (parts.control & SE_DACL_DEFAULTED) != 0;
  }
  return TRUE;
}

extern "C" BOOL WINAPI SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR sd, PSID owner, BOOL defaulted) {
  return SetSidPart("SetSecurityDescriptorOwner", sd, &SECURITY_DESCRIPTOR::Owner, SE_OWNER_DEFAULTED, owner, defaulted);
}

extern "C" BOOL WINAPI GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR sd, PSID* owner, LPBOOL defaulted) {
  return GetSidPart(sd, &SdParts::owner, SE_OWNER_DEFAULTED, owner, defaulted);
}

extern "C" BOOL WINAPI SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR sd, PSID group, BOOL defaulted) {
  return SetSidPart("SetSecurityDescriptorGroup", sd, &SECURITY_DESCRIPTOR::Group, SE_GROUP_DEFAULTED, group, defaulted);
}

extern "C" BOOL WINAPI GetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR sd, PSID* group, LPBOOL defaulted) {
  return GetSidPart(sd, &SdParts::group, SE_GROUP_DEFAULTED, group, defaulted);
}

extern "C" BOOL WINAPI GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR sd, PSECURITY_DESCRIPTOR_CONTROL control,
                                                    LPDWORD revision) {
  SdParts parts;
  if (!ReadParts(sd, &parts)) return Fail(ERROR_UNKNOWN_REVISION);
  if (control == nullptr || revision == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *control = parts.control;
  *revision = SECURITY_DESCRIPTOR_REVISION;
  return TRUE;
}

extern "C" BOOL WINAPI IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR sd) {
  SdParts parts;
  if (!ReadParts(sd, &parts)) return Fail(ERROR_INVALID_SECURITY_DESCR);
  // Absent parts are fine, and ReadParts has already dropped ACLs that lack their present bit.
  const bool ok = (parts.owner == nullptr || SidValid(parts.owner)) && (parts.group == nullptr || SidValid(parts.group)) &&
                  (parts.dacl == nullptr || AclUsed(parts.dacl) != 0) && (parts.sacl == nullptr || AclUsed(parts.sacl) != 0);
  return ok ? TRUE : Fail(ERROR_INVALID_SECURITY_DESCR);
}

namespace {

// The length of the self-relative form of a descriptor of these parts.
DWORD RelativeLength(const SdParts& parts) {
  // Must add up just as LayOutRelative places the parts: an owner of 28 bytes, a group of 16 and a
  // DACL of 28 give 20 + 28 + 16 + 28 = 92. An ACL counts with its whole AclSize, unused room
  // included.
  DWORD length = sizeof(SECURITY_DESCRIPTOR_RELATIVE) + Align4(SidLength(parts.owner)) + Align4(SidLength(parts.group));
  if (parts.sacl != nullptr) length += Align4(parts.sacl->AclSize);
  if (parts.dacl != nullptr) length += Align4(parts.dacl->AclSize);
  return length;
}

// Lays the parts out as a self-relative descriptor in the `needed` bytes
// (RelativeLength) at `out`: header, owner, group, SACL, DACL, each on a
// 4-byte boundary.
void LayOutRelative(const SdParts& parts, BYTE* out, DWORD needed) {
  // Zeroes the padding between parts as well. The parts must lie outside `out`, as this runs
  // before they are copied.
  std::memset(out, 0, needed);
  SECURITY_DESCRIPTOR_RELATIVE header{SECURITY_DESCRIPTOR_REVISION, 0,
                                      static_cast<WORD>(parts.control | SE_SELF_RELATIVE), 0, 0, 0, 0};
  DWORD at = sizeof(header);
  // An absent part keeps offset 0, which ReadParts reads as null. With the sizes in
  // RelativeLength's example the owner lands at 20, the group at 48 and the DACL at 64.
  auto place = [&](const void* part, DWORD size, DWORD* offset) {
    if (part == nullptr) return;
    std::memcpy(out + at, part, size);
    *offset = at;
    at += Align4(size);
  };
  place(parts.owner, SidLength(parts.owner), &header.Owner);
  place(parts.group, SidLength(parts.group), &header.Group);
  place(parts.sacl, parts.sacl != nullptr ? parts.sacl->AclSize : 0, &header.Sacl);
  place(parts.dacl, parts.dacl != nullptr ? parts.dacl->AclSize : 0, &header.Dacl);
  // Written last, since the offsets are known only once the parts are placed.
  std::memcpy(out, &header, sizeof(header));
}

}  // namespace

// Fails, with `out` emptied, only for a null descriptor or a wrong revision.
bool tvr::SelfRelativeCopy(PSECURITY_DESCRIPTOR sd, std::vector<BYTE>& out) {
  SdParts parts;
  if (!ReadParts(sd, &parts)) {
    out.clear();
    return false;
  }
  const DWORD needed = RelativeLength(parts);
  out.resize(needed);
  if ((parts.control & SE_SELF_RELATIVE) != 0) {
    std::memcpy(out.data(), sd, needed);
  } else {
    LayOutRelative(parts, out.data(), needed);
  }
  return true;
}

extern "C" DWORD WINAPI GetSecurityDescriptorLength(PSECURITY_DESCRIPTOR sd) {
  SdParts parts;
  if (!ReadParts(sd, &parts)) return 0;
  return RelativeLength(parts);
}

extern "C" BOOL WINAPI MakeSelfRelativeSD(PSECURITY_DESCRIPTOR absolute, PSECURITY_DESCRIPTOR relative,
                                          LPDWORD length) {
  if (tvr::InjectedFailure("MakeSelfRelativeSD")) return FALSE;
  SdParts parts;
  if (!ReadParts(absolute, &parts) || length == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if ((parts.control & SE_SELF_RELATIVE) != 0) return Fail(ERROR_BAD_DESCRIPTOR_FORMAT);
  // Has to come before measuring: RelativeLength counts an invalid SID as 0 bytes, and the layout
  // would then hold an offset to a SID that was never copied. It sets the last error itself.
  if (!IsValidSecurityDescriptor(absolute)) return FALSE;
  const DWORD needed = GetSecurityDescriptorLength(absolute);
  // A caller can pass a null `relative` to learn the size, then call again with a buffer of
  // `*length` bytes.
  if (relative == nullptr || *length < needed) {
    *length = needed;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  LayOutRelative(parts, static_cast<BYTE*>(relative), needed);
  *length = needed;
  return TRUE;
}
