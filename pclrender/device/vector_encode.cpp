// PE numbers, one-bit row shifts and the cut of figures to the box the vector
// encodings can hold (see vector_encode.h).
#include "pclrender/device/vector_encode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Maps the sign into the lowest bit, then sends base-64 digits from the low end. For 100 the
// mapped value is 200: the first digit is 200 & 63 = 8, sent as 71, and the rest is 3, sent as
// 194.
size_t EncodePeNumber(LONG value, char* text) {
  // Adding 1 before negating keeps the lowest LONG from overflowing; the 3 makes up for it, so -5
  // gives 2 * 4 + 3 = 11.
  ULONG zig = value >= 0 ? 2u * static_cast<ULONG>(value) : 2u * static_cast<ULONG>(-(value + 1)) + 3u;
  // Bounds the loop to three digits. Magnitudes above 32767 do not survive this, so callers cut
  // figures to the box first.
  zig &= 0xFFFF;
  size_t n = 0;
  // Leading digits fall in 63 .. 126 and the closing one in 191 .. 254, so the ranges never meet
  // and a reader can tell where the number ends.
  while (zig >= 64) {
    text[n++] = static_cast<char>(63 + (zig & 63));
    zig >>= 6;
  }
  text[n++] = static_cast<char>(static_cast<unsigned char>(191 + zig));
  return n;
}

void ShiftRowBits(BYTE* dst, const BYTE* src, UINT shift, size_t count, size_t srcBytes, BOOL invert) {
  size_t at = 0;
  // A shift of 11 starts at src[1] with a shift of 3, so dst[0] takes src[1] << 3 and src[2] >> 5.
  if (shift >= 8) {
    at = 1;
    shift -= 8;
  }
  // Bits past the row read as 0 before the inversion, so with `invert` set they come out as 1.
  auto byteAt = [&](size_t i) -> UINT { return i < srcBytes ? src[i] : 0u; };
  for (size_t i = 0; i < count; ++i) {
    UINT v = byteAt(at + i) << shift;
    if (shift != 0) v |= byteAt(at + i + 1) >> (8 - shift);
    dst[i] = static_cast<BYTE>(invert ? ~v : v);
  }
}

// The edges count as inside, and an empty list answers true.
bool InsideVectorBox(const std::vector<VECPOINT>& points) {
  return std::all_of(points.begin(), points.end(), [](const VECPOINT& p) {
    return p.x >= kVectorBoxMin && p.x <= kVectorBoxMax && p.y >= kVectorBoxMin && p.y <= kVectorBoxMax;
  });
}

namespace {

// One side of the box: inside test and the crossing of a segment with it.
struct BoxSide {
  int axis;   // 0 x, 1 y
  LONG edge;
  bool keepBelow;
};

constexpr BoxSide kSides[4] = {
    {0, kVectorBoxMin, false}, {0, kVectorBoxMax, true}, {1, kVectorBoxMin, false}, {1, kVectorBoxMax, true}};

double Coord(const VECPOINT& p, int axis) { return axis == 0 ? p.x : p.y; }

bool Inside(const VECPOINT& p, const BoxSide& s) {
  const double c = Coord(p, s.axis);
  return s.keepBelow ? c <= s.edge : c >= s.edge;
}

// Called only when a and b lie on different sides of the edge, so cb - ca is never 0. From (15000,
// 0) to (17000, 100) against x = 16000, t is 0.5 and the point is (16000, 50).
VECPOINT Crossing(const VECPOINT& a, const VECPOINT& b, const BoxSide& s) {
  const double ca = Coord(a, s.axis), cb = Coord(b, s.axis);
  const double t = (s.edge - ca) / (cb - ca);
  const double ox = a.x + t * (static_cast<double>(b.x) - a.x);
  const double oy = a.y + t * (static_cast<double>(b.y) - a.y);
  // The coordinate on the cut axis is then overwritten with the edge itself, so rounding cannot
  // leave the point outside this side.
  VECPOINT p{static_cast<LONG>(std::lround(ox)), static_cast<LONG>(std::lround(oy))};
  (s.axis == 0 ? p.x : p.y) = s.edge;
  return p;
}

}  // namespace

