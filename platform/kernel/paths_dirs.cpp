// The Windows, system, temp and current directories, full path names, temp
// file names, and the ANSI conversions that the A forms of the file services share.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files_internal.h"
#include "text.h"

namespace tvr {

// Answers the directory, full-path and temp-file calls on top of the path parser and mapper. The W
// forms build UTF-16 text and copy it out; the A forms convert through the ANSI code page and
// measure buffers in bytes. The shared copy helpers return the length on success and the needed
// size otherwise, so callers tell the two apart by comparing the result with their buffer size.
// The current directory itself is kept by the path code and is only checked and replaced here.
std::u16string AcpToWide(const char* text) {
  if (text == nullptr || *text == '\0') return {};
  int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (units <= 0) return {};
  std::u16string out(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), units);
  // A source length of -1 makes the count include the terminator: "abc" gives 4, and this leaves
  // 3.
  out.resize(static_cast<size_t>(units) - 1);
  return out;
}

// Passes the length explicitly, so unlike AcpToWide the count holds no terminator and nothing has
// to be cut off.
std::string WideToAcp(std::u16string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
  return out;
}

// "C:\WINNT" has 8 units: a size of 9 copies it and returns 8, while a size of 8 writes nothing
// and returns 9, the size needed with the terminator.
DWORD CopyPathOut(std::u16string_view text, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

DWORD CopyPathOutA(std::u16string_view text, LPSTR buffer, DWORD size) {
  // The narrow length can differ from the UTF-16 length, so both the test and the result use the
  // converted text.
  const std::string narrow = WideToAcp(text);
  if (buffer == nullptr || size <= narrow.size()) return static_cast<DWORD>(narrow.size() + 1);
  narrow.copy(buffer, narrow.size());
  buffer[narrow.size()] = '\0';
  return static_cast<DWORD>(narrow.size());
}

namespace {

bool IsFolder(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the temp folder when it is missing and answers its path.
std::u16string TempDir() {
  std::string host;
  // One mkdir is enough on the sandbox drive, because mapping the path already puts the WINNT
  // folder in place. A failure is not reported here; creating a file in the folder will show it.
  if (MapPath(u"C:\\WINNT\\Temp", &host) == NO_ERROR && !IsFolder(host)) mkdir(host.c_str(), 0777);
  return u"C:\\WINNT\\Temp\\";
}

// The full path of `name` and the offset of its last component (npos for a
// path that ends in a separator).
DWORD FullPath(std::u16string_view name, std::u16string* out, size_t* filePart) {
  WinPath path;
  // Wildcards are allowed in the last component, so a search pattern such as "*.drv" can be
  // expanded too. The file need not exist.
  DWORD err = ParseWinPath(name, &path, true);
  if (err != NO_ERROR) return err;
  *out = FormatWinPath(path, true);
  const bool named = !path.parts.empty() && !path.trailing;
  *filePart = named ? out->size() - path.parts.back().size() : std::u16string::npos;
  return NO_ERROR;
}

// Creates the empty file `host` when it does not exist yet; false when it exists.
bool CreateExclusive(const std::string& host, DWORD* error) {
  // O_EXCL makes the test and the creation one step, so two processes cannot both claim the same
  // name.
  int fd = open(host.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = ErrnoToWin(errno);
    return false;
  }
  close(fd);
  return true;
}

// Uses at most three characters of the prefix and the low 16 bits of the number: folder C:\T,
// prefix "spool" and 0x1A2B give C:\T\spo1A2B.TMP.
std::u16string TempName(std::u16string_view folder, std::u16string_view prefix, UINT number) {
  std::u16string name(folder);
  if (!name.empty() && name.back() != u'\\' && name.back() != u'/') name.push_back(u'\\');
  name += prefix.substr(0, 3);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
  name += Widen(hex);
  name += u".TMP";
  return name;
}

UINT TempFileName(std::u16string_view folder, std::u16string_view prefix, UINT unique, std::u16string* out) {
  // A number chosen by the caller only forms the name; no file is created and none is looked for.
  if (unique != 0) {
    *out = TempName(folder, prefix, unique);
    return unique & 0xFFFF;
  }
  // Starting from the process id makes it less likely that processes running together try the same
  // numbers. The atomic step below gives threads separate counter values without a lock.
  static UINT counter = static_cast<UINT>(getpid());
  for (int tries = 0; tries < 0x10000; ++tries) {
    UINT number = (__atomic_add_fetch(&counter, 1, __ATOMIC_RELAXED) & 0xFFFF);
    // Zero is skipped because callers read it as failure.
    if (number == 0) continue;
    std::u16string name = TempName(folder, prefix, number);
    std::string host;
    DWORD err = MapPath(name, &host);
    if (err == NO_ERROR && CreateExclusive(host, &err)) {
      *out = std::move(name);
      return number;
    }
    // Only an existing file is worth another number; other errors would come back on each try.
    // "Not found" while creating a file means that the folder is missing, hence ERROR_DIRECTORY.
    if (err != ERROR_FILE_EXISTS) {
      SetLastError(err == ERROR_FILE_NOT_FOUND ? ERROR_DIRECTORY : err);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

}  // namespace
}  // namespace tvr

using tvr::CopyPathOut;
using tvr::CopyPathOutA;

// A buffer that is too small is not an error here: the needed size comes back, and the last error
// is left alone.
extern "C" UINT WINAPI GetWindowsDirectoryW(LPWSTR buffer, UINT size) { return CopyPathOut(tvr::WindowsDir(), buffer, size); }
extern "C" UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) { return CopyPathOutA(tvr::WindowsDir(), buffer, size); }
extern "C" UINT WINAPI GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return CopyPathOut(tvr::WindowsDir(), buffer, size);
}
extern "C" UINT WINAPI GetSystemWindowsDirectoryA(LPSTR buffer, UINT size) {
  return CopyPathOutA(tvr::WindowsDir(), buffer, size);
}
extern "C" UINT WINAPI GetSystemDirectoryW(LPWSTR buffer, UINT size) { return CopyPathOut(tvr::SystemDir(), buffer, size); }
extern "C" UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size) { return CopyPathOutA(tvr::SystemDir(), buffer, size); }

// Size comes before the buffer here, the reverse of the directory calls above. The call also
// creates the temp folder if needed, even when the caller only asks for the size.
extern "C" DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer) {
  if (tvr::InjectedFailure("GetTempPathW")) return 0;
  return CopyPathOut(tvr::TempDir(), buffer, size);
}
extern "C" DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer) {
  if (tvr::InjectedFailure("GetTempPathA")) return 0;
  return CopyPathOutA(tvr::TempDir(), buffer, size);
}

