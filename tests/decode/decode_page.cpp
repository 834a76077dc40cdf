// Decoded PCL 5 raster rows composed into whole pages, and the row-by-row
// comparison of two pages.
#include "decode_page.h"

#include <algorithm>
#include <cstdio>

namespace {

// Turns decoded raster rows into a page of pixels and reports how two such pages differ.
// Composition starts from a blank white page, takes the rows placed on the requested page in
// stream order, converts their positions from 1/7200 inch to pixels and hands them to a drawing
// helper chosen by pixel depth. Rows that cannot be placed exactly become text in the caller's
// problem list, and composition carries on with the next row. Comparison reads both pages through
// the same pixel accessor, so pad bits do not count as differences.
constexpr long kPlaceUnits = 7200;  // PclRowPlace positions are in 1/7200 inch

// Rounds up to whole bytes: 10 pixels at 1 bit need (10 + 7) / 8 = 2 bytes, at 24 bits 30.
size_t RowBytes(long width, unsigned bitsPerPixel) {
  return (static_cast<size_t>(width) * bitsPerPixel + 7) / 8;
}

// Adds the black pixels of a 1-bit row at x0; FALSE when one is off the page.
bool DrawBits(PclPageImage& p, const Bytes& bits, long x0, long y) {
  for (long i = 0; i < static_cast<long>(bits.size()) * 8; ++i) {
    // White bits are skipped before the bounds test, so a row may be wider than the page as long
    // as the excess is white.
    if ((bits[static_cast<size_t>(i / 8)] >> (7 - i % 8) & 1) == 0) continue;
    long x = x0 + i;
    // Black pixels to the left of the failing one are already drawn and stay on the page.
    if (x < 0 || x >= p.width) return false;
    p.rows[static_cast<size_t>(y)][static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  return true;
}

// Copies the whole pixels of a 24-bit row at x0; FALSE when one is off the page.
bool DrawRgb(PclPageImage& p, const Bytes& rgb, long x0, long y) {
  const long pixels = static_cast<long>(rgb.size() / 3);
  // Bounds are tested before copying, so a row that does not fit leaves the page untouched, unlike
  // in DrawBits.
  if (x0 < 0 || x0 + pixels > p.width) return false;
  std::copy(rgb.begin(), rgb.begin() + pixels * 3, p.rows[static_cast<size_t>(y)].begin() + x0 * 3);
  return true;
}

std::string Hex(unsigned long rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06lX", rgb & 0xFFFFFF);
  return text;
}

}  // namespace

PclPageImage BlankPclPage(long width, long height, unsigned bitsPerPixel) {
  PclPageImage p;
  p.width = width;
  p.height = height;
  p.bitsPerPixel = bitsPerPixel;
  p.rows.assign(static_cast<size_t>(height), Bytes(RowBytes(width, bitsPerPixel), bitsPerPixel == 1 ? 0x00 : 0xFF));
  return p;
}

size_t PclPageCount(const PclDecoded& d) {
  size_t pages = 0;
  for (const PclRowPlace& p : d.places) pages = std::max(pages, p.page + 1);
  return pages;
}

PclPageImage ComposePclPage(const PclDecoded& d, size_t page, long width, long height, long resolution,
                            unsigned bitsPerPixel, std::vector<std::string>& problems) {
  PclPageImage p = BlankPclPage(width, height, bitsPerPixel);
  // Rows and places are matched by index; a row without a place is not drawn.
  for (size_t k = 0; k < d.rows.size() && k < d.places.size(); ++k) {
    const PclRowPlace& place = d.places[k];
    if (place.page != page) continue;
    const std::string row = "decoded row " + std::to_string(k);
    if (place.resolution != resolution) {
      problems.push_back(row + " is at " + std::to_string(place.resolution) + " dpi");
      continue;
    }
    // Tested before dividing, because the division would silently drop the fraction. At 300 dpi a
    // pixel is 24 units: x = 48 gives pixel 2, while x = 36 leaves a remainder of 3600 and is
    // reported.
    if (place.x * resolution % kPlaceUnits != 0 || place.y * resolution % kPlaceUnits != 0) {
      problems.push_back(row + " is placed between pixels");
      continue;
    }
    const long x0 = place.x * resolution / kPlaceUnits, y = place.y * resolution / kPlaceUnits;
    // The drawing helpers index the page by y without a test of their own, so y must be checked
    // first.
    bool drawn = y >= 0 && y < height;
    if (drawn) drawn = bitsPerPixel == 1 ? DrawBits(p, d.rows[k], x0, y) : DrawRgb(p, d.rows[k], x0, y);
    // A 1-bit row above or below the page is reported only if it holds a set bit; blank ones pass
    // silently.
    if (!drawn && (bitsPerPixel != 1 || std::any_of(d.rows[k].begin(), d.rows[k].end(), [](uint8_t b) { return b; })))
      problems.push_back(row + " has pixels off the page (x " + std::to_string(x0) + ", y " + std::to_string(y) + ")");
  }
  return p;
}

// The caller must keep x and y inside the page, as no range is checked here.
unsigned long PclPagePixel(const PclPageImage& p, long x, long y) {
  const Bytes& row = p.rows[static_cast<size_t>(y)];
  if (p.bitsPerPixel == 1) return row[static_cast<size_t>(x / 8)] >> (7 - x % 8) & 1;
  const size_t i = static_cast<size_t>(x) * 3;
  return static_cast<unsigned long>(row[i]) << 16 | static_cast<unsigned long>(row[i + 1]) << 8 | row[i + 2];
}

std::vector<std::string> DiffPclPages(const PclPageImage& want, const PclPageImage& got, size_t limit) {
  // The loops below use the size of `want` to index both pages, so unequal sizes must stop here.
  if (want.width != got.width || want.height != got.height || want.bitsPerPixel != got.bitsPerPixel) {
    return {"pages differ in size: " + std::to_string(want.width) + " x " + std::to_string(want.height) + " at " +
            std::to_string(want.bitsPerPixel) + " bits against " + std::to_string(got.width) + " x " +
            std::to_string(got.height) + " at " + std::to_string(got.bitsPerPixel)};
  }
  std::vector<std::string> lines;
  size_t differing = 0;
  for (long y = 0; y < want.height; ++y) {
    if (want.rows[static_cast<size_t>(y)] == got.rows[static_cast<size_t>(y)]) continue;
    long count = 0, first = -1;
    for (long x = 0; x < want.width; ++x) {
      if (PclPagePixel(want, x, y) != PclPagePixel(got, x, y)) {
        if (first < 0) first = x;
        ++count;
      }
    }
    // The bytes differ but no pixel does, which happens when the difference lies in the pad bits.
    if (count == 0) continue;
    // Counting goes on past the limit for the closing line: 15 differing rows with a limit of 12
    // end in "3 more rows differ".
    if (++differing > limit) continue;
    const unsigned long w = PclPagePixel(want, first, y), g = PclPagePixel(got, first, y);
    const std::string expected =
        want.bitsPerPixel == 1 ? (w ? "black" : "white") : Hex(w) + ", got " + Hex(g);
    lines.push_back("row " + std::to_string(y) + ": " + std::to_string(count) + " pixels differ, the first at x " +
                    std::to_string(first) + " (expected " + expected + ")");
  }
  if (differing > limit) lines.push_back(std::to_string(differing - limit) + " more rows differ");
  return lines;
}
