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
// The GDI mix code that leaves the destination as it is; a MIX carries the foreground code in its
// low byte and the background code in the next.
constexpr BYTE kMixNop = 11;
constexpr ULONG kEnumBatch = 50;

// Calls `each` with every rectangle of a complex clip, enumerated in batches
// of kEnumBatch through a buffer of the printer's memory; FALSE when the
// buffer cannot be had.
template <typename Each>
BOOL EnumClipRects(CLIPOBJ* pco, Each each) {
  // 820 bytes cover the 4-byte count and 50 rectangles of 16 bytes, 804 in all. GPTR zeroes them,
  // so the count starts at 0.
  void* buffer = GlobalAlloc(GPTR, 820);
  if (buffer == nullptr) return FALSE;
  auto* er = static_cast<ENUMRECTS*>(buffer);
  CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0);
  BOOL more = TRUE;
  while (more) {
    more = CLIPOBJ_bEnum(pco, 4 + kEnumBatch * sizeof(RECTL), reinterpret_cast<ULONG*>(er));
    for (ULONG i = 0; i < er->c && i < kEnumBatch; ++i) each(er->arcl[i]);
  }
  GlobalFree(buffer);
  return TRUE;
}

// One figure of a path: its points, which of them (after the first) are
// Bezier points, and whether it is closed.
struct Figure {
  // The two vectors stay the same length; points[0] is the start and its flag is false.
  std::vector<VECPOINT> points;
  std::vector<bool> bezier;
  bool closed = false;
};

