// The stand-in Windows: the registry (advapi32's Reg* services and shlwapi's
// SHDeleteKey) over one in-memory tree per process, loaded from and saved to
// <state folder>/registry.reg in the Registry Editor text format (UTF-8).
#pragma once

#include "win/windef.h"
#include "win/error.h"

typedef LONG LSTATUS;

// Predefined keys. HKEY_CURRENT_USER is HKEY_USERS\<current user's SID>,
// HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\SOFTWARE\Classes and
// HKEY_CURRENT_CONFIG is HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Hardware
// Profiles\Current; the same keys are reached through either name.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003u)
#define HKEY_CURRENT_CONFIG ((HKEY)(ULONG_PTR)0x80000005u)

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7

// Access rights of a key handle.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ ((STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY) & ~SYNCHRONIZE)
#define KEY_WRITE ((STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) & ~SYNCHRONIZE)
#define KEY_EXECUTE (KEY_READ & ~SYNCHRONIZE)
#define KEY_ALL_ACCESS                                                                                      \
  ((STANDARD_RIGHTS_ALL | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | \
    KEY_NOTIFY | KEY_CREATE_LINK) &                                                                         \
   ~SYNCHRONIZE)

// Options and dispositions of RegCreateKeyEx. Every key is kept (a volatile
// key is kept as a non-volatile one).
#define REG_OPTION_RESERVED 0x00000000L
#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_OPTION_VOLATILE 0x00000001L
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

extern "C" {

// Keys ------------------------------------------------------------------------
//
// Names are case-insensitive and keep the case they were created with; a
// subkey path is a backslash-separated list of names (one trailing backslash
// is allowed; a leading one or an empty name fails with ERROR_BAD_PATHNAME).
// Every call answers ERROR_INVALID_HANDLE for a handle that is not open, and
// ERROR_KEY_DELETED for an open handle whose key was deleted meanwhile.

// Opens the subkey with KEY_ALL_ACCESS less the rights denied on it. A null or
// empty subkey answers `key` itself in *result. ERROR_FILE_NOT_FOUND when a
// name of the path is missing; ERROR_INVALID_PARAMETER for a null result.
PLATAPI LSTATUS WINAPI RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
// RegOpenKeyW with an ANSI (CP_ACP) subkey.
PLATAPI LSTATUS WINAPI RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
// Opens the subkey with the rights asked (GENERIC_* are mapped to KEY_*,
// MAXIMUM_ALLOWED gives what is not denied); a null or empty subkey opens a
// new handle to `key`. ERROR_ACCESS_DENIED when a right asked is denied on
// the key (PlatRegDenyAccess), ERROR_FILE_NOT_FOUND when it does not exist.
// The handle is closed with RegCloseKey.
PLATAPI LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
// RegOpenKeyExW with an ANSI subkey.
PLATAPI LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Opens the subkey, creating it and every missing key on its path; answers
// REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY in *disposition (when given).
// Creating needs KEY_CREATE_SUB_KEY on `key` (else ERROR_ACCESS_DENIED);
// opening an existing key does not. The class and security attributes are
// accepted and not kept. ERROR_INVALID_PARAMETER for a null subkey or result.
PLATAPI LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                       REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                                       LPDWORD disposition);
// RegCreateKeyExW with an ANSI subkey and class.
PLATAPI LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                                       REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                                       LPDWORD disposition);
// RegCreateKeyExW with KEY_ALL_ACCESS; a null or empty subkey answers `key`.
PLATAPI LSTATUS WINAPI RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
// RegCreateKeyW with an ANSI subkey.
PLATAPI LSTATUS WINAPI RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
// Closes a handle; a predefined key needs no closing and answers success.
PLATAPI LSTATUS WINAPI RegCloseKey(HKEY key);
// Deletes the subkey (an empty subkey: `key` itself), which must have no
// subkeys (else ERROR_ACCESS_DENIED, as on NT); its values go with it. A
// predefined key or a top key of a hive cannot be deleted (ERROR_ACCESS_DENIED),
// nor one denied DELETE. ERROR_INVALID_PARAMETER for a null subkey.
PLATAPI LSTATUS WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// RegDeleteKeyW with an ANSI subkey.
PLATAPI LSTATUS WINAPI RegDeleteKeyA(HKEY key, LPCSTR subKey);
// Deletes the subkey with all its subkeys and values (shlwapi).
PLATAPI DWORD WINAPI SHDeleteKeyW(HKEY key, LPCWSTR subKey);
// SHDeleteKeyW with an ANSI subkey.
PLATAPI DWORD WINAPI SHDeleteKeyA(HKEY key, LPCSTR subKey);
// Deletes the subkey with all its subkeys and values; with a null subkey,
// deletes the subkeys and values of `key` and keeps the key itself.
PLATAPI LSTATUS WINAPI RegDeleteTreeW(HKEY key, LPCWSTR subKey);
// RegDeleteTreeW with an ANSI subkey.
PLATAPI LSTATUS WINAPI RegDeleteTreeA(HKEY key, LPCSTR subKey);
// The name of subkey `index` (creation order) into `name` of `length`
// characters with its NUL; ERROR_MORE_DATA when it does not fit,
// ERROR_NO_MORE_ITEMS past the last. Needs KEY_ENUMERATE_SUB_KEYS.
PLATAPI LSTATUS WINAPI RegEnumKeyW(HKEY key, DWORD index, LPWSTR name, DWORD length);
// RegEnumKeyW with an ANSI name (`length` in bytes).
PLATAPI LSTATUS WINAPI RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD length);
// As RegEnumKeyW; *nameLength holds the buffer's characters and receives the
// name's length without its NUL (unchanged with ERROR_MORE_DATA). The class
// is empty; *lastWrite gets the key's last write time.
PLATAPI LSTATUS WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                                     LPWSTR keyClass, LPDWORD classLength, PFILETIME lastWrite);
// RegEnumKeyExW with ANSI name and class (lengths in bytes).
PLATAPI LSTATUS WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                                     LPSTR keyClass, LPDWORD classLength, PFILETIME lastWrite);
// Counts and longest lengths of the key: subkeys, longest subkey name and
// class (characters, no NUL), values, longest value name (characters, no
// NUL), longest data (bytes), the security descriptor's length and the last
// write time. Every output may be null. Needs KEY_QUERY_VALUE.
PLATAPI LSTATUS WINAPI RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved,
                                        LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                                        LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                                        LPDWORD securityLength, PFILETIME lastWrite);
