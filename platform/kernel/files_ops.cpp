// Operations on names in the sandbox: delete, copy, move, make and remove
// folders, and file attributes (read-only is the host write permission).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files_internal.h"
#include "text.h"

namespace tvr {
namespace {

// Maps a name or sets the last error; a null name is ERROR_PATH_NOT_FOUND.
bool Map(LPCWSTR name, std::string* host) {
  DWORD err = name == nullptr ? ERROR_PATH_NOT_FOUND : MapPath(name, host);
  // On success the last error stays as it was.
  if (err != NO_ERROR) SetLastError(err);
  return err == NO_ERROR;
}

// The error for a missing `host`: ERROR_PATH_NOT_FOUND when its folder is
// missing too.
DWORD MissingError(const std::string& host) {
  const std::string parent = host.substr(0, host.rfind('/'));
  struct stat st;
  // For a missing "/d/x" the answer is ERROR_FILE_NOT_FOUND if "/d" is a folder; if "/d" is
  // missing or a plain file, it is ERROR_PATH_NOT_FOUND.
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Returns FALSE so that callers can set the error and leave in one statement.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Reads errno, so it relies on no other call having changed it since the failure. Only ENOENT
// needs the path, to tell a missing file from a missing folder.
BOOL FailErrno(const std::string& host) { return Fail(errno == ENOENT ? MissingError(host) : ErrnoToWin(errno)); }

// Copies until read returns 0, the end of the file. Calls interrupted by a signal (EINTR) are
// repeated, as nothing was transferred.
bool CopyBytes(int in, int out) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    // write may take less than it is offered: if it accepts 40000 of 65536 bytes, the next round
    // sends the remaining 25536 from offset 40000.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return false;
      done += w;
    }
  }
}

BOOL CopyHost(const std::string& from, const std::string& to, bool failIfExists) {
  struct stat st;
  if (stat(from.c_str(), &st) != 0) return FailErrno(from);
  // Needed before the open, because the host lets a folder be opened for reading and only the read
  // would fail.
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FailErrno(from);
  // O_EXCL lets the host refuse an existing target in the same step that creates it, which covers
  // a file that appears after the check in CopyFileW.
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0), 0666);
  if (out < 0) {
    close(in);
    return FailErrno(to);
  }
  const bool ok = CopyBytes(in, out);
  // The copy keeps the source's write time and read-only state, as on Windows.
  const timespec times[2] = {st.st_atim, st.st_mtim};
  // Set after the last write, as writing would move the time on again. Both calls work on the open
  // descriptor, so removing the write permission does not get in the way of the copy.
  futimens(out, times);
  fchmod(out, st.st_mode & 07777);
  close(in);
  close(out);
  // Both descriptors are closed by now, whether or not the copy succeeded.
  return ok ? TRUE : Fail(ERROR_WRITE_FAULT);
}

BOOL MoveHost(const std::string& from, const std::string& to, DWORD flags) {
  struct stat st;
  // lstat looks at a link itself, which is also what rename moves.
  if (lstat(from.c_str(), &st) != 0) return FailErrno(from);
  struct stat target;
  if (lstat(to.c_str(), &target) == 0) {
    // A rename that only changes the case of the name is allowed.
    const bool same = st.st_ino == target.st_ino && st.st_dev == target.st_dev;
    // MOVEFILE_REPLACE_EXISTING permits replacing a file, never a folder. The check is needed
    // because the host's rename replaces an existing file without asking.
    if (!same && ((flags & MOVEFILE_REPLACE_EXISTING) == 0 || S_ISDIR(target.st_mode))) {
      return Fail(ERROR_ALREADY_EXISTS);
    }
  }
  if (rename(from.c_str(), to.c_str()) == 0) return TRUE;
  // rename cannot cross file systems (EXDEV). With MOVEFILE_COPY_ALLOWED a file is copied and then
  // removed; a folder gets the error instead.
  if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) != 0 && !S_ISDIR(st.st_mode)) {
    if (!CopyHost(from, to, false)) return FALSE;
    // Reached only after a complete copy, so a failed one leaves the source in place.
    unlink(from.c_str());
    return TRUE;
  }
  // The source was found above, so a missing name is looked into on the target's side.
  return FailErrno(to);
}

