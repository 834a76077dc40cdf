// INI files as lines: reading and writing in the file's own encoding, and the
// section and key lookups and edits of the profile services. A section runs
// from its "[name]" line to the next one; ';' lines are comments.
#include "ini.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "byteorder.h"
#include "files_internal.h"
#include "text.h"

namespace tvr {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The result is a view into the caller's characters, so it is valid only while they live. Input of
// nothing but blanks gives an empty view.
std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The section name of a "[name]" line.
bool SectionOf(std::u16string_view line, std::u16string_view* name) {
  line = Trim(line);
  if (line.empty() || line.front() != u'[') return false;
  line.remove_prefix(1);
  // A header without ']' still counts: "[ports" names "ports". Text after the first ']' is
  // ignored, so "[a] x" names "a".
  const size_t close = line.find(u']');
  *name = Trim(close == std::u16string_view::npos ? line : line.substr(0, close));
  return true;
}

// Blank lines count as comments too, so IniEntries skips both kinds with one test.
bool IsComment(std::u16string_view line) {
  line = Trim(line);
  return line.empty() || line.front() == u';';
}

// The first header line of `section`, or npos; *end gets the line after it.
size_t FindSection(const IniFile& file, std::u16string_view section, size_t* end) {
  // With the lines "[a]", "x=1", "[b]", looking for "A" returns 0 and sets *end to 2. When nothing
  // matches, *end is left as it was, so callers test for npos first.
  for (size_t i = 0; i < file.lines.size(); ++i) {
    std::u16string_view name;
    if (!SectionOf(file.lines[i], &name) || !EqualNoCase(name, Trim(section))) continue;
    size_t j = i + 1;
    std::u16string_view other;
    while (j < file.lines.size() && !SectionOf(file.lines[j], &other)) ++j;
    *end = j;
    return i;
  }
  return std::u16string::npos;
}

std::u16string Decode(const std::string& bytes, IniFile::Encoding* encoding) {
  if (bytes.size() >= 2 && static_cast<BYTE>(bytes[0]) == 0xFF && static_cast<BYTE>(bytes[1]) == 0xFE) {
    *encoding = IniFile::Encoding::Utf16;
    std::u16string out;
    // The bound i + 1 leaves out an odd last byte, which cannot form a whole unit.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      out.push_back(Get16Le(reinterpret_cast<const BYTE*>(bytes.data()) + i));
    }
    return out;
  }
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    *encoding = IniFile::Encoding::Utf8;
    return Utf8ToUtf16(std::string_view(bytes).substr(3));
  }
  *encoding = IniFile::Encoding::Ansi;
  return AcpToWide(bytes.c_str());
}

// The byte order mark goes back in front because Decode chooses the encoding by it; without it the
// next read would take the text for ANSI.
std::string Encode(const std::u16string& text, IniFile::Encoding encoding) {
  if (encoding == IniFile::Encoding::Utf8) return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
  if (encoding == IniFile::Encoding::Ansi) return WideToAcp(text);
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    // Low byte first, to match the FF FE mark: 0x0141 is stored as 41 01.
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

bool ReadAll(const std::string& host, std::string* bytes) {
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char chunk[8192];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    bytes->append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

// Where a new key goes: after the section's last line that is not blank.
size_t InsertPoint(const IniFile& file, size_t header, size_t end) {
  // With the header at 0, "x=1" at 1, a blank line at 2 and end 3, this gives 2, so the blank line
  // still parts the sections. The bound header + 1 keeps the point below the header.
  size_t at = end;
  while (at > header + 1 && Trim(file.lines[at - 1]).empty()) --at;
  return at;
}

}  // namespace

// The mutex is not recursive and the functions here do not take it themselves: the caller locks
// once around the whole read, edit and write.
std::mutex& IniLock() {
  static std::mutex lock;
  return lock;
}

DWORD IniHostPath(const std::u16string* name, std::string* host) {
  std::u16string path = name != nullptr ? *name : u"win.ini";
  // A drive colon in second place or a leading slash of either kind makes a name absolute.
  // "app.ini" has neither, so the Windows directory is put in front.
  const bool absolute = path.size() >= 2 && (path[1] == u':' || path[0] == u'\\' || path[0] == u'/');
  if (!absolute) path = WindowsDir() + u"\\" + path;
  return MapPath(path, host);
}

IniFile IniRead(const std::string& host) {
  IniFile file;
  std::string bytes;
  if (!ReadAll(host, &bytes)) return file;
  file.exists = true;
  const std::u16string text = Decode(bytes, &file.encoding);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    // A last line without a line feed is kept, and a final line feed adds no empty line: "a\r\nb"
    // and "a\r\nb\r\n" both give "a" and "b".
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    file.lines.push_back(std::move(line));
    start = end + 1;
  }
  return file;
}

