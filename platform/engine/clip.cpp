// Clip objects: regions kept as disjoint rectangles in y-x bands (as GDI keeps
// regions), the CLIPOBJ enumeration in the four directions with batches and
// limits, the region as a path, and the host's constructors.
#include <algorithm>

#include "engine/engine.h"
#include "win/error.h"

namespace {

// Turns lists of rectangles into clip objects whose region is kept as disjoint bands, and gives
// that region back as clipped lists, enumeration batches or a path. NewClip registers what the
// constructors make, so ClipOf can recognise it later; an unregistered CLIPOBJ is treated as its
// bounds alone. CLIPOBJ_cEnumStart fills the enumeration state inside the clip and CLIPOBJ_bEnum
// advances it, so the start must come first and a clip carries one enumeration at a time.
struct EngClip {
  // Must stay the first member, because ClipOf casts the CLIPOBJ pointer straight back to EngClip.
  CLIPOBJ co;
  std::vector<RECTL> rects;  // bands top-down, each left to right
  std::vector<RECTL> order;  // the enumeration in progress
  size_t next;
};

void DestroyClip(void* p) { delete static_cast<EngClip*>(p); }

EngClip* ClipOf(CLIPOBJ* pco) { return EngIsLive(pco, kEngClip) ? reinterpret_cast<EngClip*>(pco) : nullptr; }

// The x intervals covering row band [y0, y1) of the rectangles, merged.
std::vector<std::pair<LONG, LONG>> BandSpans(const std::vector<RECTL>& in, LONG y0, LONG y1) {
  std::vector<std::pair<LONG, LONG>> spans;
  for (const RECTL& r : in)
    if (r.top <= y0 && r.bottom >= y1) spans.emplace_back(r.left, r.right);
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<LONG, LONG>> merged;
  for (auto& s : spans) {
    // Sorted by left edge, a span can only join the last merged one. Touching spans join too:
    // [0,5) and [5,9) become [0,9).
    if (!merged.empty() && s.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, s.second);
    else
      merged.push_back(s);
  }
  return merged;
}

// The union of the rectangles as disjoint bands; vertically adjacent bands
// with the same spans are joined.
std::vector<RECTL> Normalise(const std::vector<RECTL>& in) {
  std::vector<LONG> ys;
  for (const RECTL& r : in) {
    ys.push_back(r.top);
    ys.push_back(r.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<RECTL> out;
  std::vector<std::pair<LONG, LONG>> prev;
  size_t prevStart = 0;
  // Every edge is a band boundary, so a rectangle covers a band fully or not at all. (0,0)-(10,10)
  // with (5,5)-(15,15) gives x 0-10 for y 0-5, 0-15 for 5-10 and 5-15 for 10-15.
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    auto spans = BandSpans(in, ys[i], ys[i + 1]);
    // An empty band between two equal ones resets prev, so rectangles are not stretched across a
    // gap.
    bool joins = !spans.empty() && spans == prev && out.size() > prevStart && out.back().bottom == ys[i];
    if (joins) {
      for (size_t k = prevStart; k < out.size(); ++k) out[k].bottom = ys[i + 1];
      continue;
    }
    prevStart = out.size();
    for (auto& s : spans) out.push_back(RECTL{s.first, ys[i], s.second, ys[i + 1]});
    prev = spans;
  }
  return out;
}

EngClip* NewClip() {
  EngClip* c = new EngClip{};
  static ULONG uniq = 0;
  c->co.iUniq = ++uniq;
  c->co.iMode = TC_RECTANGLES;
  c->co.fjOptions = 0;
  EngRemember(c, kEngClip, DestroyClip);
  return c;
}

}  // namespace

CLIPOBJ* PlatClipCreate(const RECTL* prcl, ULONG count) {
  std::vector<RECTL> in;
  // Empty and inverted rectangles are dropped here; a null list makes an empty region.
  for (ULONG i = 0; prcl != nullptr && i < count; ++i)
    if (prcl[i].left < prcl[i].right && prcl[i].top < prcl[i].bottom) in.push_back(prcl[i]);
  EngClip* c = NewClip();
  c->rects = Normalise(in);
  RECTL b{0, 0, 0, 0};
  for (size_t i = 0; i < c->rects.size(); ++i) {
    const RECTL& r = c->rects[i];
    // Starting from the first rectangle keeps the zero initial value from pulling the bounds to
    // the origin.
    if (i == 0) b = r;
    b = RECTL{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
              std::max(b.bottom, r.bottom)};
  }
  c->co.rclBounds = b;
  size_t n = c->rects.size();
  c->co.iDComplexity = n <= 1 ? DC_RECT : DC_COMPLEX;
  c->co.iFComplexity = n <= 1 ? FC_RECT : (n <= 4 ? FC_RECT4 : FC_COMPLEX);
  return &c->co;
}

CLIPOBJ* PlatClipCreateTrivial(const RECTL* prclBounds) {
  EngClip* c = NewClip();
  if (prclBounds != nullptr) c->co.rclBounds = *prclBounds;
  c->co.iDComplexity = DC_TRIVIAL;
  c->co.iFComplexity = FC_RECT;
  c->rects.push_back(c->co.rclBounds);
  return &c->co;
}

void PlatClipDelete(CLIPOBJ* pco) {
  if (EngClip* c = ClipOf(pco)) {
    EngForget(c);
    delete c;
  }
}

// The rectangles of a clip the engine did not make: its bounds.
static std::vector<RECTL> RectsOf(const CLIPOBJ* pco) {
  EngClip* c = ClipOf(const_cast<CLIPOBJ*>(pco));
  if (c != nullptr && pco->iDComplexity != DC_TRIVIAL) return c->rects;
  return std::vector<RECTL>{pco->rclBounds};
}

std::vector<RECTL> EngClipRects(const CLIPOBJ* pco, const RECTL& bounds) {
  std::vector<RECTL> out;
  // Without a clip, or with a trivial one, the caller's bounds are the whole answer and the clip's
  // own rclBounds is not consulted.
  if (pco == nullptr || pco->iDComplexity == DC_TRIVIAL) {
    if (bounds.left < bounds.right && bounds.top < bounds.bottom) out.push_back(bounds);
    return out;
  }
  for (const RECTL& r : RectsOf(pco)) {
    RECTL x;
    if (EngIntersect(r, bounds, &x)) out.push_back(x);
  }
  return out;
}

CLIPOBJ* EngClipOffset(const CLIPOBJ* pco, POINTL off, const RECTL& bounds) {
  // Clipping comes before the move, so bounds are in the unshifted coordinates. The caller owns
  // the new clip, even when pco is null.
  std::vector<RECTL> rects = EngClipRects(pco, bounds);
  for (RECTL& r : rects) r = EngMovedRect(r, off);
  CLIPOBJ* c = PlatClipCreate(rects.data(), static_cast<ULONG>(rects.size()));
  if (rects.size() == 1) c->iDComplexity = DC_RECT;
  return c;
}

ULONG WINAPI CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL, ULONG, ULONG iDirection, ULONG cLimit) {
  EngClip* c = ClipOf(pco);
  if (c == nullptr) return 0;
  std::vector<RECTL> rects = RectsOf(pco);
  bool upward = iDirection == CD_RIGHTUP || iDirection == CD_LEFTUP;
  bool leftward = iDirection == CD_LEFTDOWN || iDirection == CD_LEFTUP;
  std::stable_sort(rects.begin(), rects.end(), [&](const RECTL& a, const RECTL& b) {
    if (a.top != b.top) return upward ? a.top > b.top : a.top < b.top;
    return leftward ? a.left > b.left : a.left < b.left;
  });
  c->order = std::move(rects);
  c->next = 0;
  ULONG n = static_cast<ULONG>(c->order.size());
  // Exceeding the limit changes only the returned count: with 5 rectangles and a limit of 4, the
  // enumeration still delivers all 5.
  return (cLimit != 0 && n > cLimit) ? 0xFFFFFFFF : n;
}

