// Test-tree reader of the fonts a PCL XL stream downloads: each font's
// header (the data of its ReadFontHeader operators, in order, under the
// FontName of its BeginFontHeader) and its characters (the data of the
// ReadChar operators between BeginChar and EndChar, by CharCode), removals
// by RemoveFont, and the faults of a malformed download.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "decode_xl.h"

// One ReadChar inside a BeginChar .. EndChar: its code and data.
struct XlCharPiece {
  long code = 0;
  std::vector<uint8_t> data;
};

// One BeginChar .. EndChar, its pieces in order (a double-byte character
// carries its components inside).
struct XlCharDownload {
  std::vector<XlCharPiece> pieces;
};

struct XlFontDownload {
  long format = -1;                     // FontFormat of BeginFontHeader
  std::vector<uint8_t> header;          // every ReadFontHeader's data, joined
  std::vector<size_t> headerPieces;     // the length of each ReadFontHeader
  std::vector<XlCharDownload> chars;    // in stream order
};

struct XlFonts {
  // Fonts by name, in the order of their headers; a font whose header comes
  // again (after a RemoveFont) keeps only its last download.
  std::map<std::string, XlFontDownload> fonts;
  std::vector<std::string> order;       // names in the order of their headers
  std::vector<std::string> removed;     // RemoveFont names in order
  std::vector<std::string> faults;      // lengths that disagree, operators out of place
};

XlFonts ReadXlFonts(const XlDecoded& decoded);
// The FontName attribute of `op` as text, "" when it has none.
std::string XlFontNameOf(const XlOp& op);
