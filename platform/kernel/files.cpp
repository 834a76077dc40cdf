// File handles over host file descriptors: CreateFile with every disposition,
// ReadFile, WriteFile, the 64-bit file pointer, size, times, flush, and the
// reset of all file state.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "files_internal.h"
#include "handles.h"
#include "internal.h"
#include "text.h"

namespace tvr {
namespace {

// Implements the Win32 file calls on host descriptors. CreateFileA widens its name and goes
// through CreateFileW, which maps it to a host path for OpenHostFile; that opens the descriptor
// and puts it in a record behind a new handle. The other calls get the record back from the handle
// and act on its descriptor, whose offset serves as the file pointer. The record also keeps the
// access the caller asked for, because the descriptor may allow more, and the host path, for
// deletion and as a fallback for the final path.
struct OpenFileRecord {
  int fd = -1;
  std::string host;
  bool deleteOnClose = false;
  bool canRead = false;
  bool canWrite = false;
};

BOOL CloseFileRecord(HANDLE, const std::shared_ptr<void>& object) {
  auto* f = static_cast<OpenFileRecord*>(object.get());
  // The name is removed by the path kept at open; the host allows this while the descriptor is
  // still open.
  if (f->deleteOnClose) unlink(f->host.c_str());
  if (f->fd >= 0) close(f->fd);
  // Cleared so that a later use of the record can't reach an unrelated file that was given the
  // same descriptor number.
  f->fd = -1;
  return TRUE;
}

// The shared pointer keeps the record alive for the length of the call. Callers return at once on
// null, with the last error already set here.
std::shared_ptr<OpenFileRecord> FileOf(HANDLE handle) {
  auto f = HandleGetAs<OpenFileRecord>(handle, HandleKind::File);
  if (f == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

// The open file that ReadFile (write false) or WriteFile is to use, after
// the checks both make: failure injection under `api`, the handle, no
// OVERLAPPED, a buffer for a non-zero count, and the access it was opened
// with. Null with the last error set when a check fails.
std::shared_ptr<OpenFileRecord> FileForIo(const char* api, HANDLE file, const void* buffer, DWORD count,
                                          LPOVERLAPPED overlapped, bool write) {
  // The order of the checks decides which error is reported: a bad handle comes before bad
  // arguments, and those before missing access.
  if (InjectedFailure(api)) return nullptr;
  auto f = FileOf(file);
  if (f == nullptr) return nullptr;
  if (overlapped != nullptr || (buffer == nullptr && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Tests the access asked for at open, not the descriptor's mode, which can be wider after a
  // truncating open.
  if (!(write ? f->canWrite : f->canRead)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return f;
}

// The open(2) flags of a disposition, or -1 for an invalid one.
int DispositionFlags(DWORD disposition) {
  // 0 is a valid answer (OPEN_EXISTING), so the caller must test for a negative one. O_EXCL makes
  // the open itself fail when the file already exists.
  switch (disposition) {
    case CREATE_NEW: return O_CREAT | O_EXCL;
    case CREATE_ALWAYS: return O_CREAT | O_TRUNC;
    case OPEN_EXISTING: return 0;
    case OPEN_ALWAYS: return O_CREAT;
    case TRUNCATE_EXISTING: return O_TRUNC;
    default: return -1;
  }
}

// The error of a failed open: a missing folder on the way is
// ERROR_PATH_NOT_FOUND, a folder itself ERROR_ACCESS_DENIED.
DWORD OpenError(const std::string& host, int error) {
  // ENOENT covers both a missing file and a missing folder, so the parent is looked up: for
  // /a/b/c.txt, a missing /a/b gives ERROR_PATH_NOT_FOUND. The error comes in by value because
  // stat may change errno.
  if (error == ENOENT) {
    const std::string parent = host.substr(0, host.rfind('/'));
    struct stat st;
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
  }
  return ErrnoToWin(error);
}

LONGLONG FileTimeOf(const timespec& t) {
  // Adds the seconds from 1601 to 1970 and counts in 100 ns: the host epoch itself gives
  // 116444736000000000.
  return (static_cast<LONGLONG>(t.tv_sec) + 11644473600LL) * 10000000LL + t.tv_nsec / 100;
}

void PutFileTime(LPFILETIME out, const timespec& t) {
  if (out == nullptr) return;
  const ULONGLONG v = static_cast<ULONGLONG>(FileTimeOf(t));
  out->dwLowDateTime = static_cast<DWORD>(v);
  out->dwHighDateTime = static_cast<DWORD>(v >> 32);
}

timespec HostTime(const FILETIME* t) {
  // UTIME_OMIT makes futimens leave that time as it is.
  if (t == nullptr) return timespec{0, UTIME_OMIT};
  const LONGLONG v = static_cast<LONGLONG>((static_cast<ULONGLONG>(t->dwHighDateTime) << 32) | t->dwLowDateTime);
  const LONGLONG unix100 = v - 11644473600LL * 10000000LL;
  LONGLONG sec = unix100 / 10000000LL;
  LONGLONG rest = unix100 % 10000000LL;
  // Division rounds toward zero, but tv_nsec must not be negative. One tick before 1970 is -1,
  // giving sec 0 and rest -1, which become -1 and 9999999, that is 999999900 ns.
  if (rest < 0) {
    rest += 10000000LL;
    --sec;
  }
  return timespec{static_cast<time_t>(sec), static_cast<long>(rest * 100)};
}

}  // namespace

HANDLE OpenHostFile(const std::string& host, DWORD access, DWORD disposition, DWORD flags) {
  const int create = DispositionFlags(disposition);
  if (create < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const bool canRead = (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0;
  const bool canWrite = (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
  // With neither access asked for, the file is still opened read-only, so its size and times can
  // be queried while ReadFile and WriteFile are refused.
  int mode = canWrite ? (canRead ? O_RDWR : O_WRONLY) : O_RDONLY;
  // Truncation needs write access on the host even when the caller asked
  // for none; Windows needs GENERIC_WRITE for TRUNCATE_EXISTING.
  if (disposition == TRUNCATE_EXISTING && !canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // CREATE_ALWAYS without write access gets here. canWrite stays false, so WriteFile and
  // SetEndOfFile still refuse the handle.
  if ((create & O_TRUNC) != 0 && !canWrite) mode = O_RDWR;
  struct stat st;
  // Must come before the open, which may create the file; afterwards it could not be told whether
  // it had been there.
  const bool existed = stat(host.c_str(), &st) == 0;
  // The host would open a folder read-only without complaint, so it is refused here.
  if (existed && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // The mode matters only when the open creates the file. A new read-only file can still be
  // written through this descriptor.
  const mode_t perms = (flags & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  // O_CLOEXEC keeps the descriptor out of programs started with exec.
  int fd = open(host.c_str(), mode | create | O_CLOEXEC, perms);
  if (fd < 0) {
    SetLastError(OpenError(host, errno));
    return INVALID_HANDLE_VALUE;
  }
  auto record = std::make_shared<OpenFileRecord>();
  record->fd = fd;
  record->host = host;
  record->deleteOnClose = (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  record->canRead = canRead;
  record->canWrite = canWrite;
  HANDLE h = HandleNew(HandleKind::File, record, CloseFileRecord);
  // The record has no destructor that closes the descriptor, so it is closed here. Callers expect
  // INVALID_HANDLE_VALUE, not null.
  if (h == nullptr) {
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  // The last error carries news on success too: ERROR_ALREADY_EXISTS comes with a valid handle
  // when either disposition found the file there. It is set last so that no earlier step's value
  // remains.
  const bool reports = disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS;
  SetLastError(reports && existed ? ERROR_ALREADY_EXISTS : NO_ERROR);
  return h;
}

}  // namespace tvr

extern "C" void TvrResetFiles() {
  // Open files of the last test are closed without their delete-on-close:
  // the state folder is emptied right after.
  tvr::HandleDropKind(tvr::HandleKind::File);
  tvr::HandleDropKind(tvr::HandleKind::Find);
  tvr::ResetPaths();
}

// The share mode, security attributes and template file are accepted but have no effect.
extern "C" HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                                     DWORD flags, HANDLE) {
  if (tvr::InjectedFailure("CreateFileW")) return INVALID_HANDLE_VALUE;
  std::string host;
  DWORD err = name == nullptr ? ERROR_PATH_NOT_FOUND : tvr::MapPath(name, &host);
  if (err != NO_ERROR) {
    SetLastError(err);
    return INVALID_HANDLE_VALUE;
  }
  return tvr::OpenHostFile(host, access, disposition, flags);
}

extern "C" HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                     DWORD disposition, DWORD flags, HANDLE templateFile) {
  if (tvr::InjectedFailure("CreateFileA")) return INVALID_HANDLE_VALUE;
  if (name == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const std::u16string wide = tvr::AcpToWide(name);
  // CreateFileW makes its own injection check, so a failure set up under either name reaches an
  // ANSI caller.
  return CreateFileW(wide.c_str(), access, share, security, disposition, flags, templateFile);
}

extern "C" BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped) {
  // Cleared before the checks, so a refused call reports 0 bytes.
  if (read != nullptr) *read = 0;
  auto f = tvr::FileForIo("ReadFile", file, buffer, count, overlapped, false);
  if (f == nullptr) return FALSE;
  DWORD done = 0;
  // The host may return less than asked for, so the loop goes on until the count is met or the
  // file ends. Reading 16 bytes of a 10-byte file gets 10, then 0, and succeeds with *read at 10.
  while (done < count) {
    ssize_t n = ::read(f->fd, static_cast<BYTE*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetLastError(ERROR_READ_FAULT);
      return FALSE;
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (read != nullptr) *read = done;
  return TRUE;
}

extern "C" BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
  if (written != nullptr) *written = 0;
  auto f = tvr::FileForIo("WriteFile", file, buffer, count, overlapped, true);
  if (f == nullptr) return FALSE;
  DWORD done = 0;
  while (done < count) {
    ssize_t n = ::write(f->fd, static_cast<const BYTE*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetLastError(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
      // Bytes written by earlier rounds are in the file already, so the failure reports them.
      if (written != nullptr) *written = done;
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (written != nullptr) *written = done;
  return TRUE;
}

extern "C" DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG high, DWORD method) {
  if (tvr::InjectedFailure("SetFilePointer")) return INVALID_SET_FILE_POINTER;
  auto f = tvr::FileOf(file);
  if (f == nullptr) return INVALID_SET_FILE_POINTER;
  // Without `high` the distance is a signed 32-bit number.
  LONGLONG move = high != nullptr ? static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*high)) << 32) |
                                                          static_cast<DWORD>(distance))
                                  : distance;
  const int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // The start is fetched as a number so that the target can be checked before the final seek: from
  // 10, a move of -11 gives ERROR_NEGATIVE_SEEK.
  const off64_t base = whence == SEEK_SET ? 0 : lseek64(f->fd, 0, whence);
  if (base < 0 || base + move < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  const off64_t at = lseek64(f->fd, base + move, SEEK_SET);
  if (at < 0) {
    SetLastError(tvr::ErrnoToWin(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (high != nullptr) *high = static_cast<LONG>(static_cast<ULONGLONG>(at) >> 32);
  // The low half of a valid position can equal INVALID_SET_FILE_POINTER, so callers need the
  // cleared last error to tell success from failure.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(at);
}

extern "C" BOOL WINAPI SetEndOfFile(HANDLE file) {
  if (tvr::InjectedFailure("SetEndOfFile")) return FALSE;
  auto f = tvr::FileOf(file);
  if (f == nullptr) return FALSE;
  // The descriptor may be writable without the caller having asked for it, so the recorded access
  // decides.
  if (!f->canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const off64_t at = lseek64(f->fd, 0, SEEK_CUR);
  // The file is cut or extended to the current position, which itself does not move; added bytes
  // read as zeros.
  if (at < 0 || ftruncate64(f->fd, at) != 0) {
    SetLastError(tvr::ErrnoToWin(errno));
    return FALSE;
  }
  return TRUE;
}

extern "C" DWORD WINAPI GetFileSize(HANDLE file, LPDWORD high) {
  if (tvr::InjectedFailure("GetFileSize")) return INVALID_FILE_SIZE;
  auto f = tvr::FileOf(file);
  struct stat64 st;
  if (f == nullptr) return INVALID_FILE_SIZE;
  if (fstat64(f->fd, &st) != 0) {
    SetLastError(tvr::ErrnoToWin(errno));
    return INVALID_FILE_SIZE;
  }
  if (high != nullptr) *high = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_size) >> 32);
  // A size of 0xFFFFFFFF looks like INVALID_FILE_SIZE, and only the last error tells them apart. A
  // file of 4294967301 bytes answers 5 with *high at 1.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(st.st_size);
}

extern "C" BOOL WINAPI GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME access, LPFILETIME write) {
  if (tvr::InjectedFailure("GetFileTime")) return FALSE;
  auto f = tvr::FileOf(file);
  struct stat st;
  if (f == nullptr) return FALSE;
  if (fstat(f->fd, &st) != 0) {
    SetLastError(tvr::ErrnoToWin(errno));
    return FALSE;
  }
  // Each of the three pointers may be null; PutFileTime then skips it.
  tvr::PutFileTime(creation, st.st_ctim);
  tvr::PutFileTime(access, st.st_atim);
  tvr::PutFileTime(write, st.st_mtim);
  return TRUE;
}

extern "C" BOOL WINAPI SetFileTime(HANDLE file, const FILETIME* /*creation*/, const FILETIME* access,
                                   const FILETIME* write) {
  if (tvr::InjectedFailure("SetFileTime")) return FALSE;
  auto f = tvr::FileOf(file);
  if (f == nullptr) return FALSE;
  // futimens wants access time first, then modification time. The creation time is ignored, as the
  // call has no place for it.
  const timespec times[2] = {tvr::HostTime(access), tvr::HostTime(write)};
  if (futimens(f->fd, times) != 0) {
    SetLastError(tvr::ErrnoToWin(errno));
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI FlushFileBuffers(HANDLE file) {
  if (tvr::InjectedFailure("FlushFileBuffers")) return FALSE;
  auto f = tvr::FileOf(file);
  if (f == nullptr) return FALSE;
  fsync(f->fd);
  return TRUE;
}

namespace tvr {
namespace {

// The Windows form "\\?\C:\..." of the file the handle has open, read from
// the host's view of the descriptor so that links are followed; false with
// the last error set.
bool FinalPathOf(HANDLE file, DWORD flags, std::u16string* out) {
  // Only the normalized form with a drive letter is supported; other flag combinations are refused
  // before the handle is looked at.
  if (flags != (FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  auto f = FileOf(file);
  if (f == nullptr) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", f->fd);
  char real[PATH_MAX];
  // readlink adds no terminator, so the text is taken by its length.
  const ssize_t length = readlink(link, real, sizeof real - 1);
  // The path from the open serves when the link can't be read.
  std::string host = f->host;
  if (length > 0) host.assign(real, static_cast<size_t>(length));
  std::u16string win;
  if (!HostToWinPath(host, &win)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  *out = u"\\\\?\\" + win;
  return true;
}

}  // namespace
}  // namespace tvr

extern "C" DWORD WINAPI GetFinalPathNameByHandleW(HANDLE file, LPWSTR buffer, DWORD size, DWORD flags) {
  std::u16string path;
  // FinalPathOf has set the last error by then, and 0 is the failure answer.
  if (!tvr::FinalPathOf(file, flags, &path)) return 0;
  return tvr::CopyPathOut(path, buffer, size);
}

extern "C" DWORD WINAPI GetFinalPathNameByHandleA(HANDLE file, LPSTR buffer, DWORD size, DWORD flags) {
  std::u16string path;
  // The path is built in UTF-16 here as well; only the final copy differs from the wide form.
  if (!tvr::FinalPathOf(file, flags, &path)) return 0;
  return tvr::CopyPathOutA(path, buffer, size);
}
