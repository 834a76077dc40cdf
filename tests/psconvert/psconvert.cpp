// Page descriptions as PostScript (see psconvert.h).
#include "psconvert.h"

#include <cstdio>
#include <sstream>

namespace {

// Builds a PostScript program from a page's drawing calls. PageToPostScript writes the page size
// and a scale that makes one unit a device pixel, then appends the string that Call returns for
// each call, in page order. Call picks the operators by the kind of call and takes colour, pen,
// brush and path text from the small helpers, which share no state. The graphics state carries
// over from one call to the next, so each stroke or fill sets its own colour first, and an image
// is enclosed in gsave and grestore.
std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

std::string Colour(TvrRgb rgb) {
  // Red is in the lowest byte, so 0x0000FF becomes 1.000 0.000 0.000 setrgbcolor.
  const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  if (r == g && g == b) return Num(r / 255.0) + " setgray";
  return Num(r / 255.0) + " " + Num(g / 255.0) + " " + Num(b / 255.0) + " setrgbcolor";
}

// The 8 x 8 cell of a hatch, a row a byte, as the hatch brushes draw it.
void HatchRows(ULONG hatch, BYTE rows[8]) {
  for (int y = 0; y < 8; ++y) {
    BYTE r = 0;
    for (int x = 0; x < 8; ++x) {
      bool on = false;
      if (hatch == HS_HORIZONTAL || hatch == HS_CROSS) on = on || y == 4;
      if (hatch == HS_VERTICAL || hatch == HS_CROSS) on = on || x == 4;
      if (hatch == HS_FDIAGONAL || hatch == HS_DIAGCROSS) on = on || x == y;
      if (hatch == HS_BDIAGONAL || hatch == HS_DIAGCROSS) on = on || x == 7 - y;
      // The leftmost pixel is the highest bit: a row with x == 4 alone is 0x08.
      if (on) r |= static_cast<BYTE>(0x80 >> x);
    }
    rows[y] = r;
  }
}

// The brush of a fill: its colour, or a tiling pattern of its cell.
std::string Brush(const TvrBrushSpec& b) {
  if (b.kind == TvrBrushKind::kSolid) return Colour(b.rgb);
  BYTE rows[8];
  if (b.kind == TvrBrushKind::kHatch) HatchRows(b.hatch, rows);
  else for (int i = 0; i < 8; ++i) rows[i] = b.rows[i];
  std::ostringstream s;
  // The cell is painted white first, so the gaps of a hatch cover what lies beneath; imagemask
  // then paints the 1 bits in the brush colour.
  s << "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 8 8] /XStep 8 /YStep 8 /PaintProc { pop 1 setgray 0 0 8 8 "
       "rectfill "
    << Colour(b.rgb) << " 8 8 true [1 0 0 1 0 0] <";
  for (BYTE r : rows) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", r);
    s << hex;
  }
  s << "> imagemask } >> matrix makepattern setpattern";
  return s.str();
}

std::string Pen(const TvrPenSpec& p) {
  const bool wide = p.width > 1;
  return Colour(p.rgb) + " " + Num(wide ? p.width : 1) + " setlinewidth " + (wide ? "1 setlinecap 1 setlinejoin" : "0 setlinecap 0 setlinejoin");
}

// A pixel's centre.
std::string At(const POINTL& p) { return Num(p.x + 0.5) + " " + Num(p.y + 0.5); }

std::string Points(const std::vector<POINTL>& pts, bool curves) {
  std::string s = At(pts[0]) + " moveto";
  if (!curves) {
    for (size_t i = 1; i < pts.size(); ++i) s += " " + At(pts[i]) + " lineto";
  } else {
    // Each curve takes three points after the current one, so 7 points give 2 curves; a last group
    // of fewer than three is left out.
    for (size_t i = 1; i + 2 < pts.size(); i += 3) s += " " + At(pts[i]) + " " + At(pts[i + 1]) + " " + At(pts[i + 2]) + " curveto";
  }
  return s;
}

