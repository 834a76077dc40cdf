// The PPD corpus of the tests and benchmarks: every PPD of Debian's PPD
// archive packages, extracted into the build tree by extract_ppds.py, and the
// manifest that maps each archive URI to its extracted file.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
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

// The archive URIs of a table file (ppd_table.txt): one a line, '#' starts a
// note, blank lines skipped.
inline std::vector<std::string> ReadTableUris(const std::string& text) {
  std::vector<std::string> uris;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) uris.push_back(line);
  }
  return uris;
}

// The table's files as corpus entries, in table order; a URI that the corpus
// lacks goes to *missing (may be null).
inline std::vector<CorpusEntry> ReadTableEntries(const std::string& corpusDir, const std::string& tablePath,
                                                 std::vector<std::string>* missing) {
  std::vector<CorpusEntry> rows;
  std::map<std::string, std::string> paths;
  for (const CorpusEntry& e : ReadCorpusManifest(corpusDir)) paths[e.uri] = e.path;
  std::string table;
  if (paths.empty() || !ReadFileBytes(tablePath, &table)) return rows;
  for (const std::string& uri : ReadTableUris(table)) {
    auto it = paths.find(uri);
    if (it != paths.end())
      rows.push_back({uri, it->second});
    else if (missing != nullptr)
      missing->push_back(uri);
  }
  return rows;
}
