// The rasteriser of the driver's vector pages (see vecraster.h): scanline
// fills of polygons at pixel centres, strokes as the union of one quad a
// segment and a disc at each point, and images placed as the stream places them.
#include "tests/tvrprint_vector/vecraster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "tests/tvrprint_vector/vecraster_impl.h"

namespace vecraster {

void FillPaint(Canvas& c, const std::vector<Figure>& figs, bool winding, const Paint& p) {
  FillFigures(figs, winding, c.page.width, c.page.height, [&](long x, long y) { c.Set(x, y, p); });
}

// Strokes each figure (closed ones with their closing edge) with a pen of `w` pixels.
void StrokePaint(Canvas& c, const std::vector<Figure>& figs, const std::vector<bool>& closed, double w, const Paint& p) {
  // A pen thinner than one pixel is stroked as one pixel wide.
  const double hw = std::max(w, 1.0) / 2;
  for (size_t k = 0; k < figs.size(); ++k) {
    const Figure& f = figs[k];
    const size_t n = f.size();
    // An open figure of n points has n - 1 edges. The test for n = 0 keeps the unsigned
    // subtraction from wrapping round.
    const size_t segs = closed[k] ? n : (n > 0 ? n - 1 : 0);
    for (size_t i = 0; i < segs; ++i) {
      const Pt& a = f[i];
      const Pt& b = f[(i + 1) % n];
      double dx = b.x - a.x, dy = b.y - a.y;
      const double len = std::hypot(dx, dy);
      // Two equal points have no direction and would divide by zero below; with a wide pen the
      // discs still mark the spot.
      if (len == 0) continue;
      // The direction is scaled to half the pen width, so (-dy, dx) is the offset to one side of
      // the edge. An edge from (10, 10) to (20, 10) with a 4 pixel pen gives dx = 2, dy = 0 and
      // the corners (10, 12), (20, 12), (20, 8), (10, 8).
      dx = dx / len * hw;
      dy = dy / len * hw;
      const Figure quad = {{a.x - dy, a.y + dx}, {b.x - dy, b.y + dx}, {b.x + dy, b.y - dx}, {a.x + dy, a.y - dx}};
      // Each quad is filled by itself, so overlapping edges just paint the same pixels again and
      // the fill rule cannot cancel them.
      FillPaint(c, {quad}, true, p);
    }
    // Pens wider than 2 pixels get a 16-sided disc at every point, which rounds joins and ends
    // alike. A figure of a single point has no edges and shows up only through its disc.
    if (hw > 1) {
      for (const Pt& q : f) {
        Figure disc;
        for (int s = 0; s < 16; ++s) disc.push_back({q.x + hw * std::cos(s * M_PI / 8), q.y + hw * std::sin(s * M_PI / 8)});
        FillPaint(c, {disc}, true, p);
      }
    }
  }
}

// The curve in steps of at most about 2 pixels of its control polygon.
void Bezier(Figure& f, Pt p0, Pt p1, Pt p2, Pt p3) {
  // The control polygon is at least as long as the curve, so its length bounds the steps needed:
  // 100 pixels give 50 steps. The start point p0 is not appended, since the caller is already
  // there.
  const double span = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                      std::hypot(p3.x - p2.x, p3.y - p2.y);
  const int steps = std::clamp(static_cast<int>(span / 2), 8, 8192);
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps, u = 1 - t;
    f.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                 u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
  }
}

// Anything strtod cannot start a number with is skipped one character at a time, so separators
// need no fixed form: "10,20 -5" gives 10, 20 and -5.
std::vector<double> Numbers(const std::string& s) {
  std::vector<double> v;
  const char* p = s.c_str();
  while (*p != 0) {
    char* end = nullptr;
    const double d = std::strtod(p, &end);
    if (end == p) {
      ++p;
      continue;
    }
    v.push_back(d);
    p = end;
  }
  return v;
}

// The canvas keeps the address of the rule, not a copy, so the rule must outlive it.
Canvas NewCanvas(long width, long height, const InkRule& rule) {
  Canvas c;
  c.page.width = width;
  c.page.height = height;
  c.page.ink.assign(static_cast<size_t>(width * height), 0);
  c.rule = &rule;
  c.Reset();
  return c;
}

}  // namespace vecraster

using namespace vecraster;

