// Test-tree decoder of a PCL print stream: UEL and PJL lines, PCL 5 escape
// sequences (two-character, parameterised and combined, with their data),
// raster transfers decoded into rows and placed on their page, HP-GL/2
// commands at the command level, and the offset where a PCL XL stream begins
// after ENTER LANGUAGE=PCLXL.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "decode_raster.h"

enum class PclKind {
  Uel,      // ESC%-12345X
  Pjl,      // one PJL line without its LF
  Escape,   // a PCL 5 escape sequence
  Hpgl,     // one HP-GL/2 command (mnemonic and parameters, no ';')
  Text,     // bytes outside commands
};

// One value of a parameterised sequence: its text ("300", "-5", "0.16") and
// its terminator as written.
struct PclParam {
  std::string value;
  char term;
};

struct PclItem {
  PclKind kind;
  std::string text;             // readable form: "ESC&l2A", "@PJL SET X = Y", "SC0,300"
  std::vector<PclParam> params;  // Escape: the values of a parameterised sequence
  Bytes data;                    // the data after a W (or ESC&p#X) terminator
  size_t offset;                 // where the item starts in the stream
};

// A raster transfer: its compression mode, the rows it decoded and, for the
// adaptive modes, its records.
struct PclRasterBlock {
  long mode;
  size_t length;
  std::vector<AdaptiveRecord> records;
  size_t firstRow;
  size_t rowCount;
};

// Where a raster row lands: its page (from 0; a form feed or ESC&l0H starts
// the next, ESC E too when the page has rows), its left edge and top in
// 1/7200 inch from the cursor origin (the logical page's top-left corner, as
// placed by ESC*p, ESC&a, ESC*r#A, ESC*b#Y and the rows before it), and the
// raster resolution (ESC*t#R) that sizes its pixels. Registration offsets
// (ESC&l#U, ESC&l#Z) move the whole page on paper and are not applied.
struct PclRowPlace {
  size_t page;
  long x;
  long y;
  long resolution;
};

struct PclDecoded {
  std::vector<PclItem> items;
  std::vector<PclRasterBlock> blocks;  // one per ESC*b#W
  std::vector<Bytes> rows;             // every decoded raster row, in order (1009: one per tile)
  std::vector<PclRowPlace> places;     // one per row
  std::vector<std::string> faults;     // malformed input found
  size_t xlOffset = 0;                 // start of the PCL XL stream, 0 when none
};

// Bits per pixel assumed for raster width until a Configure Image Data block
// says otherwise.
struct PclDecodeOptions {
  unsigned bitsPerPixel = 1;
};

// Decodes `stream` up to its end or the start of a PCL XL stream.
PclDecoded DecodePcl(std::span<const uint8_t> stream, PclDecodeOptions options = {});
// The readable text of every item, for comparing whole command lists.
std::vector<std::string> PclTexts(const PclDecoded& decoded);
// The readable text of the escape sequences only (no PJL, text or HP-GL/2).
std::vector<std::string> PclEscapes(const PclDecoded& decoded);

// The name of a PCL 5 command, "" when the table does not know it: `group`
// and `param` are the characters after ESC (0 where the sequence has none),
// `term` the terminator in upper case. ESC E is (0, 0, 'E'); ESC&l2A is
// ('&', 'l', 'A'); ESC(8U is ('(', 0, 'U').
std::string PclCommandName(char group, char param, char term);
// The command word of a PJL line ("SET" for "@PJL SET X = Y", "" for the
// bare "@PJL" line), or "?" when the line is not a PJL command that the
// table knows.
std::string PjlCommandOf(const std::string& line);
// The escapes of `decoded` that hold a command the table does not know,
// each as "ESC&l5Q (Q)" naming the unknown terminator.
std::vector<std::string> PclUnknownEscapes(const PclDecoded& decoded);