// A figure as lines only (Beziers flattened), for the cut to the box.
std::vector<VECPOINT> FlatPoints(const Figure& f) {
  std::vector<VECPOINT> flat{f.points[0]};
  for (size_t i = 1; i < f.points.size();) {
    // A curve takes its start from the last flat point, then two controls and an end; a tail too
    // short for that is kept as lines.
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
  // A figure wholly inside keeps its curves; otherwise it is flattened first, as the cuts work on
  // straight lines.
  if (InsideVectorBox(f.points)) return {f};
  std::vector<Figure> out;
  const std::vector<VECPOINT> flat = FlatPoints(f);
  // Filling closes an open figure anyway, so it is cut as a polygon here. An open line to be
  // stroked goes through the polyline cut instead, where leaving and re-entering the box yields
  // separate open pieces.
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
    // A batch without PD_BEGINSUBPATH carries on the latest figure, so a long subpath can arrive
    // in several parts.
    if ((pd.flags & PD_BEGINSUBPATH) != 0 || figures.empty()) {
      figures.emplace_back();
      if (pd.count == 0) continue;
      // Path points are fixed point with 4 fraction bits; the shift rounds down, so 31 (1.9375)
      // becomes 1 and -1 stays -1.
      figures.back().points.push_back(VECPOINT{(pd.pptfx[0].x >> 4) + dx, (pd.pptfx[0].y >> 4) + dy});
      figures.back().bezier.push_back(false);
      first = 1;
    }
    // Taken after emplace_back, which may move the figures and leave an older reference dangling.
    Figure& f = figures.back();
    const bool bez = (pd.flags & PD_BEZIERS) != 0;
    // The start point is not part of the count: 7 points with a start leave 6, two curves, while 6
    // leave 5 and fail. EmitHpglFigure depends on this, since it reads three points at a time
    // unchecked.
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

// The first figure's start is already the pen position set by EmitHpgl, so a bare PE opens here.
// Later figures end the previous subpolygon with PM1 and move pen-up to their own start, leaving
// that PE open for the relative points.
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
      // After a curve no PE is open, so the next line point starts one with an absolute position;
      // further points are offsets from prev.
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
    // Consecutive curves extend one BZ parameter list with commas. PD comes first in a new one, so
    // that the curve is drawn.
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
  // Pen up keeps the edge that closes the subpolygon from being drawn when EP edges an open
  // figure.
  if (!f.closed) OutPutText(out, "PU");
}

void EmitHpgl(PCLOUT* out, const std::vector<Figure>& figures, bool* any) {
  bool first = true;
  for (const Figure& f : figures) {
    if (f.points.empty()) continue;
    if (first) {
      // PM0 takes the current pen position as the polygon's first point, so the move has to come
      // before it.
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
    // Long runs go in blocks of at most 12288 points. That is a multiple of 3, so a block boundary
    // cannot split a curve; 20000 line points become 12288 and 7712.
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
    // The points after the start are split into runs of one kind. Two line points followed by
    // three curve points give a LinePath of 2 and a BezierPath of 3; a figure of one point leaves
    // any untouched.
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

// The brush value selected for a path brush object.
ULONG SelectPathBrush(PDEV* pdev, PCLOUT* out, BRUSHOBJ* pbo, BOOL pen, ULONG rop4) {
  // The brush may point into temp, so it has to be used before this function returns.
  REALBRUSH temp;
  const REALBRUSH* brush = PathBrush(pdev, pbo, &temp);
  return SelectVectorBrush(pdev, out, brush, pen, rop4);
}

void XlNullBrush(PDEV* pdev, PCLOUT* out) {
  // PaintPath fills and strokes in one go, so a stroke alone needs the brush put out first;
  // XlNullPen does the same for a fill alone.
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
  // Transparency needs both a background mix of 11 and a pattern value: mix 0x0B0D with a pattern
  // turns it on, with a value outside the pattern range it is off.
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

// Sources are tried in order: a realised brush, a solid colour built in temp, then a realisation
// asked of GDI. The result can be temp itself, so the caller has to keep temp alive as long as it
// uses the pointer.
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

// The = marks the next pair as absolute and the < makes it a pen-up move. The PE stays open: the
// caller adds relative pairs or the closing semicolon.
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
  // The whole path is read and cut before any figure is written, so a malformed one leaves no
  // half-finished outline.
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
  // Set on success alone; the PCL XL painters start it at FALSE and skip PaintPath for a path with
  // nothing to draw.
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
  return EnumClipRects(pco, [&](RECTL r) {
    IntersectRectInPlace(&r, &target);
    if (r.right > r.left && r.bottom > r.top) rects.push_back(r);
  });
}

// The printer keeps the polygon after FP or EP, so the path is sent once and painted again under
// each input window.
BOOL EmitHpglPerClipRect(PDEV* pdev, PCLOUT* out, CLIPOBJ* pco, FLONG fillMode, BOOL stroke, BOOL fill) {
  auto paint = [&]() {
    if (fill) OutPutText(out, (fillMode & FP_WINDINGMODE) != 0 ? "FP1" : "FP");
    if (stroke) OutPutText(out, "EP");
  };
  if (pco != nullptr && pco->iDComplexity == DC_COMPLEX) {
    return EnumClipRects(pco, [&](RECTL r) {
      SetHpglInputWindow(pdev, out, &r);
      paint();
    });
  }
  SetHpglInputWindow(pdev, out, pco != nullptr && pco->iDComplexity == DC_RECT ? &pco->rclBounds : nullptr);
  paint();
  return TRUE;
}

// The clip is made from the current path, which NewPath here starts afresh. Callers therefore set
// the clip before they emit the path to be painted.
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
    // The unclamped rectangle is kept, so that XlResetClip can match it against the next clip
    // object's bounds.
    s.rclClip = r;
    s.dwClipId = 0;
  } else {
    PATHOBJ* path = CLIPOBJ_ppoGetPath(pco);
    if (path == nullptr) return FALSE;
    BOOL figure = FALSE;
    const BOOL ok = EmitPath(pdev, out, path, &figure, nullptr, TRUE);
    // The path belongs to this function and is deleted before the result is tested, so a failure
    // frees it too.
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

// A clip that matches the one in force is left alone: rectangles by their bounds, complex clips by
// iUniq, where 0 means the clip must not be cached.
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
  // Unset now means either no clip or a different one; for a null or trivial clip XlSetClip sends
  // nothing and the whole page stays open.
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
    // With nothing to paint with, the polygon is still defined but EP is held back.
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
  // A pen left from an earlier call would otherwise outline the fill.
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
    // The stroke reuses the polygon already in the printer and follows the fill, so that the line
    // lies on top; the pen is selected with 0xCCCC rather than mixFill.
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
  // One PaintPath does both fill and stroke, and is sent if at least one of them has something to
  // paint with.
  if ((pen != kNothing || fill != kNothing) && figure) XlOperator(&out, XLOP_PaintPath);
  return TRUE;
}