DWORD IniWrite(const std::string& host, const IniFile& file) {
  std::u16string text;
  for (const auto& line : file.lines) text += line + u"\r\n";
  const std::string bytes = Encode(text, file.encoding);
  // Written beside the file and renamed over it, so a reader never sees half.
  const std::string temp = host + ".tvrtmp";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  // With O_CREAT a missing file is no error, so ENOENT here points to a missing directory.
  if (fd < 0) return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrnoToWin(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked, so the loop goes on from `done`.
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  if (done != bytes.size() || rename(temp.c_str(), host.c_str()) != 0) {
    unlink(temp.c_str());
    return ERROR_WRITE_FAULT;
  }
  return NO_ERROR;
}

std::vector<std::u16string> IniSectionNames(const IniFile& file) {
  std::vector<std::u16string> names;
  for (const auto& line : file.lines) {
    std::u16string_view name;
    if (!SectionOf(line, &name)) continue;
    bool seen = false;
    // Names are compared without case and the first spelling is kept: "[Ports]" followed by
    // "[PORTS]" gives just "Ports".
    for (const auto& n : names) seen = seen || EqualNoCase(n, name);
    if (!seen) names.emplace_back(name);
  }
  return names;
}

std::optional<std::vector<IniEntry>> IniEntries(const IniFile& file, std::u16string_view section) {
  size_t end = 0;
  const size_t header = FindSection(file, section, &end);
  if (header == std::u16string::npos) return std::nullopt;
  std::vector<IniEntry> entries;
  for (size_t i = header + 1; i < end; ++i) {
    const std::u16string_view line = file.lines[i];
    if (IsComment(line)) continue;
    // Only the first '=' divides the line: "a=b=c" has the key "a" and the value "b=c".
    const size_t eq = line.find(u'=');
    IniEntry e;
    e.key = Trim(eq == std::u16string_view::npos ? line : line.substr(0, eq));
    if (eq != std::u16string_view::npos) e.value = Trim(line.substr(eq + 1));
    // An index into file.lines, valid until a line is inserted or erased.
    e.line = i;
    entries.push_back(std::move(e));
  }
  return entries;
}

std::u16string IniUnquote(std::u16string_view value) {
  value = Trim(value);
  // The size test keeps a lone quote from matching itself. Blanks inside the quotes survive, since
  // trimming came first.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::u16string(value);
}

void IniSetKey(IniFile* file, std::u16string_view section, std::u16string_view key, const std::u16string* value) {
  size_t end = 0;
  size_t header = FindSection(*file, section, &end);
  if (header == std::u16string::npos) {
    // Deleting a key from a missing section must not create that section.
    if (value == nullptr) return;
    file->lines.push_back(u"[" + std::u16string(Trim(section)) + u"]");
    header = file->lines.size() - 1;
    end = file->lines.size();
  }
  const std::u16string line = value != nullptr ? std::u16string(Trim(key)) + u"=" + *value : std::u16string();
  // The entries carry line indexes from before the edit, so the loop returns right after its first
  // change. Of duplicate keys, only the first is changed.
  const std::vector<IniEntry> entries = IniEntries(*file, section).value_or(std::vector<IniEntry>{});
  for (const IniEntry& e : entries) {
    if (!EqualNoCase(e.key, Trim(key))) continue;
    if (value == nullptr) {
      file->lines.erase(file->lines.begin() + static_cast<ptrdiff_t>(e.line));
    } else {
      file->lines[e.line] = line;
    }
    return;
  }
  if (value != nullptr) {
    file->lines.insert(file->lines.begin() + static_cast<ptrdiff_t>(InsertPoint(*file, header, end)), line);
  }
}

bool IniDeleteSection(IniFile* file, std::u16string_view section) {
  size_t end = 0;
  const size_t header = FindSection(*file, section, &end);
  if (header == std::u16string::npos) return false;
  // The end is exclusive, so the next header stays. Comments and blank lines in between go too.
  file->lines.erase(file->lines.begin() + static_cast<ptrdiff_t>(header),
                    file->lines.begin() + static_cast<ptrdiff_t>(end));
  return true;
}

void IniReplaceSection(IniFile* file, std::u16string_view section, const std::vector<std::u16string>& lines) {
  size_t end = 0;
  size_t header = FindSection(*file, section, &end);
  if (header == std::u16string::npos) {
    file->lines.push_back(u"[" + std::u16string(Trim(section)) + u"]");
    header = file->lines.size() - 1;
    end = file->lines.size();
  }
  // The header line itself stays. For a section just made, header + 1 equals end and the erase
  // removes nothing.
  auto first = file->lines.begin() + static_cast<ptrdiff_t>(header + 1);
  file->lines.erase(first, file->lines.begin() + static_cast<ptrdiff_t>(end));
  // The position is worked out again because the erase invalidated the earlier iterator.
  file->lines.insert(file->lines.begin() + static_cast<ptrdiff_t>(header + 1), lines.begin(), lines.end());
}

}  // namespace tvr
