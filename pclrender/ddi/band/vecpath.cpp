// Paths of the vector languages: HP-GL/2 polygons in Polyline Encoded form
// with Bezier segments, filled and edged once for each clip rectangle, and
// PCL XL paths painted under a cached clip; the figures are cut to the box the
// encodings hold before they are written.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "pclrender/ddi/band/vecdraw.h"
#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/ddi/pdev/vecstate.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/pclxlout.h"
#include "pclrender/device/tonecurve.h"
#include "pclrender/device/vector_encode.h"

namespace {

constexpr ULONG kNothing = kBrushNothing;
constexpr BYTE kMixNop = 11;
constexpr ULONG kEnumBatch = 50;

// One figure of a path: its points, which of them (after the first) are
// Bezier points, and whether it is closed.
struct Figure {
  std::vector<VECPOINT> points;
  std::vector<bool> bezier;
  bool closed = false;
};

// A figure as lines only (Beziers flattened), for the cut to the box.
std::vector<VECPOINT> FlatPoints(const Figure& f) {
  std::vector<VECPOINT> flat{f.points[0]};
  for (size_t i = 1; i < f.points.size();) {
    if (f.bezier[i] && i + 2 < f.points.size()) {
      FlattenBezier(flat.back(), f.points[i], f.points[i + 1], f.points[i + 2], flat);
      i += 3;
    } else {
      flat.push_back(f.points[i++]);
    }
  }
  return flat;
}

// The figures of `f` whose points all lie inside the box.
std::vector<Figure> CutFigure(const Figure& f, bool forFill) {
  if (InsideVectorBox(f.points)) return {f};
  std::vector<Figure> out;
  const std::vector<VECPOINT> flat = FlatPoints(f);
  if (f.closed || forFill) {
    Figure cut;
    cut.points = ClipPolygonToVectorBox(flat);
    cut.bezier.assign(cut.points.size(), false);
    cut.closed = true;
    if (cut.points.size() >= 2) out.push_back(cut);
    return out;
  }
  for (std::vector<VECPOINT>& piece : ClipPolylineToVectorBox(flat)) {
    Figure cut;
    cut.points = std::move(piece);
    cut.bezier.assign(cut.points.size(), false);
    out.push_back(std::move(cut));
  }
  return out;
}

// Reads the path's figures; FALSE for a Bezier run not in threes.
BOOL ReadFigures(PATHOBJ* ppo, const POINTL* offset, std::vector<Figure>& figures) {
  const LONG dx = offset != nullptr ? offset->x : 0, dy = offset != nullptr ? offset->y : 0;
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd{};
  BOOL more = TRUE;
  while (more) {
    more = PATHOBJ_bEnum(ppo, &pd);
    if (pd.count == 0 && (pd.flags & PD_ENDSUBPATH) == 0) continue;
    ULONG first = 0;
    if ((pd.flags & PD_BEGINSUBPATH) != 0 || figures.empty()) {
      figures.emplace_back();
      if (pd.count == 0) continue;
      figures.back().points.push_back(VECPOINT{(pd.pptfx[0].x >> 4) + dx, (pd.pptfx[0].y >> 4) + dy});
      figures.back().bezier.push_back(false);
      first = 1;
    }
    Figure& f = figures.back();
    const bool bez = (pd.flags & PD_BEZIERS) != 0;
    if (bez && (pd.count - first) % 3 != 0) return FALSE;
    for (ULONG i = first; i < pd.count; ++i) {
      f.points.push_back(VECPOINT{(pd.pptfx[i].x >> 4) + dx, (pd.pptfx[i].y >> 4) + dy});
      f.bezier.push_back(bez);
    }
    if ((pd.flags & PD_CLOSEFIGURE) != 0) f.closed = true;
  }
  return TRUE;
}

void PutPeNumber(PCLOUT* out, LONG v) {
  char text[kPeNumberMost];
  OutPutBytes(out, text, EncodePeNumber(v, text));
}

// What is open in the HP-GL/2 stream while a polygon is written.
enum class Open { kNone, kPe, kBezier };

void CloseOpen(PCLOUT* out, Open& open) {
  if (open != Open::kNone) OutPutText(out, ";");
  open = Open::kNone;
}

void EmitHpglFigure(PCLOUT* out, const Figure& f, bool firstFigure, bool* any) {
  Open open = Open::kPe;
  if (firstFigure) {
    OutPutText(out, "PE");
  } else {
    OutPutText(out, "PM1");
    EncodePeAbsolute(out, f.points[0].x, f.points[0].y, TRUE);
  }
  VECPOINT prev = f.points[0];
  for (size_t i = 1; i < f.points.size();) {
    if (!f.bezier[i]) {
      if (open != Open::kPe) {
        CloseOpen(out, open);
        EncodePeAbsolute(out, f.points[i].x, f.points[i].y, FALSE);
        open = Open::kPe;
      } else {
        EncodePeRelative(out, f.points[i].x, f.points[i].y, prev.x, prev.y);
      }
      prev = f.points[i++];
      *any = true;
      continue;
    }
    const VECPOINT& a = f.points[i];
    const VECPOINT& b = f.points[i + 1];
    const VECPOINT& c = f.points[i + 2];
    if (open == Open::kBezier) {
      OutPrintf(out, ",%d,%d,%d,%d,%d,%d", a.x, a.y, b.x, b.y, c.x, c.y);
    } else {
      CloseOpen(out, open);
      OutPrintf(out, "PDBZ%d,%d,%d,%d,%d,%d", a.x, a.y, b.x, b.y, c.x, c.y);
      open = Open::kBezier;
    }
    prev = c;
    i += 3;
    *any = true;
  }
  CloseOpen(out, open);
  if (!f.closed) OutPutText(out, "PU");
}

void EmitHpgl(PCLOUT* out, const std::vector<Figure>& figures, bool* any) {
  bool first = true;
  for (const Figure& f : figures) {
    if (f.points.empty()) continue;
    if (first) {
      EncodePeAbsolute(out, f.points[0].x, f.points[0].y, TRUE);
      OutPutText(out, ";PM0");
    }
    EmitHpglFigure(out, f, first, any);
    first = false;
  }
  if (!first) OutPutText(out, "PM2");
}

void XlPoints(PCLOUT* out, const std::vector<VECPOINT>& pts, size_t from, size_t to, XLOP op) {
  while (from < to) {
    const size_t n = std::min<size_t>(to - from, 0x3000);
    XlUInt16Attr(out, XLATTR_NumberOfPoints, static_cast<WORD>(n));
    XlUByteAttr(out, XLATTR_PointType, 3);
    XlOperator(out, op);
    XlDataLength(out, static_cast<DWORD>(n * 4));
    for (size_t i = from; i < from + n; ++i)
      XlRawUInt16Pair(out, static_cast<WORD>(static_cast<SHORT>(pts[i].x)), static_cast<WORD>(static_cast<SHORT>(pts[i].y)));
    from += n;
  }
}

void EmitXl(PCLOUT* out, const std::vector<Figure>& figures, bool* any) {
  for (const Figure& f : figures) {
    if (f.points.empty()) continue;
    XlSInt16XYAttr(out, XLATTR_Point, static_cast<SHORT>(f.points[0].x), static_cast<SHORT>(f.points[0].y));
    XlOperator(out, XLOP_SetCursor);
    for (size_t i = 1; i < f.points.size();) {
      size_t j = i;
      while (j < f.points.size() && f.bezier[j] == f.bezier[i]) ++j;
      XlPoints(out, f.points, i, j, f.bezier[i] ? XLOP_BezierPath : XLOP_LinePath);
      *any = true;
      i = j;
    }
    if (f.closed) XlOperator(out, XLOP_CloseSubPath);
  }
}

LONG IntHypot(double a, double b) { return static_cast<LONG>(std::sqrt(a * a + b * b)); }

// The transform's second column, for widths and style lengths.
void WidthScale(XFORMOBJ* pxo, double* m21, double* m22) {
  XFORML xf{0, 0, 0, 1, 0, 0};
  if (pxo != nullptr) XFORMOBJ_iGetXform(pxo, &xf);
  *m21 = xf.eM21;
  *m22 = xf.eM22;
}

LONG LineWidth(const PDEV* pdev, const LINEATTRS* la, XFORMOBJ* pxo) {
  LONG w = 0;
  if ((la->fl & LA_GEOMETRIC) == 0) {
    w = la->elWidth.l;
  } else {
    double m21 = 0, m22 = 1;
    WidthScale(pxo, &m21, &m22);
    const double t = std::trunc(la->elWidth.e);
    w = IntHypot(t * m21, t * m22);
  }
  if (pdev->wResolution == 1200 && w < 5) w = 4;
  if (pdev->wResolution == 600 && w < 3) w = 2;
  return w;
}

// The style entries as lengths: cosmetic as they are, geometric transformed.
std::vector<LONG> StyleLengths(const LINEATTRS* la, XFORMOBJ* pxo, LONG unit) {
  std::vector<LONG> lengths;
  double m21 = 0, m22 = 1;
  WidthScale(pxo, &m21, &m22);
  for (ULONG i = 0; i < la->cstyle; ++i) {
    if ((la->fl & LA_GEOMETRIC) != 0) {
      const double t = std::trunc(la->pstyle[i].e);
      lengths.push_back(IntHypot(t * m21, t * m22));
    } else {
      lengths.push_back(la->pstyle[i].l * unit);
    }
  }
  return lengths;
}

bool SameStyle(ULONG count, const FLOAT_LONG* kept, const LINEATTRS* la) {
  if (count != la->cstyle) return false;
  return count == 0 || (kept != nullptr && std::memcmp(kept, la->pstyle, count * sizeof(FLOAT_LONG)) == 0);
}

// Replaces a cached style copy on the PDEV heap; FALSE when it cannot be made.
BOOL KeepStyle(PDEV* pdev, ULONG* count, FLOAT_LONG** kept, const LINEATTRS* la) {
  if (pdev->hHeap == nullptr) return FALSE;
  if (*kept != nullptr) HeapFree(pdev->hHeap, 0, *kept);
  *kept = nullptr;
  *count = 0;
  if (la->cstyle == 0) return TRUE;
  *kept = static_cast<FLOAT_LONG*>(HeapAlloc(pdev->hHeap, 0, la->cstyle * sizeof(FLOAT_LONG)));
  if (*kept == nullptr) return FALSE;
  std::memcpy(*kept, la->pstyle, la->cstyle * sizeof(FLOAT_LONG));
  *count = la->cstyle;
  return TRUE;
}

int HpglJoin(ULONG join) { return join == JOIN_ROUND ? 4 : join == JOIN_BEVEL ? 5 : 1; }
int HpglCap(ULONG cap) { return cap == ENDCAP_ROUND ? 4 : cap == ENDCAP_SQUARE ? 2 : 1; }
BYTE XlJoin(ULONG join) { return join == JOIN_ROUND ? 1 : join == JOIN_BEVEL ? 2 : 0; }
BYTE XlCap(ULONG cap) { return cap == ENDCAP_ROUND ? 1 : cap == ENDCAP_SQUARE ? 2 : 0; }

void SendHpglJoinsAndCaps(PDEV* pdev, PCLOUT* out, LINEATTRS* la) {
  HPGLSTATE& s = pdev->hpgl;
  bool open = false;
  if (la->iJoin != s.dwJoin) {
    OutPrintf(out, "LA2,%d", HpglJoin(la->iJoin));
    s.dwJoin = la->iJoin;
    open = true;
  }
  if (la->iEndCap != s.dwCap) {
    OutPrintf(out, open ? ",1,%d" : "LA1,%d", HpglCap(la->iEndCap));
    s.dwCap = la->iEndCap;
    open = true;
  }
  if (la->eMiterLimit < 1.0f) la->eMiterLimit = 1.0f;
  if (la->eMiterLimit != s.eMiterLimit) {
    OutPrintf(out, open ? ",3,%d" : "LA3,%d", static_cast<int>(la->eMiterLimit));
    s.eMiterLimit = la->eMiterLimit;
  }
}

// The brush value selected for a path brush object.
ULONG SelectPathBrush(PDEV* pdev, PCLOUT* out, BRUSHOBJ* pbo, BOOL pen, ULONG rop4) {
  REALBRUSH temp;
  const REALBRUSH* brush = PathBrush(pdev, pbo, &temp);
  return SelectVectorBrush(pdev, out, brush, pen, rop4);
}

void XlNullBrush(PDEV* pdev, PCLOUT* out) {
  if (pdev->xl.dwBrushSource == kNothing) return;
  XlUByteAttr(out, XLATTR_NullBrush, 0);
  XlOperator(out, XLOP_SetBrushSource);
  pdev->xl.dwBrushSource = kNothing;
}

void XlNullPen(PDEV* pdev, PCLOUT* out) {
  if (pdev->xl.dwPenSource == kNothing) return;
  XlUByteAttr(out, XLATTR_NullPen, 0);
  XlOperator(out, XLOP_SetPenSource);
  pdev->xl.dwPenSource = kNothing;
}

void XlTxForMix(PDEV* pdev, PCLOUT* out, MIX mix, ULONG value) {
  const bool transparent = ((mix >> 8) & 0xFF) == kMixNop && value >= kBrushValuePattern && value < kNothing;
  SetXlPatternTx(pdev, out, transparent ? 1 : 0);
}

void XlFillMode(PDEV* pdev, PCLOUT* out, FLONG options) {
  const WORD mode = (options & FP_WINDINGMODE) != 0 ? 0 : 1;
  if (pdev->xl.wFillMode == mode) return;
  XlUByteAttr(out, XLATTR_FillMode, static_cast<BYTE>(mode));
  XlOperator(out, XLOP_SetFillMode);
  pdev->xl.wFillMode = mode;
}

BOOL Failed() {
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

const REALBRUSH* PathBrush(PDEV* pdev, BRUSHOBJ* pbo, REALBRUSH* temp) {
  if (pbo == nullptr) return nullptr;
  if (pbo->pvRbrush != nullptr) return static_cast<const REALBRUSH*>(pbo->pvRbrush);
  if (pbo->iSolidColor != 0xFFFFFFFF) {
    std::memset(temp, 0, sizeof *temp);
    // The device colour GDI chose: an index of the black-and-white palette
    // (0 black, 1 white) on a monochrome device, else the colour itself.
    const ULONG rgb = pdev->cPaletteColors == 2 ? (pbo->iSolidColor != 0 ? 0xFFFFFF : 0) : pbo->iSolidColor & 0xFFFFFF;
    temp->bKind = kBrushKindSolid;
    temp->wValue = ColourGrey(rgb);
    temp->ajColour[0] = static_cast<BYTE>(rgb);
    temp->ajColour[1] = static_cast<BYTE>(rgb >> 8);
    temp->ajColour[2] = static_cast<BYTE>(rgb >> 16);
    std::memset(temp->ajDither, 0xFF, sizeof temp->ajDither);
    return temp;
  }
  return static_cast<const REALBRUSH*>(BRUSHOBJ_pvGetRbrush(pbo));
}

void EncodePeAbsolute(PCLOUT* out, LONG x, LONG y, BOOL penUp) {
  OutPutText(out, penUp ? "PE=<" : "PE=");
  PutPeNumber(out, x);
  PutPeNumber(out, y);
}

void EncodePeRelative(PCLOUT* out, LONG x, LONG y, LONG prevX, LONG prevY) {
  PutPeNumber(out, x - prevX);
  PutPeNumber(out, y - prevY);
}

BOOL EmitPath(PDEV* pdev, PCLOUT* out, PATHOBJ* ppo, BOOL* figure, const POINTL* offset, BOOL forFill) {
  const bool xl = pdev->bPdl == kPdlPclXl;
  if (xl) XlOperator(out, XLOP_NewPath);
  std::vector<Figure> read;
  const BOOL ok = ppo != nullptr && ReadFigures(ppo, offset, read);
  std::vector<Figure> figures;
  for (const Figure& f : read) {
    if (f.points.empty()) continue;
    for (Figure& cut : CutFigure(f, forFill != 0)) figures.push_back(std::move(cut));
  }
  bool any = false;
  if (!ok) {
    if (!xl) OutPutText(out, "PM2");
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (xl) EmitXl(out, figures, &any);
  else EmitHpgl(out, figures, &any);
  if (figure != nullptr) *figure = any ? TRUE : FALSE;
  return TRUE;
}

BOOL ClipRectangles(CLIPOBJ* pco, const RECTL& target, std::vector<RECTL>& rects) {
  rects.clear();
  if (pco == nullptr || pco->iDComplexity == DC_TRIVIAL) {
    rects.push_back(target);
    return TRUE;
  }
  if (pco->iDComplexity == DC_RECT) {
    RECTL r = target;
    IntersectRectInPlace(&r, &pco->rclBounds);
    if (r.right > r.left && r.bottom > r.top) rects.push_back(r);
    return TRUE;
  }
  void* buffer = GlobalAlloc(GPTR, 820);
  if (buffer == nullptr) return FALSE;
  auto* er = static_cast<ENUMRECTS*>(buffer);
  CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0);
  BOOL more = TRUE;
  while (more) {
    more = CLIPOBJ_bEnum(pco, 4 + kEnumBatch * sizeof(RECTL), reinterpret_cast<ULONG*>(er));
    for (ULONG i = 0; i < er->c && i < kEnumBatch; ++i) {
      RECTL r = er->arcl[i];
      IntersectRectInPlace(&r, &target);
      if (r.right > r.left && r.bottom > r.top) rects.push_back(r);
    }
  }
  GlobalFree(buffer);
  return TRUE;
}

BOOL EmitHpglPerClipRect(PDEV* pdev, PCLOUT* out, CLIPOBJ* pco, FLONG fillMode, BOOL stroke, BOOL fill) {
  auto paint = [&]() {
    if (fill) OutPutText(out, (fillMode & FP_WINDINGMODE) != 0 ? "FP1" : "FP");
    if (stroke) OutPutText(out, "EP");
  };
  if (pco != nullptr && pco->iDComplexity == DC_COMPLEX) {
    void* buffer = GlobalAlloc(GPTR, 820);
    if (buffer == nullptr) return FALSE;
    auto* er = static_cast<ENUMRECTS*>(buffer);
    CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0);
    BOOL more = TRUE;
    while (more) {
      more = CLIPOBJ_bEnum(pco, 4 + kEnumBatch * sizeof(RECTL), reinterpret_cast<ULONG*>(er));
      for (ULONG i = 0; i < er->c && i < kEnumBatch; ++i) {
        SetHpglInputWindow(pdev, out, &er->arcl[i]);
        paint();
      }
    }
    GlobalFree(buffer);
    return TRUE;
  }
  SetHpglInputWindow(pdev, out, pco != nullptr && pco->iDComplexity == DC_RECT ? &pco->rclBounds : nullptr);
  paint();
  return TRUE;
}

void FormatDecimal5(PCLOUT* out, LONG integer, LONG fraction) { OutPrintf(out, "%d.%05d", integer, fraction); }

void DefineHpglLineType(PDEV* pdev, PCLOUT* out, const LONG* lengths, ULONG count) {
  OutPutText(out, "UL8");
  const ULONG n = count < 20 ? count : 20;
  for (int pass = 0; pass < (n == 2 ? 2 : 1); ++pass) {
    for (ULONG i = 0; i < n; ++i) OutPrintf(out, ",%d", lengths[i]);
  }
  OutPutText(out, "LT8,6,1");
  pdev->hpgl.wLineType = 8;
}

BOOL SetHpglLineAttrs(PDEV* pdev, PCLOUT* out, LINEATTRS* la, XFORMOBJ* pxo) {
  if (la == nullptr) return TRUE;
  HPGLSTATE& s = pdev->hpgl;
  if ((la->fl & LA_GEOMETRIC) != 0) SendHpglJoinsAndCaps(pdev, out, la);
  const LONG w = LineWidth(pdev, la, pxo);
  const LONG dpi = pdev->wResolution > 0 ? pdev->wResolution : 300;
  if (static_cast<DWORD>(w) != s.dwPenWidth || pdev->fColour != 0) {
    s.dwPenWidth = static_cast<DWORD>(w);
    OutPutText(out, "PW");
    FormatDecimal5(out, w * 254 / (dpi * 10), ((w * 254 % (dpi * 10)) * 20000 / dpi + 1) / 2);
  }
  if ((la->fl & LA_GEOMETRIC) == 0 && (la->fl & LA_ALTERNATE) != 0) {
    const WORD type = w < 2 ? 1 : 2;
    if (s.wLineType != type) OutPutText(out, type == 1 ? "LT1,0.5,1" : "LT2,2,1");
    s.wLineType = type;
    return TRUE;
  }
  if (la->cstyle == 0 || la->pstyle == nullptr) {
    if (s.wLineType != 0) OutPutText(out, "LT");
    s.wLineType = 0;
    return TRUE;
  }
  if (SameStyle(s.cStyle, s.pStyle, la)) {
    if (s.wLineType != 8) {
      OutPutText(out, "LT8,6,1");
      s.wLineType = 8;
    }
    return TRUE;
  }
  const std::vector<LONG> lengths = StyleLengths(la, pxo, 1);
  DefineHpglLineType(pdev, out, lengths.data(), static_cast<ULONG>(lengths.size()));
  return KeepStyle(pdev, &s.cStyle, &s.pStyle, la);
}

BOOL SetXlLineAttrs(PDEV* pdev, PCLOUT* out, LINEATTRS* la, XFORMOBJ* pxo) {
  if (la == nullptr) return TRUE;
  XLSTATE& s = pdev->xl;
  const LONG w = LineWidth(pdev, la, pxo);
  if (static_cast<DWORD>(w) != s.dwPenWidth) {
    XlUInt16Attr(out, XLATTR_PenWidth, static_cast<WORD>(w));
    XlOperator(out, XLOP_SetPenWidth);
    s.dwPenWidth = static_cast<DWORD>(w);
  }
  if ((la->fl & LA_GEOMETRIC) != 0) {
    if (la->iJoin != s.dwJoin) {
      XlUByteAttr(out, XLATTR_LineJoinStyle, XlJoin(la->iJoin));
      XlOperator(out, XLOP_SetLineJoin);
      s.dwJoin = la->iJoin;
    }
    if (la->iEndCap != s.dwCap) {
      XlUByteAttr(out, XLATTR_LineCapStyle, XlCap(la->iEndCap));
      XlOperator(out, XLOP_SetLineCap);
      s.dwCap = la->iEndCap;
    }
    if (la->eMiterLimit < 1.0f) la->eMiterLimit = 1.0f;
    if (la->eMiterLimit != s.eMiterLimit) {
      XlUByteAttr(out, XLATTR_MiterLength, static_cast<BYTE>(std::min(la->eMiterLimit, 255.0f)));
      XlOperator(out, XLOP_SetMiterLimit);
      s.eMiterLimit = la->eMiterLimit;
    }
  }
  const LONG unit = std::max<LONG>(pdev->wResolution / 50, 1);
  if ((la->fl & LA_GEOMETRIC) == 0 && (la->fl & LA_ALTERNATE) != 0) {
    // The alternate pair is kept negated, so that no style array matches it.
    FLOAT_LONG pair[2];
    pair[0].l = pair[1].l = -unit;
    LINEATTRS alternate{};
    alternate.cstyle = 2;
    alternate.pstyle = pair;
    if (s.wDash == 8 && SameStyle(s.cDash, s.pDash, &alternate)) return TRUE;
    const WORD lengths[2] = {static_cast<WORD>(unit), static_cast<WORD>(unit)};
    XlUInt16ArrayAttr(out, XLATTR_LineDashStyle, lengths, 2);
    XlOperator(out, XLOP_SetLineDash);
    s.wDash = 8;
    return KeepStyle(pdev, &s.cDash, &s.pDash, &alternate);
  }
  if (la->cstyle == 0 || la->pstyle == nullptr) {
    if (s.wDash != 0) {
      XlUByteAttr(out, XLATTR_SolidLine, 0);
      XlOperator(out, XLOP_SetLineDash);
      s.wDash = 0;
    }
    return TRUE;
  }
  if (s.wDash == 8 && SameStyle(s.cDash, s.pDash, la)) return TRUE;
  const std::vector<LONG> lengths = StyleLengths(la, pxo, unit);
  XlUInt16ArrayFromLongs(out, XLATTR_LineDashStyle, lengths.data(), static_cast<DWORD>(std::min<size_t>(lengths.size(), 20)));
  XlOperator(out, XLOP_SetLineDash);
  s.wDash = 8;
  return KeepStyle(pdev, &s.cDash, &s.pDash, la);
}

BOOL XlSetClip(PDEV* pdev, PCLOUT* out, CLIPOBJ* pco, RECTL* bounds) {
  if (pco == nullptr || pco->iDComplexity == DC_TRIVIAL) return FALSE;
  XLSTATE& s = pdev->xl;
  if (pco->iDComplexity == DC_RECT) {
    const RECTL& r = pco->rclBounds;
    XlOperator(out, XLOP_NewPath);
    XlSInt16BoxAttr(out, XLATTR_BoundingBox, static_cast<SHORT>(std::clamp<LONG>(r.left, kVectorBoxMin, kVectorBoxMax)),
                    static_cast<SHORT>(std::clamp<LONG>(r.top, kVectorBoxMin, kVectorBoxMax)),
                    static_cast<SHORT>(std::clamp<LONG>(r.right, kVectorBoxMin, kVectorBoxMax)),
                    static_cast<SHORT>(std::clamp<LONG>(r.bottom, kVectorBoxMin, kVectorBoxMax)));
    XlOperator(out, XLOP_RectanglePath);
    s.bClipKind = 1;
    s.rclClip = r;
    s.dwClipId = 0;
  } else {
    PATHOBJ* path = CLIPOBJ_ppoGetPath(pco);
    if (path == nullptr) return FALSE;
    BOOL figure = FALSE;
    const BOOL ok = EmitPath(pdev, out, path, &figure, nullptr, TRUE);
    EngDeletePath(path);
    if (!ok) return FALSE;
    if (bounds != nullptr) *bounds = pco->rclBounds;
    s.bClipKind = 3;
    s.dwClipId = pco->iUniq;
  }
  XlUByteAttr(out, XLATTR_ClipRegion, 0);
  XlOperator(out, XLOP_SetClipReplace);
  s.fClipSet = 1;
  return TRUE;
}

void XlResetClip(PDEV* pdev, PCLOUT* out, CLIPOBJ* pco) {
  XLSTATE& s = pdev->xl;
  if (s.fClipSet == 0) return;
  if (pco != nullptr && pco->iDComplexity == DC_RECT && s.bClipKind == 1 &&
      std::memcmp(&s.rclClip, &pco->rclBounds, sizeof(RECTL)) == 0)
    return;
  if (pco != nullptr && pco->iDComplexity == DC_COMPLEX && s.bClipKind == 3 && pco->iUniq != 0 &&
      pco->iUniq == s.dwClipId)
    return;
  XlOperator(out, XLOP_SetClipToPage);
  s.fClipSet = 0;
  s.bClipKind = 0;
  s.dwClipId = 0;
}

void XlUseClip(PDEV* pdev, PCLOUT* out, CLIPOBJ* pco) {
  XlResetClip(pdev, out, pco);
  if (pdev->xl.fClipSet == 0) XlSetClip(pdev, out, pco, nullptr);
}

BOOL VectorStrokePath(PDEV* pdev, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, LINEATTRS* la, MIX mix) {
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  if (pdev->bPdl == kPdlHpgl) {
    EnterHpgl(pdev, &out, TRUE);
    SelectRop3(pdev, &out, FALSE, mix & 0xFF);
    const ULONG pen = SelectPathBrush(pdev, &out, pbo, TRUE, mix);
    if (!SetHpglLineAttrs(pdev, &out, la, pxo)) return Failed();
    if (!EmitPath(pdev, &out, ppo, nullptr, nullptr)) return Failed();
    if (pen != kNothing && !EmitHpglPerClipRect(pdev, &out, pco, 0, TRUE, FALSE)) return Failed();
    return TRUE;
  }
  if ((mix & 0xFF) == kMixNop && ((mix >> 8) & 0xFF) == kMixNop) return TRUE;
  SelectRop3(pdev, &out, FALSE, mix & 0xFF);
  XlNullBrush(pdev, &out);
  const ULONG pen = SelectPathBrush(pdev, &out, pbo, TRUE, mix);
  XlTxForMix(pdev, &out, mix, pen);
  SetXlLineAttrs(pdev, &out, la, pxo);
  XlUseClip(pdev, &out, pco);
  BOOL figure = FALSE;
  if (!EmitPath(pdev, &out, ppo, &figure, nullptr)) return FALSE;
  if (pen != kNothing && figure) XlOperator(&out, XLOP_PaintPath);
  return TRUE;
}

BOOL VectorFillPath(PDEV* pdev, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, MIX mix, FLONG flOptions) {
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  if (pdev->bPdl == kPdlHpgl) {
    EnterHpgl(pdev, &out, TRUE);
    SelectRop3(pdev, &out, FALSE, mix & 0xFF);
    const ULONG fill = SelectPathBrush(pdev, &out, pbo, FALSE, mix);
    if (!EmitPath(pdev, &out, ppo, nullptr, nullptr, TRUE)) return Failed();
    if (fill != kNothing && !EmitHpglPerClipRect(pdev, &out, pco, flOptions, FALSE, TRUE)) return Failed();
    return TRUE;
  }
  SelectRop3(pdev, &out, FALSE, mix & 0xFF);
  XlNullPen(pdev, &out);
  const ULONG fill = SelectPathBrush(pdev, &out, pbo, FALSE, mix);
  XlTxForMix(pdev, &out, mix, fill);
  XlUseClip(pdev, &out, pco);
  XlFillMode(pdev, &out, flOptions);
  BOOL figure = FALSE;
  if (!EmitPath(pdev, &out, ppo, &figure, nullptr, TRUE)) return FALSE;
  if (fill != kNothing && figure) XlOperator(&out, XLOP_PaintPath);
  return TRUE;
}

BOOL VectorStrokeAndFillPath(PDEV* pdev, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                             LINEATTRS* la, BRUSHOBJ* pboFill, MIX mixFill, FLONG flOptions) {
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  if (pdev->bPdl == kPdlHpgl) {
    EnterHpgl(pdev, &out, TRUE);
    SelectRop3(pdev, &out, FALSE, mixFill & 0xFF);
    const ULONG fill = SelectPathBrush(pdev, &out, pboFill, FALSE, mixFill);
    if (!EmitPath(pdev, &out, ppo, nullptr, nullptr, TRUE)) return Failed();
    if (fill != kNothing && !EmitHpglPerClipRect(pdev, &out, pco, flOptions, FALSE, TRUE)) return Failed();
    const ULONG pen = SelectPathBrush(pdev, &out, pboStroke, TRUE, 0xCCCC);
    if (!SetHpglLineAttrs(pdev, &out, la, pxo)) return Failed();
    if (pen != kNothing && !EmitHpglPerClipRect(pdev, &out, pco, 0, TRUE, FALSE)) return Failed();
    return TRUE;
  }
  if ((mixFill & 0xFF) == kMixNop && ((mixFill >> 8) & 0xFF) == kMixNop) return TRUE;
  SelectRop3(pdev, &out, FALSE, mixFill & 0xFF);
  const ULONG fill = SelectPathBrush(pdev, &out, pboFill, FALSE, mixFill);
  XlTxForMix(pdev, &out, mixFill, fill);
  const ULONG pen = SelectPathBrush(pdev, &out, pboStroke, TRUE, 0xCCCC);
  SetXlLineAttrs(pdev, &out, la, pxo);
  XlUseClip(pdev, &out, pco);
  XlFillMode(pdev, &out, flOptions);
  BOOL figure = FALSE;
  if (!EmitPath(pdev, &out, ppo, &figure, nullptr, TRUE)) return FALSE;
  if ((pen != kNothing || fill != kNothing) && figure) XlOperator(&out, XLOP_PaintPath);
  return TRUE;
}
