// Clipping of glyph runs to a rectangular or complex clip's bounds: along the
// baseline the glyphs that start before the clip or end past it are cut from
// the run's ends (text printed by the printer cannot be clipped inside a
// glyph); a run whose line misses the clip across the baseline prints nothing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pclrender/text/textout_impl.h"

namespace {

// The glyphs' extents along and across the baseline, in pixels.
struct RunExtents {
  std::vector<LONG> ends;  // how far each glyph reaches along the baseline
  LONG ascent = 0;
  LONG descent = 0;
};

bool MeasureRun(PDEV* pdev, FONTOBJ* pfo, const FLOATL m[4], const GLYPHPOS* pos, ULONG count, RunExtents* e) {
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (ifi == nullptr) return false;
  e->ends.assign(count, 0);
  if ((pfo->flFontType & FO_TYPE_DEVICE) != 0) {
    DEVFONTVIEW font;
    if (!GetDeviceFont(pdev, DeviceRecordOfFont(pdev, pfo), &font)) return false;
    const double leading = DeviceFontWord(font, offsetof(DEVFONTREC, externalLeading));
    e->ascent = std::lround(XformLength(m, 0, ifi->fwdWinAscender - leading));
    e->descent = std::lround(XformLength(m, 0, ifi->fwdWinDescender));
    for (ULONG i = 0; i < count; ++i) e->ends[i] = std::lround(XformLength(m, DeviceGlyphWidth(font, pos[i].hg), 0));
    return true;
  }
  for (ULONG i = 0; i < count; ++i) {
    HGLYPH hg = pos[i].hg;
    PVOID pv = nullptr;
    if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &pv) != 1 || pv == nullptr) return false;
    const GLYPHDATA* gd = static_cast<const GLYPHDATA*>(pv);
    const LONG advance = std::abs(gd->fxD + 8) >> 4;
    const LONG ink = (std::abs(gd->fxAB) + 15) >> 4;
    e->ends[i] = ink > 0 ? std::min(advance, ink) : advance;
    e->ascent = std::max(e->ascent, (gd->fxInkTop + 15) >> 4);
    e->descent = std::max(e->descent, (-gd->fxInkBottom + 15) >> 4);
  }
  return true;
}

// One baseline direction: along x or y, forwards (+1) or backwards (-1),
// and whether the ascent lies on the lower side of the cross axis.
struct Direction {
  bool vertical;
  int sign;
  bool ascentLow;
};

LONG Along(const Direction& d, const POINTL& p) { return d.vertical ? p.y : p.x; }
LONG Across(const Direction& d, const POINTL& p) { return d.vertical ? p.x : p.y; }

void ClipRunStraight(const Direction& d, const RECTL& b, const GLYPHPOS* pos, const RunExtents& e, TEXTRUN* run) {
  const LONG lowAlong = d.vertical ? b.top : b.left, highAlong = d.vertical ? b.bottom : b.right;
  const LONG lowAcross = d.vertical ? b.left : b.top, highAcross = d.vertical ? b.right : b.bottom;
  const LONG c = Across(d, pos[run->iFirst - 1].ptl);
  const LONG bandLow = c - (d.ascentLow ? e.ascent : e.descent), bandHigh = c + (d.ascentLow ? e.descent : e.ascent);
  if (bandHigh < lowAcross || bandLow > highAcross) {
    run->iFirst = run->iLast = 0;
    return;
  }
  auto before = [&](ULONG i) {
    const LONG a = Along(d, pos[i - 1].ptl);
    return d.sign > 0 ? a < lowAlong - 1 : a > highAlong + 1;
  };
  auto past = [&](ULONG i) {
    const LONG end = Along(d, pos[i - 1].ptl) + d.sign * e.ends[i - 1];
    return d.sign > 0 ? end > highAlong + 1 : end < lowAlong - 1;
  };
  run->fLastOverflows = past(run->iLast) ? 1 : 0;
  while (run->iFirst <= run->iLast && before(run->iFirst)) ++run->iFirst;
  if (run->iFirst > run->iLast) {
    run->iFirst = run->iLast = 0;
    return;
  }
  if (!run->fLastOverflows) return;
  for (ULONG i = run->iFirst; i <= run->iLast; ++i) {
    if (!past(i)) continue;
    run->iLast = i - 1;
    if (run->iLast < run->iFirst) run->iFirst = run->iLast = 0;
    return;
  }
}

void ClipRunSlanted(const RECTL& b, const GLYPHPOS* pos, TEXTRUN* run) {
  auto inside = [&](ULONG i) {
    const POINTL& p = pos[i - 1].ptl;
    return p.x >= b.left - 1 && p.x <= b.right + 1 && p.y >= b.top - 1 && p.y <= b.bottom + 1;
  };
  ULONG i = run->iFirst;
  while (i <= run->iLast && !inside(i)) ++i;
  if (i > run->iLast) {
    run->iFirst = run->iLast = 0;
    return;
  }
  run->iFirst = i;
  while (i + 1 <= run->iLast && inside(i + 1)) ++i;
  run->iLast = i;
}

