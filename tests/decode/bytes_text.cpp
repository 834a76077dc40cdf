// The text-to-bytes helpers of the stream tests: a PCL/PJL form and a PCL XL
// form; a token they do not know aborts the test program with its text.
#include "bytes_text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "decode_xl.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bytes_text: %s\n", what.c_str());
  std::abort();
}

// The view is copied into a string because strtoul needs a terminating zero. Parsing stops at the
// first character that is not a hex digit and reports no error, so "zz" gives 0.
uint8_t HexByte(std::string_view t) {
  return static_cast<uint8_t>(std::strtoul(std::string(t).c_str(), nullptr, 16));
}

// A "..." literal at `i` (on the quote); returns the index after it.
size_t Quoted(std::string_view t, size_t i, std::vector<uint8_t>& out) {
  for (++i; i < t.size() && t[i] != '"'; ++i) {
    // A backslash that ends the whole text has nothing to escape; it is kept as a byte and the
    // loop then ends in the unclosed-quote failure.
    if (t[i] != '\\' || i + 1 >= t.size()) {
      out.push_back(static_cast<uint8_t>(t[i]));
      continue;
    }
    char c = t[++i];
    if (c == 'n') out.push_back('\n');
    else if (c == 't') out.push_back('\t');
    else if (c == 'x' && i + 2 < t.size()) out.push_back(HexByte(t.substr(i + 1, 2))), i += 2;
    else out.push_back(static_cast<uint8_t>(c));
  }
  if (i >= t.size()) Fail("unclosed quote in " + std::string(t));
  return i + 1;
}

// Returns -1 for an unknown name, so callers must test for >= 0: NUL is a valid result of 0.
int NamedByte(std::string_view name) {
  static const std::pair<const char*, int> names[] = {{"FF", 0x0C}, {"LF", 0x0A}, {"CR", 0x0D}, {"NUL", 0x00},
                                                      {"ETX", 0x03}, {"ESC", 0x1B}, {"HT", 0x09}};
  for (const auto& [n, v] : names) {
    if (name == n) return v;
  }
  if (name.size() == 3 && name[0] == 'x') return HexByte(name.substr(1));
  return -1;
}

// Low byte first: 0x04B0 with n = 2 becomes B0 04. Higher bytes are dropped, and n must not exceed
// 4, the width of v.
void PutLe(std::vector<uint8_t>& out, uint32_t v, size_t n) {
  for (size_t k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

void PutElement(std::vector<uint8_t>& out, uint8_t tag, const std::string& text) {
  // Element width in bytes, indexed by the low three bits of the tag. Index 5 is the 32-bit float
  // handled apart.
  static const size_t sizes[8] = {1, 2, 4, 2, 4, 4, 0, 0};
  if ((tag & 7) == 5) {
    float f = std::strtof(text.c_str(), nullptr);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutLe(out, bits, 4);
  } else {
    // Base 0 accepts 0x prefixes and reads a leading 0 as octal. Negative numbers keep their two's
    // complement low bytes, so -2 in two bytes is FE FF.
    PutLe(out, static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 0)), sizes[tag & 7]);
  }
}

// The count is itself a tagged value: 3 gives C0 03 and 300 gives C1 2C 01. It has to fit 16 bits.
void PutArrayLength(std::vector<uint8_t>& out, size_t n) {
  if (n < 256) {
    out.push_back(0xC0);
    PutLe(out, static_cast<uint32_t>(n), 1);
  } else {
    out.push_back(0xC1);
    PutLe(out, static_cast<uint32_t>(n), 2);
  }
}

// Splits "a,b,c" (or one quoted text for byte arrays) into element texts.
std::vector<std::string> Elements(std::string_view args, bool& quoted) {
  std::vector<std::string> items;
  quoted = !args.empty() && args[0] == '"';
  if (quoted) {
    std::vector<uint8_t> bytes;
    Quoted(args, 0, bytes);
    // Bytes go back to decimal text so that quoted and listed values share the path through
    // PutElement.
    for (uint8_t b : bytes) items.push_back(std::to_string(b));
    return items;
  }
  size_t start = 0;
  while (start < args.size()) {
    size_t comma = args.find(',', start);
    if (comma == std::string_view::npos) comma = args.size();
    items.emplace_back(args.substr(start, comma - start));
    start = comma + 1;
  }
  return items;
}

