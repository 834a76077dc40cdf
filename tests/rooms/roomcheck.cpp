// The include check of the tree's rooms: the rule-table reader and the scan
// of every #include under a root folder.
#include "roomcheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Splitting on whitespace drops leading, trailing and repeated blanks, so a blank line gives an
// empty list, which ParseRoomRules takes as nothing to read.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// "a/b" holds "a/b" and "a/b/c.h", not "a/bc.h"; "." holds everything.
bool Holds(const std::string& folder, const std::string& path) {
  // The root room has to be matched apart, because relative paths such as "low/low.h" do not start
  // with "./".
  if (folder == ".") return true;
  return path == folder ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

// Returns false every time, so that the parser can set the message and leave in one statement.
bool Fail(std::string* error, int line, const std::string& message) {
  *error = "rules line " + std::to_string(line) + ": " + message;
  return false;
}

bool IsSource(const fs::path& path) {
  static const std::set<std::string> kExtensions = {".h", ".hpp", ".c", ".cc", ".cpp", ".def", ".inc"};
  return kExtensions.count(path.extension().string()) != 0;
}

// The paths are relative to the root, so only a top-level .git or build folder matches here;
// "low/build" is scanned unless a skip line names it.
bool Skipped(const RoomRules& rules, const std::string& relative) {
  if (relative == ".git" || Holds("build", relative)) return true;
  return std::any_of(rules.skip.begin(), rules.skip.end(), [&](const std::string& s) { return Holds(s, relative); });
}

// `candidate` relative to the root when it names a file inside the root.
bool InTree(const fs::path& root, const fs::path& candidate, std::string* relative) {
  // Works on the text alone, turning "low/../high/high.h" into "high/high.h", so that the room is
  // judged by the folder the path ends in.
  const fs::path normal = candidate.lexically_normal();
  const std::string text = normal.generic_string();
  // A path that still starts with ".." after normalising climbs out of the root, and no room could
  // hold it.
  if (text.empty() || text.rfind("..", 0) == 0 || normal.is_absolute()) return false;
  if (!fs::is_regular_file(root / normal)) return false;
  *relative = text.rfind("./", 0) == 0 ? text.substr(2) : text;
  return true;
}

// The file an include names, relative to the root, or false when it names no
// file of the tree.
bool Resolve(const fs::path& root, const RoomRules& rules, const std::string& includer, const std::string& room,
             const std::string& name, bool quoted, std::string* target) {
  // Only quoted names look beside the includer first; an angle name goes straight to the lookup
  // folders.
  if (quoted && InTree(root, fs::path(includer).parent_path() / name, target)) return true;
  for (const auto& [prefix, dirs] : rules.roomSearch) {
    // The room is tested against the prefix, not the file, so a search-in line for "high" also
    // serves files of "high/inner".
    if (!Holds(prefix, room)) continue;
    for (const std::string& dir : dirs) {
      if (InTree(root, fs::path(dir) / name, target)) return true;
    }
  }
  // The global folders come last, in table order, so a room's own folder wins when both hold a
  // file of that name.
  for (const std::string& dir : rules.search) {
    if (InTree(root, fs::path(dir) / name, target)) return true;
  }
  return false;
}

void CheckFile(const fs::path& root, const RoomRules& rules, const std::string& file, std::vector<RoomViolation>* out) {
  const std::string room = RoomOf(rules, file);
  if (room.empty()) {
    out->push_back({file, 0, "the file is in no room of the rule table"});
    return;
  }
  const bool open = rules.open.count(room) != 0;
  // Blanks may stand before and after the '#', as in "  #  include". Group 1 keeps the opening
  // mark, which tells quoted from angle names, and group 2 the name. Being static, the pattern is
  // compiled only once.
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::ifstream in(root / file);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    number++;
    std::smatch match;
    // The plain search spares most lines the much slower regular expression.
    if (line.find("include") == std::string::npos || !std::regex_search(line, match, kInclude)) continue;
    const bool quoted = match[1] == "\"";
    const std::string name = match[2];
    std::string target;
    if (!Resolve(root, rules, file, room, name, quoted, &target)) {
      // Either way there is no target to check further, so the loop goes on; an angle name or an
      // open room just leaves no message.
      if (quoted && !open) out->push_back({file, number, "\"" + name + "\" is not found in the tree"});
      continue;
    }
    if (open) continue;
    const std::string targetRoom = RoomOf(rules, target);
    if (targetRoom.empty()) {
      out->push_back({file, number, target + " is in no room of the rule table"});
      continue;
    }
    // Passing the own room here means a rule line need not list the room itself.
    if (targetRoom == room) continue;
    // at() finds an entry because RoomOf returns only keys of this map, and the empty result has
    // been handled above.
    const auto& allowed = rules.allowed.at(room);
    if (allowed.count(targetRoom) == 0)
      out->push_back({file, number, room + " may not include " + targetRoom + " (" + target + ")"});
  }
}