// RegQueryInfoKeyW with an ANSI class; the lengths are those of the wide
// names and data, which bound the ANSI ones.
PLATAPI LSTATUS WINAPI RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved,
                                        LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                                        LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                                        LPDWORD securityLength, PFILETIME lastWrite);
// Writes the registry file now (whether or not saving after each change is on).
PLATAPI LSTATUS WINAPI RegFlushKey(HKEY key);
// The key's security descriptor, self-relative, into `descriptor` of
// *length bytes: the parts kept for the key that `information` (the
// SECURITY_INFORMATION mask: owner 1, group 2, DACL 4, SACL 8) asks for. A key
// whose security was never set has none of the parts. When short:
// ERROR_INSUFFICIENT_BUFFER with the length needed in *length.
PLATAPI LSTATUS WINAPI RegGetKeySecurity(HKEY key, DWORD information, PSECURITY_DESCRIPTOR descriptor,
                                         LPDWORD length);
// Replaces the parts of the key's security that `information` names by
// those of `descriptor` (absolute or self-relative); the other parts are
// kept. ERROR_INVALID_PARAMETER for a null descriptor or no part named,
// ERROR_INVALID_SECURITY_DESCR for a malformed one.
PLATAPI LSTATUS WINAPI RegSetKeySecurity(HKEY key, DWORD information, PSECURITY_DESCRIPTOR descriptor);

// Values ----------------------------------------------------------------------
//
// A value is kept as its type and bytes. A null or empty value name is the
// key's default value. The data protocol: with null `data` the size is
// answered in *dataSize; with a short buffer ERROR_MORE_DATA and the size
// needed in *dataSize (the buffer is left alone); a null `dataSize` with data
// is ERROR_INVALID_PARAMETER. The ANSI forms convert REG_SZ, REG_EXPAND_SZ
// and REG_MULTI_SZ data with the ANSI code page, both ways, and count the
// bytes of the converted text.

