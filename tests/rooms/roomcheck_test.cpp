// The include check: the source tree keeps the rooms of docs/rooms.txt, and
// small fixture trees in a temporary folder show each kind of include the
// check refuses or lets through.
#include "roomcheck.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tvrtest.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, which the caller has to test for.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Puts one violation on each line in the order found, so a whole report can be compared as one
// string; no violations give "".
std::string Describe(const std::vector<RoomViolation>& found) {
  std::string text;
  for (const RoomViolation& v : found) text += v.file + ":" + std::to_string(v.line) + ": " + v.message + "\n";
  return text;
}

// A fresh folder under the system's temporary folder, removed at the end.
class FixtureTree {
 public:
  FixtureTree() {
    // mkdtemp overwrites the six X's in the buffer it is given, so the pattern must be a writable
    // string.
    std::string pattern = (fs::temp_directory_path() / "roomcheck-XXXXXX").string();
    // On failure root_ stays empty, which a test has to check before writing, or its files would
    // land relative to the working folder.
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
  }
  ~FixtureTree() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  // A copy would remove the same folder a second time, possibly while the other object still uses
  // it.
  FixtureTree(const FixtureTree&) = delete;
  FixtureTree& operator=(const FixtureTree&) = delete;
  void Write(const std::string& path, const std::string& text) const {
    fs::create_directories((root_ / path).parent_path());
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // CheckRooms reads it.
    std::ofstream(root_ / path) << text;
  }
  std::string Root() const { return root_.string(); }

 private:
  fs::path root_;
};

TEST(RoomCheck, SourceTreeKeepsItsRooms) {
  const fs::path source = TestSourceDir();
  const std::string text = ReadText(source / "docs" / "rooms.txt");
  // Without this a missing table would parse as an empty one, and every source file would then be
  // reported as being in no room.
  ASSERT_FALSE(text.empty()) << "docs/rooms.txt is missing";
  RoomRules rules;
  std::string error;
  ASSERT_TRUE(ParseRoomRules(text, &rules, &error)) << error;
  const std::vector<RoomViolation> found = CheckRooms(source.string(), rules);
  // On failure the message lists each offending include with its file and line.
  EXPECT_TRUE(found.empty()) << Describe(found);
}

// The rooms every fixture uses: low under high, high/inner a room of its own
// inside high, lib with a private lookup folder, an open room for tests, and
// a skipped fixture folder.
constexpr char kFixtureRules[] = R"(# fixture rules
search . include
search-in lib lib/private
skip data
include ->
low -> include
lib -> include
high -> low lib include   # the higher room
high/inner -> low
tests -> *
)";

// One fixture case: the files to add to the shared headers and the complete report they must give,
// so an extra violation fails the row just as a missing one does.
struct TreeRow {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  std::string expected;  // Describe() of the violations
};

const TreeRow kTreeRows[] = {
    {"includes down, beside and within pass",
     {{"high/high.cpp", "#include \"high/high.h\"\n#include \"high.h\"\n#include <vector>\n#include \"low/low.h\"\n"},
      {"high/inner/inner.cpp", "#include \"low/low.h\"\n"}},
     ""},
    {"a lower room including a higher one fails",
     {{"low/low.cpp", "#include \"low/low.h\"\n\n#include \"high/high.h\"\n"}},
     "low/low.cpp:3: low may not include high (high/high.h)\n"},
    {"an include through the includer's folder is resolved",
     {{"low/up.cpp", "  #  include \"../high/high.h\"\n"}},
     "low/up.cpp:1: low may not include high (high/high.h)\n"},
    {"an angle include of a tree file is checked",
     {{"low/angle.cpp", "#include <high/high.h>\n"}},
     "low/angle.cpp:1: low may not include high (high/high.h)\n"},
    {"a room inside a room is its own room",
     {{"high/inner/up.cpp", "#include \"high/high.h\"\n"}},
     "high/inner/up.cpp:1: high/inner may not include high (high/high.h)\n"},
    {"a room's private lookup folder serves only that room",
     {{"lib/lib.cpp", "#include \"detail.h\"\n"}, {"high/peek.cpp", "#include \"detail.h\"\n"}},
     "high/peek.cpp:1: \"detail.h\" is not found in the tree\n"},
    {"a file in no room fails",
     {{"stray/stray.cpp", "#include \"low/low.h\"\n"}},
     "stray/stray.cpp:0: the file is in no room of the rule table\n"},
    {"a missing quoted include fails outside open rooms",
     {{"low/gone.cpp", "#include \"low/gone.h\"\n"},
      {"tests/t.cpp", "#include \"gone.h\"\n#include \"high/high.h\"\n"}},
     "low/gone.cpp:1: \"low/gone.h\" is not found in the tree\n"},
    {"skipped folders are not scanned", {{"data/sample.cpp", "#include \"high/high.h\"\n"}}, ""},
};

