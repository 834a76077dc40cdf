// Drawing into a context's bitmap: pixels, lines with the pen and the mix of
// SetROP2, rectangles, polygons and ellipses filled with the brush, and the
// blits (PatBlt, BitBlt, StretchBlt, StretchDIBits) through the ROP3 codes,
// with monochrome and colour converted as Windows converts them.
#include <algorithm>
#include <cstdlib>

#include "engine/engine.h"
#include "gdi/gdiobj.h"
#include "win/window.h"

namespace {

// Draws by building a Canvas, which finds the context's bitmap and clip box, loads a DIB section's
// bits and writes them back when it goes. Lines and filled shapes end in Plot, and blits in Blit;
// both mix colours through EngRop3. Pen, brush, origin, mix mode and current position are read
// from the shared context state. FillRect, FrameRect, DrawEdge and StretchDIBits are built on the
// blits, so they change that state for a moment or use a temporary memory context.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// One drawing call's view of its context: the target, the clip box and the
// origin; the DIB section's bits are kept in step at the end.
struct Canvas {
  tvr::GdiDc* dc = nullptr;
  // Holding the picture also raises its use count, which keeps Recycle from taking the pixels
  // while they are drawn on.
  std::shared_ptr<tvr::GdiBitmap> b;
  // In device coordinates and within the bitmap, so a point that passes In is a valid index for
  // At.
  RECT clip{};
  bool figures = false;  // the clip is a path's figures within `clip`
  // The order of the members matters: dc is set first, as b is found through it.
  explicit Canvas(HDC h) : dc(tvr::GdiDcOf(h)), b(tvr::GdiTarget(dc)) {
    if (b) {
      clip = tvr::GdiClipBox(dc, *b);
      figures = dc->s.clipped && !dc->s.clipFigures.empty();
      // Loaded before drawing so that what the program wrote into the bits is kept; otherwise the
      // write-back at the end would cover it.
      tvr::GdiLoadDib(*b);
    }
  }
  ~Canvas() {
    if (b) tvr::GdiSyncDib(*b);
  }
  bool ok() const { return dc != nullptr && b != nullptr; }
  bool In(int x, int y) const {
    return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom &&
           (!figures || tvr::GdiClipFiguresHold(dc, x, y));
  }
  // Does no range check; test the point with In first.
  COLORREF& At(int x, int y) { return b->pixels[static_cast<size_t>(y) * static_cast<size_t>(b->width) + static_cast<size_t>(x)]; }
  // A colour as the target takes it.
  COLORREF Take(COLORREF c) const { return b->mono ? tvr::GdiToMono(c & 0xFFFFFF) : (c & 0xFFFFFF); }
  // Logical to device coordinates.
  int X(int x) const { return x + dc->s.origin.x; }
  int Y(int y) const { return y + dc->s.origin.y; }
};

// The brush's colour at device pixel (x, y); false for a null brush.
bool BrushAt(const tvr::GdiObject& brush, const Canvas& c, int x, int y, COLORREF* out) {
  switch (brush.brush.lbStyle) {
    case BS_SOLID: *out = c.Take(brush.brush.lbColor); return true;
    case BS_HATCHED: {
      // The mask gives 0 to 7 on the left of the origin too: -1 & 7 is 7, so the 8 by 8 pattern
      // goes on without a seam.
      const int hx = (x - c.dc->s.brushOrg.x) & 7, hy = (y - c.dc->s.brushOrg.y) & 7;
      bool on = false;
      switch (brush.brush.lbHatch) {
        case HS_HORIZONTAL: on = hy == 0; break;
        case HS_VERTICAL: on = hx == 0; break;
        case HS_FDIAGONAL: on = hx == hy; break;
        case HS_BDIAGONAL: on = hx == 7 - hy; break;
        case HS_CROSS: on = hx == 0 || hy == 0; break;
        default: on = hx == hy || hx == 7 - hy; break;
      }
      // Between the hatch lines the background colour shows only in OPAQUE mode; otherwise false
      // tells FillPolygon to leave the pixel alone.
      if (on) *out = c.Take(brush.brush.lbColor);
      else if (c.dc->s.bkMode == OPAQUE) *out = c.Take(c.dc->s.back);
      else return false;
      return true;
    }
    case BS_PATTERN: {
      const tvr::GdiBitmap& p = *brush.pattern;
      // The remainder of a negative number is negative in C++: for width 8, -3 % 8 is -3, and
      // adding 8 gives column 5.
      const int px = ((x - c.dc->s.brushOrg.x) % p.width + p.width) % p.width;
      const int py = ((y - c.dc->s.brushOrg.y) % p.height + p.height) % p.height;
      const COLORREF v = p.pixels[static_cast<size_t>(py) * static_cast<size_t>(p.width) + static_cast<size_t>(px)];
      *out = p.mono ? c.Take(v == kWhite ? c.dc->s.back : c.dc->s.text) : c.Take(v);
      return true;
    }
    default: return false;
  }
}

// Points outside the clip are dropped here, so callers may pass points off the bitmap.
void Plot(Canvas& c, int x, int y, COLORREF pen, int rop2) {
  if (!c.In(x, y)) return;
  COLORREF& d = c.At(x, y);
  // The pen or brush colour goes in as the pattern operand, and the source is 0. The mask keeps
  // the top byte clear, which colour comparisons rely on.
  d = EngRop3(EngMixToRop3(static_cast<ULONG>(rop2)), pen, 0, d) & 0xFFFFFF;
}

// The pen's width as a square around each point of the line.
void PenPoint(Canvas& c, int x, int y, COLORREF colour, int width) {
  // Width 3 reaches from -1 to +1; an even width leans right and down, as 4 reaches from -1 to +2.
  const int half = (width - 1) / 2;
  for (int dy = 0; dy < width; ++dy) {
    for (int dx = 0; dx < width; ++dx) Plot(c, x - half + dx, y - half + dy, colour, c.dc->s.rop2);
  }
}

// A line from (x0, y0) to (x1, y1) in device coordinates, the last point left out.
void Line(Canvas& c, int x0, int y0, int x1, int y1) {
  auto pen = tvr::GdiGet(c.dc->s.pen, OBJ_PEN);
  if (!pen || pen->pen.lopnStyle == PS_NULL) return;
  const COLORREF colour = c.Take(pen->pen.lopnColor);
  // A pen of width 0 draws one pixel wide.
  const int width = std::max<int>(1, pen->pen.lopnWidth.x);
  // Bresenham's method, with dy kept negative so one error value serves all directions. From (0,
  // 0) to (3, 1) it starts at 3 - 1 = 2 and plots (0, 0), (1, 0) and (2, 1).
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy, step = 0;
  // Ends on reaching the last point, before plotting it. Joined sides thus plot a shared corner
  // once, which matters for inverting mixes, and a line of no length draws nothing.
  while (x0 != x1 || y0 != y1) {
    const int style = static_cast<int>(pen->pen.lopnStyle);
    // Dots are every other pixel, dashes six on and three off; other styles draw solid. The count
    // starts anew with each line.
    const bool on = style == PS_DOT ? (step % 2) == 0 : style == PS_DASH ? (step % 9) < 6 : true;
    if (on) PenPoint(c, x0, y0, colour, width);
    ++step;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    // Uses the error from before the x step, so both steps can happen in one round and give a
    // diagonal move.
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Fills pixel centres inside the polygon (alternate rule) with the brush;
// the polygon in device coordinates.
void FillPolygon(Canvas& c, const std::vector<POINT>& pts) {
  auto brush = tvr::GdiGet(c.dc->s.brush, OBJ_BRUSH);
  if (!brush || pts.size() < 3) return;
  LONG top = pts[0].y, bottom = pts[0].y;
  for (const POINT& p : pts) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  // Only rows inside the clip box are worked out, however tall the polygon is.
  for (LONG y = std::max<LONG>(top, c.clip.top); y < std::min<LONG>(bottom, c.clip.bottom); ++y) {
    std::vector<double> xs;
    for (size_t i = 0; i < pts.size(); ++i) {
      const POINT a = pts[i], b = pts[(i + 1) % pts.size()];
      // An edge counts from its upper end up to but not including its lower end. A corner between
      // two edges on one side is thus counted once, and a level edge not at all.
      if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) {
        // The crossing is taken at the middle of the pixel row, y + 0.5.
        xs.push_back(a.x + (y + 0.5 - a.y) * static_cast<double>(b.x - a.x) / static_cast<double>(b.y - a.y));
      }
    }
    std::sort(xs.begin(), xs.end());
    // Sorted crossings are taken in pairs, in and out, so overlapping parts of the figure are left
    // empty.
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Crossings at 2.0 and 5.0 fill pixels 2, 3 and 4; the right side is left out, so
      // neighbouring shapes do not overlap.
      for (LONG x = static_cast<LONG>(xs[i] + 0.5); x < static_cast<LONG>(xs[i + 1] + 0.5); ++x) {
        COLORREF colour = 0;
        if (c.In(x, y) && BrushAt(*brush, c, x, y, &colour)) Plot(c, x, y, colour, c.dc->s.rop2);
      }
    }
  }
}

// The source value of a blit at (sx, sy) of `src`, converted for the target.
COLORREF SourceFor(const Canvas& dst, const Canvas& src, int sx, int sy) {
  // Reads without a range check; Blit tests the point against the source's size first.
  const COLORREF v = src.b->pixels[static_cast<size_t>(sy) * static_cast<size_t>(src.b->width) + static_cast<size_t>(sx)];
  // Monochrome to colour: white becomes the target's background colour and black its text colour.
  if (src.b->mono && !dst.b->mono) return (v == kWhite ? dst.dc->s.back : dst.dc->s.text) & 0xFFFFFF;
  // Colour to monochrome: pixels of the source context's background colour become white, all
  // others black.
  if (!src.b->mono && dst.b->mono) return (v & 0xFFFFFF) == (src.dc->s.back & 0xFFFFFF) ? kWhite : 0;
  return v;
}

// A ROP3 code is a table of eight result bits indexed by pattern, source and destination. The
// source matters if the halves for source 1 and 0 differ: SRCCOPY, 0xCC, gives 0x33 against 0, and
// PATCOPY, 0xF0, gives 0x30 twice.
bool UsesSource(BYTE rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
// The same test for the pattern, on the high and low four bits: PATCOPY gives 0xF against 0,
// DSTINVERT, 0x55, gives 5 twice.
bool UsesPattern(BYTE rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }

// The blit of (x, y, w, h) from (sx, sy, sw, sh) of src (null: no source),
// each target pixel taking the source pixel it falls on.
BOOL Blit(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, DWORD rop) {
  Canvas dst(hdst);
  if (!dst.ok()) return FALSE;
  // The table index is in bits 16 to 23: SRCCOPY is 0x00CC0020, giving 0xCC.
  const BYTE rop3 = static_cast<BYTE>(rop >> 16);
  std::unique_ptr<Canvas> src;
  // The source is opened only for codes that read it, so PatBlt can pass a null context.
  if (UsesSource(rop3)) {
    src = std::make_unique<Canvas>(hsrc);
    if (!src->ok()) return FALSE;
  }
  auto brush = tvr::GdiGet(dst.dc->s.brush, OBJ_BRUSH);
  // A negative extent runs back from its origin: the origin pixel is the last.
  const int dx0 = dst.X(w < 0 ? x + w + 1 : x), dy0 = dst.Y(h < 0 ? y + h + 1 : y);
  const int aw = std::abs(w), ah = std::abs(h);
  // Two negative extents cancel out; only differing signs mirror the picture.
  const bool mirrorX = (w < 0) != (sw < 0), mirrorY = (h < 0) != (sh < 0);
  const int asw = std::abs(sw), ash = std::abs(sh);
  const int sx0 = src ? src->X(sw < 0 ? sx + sw + 1 : sx) : 0, sy0 = src ? src->Y(sh < 0 ? sy + sh + 1 : sy) : 0;
  // Only the rows and columns inside the clip box are walked.
  const auto inside = [](int from, int extent, LONG low, LONG high, int* first, int* last) {
    *first = static_cast<int>(std::clamp<long long>(static_cast<long long>(low) - from, 0, extent));
    *last = static_cast<int>(std::clamp<long long>(static_cast<long long>(high) - from, 0, extent));
  };
  int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  // For a target starting at -5, 20 wide, and a clip from 0 to 10, i runs from 5 to 14.
  inside(dx0, aw, dst.clip.left, dst.clip.right, &i0, &i1);
  inside(dy0, ah, dst.clip.top, dst.clip.bottom, &j0, &j1);
  for (int j = j0; j < j1; ++j) {
    for (int i = i0; i < i1; ++i) {
      const int tx = dx0 + i, ty = dy0 + j;
      // The loops keep to the clip box already, so only a clip of figures needs a test for each
      // pixel.
      if (dst.figures && !tvr::GdiClipFiguresHold(dst.dc, tx, ty)) continue;
      COLORREF S = 0;
      if (src) {
        // Scaling picks single pixels without averaging: 2 source columns over 4 give 0, 0, 1, 1,
        // and 4 over 2 give 0 and 2. The product is taken in 64 bits so large extents do not
        // overflow.
        int si = static_cast<int>(static_cast<long long>(i) * asw / std::max(aw, 1));
        int sj = static_cast<int>(static_cast<long long>(j) * ash / std::max(ah, 1));
        if (mirrorX) si = asw - 1 - si;
        if (mirrorY) sj = ash - 1 - sj;
        const int px = sx0 + si, py = sy0 + sj;
        // Where the source has no pixel, the target keeps its own.
        if (px < 0 || py < 0 || px >= src->b->width || py >= src->b->height) continue;
        S = SourceFor(dst, *src, px, py);
      }
      COLORREF P = 0;
      if (UsesPattern(rop3) && (!brush || !BrushAt(*brush, dst, tx, ty, &P))) P = 0;
      COLORREF& D = dst.At(tx, ty);
      D = EngRop3(rop3, P, S, D) & 0xFFFFFF;
      // A monochrome target may hold only black and white, as SourceFor and BrushAt compare with
      // white; any other result is turned into one of them.
      if (dst.b->mono) D = D == kWhite ? kWhite : (D == 0 ? 0 : tvr::GdiToMono(D));
    }
  }
  return TRUE;
}

}  // namespace

extern "C" COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
  Canvas c(dc);
  if (!c.ok() || !c.In(c.X(x), c.Y(y))) return CLR_INVALID;
  return c.At(c.X(x), c.Y(y));
}

