// The stand-in Windows: SIDs, ACLs with allowed and denied ACEs, security
// descriptors (absolute and self-relative) in Windows' binary layout, and the
// access tokens of the current user, whose name and groups tests can set.
#pragma once

#include "win/windef.h"
#include "win/error.h"

#ifndef ERROR_NO_TOKEN
#define ERROR_NO_TOKEN 1008L
#endif
#ifndef ERROR_UNKNOWN_REVISION
#define ERROR_UNKNOWN_REVISION 1305L
#endif
#ifndef ERROR_REVISION_MISMATCH
#define ERROR_REVISION_MISMATCH 1306L
#endif
#ifndef ERROR_ALLOTTED_SPACE_EXCEEDED
#define ERROR_ALLOTTED_SPACE_EXCEEDED 1344L
#endif
#ifndef ERROR_BAD_DESCRIPTOR_FORMAT
#define ERROR_BAD_DESCRIPTOR_FORMAT 1361L
#endif

// SIDs ----------------------------------------------------------------------------

typedef struct _SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
} SID_IDENTIFIER_AUTHORITY, *PSID_IDENTIFIER_AUTHORITY;

// A SID: revision 1, the count of sub-authorities, the 48-bit authority (big
// endian) and the sub-authorities; 8 + 4 * count bytes.
typedef struct _SID {
  BYTE Revision;
  BYTE SubAuthorityCount;
  SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
  DWORD SubAuthority[1];
} SID;
static_assert(sizeof(SID) == 12);

#define SID_REVISION 1
#define SID_MAX_SUB_AUTHORITIES 15
#define SECURITY_MAX_SID_SIZE (8 + 4 * SID_MAX_SUB_AUTHORITIES)
#define SECURITY_NULL_SID_AUTHORITY {{0, 0, 0, 0, 0, 0}}
#define SECURITY_WORLD_SID_AUTHORITY {{0, 0, 0, 0, 0, 1}}
#define SECURITY_LOCAL_SID_AUTHORITY {{0, 0, 0, 0, 0, 2}}
#define SECURITY_CREATOR_SID_AUTHORITY {{0, 0, 0, 0, 0, 3}}
#define SECURITY_NT_AUTHORITY {{0, 0, 0, 0, 0, 5}}
#define SECURITY_WORLD_RID 0x00000000L
#define SECURITY_LOCAL_SYSTEM_RID 0x00000012L
#define SECURITY_AUTHENTICATED_USER_RID 0x0000000BL
#define SECURITY_BUILTIN_DOMAIN_RID 0x00000020L
#define SECURITY_NT_NON_UNIQUE 0x00000015L
#define DOMAIN_ALIAS_RID_ADMINS 0x00000220L
#define DOMAIN_ALIAS_RID_USERS 0x00000221L

// ACLs and ACEs -------------------------------------------------------------------

// The 8-byte header of an ACL; the ACEs follow it.
typedef struct _ACL {
  BYTE AclRevision;
  BYTE Sbz1;
  WORD AclSize;
  WORD AceCount;
  WORD Sbz2;
} ACL, *PACL;
static_assert(sizeof(ACL) == 8);

typedef struct _ACE_HEADER {
  BYTE AceType;
  BYTE AceFlags;
  WORD AceSize;
} ACE_HEADER, *PACE_HEADER;
static_assert(sizeof(ACE_HEADER) == 4);

// An allowed or denied ACE: header, mask, then the SID from SidStart on; its
// AceSize is 8 + the SID's length.
typedef struct _ACCESS_ALLOWED_ACE {
  ACE_HEADER Header;
  ACCESS_MASK Mask;
  DWORD SidStart;
} ACCESS_ALLOWED_ACE, *PACCESS_ALLOWED_ACE;
typedef struct _ACCESS_DENIED_ACE {
  ACE_HEADER Header;
  ACCESS_MASK Mask;
  DWORD SidStart;
} ACCESS_DENIED_ACE, *PACCESS_DENIED_ACE;
static_assert(sizeof(ACCESS_ALLOWED_ACE) == 12);
static_assert(offsetof(ACCESS_ALLOWED_ACE, SidStart) == 8);

