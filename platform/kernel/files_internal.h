// Shared by the files, INI and module code of the kernel area: Windows paths
// parsed into components, their mapping onto host paths through the sandbox
// drive and the mount table, and the ANSI conversions of the A forms.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal.h"
#include "win/windows.h"

namespace tvr {

// An absolute Windows path: drive letter (upper case), components without
// "." or "..", and whether the text ended in a separator.
struct WinPath {
  char16_t drive = u'C';
  std::vector<std::u16string> parts;
  bool trailing = false;
};

// Parses `text` ('/' or '\', relative to the current directory, "\x" on the
// current drive) into *out; ERROR_PATH_NOT_FOUND for an empty or UNC path,
// ERROR_INVALID_NAME for a component with a character Windows forbids
// (wildcards are allowed in the last one only when `wildcards`).
[[nodiscard]] DWORD ParseWinPath(std::u16string_view text, WinPath* out, bool wildcards = false);
// "C:\a\b" (a trailing backslash only for the drive root or when kept).
std::u16string FormatWinPath(const WinPath& path, bool keepTrailing = false);
// The host path of a parsed path: the longest mount whose folder is a prefix,
// else <state>/drive_c; existing components are matched without regard to
// case, the rest kept as given. ERROR_PATH_NOT_FOUND for an unmounted drive.
[[nodiscard]] DWORD MapWinPath(const WinPath& path, std::string* host);
// The entry of the host folder `folder` equal to `name` without regard to
// case (of several such, the first in byte order); `name` itself (as UTF-8)
// when there is none. Answered from an index of the folder that follows its
// changes, so a missing name does not cost a listing of the folder.
std::string MatchFolderEntry(const std::string& folder, std::u16string_view name);
// Forgets every folder index (at reset).
void ResetFolderIndex();
// Both steps at once.
[[nodiscard]] DWORD MapPath(std::u16string_view text, std::string* host);
// The Windows path of a host file or folder under a mount or the sandbox
// drive; false when it is outside all of them.
bool HostToWinPath(const std::string& host, std::u16string* out);
// The Windows directories.
std::u16string WindowsDir();
std::u16string SystemDir();
std::u16string DriverDir();  // ...\spool\drivers\w32x86\3
std::u16string CurrentDir();
// Sets the current directory (an absolute path, already checked).
void SetCurrentDir(std::u16string dir);
// Drops the mounts and the current directory (at reset).
void ResetPaths();

// ANSI (the Windows code page) to UTF-16 and back, for the A forms.
std::u16string AcpToWide(const char* text);
std::string WideToAcp(std::u16string_view text);
// Copies `text` and a NUL into an ANSI or wide buffer of `size` characters
// as the directory functions answer: the length when it fits, else the size
// needed with the NUL (nothing written).
DWORD CopyPathOut(std::u16string_view text, LPWSTR buffer, DWORD size);
DWORD CopyPathOutA(std::u16string_view text, LPSTR buffer, DWORD size);

// Opens the host file `host` as CreateFile does with the given access,
// disposition and flags; INVALID_HANDLE_VALUE with the last error set.
HANDLE OpenHostFile(const std::string& host, DWORD access, DWORD disposition, DWORD flags);
// The attributes of a host file as GetFileAttributes answers them (0 for a
// plain file); INVALID_FILE_ATTRIBUTES with *error set.
DWORD HostAttributes(const std::string& host, DWORD* error);

// The host error of errno as a Windows error.
DWORD ErrnoToWin(int error);

}  // namespace tvr