// Returns the colour as stored, which on a monochrome bitmap can differ from the one asked for.
extern "C" COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF colour) {
  Canvas c(dc);
  if (!c.ok() || !c.In(c.X(x), c.Y(y))) return CLR_INVALID;
  c.At(c.X(x), c.Y(y)) = c.Take(colour);
  return c.At(c.X(x), c.Y(y));
}

extern "C" BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT old) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return FALSE;
  if (old != nullptr) *old = d->s.pos;
  d->s.pos = POINT{x, y};
  // The current position is kept in logical coordinates, while the path takes device ones.
  tvr::GdiPathMoveTo(d, POINT{x + d->s.origin.x, y + d->s.origin.y});
  return TRUE;
}

extern "C" BOOL WINAPI LineTo(HDC dc, int x, int y) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr) return FALSE;
  // Inside a path bracket the side goes into the path, nothing is drawn.
  if (tvr::GdiPathLineTo(d, POINT{d->s.pos.x + d->s.origin.x, d->s.pos.y + d->s.origin.y},
                         POINT{x + d->s.origin.x, y + d->s.origin.y})) {
    // The position moves on inside a path too, so the next side starts where this one ended.
    d->s.pos = POINT{x, y};
    return TRUE;
  }
  Canvas c(dc);
  if (!c.ok()) return FALSE;
  Line(c, c.X(c.dc->s.pos.x), c.Y(c.dc->s.pos.y), c.X(x), c.Y(y));
  c.dc->s.pos = POINT{x, y};
  return TRUE;
}