#define ACL_REVISION 2
#define ACL_REVISION_DS 4
#define MIN_ACL_REVISION ACL_REVISION
#define MAX_ACL_REVISION ACL_REVISION_DS
#define ACCESS_ALLOWED_ACE_TYPE 0x0
#define ACCESS_DENIED_ACE_TYPE 0x1
#define OBJECT_INHERIT_ACE 0x1
#define CONTAINER_INHERIT_ACE 0x2
#define NO_PROPAGATE_INHERIT_ACE 0x4
#define INHERIT_ONLY_ACE 0x8
#define INHERITED_ACE 0x10

typedef enum _ACL_INFORMATION_CLASS {
  AclRevisionInformation = 1,
  AclSizeInformation = 2,
} ACL_INFORMATION_CLASS;
typedef struct _ACL_REVISION_INFORMATION {
  DWORD AclRevision;
} ACL_REVISION_INFORMATION;
typedef struct _ACL_SIZE_INFORMATION {
  DWORD AceCount;
  DWORD AclBytesInUse;
  DWORD AclBytesFree;
} ACL_SIZE_INFORMATION;

// Security descriptors ------------------------------------------------------------

typedef WORD SECURITY_DESCRIPTOR_CONTROL, *PSECURITY_DESCRIPTOR_CONTROL;
#define SE_OWNER_DEFAULTED 0x0001
#define SE_GROUP_DEFAULTED 0x0002
#define SE_DACL_PRESENT 0x0004
#define SE_DACL_DEFAULTED 0x0008
#define SE_SACL_PRESENT 0x0010
#define SE_SACL_DEFAULTED 0x0020
#define SE_SELF_RELATIVE 0x8000

// The absolute form: the parts are pointers to blocks the caller keeps.
typedef struct _SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  SECURITY_DESCRIPTOR_CONTROL Control;
  PSID Owner;
  PSID Group;
  PACL Sacl;
  PACL Dacl;
} SECURITY_DESCRIPTOR, *PISECURITY_DESCRIPTOR;
static_assert(sizeof(SECURITY_DESCRIPTOR) == 20);

// The self-relative form: the parts follow the header at these byte offsets
// (0 for an absent part).
typedef struct _SECURITY_DESCRIPTOR_RELATIVE {
  BYTE Revision;
  BYTE Sbz1;
  SECURITY_DESCRIPTOR_CONTROL Control;
  DWORD Owner;
  DWORD Group;
  DWORD Sacl;
  DWORD Dacl;
} SECURITY_DESCRIPTOR_RELATIVE;
static_assert(sizeof(SECURITY_DESCRIPTOR_RELATIVE) == 20);

#define SECURITY_DESCRIPTOR_REVISION 1
#define SECURITY_DESCRIPTOR_MIN_LENGTH (sizeof(SECURITY_DESCRIPTOR))

// Tokens ------------------------------------------------------------------------------

#define TOKEN_ASSIGN_PRIMARY 0x0001
#define TOKEN_DUPLICATE 0x0002
#define TOKEN_IMPERSONATE 0x0004
#define TOKEN_QUERY 0x0008
#define TOKEN_QUERY_SOURCE 0x0010
#define TOKEN_ADJUST_PRIVILEGES 0x0020
#define TOKEN_ADJUST_GROUPS 0x0040
#define TOKEN_ADJUST_DEFAULT 0x0080
#define TOKEN_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | 0x00FF)
#define TOKEN_READ (STANDARD_RIGHTS_READ | TOKEN_QUERY)

#define SE_GROUP_MANDATORY 0x00000001L
#define SE_GROUP_ENABLED_BY_DEFAULT 0x00000002L
#define SE_GROUP_ENABLED 0x00000004L

typedef enum _TOKEN_INFORMATION_CLASS {
  TokenUser = 1,
  TokenGroups = 2,
} TOKEN_INFORMATION_CLASS;

typedef enum _SECURITY_IMPERSONATION_LEVEL {
  SecurityAnonymous,
  SecurityIdentification,
  SecurityImpersonation,
  SecurityDelegation,
} SECURITY_IMPERSONATION_LEVEL;

