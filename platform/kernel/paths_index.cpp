// Names in host folders without regard to case, as Windows matches them: a
// per-folder index of the entries by folded name, so that looking up a name
// that is missing (a cache file not yet written) costs a hash look-up rather
// than a listing of the folder.
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "files_internal.h"
#include "text.h"

namespace tvr {
namespace {

// One watched folder: its entries by folded name (each list sorted, so that
// names differing only in case always resolve to the same one), and what
// the folder was when the entries were last known to be complete.
struct FolderIndex {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec ctime{};
  bool changedByEvents = false;  // events arrived since the times were taken
  unsigned long long used = 0;
  std::vector<std::string> paths;  // host paths that lead to this folder
  std::unordered_map<std::u16string, std::vector<std::string>> names;
};

// The indexes are kept current by inotify: the watch is placed before the
// folder is listed, so every later create, delete or rename (ours or
// another program's) is queued as an event and applied before the next
// look-up. Without inotify nothing is kept and each miss lists the folder.
struct IndexState {
  std::mutex lock;
  int notify = -2;  // -2 not opened yet, -1 not available
  unsigned long long clock = 0;
  std::unordered_map<int, FolderIndex> byWatch;
  std::unordered_map<std::string, int> byPath;
};

IndexState& Indexes() {
  static IndexState state;
  return state;
}

// At most this many folders are indexed; the least recently used goes first.
constexpr size_t kMaxIndexes = 64;

constexpr uint32_t kWatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

void AddName(FolderIndex* index, const std::string& name) {
  std::vector<std::string>& list = index->names[Fold(Utf8ToUtf16(name))];
  auto at = std::lower_bound(list.begin(), list.end(), name);
  if (at == list.end() || *at != name) list.insert(at, name);
}

void RemoveName(FolderIndex* index, const std::string& name) {
  auto it = index->names.find(Fold(Utf8ToUtf16(name)));
  if (it == index->names.end()) return;
  std::erase(it->second, name);
  if (it->second.empty()) index->names.erase(it);
}

void DropLocked(IndexState& s, int watch, bool removeWatch) {
  auto it = s.byWatch.find(watch);
  if (it == s.byWatch.end()) return;
  for (const std::string& path : it->second.paths) s.byPath.erase(path);
  s.byWatch.erase(it);
  if (removeWatch && s.notify >= 0) inotify_rm_watch(s.notify, watch);
}

void DropAllLocked(IndexState& s) {
  while (!s.byWatch.empty()) DropLocked(s, s.byWatch.begin()->first, true);
}

// Applies the queued events to the indexes.
void DrainLocked(IndexState& s) {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    ssize_t got = read(s.notify, buffer, sizeof(buffer));
    if (got <= 0) return;  // EAGAIN: nothing more queued
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      if ((e->mask & IN_Q_OVERFLOW) != 0) {
        DropAllLocked(s);
        continue;
      }
      auto it = s.byWatch.find(e->wd);
      if (it == s.byWatch.end()) continue;
      if ((e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0) {
        DropLocked(s, e->wd, (e->mask & IN_IGNORED) == 0);
        continue;
      }
      if (e->len == 0) continue;
      const std::string name(e->name);
      if ((e->mask & (IN_CREATE | IN_MOVED_TO)) != 0) AddName(&it->second, name);
      if ((e->mask & (IN_DELETE | IN_MOVED_FROM)) != 0) RemoveName(&it->second, name);
      it->second.changedByEvents = true;
    }
  }
}

void EvictLocked(IndexState& s) {
  while (s.byWatch.size() >= kMaxIndexes) {
    auto oldest = std::min_element(s.byWatch.begin(), s.byWatch.end(),
                                   [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    DropLocked(s, oldest->first, true);
  }
}

// The first entry of `folder` equal to `name` without regard to case, found
// by listing the folder; empty when there is none or it cannot be listed.
std::string ListForName(const std::string& folder, std::u16string_view name) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (dirent* e = readdir(dir)) {
    if (EqualNoCase(Utf8ToUtf16(e->d_name), name) && (found.empty() || found > e->d_name)) found = e->d_name;
  }
  closedir(dir);
  return found;
}

// A new index of `folder` (already stat'ed as `st`), watched first and then
// listed; null when the folder cannot be watched or listed.
FolderIndex* BuildLocked(IndexState& s, const std::string& folder, const struct stat& st) {
  EvictLocked(s);
  int watch = inotify_add_watch(s.notify, folder.c_str(), kWatchMask);
  if (watch < 0) return nullptr;
  auto existing = s.byWatch.find(watch);
  if (existing != s.byWatch.end()) {
    // Another path to a folder already watched (a link or a mount).
    existing->second.paths.push_back(folder);
    s.byPath[folder] = watch;
    return &existing->second;
  }
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    inotify_rm_watch(s.notify, watch);
    return nullptr;
  }
  FolderIndex index;
  index.dev = st.st_dev;
  index.ino = st.st_ino;
  index.mtime = st.st_mtim;
  index.ctime = st.st_ctim;
  index.paths.push_back(folder);
  while (dirent* e = readdir(dir)) {
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) AddName(&index, e->d_name);
  }
  closedir(dir);
  s.byPath[folder] = watch;
  return &(s.byWatch[watch] = std::move(index));
}

// The current index of `folder`, renewed when the folder is another one than
// the index was made of, or when it changed in a way no event accounts for
// (a file system whose changes inotify does not see); null without one.
FolderIndex* CurrentLocked(IndexState& s, const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  auto path = s.byPath.find(folder);
  auto known = path != s.byPath.end() ? s.byWatch.find(path->second) : s.byWatch.end();
  if (known != s.byWatch.end()) {
    FolderIndex& index = known->second;
    bool sameFolder = index.dev == st.st_dev && index.ino == st.st_ino;
    bool sameTimes = SameTime(index.mtime, st.st_mtim) && SameTime(index.ctime, st.st_ctim);
    if (sameFolder && (sameTimes || index.changedByEvents)) {
      index.mtime = st.st_mtim;
      index.ctime = st.st_ctim;
      index.changedByEvents = false;
      return &index;
    }
    DropLocked(s, known->first, true);
  }
  return BuildLocked(s, folder, st);
}

}  // namespace

std::string MatchFolderEntry(const std::string& folder, std::u16string_view name) {
  std::string exact = Utf16ToUtf8(name);
  IndexState& s = Indexes();
  std::lock_guard guard(s.lock);
  if (s.notify == -2) {
    s.notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (s.notify < 0) s.notify = -1;
  }
  if (s.notify < 0) {
    std::string found = ListForName(folder, name);
    return found.empty() ? exact : found;
  }
  DrainLocked(s);
  FolderIndex* index = CurrentLocked(s, folder);
  if (index == nullptr) {
    std::string found = ListForName(folder, name);
    return found.empty() ? exact : found;
  }
  index->used = ++s.clock;
  auto it = index->names.find(Fold(name));
  return it == index->names.end() ? exact : it->second.front();
}

void ResetFolderIndex() {
  IndexState& s = Indexes();
  std::lock_guard guard(s.lock);
  DropAllLocked(s);
}

}  // namespace tvr