extern "C" BOOL WINAPI Polyline(HDC dc, const POINT* points, int count) {
  Canvas c(dc);
  if (!c.ok() || points == nullptr || count < 2) return FALSE;
  // Each side leaves out its end, so corners are plotted once and the very last point stays
  // undrawn.
  for (int i = 1; i < count; ++i) Line(c, c.X(points[i - 1].x), c.Y(points[i - 1].y), c.X(points[i].x), c.Y(points[i].y));
  return TRUE;
}

extern "C" BOOL WINAPI Polygon(HDC dc, const POINT* points, int count) {
  Canvas c(dc);
  if (!c.ok() || points == nullptr || count < 2) return FALSE;
  std::vector<POINT> pts;
  for (int i = 0; i < count; ++i) pts.push_back(POINT{c.X(points[i].x), c.Y(points[i].y)});
  // Filled first so that the outline lies on top. With two points nothing is filled, and the line
  // is drawn there and back.
  FillPolygon(c, pts);
  for (int i = 0; i < count; ++i) {
    const POINT a = pts[static_cast<size_t>(i)], b = pts[static_cast<size_t>((i + 1) % count)];
    Line(c, a.x, a.y, b.x, b.y);
  }
  return TRUE;
}

extern "C" BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Canvas c(dc);
  if (!c.ok()) return FALSE;
  // Sorting the corners lets callers give them in any order.
  const int l = c.X(std::min(left, right)), t = c.Y(std::min(top, bottom));
  const int r = c.X(std::max(left, right)), b = c.Y(std::max(top, bottom));
  // Inside the outline: the brush; the outline with the pen, inside the
  // rectangle's right and bottom edges.
  FillPolygon(c, {{l, t}, {r, t}, {r, b}, {l, b}});
  // For (0, 0, 10, 5) the outline runs over x 0 to 9 and y 0 to 4. Each side omits its last pixel,
  // and the next side starts with it.
  Line(c, l, t, r - 1, t);
  Line(c, r - 1, t, r - 1, b - 1);
  Line(c, r - 1, b - 1, l, b - 1);
  Line(c, l, b - 1, l, t);
  return TRUE;
}