// The run on an n-up sheet: the clip bounds, the glyph positions and the
// extents in the sheet's pixels, placed and scaled as the cursor moves place
// them into the page's cell, so that the glyphs are measured against the clip
// where they print. A clip reaching the page's bottom reaches the sheet's.
struct SheetRun {
  RECTL bounds{};
  std::vector<GLYPHPOS> pos;
};

LONG OntoSheet(LONG v, LONG cell, LONG printable, LONG origin) { return MulDiv(v, cell, printable) + origin; }

bool MapRunOntoSheet(PDEV* pdev, const RECTL& b, const GLYPHPOS* pos, ULONG count, RunExtents* e,
                     bool vertical, SheetRun* sheet) {
  const PCLNUP nup = TextNup(pdev);
  const LONG pw = nup.lPrintableWidth, ph = nup.lPrintableHeight, cw = nup.lCellWidth, ch = nup.lCellHeight;
  if (pw <= 0 || ph <= 0 || cw <= 0 || ch <= 0) return false;
  sheet->bounds.left = OntoSheet(b.left, cw, pw, nup.lCellLeft);
  sheet->bounds.right = OntoSheet(b.right, cw, pw, nup.lCellLeft);
  sheet->bounds.top = OntoSheet(b.top, ch, ph, nup.lCellTop);
  sheet->bounds.bottom = b.bottom == ph ? pdev->pfSheet.printableLength : OntoSheet(b.bottom, ch, ph, nup.lCellTop);
  sheet->pos.assign(pos, pos + count);
  for (GLYPHPOS& g : sheet->pos) {
    g.ptl.x = OntoSheet(g.ptl.x, cw, pw, nup.lCellLeft);
    g.ptl.y = OntoSheet(g.ptl.y, ch, ph, nup.lCellTop);
  }
  if (e == nullptr) return true;
  const LONG alongCell = vertical ? ch : cw, alongPage = vertical ? ph : pw;
  const LONG acrossCell = vertical ? cw : ch, acrossPage = vertical ? pw : ph;
  for (LONG& end : e->ends) end = MulDiv(end, alongCell, alongPage);
  e->ascent = MulDiv(e->ascent, acrossCell, acrossPage);
  e->descent = MulDiv(e->descent, acrossCell, acrossPage);
  return true;
}

void CutToBounds(RECTL* r, const RECTL& b) {
  if (r == nullptr || (r->left | r->top | r->right | r->bottom) == 0) return;
  RECTL cut{};
  IntersectRects(&cut, r, &b);
  *r = cut;
}

}  // namespace

void ClipGlyphRun(PDEV* pdev, CLIPOBJ* pco, const GLYPHPOS* pos, ULONG count, FONTOBJ* pfo, RECTL* prclExtra,
                  RECTL* prclOpaque, TEXTRUN* run) {
  if (pdev == nullptr || run == nullptr || pco == nullptr) return;
  if (pco->iDComplexity != DC_RECT && pco->iDComplexity != DC_COMPLEX) return;
  FLOATL m[4];
  if (!GetTextXform(pfo, m)) return;
  const RECTL b = pco->rclBounds;
  CutToBounds(prclOpaque, b);
  for (RECTL* r = prclExtra; r != nullptr && (r->left | r->top | r->right | r->bottom) != 0; ++r) {
    RECTL cut{};
    IntersectRects(&cut, r, &b);
    // An extra rectangle wholly outside keeps a mark, so the list does not end early.
    *r = (cut.left | cut.top | cut.right | cut.bottom) != 0 ? cut : RECTL{b.right, b.bottom, b.right, b.bottom};
  }
  if (pos == nullptr || count == 0) return;
  run->iLast = std::min(run->iLast, count);
  if (run->iFirst < 1 || run->iFirst > run->iLast) return;
  const bool nup = PagesPerSheet(pdev) > 1;
  SheetRun sheet;
  if (!(m[1] == 0 && m[2] == 0) && !(m[0] == 0 && m[3] == 0)) {
    if (nup && MapRunOntoSheet(pdev, b, pos, count, nullptr, false, &sheet))
      ClipRunSlanted(sheet.bounds, sheet.pos.data(), run);
    else
      ClipRunSlanted(b, pos, run);
    return;
  }
  RunExtents e;
  if (!MeasureRun(pdev, pfo, m, pos, count, &e)) return;
  Direction d{};
  if (m[1] == 0 && m[2] == 0) d = m[0] > 0 ? Direction{false, 1, true} : Direction{false, -1, false};
  else d = m[1] < 0 ? Direction{true, -1, true} : Direction{true, 1, false};
  if (nup && MapRunOntoSheet(pdev, b, pos, count, &e, d.vertical, &sheet))
    ClipRunStraight(d, sheet.bounds, sheet.pos.data(), e, run);
  else
    ClipRunStraight(d, b, pos, e, run);
}
