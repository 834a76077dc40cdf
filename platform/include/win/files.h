// The stand-in Windows: sandboxed files, Windows paths, directories, temp names, INI files.
// Drive C:\ lives in <state folder>/drive_c; names are matched without regard
// to case; C:\WINNT\System32\spool\drivers\w32x86\3 is mounted on the driver folder.
#pragma once

#include "win/windef.h"
#include "win/error.h"

// CreateFile dispositions, access, share modes, attributes and flags.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
#define FILE_READ_DATA 0x0001
#define FILE_WRITE_DATA 0x0002
#define FILE_APPEND_DATA 0x0004
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000
#define FILE_FLAG_NO_BUFFERING 0x20000000
#define FILE_FLAG_RANDOM_ACCESS 0x10000000
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define ERROR_DIRECTORY 267L
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008

// OpenFile styles (the 16-bit API) and its record.
#define OF_READ 0x00000000
#define OF_WRITE 0x00000001
#define OF_READWRITE 0x00000002
#define OF_SHARE_COMPAT 0x00000000
#define OF_SHARE_EXCLUSIVE 0x00000010
#define OF_SHARE_DENY_WRITE 0x00000020
#define OF_SHARE_DENY_READ 0x00000030
#define OF_SHARE_DENY_NONE 0x00000040
#define OF_PARSE 0x00000100
#define OF_DELETE 0x00000200
#define OF_VERIFY 0x00000400
#define OF_CANCEL 0x00000800
#define OF_CREATE 0x00001000
#define OF_PROMPT 0x00002000
#define OF_EXIST 0x00004000
#define OF_REOPEN 0x00008000
#define OFS_MAXPATHNAME 128
typedef struct _OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  WORD Reserved1;
  WORD Reserved2;
  CHAR szPathName[OFS_MAXPATHNAME];
} OFSTRUCT, *LPOFSTRUCT, *POFSTRUCT;
static_assert(sizeof(OFSTRUCT) == 136);

typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;
static_assert(sizeof(WIN32_FIND_DATAW) == 592);

typedef struct _WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *PWIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;
static_assert(sizeof(WIN32_FIND_DATAA) == 320);

typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

