// The rasteriser of the driver's vector pages (see vecraster.h): scanline
// fills of polygons at pixel centres, strokes as the union of one quad a
// segment and a disc at each point, and images placed as the stream places them.
#include "vecraster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace {

struct Pt {
  double x, y;
};
using Figure = std::vector<Pt>;

// What a fill or stroke paints: a grey, a colour, a pattern of ink, or nothing.
struct Paint {
  enum Kind { kNone, kGrey, kColour, kPattern } kind = kGrey;
  int grey = 0;
  unsigned long rgb = 0;
  std::vector<uint8_t> cell;  // kPattern: side x side, 1 inked
  long side = 0;
};

struct Canvas {
  InkPage page;
  const InkRule* rule;
  long clipL = 0, clipT = 0, clipR = 0, clipB = 0;
  std::vector<uint8_t> clipMask;  // empty: no path clip
  void Reset() {
    clipL = clipT = 0;
    clipR = page.width;
    clipB = page.height;
    clipMask.clear();
  }
  void Set(long x, long y, const Paint& p) {
    if (x < clipL || y < clipT || x >= clipR || y >= clipB || x < 0 || y < 0 || x >= page.width || y >= page.height)
      return;
    if (!clipMask.empty() && clipMask[y * page.width + x] == 0) return;
    bool inked = false;
    switch (p.kind) {
      case Paint::kNone: return;
      case Paint::kGrey:
        if (rule->colour) inked = p.grey < 255;
        else inked = p.grey == 0 || (p.grey < 255 && rule->screen != nullptr && p.grey < rule->screen[(x % 16) * 16 + y % 16]);
        break;
      case Paint::kColour: inked = (p.rgb & 0xFFFFFF) != 0xFFFFFF; break;
      case Paint::kPattern: inked = p.side > 0 && p.cell[(y % p.side) * p.side + x % p.side] != 0; break;
    }
    page.ink[y * page.width + x] = inked ? 1 : 0;
  }
};

// Scanline fill of closed figures at pixel centres.
template <class Fn>
void FillFigures(const std::vector<Figure>& figs, bool winding, long width, long height, Fn put) {
  double minY = 1e18, maxY = -1e18;
  for (const Figure& f : figs)
    for (const Pt& p : f) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  if (minY > maxY) return;
  const long y0 = std::max<long>(0, static_cast<long>(std::floor(minY))), y1 = std::min<long>(height - 1, static_cast<long>(std::ceil(maxY)));
  std::vector<std::pair<double, int>> xs;
  for (long y = y0; y <= y1; ++y) {
    const double yc = y + 0.5;
    xs.clear();
    for (const Figure& f : figs) {
      for (size_t i = 0; i < f.size(); ++i) {
        const Pt& a = f[i];
        const Pt& b = f[(i + 1) % f.size()];
        if ((a.y <= yc) == (b.y <= yc)) continue;
        const double x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
        xs.push_back({x, b.y > a.y ? 1 : -1});
      }
    }
    std::sort(xs.begin(), xs.end());
    int count = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      count = winding ? count + xs[i].second : count + 1;
      const bool inside = winding ? count != 0 : (count % 2) == 1;
      if (!inside) continue;
      const long from = std::max<long>(0, static_cast<long>(std::ceil(xs[i].first - 0.5)));
      const long to = std::min<long>(width, static_cast<long>(std::ceil(xs[i + 1].first - 0.5)));
      for (long x = from; x < to; ++x) put(x, y);
    }
  }
}

void FillPaint(Canvas& c, const std::vector<Figure>& figs, bool winding, const Paint& p) {
  FillFigures(figs, winding, c.page.width, c.page.height, [&](long x, long y) { c.Set(x, y, p); });
}

