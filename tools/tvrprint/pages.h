// The pages tvrprint draws: a small text page description (one drawing call
// a line, at page coordinates in device pixels) or the built-in sample pages,
// played through GDI's dispatch onto the device surface one band at a time,
// and the engine's rendering of a page onto its whole sheet, written as PNG.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win/ddi.h"

// Text from outside (a word of a description, an option, a file name) as a
// message shows it: control bytes, DEL, bytes from 0x80 up, the backslash and
// the quote written as C escapes (\n, \t, \r, \\, \', \xNN), and, when
// the text is longer than `most` bytes (0: no cut), its first `most` bytes
// followed by "...". TvrQuoted adds single quotes and cuts at 40 bytes.
std::string TvrEscaped(std::string_view text, size_t most);
std::string TvrQuoted(std::string_view text);
// The longest file path a message shows before it is cut.
constexpr size_t kTvrMessagePath = 200;

// The most pages a job has, from --pages or a page description: each page
// costs its raster (up to some MB a page at the highest resolutions), so a
// job stays within what a print file may sensibly hold.
constexpr int kTvrMostPages = 9999;

// One page's drawing calls, in order.
struct TvrPage;
using TvrPageList = std::vector<std::shared_ptr<const TvrPage>>;

// Reads a page description file (a regular file; a folder or device is
// refused). FALSE with "FILE:LINE: reason" or "FILE: reason" in `error`.
bool LoadPageFile(const std::string& path, TvrPageList& pages, std::string& error);
// The built-in sample pages: `count` drawn pages (monochrome content when
// `colour` is false), laid out on 2400 x 3200 pixels (a letter page's
// printable area at 300 dpi) and scaled to fit `area`, the printable area of
// the job, keeping their proportions: coordinates and pen widths scale. The
// last kind is a page of text; with `doubleByte` (a model with double-byte
// device fonts) it also prints a line of Japanese.
TvrPageList SamplePages(int count, bool colour, SIZEL area = SIZEL{2400, 3200}, bool doubleByte = false);
// A page with no drawing.
TvrPageList BlankPages(int count);

// Text is realized as GDI realizes fonts for a printer at `dpi` dots an inch
// (the device's GDIINFO ulLogPixelsY), which the host sets before it plays a
// job's pages (300 until then).
void TvrSetTextResolution(LONG dpi);

// Where a job's pages lie: the page applications draw on, which is the
// printable area the driver reports in GDIINFO (HORZRES by VERTRES), and the
// sheet of paper (szlPhysSize) with that area at `offset` (ptlPhysOffset).
struct TvrSheet {
  SIZEL page;
  SIZEL paper;
  POINTL offset;
};

// Plays the page's drawing onto the device surface `pso` as GDI does while
// banding: coordinates shifted by -bandOrigin and clipped to the band of
// `bandSize` at that origin and to the page of `pageSize` at (0, 0); brush
// origins stay at the page's (0, 0). FALSE with the failing call in `error`.
bool PlayPage(const TvrPage& page, SURFOBJ* pso, POINTL bandOrigin, SIZEL bandSize, SIZEL pageSize,
              std::string& error);
// Renders the page with the engine into one bitmap of the whole sheet (24 bpp
// when `colour`, else 1 bpp), the page at the sheet's offset and the rest of
// the paper white, and writes it as a PNG file. With a device `hdev` the
// bitmap belongs to it, so that its solid colours take the driver's palette
// and dither cells, as the device's own pages do.
bool WritePreview(const TvrPage& page, const TvrSheet& sheet, bool colour, HDEV hdev, const std::string& pngPath,
                  std::string& error);