namespace {

// ---- HP-GL/2 ------------------------------------------------------------

struct HpglState {
  Pt at{0, 0};
  bool inPolygon = false;
  bool penDown = false;
  // Figures of the polygon buffer; drawnClosure holds one flag for each at the same index, so the
  // two must grow and be reset together.
  std::vector<Figure> polygon;
  std::vector<bool> drawnClosure;  // the closing edge is drawn (pen down at the close)
  double penWidth = 1;
  Paint fill, pen;
  bool windowSet = false;
  long iwL = 0, iwT = 0, iwR = 0, iwB = 0;
  std::map<long, Paint> patterns;  // user patterns by id
  long patternId = 0;
};

// Moves the position and, in polygon mode, records the point: a pen-up move starts a new figure
// there, a pen-down move extends the last one.
void HpglPoint(HpglState& s, Pt p, bool up) {
  if (s.inPolygon) {
    if (up || s.polygon.empty()) {
      s.polygon.push_back({p});
      s.drawnClosure.push_back(true);
    } else {
      s.polygon.back().push_back(p);
    }
  }
  s.at = p;
  s.penDown = !up;
}

// Reads the coordinates as plain decimal text. Pairs are relative and pen down unless marked, and
// a mark holds for one pair only: "<=100,200,10,0" moves pen up to (100, 200), then draws to (110,
// 200).
void HpglPe(HpglState& s, const std::string& body) {
  bool absolute = false, up = false;
  std::vector<double> pair;
  size_t i = 0;
  while (i < body.size()) {
    const char c = body[i];
    if (c == '=') { absolute = true; ++i; continue; }
    if (c == '<') { up = true; ++i; continue; }
    if (c == ',') { ++i; continue; }
    char* end = nullptr;
    const double v = std::strtod(body.c_str() + i, &end);
    if (end == body.c_str() + i) { ++i; continue; }
    i = static_cast<size_t>(end - body.c_str());
    pair.push_back(v);
    if (pair.size() == 2) {
      const Pt p = absolute ? Pt{pair[0], pair[1]} : Pt{s.at.x + pair[0], s.at.y + pair[1]};
      HpglPoint(s, p, up);
      absolute = up = false;
      pair.clear();
    }
  }
}

// Serves both FT and SV, whose shading types differ: 10 for a fill, 1 for a pen. Types and pattern
// ids that match nothing leave the default solid black.
Paint HpglFillType(HpglState& s, const std::vector<double>& v, bool pen) {
  Paint p;
  if (v.empty()) return p;  // solid black
  const int type = static_cast<int>(v[0]);
  const double level = v.size() > 1 ? v[1] : 0;
  if ((!pen && type == 10) || (pen && type == 1)) p.grey = level <= 0 ? 255 : 0;  // 0 % shading: white
  else if (type == 9) p.grey = static_cast<int>(level);
  else if (type == 21) {  // the printer's cross-hatch patterns: one-pixel lines on 16-pixel cells at 300 dpi
    p.kind = Paint::kPattern;
    p.side = 32;
    p.cell.assign(32 * 32, 0);
    const int id = static_cast<int>(level);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // Halving the coordinates doubles the 16-pixel cell to 32 pixels, so each line comes out
        // two pixels thick.
        const int cx = x / 2, cy = y / 2;
        bool on = false;
        if (id == 1 || id == 5) on = on || cy == 14 || (id == 5 && cy == 7);
        if (id == 2 || id == 5) on = on || cx == 12;
        if (id == 3 || id == 6) on = on || (cx + cy) % 16 == 7;
        // The remainder of a negative number is negative in C++, so 16 is added before the second
        // modulo: cx = 0, cy = 8 gives -8, then 8, and the pixel is on.
        if (id == 4 || id == 6) on = on || ((cx - cy) % 16 + 16) % 16 == 8;
        p.cell[y * 32 + x] = on ? 1 : 0;
      }
  } else if (type == 22) {
    auto it = s.patterns.find(static_cast<long>(level));
    if (it != s.patterns.end()) p = it->second;
  } else if (!pen && type == 0) {
    p.grey = 0;
  }
  return p;
}

// A PCL 5 user pattern (ESC*c#W of format 1 or 20) as a paint.
Paint UserPattern(const Bytes& data, long resolution) {
  Paint p;
  if (data.size() < 8) return p;
  // Height comes before width, both with the high byte first.
  const long h = data[4] << 8 | data[5], w = data[6] << 8 | data[7];
  const bool fmt20 = data[0] == 20;
  const size_t off = fmt20 ? 12 : 8;
  const long patRes = fmt20 && data.size() >= 12 ? (data[8] << 8 | data[9]) : 300;
  // Whole device pixels per pattern pixel: a 300 dpi pattern on a 600 dpi page is doubled, and the
  // factor never falls below 1.
  const long scale = std::max<long>(1, resolution / std::max<long>(patRes, 1));
  const long rowBytes = (w + 7) / 8;
  p.kind = Paint::kPattern;
  // The cell is square, so the shorter side of the pattern is repeated by the modulo below: 8 x 16
  // at scale 2 fills a 32 x 32 cell with two copies across.
  p.side = std::max(w, h) * scale;
  p.cell.assign(static_cast<size_t>(p.side * p.side), 0);
  for (long y = 0; y < p.side; ++y)
    for (long x = 0; x < p.side; ++x) {
      const long sx = (x / scale) % w, sy = (y / scale) % h;
      const size_t b = off + static_cast<size_t>(sy * rowBytes + sx / 8);
      // Bits past the end of short data stay off.
      if (b < data.size() && ((data[b] >> (7 - sx % 8)) & 1) != 0) p.cell[static_cast<size_t>(y * p.side + x)] = 1;
    }
  return p;
}