// Strokes each figure (closed ones with their closing edge) with a pen of `w` pixels.
void StrokePaint(Canvas& c, const std::vector<Figure>& figs, const std::vector<bool>& closed, double w, const Paint& p) {
  const double hw = std::max(w, 1.0) / 2;
  for (size_t k = 0; k < figs.size(); ++k) {
    const Figure& f = figs[k];
    const size_t n = f.size();
    const size_t segs = closed[k] ? n : (n > 0 ? n - 1 : 0);
    for (size_t i = 0; i < segs; ++i) {
      const Pt& a = f[i];
      const Pt& b = f[(i + 1) % n];
      double dx = b.x - a.x, dy = b.y - a.y;
      const double len = std::hypot(dx, dy);
      if (len == 0) continue;
      dx = dx / len * hw;
      dy = dy / len * hw;
      const Figure quad = {{a.x - dy, a.y + dx}, {b.x - dy, b.y + dx}, {b.x + dy, b.y - dx}, {a.x + dy, a.y - dx}};
      FillPaint(c, {quad}, true, p);
    }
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
  const double span = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                      std::hypot(p3.x - p2.x, p3.y - p2.y);
  const int steps = std::clamp(static_cast<int>(span / 2), 8, 8192);
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps, u = 1 - t;
    f.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                 u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
  }
}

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

// ---- HP-GL/2 ------------------------------------------------------------

struct HpglState {
  Pt at{0, 0};
  bool inPolygon = false;
  bool penDown = false;
  std::vector<Figure> polygon;
  std::vector<bool> drawnClosure;  // the closing edge is drawn (pen down at the close)
  double penWidth = 1;
  Paint fill, pen;
  bool windowSet = false;
  long iwL = 0, iwT = 0, iwR = 0, iwB = 0;
  std::map<long, Paint> patterns;  // user patterns by id
  long patternId = 0;
};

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
        const int cx = x / 2, cy = y / 2;
        bool on = false;
        if (id == 1 || id == 5) on = on || cy == 14 || (id == 5 && cy == 7);
        if (id == 2 || id == 5) on = on || cx == 12;
        if (id == 3 || id == 6) on = on || (cx + cy) % 16 == 7;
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
  const long h = data[4] << 8 | data[5], w = data[6] << 8 | data[7];
  const bool fmt20 = data[0] == 20;
  const size_t off = fmt20 ? 12 : 8;
  const long patRes = fmt20 && data.size() >= 12 ? (data[8] << 8 | data[9]) : 300;
  const long scale = std::max<long>(1, resolution / std::max<long>(patRes, 1));
  const long rowBytes = (w + 7) / 8;
  p.kind = Paint::kPattern;
  p.side = std::max(w, h) * scale;
  p.cell.assign(static_cast<size_t>(p.side * p.side), 0);
  for (long y = 0; y < p.side; ++y)
    for (long x = 0; x < p.side; ++x) {
      const long sx = (x / scale) % w, sy = (y / scale) % h;
      const size_t b = off + static_cast<size_t>(sy * rowBytes + sx / 8);
      if (b < data.size() && ((data[b] >> (7 - sx % 8)) & 1) != 0) p.cell[static_cast<size_t>(y * p.side + x)] = 1;
    }
  return p;
}

void HpglClosePolygon(HpglState& s) {
  if (!s.polygon.empty() && !s.penDown) s.drawnClosure.back() = false;
}

void HpglWindow(Canvas& c, const HpglState& s) {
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
        if (s.polygon[i].size() < 2) continue;
        figs.push_back(s.polygon[i]);
        closed.push_back(s.drawnClosure[i]);
      }
      StrokePaint(c, figs, closed, s.penWidth, s.pen);
    }
  } else if (op == "PW") {
    s.penWidth = (v.empty() ? 0.35 : v[0]) * c.rule->resolution / 25.4;
  } else if (op == "FT") {
    s.fill = HpglFillType(s, v, false);
  } else if (op == "SV") {
    s.pen = HpglFillType(s, v, true);
  } else if (op == "PC") {
    if (v.size() >= 4) {
      const unsigned long rgb = static_cast<unsigned long>(v[1]) | static_cast<unsigned long>(v[2]) << 8 |
                                static_cast<unsigned long>(v[3]) << 16;
      s.fill.kind = s.pen.kind = Paint::kColour;
      s.fill.rgb = s.pen.rgb = rgb;
    }
  } else if (op == "IW") {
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
    const long per = 7200 / std::max<long>(place.resolution, 1);
    const long x0 = place.x / per, y = place.y / per;
    const Bytes& row = d.rows[r];
    Paint black, white;
    white.grey = 255;
    for (size_t i = 0; i < row.size() * 8; ++i)
      c.Set(x0 + static_cast<long>(i), y, ((row[i / 8] >> (7 - i % 8)) & 1) != 0 ? black : white);
  }
}

