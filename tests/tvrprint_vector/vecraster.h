// A small rasteriser of what the driver writes in its vector languages, for
// the printed-page tests: HP-GL/2 polygons (PE and BZ, both fill rules),
// edges with the pen width, PA/RR rectangles, input windows and the PCL 5
// raster images between them; PCL XL paths painted with brush and pen, both
// fill rules, rectangles, clips and images. Only what the driver sends.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "decode_pcl.h"
#include "decode_xl.h"

// One page as a mask of inked pixels (1 inked), row after row.
struct InkPage {
  long width = 0;
  long height = 0;
  std::vector<uint8_t> ink;
  bool At(long x, long y) const { return x >= 0 && y >= 0 && x < width && y < height && ink[y * width + x] != 0; }
};

// How grey paint becomes ink: on a monochrome page a grey g (0 black .. 255
// white) inks pixel (x, y) when g < screen[(x mod 16) x 16 + y mod 16], as the
// driver's screen does; with `colour` any colour but white inks.
struct InkRule {
  const uint8_t* screen = nullptr;  // 256 thresholds; null: only black inks
  bool colour = false;
  long resolution = 600;
};

// The pages of an HP-GL/2 job (decoded by DecodePcl) and of a PCL XL job
// (decoded by DecodeXl), each `width` x `height` pixels. Commands the
// rasteriser does not know go to `problems` once each.
std::vector<InkPage> RasterHpglJob(const PclDecoded& d, long width, long height, const InkRule& rule,
                                   std::vector<std::string>& problems);
std::vector<InkPage> RasterXlJob(const XlDecoded& d, long width, long height, const InkRule& rule,
                                 std::vector<std::string>& problems);

// Inked pixels of `a` with no inked pixel of `b` within `radius` pixels (at
// most `limit` of them listed, "x,y"), skipping pixels where `skip` is inked.
long InkNotNear(const InkPage& a, const InkPage& b, const InkPage* skip, std::vector<std::string>& first, size_t limit,
                long radius = 1);
