// The INI file model shared by the profile services: the file as lines,
// read and written in its own encoding (ANSI, UTF-8 or UTF-16 with a byte
// order mark), with the lookups and edits that the profile calls make.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "win/windows.h"

namespace tvr {

struct IniFile {
  enum class Encoding { Ansi, Utf8, Utf16 };
  std::vector<std::u16string> lines;  // without line ends
  Encoding encoding = Encoding::Ansi;
  bool exists = false;
};

// One "key=value" line (or a line without '=', whose key is the whole line).
struct IniEntry {
  std::u16string key;    // trimmed
  std::u16string value;  // trimmed, quotes kept
  size_t line = 0;
};

// The host path of an INI file name: null is WIN.INI, a relative name is
// taken in the Windows directory. NO_ERROR or the mapping error.
[[nodiscard]] DWORD IniHostPath(const std::u16string* name, std::string* host);
// Reads the file (a missing file gives an empty model with exists false).
IniFile IniRead(const std::string& host);
// Writes the model back with CRLF line ends; NO_ERROR or the host error.
[[nodiscard]] DWORD IniWrite(const std::string& host, const IniFile& file);

// The names of the sections, in file order (duplicates once).
std::vector<std::u16string> IniSectionNames(const IniFile& file);
// The entries of the first section named `section` (no comments or blank
// lines); nullopt when there is no such section.
std::optional<std::vector<IniEntry>> IniEntries(const IniFile& file, std::u16string_view section);
// A value as the Get calls answer it: trimmed, with one pair of matching
// quotes removed.
std::u16string IniUnquote(std::u16string_view value);

// Sets, adds or (with a null value) deletes a key; makes the section when missing.
void IniSetKey(IniFile* file, std::u16string_view section, std::u16string_view key, const std::u16string* value);
// Deletes the first section of that name with its lines; false when missing.
bool IniDeleteSection(IniFile* file, std::u16string_view section);
// Replaces the lines of a section (made when missing) with `lines`.
void IniReplaceSection(IniFile* file, std::u16string_view section, const std::vector<std::u16string>& lines);

// The INI lock: every profile call reads, edits and writes under it.
std::mutex& IniLock();

}  // namespace tvr