extern "C" BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom) {
  Canvas c(dc);
  if (!c.ok()) return FALSE;
  std::vector<POINT> pts;
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0, rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
  // The ellipse is a polygon of 64 points, a 64th of a turn apart, filled and outlined like one.
  for (int i = 0; i < 64; ++i) {
    const double a = i * 3.14159265358979 / 32;
    pts.push_back(POINT{c.X(static_cast<int>(cx + rx * __builtin_cos(a))), c.Y(static_cast<int>(cy + ry * __builtin_sin(a)))});
  }
  FillPolygon(c, pts);
  for (size_t i = 0; i < pts.size(); ++i) Line(c, pts[i].x, pts[i].y, pts[(i + 1) % pts.size()].x, pts[(i + 1) % pts.size()].y);
  return TRUE;
}

extern "C" int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  tvr::GdiDc* d = tvr::GdiDcOf(dc);
  if (d == nullptr || rect == nullptr) return 0;
  // A brush of COLOR_x + 1 stands for the system colour's brush.
  if (reinterpret_cast<ULONG_PTR>(brush) <= 25 && brush != nullptr) {
    // Value 16, COLOR_BTNFACE + 1, becomes index 15.
    brush = GetSysColorBrush(static_cast<int>(reinterpret_cast<ULONG_PTR>(brush)) - 1);
  }
  if (!tvr::GdiGet(brush, OBJ_BRUSH)) return 0;
  const HGDIOBJ old = d->s.brush;
  // PatBlt takes its brush from the state, so the given one is put there for the call and the old
  // one must be put back before returning.
  d->s.brush = brush;
  const BOOL ok = PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, PATCOPY);
  d->s.brush = old;
  return ok;
}

