// Tokens of the current user: the settable user, group membership, token
// information with its size protocol, and thread tokens after impersonation.
#include <cstring>

#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Asks for group membership, token contents and thread tokens while the simulated current user
// changes. PlatSetCurrentUser sets the name and the administrator state, and membership checks and
// token queries answer from that state. A thread token can be opened only between ImpersonateSelf
// and RevertToSelf.
class TokenTest : public PlatTest {};

BYTE kAdmins[16] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 0x02, 0, 0};
BYTE kUsers[16] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x21, 0x02, 0, 0};
BYTE kEveryone[12] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
BYTE kSystem[12] = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};

TEST_F(TokenTest, MembershipFollowsTheCurrentUser) {
  const struct {
    const char* name;
    bool admin;
    PSID sid;
    BOOL member;
  } rows[] = {
      {"default user in Users", false, kUsers, TRUE},
      {"default user in Everyone", false, kEveryone, TRUE},
      {"default user not admin", false, kAdmins, FALSE},
      {"admin in Administrators", true, kAdmins, TRUE},
      {"nobody is SYSTEM", true, kSystem, FALSE},
  };
  for (const auto& row : rows) {
    // A null name leaves the default user in place, as the name check after the loop shows.
    PlatSetCurrentUser(nullptr, row.admin);
    EXPECT_EQ(PlatCurrentUserIsAdmin(), row.admin ? TRUE : FALSE) << row.name;
    // Neither TRUE nor FALSE, so a call that leaves it unwritten fails the comparison.
    BOOL member = 2;
    ASSERT_TRUE(CheckTokenMembership(nullptr, row.sid, &member)) << row.name;
    EXPECT_EQ(member, row.member) << row.name;
  }
  EXPECT_STREQ(PlatCurrentUserName(), "tvruser");
}

TEST_F(TokenTest, TokenGroupsAndUserFillTheBufferWithTheirSids) {
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD needed = 0;
  EXPECT_FALSE(GetTokenInformation(token, TokenGroups, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The group count, two 8-byte entries of pointer and attributes, then the SIDs of Everyone (12)
  // and Users (16): 48 bytes in all.
  EXPECT_EQ(needed, 4u + 2 * 8 + 12 + 16);
  alignas(4) BYTE buffer[128];
  ASSERT_TRUE(GetTokenInformation(token, TokenGroups, buffer, sizeof(buffer), &needed));
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer);
  ASSERT_EQ(groups->GroupCount, 2u);
  EXPECT_TRUE(EqualSid(groups->Groups[0].Sid, kEveryone));
  EXPECT_TRUE(EqualSid(groups->Groups[1].Sid, kUsers));
  EXPECT_NE(groups->Groups[1].Attributes & SE_GROUP_ENABLED, 0u);

  ASSERT_TRUE(GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &needed));
  const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer);
  // The SID is copied out because the next query reuses the same buffer.
  BYTE first[SECURITY_MAX_SID_SIZE];
  ASSERT_TRUE(CopySid(sizeof(first), first, user->User.Sid));
  PlatSetCurrentUser("someone", FALSE);
  // The token was opened before the user changed, yet it reports the new one: the user is looked
  // up at query time.
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &needed));
  EXPECT_FALSE(EqualSid(first, user->User.Sid)) << "each name has its own SID";
  BOOL member = FALSE;
  ASSERT_TRUE(CheckTokenMembership(token, user->User.Sid, &member));
  EXPECT_TRUE(member);
  EXPECT_TRUE(CloseHandle(token));
  // The buffer is still large enough, so only the closed handle can cause this failure.
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(TokenTest, ThreadTokenExistsOnlyWhileImpersonating) {
  HANDLE token = nullptr;
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_TOKEN));
  ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
  ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  CloseHandle(token);
  ASSERT_TRUE(RevertToSelf());
  // The earlier success does not carry over: once reverted, the thread has no token to open.
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
}

}  // namespace