extern "C" {

// Platform controls (not Windows) ---------------------------------------------

// Mounts the host folder `realPath` (UTF-8) at the Windows folder
// `windowsPath` (such as "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3");
// a later mount of the same folder replaces the earlier one, a null or empty
// realPath removes it. Answers FALSE for a path that is not absolute.
PLATAPI BOOL PlatMount(const char* windowsPath, const char* realPath);
// Mounts the driver folder (w32x86\3) on `realPath`; by default it is the
// folder named by $TVR_DRIVER_DIR.
PLATAPI BOOL PlatSetDriverDir(const char* realPath);
// The host path (UTF-8) of a Windows path, resolved as CreateFile resolves it
// (case-insensitive match of the components that exist, new names kept as
// given); the string lives until the next call on the same thread. Null when
// the path cannot be mapped (another drive, a bad name).
PLATAPI const char* PlatRealPath(const char* windowsPath);
// The Windows path of a host path under the sandbox or a mount, into `out`
// (UTF-16, `size` characters with the NUL); FALSE when it is outside them or
// does not fit.
PLATAPI BOOL PlatWindowsPath(const char* realPath, WCHAR* out, DWORD size);

// Handles ---------------------------------------------------------------------

// Closes any kernel handle (file, find search, mutex, event, process, token);
// FALSE with ERROR_INVALID_HANDLE for one that is not open.
PLATAPI BOOL WINAPI CloseHandle(HANDLE handle);

// Files -----------------------------------------------------------------------

// Opens or creates a file as Windows does: every disposition, GENERIC_READ and
// GENERIC_WRITE, FILE_ATTRIBUTE_READONLY kept on new files, and
// FILE_FLAG_DELETE_ON_CLOSE. Share modes are accepted and not enforced.
// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
// ERROR_FILE_EXISTS, ERROR_ACCESS_DENIED (a folder, a read-only file opened
// for writing) on failure. With OPEN_ALWAYS and CREATE_ALWAYS an existing
// file leaves ERROR_ALREADY_EXISTS as the last error, else 0.
PLATAPI HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flags, HANDLE templateFile);
PLATAPI HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flags, HANDLE templateFile);
// Reads up to `count` bytes at the file pointer; *read gets the count (0 at
// the end, which is success). Overlapped I/O is not supported.
PLATAPI BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped);
// Writes `count` bytes at the file pointer (past the end grows the file).
PLATAPI BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
// Moves the file pointer; with `high` the distance is 64-bit and *high gets
// the new high part. Answers the new low part, or INVALID_SET_FILE_POINTER
// with the last error set (ERROR_NEGATIVE_SEEK); on success the last error is
// 0 so that a low part of 0xFFFFFFFF can be told from a failure.
PLATAPI DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG high, DWORD method);
// Cuts or extends the file at the file pointer.
PLATAPI BOOL WINAPI SetEndOfFile(HANDLE file);
// The size's low part, the high part into *high; INVALID_FILE_SIZE with the
// last error on failure (else the last error is 0).
PLATAPI DWORD WINAPI GetFileSize(HANDLE file, LPDWORD high);
// The path of the file the handle has open, with links and "." and ".."
// resolved on the host, as "\\?\C:\..." (flags 0: FILE_NAME_NORMALIZED and
// VOLUME_NAME_DOS, the only form answered; others ERROR_INVALID_PARAMETER).
// The length without the NUL when it fits, else the size needed with the
// NUL; 0 with ERROR_PATH_NOT_FOUND when the file lies outside the sandbox
// drive and every mount.
#define FILE_NAME_NORMALIZED 0x0
#define VOLUME_NAME_DOS 0x0
PLATAPI DWORD WINAPI GetFinalPathNameByHandleW(HANDLE file, LPWSTR buffer, DWORD size, DWORD flags);
PLATAPI DWORD WINAPI GetFinalPathNameByHandleA(HANDLE file, LPSTR buffer, DWORD size, DWORD flags);
// Times as FILETIME (100 ns since 1601) from the host: creation and access
// are answered as the host keeps them (status change and access times).
PLATAPI BOOL WINAPI GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME access, LPFILETIME write);
// Sets the access and write times; a null pointer leaves that time alone.
PLATAPI BOOL WINAPI SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* access,
                                const FILETIME* write);
PLATAPI BOOL WINAPI FlushFileBuffers(HANDLE file);
PLATAPI BOOL WINAPI DeleteFileW(LPCWSTR name);
PLATAPI BOOL WINAPI DeleteFileA(LPCSTR name);
// Copies a file; with failIfExists an existing target gives ERROR_FILE_EXISTS.
PLATAPI BOOL WINAPI CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
PLATAPI BOOL WINAPI CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists);
// Renames a file or folder; an existing target gives ERROR_ALREADY_EXISTS
// unless MOVEFILE_REPLACE_EXISTING is given (files only).
PLATAPI BOOL WINAPI MoveFileW(LPCWSTR from, LPCWSTR to);
PLATAPI BOOL WINAPI MoveFileA(LPCSTR from, LPCSTR to);
PLATAPI BOOL WINAPI MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
PLATAPI BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
// Makes one folder; ERROR_ALREADY_EXISTS or ERROR_PATH_NOT_FOUND.
PLATAPI BOOL WINAPI CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES security);
PLATAPI BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security);
// Removes an empty folder; ERROR_DIR_NOT_EMPTY otherwise.
PLATAPI BOOL WINAPI RemoveDirectoryW(LPCWSTR name);
PLATAPI BOOL WINAPI RemoveDirectoryA(LPCSTR name);
// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_ARCHIVE for a file,
// with FILE_ATTRIBUTE_READONLY when the host file has no write permission;
// INVALID_FILE_ATTRIBUTES with the error.
PLATAPI DWORD WINAPI GetFileAttributesW(LPCWSTR name);
PLATAPI DWORD WINAPI GetFileAttributesA(LPCSTR name);
// Only FILE_ATTRIBUTE_READONLY changes anything (the host write permission);
// the other bits are accepted and not kept.
PLATAPI BOOL WINAPI SetFileAttributesW(LPCWSTR name, DWORD attributes);
PLATAPI BOOL WINAPI SetFileAttributesA(LPCSTR name, DWORD attributes);
// Lists the entries of a folder that match the last component ('*' and '?',
// case-insensitive; "*.*" matches every name); "." and ".." are listed for a
// folder other than a drive root. ERROR_FILE_NOT_FOUND when nothing matches;
// FindNextFile ends with ERROR_NO_MORE_FILES. The handle goes to FindClose.
PLATAPI HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
PLATAPI HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
PLATAPI BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
PLATAPI BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);
PLATAPI BOOL WINAPI FindClose(HANDLE find);

