// FindFirstFile, FindNextFile and FindClose: a search lists the host folder
// once, keeps the names that match the pattern ('*', '?', without regard to
// case) in a stable order, and hands them out one by one.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "files_internal.h"
#include "handles.h"
#include "text.h"

namespace tvr {
namespace {

// Serves directory searches from a snapshot taken at the first call. StartSearch splits the
// pattern into folder and name part, and List collects, sorts and describes the matches, which a
// Search object then holds behind a find handle. FirstEntry opens such a search and takes its
// first entry through NextEntry; later calls go to NextEntry directly, which moves the shared
// position on. Files created or removed after the first call therefore don't change a running
// search. The handle stays open until FindClose.
struct FoundEntry {
  std::u16string name;
  DWORD attributes = 0;
  ULONGLONG size = 0;
  FILETIME write{}, access{}, change{};
};

// `next` is the index of the entry to hand out next; the search is used up once it equals the
// number of entries.
struct Search {
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

// Walks both texts once and falls back to the latest '*' on a mismatch. `star` is that star's
// place in the pattern, `mark` the place in the name where the text after the star is being tried.
// With "*.txt" and "a.b.txt" the tail fails at 0, 1 and 2 and fits at 3.
bool Match(std::u16string_view pattern, std::u16string_view name) {
  size_t p = 0, n = 0, star = std::u16string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || FoldUnit(pattern[p]) == FoldUnit(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      mark = n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      // The star swallows one more character and its tail is tried again from there. Earlier stars
      // need no second try, since the latest one can take up whatever they would.
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // A trailing ".*" also matches a name without an extension.
  if (pattern.substr(p) == u".*") return true;
  // Pattern text left over means failure: "a?" does not match "a".
  return p == pattern.size();
}

// FILETIME counts steps of 100 nanoseconds from 1601, Unix time counts seconds from 1970, so the
// gap is added before scaling. A tv_nsec of 250 adds 2 steps; the rest is dropped.
FILETIME ToFileTime(const timespec& t) {
  const ULONGLONG v = (static_cast<ULONGLONG>(t.tv_sec) + 11644473600ULL) * 10000000ULL +
                      static_cast<ULONGLONG>(t.tv_nsec / 100);
  return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

// The name is set even when stat fails, for instance on a dangling link; attributes, size and
// times then stay 0. stat follows links, so a link shows its target's data.
FoundEntry Describe(const std::string& folder, const std::string& name) {
  FoundEntry e;
  e.name = Utf8ToUtf16(name);
  struct stat st;
  if (stat((folder + "/" + name).c_str(), &st) == 0) {
    e.attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // Read-only means that nobody may write: mode 0444 is read-only, 0644 is not.
    if ((st.st_mode & 0222) == 0) e.attributes |= FILE_ATTRIBUTE_READONLY;
    e.size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
    e.write = ToFileTime(st.st_mtim);
    e.access = ToFileTime(st.st_atim);
    e.change = ToFileTime(st.st_ctim);
  }
  return e;
}

// The matching entries of `folder`, "." and ".." first when `dots`.
std::vector<FoundEntry> List(const std::string& folder, std::u16string_view pattern, bool dots, DWORD* error) {
  std::vector<FoundEntry> out;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    *error = ERROR_PATH_NOT_FOUND;
    return out;
  }
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    const bool dot = std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0;
    // The dot entries must match the pattern as well, so "*.txt" leaves them out even when `dots`
    // is set.
    if ((!dot || dots) && Match(pattern, Utf8ToUtf16(e->d_name))) names.emplace_back(e->d_name);
  }
  closedir(dir);
  // readdir promises no order, so the names are sorted by their folded form, with the dot entries
  // ahead of the rest.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const bool da = a == "." || a == "..", db = b == "." || b == "..";
    if (da != db) return da;
    return Fold(Utf8ToUtf16(a)) < Fold(Utf8ToUtf16(b));
  });
  for (const auto& n : names) out.push_back(Describe(folder, n));
  *error = out.empty() ? ERROR_FILE_NOT_FOUND : NO_ERROR;
  return out;
}

template <typename Data>
void FillCommon(const FoundEntry& e, Data* data) {
  data->dwFileAttributes = e.attributes;
  // stat has no creation time; the status change time is given in its place.
  data->ftCreationTime = e.change;
  data->ftLastAccessTime = e.access;
  data->ftLastWriteTime = e.write;
  // The size is split in two halves: 5 GiB (0x140000000) gives high 1 and low 0x40000000.
  data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(e.size);
  data->dwReserved0 = 0;
  data->dwReserved1 = 0;
}

void Fill(const FoundEntry& e, LPWIN32_FIND_DATAW data) {
  // copy() writes no terminator, so the cleared structure supplies it; that is why the name is cut
  // at MAX_PATH - 1.
  std::memset(data, 0, sizeof *data);
  FillCommon(e, data);
  e.name.copy(data->cFileName, std::min<size_t>(e.name.size(), MAX_PATH - 1));
}

void Fill(const FoundEntry& e, LPWIN32_FIND_DATAA data) {
  std::memset(data, 0, sizeof *data);
  FillCommon(e, data);
  // Converted before the cut, because the limit applies to the ANSI length, not the UTF-16 one.
  const std::string narrow = WideToAcp(e.name);
  narrow.copy(data->cFileName, std::min<size_t>(narrow.size(), MAX_PATH - 1));
}

HANDLE StartSearch(std::u16string_view pattern) {
  WinPath path;
  DWORD err = ParseWinPath(pattern, &path, true);
  // A drive root or a trailing separator leaves no name to search for.
  if (err == NO_ERROR && (path.parts.empty() || path.trailing)) err = ERROR_FILE_NOT_FOUND;
  if (err != NO_ERROR) {
    SetLastError(err);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string last = path.parts.back();
  if (last == u"*.*") last = u"*";
  // Without its last component the path names the folder: "C:\docs\*.txt" searches "C:\docs" for
  // "*.txt". If nothing is left, the folder is the drive root, which lists no dot entries.
  path.parts.pop_back();
  std::string folder;
  err = MapWinPath(path, &folder);
  auto search = std::make_shared<Search>();
  // List reports an empty result as an error, so a handle is only made for a search with at least
  // one entry.
  if (err == NO_ERROR) search->entries = List(folder, last, !path.parts.empty(), &err);
  if (err != NO_ERROR) {
    SetLastError(err);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = HandleNew(HandleKind::Find, search, nullptr);
  return h != nullptr ? h : INVALID_HANDLE_VALUE;
}

template <typename Data>
BOOL NextEntry(HANDLE find, Data* data) {
  auto search = HandleGetAs<Search>(find, HandleKind::Find);
  if (search == nullptr || data == nullptr) {
    SetLastError(search == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (search->next >= search->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  // The position moves only after all checks, so a call with a null `data` skips no entry.
  Fill(search->entries[search->next++], data);
  return TRUE;
}

template <typename Data>
HANDLE FirstEntry(std::u16string_view pattern, Data* data) {
  // Checked before the search starts, since the caller would otherwise get no handle to close.
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = StartSearch(pattern);
  // The result needs no check: a search that has a handle has a first entry.
  if (h != INVALID_HANDLE_VALUE) NextEntry(h, data);
  return h;
}

}  // namespace
}  // namespace tvr

extern "C" HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (tvr::InjectedFailure("FindFirstFileW")) return INVALID_HANDLE_VALUE;
  return tvr::FirstEntry(tvr::View(pattern), data);
}
extern "C" HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (tvr::InjectedFailure("FindFirstFileA")) return INVALID_HANDLE_VALUE;
  return tvr::FirstEntry(tvr::AcpToWide(pattern), data);
}
extern "C" BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
  if (tvr::InjectedFailure("FindNextFileW")) return FALSE;
  return tvr::NextEntry(find, data);
}
extern "C" BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data) {
  if (tvr::InjectedFailure("FindNextFileA")) return FALSE;
  return tvr::NextEntry(find, data);
}
extern "C" BOOL WINAPI FindClose(HANDLE find) {
  // The kind is checked first so that a handle of another kind, such as a file, is not closed
  // here.
  if (tvr::HandleKindOf(find) != tvr::HandleKind::Find) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return tvr::HandleClose(find);
}
