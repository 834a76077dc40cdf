// The PPD corpus of the tests and benchmarks: every PPD of Debian's PPD
// archive packages, extracted into the build tree by extract_ppds.py, and the
// manifest that maps each archive URI to its extracted file.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// What the tests print when the corpus is empty.
inline constexpr const char* kNoPpdCorpus =
    "no PPD archive package is installed (openprinting-ppds, foomatic-db-compressed-ppds, "
    "printer-driver-postscript-hp; ./tvr setup installs them), so there is no PPD corpus";

struct CorpusEntry {
  std::string uri;   // ARCHIVE:0/PATH, as the archive's "list" names it
  std::string path;  // the extracted file
};

// The entries of DIR/manifest.txt, empty when it is missing or lists nothing.
inline std::vector<CorpusEntry> ReadCorpusManifest(const std::string& dir) {
  std::vector<CorpusEntry> entries;
  std::ifstream in(dir + "/manifest.txt");
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    entries.push_back({line.substr(0, tab), dir + "/" + line.substr(tab + 1)});
  }
  return entries;
}

// The whole file; false when it cannot be read.
inline bool ReadFileBytes(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *bytes = all.str();
  return true;
}