// Paths -----------------------------------------------------------------------
// The directory functions answer the length without the NUL when it fits,
// else the size needed with the NUL (and write nothing).

// "C:\WINNT\Temp\", made on demand.
PLATAPI DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer);
PLATAPI DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer);
// Makes `folder`\<prefix, 3 characters><hex number>.TMP. With unique 0 the
// number is chosen and the file is created empty; otherwise the name is made
// from `unique` and nothing is created. Answers the number, 0 on failure.
// `buffer` must hold MAX_PATH characters.
PLATAPI UINT WINAPI GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR buffer);
PLATAPI UINT WINAPI GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR buffer);
// "C:\WINNT" and "C:\WINNT\System32".
PLATAPI UINT WINAPI GetWindowsDirectoryW(LPWSTR buffer, UINT size);
PLATAPI UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size);
PLATAPI UINT WINAPI GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size);
PLATAPI UINT WINAPI GetSystemWindowsDirectoryA(LPSTR buffer, UINT size);
PLATAPI UINT WINAPI GetSystemDirectoryW(LPWSTR buffer, UINT size);
PLATAPI UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size);
// The current directory, "C:\" at start.
PLATAPI DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
PLATAPI DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer);
// Sets it to an existing folder; ERROR_PATH_NOT_FOUND / ERROR_DIRECTORY.
PLATAPI BOOL WINAPI SetCurrentDirectoryW(LPCWSTR path);
PLATAPI BOOL WINAPI SetCurrentDirectoryA(LPCSTR path);
// The absolute form of a path (slashes made backslashes, "." and ".."
// resolved, relative to the current directory); *filePart points at the last
// component in `buffer` (null when the path ends in a backslash).
PLATAPI DWORD WINAPI GetFullPathNameW(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* filePart);
PLATAPI DWORD WINAPI GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart);

// The 16-bit file API -----------------------------------------------------------

// Opens, creates, tests (OF_EXIST: closes again and answers 1) or deletes
// (OF_DELETE) a file; a name without a folder is looked for in the current
// directory, the Windows directory and the system directory. The full path
// goes to szPathName; nErrCode gets the error. HFILE_ERROR on failure.
PLATAPI HFILE WINAPI OpenFile(LPCSTR name, LPOFSTRUCT info, UINT style);
// Opens an existing file with the access of an OF_READ, OF_WRITE or
// OF_READWRITE mode; _lcreat makes or empties one (attribute 1: read-only).
PLATAPI HFILE WINAPI _lopen(LPCSTR name, int mode);
PLATAPI HFILE WINAPI _lcreat(LPCSTR name, int attributes);
// Bytes moved, or HFILE_ERROR as UINT.
PLATAPI UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT count);
PLATAPI UINT WINAPI _lwrite(HFILE file, LPCSTR buffer, UINT count);
// The new position, or HFILE_ERROR.
PLATAPI LONG WINAPI _llseek(HFILE file, LONG offset, int origin);
// 0, or HFILE_ERROR.
PLATAPI HFILE WINAPI _lclose(HFILE file);