void HpglClosePolygon(HpglState& s) {
  // With the pen up at the close, EP leaves the closing edge out. Fills ignore the flag.
  if (!s.polygon.empty() && !s.penDown) s.drawnClosure.back() = false;
}

void HpglWindow(Canvas& c, const HpglState& s) {
  // The reset comes first so that a window from an earlier command does not linger once IW has
  // been switched off.
  c.Reset();
  if (s.windowSet) {
    c.clipL = s.iwL;
    c.clipR = s.iwR;
    c.clipT = s.iwT;
    c.clipB = s.iwB;
  }
}

void HpglCommand(Canvas& c, HpglState& s, const std::string& text, std::set<std::string>& unknown) {
  const std::string op = text.substr(0, 2), args = text.substr(2);
  const std::vector<double> v = Numbers(args);
  if (op == "PE") HpglPe(s, args);
  else if (op == "PM") {
    const int mode = v.empty() ? 0 : static_cast<int>(v[0]);
    // Mode 0 empties the buffer and makes the current position the first point. Other modes close
    // the last figure, and 2 also leaves polygon mode; the buffer stays, so FP and EP can both use
    // the same polygon.
    if (mode == 0) {
      s.inPolygon = true;
      s.polygon.assign(1, Figure{s.at});
      s.drawnClosure.assign(1, true);
    } else {
      HpglClosePolygon(s);
      if (mode == 2) s.inPolygon = false;
    }
  } else if (op == "PU") {
    s.penDown = false;
  } else if (op == "PD") {
    s.penDown = true;
  } else if (op == "BZ") {
    // Every six numbers are one curve with absolute points. HpglPoint moves s.at to its end, where
    // the next curve starts; an incomplete last group is ignored.
    for (size_t i = 0; i + 5 < v.size(); i += 6) {
      Figure f;
      Bezier(f, s.at, {v[i], v[i + 1]}, {v[i + 2], v[i + 3]}, {v[i + 4], v[i + 5]});
      for (const Pt& p : f) HpglPoint(s, p, false);
    }
  } else if (op == "PA") {
    if (v.size() >= 2) s.at = {v[0], v[1]};
  } else if (op == "RR") {
    if (v.size() >= 2) {
      const Figure box = {s.at, {s.at.x + v[0], s.at.y}, {s.at.x + v[0], s.at.y + v[1]}, {s.at.x, s.at.y + v[1]}};
      HpglWindow(c, s);
      FillPaint(c, {box}, false, s.fill);
    }
  } else if (op == "FP" || op == "EP") {
    HpglWindow(c, s);
    if (op == "FP") {
      FillPaint(c, s.polygon, !v.empty() && v[0] == 1, s.fill);
    } else {
      std::vector<Figure> figs;
      std::vector<bool> closed;
      for (size_t i = 0; i < s.polygon.size(); ++i) {
        // A pen-up move straight after PM0 leaves the start position behind as a figure of one
        // point, which a wide pen would stroke as a stray dot. The closing flags are filtered
        // along with the figures to keep the indexes matched.
        if (s.polygon[i].size() < 2) continue;
        figs.push_back(s.polygon[i]);
        closed.push_back(s.drawnClosure[i]);
      }
      StrokePaint(c, figs, closed, s.penWidth, s.pen);
    }
  } else if (op == "PW") {
    // The width is in millimetres: the default 0.35 at 600 dpi is about 8.3 pixels.
    s.penWidth = (v.empty() ? 0.35 : v[0]) * c.rule->resolution / 25.4;
  } else if (op == "FT") {
    s.fill = HpglFillType(s, v, false);
  } else if (op == "SV") {
    s.pen = HpglFillType(s, v, true);
  } else if (op == "PC") {
    if (v.size() >= 4) {
      // Red goes in the low byte, so 255,0,0 becomes 0x0000FF. The colour is set on fill and pen
      // alike, until an FT or SV replaces the whole paint.
      const unsigned long rgb = static_cast<unsigned long>(v[1]) | static_cast<unsigned long>(v[2]) << 8 |
                                static_cast<unsigned long>(v[3]) << 16;
      s.fill.kind = s.pen.kind = Paint::kColour;
      s.fill.rgb = s.pen.rgb = rgb;
    }
  } else if (op == "IW") {
    // IW with fewer than four numbers turns the window off.
    s.windowSet = v.size() >= 4;
    if (s.windowSet) {
      s.iwL = static_cast<long>(v[0]);
      s.iwB = static_cast<long>(v[1]);
      s.iwR = static_cast<long>(v[2]);
      s.iwT = static_cast<long>(v[3]);
    }
  } else if (op == "IN" || op == "SP" || op == "IP" || op == "SC" || op == "IR" || op == "TR" || op == "PP" ||
             op == "LA" || op == "LT" || op == "UL" || op == "MC" || op == "CO") {
    // set-up, line ends and joins (drawn round), styles (drawn solid), raster operations
  } else {
    unknown.insert(op);
  }
}