std::vector<VECPOINT> ClipPolygonToVectorBox(const std::vector<VECPOINT>& points) {
  std::vector<VECPOINT> poly = points;
  for (const BoxSide& side : kSides) {
    if (poly.empty()) break;
    std::vector<VECPOINT> next;
    for (size_t i = 0; i < poly.size(); ++i) {
      const VECPOINT& cur = poly[i];
      // Point 0 is paired with the last point, which closes the polygon.
      const VECPOINT& prev = poly[(i + poly.size() - 1) % poly.size()];
      const bool curIn = Inside(cur, side), prevIn = Inside(prev, side);
      // The crossing goes in before `cur` to keep the outline's order: an entering edge adds both
      // points, a leaving edge only the crossing.
      if (curIn != prevIn) next.push_back(Crossing(prev, cur, side));
      if (curIn) next.push_back(cur);
    }
    poly.swap(next);
  }
  return poly;
}

namespace {

// Liang-Barsky cut of one segment; false when nothing of it is inside.
bool ClipSegment(VECPOINT& a, VECPOINT& b) {
  double t0 = 0, t1 = 1;
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(a.x) - kVectorBoxMin, kVectorBoxMax - static_cast<double>(a.x),
                       static_cast<double>(a.y) - kVectorBoxMin, kVectorBoxMax - static_cast<double>(a.y)};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side, so it is either wholly beyond it or not limited by
    // it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    // A negative p means the segment enters across this side and raises t0; a positive one means
    // it leaves and lowers t1. From x = 15000 to 17000 the right side gives r = 1000 / 2000, so t1
    // becomes 0.5.
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  // `a` is overwritten before `b` is worked out, and both need the old start.
  const VECPOINT s = a;
  a = VECPOINT{static_cast<LONG>(std::lround(s.x + t0 * dx)), static_cast<LONG>(std::lround(s.y + t0 * dy))};
  b = VECPOINT{static_cast<LONG>(std::lround(s.x + t1 * dx)), static_cast<LONG>(std::lround(s.y + t1 * dy))};
  return true;
}

}  // namespace

std::vector<std::vector<VECPOINT>> ClipPolylineToVectorBox(const std::vector<VECPOINT>& points) {
  std::vector<std::vector<VECPOINT>> pieces;
  std::vector<VECPOINT> piece;
  for (size_t i = 1; i < points.size(); ++i) {
    VECPOINT a = points[i - 1], b = points[i];
    // Taken before ClipSegment moves `b`: an end outside the box means the piece stops at the
    // border.
    const bool whole = InsideVectorBox({b});
    if (!ClipSegment(a, b)) {
      if (piece.size() >= 2) pieces.push_back(piece);
      piece.clear();
      continue;
    }
    // Continues the running piece when the cut start is its last point; after a miss or a border
    // stop the piece is empty and a new one begins.
    if (piece.empty() || piece.back().x != a.x || piece.back().y != a.y) {
      if (piece.size() >= 2) pieces.push_back(piece);
      piece.assign(1, a);
    }
    piece.push_back(b);
    if (!whole) {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  if (piece.size() >= 2) pieces.push_back(piece);
  return pieces;
}

void FlattenBezier(VECPOINT p0, VECPOINT p1, VECPOINT p2, VECPOINT p3, std::vector<VECPOINT>& out) {
  const double span = std::hypot(static_cast<double>(p1.x) - p0.x, static_cast<double>(p1.y) - p0.y) +
                      std::hypot(static_cast<double>(p2.x) - p1.x, static_cast<double>(p2.y) - p1.y) +
                      std::hypot(static_cast<double>(p3.x) - p2.x, static_cast<double>(p3.y) - p2.y);
  // The control polygon is at least as long as the curve, so it bounds the step length: a span of
  // 100 gives 25 steps. Coinciding points still give one step, and the last step has t = 1, which
  // lands exactly on p3.
  const int steps = static_cast<int>(std::clamp(span / 4.0, 1.0, 4096.0));
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps, u = 1 - t;
    const double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
    const double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
    out.push_back(VECPOINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))});
  }
}
