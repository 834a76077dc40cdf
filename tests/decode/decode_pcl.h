// Test-tree decoder of a PCL print stream: UEL and PJL lines, PCL 5 escape
// sequences (two-character, parameterised and combined, with their data),
// raster transfers decoded into rows, HP-GL/2 commands at the command level,
// and the offset where a PCL XL stream begins after ENTER LANGUAGE=PCLXL.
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

struct PclDecoded {
  std::vector<PclItem> items;
  std::vector<PclRasterBlock> blocks;  // one per ESC*b#W
  std::vector<Bytes> rows;             // every decoded raster row, in order (1009: one per tile)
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
