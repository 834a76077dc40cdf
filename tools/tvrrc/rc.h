// The resource compiler's model: resource records parsed from the text
// sources (see resources/README.md for the format), and the two steps,
// parsing and writing the C++ table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tvrrc {

// A type or name: a number, or a string (UTF-8 here, UTF-16 in the output).
struct RcKey {
  bool numeric = true;
  uint16_t id = 0;
  std::string name;
  bool operator<(const RcKey& o) const {
    return numeric != o.numeric ? numeric : numeric ? id < o.id : name < o.name;
  }
  bool operator==(const RcKey& o) const { return numeric == o.numeric && id == o.id && name == o.name; }
};

struct RcResource {
  RcKey type;
  RcKey name;
  uint16_t language = 0;
  std::vector<uint8_t> bytes;
  std::string where;  // "file:line" of its definition, for messages
};

struct RcModel {
  std::vector<RcResource> resources;
  // String tables by (language, id): the text in UTF-8.
  std::map<std::pair<uint16_t, uint16_t>, std::string> strings;
  std::map<std::pair<uint16_t, uint16_t>, std::string> stringWhere;
  std::vector<std::string> inputs;  // every file read, for the depfile
};

// Parses one source file into the model; false with a message on stderr
// ("file:line: what") at the first error.
bool RcParseFile(const std::string& path, RcModel* model);
// Turns the string tables into RT_STRING blocks and checks that no two
// resources share type, name and language; false with a message.
bool RcFinish(RcModel* model);
// The C++ source that defines _tvr_resources and _tvr_resource_count.
std::string RcEmit(const RcModel& model);

// UTF-8 to UTF-16 code units; false for malformed text.
bool RcUtf8ToUtf16(const std::string& in, std::u16string* out);

}  // namespace tvrrc
