// The pages tvrprint draws: a small text page description (one drawing call
// a line, at page coordinates in device pixels) or the built-in sample pages,
// played through GDI's dispatch onto the device surface one band at a time,
// and the engine's own rendering of a page into one bitmap, written as PNG.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win/ddi.h"

// One page's drawing calls, in order.
struct TvrPage;
using TvrPageList = std::vector<std::shared_ptr<const TvrPage>>;

// Reads a page description file. FALSE with "FILE:LINE: reason" in `error`.
bool LoadPageFile(const std::string& path, TvrPageList& pages, std::string& error);
// The built-in sample pages: `count` drawn pages (monochrome content when
// `colour` is false), laid out on a letter or A4 page at `dpi` (300 when not
// given): coordinates and pen widths scale with the resolution.
TvrPageList SamplePages(int count, bool colour, int dpi = 300);
// A page with no drawing.
TvrPageList BlankPages(int count);

// Plays the page's drawing onto the device surface `pso` as GDI does while
// banding: coordinates shifted by -bandOrigin and clipped to the band of
// `bandSize` at that origin. FALSE with the failing call in `error`.
bool PlayPage(const TvrPage& page, SURFOBJ* pso, POINTL bandOrigin, SIZEL bandSize, std::string& error);
// Renders the page with the engine alone into one bitmap of width x height
// (24 bpp when `colour`, else 1 bpp) and writes it as a PNG file.
bool WritePreview(const TvrPage& page, LONG width, LONG height, bool colour, const std::string& pngPath,
                  std::string& error);