// Each row's files go into a fresh tree beside a few headers every row shares.
TEST(RoomCheck, ReportsExactlyTheBrokenIncludes) {
  // Parsed once for all rows, as CheckRooms takes the rules as const.
  RoomRules rules;
  std::string error;
  ASSERT_TRUE(ParseRoomRules(kFixtureRules, &rules, &error)) << error;
  for (const TreeRow& row : kTreeRows) {
    // Made anew in each pass and removed at its end, so no row sees the files of another.
    FixtureTree tree;
    ASSERT_FALSE(tree.Root().empty());
    tree.Write("include/base.h", "#pragma once\n");
    // The shared headers are scanned too and must keep the rules themselves, or every row would
    // gain a violation. Here "base.h" is found through the lookup folder "include", a room that
    // low may enter.
    tree.Write("low/low.h", "#pragma once\n#include \"base.h\"\n");
    tree.Write("high/high.h", "#pragma once\n#include \"low/low.h\"\n");
    tree.Write("lib/private/detail.h", "#pragma once\n");
    for (const auto& [path, text] : row.files) tree.Write(path, text);
    EXPECT_EQ(Describe(CheckRooms(tree.Root(), rules)), row.expected) << row.name;
  }
}

// Each table must be refused with exactly the message given, which also pins the line number and
// the first fault found.
TEST(RoomCheck, RefusesBrokenRuleTables) {
  struct Row {
    const char* name;
    const char* text;
    const char* error;
  };
  // In the row with the two-way pair, the edges between a and b are passed over in both
  // directions, so the search from a ends at once. From b it goes on to c, whose edge back to b
  // closes the circle "b -> c -> b".
  const Row rows[] = {
      {"unknown line", "low -> \nlow includes high\n",
       "rules line 2: expected search, search-in, skip, two-way or ROOM -> ROOMS"},
      {"room named twice", "low ->\nlow -> low\n", "rules line 2: room low is named twice"},
      {"undeclared room allowed", "low -> high\n", "rules line 1: room high is not declared"},
      {"search-in without folder", "search-in low\n", "rules line 1: search-in needs a room and a folder"},
      {"a circle of allowed includes", "a -> b\nb -> c\nc -> a\n",
       "rules: the includes allowed go round in a circle: a -> b -> c -> a"},
      {"a circle beside a two-way pair", "two-way a b\na -> b\nb -> a c\nc -> b\n",
       "rules: the includes allowed go round in a circle: b -> c -> b"},
      {"two-way of an undeclared room", "a ->\ntwo-way a z\n", "rules line 2: room z is not declared"},
  };
  for (const Row& row : rows) {
    RoomRules rules;
    std::string error;
    EXPECT_FALSE(ParseRoomRules(row.text, &rules, &error)) << row.name;
    EXPECT_EQ(error, row.error) << row.name;
  }
}

// Without the two-way line the same two rules would be refused as the circle "a -> b -> a".
TEST(RoomCheck, TwoWayPairMayIncludeEachOther) {
  RoomRules rules;
  std::string error;
  EXPECT_TRUE(ParseRoomRules("two-way a b\na -> b\nb -> a\n", &rules, &error)) << error;
}

TEST(RoomCheck, FileBelongsToTheDeepestRoom) {
  RoomRules rules;
  std::string error;
  ASSERT_TRUE(ParseRoomRules(kFixtureRules, &rules, &error)) << error;
  EXPECT_EQ(RoomOf(rules, "high/inner/x.cpp"), "high/inner");
  // The path begins with "high/inner", but the next character is 'x' and not '/', so only "high"
  // holds it.
  EXPECT_EQ(RoomOf(rules, "high/innerx.cpp"), "high");
  // The same boundary keeps "highway" out of "high", and as no other room holds the path the
  // result is empty.
  EXPECT_EQ(RoomOf(rules, "highway/x.cpp"), "");
}

}  // namespace
