// Tests of key security: descriptors set in absolute or self-relative form
// are kept per part and answered back self-relative, with the size protocol.
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "regtest.h"

namespace {

// These tests drive RegSetKeySecurity and RegGetKeySecurity through byte images built by hand, so
// every offset and length in an answer is compared exactly. Absolute builds the pointer form that
// goes in, and GetSecurity reads back the packed form, in which the parts follow a 20-byte header
// and are found by offset. What a key stores is seen only through such reads, so each set is
// followed by a get or by a check of its error.
class RegKeySecurityTest : public PlatTest {};

using Bytes = std::vector<BYTE>;

// S-1-5-18 and an ACL (revision 2) with one allowed ACE for it, full control.
const Bytes kSystemSid = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
// The sizes nest: 8 header bytes plus a 20-byte ACE make 28, and the ACE is 8 bytes plus the
// 12-byte SID. The lengths expected below are built from them.
const Bytes kAcl = {2, 0, 28, 0, 1, 0, 0, 0,                 // header: size 28, one ACE
                    0, 0, 20, 0, 0x3F, 0, 0x0F, 0,           // allowed, size 20, mask 0xF003F
                    1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};    // the SID
constexpr DWORD kOwner = 1, kGroup = 2, kDacl = 4;

// An absolute descriptor (20 bytes on 32-bit Windows: revision, Sbz1,
// control, then owner, group, SACL and DACL pointers).
Bytes Absolute(WORD control, const void* owner, const void* dacl) {
  Bytes sd(20, 0);
  sd[0] = 1;
  Put16Le(&sd[2], control);
  // The pointer's own value is copied, not what it points to, so the SID and ACL buffers must
  // outlive the descriptor. Group (offset 8) and SACL (offset 12) stay null.
  std::memcpy(&sd[4], &owner, 4);
  std::memcpy(&sd[16], &dacl, 4);
  return sd;
}

Bytes GetSecurity(HKEY key, DWORD information) {
  Bytes out(256, 0xCC);
  DWORD length = static_cast<DWORD>(out.size());
  EXPECT_EQ(RegGetKeySecurity(key, information, out.data(), &length), ERROR_SUCCESS);
  out.resize(length);
  return out;
}

TEST_F(RegKeySecurityTest, KeepsThePartsSetAndAnswersThemSelfRelative) {
  HKEY key = MakeKey(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers");
  EXPECT_EQ(GetSecurity(key, kOwner | kDacl), (Bytes{1, 0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // Only the DACL is taken, though the descriptor also names an owner.
  Bytes absolute = Absolute(0x0004, kSystemSid.data(), kAcl.data());
  ASSERT_EQ(RegSetKeySecurity(key, kDacl, absolute.data()), ERROR_SUCCESS);
  // Control 0x8004 is self-relative (0x8000) plus DACL present (0x0004). With no owner stored, the
  // ACL starts right after the header, at 20.
  Bytes daclOnly = {1, 0, 0x04, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0};
  daclOnly.insert(daclOnly.end(), kAcl.begin(), kAcl.end());
  EXPECT_EQ(GetSecurity(key, kOwner | kGroup | kDacl), daclOnly);

  // A self-relative descriptor sets the owner; the DACL stays.
  Bytes relative = {1, 0, 0x00, 0x80, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  relative.insert(relative.end(), kSystemSid.begin(), kSystemSid.end());
  ASSERT_EQ(RegSetKeySecurity(key, kOwner, relative.data()), ERROR_SUCCESS);
  // The owner now sits at 20 and its 12 bytes push the ACL to 32.
  Bytes both = {1, 0, 0x04, 0x80, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0};
  both.insert(both.end(), kSystemSid.begin(), kSystemSid.end());
  both.insert(both.end(), kAcl.begin(), kAcl.end());
  EXPECT_EQ(GetSecurity(key, kOwner | kDacl), both);
  // Offsets are worked out for each request: without the owner the ACL moves back to 20.
  EXPECT_EQ(GetSecurity(key, kDacl), daclOnly);

  DWORD length = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &length,
                   nullptr);
  // The whole stored descriptor is counted: 20 + 12 + 28.
  EXPECT_EQ(length, 60u);
  RegCloseKey(key);
}

TEST_F(RegKeySecurityTest, ShortBufferAnswersTheLengthNeeded) {
  HKEY key = MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Sec");
  Bytes absolute = Absolute(0x0004, nullptr, kAcl.data());
  ASSERT_EQ(RegSetKeySecurity(key, kDacl, absolute.data()), ERROR_SUCCESS);
  BYTE small[10];
  DWORD length = sizeof small;
  EXPECT_EQ(RegGetKeySecurity(key, kDacl, small, &length), ERROR_INSUFFICIENT_BUFFER);
  // 20 header bytes plus the 28 of the ACL.
  EXPECT_EQ(length, 48u);
  length = 0;
  EXPECT_EQ(RegGetKeySecurity(key, kDacl, nullptr, &length), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(length, 48u);
  EXPECT_EQ(RegGetKeySecurity(key, kDacl, small, nullptr), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(RegKeySecurityTest, RefusesBadDescriptorsAndHandlesWithoutRights) {
  HKEY key = MakeKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Sec");
  Bytes absolute = Absolute(0x0004, nullptr, kAcl.data());
  Bytes badRevision = absolute;
  badRevision[0] = 2;
  // The size field says 4, less than the 8 bytes an ACL header takes.
  Bytes shortAcl = {2, 0, 4, 0, 0, 0, 0, 0};
  Bytes badAcl = Absolute(0x0004, nullptr, shortAcl.data());
  struct Row {
    const char* name;
    DWORD information;
    void* descriptor;
    LONG expected;
  } rows[] = {
      {"null descriptor", kDacl, nullptr, ERROR_INVALID_PARAMETER},
      {"no part named", 0, absolute.data(), ERROR_INVALID_PARAMETER},
      {"revision 2", kDacl, badRevision.data(), ERROR_INVALID_SECURITY_DESCR},
      {"ACL shorter than its header", kDacl, badAcl.data(), ERROR_INVALID_SECURITY_DESCR},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(RegSetKeySecurity(key, row.information, row.descriptor), row.expected) << row.name;
  }
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Sec", 0, KEY_READ, &key), ERROR_SUCCESS);
  // KEY_READ does not include WRITE_DAC, but it does include READ_CONTROL, so the read below
  // works.
  EXPECT_EQ(RegSetKeySecurity(key, kDacl, absolute.data()), ERROR_ACCESS_DENIED);
  // A bare header shows that neither the refused rows nor the denied call stored anything.
  EXPECT_EQ(GetSecurity(key, kDacl).size(), 20u);
  RegCloseKey(key);
  // KEY_QUERY_VALUE alone lacks READ_CONTROL, so even reading is denied.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Sec", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
  BYTE out[64];
  DWORD length = sizeof out;
  EXPECT_EQ(RegGetKeySecurity(key, kDacl, out, &length), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

}  // namespace
