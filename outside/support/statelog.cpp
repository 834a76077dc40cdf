// Appends tab-separated call records to a text file in the state folder,
// under one lock so lines of concurrent callers never interleave.
#include "outside/support/statelog.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "win/plat.h"

namespace {

constinit std::mutex gLineLock;

// Appends `field` to `line`, control characters replaced by '?'.
void AppendField(std::string& line, const char* field) {
  if (field == nullptr) {
    line += "(null)";
    return;
  }
  for (; *field != '\0'; ++field) {
    auto c = static_cast<unsigned char>(*field);
    line.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
  }
}

}  // namespace

void AppendStateLine(const char* fileName, std::initializer_list<const char*> fields) {
  std::string line;
  bool first = true;
  for (const char* field : fields) {
    if (!first) line.push_back('\t');
    first = false;
    AppendField(line, field);
  }
  line.push_back('\n');
  std::string path = std::string(PlatStateDir()) + "/" + fileName;
  std::lock_guard<std::mutex> hold(gLineLock);
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}
