// Inside the pages of tvrprint: the recorded drawing calls of a page, the
// reader of the text page description, PNG reading and writing, and the
// colour rules shared by the banded play and the preview.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tvrprint/pages.h"

// The drawing calls of a page description.
enum class TvrOp {
  kRect,         // outline of a rectangle with the pen
  kFillRect,     // rectangle painted with the brush (a pattern blit)
  kLine,         // one line with the pen
  kPolyline,     // open figure with the pen
  kPolygon,      // closed figure with the pen
  kFillPolygon,  // closed figure filled with the brush in the fill mode
  kBezier,       // open Bezier figure with the pen
  kFillBezier,   // closed Bezier figure filled with the brush
  kEllipse,      // ellipse in a box, with the pen
  kFillEllipse,  // ellipse in a box, filled with the brush
  kImage,        // an RGB image stretched into a rectangle
  kText,         // a string in the current font, its origin at pts[0]
};

// A colour as the page gives it: 0x00BBGGRR.
typedef ULONG TvrRgb;
constexpr TvrRgb kTvrBlack = 0x000000;
constexpr TvrRgb kTvrWhite = 0xFFFFFF;

enum class TvrBrushKind { kSolid, kHatch, kPattern };
struct TvrBrushSpec {
  TvrBrushKind kind = TvrBrushKind::kSolid;
  TvrRgb rgb = kTvrBlack;  // solid colour, hatch lines, pattern's set bits
  ULONG hatch = 0;         // HS_*
  BYTE rows[8] = {};       // pattern: a row a byte, leftmost pixel in the high bit
};
struct TvrPenSpec {
  LONG width = 1;  // pixels; 0 and 1 are one-pixel (cosmetic) lines
  TvrRgb rgb = kTvrBlack;
};

// An image: cx x cy pixels of red, green, blue bytes, top row first.
struct TvrImage {
  LONG cx = 0, cy = 0;
  std::vector<BYTE> rgb;
};

// A font as the page asks for it: a face name, a size in points, the style
// and the angle of the baseline, in degrees counter-clockwise.
struct TvrFontSpec {
  std::string face = "Arial";
  LONG points = 12;
  bool bold = false;
  bool italic = false;
  LONG angle = 0;
  // The em in device pixels, as a printer DC's font gives it; 0: from `points`.
  double emPixels = 0;
};
// A string, the font it is drawn in and its colour (black for the lines of
// a description; the colour a printer DC's text call asks for otherwise).
struct TvrText {
  TvrFontSpec font;
  std::u16string str;
  TvrRgb rgb = kTvrBlack;
};

struct TvrCall {
  TvrOp op;
  int line;                  // line of the description (0 for built-in pages)
  std::vector<POINTL> pts;   // page pixels; rectangles, ellipses, images: two corners
  TvrPenSpec pen;
  TvrBrushSpec brush;
  FLONG fillMode;            // FP_ALTERNATEMODE or FP_WINDINGMODE
  std::shared_ptr<const TvrImage> image;
  std::shared_ptr<const TvrText> text = nullptr;  // kText
};

// A page's drawing calls and the settings it asks for before them (its
// `orientation` and `paper` lines; empty: as the page before), which the
// host applies by resetting the DC before the page starts.
struct TvrPage {
  std::vector<TvrCall> calls;
  std::string orientation;  // "portrait" or "landscape"
  std::string paper;        // a paper name of the model, any case
};

// Coordinates and sizes of a description lie within +-kTvrCoordLimit pixels,
// so that every 28.4 value and every stroke outline stays far from overflow.
constexpr LONG kTvrCoordLimit = 65536;
// Pen widths lie in 0 .. kTvrPenLimit pixels.
constexpr LONG kTvrPenLimit = 1000;

// Font sizes lie in 1 .. kTvrPointLimit points, angles in -360 .. 360 degrees.
constexpr LONG kTvrPointLimit = 1000;
// The most UTF-16 units of one text line.
constexpr size_t kTvrTextLimit = 4096;

// Plays a text call on pso as PlayPage plays its calls: the page's
// coordinates moved by -org, clipped to clip. The host first asks the
// driver's DrvQueryFont for its device faces: a face of the same name
// (without regard to case) is drawn with that device font through the
// driver's DrvTextOut; any other face is the TrueType face GDI would find
// for it (platform fonts), drawn by the engine's EngTextOut, as GDI draws
// text until the driver's text output exists. FALSE with the failing call
// in `error`.
bool PlayTextCall(SURFOBJ* pso, POINTL org, const TvrCall& c, CLIPOBJ* clip, std::string& error);

// Reads a page description from memory. `name` is the file name for the
// messages, `baseDir` the folder that relative PNG paths start from. FALSE
// with "NAME:LINE: reason" in `error`; `pages` is then left as it was.
bool ParsePageText(std::string_view text, const std::string& name, const std::string& baseDir, TvrPageList& pages,
                   std::string& error);

// The decoded images one job may hold, in bytes. A description's images are
// decoded while it is read, once per file however many lines name it, and
// stay decoded until the job ends (playing a page copies none of them), so
// this bounds the job's image memory; a line whose new image would pass it
// is an error of that line, before any page is played.
constexpr size_t kTvrImageBytesLimit = size_t{256} << 20;

// Reads a PNG file as RGB (any bit depth, palette, grey or alpha: alpha is
// composed over white). Refuses a path that is no regular file, an image of
// more than 64 Mi pixels, and one whose decoded RGB bytes pass `maxBytes`
// (the reason says how much it needs), all before decoding. FALSE with the
// reason in `error`.
bool ReadPngRgb(const std::string& path, size_t maxBytes, TvrImage& image, std::string& error);
// Writes a 1 bpp (set bit white, leftmost pixel in the high bit) or 24 bpp
// (red, green, blue bytes) top-down bitmap as a 1-bit greyscale or 8-bit RGB PNG.
bool WritePngRows(const std::string& path, const SURFOBJ* pso, std::string& error);

// The grey (0 black .. 255 white) of a colour, with the engine's weights.
inline ULONG TvrGrey(TvrRgb rgb) {
  return ((rgb & 0xFF) * 5 + ((rgb >> 8) & 0xFF) * 9 + ((rgb >> 16) & 0xFF) * 2) >> 4;
}