// ---- PCL XL ---------------------------------------------------------------

double Attr(const XlOp& op, uint8_t id, size_t k = 0, double otherwise = 0) {
  const XlAttr* a = XlFind(op, id);
  return a != nullptr && a->values.size() > k ? a->values[k] : otherwise;
}

struct XlState {
  Paint brush, pen;
  double penWidth = 1;
  bool winding = true;
  std::vector<Figure> path;
  std::vector<bool> closed;
  Pt cursor{0, 0};
  std::vector<unsigned long> palette;
  int space = 1;
  std::map<long, Paint> patterns;
  // the image being read
  long imgW = 0, imgH = 0, dstW = 0, dstH = 0, depth = 0, mapping = 0;
  Pt imgAt{0, 0};
  std::vector<std::vector<uint8_t>> imgRows;
  // the pattern being read
  long patW = 0, patH = 0, patDstW = 0, patDstH = 0, patId = 0, patDepth = 0;
  std::vector<std::vector<uint8_t>> patRows;
};

std::vector<uint8_t> UnpackBits(const std::vector<uint8_t>& data, size_t& i, size_t want) {
  std::vector<uint8_t> out;
  while (i < data.size() && out.size() < want) {
    const int n = static_cast<int8_t>(data[i++]);
    if (n >= 0) {
      for (int k = 0; k <= n && i < data.size(); ++k) out.push_back(data[i++]);
    } else if (n != -128 && i < data.size()) {
      for (int k = 0; k < 1 - n; ++k) out.push_back(data[i]);
      ++i;
    }
  }
  return out;
}