// A circle of allowed includes reached from `room`, as "a -> b -> a", or ""
// when there is none. Edges of two-way pairs do not count.
std::string FindCircle(const RoomRules& rules, const std::string& room, std::vector<std::string>* path,
                       std::set<std::string>* done) {
  // A room in `done` has been followed to its end without meeting a circle, so it need not be
  // walked again from another start.
  if (done->count(room) != 0) return "";
  const auto onPath = std::find(path->begin(), path->end(), room);
  if (onPath != path->end()) {
    std::string circle;
    // Starts at the first visit of `room`, leaving out the rooms that merely led there: with the
    // path x, a, b and the room a, the result is "a -> b -> a".
    for (auto it = onPath; it != path->end(); ++it) circle += *it + " -> ";
    return circle + room;
  }
  path->push_back(room);
  for (const std::string& next : rules.allowed.at(room)) {
    // A room listing itself is no circle. minmax puts the two names in the order in which the
    // parser stored the pair, so the lookup works from both sides.
    if (next == room || rules.twoWay.count(std::minmax(room, next)) != 0) continue;
    std::string circle = FindCircle(rules, next, path, done);
    if (!circle.empty()) return circle;
  }
  path->pop_back();
  // Marked only after all its neighbours are followed. Marked on entry, a room met again on the
  // path would return at the first test and its circle would go unseen.
  done->insert(room);
  return "";
}

}  // namespace

// Works in three steps: reading the lines, checking that each room named is declared, then looking
// for circles. The circle search relies on the second step, as it looks up every allowed room with
// at(). After a failure `rules` may hold part of the table.
bool ParseRoomRules(const std::string& text, RoomRules* rules, std::string* error) {
  *rules = RoomRules{};
  std::istringstream in(text);
  int number = 0;
  std::vector<std::pair<int, std::string>> named;  // rooms allowed, checked once all are read
  for (std::string line; std::getline(in, line);) {
    number++;
    const size_t hash = line.find('#');
    // Cutting at the '#' lets a comment follow a rule on the same line.
    if (hash != std::string::npos) line.resize(hash);
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    if (words[0] == "search") {
      rules->search.insert(rules->search.end(), words.begin() + 1, words.end());
    } else if (words[0] == "search-in") {
      if (words.size() < 3) return Fail(error, number, "search-in needs a room and a folder");
      rules->roomSearch.emplace_back(words[1], std::vector<std::string>(words.begin() + 2, words.end()));
    } else if (words[0] == "skip") {
      rules->skip.insert(rules->skip.end(), words.begin() + 1, words.end());
    } else if (words[0] == "two-way") {
      if (words.size() != 3) return Fail(error, number, "two-way needs two rooms");
      // The pair only exempts the two rooms from the circle search; each still needs its own "->"
      // line to be allowed the include.
      rules->twoWay.insert(std::minmax(words[1], words[2]));
      named.emplace_back(number, words[1]);
      named.emplace_back(number, words[2]);
    } else if (words.size() >= 2 && words[1] == "->") {
      const std::string& room = words[0];
      if (rules->allowed.count(room) != 0) return Fail(error, number, "room " + room + " is named twice");
      // The entry is made even when nothing follows the arrow, so "include ->" declares a room
      // that may include no other.
      std::set<std::string>& allowed = rules->allowed[room];
      for (size_t i = 2; i < words.size(); i++) {
        if (words[i] == "*") {
          // The star is kept out of the allowed set, so by itself it adds no edge to the circle
          // search.
          rules->open.insert(room);
        } else {
          allowed.insert(words[i]);
          named.emplace_back(number, words[i]);
        }
      }
    } else {
      return Fail(error, number, "expected search, search-in, skip, two-way or ROOM -> ROOMS");
    }
  }
  // Checked after the last line so that a room may be used above its own declaration; the stored
  // number still points at the line that used it.
  for (const auto& [line, room] : named) {
    if (rules->allowed.count(room) == 0) return Fail(error, line, "room " + room + " is not declared");
  }
  // Shared by all starts, while the path is new for each. The map is sorted, so the same table
  // always reports the same circle.
  std::set<std::string> done;
  for (const auto& entry : rules->allowed) {
    std::vector<std::string> path;
    const std::string circle = FindCircle(*rules, entry.first, &path, &done);
    if (!circle.empty()) {
      *error = "rules: the includes allowed go round in a circle: " + circle;
      return false;
    }
  }
  return true;
}

std::string RoomOf(const RoomRules& rules, const std::string& path) {
  std::string best;
  for (const auto& entry : rules.allowed) {
    const std::string& room = entry.first;
    // Of the rooms holding a path, the longer name is the deeper folder: "high/inner/x.cpp" is
    // held by "high" and "high/inner", and the second wins.
    if (Holds(room, path) && (best.empty() || room.size() > best.size())) best = room;
  }
  return best;
}

std::vector<RoomViolation> CheckRooms(const std::string& rootText, const RoomRules& rules) {
  const fs::path root(rootText);
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = fs::relative(it->path(), root).generic_string();
    if (it->is_directory()) {
      // Stops the walk from entering the folder, so nothing below it needs a test of its own.
      if (Skipped(rules, relative)) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && IsSource(it->path())) files.push_back(relative);
  }
  // The order of a directory walk is unspecified; sorting makes the report the same on every run.
  std::sort(files.begin(), files.end());
  std::vector<RoomViolation> out;
  for (const std::string& file : files) CheckFile(root, rules, file, &out);
  return out;
}
