// Reads the resource text format: a small tokenizer (numbers, quoted strings
// with C escapes, words, braces, '#' comments) and the statements
// LANGUAGE, STRINGTABLE and RESOURCE with their data items.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "rc.h"
#include "rclex.h"

namespace tvrrc {

// Turns resource text into entries of an RcModel by recursive descent with one token of lookahead.
// RcParseFile loads the source and hands tokens to Statement, which picks a reader by keyword;
// each reader here starts with p.tok on its keyword and leaves it on the first token after the
// statement. Next does the character work, and Advance puts its result into p.tok, the state the
// readers share. Errors travel as false: the first message stays in the lexer, callers return at
// once, and RcParseFile prints it.
bool Fail(Lexer& lx, int line, const std::string& what) {
  // Later messages are dropped, so the text printed names the place where reading first went
  // wrong.
  if (lx.error.empty()) lx.error = lx.file + ":" + std::to_string(line) + ": " + what;
  return false;
}

namespace {

// Commas count as blanks, so items may be separated by commas, spaces or line ends alike.
void SkipBlank(Lexer& lx) {
  while (lx.at < lx.src.size()) {
    char c = lx.src[lx.at];
    // Lines are counted here because a comment stops before its '\n': the next round sees that
    // character, counts it and then skips it.
    if (c == '\n') ++lx.line;
    if (c == '#') {
      while (lx.at < lx.src.size() && lx.src[lx.at] != '\n') ++lx.at;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',') {
      ++lx.at;
    } else {
      break;
    }
  }
}

void PutUtf8(std::string* out, uint32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The escape after a backslash: \n \r \t \0 \\ \" \xHH (a byte) \uHHHH.
bool Escape(Lexer& lx, std::string* out) {
  if (lx.at >= lx.src.size()) return Fail(lx, lx.line, "unfinished escape");
  const char c = lx.src[lx.at++];
  switch (c) {
    case 'n': out->push_back('\n'); return true;
    case 'r': out->push_back('\r'); return true;
    case 't': out->push_back('\t'); return true;
    case '0': out->push_back('\0'); return true;
    case '\\': case '"': case '\'': out->push_back(c); return true;
    case 'x': case 'u': {
      const size_t digits = c == 'x' ? 2 : 4;
      // The length is tested first, so substr yields exactly the wanted number of digits.
      if (lx.at + digits > lx.src.size()) return Fail(lx, lx.line, "short hex escape");
      const std::string hex = lx.src.substr(lx.at, digits);
      // stoul would take a sign or leading blanks and throw on other text, so the digits are
      // checked before the conversion.
      if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return Fail(lx, lx.line, "bad hex escape");
      lx.at += digits;
      const uint32_t v = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
      if (c == 'x') {
        out->push_back(static_cast<char>(v));
      } else {
        PutUtf8(out, v);
      }
      return true;
    }
    default: return Fail(lx, lx.line, std::string("unknown escape \\") + c);
  }
}

// Reads one token from lx.at and leaves lx.at just behind it. The token is reset first, so no
// text, value or sign of the previous one remains.
bool Next(Lexer& lx, Token* t) {
  SkipBlank(lx);
  *t = Token{};
  t->line = lx.line;
  // The end of the source is a valid token of kind End, and further calls give End again.
  if (lx.at >= lx.src.size()) return true;
  const char c = lx.src[lx.at];
  if (c == '{' || c == '}') {
    t->kind = c == '{' ? Tok::Open : Tok::Close;
    ++lx.at;
    return true;
  }
  if (c == '"') {
    t->kind = Tok::String;
    for (++lx.at;; ) {
      // A string may not run over a line end; the error names the line on which it opened.
      if (lx.at >= lx.src.size() || lx.src[lx.at] == '\n') return Fail(lx, t->line, "unterminated string");
      const char d = lx.src[lx.at++];
      if (d == '"') return true;
      if (d != '\\') {
        t->text.push_back(d);
      } else if (!Escape(lx, &t->text)) {
        return false;
      }
    }
  }
  // A word or number runs to the next blank, comma, brace, quote or '#'. SkipBlank and the cases
  // above have already ruled those out for the first character, so the word has at least one
  // character and word[0] exists.
  size_t end = lx.at;
  while (end < lx.src.size() && std::string(" \t\r\n,{}\"#").find(lx.src[end]) == std::string::npos) ++end;
  std::string word = lx.src.substr(lx.at, end - lx.at);
  lx.at = end;
  const bool negative = word[0] == '-';
  const std::string digits = negative ? word.substr(1) : word;
  // Only a digit, after an optional '-', makes a number; a lone "-" or "-abc" is a word.
  if (!digits.empty() && digits[0] >= '0' && digits[0] <= '9') {
    size_t used = 0;
    try {
      // Base 0 lets the prefix choose: 0x10 is 16, 010 is octal 8, 10 is ten. The value is the
      // magnitude, and the sign is kept apart in `negative`.
      t->value = std::stoull(digits, &used, 0);
    } catch (...) {
      used = 0;
    }
    // Rejects leftovers and overflow alike: "12ab" uses 2 of 4 characters, "08" uses 1 of 2, and a
    // value beyond 64 bits throws and leaves used at 0.
    if (used != digits.size()) return Fail(lx, t->line, "bad number '" + word + "'");
    t->kind = Tok::Number;
    t->negative = negative;
    return true;
  }
  t->kind = Tok::Word;
  t->text = word;
  return true;
}

}  // namespace

// Overwrites p.tok, so a reader must copy any text or line it still needs before calling this.
bool Advance(Parser& p) { return Next(p.lx, &p.tok); }

bool Word16(Parser& p, uint64_t max, uint64_t* out, const char* what) {
  if (p.tok.kind != Tok::Number || p.tok.negative || p.tok.value > max) {
    return Fail(p.lx, p.tok.line, std::string("expected ") + what);
  }
  *out = p.tok.value;
  return Advance(p);
}

namespace {

// A type: a number, a quoted name or one of the standard RT_ names.
bool TypeKey(Parser& p, RcKey* key) {
  // The names are matched exactly, in upper case; some types answer to two spellings, such as
  // RT_RCDATA and RCDATA, both 10.
  static const std::map<std::string, uint16_t> kTypes = {
      {"RT_CURSOR", 1}, {"RT_BITMAP", 2}, {"RT_ICON", 3}, {"RT_MENU", 4}, {"RT_DIALOG", 5},
      {"RT_STRING", 6}, {"RT_FONTDIR", 7}, {"RT_FONT", 8}, {"RT_ACCELERATOR", 9}, {"RT_RCDATA", 10},
      {"RT_MESSAGETABLE", 11}, {"RT_GROUP_CURSOR", 12}, {"RT_GROUP_ICON", 14}, {"RT_VERSION", 16},
      {"RCDATA", 10}, {"BITMAP", 2}, {"ICON", 3}, {"DIALOG", 5}, {"VERSION", 16}};
  if (p.tok.kind == Tok::Word) {
    auto it = kTypes.find(p.tok.text);
    if (it == kTypes.end()) return Fail(p.lx, p.tok.line, "unknown resource type '" + p.tok.text + "'");
    // The numeric paths set only the id and leave `numeric` as the caller passed it, so this
    // expects a freshly made key.
    key->id = it->second;
    return Advance(p);
  }
  if (p.tok.kind == Tok::String) {
    key->numeric = false;
    key->name = p.tok.text;
    return !key->name.empty() ? Advance(p) : Fail(p.lx, p.tok.line, "empty type name");
  }
  uint64_t v = 0;
  if (!Word16(p, 0xFFFF, &v, "a resource type")) return false;
  key->id = static_cast<uint16_t>(v);
  // Fail answers false, so the expression is true for a nonzero type and records the error for 0.
  return v != 0 || Fail(p.lx, p.tok.line, "type 0 is not allowed");
}

}  // namespace

bool NameKey(Parser& p, RcKey* key) {
  // Unlike a type, a name has no bare-word form: an unquoted word ends in "expected a resource
  // id".
  if (p.tok.kind == Tok::String) {
    key->numeric = false;
    key->name = p.tok.text;
    return !key->name.empty() ? Advance(p) : Fail(p.lx, p.tok.line, "empty resource name");
  }
  uint64_t v = 0;
  if (!Word16(p, 0xFFFF, &v, "a resource id")) return false;
  key->id = static_cast<uint16_t>(v);
  return v != 0 || Fail(p.lx, p.tok.line, "id 0 is not allowed");
}

// Adds to what `out` already holds, which lets a FILE item follow other data in a block. An empty
// file adds nothing and still answers true.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  const std::string s = all.str();
  out->insert(out->end(), s.begin(), s.end());
  return true;
}

std::string SourcePath(const Parser& p, const std::string& path) {
  // p.folder is empty or ends in '/', so joining is plain concatenation: "res/" and "a.bin" give
  // "res/a.bin".
  return path.empty() || path[0] == '/' ? path : p.folder + path;
}

// Takes the low bytes of v, lowest first: 0x1234 in 2 bytes gives 34 12. `bytes` must not exceed
// 8, the size of v.
void PutLE(std::vector<uint8_t>* out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

namespace {

// One data item of a RESOURCE block; `width` is the current number width.
bool DataItem(Parser& p, std::vector<uint8_t>* out, int* width) {
  const int line = p.tok.line;
  if (p.tok.kind == Tok::Number) {
    const uint64_t limit = *width == 4 ? 0xFFFFFFFFull : (1ull << (8 * *width)) - 1;
    // The largest magnitude a negative number may have. Width 1 gives limit 255 and half 128, so
    // -128 to 255 is accepted.
    const uint64_t half = (limit >> 1) + 1;
    if (p.tok.value > (p.tok.negative ? half : limit)) return Fail(p.lx, line, "number does not fit its width");
    // The unsigned subtraction wraps to two's complement, of which PutLE keeps the low bytes: -1
    // at width 2 gives FF FF.
    PutLE(out, p.tok.negative ? (0 - p.tok.value) : p.tok.value, *width);
    return Advance(p);
  }
  if (p.tok.kind != Tok::Word) return Fail(p.lx, line, "expected a data item");
  const std::string kind = p.tok.text;
  if (kind == "BYTE" || kind == "WORD" || kind == "DWORD") {
    *width = kind == "BYTE" ? 1 : kind == "WORD" ? 2 : 4;
    // The width belongs to DataBlock, so it holds for the numbers that follow until another width
    // word or the end of the block.
    return Advance(p);
  }
  if (kind == "ALIGN") {
    uint64_t n = 0;
    // Word16 has already moved past the number, so this branch returns without another Advance.
    // Padding counts from the start of `out`: 5 bytes with ALIGN 4 get 3 zeros, and ALIGN 0 adds
    // none.
    if (!Advance(p) || !Word16(p, 64, &n, "an alignment")) return false;
    while (n > 0 && out->size() % n != 0) out->push_back(0);
    return true;
  }
  // The remaining kinds all take one string, so it is read before the kind is told apart.
  if (!Advance(p)) return false;
  if (p.tok.kind != Tok::String) return Fail(p.lx, line, "expected a string after " + kind);
  const std::string text = p.tok.text;
  if (kind == "ASCII" || kind == "ASCIIZ") {
    out->insert(out->end(), text.begin(), text.end());
    if (kind == "ASCIIZ") out->push_back(0);
  } else if (kind == "WSTR" || kind == "WSTRZ") {
    std::u16string wide;
    if (!RcUtf8ToUtf16(text, &wide)) return Fail(p.lx, line, "malformed UTF-8");
    // Each UTF-16 unit takes two bytes; a character beyond U+FFFF arrives as two units.
    for (char16_t c : wide) PutLE(out, c, 2);
    if (kind == "WSTRZ") PutLE(out, 0, 2);
  } else if (kind == "HEX") {
    std::string digits;
    for (char c : text) {
      if (c == ' ') continue;
      if (!isxdigit(static_cast<unsigned char>(c))) return Fail(p.lx, line, "bad hex digit");
      digits.push_back(c);
    }
    // Spaces are dropped before pairing, so "1 23 4" is read as 12 34.
    if (digits.size() % 2 != 0) return Fail(p.lx, line, "odd number of hex digits");
    for (size_t i = 0; i < digits.size(); i += 2) out->push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  } else if (kind == "FILE") {
    const std::string path = SourcePath(p, text);
    if (!ReadFileBytes(path, out)) return Fail(p.lx, line, "cannot read " + path);
    // Recorded so that a dependency file written from the model names this file too.
    p.model->inputs.push_back(path);
  } else {
    return Fail(p.lx, line, "unknown data item '" + kind + "'");
  }
  return Advance(p);
}

// Accepts either one FILE item without braces or a braced list of items. The number width starts
// at one byte for each block.
bool DataBlock(Parser& p, std::vector<uint8_t>* out) {
  int width = 1;
  if (p.tok.kind == Tok::Word && p.tok.text == "FILE") return DataItem(p, out, &width);
  if (p.tok.kind != Tok::Open) return Fail(p.lx, p.tok.line, "expected '{' or FILE");
  if (!Advance(p)) return false;
  while (p.tok.kind != Tok::Close) {
    if (p.tok.kind == Tok::End) return Fail(p.lx, p.tok.line, "missing '}'");
    if (!DataItem(p, out, &width)) return false;
  }
  return Advance(p);
}

bool Resource(Parser& p) {
  RcResource r;
  r.language = p.language;
  r.where = p.lx.file + ":" + std::to_string(p.tok.line);
  // The chain follows the grammar: type, name, data. The first part that fails stops the rest, and
  // nothing is added to the model.
  if (!Advance(p) || !TypeKey(p, &r.type) || !NameKey(p, &r.name) || !DataBlock(p, &r.bytes)) return false;
  // Type 6 is RT_STRING. Strings are kept by id in the model, where StringTable can find
  // duplicates, so a raw block of that type is refused.
  if (r.type.numeric && r.type.id == 6) return Fail(p.lx, p.tok.line, "string tables go in STRINGTABLE");
  p.model->resources.push_back(std::move(r));
  return true;
}

bool StringTable(Parser& p) {
  if (!Advance(p)) return false;
  if (p.tok.kind != Tok::Open) return Fail(p.lx, p.tok.line, "expected '{' after STRINGTABLE");
  if (!Advance(p)) return false;
  while (p.tok.kind != Tok::Close) {
    uint64_t id = 0;
    const int line = p.tok.line;
    if (!Word16(p, 0xFFFF, &id, "a string id")) return false;
    if (p.tok.kind != Tok::String) return Fail(p.lx, line, "expected the text of string " + std::to_string(id));
    // The language is part of the key, so one id may have a text in each language. The model
    // outlives a single source, so a repeat in a later file is caught as well.
    const auto key = std::make_pair(p.language, static_cast<uint16_t>(id));
    if (p.model->strings.count(key) != 0) {
      return Fail(p.lx, line, "string " + std::to_string(id) + " again (first at " + p.model->stringWhere[key] + ")");
    }
    p.model->strings[key] = p.tok.text;
    p.model->stringWhere[key] = p.lx.file + ":" + std::to_string(line);
    if (!Advance(p)) return false;
  }
  return Advance(p);
}

bool Statement(Parser& p) {
  if (p.tok.kind != Tok::Word) return Fail(p.lx, p.tok.line, "expected LANGUAGE, STRINGTABLE, RESOURCE, DIALOG, DIALOGEX, BITMAP or ICON");
  if (p.tok.text == "STRINGTABLE") return StringTable(p);
  if (p.tok.text == "RESOURCE") return Resource(p);
  if (p.tok.text == "DIALOG" || p.tok.text == "DIALOGEX") return RcDialog(p, p.tok.text == "DIALOGEX");
  if (p.tok.text == "BITMAP") return RcBitmap(p);
  if (p.tok.text == "ICON") return RcIcon(p);
  if (p.tok.text == "LANGUAGE") {
    uint64_t lang = 0;
    if (!Advance(p) || !Word16(p, 0xFFFF, &lang, "a language id")) return false;
    // Holds for the statements that follow in this source; each source starts again with language
    // 0.
    p.language = static_cast<uint16_t>(lang);
    return true;
  }
  return Fail(p.lx, p.tok.line, "unknown statement '" + p.tok.text + "'");
}

}  // namespace

// Appends the UTF-16 form of `in`. On false, `out` may already hold the units decoded before the
// bad byte.
bool RcUtf8ToUtf16(const std::string& in, std::u16string* out) {
  for (size_t i = 0; i < in.size();) {
    const unsigned char b = static_cast<unsigned char>(in[i]);
    // The lead byte gives the sequence length; 0 marks a byte that cannot lead, such as a
    // continuation byte 80 to BF.
    const size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > in.size()) return false;
    uint32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) {
      const unsigned char cb = static_cast<unsigned char>(in[i + k]);
      if ((cb & 0xC0) != 0x80) return false;
      c = (c << 6) | (cb & 0x3F);
    }
    i += len;
    if (c >= 0x10000) {
      // Splits the value into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits
      // 0x3D give D83D and whose low ten bits 0x200 give DE00.
      c -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(c));
    }
  }
  return true;
}

bool RcParseFile(const std::string& path, RcModel* model) {
  Parser p;
  p.model = model;
  p.lx.file = path;
  const size_t slash = path.rfind('/');
  // Keeps the slash, as SourcePath expects; a path without one leaves the folder empty.
  p.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, &bytes)) {
    std::fprintf(stderr, "%s: cannot read\n", path.c_str());
    return false;
  }
  model->inputs.push_back(path);
  p.lx.src.assign(bytes.begin(), bytes.end());
  // Loads the first token, which Statement expects to find in place. A source with only blanks and
  // comments is at End at once and succeeds.
  bool ok = Advance(p);
  while (ok && p.tok.kind != Tok::End) ok = Statement(p);
  if (!ok) std::fprintf(stderr, "%s\n", p.lx.error.c_str());
  return ok;
}

}  // namespace tvrrc