extern "C" int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) return 0;
  // Four strips one pixel thick, all inside the rectangle. Corners are painted twice, which
  // changes nothing with PATCOPY.
  const RECT sides[] = {{rect->left, rect->top, rect->right, rect->top + 1},
                        {rect->left, rect->bottom - 1, rect->right, rect->bottom},
                        {rect->left, rect->top, rect->left + 1, rect->bottom},
                        {rect->right - 1, rect->top, rect->right, rect->bottom}};
  for (const RECT& side : sides) FillRect(dc, &side, brush);
  return 1;
}

// Inverting twice restores the pixels, so a second call takes the effect away.
extern "C" BOOL WINAPI InvertRect(HDC dc, const RECT* rect) {
  return rect != nullptr && PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

extern "C" BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect) {
  Canvas c(dc);
  if (!c.ok() || rect == nullptr) return FALSE;
  // Every other pixel of the outline, inverted.
  for (int x = rect->left; x < rect->right; x += 2) {
    for (int y : {rect->top, rect->bottom - 1}) {
      // Exclusive or with white: drawing the same rectangle again removes it.
      if (c.In(c.X(x), c.Y(y))) c.At(c.X(x), c.Y(y)) ^= 0xFFFFFF;
    }
  }
  // Starts two rows down because the row loop has already inverted the top corner, and a second
  // inversion would undo it.
  for (int y = rect->top + 2; y < rect->bottom - 1; y += 2) {
    for (int x : {rect->left, rect->right - 1}) {
      if (c.In(c.X(x), c.Y(y))) c.At(c.X(x), c.Y(y)) ^= 0xFFFFFF;
    }
  }
  return TRUE;
}