// INI files -----------------------------------------------------------------
// A relative file name is taken in the Windows directory. Sections and keys
// are matched without regard to case; ';' starts a comment line; names and
// values are trimmed; a value in matching single or double quotes loses them.

// The value of `key` in `section`, or `fallback` (null: "") when missing.
// A null section lists the section names, a null key the keys of the
// section, each NUL-terminated with one more NUL at the end. Answers the
// characters copied without the last NUL; when the value does not fit, it is
// cut and the result is size-1; a list that does not fit is cut at size-2
// characters (its last string cut short) and ends in two NULs.
PLATAPI DWORD WINAPI GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR buffer,
                                              DWORD size, LPCWSTR file);
PLATAPI DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer,
                                              DWORD size, LPCSTR file);
// The value read as a decimal number (leading digits, optional '-'), or
// `fallback` when the key is missing or empty; other text without digits
// gives 0.
PLATAPI UINT WINAPI GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT fallback, LPCWSTR file);
PLATAPI UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT fallback, LPCSTR file);
// Sets `key` to `value`, making the section and the file when needed; a null
// value deletes the key, a null key deletes the whole section.
PLATAPI BOOL WINAPI WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
PLATAPI BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
// Every "key=value" line of a section as a list; the size-2 rule as above.
PLATAPI DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR file);
PLATAPI DWORD WINAPI GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file);
// Every section name as a list; the size-2 rule as above.
PLATAPI DWORD WINAPI GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR file);
PLATAPI DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR file);
// Replaces the lines of a section with the given list of "key=value"
// strings; a null list deletes the section.
PLATAPI BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR lines, LPCWSTR file);
PLATAPI BOOL WINAPI WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR file);
// The same on WIN.INI.
PLATAPI DWORD WINAPI GetProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR buffer, DWORD size);
PLATAPI DWORD WINAPI GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, DWORD size);
PLATAPI UINT WINAPI GetProfileIntW(LPCWSTR section, LPCWSTR key, INT fallback);
PLATAPI UINT WINAPI GetProfileIntA(LPCSTR section, LPCSTR key, INT fallback);
PLATAPI BOOL WINAPI WriteProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value);
PLATAPI BOOL WINAPI WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);

}  // extern "C"

#define CreateFile CreateFileW
#define DeleteFile DeleteFileW
#define CopyFile CopyFileW
#define MoveFile MoveFileW
#define MoveFileEx MoveFileExW
#define CreateDirectory CreateDirectoryW
#define RemoveDirectory RemoveDirectoryW
#define GetFileAttributes GetFileAttributesW
#define SetFileAttributes SetFileAttributesW
#define FindFirstFile FindFirstFileW
#define FindNextFile FindNextFileW
#define WIN32_FIND_DATA WIN32_FIND_DATAW
#define GetTempPath GetTempPathW
#define GetTempFileName GetTempFileNameW
#define GetWindowsDirectory GetWindowsDirectoryW
#define GetSystemDirectory GetSystemDirectoryW
#define GetCurrentDirectory GetCurrentDirectoryW
#define SetCurrentDirectory SetCurrentDirectoryW
#define GetFullPathName GetFullPathNameW
#define GetPrivateProfileString GetPrivateProfileStringW
#define GetPrivateProfileInt GetPrivateProfileIntW
#define WritePrivateProfileString WritePrivateProfileStringW
#define GetPrivateProfileSection GetPrivateProfileSectionW
#define GetPrivateProfileSectionNames GetPrivateProfileSectionNamesW
#define WritePrivateProfileSection WritePrivateProfileSectionW
#define GetProfileString GetProfileStringW
#define GetProfileInt GetProfileIntW
#define WriteProfileString WriteProfileStringW
