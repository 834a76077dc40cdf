// SIDs, ACLs and security descriptors against layouts worked out by hand.
#include <cstring>
#include <vector>

#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Builds SIDs, ACLs and security descriptors through the API and compares the resulting bytes with
// literal arrays. The structures nest: SIDs go into ACEs, ACEs into an ACL, and owner, group and
// ACL into a descriptor, so each later test relies on layouts that an earlier one pins down. The
// refusals are checked along with their error codes, since callers tell a short buffer from a
// malformed structure by them.
class SecurityTest : public PlatTest {};

// Turns raw memory into a vector so that one comparison covers the whole block. The caller must
// make sure that n bytes are readable.
std::vector<BYTE> Bytes(const void* p, size_t n) {
  const BYTE* b = static_cast<const BYTE*>(p);
  return std::vector<BYTE>(b, b + n);
}

// With a count of 1, sub1 is passed but takes no part in the SID. The bytes are revision, count, a
// six-byte authority with its high byte first, then each sub-authority as a little-endian DWORD.
struct SidRow {
  const char* name;
  SID_IDENTIFIER_AUTHORITY authority;
  BYTE count;
  DWORD sub0;
  DWORD sub1;
  std::vector<BYTE> bytes;
};

TEST_F(SecurityTest, WellKnownSidsHaveTheirBinaryForm) {
  // The length is 8 + 4 * count, giving 12 or 16 bytes. RID 544 is 0x220 and is therefore stored
  // as 0x20, 0x02, 0, 0.
  const SidRow rows[] = {
      {"Everyone S-1-1-0", SECURITY_WORLD_SID_AUTHORITY, 1, SECURITY_WORLD_RID, 0, {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"SYSTEM S-1-5-18", SECURITY_NT_AUTHORITY, 1, SECURITY_LOCAL_SYSTEM_RID, 0, {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0}},
      {"Administrators S-1-5-32-544", SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS,
       {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 0x02, 0, 0}},
      {"Users S-1-5-32-545", SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS,
       {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x21, 0x02, 0, 0}},
  };
  for (const auto& row : rows) {
    SID_IDENTIFIER_AUTHORITY authority = row.authority;
    PSID sid = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&authority, row.count, row.sub0, row.sub1, 0, 0, 0, 0, 0, 0, &sid)) << row.name;
    ASSERT_TRUE(IsValidSid(sid)) << row.name;
    // Must stop the test on a mismatch, because the next line reads that many bytes from the SID.
    ASSERT_EQ(GetLengthSid(sid), row.bytes.size()) << row.name;
    EXPECT_EQ(Bytes(sid, row.bytes.size()), row.bytes) << row.name;
    BYTE copy[SECURITY_MAX_SID_SIZE];
    EXPECT_FALSE(CopySid(GetLengthSid(sid) - 1, copy, sid)) << row.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << row.name;
    ASSERT_TRUE(CopySid(sizeof(copy), copy, sid)) << row.name;
    EXPECT_TRUE(EqualSid(copy, sid)) << row.name;
    // FreeSid returns null on success.
    EXPECT_EQ(FreeSid(sid), nullptr);
  }
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  // A SID holds at most 8 sub-authorities, so 9 is refused.
  EXPECT_FALSE(AllocateAndInitializeSid(&nt, 9, 0, 0, 0, 0, 0, 0, 0, 0, &sid));
  // The first byte is the revision, and 2 is not a valid one. EqualSid then says no even when a
  // SID is compared with itself.
  BYTE bad[12] = {2, 1};
  EXPECT_FALSE(IsValidSid(bad));
  EXPECT_FALSE(EqualSid(bad, bad));
}

TEST_F(SecurityTest, AclWithAllowedAndDeniedAcesHasTheBinaryLayout) {
  alignas(4) BYTE acl[48];
  // The filler makes any byte that the calls leave unwritten show up in the comparison below.
  std::memset(acl, 0xEE, sizeof(acl));
  BYTE everyone[12] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  BYTE system[12] = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
  PACL p = reinterpret_cast<PACL>(acl);
  // The ACL header takes 8 bytes, and each ACE takes 4 for its header, 4 for the mask and 12 for
  // the SID. The buffer is exactly full after two.
  ASSERT_TRUE(InitializeAcl(p, 8 + 20 + 20, ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAce(p, ACL_REVISION, SYNCHRONIZE | MUTEX_MODIFY_STATE, everyone));
  ASSERT_TRUE(AddAccessDeniedAce(p, ACL_REVISION, WRITE_DAC, system));
  // Each ACE starts with type (0 allowed, 1 denied), flags and a 16-bit size, 0x14 being 20. The
  // first mask is 0x00100001, SYNCHRONIZE with MUTEX_MODIFY_STATE, stored low byte first. ACEs
  // stay in the order they were added.
  const std::vector<BYTE> expected = {
      0x02, 0x00, 0x30, 0x00, 0x02, 0x00, 0x00, 0x00,                          // 48 bytes, 2 ACEs
      0x00, 0x00, 0x14, 0x00, 0x01, 0x00, 0x10, 0x00, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,
      0x01, 0x00, 0x14, 0x00, 0x00, 0x00, 0x04, 0x00, 1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0,
  };
  EXPECT_EQ(Bytes(acl, 48), expected);
  EXPECT_FALSE(AddAccessAllowedAce(p, ACL_REVISION, GENERIC_ALL, everyone));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALLOTTED_SPACE_EXCEEDED));
  LPVOID ace = nullptr;
  ASSERT_TRUE(GetAce(p, 1, &ace));
  // The second ACE follows the header and the first ACE: 8 + 20 = 28.
  EXPECT_EQ(static_cast<BYTE*>(ace), acl + 28);
  EXPECT_FALSE(GetAce(p, 2, &ace));
  ACL_SIZE_INFORMATION size{};
  ASSERT_TRUE(GetAclInformation(p, &size, sizeof(size), AclSizeInformation));
  EXPECT_EQ(size.AceCount, 2u);
  EXPECT_EQ(size.AclBytesInUse, 48u);
  EXPECT_EQ(size.AclBytesFree, 0u);
}

