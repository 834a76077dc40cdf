// Test-tree composition of decoded PCL 5 raster into whole pages: the rows
// of one page drawn at the places the stream gave them, and a row-by-row
// comparison of two pages that names the rows and pixels that differ.
#pragma once

#include <string>
#include <vector>

#include "decode_pcl.h"

// A page of raster pixels as PCL 5 sends them: 1 bit a pixel (a set bit is
// black, the leftmost pixel in the high bit) or 24 bits (red, green, blue
// bytes). Every row holds (width * bitsPerPixel + 7) / 8 bytes; pad bits
// after `width` are zero. A blank page is white: zero bits, 0xFF bytes.
struct PclPageImage {
  long width = 0;
  long height = 0;
  unsigned bitsPerPixel = 1;
  std::vector<Bytes> rows;
};

// A white page of the given size; `bitsPerPixel` is 1 or 24.
PclPageImage BlankPclPage(long width, long height, unsigned bitsPerPixel);
// The pages the decoded rows lie on: one more than the highest page of a row.
size_t PclPageCount(const PclDecoded& d);
// Draws the rows of page `page` of `d` at their places, at `resolution`
// dots an inch, on a blank page: 1-bit rows add their black pixels, 24-bit
// rows replace the pixels they cover. Rows at another resolution, rows
// placed between pixels and pixels off the page (black ones for 1 bit, any
// for 24) are added to `problems` and left out.
PclPageImage ComposePclPage(const PclDecoded& d, size_t page, long width, long height, long resolution,
                            unsigned bitsPerPixel, std::vector<std::string>& problems);
// The pixel at (x, y): 0 or 1 (black) for 1 bit, 0xRRGGBB for 24 bits.
unsigned long PclPagePixel(const PclPageImage& p, long x, long y);
// One line for each row of `want` whose pixels differ from `got` (at most
// `limit`, then a count), as "row 1: 1 pixels differ, the first at x 9
// (expected white)"; 24-bit pages name both colours ("expected FF0000, got
// 000000"). Pages of different sizes give one line that says so.
std::vector<std::string> DiffPclPages(const PclPageImage& want, const PclPageImage& got, size_t limit = 12);
