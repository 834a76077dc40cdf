// The registry file, in the Registry Editor's text format written as UTF-8
// with LF line ends: "Windows Registry Editor Version 5.00", then a [path]
// section per key (every key, depth first, in creation order) with its values
// as "name"="text", @ for the default value, dword:0000000a, hex:.. or
// hex(N):.. (N the type in hex), hex lines continued with a backslash so that
// no line passes 80 columns. The reader also takes UTF-16LE with its mark.
#include <cstdio>

#include "byteorder.h"
#include "registry/regtree.h"
#include "text.h"

namespace tvr::reg {
namespace {

constexpr size_t kColumns = 80;

// The text between double quotes, with \\ and \" escapes.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// The UTF-8 text of REG_SZ data when it can be written as a quoted string:
// one NUL at its end, none before, no control characters, and UTF-8 that
// reads back to the same units.
bool PlainString(const std::vector<BYTE>& data, std::string* text) {
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  std::u16string units(data.size() / 2 - 1, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = Get16Le(data.data() + 2 * i);
    if (units[i] < 0x20) return false;
  }
  if (data[data.size() - 2] != 0 || data[data.size() - 1] != 0) return false;
  *text = Utf16ToUtf8(units);
  return Utf8ToUtf16(*text) == units;
}

// Appends `line` followed by the data as hex pairs, breaking after a comma
// with a backslash and a two-space indent before a line would pass 80.
void AppendHex(std::string& out, std::string line, const std::vector<BYTE>& data) {
  char pair[4];
  for (size_t i = 0; i < data.size(); ++i) {
    bool more = i + 1 < data.size();
    std::snprintf(pair, sizeof pair, more ? "%02x," : "%02x", data[i]);
    size_t piece = more ? 3 : 2;
    if (i > 0 && line.size() + piece + 1 > kColumns) {
      out += line + "\\\n";
      line = "  ";
    }
    line += pair;
  }
  out += line + "\n";
}

// One value line: a quoted string for plain REG_SZ, dword: for 4-byte
// REG_DWORD, hex: for REG_BINARY, hex(N): for everything else.
void WriteValue(std::string& out, const Value& value) {
  std::string line = value.name.empty() ? "@" : Quote(Utf16ToUtf8(value.name));
  line += '=';
  std::string text;
  if (value.type == REG_SZ && PlainString(value.data, &text)) {
    out += line + Quote(text) + "\n";
    return;
  }
  if (value.type == REG_DWORD && value.data.size() == 4) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "dword:%08x", Get32Le(value.data.data()));
    out += line + digits + "\n";
    return;
  }
  char prefix[24];
  if (value.type == REG_BINARY) {
    std::snprintf(prefix, sizeof prefix, "hex:");
  } else {
    std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
  }
  AppendHex(out, line + prefix, value.data);
}

// Writes the key's section and those below it (depth bounded by kMaxDepth).
void WriteKey(std::string& out, const Key& key, const std::string& path) {
  out += "[" + path + "]\n";
  for (const auto& value : key.values) WriteValue(out, value);
  out += "\n";
  for (const auto& child : key.children) WriteKey(out, *child, path + "\\" + Utf16ToUtf8(child->name));
}

// Reading ------------------------------------------------------------------

// The file as UTF-8: a UTF-8 mark is dropped, UTF-16LE with its mark converted.
std::string DecodeText(std::span<const BYTE> bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    std::u16string units((bytes.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
      units[i] = Get16Le(bytes.data() + 2 + 2 * i);
    }
    return Utf16ToUtf8(units);
  }
  size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  return std::string(reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - skip);
}

// Without leading and trailing blanks, tabs and carriage returns.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits into trimmed lines, joining a line that ends with a backslash
// with the next.
std::vector<std::string> LogicalLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  bool joining = false;
  while (!text.empty()) {
    size_t cut = text.find('\n');
    std::string_view line = Trim(text.substr(0, cut));
    text.remove_prefix(cut == std::string_view::npos ? text.size() : cut + 1);
    if (!joining) current.clear();
    joining = !line.empty() && line.back() == '\\';
    if (joining) line.remove_suffix(1);
    current += line;
    if (!joining) lines.push_back(current);
  }
  if (joining) lines.push_back(current);
  return lines;
}

// The names a section may start with: the hive and the path inside it.
struct RootAlias {
  const char16_t* full;
  const char16_t* brief;
  bool users;
  const char16_t* prefix;
};
constexpr RootAlias kRootAliases[] = {
    {u"HKEY_LOCAL_MACHINE", u"HKLM", false, u""},
    {u"HKEY_USERS", u"HKU", true, u""},
    {u"HKEY_CURRENT_USER", u"HKCU", true, kUserSid},
    {u"HKEY_CLASSES_ROOT", u"HKCR", false, u"SOFTWARE\\Classes"},
    {u"HKEY_CURRENT_CONFIG", u"HKCC", false, u"SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current"},
};

