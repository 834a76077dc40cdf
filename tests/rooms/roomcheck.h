// The include check of the tree's rooms: reads the rule table (which room may
// include which, docs/rooms.txt) and scans every #include of the sources under
// a root folder, reporting each include that leaves its room for one it may
// not enter.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The rule table. Rooms are folders relative to the root, with '/'.
struct RoomRules {
  // Where an include is looked up after the includer's own folder.
  std::vector<std::string> search;
  // More lookup folders for the files of a room (and of the rooms under it).
  std::vector<std::pair<std::string, std::vector<std::string>>> roomSearch;
  // Each room and the rooms its files may include (itself always).
  std::map<std::string, std::set<std::string>> allowed;
  // Rooms that may include every room.
  std::set<std::string> open;
  // Folders that are not scanned (fixtures, seeds).
  std::vector<std::string> skip;
  // Pairs of rooms that may include each other, the lower name first.
  std::set<std::pair<std::string, std::string>> twoWay;
};

// Reads the rule table from its text. Each line is a comment (#), blank, or
//   search DIR...              global lookup folders, in order
//   search-in ROOM DIR...      lookup folders for files of ROOM
//   skip DIR...                folders not scanned
//   ROOM -> ROOM...            the rooms ROOM may include ("*": every room)
//   two-way ROOM ROOM          two rooms that may include each other
// False with a message naming the line for anything else, for a room named
// twice and for a room allowed that is not itself declared; false too when
// the allowed includes go round in a circle other than through a two-way pair.
bool ParseRoomRules(const std::string& text, RoomRules* rules, std::string* error);

// One include that breaks the rules, as "file:line: message".
struct RoomViolation {
  std::string file;  // relative to the root
  int line = 0;
  std::string message;
};

// Scans every source file (.h, .hpp, .c, .cc, .cpp, .def, .inc) under `root`
// except build folders, .git and the skipped folders. A file belongs to the
// deepest room that holds it; a file in no room is a violation. Each include
// is resolved as the compiler would (the includer's folder for quoted names,
// then the room's and the global lookup folders); one that reaches a file of a
// room the includer's room may not include is a violation, as is a quoted
// include that resolves nowhere in a room that is not open. An angle include
// that resolves nowhere is a system header and is not checked.
std::vector<RoomViolation> CheckRooms(const std::string& root, const RoomRules& rules);

// The room of a path relative to the root: the deepest declared room holding
// it, or "" when none does.
std::string RoomOf(const RoomRules& rules, const std::string& path);
