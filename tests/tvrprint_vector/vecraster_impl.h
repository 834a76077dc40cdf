// The rasteriser's own pieces shared by its HP-GL/2 and PCL XL halves:
// points and figures, what a fill or stroke paints, the page it paints on,
// and the scanline fill, stroke and Bezier flattening.
#pragma once

#include <string>
#include <vector>

#include "tests/tvrprint_vector/vecraster.h"

namespace vecraster {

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


// Scanline fill of closed figures at pixel centres, calling put(x, y) for each pixel inside.
template <class Fn>
void FillFigures(const std::vector<Figure>& figs, bool winding, long width, long height, Fn put);
void FillPaint(Canvas& c, const std::vector<Figure>& figs, bool winding, const Paint& p);
// Strokes each figure (closed ones with their closing edge) with a pen of `w` pixels.
void StrokePaint(Canvas& c, const std::vector<Figure>& figs, const std::vector<bool>& closed, double w, const Paint& p);
// The curve in steps of at most about 2 pixels of its control polygon.
void Bezier(Figure& f, Pt p0, Pt p1, Pt p2, Pt p3);
// The numbers of a parameter text.
std::vector<double> Numbers(const std::string& s);
Canvas NewCanvas(long width, long height, const InkRule& rule);

}  // namespace vecraster

#include "tests/tvrprint_vector/vecraster_fill.h"
