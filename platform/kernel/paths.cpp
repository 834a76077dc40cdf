// Windows paths on the host: parsing, the sandbox drive C:\ in the state
// folder, the mount table (the driver folder is one mount) and the
// case-insensitive walk that turns a Windows path into a host path.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "files_internal.h"
#include "internal.h"
#include "text.h"

namespace tvr {
namespace {

// Translates between Windows paths and host paths. Text is parsed into a drive and components, the
// deepest mount that covers them supplies a host folder, and the remaining components are matched
// on disk one by one without regard to case; drive C falls back to a folder in the state
// directory. The way back compares canonical host paths with the same mounts. Mounts and the
// current directory share one plain mutex, so code that holds it must not call functions that take
// it again, CurrentDir among them.
struct Mount {
  WinPath folder;
  std::string real;
};

struct PathState {
  std::mutex lock;
  std::vector<Mount> mounts;
  bool driverDefault = false;  // the $TVR_DRIVER_DIR mount has been made
  // Kept absolute and with a closing backslash; ParseWinPath parses it again to complete relative
  // paths.
  std::u16string current = u"C:\\";
};

PathState& Paths() {
  static PathState state;
  return state;
}

constexpr std::u16string_view kDriverDir = u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3";

bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }

// Wildcards are the only characters whose standing depends on the caller. A colon is refused here
// because ParseWinPath has already taken off the drive prefix.
bool BadChar(char16_t c, bool wildcards) {
  if (c < 0x20) return true;
  switch (c) {
    case u'<': case u'>': case u':': case u'"': case u'|': return true;
    case u'*': case u'?': return !wildcards;
    default: return false;
  }
}

// Adds one component, resolving "." and "..".
DWORD AddPart(WinPath* out, std::u16string part, bool last, bool wildcards) {
  if (part == u".") return NO_ERROR;
  if (part == u"..") {
    // At the root ".." has nothing to remove and is ignored, so a path cannot climb above its
    // drive.
    if (!out->parts.empty()) out->parts.pop_back();
    return NO_ERROR;
  }
  for (char16_t c : part) {
    if (BadChar(c, wildcards && last)) return ERROR_INVALID_NAME;
  }
  // Windows drops trailing dots and spaces of a name.
  while (!part.empty() && (part.back() == u'.' || part.back() == u' ')) part.pop_back();
  if (part.empty()) return ERROR_INVALID_NAME;
  out->parts.push_back(std::move(part));
  return NO_ERROR;
}

// The host folder of the sandbox drive, with the Windows folders in place.
std::string DriveRoot() {
  std::string root = std::string(PlatStateDir()) + "/drive_c";
  const std::string spool = root + "/WINNT/System32/spool/drivers/w32x86/3";
  struct stat st;
  // Testing the deepest folder covers its parents too, so the folders are created only when it is
  // missing. A failure to create them is not reported here and shows up when the path is used.
  if (stat(spool.c_str(), &st) != 0) {
    std::error_code ec;
    std::filesystem::create_directories(spool, ec);
  }
  return root;
}

// The entry of `folder` named `name` without regard to case; `name` itself
// (as UTF-8) when there is none.
std::string MatchEntry(const std::string& folder, std::u16string_view name) {
  std::string exact = Utf16ToUtf8(name);
  struct stat st;
  // The exact spelling is tried first, which saves the folder search and decides between entries
  // that differ only in case. lstat also accepts a link whose target is missing.
  if (lstat((folder + "/" + exact).c_str(), &st) == 0) return exact;
  return MatchFolderEntry(folder, name);
}

// Compares whole components: C:\WINNT covers c:\winnt\Temp but not C:\WINNT2. A folder is also a
// prefix of itself.
bool PrefixOf(const WinPath& folder, const WinPath& path) {
  if (folder.drive != path.drive || folder.parts.size() > path.parts.size()) return false;
  for (size_t i = 0; i < folder.parts.size(); ++i) {
    if (!EqualNoCase(folder.parts[i], path.parts[i])) return false;
  }
  return true;
}

// Replaces the mount on exactly this folder, if there is one; equal length plus the prefix test
// means the same folder. An empty real path only removes, so stored mounts have a non-empty host
// folder, which MapWinPath relies on. The caller holds the lock.
void MountLocked(PathState& s, const WinPath& folder, const std::string& real) {
  for (auto it = s.mounts.begin(); it != s.mounts.end(); ++it) {
    if (it->folder.drive == folder.drive && it->folder.parts.size() == folder.parts.size() &&
        PrefixOf(it->folder, folder)) {
      s.mounts.erase(it);
      break;
    }
  }
  if (!real.empty()) s.mounts.push_back(Mount{folder, real});
}

// Makes the default driver-folder mount once per reset.
void DefaultMountsLocked(PathState& s) {
  if (s.driverDefault) return;
  // Set before the variable is read, so an unset variable is not looked up again until ResetPaths.
  s.driverDefault = true;
  const char* env = std::getenv("TVR_DRIVER_DIR");
  if (env == nullptr || *env == '\0') return;
  WinPath folder;
  // Parsing under the lock works only because this path is absolute; a relative one would call
  // CurrentDir and wait on the mutex already held.
  if (ParseWinPath(kDriverDir, &folder) == NO_ERROR) MountLocked(s, folder, env);
}

// The part of `host` below `base`, when `base` is a component prefix.
bool HostBelow(const std::string& host, const std::string& base, std::string* rest) {
  if (host.compare(0, base.size(), base) != 0) return false;
  // The next character must be a separator: below /a/b, "/a/b/c" leaves "/c" and "/a/b" leaves an
  // empty rest, while "/a/bc" is refused.
  if (host.size() > base.size() && host[base.size()] != '/') return false;
  *rest = host.substr(base.size());
  return true;
}

// The weak form also resolves paths whose last components do not exist yet, which realpath would
// reject.
std::string Canonical(const std::string& p) {
  std::error_code ec;
  auto c = std::filesystem::weakly_canonical(p, ec);
  return ec ? p : c.string();
}

}  // namespace

