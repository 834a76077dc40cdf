// A driver folder of a test's own: a fresh host folder mounted as the
// spooler's driver directory (C:\WINNT\System32\spool\drivers\w32x86\3), into
// which a test copies the built DLLs and stand-ins that it wants present.
#pragma once

#include <string>

// The Windows path of the driver directory and of a file in it.
inline constexpr char16_t kDriverDirW[] = u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3";
std::u16string DriverFileW(const char* fileName);

// Where a built module lies: the default driver folder or outside-extra (the
// optional stand-ins that the default folder must not hold).
enum class BuiltIn { kDriverFolder, kOutsideExtra };

// Creates an empty host folder under the system's temporary directory and
// mounts it as the driver directory. Answers its path; empty on failure.
std::string MakeDriverFolder();
// Copies the built module `soName` ("VJKEW1DL.so") from `where` into the host
// folder `folder`; false when the copy failed.
bool CopyBuilt(const std::string& folder, const char* soName, BuiltIn where);
// Removes the host folder and everything in it.
void RemoveFolder(const std::string& folder);
// The lines of a text file in the platform's state folder (empty when the
// file is absent).
std::string ReadStateFile(const char* fileName);