// The raster rows of block `b` of `d` drawn opaque at their places.
void DrawBlock(Canvas& c, const PclDecoded& d, const PclRasterBlock& b) {
  for (size_t r = b.firstRow; r < b.firstRow + b.rowCount && r < d.rows.size() && r < d.places.size(); ++r) {
    const PclRowPlace& place = d.places[r];
    // Places count 1/7200 inch, so a pixel at 600 dpi is 12 units and x = 1200 lands on column
    // 100.
    const long per = 7200 / std::max<long>(place.resolution, 1);
    const long x0 = place.x / per, y = place.y / per;
    const Bytes& row = d.rows[r];
    Paint black, white;
    white.grey = 255;
    for (size_t i = 0; i < row.size() * 8; ++i)
      c.Set(x0 + static_cast<long>(i), y, ((row[i / 8] >> (7 - i % 8)) & 1) != 0 ? black : white);
  }
}

}  // namespace

std::vector<InkPage> RasterHpglJob(const PclDecoded& d, long width, long height, const InkRule& rule,
                                   std::vector<std::string>& problems) {
  std::vector<InkPage> pages;
  Canvas c = NewCanvas(width, height, rule);
  HpglState s;
  std::set<std::string> unknown;
  bool drawn = false;
  size_t block = 0;
  long patternId = 0;
  for (const PclItem& item : d.items) {
    if (item.kind == PclKind::Hpgl) {
      HpglCommand(c, s, item.text, unknown);
      drawn = true;
    } else if (item.kind == PclKind::Escape) {
      // Raster blocks are taken in order, one for each ESC*b command ending in W, which keeps them
      // in sequence with the vector drawing around them.
      if (item.text.rfind("ESC*b", 0) == 0 && item.text.back() == 'W' && block < d.blocks.size()) {
        DrawBlock(c, d, d.blocks[block++]);
        drawn = true;
      } else if (item.text.rfind("ESC*c", 0) == 0 && item.text.back() == 'G') {
        // The number starts after the five characters of "ESC*c". This id has to come before the W
        // command that stores the pattern under it.
        patternId = std::strtol(item.text.c_str() + 5, nullptr, 10);
      } else if (item.text.rfind("ESC*c", 0) == 0 && item.text.back() == 'W') {
        s.patterns[patternId] = UserPattern(item.data, rule.resolution);
      }
    } else if (item.kind == PclKind::Text && item.text.find("<FF>") != std::string::npos && drawn) {
      pages.push_back(c.page);
      c = NewCanvas(width, height, rule);
      // The new state drops the user patterns too, so each page has to define its own. A form feed
      // with nothing drawn before it adds no page and resets nothing.
      s = HpglState{};
      drawn = false;
    }
  }
  // The last page counts even without a closing form feed.
  if (drawn) pages.push_back(c.page);
  for (const std::string& u : unknown) problems.push_back("HP-GL/2 " + u + " not drawn");
  return pages;
}

// Counts ink of `a` with no ink of `b` in the square of `radius` pixels around it; radius 1
// searches 3 x 3. It looks one way only, so ink that just `b` has needs a second call with the
// pages swapped.
long InkNotNear(const InkPage& a, const InkPage& b, const InkPage* skip, std::vector<std::string>& first, size_t limit,
                long radius) {
  long count = 0;
  for (long y = 0; y < a.height; ++y) {
    for (long x = 0; x < a.width; ++x) {
      if (!a.At(x, y) || (skip != nullptr && skip->At(x, y))) continue;
      bool near = false;
      // Near the edges this asks `b` for coordinates off the page, such as -1, so At must accept
      // them.
      for (long dy = -radius; dy <= radius && !near; ++dy)
        for (long dx = -radius; dx <= radius && !near; ++dx) near = b.At(x + dx, y + dy);
      if (near) continue;
      // Only the listed positions are limited, counting entries already in `first`; the count goes
      // on.
      if (first.size() < limit) first.push_back(std::to_string(x) + "," + std::to_string(y));
      ++count;
    }
  }
  return count;
}