TEST_F(SecurityTest, MalformedAclsAreRefused) {
  alignas(4) BYTE acl[32] = {};
  PACL p = reinterpret_cast<PACL>(acl);
  // One byte less than the ACL header itself.
  EXPECT_FALSE(InitializeAcl(p, 7, ACL_REVISION));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_FALSE(InitializeAcl(p, 32, 9));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ASSERT_TRUE(InitializeAcl(p, 31, ACL_REVISION));
  EXPECT_EQ(p->AclSize, 28) << "rounded down to a multiple of 4";
  p->AceCount = 1;  // claims an ACE that is not there
  // The first ACE starts at offset 8, so byte 10 is the low byte of its size: 255, where only 20
  // bytes remain.
  acl[10] = 0xFF;   // its size runs past the ACL
  EXPECT_FALSE(IsValidAcl(p));
  BYTE everyone[12] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(AddAccessAllowedAce(p, ACL_REVISION, SYNCHRONIZE, everyone));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ACL));
}

TEST_F(SecurityTest, AbsoluteDescriptorBecomesSelfRelative) {
  alignas(4) BYTE acl[28];
  BYTE everyone[12] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  BYTE admins[16] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 0x02, 0, 0};
  ASSERT_TRUE(InitializeAcl(reinterpret_cast<PACL>(acl), sizeof(acl), ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAce(reinterpret_cast<PACL>(acl), ACL_REVISION, GENERIC_READ, everyone));
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  // A fresh descriptor counts as its 20-byte header alone.
  EXPECT_EQ(GetSecurityDescriptorLength(&sd), SECURITY_DESCRIPTOR_MIN_LENGTH);
  ASSERT_TRUE(SetSecurityDescriptorOwner(&sd, admins, FALSE));
  ASSERT_TRUE(SetSecurityDescriptorGroup(&sd, everyone, TRUE));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, reinterpret_cast<PACL>(acl), FALSE));
  ASSERT_TRUE(IsValidSecurityDescriptor(&sd));
  const DWORD length = GetSecurityDescriptorLength(&sd);
  ASSERT_EQ(length, 20u + 16 + 12 + 28);
  std::vector<BYTE> rel(length);
  // Too small on purpose. The failed call replaces it with the needed 76, which the next call
  // takes as its buffer size.
  DWORD size = 10;
  EXPECT_FALSE(MakeSelfRelativeSD(&sd, rel.data(), &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, length);
  ASSERT_TRUE(MakeSelfRelativeSD(&sd, rel.data(), &size));
  // The control word 0x8006 combines self-relative (0x8000), DACL present (4) and group defaulted
  // (2), the last from the TRUE passed with the group. Then come offsets: owner 20, group 20 + 16
  // = 36, no SACL, DACL 36 + 12 = 48.
  const std::vector<BYTE> header = {0x01, 0x00, 0x06, 0x80, 20, 0, 0, 0, 36, 0, 0, 0, 0, 0, 0, 0, 48, 0, 0, 0};
  EXPECT_EQ(std::vector<BYTE>(rel.begin(), rel.begin() + 20), header);
  EXPECT_EQ(std::memcmp(rel.data() + 20, admins, 16), 0);
  EXPECT_EQ(std::memcmp(rel.data() + 36, everyone, 12), 0);
  EXPECT_EQ(std::memcmp(rel.data() + 48, acl, 28), 0);
  EXPECT_TRUE(IsValidSecurityDescriptor(rel.data()));
  EXPECT_EQ(GetSecurityDescriptorLength(rel.data()), length);
  PSID owner = nullptr;
  // Starts as TRUE so that the FALSE expected below must come from the call.
  BOOL defaulted = TRUE;
  ASSERT_TRUE(GetSecurityDescriptorOwner(rel.data(), &owner, &defaulted));
  EXPECT_TRUE(EqualSid(owner, admins));
  EXPECT_FALSE(defaulted);
  EXPECT_FALSE(SetSecurityDescriptorDacl(rel.data(), FALSE, nullptr, FALSE)) << "self-relative is read-only";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SECURITY_DESCR));
  // Gives the call enough room, so the refusal can only come from the source being self-relative
  // already.
  size = length;
  EXPECT_FALSE(MakeSelfRelativeSD(rel.data(), rel.data(), &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_DESCRIPTOR_FORMAT));
}

TEST_F(SecurityTest, DaclPresenceAndNullDacl) {
  SECURITY_DESCRIPTOR sd;
  EXPECT_FALSE(InitializeSecurityDescriptor(&sd, 2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_REVISION));
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  BOOL present = TRUE;
  // A non-null start value proves that the later call really writes the null DACL. When the DACL
  // is absent, only the present flag is checked.
  PACL dacl = reinterpret_cast<PACL>(1);
  BOOL defaulted = FALSE;
  ASSERT_TRUE(GetSecurityDescriptorDacl(&sd, &present, &dacl, &defaulted));
  EXPECT_FALSE(present);
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, TRUE));
  ASSERT_TRUE(GetSecurityDescriptorDacl(&sd, &present, &dacl, &defaulted));
  EXPECT_TRUE(present);
  EXPECT_EQ(dacl, nullptr) << "a null DACL grants everything";
  EXPECT_TRUE(defaulted);
  // A null DACL adds no bytes, although it counts as present.
  EXPECT_EQ(GetSecurityDescriptorLength(&sd), 20u);
}

}  // namespace