// Follows links, so a link answers with its target's attributes. `error` is written only on
// failure.
DWORD AttributesOf(const std::string& host, DWORD* error) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    *error = errno == ENOENT ? MissingError(host) : ErrnoToWin(errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attrs = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if ((st.st_mode & 0222) == 0) attrs |= FILE_ATTRIBUTE_READONLY;
  if (!S_ISDIR(st.st_mode)) attrs |= FILE_ATTRIBUTE_ARCHIVE;
  return attrs;
}

}  // namespace

// Makes the lookup available outside this file; Locate uses it to see whether a candidate exists.
DWORD HostAttributes(const std::string& host, DWORD* error) { return AttributesOf(host, error); }

}  // namespace tvr

using tvr::AcpToWide;

extern "C" BOOL WINAPI DeleteFileW(LPCWSTR name) {
  if (tvr::InjectedFailure("DeleteFileW")) return FALSE;
  std::string host;
  if (!tvr::Map(name, &host)) return FALSE;
  struct stat st;
  // lstat, because unlink removes a link and not its target.
  if (lstat(host.c_str(), &st) != 0) return tvr::FailErrno(host);
  // The host's unlink checks the folder's permissions and not the file's, so a read-only file has
  // to be refused here.
  if (S_ISDIR(st.st_mode) || (st.st_mode & 0222) == 0) return tvr::Fail(ERROR_ACCESS_DENIED);
  return unlink(host.c_str()) == 0 ? TRUE : tvr::FailErrno(host);
}
extern "C" BOOL WINAPI DeleteFileA(LPCSTR name) {
  // The A forms test for null before converting and leave the rest, including the injected
  // failure, to the W form.
  return name == nullptr ? tvr::Fail(ERROR_PATH_NOT_FOUND) : DeleteFileW(AcpToWide(name).c_str());
}

extern "C" BOOL WINAPI CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
  if (tvr::InjectedFailure("CopyFileW")) return FALSE;
  std::string a, b;
  // Both names are mapped before anything is touched; if both are bad, the error is that of the
  // source.
  if (!tvr::Map(from, &a) || !tvr::Map(to, &b)) return FALSE;
  if (failIfExists && access(b.c_str(), F_OK) == 0) return tvr::Fail(ERROR_FILE_EXISTS);
  struct stat st;
  // An existing read-only target is not overwritten. If stat fails, CopyHost goes on and reports
  // what the open runs into.
  if (!failIfExists && stat(b.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) return tvr::Fail(ERROR_ACCESS_DENIED);
  return tvr::CopyHost(a, b, failIfExists != FALSE);
}
extern "C" BOOL WINAPI CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  if (from == nullptr || to == nullptr) return tvr::Fail(ERROR_PATH_NOT_FOUND);
  return CopyFileW(AcpToWide(from).c_str(), AcpToWide(to).c_str(), failIfExists);
}

extern "C" BOOL WINAPI MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (tvr::InjectedFailure("MoveFileExW")) return FALSE;
  std::string a, b;
  if (!tvr::Map(from, &a) || !tvr::Map(to, &b)) return FALSE;
  return tvr::MoveHost(a, b, flags);
}
extern "C" BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  if (from == nullptr || to == nullptr) return tvr::Fail(ERROR_PATH_NOT_FOUND);
  return MoveFileExW(AcpToWide(from).c_str(), AcpToWide(to).c_str(), flags);
}
extern "C" BOOL WINAPI MoveFileW(LPCWSTR from, LPCWSTR to) {
  if (tvr::InjectedFailure("MoveFileW")) return FALSE;
  // Allows a copy across file systems but no replacing, so an existing other target gives
  // ERROR_ALREADY_EXISTS. MoveFileExW applies its own injected failure as well.
  return MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED);
}
extern "C" BOOL WINAPI MoveFileA(LPCSTR from, LPCSTR to) {
  if (from == nullptr || to == nullptr) return tvr::Fail(ERROR_PATH_NOT_FOUND);
  return MoveFileW(AcpToWide(from).c_str(), AcpToWide(to).c_str());
}