BOOL WINAPI CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  EngClip* c = ClipOf(pco);
  ENUMRECTS* er = reinterpret_cast<ENUMRECTS*>(pul);
  if (c == nullptr || er == nullptr || cj < sizeof(ULONG)) return FALSE;
  // With cj 36, (36 - 4) / 16 leaves room for 2 rectangles, so 5 arrive as 2, 2 and 1.
  ULONG room = (cj - sizeof(ULONG)) / sizeof(RECTL);
  ULONG n = 0;
  while (n < room && c->next < c->order.size()) er->arcl[n++] = c->order[c->next++];
  er->c = n;
  // FALSE can accompany a filled last batch, so callers must use the count before testing the
  // result.
  return c->next < c->order.size();
}

PATHOBJ* WINAPI CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  if (pco == nullptr) return nullptr;
  PATHOBJ* ppo = EngCreatePath();
  if (ppo == nullptr) return nullptr;
  for (const RECTL& r : RectsOf(pco)) {
    // Three corners suffice, since closing the figure draws the left side back to the top-left
    // start.
    POINTFIX p[3] = {{LTOFX(r.right), LTOFX(r.top)}, {LTOFX(r.right), LTOFX(r.bottom)},
                     {LTOFX(r.left), LTOFX(r.bottom)}};
    if (!PATHOBJ_bMoveTo(ppo, POINTFIX{LTOFX(r.left), LTOFX(r.top)}) || !PATHOBJ_bPolyLineTo(ppo, p, 3) ||
        !PATHOBJ_bCloseFigure(ppo)) {
      EngDeletePath(ppo);
      return nullptr;
    }
  }
  return ppo;
}
