// Inside the resource compiler: the tokens and the parser state that the
// statement readers share (rcparse.cpp reads the data statements, rcdialog.cpp
// the dialog, bitmap and icon statements).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rc.h"

namespace tvrrc {

enum class Tok { End, Number, String, Word, Open, Close };

struct Token {
  Tok kind = Tok::End;
  std::string text;   // word or decoded string
  uint64_t value = 0; // number
  bool negative = false;
  int line = 0;
};

struct Lexer {
  std::string src;
  size_t at = 0;
  int line = 1;
  std::string file;
  std::string error;
};

struct Parser {
  Lexer lx;
  Token tok;
  RcModel* model = nullptr;
  uint16_t language = 0;
  std::string folder;  // of the source, for FILE paths
};

// Records the first error as "file:line: what"; answers false.
bool Fail(Lexer& lx, int line, const std::string& what);
// Reads the next token into p.tok; false on a malformed one.
bool Advance(Parser& p);
// A number 0..max into *out, then the next token; false with "expected what".
bool Word16(Parser& p, uint64_t max, uint64_t* out, const char* what);
// A resource name: a number 1-65535 or a quoted name.
bool NameKey(Parser& p, RcKey* key);
// Appends the bytes of a file; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out);
// Appends v as `bytes` little-endian bytes.
void PutLE(std::vector<uint8_t>* out, uint64_t v, int bytes);
// A FILE path of a source: relative paths are taken from the source's folder.
std::string SourcePath(const Parser& p, const std::string& path);

// The statements of rcdialog.cpp, each entered at its keyword: DIALOG and
// DIALOGEX (a dialog template), BITMAP (a .bmp file without its file header)
// and ICON (an .ico file as its images and their group directory).
bool RcDialog(Parser& p, bool extended);
bool RcBitmap(Parser& p);
bool RcIcon(Parser& p);

}  // namespace tvrrc