// The key a section names, made when missing; null for a section that is
// not read (a deletion, an unknown root, an empty name, too deep).
std::shared_ptr<Key> SectionKey(std::string_view line, Roots& roots) {
  if (line.size() < 2 || line.back() != ']' || line[1] == '-') return nullptr;
  std::u16string path = Utf8ToUtf16(line.substr(1, line.size() - 2));
  size_t cut = path.find(u'\\');
  std::u16string_view root = std::u16string_view(path).substr(0, cut);
  KeyNames names, prefix;
  if (cut != std::u16string::npos && SplitPath(std::u16string_view(path).substr(cut + 1), &names) != ERROR_SUCCESS) {
    return nullptr;
  }
  const RootAlias* alias = nullptr;
  for (const auto& a : kRootAliases) {
    if (EqualNoCase(root, a.full) || EqualNoCase(root, a.brief)) alias = &a;
  }
  if (alias == nullptr || SplitPath(alias->prefix, &prefix) != ERROR_SUCCESS) return nullptr;
  names.insert(names.begin(), prefix.begin(), prefix.end());
  if (names.size() > kMaxDepth) return nullptr;
  std::shared_ptr<Key> key = alias->users ? roots.users : roots.machine;
  for (const auto& name : names) {
    auto child = FindChild(*key, name);
    key = child != nullptr ? child : AddChild(*key, name);
  }
  return key;
}

// Reads a quoted string with \\ and \" escapes from *pos (at its quote).
bool ReadQuoted(std::string_view line, size_t* pos, std::string* out) {
  if (*pos >= line.size() || line[*pos] != '"') return false;
  out->clear();
  for (size_t i = *pos + 1; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      *pos = i + 1;
      return true;
    }
    if (c == '\\' && i + 1 < line.size()) c = line[++i];
    out->push_back(c);
  }
  return false;
}

// The value of a hex digit, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A number of 1 to `maxDigits` hex digits, the whole of `text`.
bool ReadHexNumber(std::string_view text, size_t maxDigits, DWORD* out) {
  if (text.empty() || text.size() > maxDigits) return false;
  DWORD v = 0;
  for (char c : text) {
    int d = HexDigit(c);
    if (d < 0) return false;
    v = (v << 4) | static_cast<DWORD>(d);
  }
  *out = v;
  return true;
}

// Comma-separated hex bytes (a trailing comma is allowed).
bool ReadHexList(std::string_view text, std::vector<BYTE>* out) {
  text = Trim(text);
  while (!text.empty()) {
    size_t cut = text.find(',');
    DWORD byte = 0;
    if (!ReadHexNumber(Trim(text.substr(0, cut)), 2, &byte)) return false;
    out->push_back(static_cast<BYTE>(byte));
    if (cut == std::string_view::npos) break;
    text = Trim(text.substr(cut + 1));
  }
  return true;
}

// Whether `text` starts with the lower-case ASCII `prefix`, in any case.
bool StartsNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The type and bytes of the data part of a value line.
bool ReadData(std::string_view data, DWORD* type, std::vector<BYTE>* bytes) {
  std::string text;
  size_t pos = 0;
  if (!data.empty() && data[0] == '"') {
    if (!ReadQuoted(data, &pos, &text) || !Trim(data.substr(pos)).empty()) return false;
    std::u16string units = Utf8ToUtf16(text);
    units.push_back(u'\0');
    for (char16_t u : units) {
      bytes->push_back(static_cast<BYTE>(u & 0xFF));
      bytes->push_back(static_cast<BYTE>(u >> 8));
    }
    *type = REG_SZ;
    return true;
  }
  if (StartsNoCase(data, "dword:")) {
    DWORD v = 0;
    if (!ReadHexNumber(Trim(data.substr(6)), 8, &v)) return false;
    for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<BYTE>(v >> (8 * i)));
    *type = REG_DWORD;
    return true;
  }
  if (StartsNoCase(data, "hex:")) {
    *type = REG_BINARY;
    return ReadHexList(data.substr(4), bytes);
  }
  size_t close = data.find("):");
  if (!StartsNoCase(data, "hex(") || close == std::string_view::npos) return false;
  return ReadHexNumber(data.substr(4, close - 4), 8, type) && ReadHexList(data.substr(close + 2), bytes);
}

// Reads one value line into the key; a line it cannot read changes nothing.
void ReadValueLine(std::string_view line, Key& key) {
  std::string name;
  size_t pos = 1;
  if (line[0] == '"') {
    pos = 0;
    if (!ReadQuoted(line, &pos, &name)) return;
  }
  std::string_view rest = Trim(line.substr(pos));
  if (rest.empty() || rest[0] != '=') return;
  rest = Trim(rest.substr(1));
  std::u16string wideName = Utf8ToUtf16(name);
  if (rest == "-") {
    std::erase_if(key.values, [&](const Value& v) { return EqualNoCase(v.name, wideName); });
    return;
  }
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  if (!ReadData(rest, &type, &bytes)) return;
  if (Value* value = FindValue(key, wideName)) {
    value->type = type;
    value->data = std::move(bytes);
  } else {
    key.values.push_back(Value{std::move(wideName), type, std::move(bytes)});
  }
}

}  // namespace

std::string RegFileWrite(const Roots& roots) {
  std::string out = "Windows Registry Editor Version 5.00\n\n";
  WriteKey(out, *roots.machine, "HKEY_LOCAL_MACHINE");
  WriteKey(out, *roots.users, "HKEY_USERS");
  return out;
}

void RegFileParse(std::span<const BYTE> bytes, Roots& roots) {
  std::shared_ptr<Key> current;
  for (const std::string& line : LogicalLines(DecodeText(bytes))) {
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      current = SectionKey(line, roots);
    } else if (current != nullptr && (line[0] == '"' || line[0] == '@')) {
      ReadValueLine(line, *current);
    }
  }
}

}  // namespace tvr::reg
