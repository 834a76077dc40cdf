// Test-tree decoder of PCL bitmap soft fonts: font headers (ESC)s#W, here
// the resolution-specified bitmap format 20), character downloads (ESC(s#W,
// format 4 class 1 with continuation blocks) under the font id (ESC*c#D) and
// character code (ESC*c#E) in force, primary font selection by id (ESC(#X),
// and every byte printed in a soft font with its cursor position, so that
// the printed characters can be drawn onto a page.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "decode_page.h"
#include "decode_pcl.h"

// A downloaded character: its descriptor's fields and the rows it carried
// (ceil(width / 8) bytes a row).
struct PclSoftChar {
  long format = 0, continuation = 0, descriptorSize = 0, charClass = 0, orientation = 0;
  long left = 0, top = 0, width = 0, height = 0, deltaX = 0;
  Bytes bits;
  // Class 15 (TrueType) characters: the glyph index, the outline bytes, the
  // blocks it came in and whether its closing checksum summed to 0.
  long glyphIndex = 0;
  Bytes outline;
  long blocks = 0;
  bool complete = false, checksumOk = false;
};

// A soft font: its header's fields as the format 20 descriptor lays them
// out (all words big-endian) and its characters by code.
struct PclSoftFont {
  long id = 0;
  Bytes header;
  long descriptorSize = 0, format = 0, fontType = 0, baseline = 0, cellWidth = 0, cellHeight = 0;
  long orientation = 0, spacing = 0, symbolSet = 0, pitch = 0, height = 0, xHeight = 0;
  long typeface = 0, firstCode = 0, lastCode = 0, xResolution = 0, yResolution = 0;
  std::string name;  // the 16 name bytes, trailing NULs and spaces dropped
  std::map<long, PclSoftChar> chars;
  // Scalable TrueType headers (formats 15 and 16): the segments by their
  // two-letter id, and whether bytes 64 onward sum to 0 modulo 256.
  std::map<std::string, Bytes> segments;
  bool checksumOk = false;
  // Components of composite glyphs (code 65535), in the order sent.
  std::vector<PclSoftChar> components;
};

// One byte printed while a soft font was the primary font: the page (from
// 0, counted by form feeds), the cursor in device pixels at `resolution`
// (ESC*p#X and #Y in the unit of ESC&u#D, default 300; each character moves
// it on by its delta x), the font id selected and the code.
struct PclSoftPrint {
  size_t page;
  long x, y;
  long fontId;
  long code;
};

struct PclSoftFonts {
  std::map<long, PclSoftFont> fonts;
  std::vector<PclSoftPrint> printed;
  std::vector<std::string> faults;  // malformed headers or characters, characters of unknown fonts
};

// Reads the soft fonts of `stream` as `decoded` (DecodePcl of the same bytes)
// itemised it.
PclSoftFonts DecodeSoftFonts(std::span<const uint8_t> stream, const PclDecoded& decoded, long resolution);

// Draws the characters printed on `page` onto the 1-bit `image` (set bits
// black) with the bitmap top left at (x + left, y - top) less (originX,
// originY); a code the font never received, or ink off the image, goes to
// `problems`.
void DrawSoftFontText(const PclSoftFonts& fonts, size_t page, long originX, long originY, PclPageImage& image,
                      std::vector<std::string>& problems);