unsigned long PixelRgb(const XlState& s, const std::vector<uint8_t>& row, long x, long depth, long mapping, int space) {
  unsigned long index = 0;
  const long bits = depth == 0 ? 1 : depth == 1 ? 4 : 8;
  if (mapping == 1) {
    if (bits == 1) index = (row[static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1;
    else if (bits == 4) index = (row[static_cast<size_t>(x / 2)] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
    else index = row[static_cast<size_t>(x)];
    return index < s.palette.size() ? s.palette[index] : 0;
  }
  if (space == 2) return row[static_cast<size_t>(x * 3)] | row[static_cast<size_t>(x * 3 + 1)] << 8 | static_cast<unsigned long>(row[static_cast<size_t>(x * 3 + 2)]) << 16;
  const unsigned long g = row[static_cast<size_t>(x)];
  return g | g << 8 | g << 16;
}

Paint GreyOrColour(const Canvas& c, unsigned long rgb) {
  Paint p;
  if (c.rule->colour) {
    p.kind = Paint::kColour;
    p.rgb = rgb;
  } else {
    p.grey = static_cast<int>(rgb & 0xFF);
  }
  return p;
}

void XlSource(const Canvas& c, XlState& s, const XlOp& op, Paint& target) {
  if (XlFind(op, 0x04) != nullptr || XlFind(op, 0x05) != nullptr) {
    target.kind = Paint::kNone;
  } else if (const XlAttr* g = XlFind(op, 0x09)) {
    const unsigned long v = static_cast<unsigned long>(g->values[0]);
    target = GreyOrColour(c, v | v << 8 | v << 16);
  } else if (const XlAttr* rgb = XlFind(op, 0x0B)) {
    if (rgb->values.size() >= 3)
      target = GreyOrColour(c, static_cast<unsigned long>(rgb->values[0]) | static_cast<unsigned long>(rgb->values[1]) << 8 |
                                   static_cast<unsigned long>(rgb->values[2]) << 16);
  } else if (XlFind(op, 0x08) != nullptr) {
    auto it = s.patterns.find(static_cast<long>(Attr(op, 0x08)));
    if (it != s.patterns.end()) target = it->second;
    else target = Paint{};
  }
}

void XlDrawImage(Canvas& c, const XlState& s) {
  if (s.imgW <= 0 || s.imgH <= 0 || s.dstW <= 0 || s.dstH <= 0) return;
  for (long y = 0; y < s.dstH; ++y) {
    const long sy = y * s.imgH / s.dstH;
    if (sy >= static_cast<long>(s.imgRows.size())) break;
    for (long x = 0; x < s.dstW; ++x) {
      const long sx = x * s.imgW / s.dstW;
      const unsigned long rgb = PixelRgb(s, s.imgRows[static_cast<size_t>(sy)], sx, s.depth, s.mapping, s.space);
      Paint p = GreyOrColour(c, rgb);
      if (!c.rule->colour) p.grey = static_cast<int>((5 * (rgb & 0xFF) + 9 * ((rgb >> 8) & 0xFF) + 2 * ((rgb >> 16) & 0xFF)) >> 4);
      c.Set(static_cast<long>(s.imgAt.x) + x, static_cast<long>(s.imgAt.y) + y, p);
    }
  }
}

void XlEndPattern(const Canvas& c, XlState& s) {
  Paint p;
  p.kind = Paint::kPattern;
  const long dw = s.patDstW > 0 ? s.patDstW : s.patW, dh = s.patDstH > 0 ? s.patDstH : s.patH;
  p.side = std::max(dw, dh);
  p.cell.assign(static_cast<size_t>(p.side * p.side), 0);
  for (long y = 0; y < p.side && dh > 0 && dw > 0; ++y)
    for (long x = 0; x < p.side; ++x) {
      const long sy = (y % dh) * s.patH / dh, sx = (x % dw) * s.patW / dw;
      if (sy >= static_cast<long>(s.patRows.size())) continue;
      const unsigned long rgb = PixelRgb(s, s.patRows[static_cast<size_t>(sy)], sx, s.patDepth, 1, s.space);
      p.cell[static_cast<size_t>(y * p.side + x)] = c.rule->colour ? (rgb & 0xFFFFFF) != 0xFFFFFF : (rgb & 0xFF) < 128;
    }
  s.patterns[s.patId] = p;
}

void XlReadRows(const XlOp& op, long width, long depth, long mapping, int space, std::vector<std::vector<uint8_t>>& rows) {
  const long bits = mapping == 1 ? (depth == 0 ? 1 : depth == 1 ? 4 : 8) : (space == 2 ? 24 : 8);
  const size_t stride = static_cast<size_t>((bits * width + 31) / 32 * 4);
  const long count = static_cast<long>(Attr(op, 0x63));
  const bool packed = Attr(op, 0x65) == 1;
  size_t i = 0;
  for (long r = 0; r < count; ++r) {
    std::vector<uint8_t> row;
    if (packed) {
      row = UnpackBits(op.data, i, stride);
    } else {
      row.assign(op.data.begin() + static_cast<long>(std::min(i, op.data.size())),
                 op.data.begin() + static_cast<long>(std::min(i + stride, op.data.size())));
      i += stride;
    }
    row.resize(stride, 0);
    rows.push_back(row);
  }
}

void XlOperatorOn(Canvas& c, XlState& s, const XlOp& op, std::set<std::string>& unknown) {
  switch (op.op) {
    case 0x63: XlSource(c, s, op, s.brush); break;       // SetBrushSource
    case 0x79: XlSource(c, s, op, s.pen); break;         // SetPenSource
    case 0x7A: s.penWidth = Attr(op, 0x4B, 0, 1); break;  // SetPenWidth
    case 0x6E: s.winding = Attr(op, 0x46) == 0; break;   // SetFillMode
    case 0x6A:                                           // SetColorSpace
      s.space = static_cast<int>(Attr(op, 0x03, 0, 1));
      s.palette.clear();
      if (const XlAttr* data = XlFind(op, 0x06)) {
        const size_t per = s.space == 2 ? 3 : 1;
        for (size_t i = 0; i + per <= data->values.size(); i += per) {
          const unsigned long r = static_cast<unsigned long>(data->values[i]);
          s.palette.push_back(per == 3 ? r | static_cast<unsigned long>(data->values[i + 1]) << 8 |
                                             static_cast<unsigned long>(data->values[i + 2]) << 16
                                       : r | r << 8 | r << 16);
        }
      }
      break;
    case 0x85: s.path.clear(); s.closed.clear(); break;  // NewPath
    case 0x6B:                                           // SetCursor
      s.cursor = {Attr(op, 0x4C, 0), Attr(op, 0x4C, 1)};
      s.path.push_back({s.cursor});
      s.closed.push_back(false);
      break;
    case 0x9B:
    case 0x93: {  // LinePath, BezierPath
      std::vector<Pt> pts;
      for (size_t i = 0; i + 3 < op.data.size(); i += 4)
        pts.push_back({static_cast<double>(static_cast<int16_t>(op.data[i] | op.data[i + 1] << 8)),
                       static_cast<double>(static_cast<int16_t>(op.data[i + 2] | op.data[i + 3] << 8))});
      if (s.path.empty()) s.path.push_back({s.cursor}), s.closed.push_back(false);
      if (op.op == 0x9B) {
        for (const Pt& p : pts) s.path.back().push_back(p);
      } else {
        for (size_t i = 0; i + 2 < pts.size(); i += 3) Bezier(s.path.back(), s.path.back().back(), pts[i], pts[i + 1], pts[i + 2]);
      }
      break;
    }
    case 0x84: if (!s.closed.empty()) s.closed.back() = true; break;  // CloseSubPath
    case 0x86:                                                         // PaintPath
      FillPaint(c, s.path, s.winding, s.brush);
      StrokePaint(c, s.path, s.closed, s.penWidth, s.pen);
      break;
    case 0xA0: {  // RectanglePath
      const double l = Attr(op, 0x42, 0), t = Attr(op, 0x42, 1), r = Attr(op, 0x42, 2), b = Attr(op, 0x42, 3);
      s.path.push_back({{l, t}, {r, t}, {r, b}, {l, b}});
      s.closed.push_back(true);
      break;
    }
    case 0x9F: {  // Rectangle
      const double l = Attr(op, 0x42, 0), t = Attr(op, 0x42, 1), r = Attr(op, 0x42, 2), b = Attr(op, 0x42, 3);
      FillPaint(c, {{{l, t}, {r, t}, {r, b}, {l, b}}}, true, s.brush);
      break;
    }
    case 0x62: {  // SetClipReplace: the current path's interior
      std::vector<uint8_t> mask(static_cast<size_t>(c.page.width * c.page.height), 0);
      FillFigures(s.path, true, c.page.width, c.page.height, [&](long x, long y) { mask[static_cast<size_t>(y * c.page.width + x)] = 1; });
      c.clipMask = std::move(mask);
      break;
    }
    case 0x69: c.clipMask.clear(); break;  // SetClipToPage
    case 0xB0:                             // BeginImage
      s.imgW = static_cast<long>(Attr(op, 0x6C));
      s.imgH = static_cast<long>(Attr(op, 0x6B));
      s.dstW = static_cast<long>(Attr(op, 0x67, 0));
      s.dstH = static_cast<long>(Attr(op, 0x67, 1));
      s.depth = static_cast<long>(Attr(op, 0x62));
      s.mapping = static_cast<long>(Attr(op, 0x64));
      s.imgAt = s.cursor;
      s.imgRows.clear();
      break;
    case 0xB1: XlReadRows(op, s.imgW, s.depth, s.mapping, s.space, s.imgRows); break;
    case 0xB2: XlDrawImage(c, s); break;
    case 0xB3:  // BeginRastPattern
      s.patW = static_cast<long>(Attr(op, 0x6C));
      s.patH = static_cast<long>(Attr(op, 0x6B));
      s.patDstW = static_cast<long>(Attr(op, 0x67, 0));
      s.patDstH = static_cast<long>(Attr(op, 0x67, 1));
      s.patId = static_cast<long>(Attr(op, 0x69));
      s.patDepth = static_cast<long>(Attr(op, 0x62));
      s.patRows.clear();
      break;
    case 0xB4: XlReadRows(op, s.patW, s.patDepth, 1, s.space, s.patRows); break;
    case 0xB5: XlEndPattern(c, s); break;
    case 0x7F: case 0x7B: case 0x78: case 0x7C: case 0x71: case 0x72: case 0x73: case 0x70: case 0x41: case 0x42: case 0x48:
    case 0x49: case 0x47: case 0x74: case 0x75: case 0x76: case 0x77: case 0x60: case 0x61: case 0x58:
      break;  // clip mode, ROP, transparencies, caps and joins (drawn round), dashes (drawn solid), session and page state
    default: unknown.insert(XlOperatorName(op.op).empty() ? std::to_string(op.op) : XlOperatorName(op.op));
  }
}

Canvas NewCanvas(long width, long height, const InkRule& rule) {
  Canvas c;
  c.page.width = width;
  c.page.height = height;
  c.page.ink.assign(static_cast<size_t>(width * height), 0);
  c.rule = &rule;
  c.Reset();
  return c;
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
      if (item.text.rfind("ESC*b", 0) == 0 && item.text.back() == 'W' && block < d.blocks.size()) {
        DrawBlock(c, d, d.blocks[block++]);
        drawn = true;
      } else if (item.text.rfind("ESC*c", 0) == 0 && item.text.back() == 'G') {
        patternId = std::strtol(item.text.c_str() + 5, nullptr, 10);
      } else if (item.text.rfind("ESC*c", 0) == 0 && item.text.back() == 'W') {
        s.patterns[patternId] = UserPattern(item.data, rule.resolution);
      }
    } else if (item.kind == PclKind::Text && item.text.find("<FF>") != std::string::npos && drawn) {
      pages.push_back(c.page);
      c = NewCanvas(width, height, rule);
      s = HpglState{};
      drawn = false;
    }
  }
  if (drawn) pages.push_back(c.page);
  for (const std::string& u : unknown) problems.push_back("HP-GL/2 " + u + " not drawn");
  return pages;
}

std::vector<InkPage> RasterXlJob(const XlDecoded& d, long width, long height, const InkRule& rule,
                                 std::vector<std::string>& problems) {
  std::vector<InkPage> pages;
  Canvas c = NewCanvas(width, height, rule);
  XlState s;
  std::set<std::string> unknown;
  for (const XlOp& op : d.ops) {
    if (op.op == 0x43) {  // BeginPage
      c = NewCanvas(width, height, rule);
      const auto patterns = s.patterns;
      s = XlState{};
      s.patterns = patterns;
    } else if (op.op == 0x44) {  // EndPage
      pages.push_back(c.page);
    } else {
      XlOperatorOn(c, s, op, unknown);
    }
  }
  for (const std::string& u : unknown) problems.push_back("PCL XL " + u + " not drawn");
  return pages;
}

long InkNotNear(const InkPage& a, const InkPage& b, const InkPage* skip, std::vector<std::string>& first, size_t limit,
                long radius) {
  long count = 0;
  for (long y = 0; y < a.height; ++y) {
    for (long x = 0; x < a.width; ++x) {
      if (!a.At(x, y) || (skip != nullptr && skip->At(x, y))) continue;
      bool near = false;
      for (long dy = -radius; dy <= radius && !near; ++dy)
        for (long dx = -radius; dx <= radius && !near; ++dx) near = b.At(x + dx, y + dy);
      if (near) continue;
      if (first.size() < limit) first.push_back(std::to_string(x) + "," + std::to_string(y));
      ++count;
    }
  }
  return count;
}
