// The PCL XL half of the rasteriser: paths painted with brush and pen,
// rectangles, clips, raster patterns and images scaled to their destination.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "tests/tvrprint_vector/vecraster.h"
#include "tests/tvrprint_vector/vecraster_impl.h"

using namespace vecraster;

namespace {

// ---- PCL XL ---------------------------------------------------------------

double Attr(const XlOp& op, uint8_t id, size_t k = 0, double otherwise = 0) {
  const XlAttr* a = XlFind(op, id);
  // A missing attribute and one with too few values both give `otherwise`, so callers need no
  // check of their own.
  return a != nullptr && a->values.size() > k ? a->values[k] : otherwise;
}

// Lives for one page: RasterXlJob resets it at BeginPage and carries over only `patterns`. `path`
// and `closed` grow in step, one flag per figure. The image and pattern fields are filled by their
// begin operator, then by the row reads, and used by the end operator.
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

// Run-length decoding of one row; `i` moves on through the shared data, so the next call continues
// where this row stopped. A last run may overshoot `want`, and the caller trims it.
std::vector<uint8_t> UnpackBits(const std::vector<uint8_t>& data, size_t& i, size_t want) {
  std::vector<uint8_t> out;
  while (i < data.size() && out.size() < want) {
    const int n = static_cast<int8_t>(data[i++]);
    // A count byte n of 0 or more copies n + 1 bytes, so 2 copies three; a negative one repeats
    // the next byte 1 - n times, so 0xFE (-2) gives three. -128 does nothing and takes no data
    // byte.
    if (n >= 0) {
      for (int k = 0; k <= n && i < data.size(); ++k) out.push_back(data[i++]);
    } else if (n != -128 && i < data.size()) {
      for (int k = 0; k < 1 - n; ++k) out.push_back(data[i]);
      ++i;
    }
  }
  return out;
}

// Returns the colour with red in the low byte. It indexes `row` unchecked, so the row must already
// have the full stride, as XlReadRows makes it.
unsigned long PixelRgb(const XlState& s, const std::vector<uint8_t>& row, long x, long depth, long mapping, int space) {
  unsigned long index = 0;
  const long bits = depth == 0 ? 1 : depth == 1 ? 4 : 8;
  if (mapping == 1) {
    // The leftmost pixel sits in the highest bits: at 1 bit, x = 10 is byte 1 shifted right by 5;
    // at 4 bits an even x is the upper half.
    if (bits == 1) index = (row[static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1;
    else if (bits == 4) index = (row[static_cast<size_t>(x / 2)] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
    else index = row[static_cast<size_t>(x)];
    // An index beyond the palette reads as black.
    return index < s.palette.size() ? s.palette[index] : 0;
  }
  if (space == 2) return row[static_cast<size_t>(x * 3)] | row[static_cast<size_t>(x * 3 + 1)] << 8 | static_cast<unsigned long>(row[static_cast<size_t>(x * 3 + 2)]) << 16;
  const unsigned long g = row[static_cast<size_t>(x)];
  return g | g << 8 | g << 16;
}

// On a monochrome page only the low byte is kept as the grey, which is exact when the three parts
// are equal; for real colours the caller must work out the grey itself.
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

// Sets brush or pen from whichever source attribute the operator carries; with none of them, or
// with fewer than three colour values, `target` stays as it was.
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
    // The pattern is copied into the brush or pen, so redefining the id later does not change a
    // source already selected. An unknown id paints solid black, the default Paint.
    auto it = s.patterns.find(static_cast<long>(Attr(op, 0x08)));
    if (it != s.patterns.end()) target = it->second;
    else target = Paint{};
  }
}

void XlDrawImage(Canvas& c, const XlState& s) {
  // Zero sizes must stop here, since the destination size divides below.
  if (s.imgW <= 0 || s.imgH <= 0 || s.dstW <= 0 || s.dstH <= 0) return;
  for (long y = 0; y < s.dstH; ++y) {
    // Nearest source row by integer scaling: with 100 rows drawn 300 high, y = 299 takes row 99.
    // Drawing stops at the first row that was not read.
    const long sy = y * s.imgH / s.dstH;
    if (sy >= static_cast<long>(s.imgRows.size())) break;
    for (long x = 0; x < s.dstW; ++x) {
      const long sx = x * s.imgW / s.dstW;
      const unsigned long rgb = PixelRgb(s, s.imgRows[static_cast<size_t>(sy)], sx, s.depth, s.mapping, s.space);
      Paint p = GreyOrColour(c, rgb);
      // Weights of 5, 9 and 2 sixteenths for red, green and blue replace the low-byte grey: white
      // stays 255 and pure red becomes 1275 >> 4 = 79.
      if (!c.rule->colour) p.grey = static_cast<int>((5 * (rgb & 0xFF) + 9 * ((rgb >> 8) & 0xFF) + 2 * ((rgb >> 16) & 0xFF)) >> 4);
      // Set applies the clip, and a white pixel clears ink already there, so the image covers what
      // lies beneath it.
      c.Set(static_cast<long>(s.imgAt.x) + x, static_cast<long>(s.imgAt.y) + y, p);
    }
  }
}

void XlEndPattern(const Canvas& c, XlState& s) {
  Paint p;
  p.kind = Paint::kPattern;
  // Without a destination size the pattern keeps its source size.
  const long dw = s.patDstW > 0 ? s.patDstW : s.patW, dh = s.patDstH > 0 ? s.patDstH : s.patH;
  // Paint holds a square cell, so the longer side is used and the shorter one repeats: an 8 x 4
  // pattern fills rows 4 to 7 with rows 0 to 3 again.
  p.side = std::max(dw, dh);
  p.cell.assign(static_cast<size_t>(p.side * p.side), 0);
  for (long y = 0; y < p.side && dh > 0 && dw > 0; ++y)
    for (long x = 0; x < p.side; ++x) {
      const long sy = (y % dh) * s.patH / dh, sx = (x % dw) * s.patW / dw;
      if (sy >= static_cast<long>(s.patRows.size())) continue;
      const unsigned long rgb = PixelRgb(s, s.patRows[static_cast<size_t>(sy)], sx, s.patDepth, 1, s.space);
      // The cell holds ink, not colour, so it is decided here: below 128 inks on a monochrome
      // page, anything but white on a colour one.
      p.cell[static_cast<size_t>(y * p.side + x)] = c.rule->colour ? (rgb & 0xFFFFFF) != 0xFFFFFF : (rgb & 0xFF) < 128;
    }
  s.patterns[s.patId] = p;
}

void XlReadRows(const XlOp& op, long width, long depth, long mapping, int space, std::vector<std::vector<uint8_t>>& rows) {
  const long bits = mapping == 1 ? (depth == 0 ? 1 : depth == 1 ? 4 : 8) : (space == 2 ? 24 : 8);
  // Rows are padded to whole 4 bytes: 100 pixels of 1 bit take 16 bytes, 10 pixels of 24 bits take
  // 32.
  const size_t stride = static_cast<size_t>((bits * width + 31) / 32 * 4);
  const long count = static_cast<long>(Attr(op, 0x63));
  const bool packed = Attr(op, 0x65) == 1;
  size_t i = 0;
  for (long r = 0; r < count; ++r) {
    std::vector<uint8_t> row;
    if (packed) {
      row = UnpackBits(op.data, i, stride);
    } else {
      // Both ends are held to the data size, so short data gives a short or empty row rather than
      // a read past the end.
      row.assign(op.data.begin() + static_cast<long>(std::min(i, op.data.size())),
                 op.data.begin() + static_cast<long>(std::min(i + stride, op.data.size())));
      i += stride;
    }
    // Fills a short row with zeros and cuts a packed run that overshot, so PixelRgb can index any
    // pixel of the width.
    row.resize(stride, 0);
    // Rows are appended, so one image or pattern may arrive over several read operators; the begin
    // operator empties the list.
    rows.push_back(row);
  }
}

void XlOperatorOn(Canvas& c, XlState& s, const XlOp& op, std::set<std::string>& unknown) {
  switch (op.op) {
    case 0x63: XlSource(c, s, op, s.brush); break;       // SetBrushSource
    case 0x79: XlSource(c, s, op, s.pen); break;         // SetPenSource
    case 0x7A: s.penWidth = Attr(op, 0x4B, 0, 1); break;  // SetPenWidth
    // A missing mode reads as 0 and so selects the winding rule.
    case 0x6E: s.winding = Attr(op, 0x46) == 0; break;   // SetFillMode
    case 0x6A:                                           // SetColorSpace
      s.space = static_cast<int>(Attr(op, 0x03, 0, 1));
      // The old palette goes even when the operator brings no new one.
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
      // Each cursor move starts a new open figure whose first point is the cursor.
      s.path.push_back({s.cursor});
      s.closed.push_back(false);
      break;
    case 0x9B:
    case 0x93: {  // LinePath, BezierPath
      std::vector<Pt> pts;
      // Points are pairs of signed 16-bit values, low byte first, so F6 FF is -10; they are taken
      // as absolute positions.
      for (size_t i = 0; i + 3 < op.data.size(); i += 4)
        pts.push_back({static_cast<double>(static_cast<int16_t>(op.data[i] | op.data[i + 1] << 8)),
                       static_cast<double>(static_cast<int16_t>(op.data[i + 2] | op.data[i + 3] << 8))});
      if (s.path.empty()) s.path.push_back({s.cursor}), s.closed.push_back(false);
      if (op.op == 0x9B) {
        for (const Pt& p : pts) s.path.back().push_back(p);
      } else {
        // Three points make one curve, which starts at the figure's last point; one or two left
        // over are ignored.
        for (size_t i = 0; i + 2 < pts.size(); i += 3) Bezier(s.path.back(), s.path.back().back(), pts[i], pts[i + 1], pts[i + 2]);
      }
      break;
    }
    case 0x84: if (!s.closed.empty()) s.closed.back() = true; break;  // CloseSubPath
    case 0x86:                                                         // PaintPath
      // The fill goes first so that the outline lies on top. The path is kept, and a later
      // operator can paint it again or clip to it.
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
      // Painted at once with the brush alone; the current path is neither used nor changed, unlike
      // RectanglePath above.
      FillPaint(c, {{{l, t}, {r, t}, {r, b}, {l, b}}}, true, s.brush);
      break;
    }
    case 0x62: {  // SetClipReplace: the current path's interior
      // An empty path leaves a mask of zeros, which blocks all painting, whereas an empty
      // `clipMask` means no path clip.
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
      // The position is fixed here, so later cursor moves do not shift the image.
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
    // An operator without a name is reported by its number, and the set keeps repeats to one
    // entry.
    default: unknown.insert(XlOperatorName(op.op).empty() ? std::to_string(op.op) : XlOperatorName(op.op));
  }
}

}  // namespace

std::vector<InkPage> RasterXlJob(const XlDecoded& d, long width, long height, const InkRule& rule,
                                 std::vector<std::string>& problems) {
  std::vector<InkPage> pages;
  Canvas c = NewCanvas(width, height, rule);
  XlState s;
  std::set<std::string> unknown;
  for (const XlOp& op : d.ops) {
    if (op.op == 0x43) {  // BeginPage
      c = NewCanvas(width, height, rule);
      // Copied out before the reset, so patterns defined on one page can still be selected on the
      // next.
      const auto patterns = s.patterns;
      s = XlState{};
      s.patterns = patterns;
    } else if (op.op == 0x44) {  // EndPage
      // A page is delivered only at its EndPage, as a copy of the canvas.
      pages.push_back(c.page);
    } else {
      XlOperatorOn(c, s, op, unknown);
    }
  }
  for (const std::string& u : unknown) problems.push_back("PCL XL " + u + " not drawn");
  return pages;
}

