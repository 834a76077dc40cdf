// The page description as PostScript, for an outside rendering of the same
// page: each call becomes one or two PostScript operators over a path (fill
// or eofill by the fill mode, stroke with the pen's width, round joins and
// caps for wide pens), grey and RGB colours, images as colorimage, hatches
// and patterns as tiling patterns of their 8 x 8 cells.
#pragma once

#include <string>

#include "tools/tvrprint/pages_impl.h"

// One page of `width` x `height` device pixels at `dpi` as a PostScript
// program (y down from the page's top-left corner, one unit a pixel).
std::string PageToPostScript(const TvrPage& page, long width, long height, long dpi);