typedef struct _SID_AND_ATTRIBUTES {
  PSID Sid;
  DWORD Attributes;
} SID_AND_ATTRIBUTES, *PSID_AND_ATTRIBUTES;
typedef struct _TOKEN_USER {
  SID_AND_ATTRIBUTES User;
} TOKEN_USER, *PTOKEN_USER;
typedef struct _TOKEN_GROUPS {
  DWORD GroupCount;
  SID_AND_ATTRIBUTES Groups[1];
} TOKEN_GROUPS, *PTOKEN_GROUPS;
static_assert(sizeof(TOKEN_GROUPS) == 12);

extern "C" {

// SIDs -----------------------------------------------------------------------

// Allocates a SID of `count` (1 to 8) sub-authorities, of which the first
// `count` arguments are used, into *sid; free it with FreeSid. FALSE with
// ERROR_INVALID_PARAMETER for a bad count or null pointer,
// ERROR_NOT_ENOUGH_MEMORY when it cannot be had.
PLATAPI BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD sub0,
                                             DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5,
                                             DWORD sub6, DWORD sub7, PSID* sid);
// Frees a SID of AllocateAndInitializeSid; answers NULL.
PLATAPI PVOID WINAPI FreeSid(PSID sid);
// The SID's length in bytes (8 + 4 * count); 0 for an invalid SID.
PLATAPI DWORD WINAPI GetLengthSid(PSID sid);
// Whether the SID has revision 1 and at most 15 sub-authorities.
PLATAPI BOOL WINAPI IsValidSid(PSID sid);
// Whether two valid SIDs are equal byte for byte; FALSE with
// ERROR_INVALID_SID (set) when either is invalid.
PLATAPI BOOL WINAPI EqualSid(PSID a, PSID b);
// Copies the SID into `destination` of `length` bytes; FALSE with
// ERROR_INSUFFICIENT_BUFFER when it is too small, ERROR_INVALID_SID.
PLATAPI BOOL WINAPI CopySid(DWORD length, PSID destination, PSID source);

// ACLs ----------------------------------------------------------------------

// Makes an empty ACL of `length` bytes (rounded down to a multiple of 4) and
// revision ACL_REVISION or ACL_REVISION_DS. FALSE with
// ERROR_INSUFFICIENT_BUFFER when the length is below 8, else
// ERROR_INVALID_PARAMETER for a bad revision, a length over 65535 or null.
PLATAPI BOOL WINAPI InitializeAcl(PACL acl, DWORD length, DWORD revision);
// Appends an allowed ACE (no flags) for `sid` with `mask`. FALSE with
// ERROR_INVALID_ACL, ERROR_INVALID_SID, ERROR_REVISION_MISMATCH for a bad
// revision, or ERROR_ALLOTTED_SPACE_EXCEEDED when the ACL has no room.
PLATAPI BOOL WINAPI AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid);
// Appends a denied ACE, as AddAccessAllowedAce does.
PLATAPI BOOL WINAPI AddAccessDeniedAce(PACL acl, DWORD revision, DWORD mask, PSID sid);
// Points *ace at the ACE of that index; FALSE with ERROR_INVALID_PARAMETER
// when there is none, ERROR_INVALID_ACL for a malformed ACL.
PLATAPI BOOL WINAPI GetAce(PACL acl, DWORD index, LPVOID* ace);
// Fills an ACL_REVISION_INFORMATION or ACL_SIZE_INFORMATION; FALSE with
// ERROR_INSUFFICIENT_BUFFER for a short record, ERROR_INVALID_PARAMETER for
// another class, ERROR_INVALID_ACL.
PLATAPI BOOL WINAPI GetAclInformation(PACL acl, LPVOID information, DWORD length,
                                      ACL_INFORMATION_CLASS infoClass);
// Whether the ACL's header, ACE sizes and SIDs hold together.
PLATAPI BOOL WINAPI IsValidAcl(PACL acl);

// Security descriptors --------------------------------------------------------