// Reads a value: its type into *type and its data. ERROR_FILE_NOT_FOUND when
// the value does not exist. Needs KEY_QUERY_VALUE.
PLATAPI LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                        LPDWORD dataSize);
// RegQueryValueExW with an ANSI name and ANSI strings.
PLATAPI LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                        LPDWORD dataSize);
// Writes a value (creating or replacing it; a replaced value keeps its place
// in the enumeration order). ERROR_NOACCESS for null data with a size.
// Needs KEY_SET_VALUE.
PLATAPI LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                                      DWORD dataSize);
// RegSetValueExW with an ANSI name; ANSI strings are stored as UTF-16.
PLATAPI LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                                      DWORD dataSize);
// The default value of the subkey (null or empty: of `key`) as a string; size
// protocol in bytes. A key without a default value answers an empty string.
PLATAPI LSTATUS WINAPI RegQueryValueW(HKEY key, LPCWSTR subKey, LPWSTR data, PLONG dataSize);
// RegQueryValueW with ANSI subkey and text.
PLATAPI LSTATUS WINAPI RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, PLONG dataSize);
// Sets the default value of the subkey (created when missing) to the string
// `data` with its NUL; `type` must be REG_SZ (else ERROR_INVALID_PARAMETER),
// `dataSize` is ignored.
PLATAPI LSTATUS WINAPI RegSetValueW(HKEY key, LPCWSTR subKey, DWORD type, LPCWSTR data, DWORD dataSize);
// RegSetValueW with ANSI subkey and text.
PLATAPI LSTATUS WINAPI RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD dataSize);
// Deletes a value; ERROR_FILE_NOT_FOUND when there is none. Needs
// KEY_SET_VALUE.
PLATAPI LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR name);
// RegDeleteValueW with an ANSI name.
PLATAPI LSTATUS WINAPI RegDeleteValueA(HKEY key, LPCSTR name);
// Value `index` (creation order): its name into `name` (*nameLength holds the
// buffer's characters and receives the name's length without NUL), its type
// and data with the data protocol. ERROR_MORE_DATA when the name or the data
// does not fit, ERROR_NO_MORE_ITEMS past the last. Needs KEY_QUERY_VALUE.
PLATAPI LSTATUS WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                                     LPDWORD type, LPBYTE data, LPDWORD dataSize);
// RegEnumValueW with ANSI name (lengths in bytes) and ANSI strings.
PLATAPI LSTATUS WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                                     LPDWORD type, LPBYTE data, LPDWORD dataSize);

// Platform controls (no Windows counterparts) ------------------------------

// Denies the rights `access` (KEY_* bits, DELETE, ...) on the key at `path`
// (UTF-8, backslash-separated, relative to the predefined key `root`; it
// need not exist yet): opening or creating it with any of those rights fails
// with ERROR_ACCESS_DENIED, and MAXIMUM_ALLOWED leaves them out. Access 0
// lifts the denial. Cleared by PlatResetState.
PLATAPI void PlatRegDenyAccess(HKEY root, const char* path, REGSAM access);
// Whether every change to the tree is written to the registry file at once
// (on by default). Answers the previous setting.
PLATAPI BOOL PlatRegAutoSave(BOOL on);
// Writes the registry file now, atomically (temporary file and rename);
// FALSE when it cannot be written.
PLATAPI BOOL PlatRegSave();
// Drops the in-memory tree and reads the registry file again (an absent file
// gives an empty registry). Handles opened before answer ERROR_KEY_DELETED.
// FALSE when the file exists but cannot be read.
PLATAPI BOOL PlatRegLoad();

}  // extern "C"

#define RegOpenKey RegOpenKeyW
#define RegOpenKeyEx RegOpenKeyExW
#define RegCreateKey RegCreateKeyW
#define RegCreateKeyEx RegCreateKeyExW
#define RegDeleteKey RegDeleteKeyW
#define RegDeleteTree RegDeleteTreeW
#define SHDeleteKey SHDeleteKeyW
#define RegEnumKey RegEnumKeyW
#define RegEnumKeyEx RegEnumKeyExW
#define RegQueryInfoKey RegQueryInfoKeyW
#define RegQueryValueEx RegQueryValueExW
#define RegSetValueEx RegSetValueExW
#define RegQueryValue RegQueryValueW
#define RegSetValue RegSetValueW
#define RegDeleteValue RegDeleteValueW
#define RegEnumValue RegEnumValueW
