// The resource compiler as a program: good sources compile, and each kind of
// mistake stops it with the file and line of the fault.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tvrtest.h"

namespace {

// Runs the resource compiler as a child process and judges it by what it leaves behind. Compile
// writes a source text into the state folder, starts the compiler through the shell and collects
// exit code, messages and generated C++ in one of these records, which the tests then search for
// expected fragments. A status of -1 means that the child could not be started or did not exit
// normally, so it is never confused with 0 for success or 1 for a reported mistake.
struct RcRun {
  int status = -1;
  std::string messages;
  std::string output;
};

RcRun Compile(const std::string& source) {
  const std::string dir = PlatStateDir();
  const std::string in = dir + "/t.tvrc", out = dir + "/t.cpp";
  // Both input files are written through temporaries that close at the end of their statement, so
  // they are complete before the compiler starts.
  std::ofstream(in) << source;
  // A fixed three-byte file that sources can name in FILE, BITMAP or ICON; it is valid as raw data
  // but is neither a bitmap nor an icon.
  std::ofstream(dir + "/blob.bin", std::ios::binary) << std::string("\x01\x02\x03", 3);
  RcRun run;
  // popen captures standard output alone; 2>&1 adds the error messages to the same pipe.
  const std::string command = std::string(TVRRC_PATH) + " -o " + out + " " + in + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  char chunk[256];
  while (pipe != nullptr && std::fgets(chunk, sizeof chunk, pipe) != nullptr) run.messages += chunk;
  // The pipe is read to its end first, so the child is not cut off while still writing. pclose
  // returns a wait status, from which the macros below take the exit code.
  const int raw = pipe != nullptr ? pclose(pipe) : -1;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // If the compiler made no output file, the stream does not open and output stays empty.
  std::ifstream result(out);
  std::stringstream s;
  s << result.rdbuf();
  run.output = s.str();
  return run;
}

class RcTest : public PlatTest {};

// Covers a string table, data from a file and a named resource in one source, with a comment line
// in front.
TEST_F(RcTest, GoodSourcesCompile) {
  const RcRun run = Compile(
      "# all kinds\n"
      "STRINGTABLE { 1000 \"Cannot load %s.\" 1001 \"tab\\there\" }\n"
      "RESOURCE RT_RCDATA 3 FILE \"blob.bin\"\n"
      "RESOURCE 300 \"NAMED\" { WORD 1 2 }\n");
  EXPECT_EQ(run.status, 0) << run.messages;
  // Strings 1000 and 1001 share block 1000 / 16 + 1 = 63 and make one resource; with the RCDATA
  // and the named one that gives 3.
  EXPECT_NE(run.output.find("_tvr_resource_count = 3;"), std::string::npos) << run.output;
  // These are the bytes of blob.bin, which shows that the file was found by its bare name and
  // copied in.
  EXPECT_NE(run.output.find("1, 2, 3,"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("u\"NAMED\""), std::string::npos) << run.output;
}

TEST_F(RcTest, MistakesAreReportedWithTheirLine) {
  struct Row {
    const char* name;
    const char* source;
    const char* message;
  };
  const Row rows[] = {
      {"duplicate string", "STRINGTABLE {\n 5 \"a\"\n 5 \"b\" }", "t.tvrc:3: string 5 again"},
      {"duplicate resource", "RESOURCE 10 1 { BYTE 1 }\nRESOURCE RCDATA 1 { BYTE 2 }", "defined twice"},
      {"unterminated string", "STRINGTABLE { 1 \"abc\n }", "t.tvrc:1: unterminated string"},
      {"bad escape", "STRINGTABLE { 1 \"\\q\" }", "unknown escape"},
      {"number too wide", "RESOURCE 10 1 { BYTE 256 }", "does not fit"},
      {"unknown type", "RESOURCE RT_NOPE 1 { }", "unknown resource type"},
      {"id zero", "RESOURCE 10 0 { }", "id 0"},
      {"missing brace", "RESOURCE 10 1 { BYTE 1", "missing '}'"},
      {"missing file", "RESOURCE 10 1 FILE \"none.bin\"", "cannot read"},
      {"odd hex", "RESOURCE 10 1 { HEX \"abc\" }", "odd number"},
      {"strings in RESOURCE", "RESOURCE RT_STRING 1 { }", "STRINGTABLE"},
      {"unknown statement", "\n\nMENUEX 1", "t.tvrc:3: unknown statement"},
      {"unknown style", "DIALOG 1 0 0 9 9 {\n STYLE WS_NOPE }", "t.tvrc:2: unknown style 'WS_NOPE'"},
      {"style without a bar", "DIALOG 1 0 0 9 9 { STYLE WS_CHILD WS_VISIBLE }", "unknown dialog statement 'WS_VISIBLE'"},
      {"dangling bar", "DIALOG 1 0 0 9 9 { STYLE WS_CHILD | }", "expected a style"},
      {"unknown control", "DIALOG 1 0 0 9 9 { SLIDER 5 0 0 1 1 }", "unknown dialog statement 'SLIDER'"},
      {"coordinate too wide", "DIALOG 1 0 0 40000 9 { }", "expected a coordinate"},
      {"dialog without braces", "DIALOG 1 0 0 9 9 LTEXT", "expected '{'"},
      {"not a bitmap", "BITMAP 1 \"blob.bin\"", "is not a bitmap file"},
      {"not an icon", "ICON 1 \"blob.bin\"", "is not an icon file"},
  };
  for (const Row& row : rows) {
    const RcRun run = Compile(row.source);
    // Exactly 1 is required, so a compiler that crashed, which gives -1, does not count as having
    // reported the mistake.
    EXPECT_EQ(run.status, 1) << row.name;
    EXPECT_NE(run.messages.find(row.message), std::string::npos) << row.name << ": " << run.messages;
  }
}

}  // namespace