// Makes an empty absolute descriptor; FALSE with ERROR_UNKNOWN_REVISION for a
// revision other than 1.
PLATAPI BOOL WINAPI InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR sd, DWORD revision);
// Sets the DACL of an absolute descriptor: present with the ACL (a null ACL
// grants everything), or absent. FALSE with ERROR_INVALID_SECURITY_DESCR for a
// self-relative one, ERROR_UNKNOWN_REVISION.
PLATAPI BOOL WINAPI SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, BOOL present, PACL dacl, BOOL defaulted);
// Reads the DACL of either form: *present, and when present *dacl and
// *defaulted. FALSE with ERROR_UNKNOWN_REVISION.
PLATAPI BOOL WINAPI GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, LPBOOL present, PACL* dacl,
                                              LPBOOL defaulted);
// Sets the owner SID (null for none) of an absolute descriptor.
PLATAPI BOOL WINAPI SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR sd, PSID owner, BOOL defaulted);
// Reads the owner of either form (null when there is none).
PLATAPI BOOL WINAPI GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR sd, PSID* owner, LPBOOL defaulted);
// Sets the primary group SID (null for none) of an absolute descriptor.
PLATAPI BOOL WINAPI SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR sd, PSID group, BOOL defaulted);
// Reads the group of either form (null when there is none).
PLATAPI BOOL WINAPI GetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR sd, PSID* group, LPBOOL defaulted);
// The control word and revision of either form.
PLATAPI BOOL WINAPI GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR sd, PSECURITY_DESCRIPTOR_CONTROL control,
                                                 LPDWORD revision);
// Whether the descriptor has revision 1 and valid SIDs and ACLs.
PLATAPI BOOL WINAPI IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR sd);
// The length of the self-relative form: 20 plus the owner, group and the
// present ACLs.
PLATAPI DWORD WINAPI GetSecurityDescriptorLength(PSECURITY_DESCRIPTOR sd);
// Writes the self-relative form of an absolute descriptor (header, owner,
// group, SACL, DACL in that order). *length holds the buffer's size; when
// short: FALSE with ERROR_INSUFFICIENT_BUFFER and the size needed in *length.
// FALSE with ERROR_BAD_DESCRIPTOR_FORMAT when the source is self-relative.
PLATAPI BOOL WINAPI MakeSelfRelativeSD(PSECURITY_DESCRIPTOR absolute, PSECURITY_DESCRIPTOR relative,
                                       LPDWORD length);

// Tokens ------------------------------------------------------------------------

// A token of the process (GetCurrentProcess() only; else FALSE with
// ERROR_INVALID_HANDLE) into *token, closed with CloseHandle.
PLATAPI BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, PHANDLE token);
// The calling thread's impersonation token (after ImpersonateSelf); FALSE
// with ERROR_NO_TOKEN when the thread impersonates nobody.
PLATAPI BOOL WINAPI OpenThreadToken(HANDLE thread, DWORD access, BOOL openAsSelf, PHANDLE token);
// TokenUser or TokenGroups of the current user into `buffer`, SIDs after the
// record; *returned gets the length needed. FALSE with
// ERROR_INSUFFICIENT_BUFFER when `length` is short, ERROR_INVALID_PARAMETER
// for another class, ERROR_INVALID_HANDLE for a handle that is no token.
PLATAPI BOOL WINAPI GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS infoClass, LPVOID buffer,
                                        DWORD length, PDWORD returned);
// Whether the token (null: the caller's) has `sid` among its user and
// groups, into *isMember.
PLATAPI BOOL WINAPI CheckTokenMembership(HANDLE token, PSID sid, PBOOL isMember);
// Makes the calling thread impersonate its own process; answers TRUE.
PLATAPI BOOL WINAPI ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL level);
// Ends the thread's impersonation; answers TRUE.
PLATAPI BOOL WINAPI RevertToSelf();

// Platform controls (no Windows counterparts) ------------------------------

// Sets the current user (UTF-8 name; null keeps the name) and whether it is
// a member of Administrators. By default the user is "tvruser", a member of
// Everyone and Users only. Its SID is S-1-5-21-1000-1000-1000-R, R following
// from the name.
PLATAPI void PlatSetCurrentUser(const char* name, BOOL isAdmin);
// Whether the current user is a member of Administrators.
PLATAPI BOOL PlatCurrentUserIsAdmin();
// The current user's name in UTF-8; lives until the next PlatSetCurrentUser
// or reset.
PLATAPI const char* PlatCurrentUserName();

}  // extern "C"