void XlCall(std::vector<uint8_t>& out, const std::string& name, std::string_view args) {
  bool quoted = false;
  std::vector<std::string> items = Elements(args, quoted);
  // Evaluated only by the branches that need a single number, so hex and the array types do not
  // trip its check.
  auto one = [&]() -> uint32_t {
    if (items.size() != 1) Fail(name + " takes one number");
    return static_cast<uint32_t>(std::strtoll(items[0].c_str(), nullptr, 0));
  };
  if (name == "hex") {
    for (size_t k = 0; k < args.size(); ++k) {
      // A digit takes its neighbour along, so the two digits of a byte must be adjacent; other
      // characters between pairs are skipped.
      if (std::isxdigit(static_cast<unsigned char>(args[k]))) out.push_back(HexByte(args.substr(k, 2))), ++k;
    }
    return;
  }
  if (name == "attr") return out.push_back(0xF8), PutLe(out, one(), 1);
  if (name == "op") return PutLe(out, one(), 1);
  if (name == "data") return out.push_back(0xFA), PutLe(out, one(), 4);
  if (name == "databyte") return out.push_back(0xFB), PutLe(out, one(), 1);
  int tag = XlTypeCode(name);
  if (tag < 0) Fail("unknown PCL XL type " + name);
  // The tag's upper five bits give the number of values: 0xC0 one, 0xD0 two, 0xE0 four. Anything
  // else is treated as an array, where 0 means any count. Tag 0xD1 with 600,600 writes D1 58 02 58
  // 02.
  size_t want = (tag & 0xF8) == 0xD0 ? 2 : (tag & 0xF8) == 0xE0 ? 4 : (tag & 0xF8) == 0xC0 ? 1 : 0;
  if (want != 0 && items.size() != want) Fail(name + " takes " + std::to_string(want) + " values");
  out.push_back(static_cast<uint8_t>(tag));
  if (want == 0) PutArrayLength(out, items.size());
  for (const std::string& item : items) PutElement(out, static_cast<uint8_t>(tag), item);
}

}  // namespace

std::vector<uint8_t> PclBytes(std::string_view t) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < t.size();) {
    char c = t[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '"') {
      i = Quoted(t, i, out);
    } else if (t.substr(i, 3) == "ESC") {
      // Matches wherever the three letters stand outside quotes, so literal text containing them
      // has to be quoted.
      out.push_back(0x1B);
      i += 3;
    } else if (c == '<' && t.find('>', i) != std::string_view::npos &&
               NamedByte(t.substr(i + 1, t.find('>', i) - i - 1)) >= 0) {
      size_t end = t.find('>', i);
      out.push_back(static_cast<uint8_t>(NamedByte(t.substr(i + 1, end - i - 1))));
      i = end + 1;
    } else {
      // Also takes a < that does not open a known byte name, which stays an ordinary character.
      out.push_back(static_cast<uint8_t>(c));
      ++i;
    }
  }
  return out;
}

std::vector<uint8_t> XlBytes(std::string_view t) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < t.size();) {
    if (std::isspace(static_cast<unsigned char>(t[i]))) {
      ++i;
      continue;
    }
    if (t[i] == '"') {
      i = Quoted(t, i, out);
      continue;
    }
    size_t end = i;
    while (end < t.size() && (std::isalnum(static_cast<unsigned char>(t[end])) || t[end] == '_')) ++end;
    std::string name(t.substr(i, end - i));
    // Without this stop an empty name would leave i where it is.
    if (name.empty()) Fail("unexpected character in " + std::string(t.substr(i)));
    if (end < t.size() && t[end] == '(') {
      size_t close = end + 1;
      // A ) inside a quoted argument does not end the call, and an escaped quote does not end the
      // quoting.
      for (bool q = false; close < t.size() && (q || t[close] != ')'); ++close) {
        if (t[close] == '"' && t[close - 1] != '\\') q = !q;
      }
      if (close >= t.size()) Fail("unclosed ( after " + name);
      XlCall(out, name, t.substr(end + 1, close - end - 1));
      i = close + 1;
      continue;
    }
    // Attributes are looked up first, so a name known as both is written as an attribute, with its
    // 0xF8 prefix; an operator is its bare code.
    int code = XlAttributeCode(name);
    if (code >= 0) {
      out.push_back(0xF8);
      out.push_back(static_cast<uint8_t>(code));
    } else if ((code = XlOperatorCode(name)) >= 0) {
      out.push_back(static_cast<uint8_t>(code));
    } else {
      Fail("unknown PCL XL name " + name);
    }
    i = end;
  }
  return out;
}
