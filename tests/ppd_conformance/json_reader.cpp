// The minimal JSON reader of the conformance test: a recursive descent over
// the text, one function per kind of value.
#include "tests/ppd_conformance/json_reader.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The state that the parse functions pass along. `at` only moves forward and never passes the end
// of `text`, which the `substr` calls rely on, since they throw beyond it.
struct Cursor {
  std::string_view text;
  size_t at = 0;
  std::string error;

  void Blanks() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) at++;
  }
  // Blanks before `c` are consumed even when `c` is not there; the byte that failed to match stays
  // for the next attempt.
  bool Take(char c) {
    Blanks();
    if (at < text.size() && text[at] == c) {
      at++;
      return true;
    }
    return false;
  }
  // The first message wins, so the innermost cause survives while callers unwind. The constant
  // false lets a caller write `Take(x) || Fail(...)`.
  bool Fail(const char* what) {
    if (error.empty()) error = std::string(what) + " at byte " + std::to_string(at);
    return false;
  }
};

bool ParseValue(Cursor* c, JsonValue* out);

bool ParseString(Cursor* c, std::string* out) {
  if (!c->Take('"')) return c->Fail("expected a string");
  while (c->at < c->text.size() && c->text[c->at] != '"') {
    char ch = c->text[c->at++];
    if (ch != '\\') {
      *out += ch;
      continue;
    }
    if (c->at >= c->text.size()) return c->Fail("bad escape");
    char e = c->text[c->at++];
    if (e == 'u') {
      if (c->at + 4 > c->text.size()) return c->Fail("bad \\u escape");
      unsigned long code = strtoul(std::string(c->text.substr(c->at, 4)).c_str(), nullptr, 16);
      c->at += 4;
      if (code > 0xFF) return c->Fail("\\u escape above 0xFF");
      *out += static_cast<char>(code);
    } else {
      *out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
    }
  }
  if (c->at >= c->text.size()) return c->Fail("unterminated string");
  c->at++;
  return true;
}

bool ParseArray(Cursor* c, JsonValue* out) {
  out->kind = JsonValue::kArray;
  // ParseValue has already taken the '['. Only this spot accepts an immediate ']': in `[1,]` the
  // comma demands another value, and ParseWord fails on the bracket.
  if (c->Take(']')) return true;
  do {
    out->items.emplace_back();
    if (!ParseValue(c, &out->items.back())) return false;
  } while (c->Take(','));
  return c->Take(']') || c->Fail("expected ']'");
}

bool ParseObject(Cursor* c, JsonValue* out) {
  out->kind = JsonValue::kObject;
  if (c->Take('}')) return true;
  do {
    std::string key;
    if (!ParseString(c, &key) || !(c->Take(':') || c->Fail("expected ':'"))) return false;
    if (!ParseValue(c, &out->members[key])) return false;
  } while (c->Take(','));
  return c->Take('}') || c->Fail("expected '}'");
}

bool ParseWord(Cursor* c, JsonValue* out) {
  // Matches a prefix only: `truex` yields true here, and the leftover `x` fails in whichever
  // caller expects a comma, a bracket or the end.
  auto word = [&](std::string_view w) {
    if (c->text.substr(c->at, w.size()) != w) return false;
    c->at += w.size();
    return true;
  };
  if (word("true")) out->kind = JsonValue::kBool, out->boolean = true;
  else if (word("false")) out->kind = JsonValue::kBool;
  else if (word("null")) out->kind = JsonValue::kNull;
  else {
    // strtod needs a terminated string, which a string_view does not promise, so it gets a copy of
    // at most 40 bytes. For `12.5,3` it stops at the comma and `at` advances by 4.
    std::string rest(c->text.substr(c->at, 40));
    char* end = nullptr;
    out->number = strtod(rest.c_str(), &end);
    if (end == rest.c_str()) return c->Fail("unexpected byte");
    out->kind = JsonValue::kNumber;
    c->at += static_cast<size_t>(end - rest.c_str());
  }
  return true;
}

bool ParseValue(Cursor* c, JsonValue* out) {
  c->Blanks();
  if (c->Take('{')) return ParseObject(c, out);
  if (c->Take('[')) return ParseArray(c, out);
  // Only a peek, because ParseString takes the opening quote itself.
  if (c->at < c->text.size() && c->text[c->at] == '"') {
    out->kind = JsonValue::kString;
    return ParseString(c, &out->text);
  }
  return ParseWord(c, out);
}

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const {
  // Static, so the returned reference stays valid and lookups can be chained through absent
  // members.
  static const JsonValue none;
  auto it = members.find(key);
  return it == members.end() ? none : it->second;
}

bool ParseJson(std::string_view text, JsonValue* out, std::string* error) {
  Cursor c;
  c.text = text;
  *out = JsonValue{};
  bool ok = ParseValue(&c, out);
  c.Blanks();
  // `1 2` parses as 1, then fails here at byte 2.
  if (ok && c.at != text.size()) ok = c.Fail("text after the value");
  if (!ok) *error = c.error;
  return ok;
}

std::vector<JsonValue> ReadJsonLines(const std::string& command, std::vector<std::string>* errors) {
  std::vector<JsonValue> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::string text;
  char chunk[65536];
  // Reads to the end before pclose, so the command can finish writing; its output is parsed
  // whatever the exit status.
  for (size_t n; (n = fread(chunk, 1, sizeof(chunk), pipe)) > 0;) text.append(chunk, n);
  if (pclose(pipe) != 0) errors->push_back(command + " did not exit with 0");
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    JsonValue value;
    std::string error;
    if (!ParseJson(std::string_view(text).substr(at, end - at), &value, &error)) errors->push_back(error);
    // A line that failed is pushed too, so that result i still belongs to line i; the test pairs
    // results with files by index.
    out.push_back(std::move(value));
    at = end + 1;
  }
  return out;
}
