// A minimal JSON reader for the conformance test: objects, arrays, strings
// (\uXXXX below 0x100 gives that one byte, so byte strings survive), numbers,
// true, false and null. Enough for the dump program's output; no library.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct JsonValue {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  // The member of an object, or a shared null value.
  const JsonValue& operator[](const std::string& key) const;
  const JsonValue& operator[](size_t index) const { return items.at(index); }
};

// Parses one JSON text; false (with *error set) on bad input.
bool ParseJson(std::string_view text, JsonValue* out, std::string* error);

// Runs `command` through the shell and parses each line of its output as one
// JSON text, in order; empty when the command cannot be started. A nonzero
// exit status and the lines that do not parse are described in *errors.
std::vector<JsonValue> ReadJsonLines(const std::string& command, std::vector<std::string>* errors);