// Turns text into an absolute path without touching the disk. Network names that start with two
// separators are refused. On an error, out may hold part of the path and should not be used.
DWORD ParseWinPath(std::u16string_view text, WinPath* out, bool wildcards) {
  *out = WinPath{};
  if (text.empty()) return ERROR_PATH_NOT_FOUND;
  if (text.size() >= 2 && IsSep(text[0]) && IsSep(text[1])) return ERROR_BAD_PATHNAME;
  std::u16string_view rest = text;
  if (text.size() >= 2 && text[1] == u':') {
    char16_t d = FoldUnit(text[0]);
    if (d < u'A' || d > u'Z') return ERROR_INVALID_NAME;
    out->drive = d;
    rest = text.substr(2);
    if (rest.empty() || !IsSep(rest[0])) {
      // "C:name" is relative to the current directory of that drive; only
      // the current drive has one.
      WinPath cur;
      if (ParseWinPath(CurrentDir(), &cur) != NO_ERROR) return ERROR_PATH_NOT_FOUND;
      // With C:\X current, "C:a" means C:\X\a, while "D:a" starts at the root of D.
      if (cur.drive == d) out->parts = cur.parts;
    }
  } else if (!IsSep(text[0])) {
    // This brings in the drive and the components of the current directory; its trailing mark is
    // overwritten below by that of the given text.
    if (ParseWinPath(CurrentDir(), out) != NO_ERROR) return ERROR_PATH_NOT_FOUND;
  } else {
    WinPath cur;
    if (ParseWinPath(CurrentDir(), &cur) == NO_ERROR) out->drive = cur.drive;
  }
  out->trailing = !rest.empty() && IsSep(rest.back());
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSep(rest[i])) ++i;
    size_t j = i;
    while (j < rest.size() && !IsSep(rest[j])) ++j;
    if (j > i) {
      // A component followed only by separators still counts as last, so with wildcards allowed
      // "C:\a\*.drv\" parses, but "C:\*\b" does not.
      bool last = j >= rest.size() || rest.find_first_not_of(u"\\/", j) == std::u16string_view::npos;
      DWORD err = AddPart(out, std::u16string(rest.substr(i, j - i)), last, wildcards);
      if (err != NO_ERROR) return err;
    }
    i = j;
  }
  return NO_ERROR;
}

std::u16string FormatWinPath(const WinPath& path, bool keepTrailing) {
  std::u16string out;
  out.push_back(path.drive);
  out += u":\\";
  for (size_t i = 0; i < path.parts.size(); ++i) {
    if (i > 0) out.push_back(u'\\');
    out += path.parts[i];
  }
  if (keepTrailing && path.trailing && !path.parts.empty()) out.push_back(u'\\');
  return out;
}

// Gives the host path even when nothing exists there, since a component without a match keeps its
// given spelling. That lets callers create new files through the result.
DWORD MapWinPath(const WinPath& path, std::string* host) {
  std::string base;
  size_t used = 0;
  {
    PathState& s = Paths();
    std::lock_guard guard(s.lock);
    DefaultMountsLocked(s);
    for (const Mount& m : s.mounts) {
      // The longest matching folder wins. The default driver mount has six components, so for a
      // file directly inside that folder only the file name is left to match on disk.
      if (PrefixOf(m.folder, path) && (base.empty() || m.folder.parts.size() > used)) {
        base = m.real;
        used = m.folder.parts.size();
      }
    }
  }
  if (base.empty()) {
    // Only drive C has a folder behind it without a mount.
    if (path.drive != u'C') return ERROR_PATH_NOT_FOUND;
    base = DriveRoot();
  }
  // Each match needs the host folder built so far, so the components must be taken from left to
  // right.
  for (size_t i = used; i < path.parts.size(); ++i) base += "/" + MatchEntry(base, path.parts[i]);
  *host = std::move(base);
  return NO_ERROR;
}

