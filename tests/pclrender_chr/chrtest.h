// Support of the colour host raster tests: an enabled colour PDEV of the
// colour model in colour host raster, 24-bit bands, and the halftone rule
// of the default table at a page pixel.
#pragma once

#include <string>
#include <vector>

#include "bandtest.h"
#include "decode_tiles.h"
#include "pclrender/device/halftone_host.h"

class ChrTest : public BandTest {
 protected:
  void SetUp() override;
  // ESC&u600D, so the decoder reads cursor moves in device pixels.
  void Units();
  // The job so far, decoded as tiles of `bits` a pixel on pages of
  // width x height; faults fail the test.
  TileStream Tiles(long width, long height, int bits = 2);
  // Every escape of the job so far, as text (the job ends).
  std::vector<std::string> Escapes();
  // Lays out a page of printable width x height at 600 dpi for orientation
  // code `orientation`: paper (width + 2 x left) x (height + top + 40),
  // printable origin (left, top), logical page origin (logicalLeft,
  // logicalTop); page height for the bands: the paper's length less the top.
  void Page(LONG width, LONG height, SHORT orientation, SHORT left = 60, SHORT top = 45, SHORT logicalLeft = 0,
            SHORT logicalTop = 0);
  // Sets pixel (x, y) of the PDEV's band bitmap.
  void InkBand(LONG x, LONG y, BYTE r, BYTE g, BYTE b);
  PCLDEVMODE dm_{};
};

// The 2-bit level of the default table for the pixel `rgb` at page pixel (x, y).
BYTE DefaultLevel(const BYTE* rgb, LONG x, LONG y);

// Sets the 24-bit pixel (x, y) of `band`.
void PutPixel(const TestBitmap& band, LONG x, LONG y, BYTE r, BYTE g, BYTE b);
