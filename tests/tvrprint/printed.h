// Helpers of the printed-page tests: the host's preview PNG read as a page,
// the printable area cut out of a sheet, and the PCL 5 rectangle fills of a
// decoded page (solid, and user patterns defined with ESC*c#W) drawn onto the
// page that the test-tree decoder composed from its raster rows.
#pragma once

#include <string>
#include <vector>

#include "decode_page.h"
#include "tvrtest.h"

// The preview PNG as a page: 1 bit (a grey below 128 black) or 24 bits.
bool ReadPreviewPng(const std::string& path, unsigned bitsPerPixel, PclPageImage& page, std::string& error);
// The width x height pixels of `sheet` from (x, y) on.
PclPageImage CutPage(const PclPageImage& sheet, long x, long y, long width, long height);
// The inked pixels (black for 1 bit, not white for 24) of `p` outside the
// rectangle of width x height at (x, y).
long InkOutside(const PclPageImage& p, long x, long y, long width, long height);

// A rectangle fill as the printer draws it, in device pixels of the page.
struct PclFill {
  long x, y, width, height;
  long type;       // ESC*c#P: 0 solid black, 4 user pattern, 5 current pattern
  long patternId;  // the user pattern it was filled with, -1 for none
};

// Draws the rectangle fills (ESC*c#P after ESC*c#A and #B or #H and #V at the
// cursor) of page `page` of `d`, counted as the decoder counts pages, onto
// `image` (1 bit) at `resolution` dots an inch, and answers them in stream
// order. User patterns (ESC*c#G, ESC*c#W in formats 0, 1 and 20) tile the page
// from the pattern reference point (the cursor origin, or ESC*p#R); a set
// pattern bit is black; transparent patterns (ESC*v0O, the default) leave
// their white pixels alone. What cannot be drawn so (another fill type, an
// undefined pattern, a pattern of another resolution, a fill off the page or
// on a 24-bit page) goes to `problems`.
std::vector<PclFill> DrawPclFills(const PclDecoded& d, size_t page, long resolution, PclPageImage& image,
                                  std::vector<std::string>& problems);

// A test with a folder of its own for the job's files, beside its state
// folder, removed afterwards.
class JobFolder : public PlatTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string out_;
};