DWORD MapPath(std::u16string_view text, std::string* host) {
  WinPath path;
  DWORD err = ParseWinPath(text, &path);
  return err != NO_ERROR ? err : MapWinPath(path, host);
}

bool HostToWinPath(const std::string& host, std::u16string* out) {
  const std::string canon = Canonical(host);
  std::vector<Mount> mounts;
  {
    PathState& s = Paths();
    std::lock_guard guard(s.lock);
    DefaultMountsLocked(s);
    // Works on a copy, so the disk lookups below run without the lock.
    mounts = s.mounts;
  }
  // Deepest mount first, so a mount inside another folder wins.
  WinPath best;
  std::string bestRest;
  bool found = false;
  for (const Mount& m : mounts) {
    std::string rest;
    if (HostBelow(canon, Canonical(m.real), &rest) && (!found || m.folder.parts.size() > best.parts.size())) {
      best = m.folder;
      bestRest = rest;
      found = true;
    }
  }
  if (!found) {
    std::string rest;
    // A host path outside both the mounts and the sandbox drive has no Windows name.
    if (!HostBelow(canon, Canonical(DriveRoot()), &rest)) return false;
    best = WinPath{};
    bestRest = rest;
  }
  for (const auto& part : std::filesystem::path(bestRest).relative_path()) {
    best.parts.push_back(Utf8ToUtf16(part.string()));
  }
  *out = FormatWinPath(best);
  return true;
}

std::u16string WindowsDir() { return u"C:\\WINNT"; }
std::u16string SystemDir() { return u"C:\\WINNT\\System32"; }
std::u16string DriverDir() { return std::u16string(kDriverDir); }

std::u16string CurrentDir() {
  PathState& s = Paths();
  std::lock_guard guard(s.lock);
  return s.current;
}

void SetCurrentDir(std::u16string dir) {
  PathState& s = Paths();
  std::lock_guard guard(s.lock);
  s.current = std::move(dir);
}

// TempFileName depends on two of these: EEXIST must give ERROR_FILE_EXISTS for it to try another
// number, and ENOENT must give ERROR_FILE_NOT_FOUND for it to report a missing folder.
DWORD ErrnoToWin(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC: return ERROR_DISK_FULL;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_GEN_FAILURE;
  }
}

}  // namespace tvr

// Forgets the mounts and the current directory but leaves files on disk alone. The next use reads
// the driver folder variable again.
void tvr::ResetPaths() {
  tvr::ResetFolderIndex();
  tvr::PathState& s = tvr::Paths();
  std::lock_guard guard(s.lock);
  s.mounts.clear();
  s.driverDefault = false;
  s.current = u"C:\\";
}

extern "C" BOOL PlatMount(const char* windowsPath, const char* realPath) {
  tvr::WinPath folder;
  if (windowsPath == nullptr || tvr::ParseWinPath(tvr::Utf8ToUtf16(windowsPath), &folder) != NO_ERROR) return FALSE;
  const std::string_view first(windowsPath);
  // The drive must be written out, so that a mount does not depend on the current drive.
  if (first.size() < 3 || first[1] != ':') return FALSE;
  tvr::PathState& s = tvr::Paths();
  std::lock_guard guard(s.lock);
  // The default mount has to be made first; made later, it would replace an explicit mount of the
  // driver folder, or bring back one that was removed here.
  tvr::DefaultMountsLocked(s);
  tvr::MountLocked(s, folder, realPath != nullptr ? realPath : "");
  return TRUE;
}

// A null path removes the driver folder mount, and the folder then maps to the sandbox drive
// unless another mount covers it.
extern "C" BOOL PlatSetDriverDir(const char* realPath) {
  return PlatMount(tvr::Utf16ToUtf8(tvr::kDriverDir).c_str(), realPath);
}

extern "C" const char* PlatRealPath(const char* windowsPath) {
  // The returned pointer refers to this per-thread string, so it holds only until the next call on
  // the same thread.
  thread_local std::string result;
  if (windowsPath == nullptr || tvr::MapPath(tvr::Utf8ToUtf16(windowsPath), &result) != NO_ERROR) return nullptr;
  return result.c_str();
}

extern "C" BOOL PlatWindowsPath(const char* realPath, WCHAR* out, DWORD size) {
  std::u16string win;
  // The size must leave room for the terminator: an eight-unit path needs at least 9.
  if (realPath == nullptr || out == nullptr || !tvr::HostToWinPath(realPath, &win) || win.size() >= size) return FALSE;
  win.copy(out, win.size());
  out[win.size()] = 0;
  return TRUE;
}