extern "C" UINT WINAPI GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR buffer) {
  if (tvr::InjectedFailure("GetTempFileNameW")) return 0;
  if (folder == nullptr || buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string name;
  UINT number = tvr::TempFileName(folder, tvr::View(prefix), unique, &name);
  if (number == 0) return 0;
  // The buffer is taken to hold MAX_PATH units, terminator included, so a name of MAX_PATH units
  // is already too long.
  if (name.size() >= MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  CopyPathOut(name, buffer, MAX_PATH);
  return number;
}

extern "C" UINT WINAPI GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR buffer) {
  if (tvr::InjectedFailure("GetTempFileNameA")) return 0;
  if (folder == nullptr || buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string name;
  UINT number = tvr::TempFileName(tvr::AcpToWide(folder), tvr::AcpToWide(prefix), unique, &name);
  if (number == 0) return 0;
  // Covers the narrow text: one that does not fit returns its size plus one, which is at least
  // MAX_PATH, and nothing is copied.
  if (CopyPathOutA(name, buffer, MAX_PATH) >= MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  return number;
}

extern "C" DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer) { return CopyPathOut(tvr::CurrentDir(), buffer, size); }
extern "C" DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer) { return CopyPathOutA(tvr::CurrentDir(), buffer, size); }

extern "C" BOOL WINAPI SetCurrentDirectoryW(LPCWSTR path) {
  if (tvr::InjectedFailure("SetCurrentDirectoryW")) return FALSE;
  tvr::WinPath parsed;
  std::string host;
  DWORD err = path == nullptr ? ERROR_INVALID_PARAMETER : tvr::ParseWinPath(path, &parsed);
  if (err == NO_ERROR) err = tvr::MapWinPath(parsed, &host);
  // Tells a path that exists but is not a folder from one that is not there at all.
  if (err == NO_ERROR && !tvr::IsFolder(host)) err = access(host.c_str(), F_OK) == 0 ? ERROR_DIRECTORY : ERROR_FILE_NOT_FOUND;
  if (err != NO_ERROR) {
    SetLastError(err);
    return FALSE;
  }
  std::u16string dir = tvr::FormatWinPath(parsed);
  // The root already ends in a backslash; other folders get theirs here, the form in which the
  // current directory is stored.
  if (dir.back() != u'\\') dir.push_back(u'\\');
  tvr::SetCurrentDir(std::move(dir));
  return TRUE;
}
extern "C" BOOL WINAPI SetCurrentDirectoryA(LPCSTR path) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return SetCurrentDirectoryW(tvr::AcpToWide(path).c_str());
}

extern "C" DWORD WINAPI GetFullPathNameW(LPCWSTR name, DWORD size, LPWSTR buffer, LPWSTR* filePart) {
  std::u16string full;
  size_t part = 0;
  DWORD err = name == nullptr ? ERROR_INVALID_PARAMETER : tvr::FullPath(name, &full, &part);
  if (err != NO_ERROR) {
    SetLastError(err);
    return 0;
  }
  DWORD n = CopyPathOut(full, buffer, size);
  // The result equals the length only when the text was copied, so the pointer is not formed from
  // a null or short buffer. A path that ends in a separator has no file part and gives null.
  if (filePart != nullptr && n == full.size()) *filePart = part == std::u16string::npos ? nullptr : buffer + part;
  return n;
}

extern "C" DWORD WINAPI GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart) {
  std::u16string full;
  size_t part = 0;
  DWORD err = name == nullptr ? ERROR_INVALID_PARAMETER : tvr::FullPath(tvr::AcpToWide(name), &full, &part);
  if (err != NO_ERROR) {
    SetLastError(err);
    return 0;
  }
  DWORD n = CopyPathOutA(full, buffer, size);
  if (filePart != nullptr && buffer != nullptr && n < size) {
    // The last component's offset in the narrow text.
    *filePart = part == std::u16string::npos ? nullptr : buffer + tvr::WideToAcp(full.substr(0, part)).size();
  }
  return n;
}
