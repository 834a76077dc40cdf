// Fuzzes tvrprint's readers of what its user gives: the command line (the
// input's words between NUL bytes are the arguments) and a page description
// read from a file (the input after its first byte, written into the
// harness's folder and read back through the file reader).
// Input: a first byte whose low bit picks the command line (0) or the file (1).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzprinter.h"
#include "tools/tvrprint/host.h"
#include "tools/tvrprint/pages.h"

namespace {

// The harness's folder fuzz-tvrprint-<pid> (in memory where it can be), made once and removed at exit.
const std::string& Folder() {
  static const std::string& dir = FuzzMakeStateFolder("tvrprint");
  return dir;
}

void CommandLine(std::string_view text) {
  std::vector<std::string> words{"tvrprint"};
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\0', at);
    if (end == std::string_view::npos) end = text.size();
    std::string word(text.substr(at, end - at));
    // Listing the models loads the driver's DLLs: the host's tests do that.
    if (word.rfind("--list-models", 0) != 0) words.push_back(word);
    at = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  JobOptions options;
  std::string output, error;
  (void)ParseArguments(static_cast<int>(words.size()), argv.data(), options, output, error);
}

void PageFile(std::string_view text) {
  const std::string path = Folder() + "/pages.txt";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
  TvrPageList pages;
  std::string error;
  (void)LoadPageFile(path, pages, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) == 0) CommandLine(text);
  else PageFile(text);
  return 0;
}
