// JSON string quoting for the programs that print what a PPD holds as JSON
// (tvrppd and the native CUPS dump program the conformance test compares it
// with): the same bytes on both sides make the same text.
#pragma once

#include <cstdio>
#include <string>

// `text` (null: empty) as a JSON string: '"' and '\' escaped with '\', every
// byte outside printable ASCII as \u00XX, so a reader gets the bytes back.
inline std::string JsonQuote(const char* text) {
  std::string out = "\"";
  for (const char* p = text ? text : ""; *p != 0; p++) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof(esc), "\\u%04x", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}