std::string Ellipse(const std::vector<POINTL>& pts) {
  const double cx = (pts[0].x + pts[1].x) / 2.0, cy = (pts[0].y + pts[1].y) / 2.0;
  const double rx = (pts[1].x - pts[0].x) / 2.0, ry = (pts[1].y - pts[0].y) / 2.0;
  // The path is a unit circle stretched by the radii. The old matrix waits on the stack and comes
  // back before stroking, so the pen keeps an even width.
  return "matrix currentmatrix " + Num(cx) + " " + Num(cy) + " translate " + Num(rx) + " " + Num(ry) +
         " scale newpath 0 0 1 0 360 arc closepath setmatrix";
}

std::string Image(const TvrCall& c) {
  const TvrImage& img = *c.image;
  std::ostringstream s;
  s << "gsave " << c.pts[0].x << " " << c.pts[0].y << " translate " << c.pts[1].x - c.pts[0].x << " "
    << c.pts[1].y - c.pts[0].y << " scale " << img.cx << " " << img.cy << " 8 [" << img.cx << " 0 0 " << img.cy
    << " 0 0] currentfile /ASCIIHexDecode filter false 3 colorimage\n";
  static const char kHex[] = "0123456789ABCDEF";
  size_t column = 0;
  for (BYTE b : img.rgb) {
    s << kHex[b >> 4] << kHex[b & 15];
    if (++column == 40) s << "\n", column = 0;
  }
  // The > ends the hex data, so the interpreter reads grestore as code again.
  s << ">\ngrestore";
  return s.str();
}

std::string Call(const TvrCall& c) {
  const std::string fill = c.fillMode == FP_WINDINGMODE ? " fill" : " eofill";
  switch (c.op) {
    case TvrOp::kRect: {
      // The second corner lies outside the rectangle: (0,0) to (10,10) strokes through the pixel
      // centres 0.5 to 9.5.
      const POINTL a = c.pts[0], b{c.pts[1].x - 1, c.pts[1].y - 1};
      return Pen(c.pen) + " newpath " + Points({a, {b.x, a.y}, b, {a.x, b.y}}, false) + " closepath stroke";
    }
    case TvrOp::kFillRect:
      // Whole corners, without the half pixel of At: (0,0) to (10,10) covers exactly 10 x 10
      // pixels.
      return Brush(c.brush) + " " + std::to_string(c.pts[0].x) + " " + std::to_string(c.pts[0].y) + " " +
             std::to_string(c.pts[1].x - c.pts[0].x) + " " + std::to_string(c.pts[1].y - c.pts[0].y) + " rectfill";
    case TvrOp::kLine:
    case TvrOp::kPolyline: return Pen(c.pen) + " newpath " + Points(c.pts, false) + " stroke";
    case TvrOp::kPolygon: return Pen(c.pen) + " newpath " + Points(c.pts, false) + " closepath stroke";
    case TvrOp::kFillPolygon: return Brush(c.brush) + " newpath " + Points(c.pts, false) + " closepath" + fill;
    case TvrOp::kBezier: return Pen(c.pen) + " newpath " + Points(c.pts, true) + " stroke";
    case TvrOp::kFillBezier: return Brush(c.brush) + " newpath " + Points(c.pts, true) + " closepath" + fill;
    case TvrOp::kEllipse: return Pen(c.pen) + " " + Ellipse(c.pts) + " stroke";
    case TvrOp::kFillEllipse: return Brush(c.brush) + " " + Ellipse(c.pts) + " fill";
    case TvrOp::kImage: return c.image != nullptr ? Image(c) : std::string();
    case TvrOp::kText: return std::string();  // text is not part of the PostScript comparison
  }
  return std::string();
}

}  // namespace

std::string PageToPostScript(const TvrPage& page, long width, long height, long dpi) {
  std::ostringstream s;
  // Scaling comes first, so the move by height is in pixels: at 600 dpi a pixel is 72 / 600 = 0.12
  // point.
  s << "%!PS-Adobe-3.0\n<< /PageSize [" << Num(width * 72.0 / dpi) << " " << Num(height * 72.0 / dpi)
    << "] >> setpagedevice\n"
    << Num(72.0 / dpi) << " dup scale 0 " << height << " translate 1 -1 scale\n";
  for (const TvrCall& c : page.calls) s << Call(c) << "\n";
  s << "showpage\n";
  return s.str();
}