extern "C" BOOL WINAPI CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES) {
  if (tvr::InjectedFailure("CreateDirectoryW")) return FALSE;
  std::string host;
  if (!tvr::Map(name, &host)) return FALSE;
  // Makes just the last component; the process's umask narrows the 0777. The security attributes
  // are not used.
  if (mkdir(host.c_str(), 0777) == 0) return TRUE;
  if (errno == EEXIST) return tvr::Fail(ERROR_ALREADY_EXISTS);
  // A parent that is missing or is not a folder counts as a missing path.
  return tvr::Fail(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : tvr::ErrnoToWin(errno));
}
extern "C" BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security) {
  return name == nullptr ? tvr::Fail(ERROR_PATH_NOT_FOUND) : CreateDirectoryW(AcpToWide(name).c_str(), security);
}

extern "C" BOOL WINAPI RemoveDirectoryW(LPCWSTR name) {
  if (tvr::InjectedFailure("RemoveDirectoryW")) return FALSE;
  std::string host;
  if (!tvr::Map(name, &host)) return FALSE;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return tvr::FailErrno(host);
  // A link to a folder ends here too, since lstat reports the link.
  if (!S_ISDIR(st.st_mode)) return tvr::Fail(ERROR_DIRECTORY);
  if (rmdir(host.c_str()) == 0) return TRUE;
  // POSIX lets rmdir report a folder that is not empty with either of the two codes.
  return tvr::Fail(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : tvr::ErrnoToWin(errno));
}
extern "C" BOOL WINAPI RemoveDirectoryA(LPCSTR name) {
  return name == nullptr ? tvr::Fail(ERROR_PATH_NOT_FOUND) : RemoveDirectoryW(AcpToWide(name).c_str());
}

extern "C" DWORD WINAPI GetFileAttributesW(LPCWSTR name) {
  if (tvr::InjectedFailure("GetFileAttributesW")) return INVALID_FILE_ATTRIBUTES;
  std::string host;
  if (!tvr::Map(name, &host)) return INVALID_FILE_ATTRIBUTES;
  DWORD err = NO_ERROR;
  DWORD attrs = tvr::AttributesOf(host, &err);
  if (attrs == INVALID_FILE_ATTRIBUTES) SetLastError(err);
  return attrs == 0 ? FILE_ATTRIBUTE_NORMAL : attrs;
}
extern "C" DWORD WINAPI GetFileAttributesA(LPCSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  return GetFileAttributesW(AcpToWide(name).c_str());
}

extern "C" BOOL WINAPI SetFileAttributesW(LPCWSTR name, DWORD attributes) {
  if (tvr::InjectedFailure("SetFileAttributesW")) return FALSE;
  std::string host;
  if (!tvr::Map(name, &host)) return FALSE;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return tvr::FailErrno(host);
  mode_t mode = st.st_mode & 07777;
  // Only the read-only attribute has an effect. Setting it takes the write permission from
  // everyone, clearing it gives it back to the owner alone: 0664 becomes 0444 and then 0644.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? (mode & ~0222) : (mode | 0200);
  return chmod(host.c_str(), mode) == 0 ? TRUE : tvr::FailErrno(host);
}
extern "C" BOOL WINAPI SetFileAttributesA(LPCSTR name, DWORD attributes) {
  return name == nullptr ? tvr::Fail(ERROR_PATH_NOT_FOUND) : SetFileAttributesW(AcpToWide(name).c_str(), attributes);
}