extern "C" BOOL WINAPI DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
  if (rect == nullptr) return FALSE;
  // Outer then inner ring: raised is light at top-left, dark at bottom-right.
  struct Ring {
    UINT raised, sunken;
    int light, dark;
  };
  const Ring rings[] = {{BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW},
                        {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW}};
  RECT r = *rect;
  for (const Ring& ring : rings) {
    // A missing ring takes no room: with only the inner one asked for, it is drawn at the
    // rectangle's edge.
    if ((edge & (ring.raised | ring.sunken)) == 0) continue;
    const bool raised = (edge & ring.raised) != 0;
    const HBRUSH topLeft = GetSysColorBrush(raised ? ring.light : ring.dark);
    const HBRUSH bottomRight = GetSysColorBrush(raised ? ring.dark : ring.light);
    const RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
    const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
    if ((flags & BF_TOP) != 0) FillRect(dc, &top, topLeft);
    if ((flags & BF_LEFT) != 0) FillRect(dc, &left, topLeft);
    // Bottom and right come after top and left, so they own the corners they share.
    if ((flags & BF_BOTTOM) != 0) FillRect(dc, &bottom, bottomRight);
    if ((flags & BF_RIGHT) != 0) FillRect(dc, &right, bottomRight);
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if ((flags & BF_ADJUST) != 0) {
      // The caller's rectangle shrinks only on the sides drawn, one pixel for each ring; both
      // rings on all sides take two pixels from each.
      if ((flags & BF_LEFT) != 0) ++rect->left;
      if ((flags & BF_TOP) != 0) ++rect->top;
      if ((flags & BF_RIGHT) != 0) --rect->right;
      if ((flags & BF_BOTTOM) != 0) --rect->bottom;
    }
  }
  return TRUE;
}

extern "C" BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  // Source and target extents are equal, so nothing is scaled or mirrored.
  return Blit(dc, x, y, width, height, nullptr, 0, 0, width, height, rop);
}

extern "C" BOOL WINAPI BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  return Blit(dst, x, y, width, height, src, sx, sy, width, height, rop);
}

extern "C" BOOL WINAPI StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                                  DWORD rop) {
  return Blit(dst, x, y, width, height, src, sx, sy, sw, sh, rop);
}

extern "C" int WINAPI StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int sw, int sh,
                                    const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (usage == DIB_PAL_COLORS && info != nullptr && bits != nullptr) {
    std::vector<BYTE> rgb;
    // The palette indices become a header with RGB colours, and the call repeats with
    // DIB_RGB_COLORS, so it goes only one level deep.
    if (!tvr::GdiPaletteColoursToRgb(dc, info, &rgb)) return 0;
    return StretchDIBits(dc, x, y, width, height, sx, sy, sw, sh, bits, reinterpret_cast<const BITMAPINFO*>(rgb.data()),
                         DIB_RGB_COLORS, rop);
  }
  if (usage != DIB_RGB_COLORS || info == nullptr || bits == nullptr) return 0;
  // The header says how many bytes follow it; the caller's buffers are
  // taken to be as large as the header says.
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0) return 0;
  const DWORD colours = h.biBitCount <= 8 ? (h.biClrUsed != 0 ? h.biClrUsed : (1u << h.biBitCount)) : 0;
  const size_t stride = ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  int w = 0, hh = 0;
  std::vector<COLORREF> pixels;
  if (!tvr::GdiDecodeDib(info, h.biSize + colours * 4, static_cast<const BYTE*>(bits),
                         stride * static_cast<size_t>(std::abs(h.biHeight)), &w, &hh, &pixels)) {
    return 0;
  }
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateBitmap(w, hh, 1, 32, nullptr);
  auto o = tvr::GdiGet(bitmap, OBJ_BITMAP);
  if (!o) {
    DeleteDC(mem);
    return 0;
  }
  o->bitmap->pixels = std::move(pixels);
  HGDIOBJ old = SelectObject(mem, bitmap);
  // DIB source rows count from the bottom; the bitmap here is top-down.
  const int top = h.biHeight > 0 ? hh - sy - sh : sy;
  const BOOL ok = StretchBlt(dc, x, y, width, height, mem, sx, top, sw, sh, rop);
  // The old bitmap goes back first so that the temporary one is no longer selected when it is
  // deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bitmap);
  // Success is answered with the number of source rows asked for, failure with 0.
  return ok ? std::abs(sh) : 0;
}

extern "C" BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon) {
  // Icons are tokens here: a framed square stands for one.
  if (icon == nullptr) return FALSE;
  const RECT r{x, y, x + 32, y + 32};
  // Only the outline of the 32 by 32 square is drawn; the pixels inside stay as they were.
  return FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}
