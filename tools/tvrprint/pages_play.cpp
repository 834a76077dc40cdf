// The playing of a page's calls through GDI's dispatch, as GDI does while
// banding: paths, clips, brushes and translations made per call, coordinates
// moved by -bandOrigin and clipped to the band and to the page (the printable
// area), each call handed to the driver's hook when the surface hooks it and
// to the engine otherwise.
#include <algorithm>
#include <cmath>

#include "tools/tvrprint/pages_impl.h"

namespace {

// Both R2 codes R2_COPYPEN: the pen or brush replaces the page.
constexpr MIX kMixCopyPen = 0x0D0D;
// PATCOPY in both halves of the ROP4.
constexpr ROP4 kRopPatCopy = 0xF0F0;
// Bezier control distance of a quarter ellipse, as a fraction of the radius.
constexpr double kEllipseKappa = 0.55228474983;

// The values of one PlayPage call.
struct Play {
  SURFOBJ* pso;
  POINTL org;          // band origin on the page
  RECTL band;          // the part of the page on the band, in page pixels
  bool mono;           // 1 bpp device: palette index 0 black, 1 white
  CLIPOBJ* rectClip;   // DC_RECT clip of that part, in band pixels
  CLIPOBJ* fullClip;   // DC_TRIVIAL clip, for calls inside it
  XFORMOBJ* xform;     // identity (the page is in device pixels)
  POINTL brushOrg;     // page (0, 0) on the band: brushes and halftones stay put
};

std::string CallError(const TvrCall& c, const char* what) {
  std::string where = c.line > 0 ? "line " + std::to_string(c.line) : std::string("built-in page");
  return where + ": " + what + " failed (error " + std::to_string(EngGetLastError()) + ")";
}

// The device pixel value of a hatch or pattern colour: the nearer of black
// and white on a 1 bpp device, the colour itself otherwise.
ULONG PenValue(const Play& p, TvrRgb rgb) { return p.mono ? (TvrGrey(rgb) >= 128 ? 1u : 0u) : rgb; }

// A brush with what it uses, released in reverse order.
struct BrushHold {
  BRUSHOBJ* bo = nullptr;
  HSURF pattern = nullptr;
  SURFOBJ* patternSo = nullptr;
  XLATEOBJ* xlo = nullptr;
  BrushHold() = default;
  BrushHold(const BrushHold&) = delete;
  BrushHold& operator=(const BrushHold&) = delete;
  ~BrushHold() {
    if (bo != nullptr) PlatBrushDelete(bo);
    if (xlo != nullptr) PlatXlateDelete(xlo);
    if (patternSo != nullptr) EngUnlockSurface(patternSo);
    if (pattern != nullptr) EngDeleteSurface(pattern);
  }
};

// A pattern brush of an 8 x 8 one-bit cell whose index 0 shows `back` and
// index 1 `fore` (device pixel values).
bool MakeCellBrush(const Play& p, const BYTE rows[8], ULONG back, ULONG fore, BrushHold* h) {
  h->pattern = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{8, 8}, 4, BMF_1BPP, BMF_TOPDOWN, nullptr));
  if (h->pattern == nullptr) return false;
  h->patternSo = EngLockSurface(h->pattern);
  if (h->patternSo == nullptr) return false;
  for (int y = 0; y < 8; ++y) static_cast<BYTE*>(h->patternSo->pvScan0)[y * h->patternSo->lDelta] = rows[y];
  ULONG table[2] = {back, fore};
  h->xlo = PlatXlateCreateTable(table, 2, PAL_INDEXED, 0);
  h->bo = h->xlo != nullptr ? PlatBrushCreatePattern(p.pso, h->patternSo, h->xlo) : nullptr;
  return h->bo != nullptr;
}

// The brush of a page brush on the device. A solid colour goes to GDI as an
// application hands it over: GDI gives it the device's palette entry or, on
// a device that asked for dithering, a dithered brush that the driver
// realizes and whose cell the engine takes from the driver's DrvDitherColor;
// the banded play and the preview thus draw the same cells.
bool MakeBrush(const Play& p, const TvrBrushSpec& b, BrushHold* h) {
  switch (b.kind) {
    case TvrBrushKind::kSolid:
      h->bo = PlatBrushCreateColour(p.pso, b.rgb, TRUE);
      return h->bo != nullptr;
    case TvrBrushKind::kHatch:
      h->bo = PlatBrushCreateHatch(p.pso, b.hatch, PenValue(p, b.rgb), PenValue(p, kTvrWhite), b.rgb, kTvrWhite);
      return h->bo != nullptr;
    case TvrBrushKind::kPattern: return MakeCellBrush(p, b.rows, PenValue(p, kTvrWhite), PenValue(p, b.rgb), h);
  }
  return false;
}

struct PathHold {
  PATHOBJ* ppo = EngCreatePath();
  PathHold() = default;
  PathHold(const PathHold&) = delete;
  PathHold& operator=(const PathHold&) = delete;
  ~PathHold() {
    if (ppo != nullptr) EngDeletePath(ppo);
  }
};

POINTFIX Fx(const Play& p, POINTL pt) { return POINTFIX{LTOFX(pt.x - p.org.x), LTOFX(pt.y - p.org.y)}; }

bool AddLines(const Play& p, PATHOBJ* ppo, const std::vector<POINTL>& pts, bool close) {
  std::vector<POINTFIX> fx;
  for (size_t i = 1; i < pts.size(); ++i) fx.push_back(Fx(p, pts[i]));
  return PATHOBJ_bMoveTo(ppo, Fx(p, pts[0])) && PATHOBJ_bPolyLineTo(ppo, fx.data(), static_cast<ULONG>(fx.size())) &&
         (!close || PATHOBJ_bCloseFigure(ppo));
}

bool AddBeziers(const Play& p, PATHOBJ* ppo, const std::vector<POINTL>& pts, bool close) {
  std::vector<POINTFIX> fx;
  for (size_t i = 1; i < pts.size(); ++i) fx.push_back(Fx(p, pts[i]));
  return PATHOBJ_bMoveTo(ppo, Fx(p, pts[0])) &&
         PATHOBJ_bPolyBezierTo(ppo, fx.data(), static_cast<ULONG>(fx.size())) && (!close || PATHOBJ_bCloseFigure(ppo));
}

// The ellipse in the box as four Beziers, as GDI hands an ellipse to drivers.
// Every point is the box's centre plus whole 28.4 steps, so a band sees the
// same curve moved by whole pixels.
bool AddEllipse(const Play& p, PATHOBJ* ppo, RECTL box) {
  FIX cx = LTOFX(box.left + box.right - 2 * p.org.x) / 2, cy = LTOFX(box.top + box.bottom - 2 * p.org.y) / 2;
  FIX rx = LTOFX(box.right - box.left) / 2, ry = LTOFX(box.bottom - box.top) / 2;
  FIX kx = static_cast<FIX>(std::lround(rx * kEllipseKappa)), ky = static_cast<FIX>(std::lround(ry * kEllipseKappa));
  POINTFIX curves[12] = {
      {cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry},  {cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy},
      {cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry},  {cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy},
  };
  return PATHOBJ_bMoveTo(ppo, POINTFIX{cx + rx, cy}) && PATHOBJ_bPolyBezierTo(ppo, curves, 12) &&
         PATHOBJ_bCloseFigure(ppo);
}

RECTL BoxOf(const TvrCall& c) {
  return RECTL{std::min(c.pts[0].x, c.pts[1].x), std::min(c.pts[0].y, c.pts[1].y), std::max(c.pts[0].x, c.pts[1].x),
               std::max(c.pts[0].y, c.pts[1].y)};
}

// The path of an outline or fill call; false when building it fails.
bool BuildPath(const Play& p, const TvrCall& c, PATHOBJ* ppo) {
  switch (c.op) {
    case TvrOp::kRect: {  // GDI's Rectangle: the outline on the box's edge pixels
      RECTL r = BoxOf(c);
      std::vector<POINTL> pts = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                                 {r.left, r.bottom - 1}};
      return AddLines(p, ppo, pts, true);
    }
    case TvrOp::kLine:
    case TvrOp::kPolyline: return AddLines(p, ppo, c.pts, false);
    case TvrOp::kPolygon:
    case TvrOp::kFillPolygon: return AddLines(p, ppo, c.pts, true);
    case TvrOp::kBezier: return AddBeziers(p, ppo, c.pts, false);
    case TvrOp::kFillBezier: return AddBeziers(p, ppo, c.pts, true);
    case TvrOp::kEllipse:
    case TvrOp::kFillEllipse: return AddEllipse(p, ppo, BoxOf(c));
    default: return false;
  }
}

bool IsFill(TvrOp op) { return op == TvrOp::kFillPolygon || op == TvrOp::kFillBezier || op == TvrOp::kFillEllipse; }

// Page pixels the call can touch (right and bottom exclusive), pen included.
RECTL CallBounds(const TvrCall& c) {
  RECTL r{c.pts[0].x, c.pts[0].y, c.pts[0].x, c.pts[0].y};
  for (const POINTL& pt : c.pts) {
    r.left = std::min(r.left, pt.x);
    r.top = std::min(r.top, pt.y);
    r.right = std::max(r.right, pt.x);
    r.bottom = std::max(r.bottom, pt.y);
  }
  // A filled box and an image are their two corners, the far one exclusive.
  if (c.op == TvrOp::kFillRect || c.op == TvrOp::kImage) return r;
  // The other calls' points are pixels: the last one is inside, plus the pen.
  LONG grow = IsFill(c.op) ? 1 : c.pen.width + 2;
  return RECTL{r.left - grow, r.top - grow, r.right + grow + 1, r.bottom + grow + 1};
}

bool Inside(const RECTL& in, const RECTL& out) {
  return in.left >= out.left && in.top >= out.top && in.right <= out.right && in.bottom <= out.bottom;
}
bool Meets(const RECTL& a, const RECTL& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECTL Moved(const Play& p, const RECTL& r) {
  return RECTL{r.left - p.org.x, r.top - p.org.y, r.right - p.org.x, r.bottom - p.org.y};
}

bool PlayPath(Play& p, const TvrCall& c, CLIPOBJ* clip, std::string& error) {
  PathHold path;
  BrushHold brush;
  if (path.ppo == nullptr || !BuildPath(p, c, path.ppo)) {
    error = CallError(c, "building the path");
    return false;
  }
  if (IsFill(c.op)) {
    if (!MakeBrush(p, c.brush, &brush)) {
      error = CallError(c, "making the brush");
      return false;
    }
    if (PlatDrvFillPath(p.pso, path.ppo, clip, brush.bo, &p.brushOrg, kMixCopyPen, c.fillMode)) return true;
    error = CallError(c, "DrvFillPath");
    return false;
  }
  brush.bo = PlatBrushCreateColour(p.pso, c.pen.rgb, FALSE);  // GDI never dithers pens
  LINEATTRS la{};
  if (c.pen.width > 1) {
    la.fl = LA_GEOMETRIC;
    la.iJoin = JOIN_ROUND;
    la.iEndCap = ENDCAP_ROUND;
    la.elWidth.e = static_cast<FLOATL>(c.pen.width);
    la.eMiterLimit = 10.0f;
  } else {
    la.elWidth.l = 1;
  }
  if (brush.bo != nullptr && PlatDrvStrokePath(p.pso, path.ppo, clip, p.xform, brush.bo, &p.brushOrg, &la, kMixCopyPen))
    return true;
  error = CallError(c, "DrvStrokePath");
  return false;
}

bool PlayFillRect(Play& p, const TvrCall& c, CLIPOBJ* clip, std::string& error) {
  RECTL r = Moved(p, BoxOf(c));
  if (r.left == r.right || r.top == r.bottom) return true;
  BrushHold brush;
  if (!MakeBrush(p, c.brush, &brush)) {
    error = CallError(c, "making the brush");
    return false;
  }
  if (PlatDrvBitBlt(p.pso, nullptr, nullptr, clip, nullptr, &r, nullptr, nullptr, brush.bo, &p.brushOrg, kRopPatCopy))
    return true;
  error = CallError(c, "DrvBitBlt");
  return false;
}

// The image as a 24 bpp bitmap (red in the lowest byte, as PAL_RGB) with the
// translation to the device's colours.
struct ImageHold {
  HSURF h = nullptr;
  SURFOBJ* so = nullptr;
  HPALETTE src = nullptr, dst = nullptr;
  XLATEOBJ* xlo = nullptr;
  ImageHold() = default;
  ImageHold(const ImageHold&) = delete;
  ImageHold& operator=(const ImageHold&) = delete;
  ~ImageHold() {
    if (xlo != nullptr) PlatXlateDelete(xlo);
    if (dst != nullptr) EngDeletePalette(dst);
    if (src != nullptr) EngDeletePalette(src);
    if (so != nullptr) EngUnlockSurface(so);
    if (h != nullptr) EngDeleteSurface(h);
  }
};

// The bitmap lies over the image's own rows (the engine only reads a source),
// so a page's images take no memory beyond their one decoded copy.
bool MakeImage(const Play& p, const TvrImage& img, ImageHold* h) {
  if (img.cx <= 0 || img.cy <= 0 || img.rgb.size() != static_cast<size_t>(img.cx) * static_cast<size_t>(img.cy) * 3)
    return false;
  h->h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{img.cx, img.cy}, img.cx * 3, BMF_24BPP, BMF_TOPDOWN,
                                                 const_cast<BYTE*>(img.rgb.data())));
  h->so = h->h != nullptr ? EngLockSurface(h->h) : nullptr;
  if (h->so == nullptr) return false;
  h->src = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  ULONG mono[2] = {kTvrBlack, kTvrWhite};
  h->dst = p.mono ? EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0) : EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  h->xlo = h->src != nullptr && h->dst != nullptr ? PlatXlateCreate(h->src, h->dst) : nullptr;
  return h->xlo != nullptr;
}

// An image 1:1 on a colour device is copied (DrvCopyBits); otherwise it is
// stretched (DrvStretchBlt), halftoned onto a 1 bpp device.
bool PlayImage(Play& p, const TvrCall& c, CLIPOBJ* clip, std::string& error) {
  ImageHold img;
  if (c.image == nullptr || !MakeImage(p, *c.image, &img)) {
    error = CallError(c, "making the image bitmap");
    return false;
  }
  RECTL dst = Moved(p, BoxOf(c));
  RECTL src{0, 0, c.image->cx, c.image->cy};
  bool same = dst.right - dst.left == src.right && dst.bottom - dst.top == src.bottom;
  if (same && !p.mono) {
    POINTL at{0, 0};
    if (PlatDrvCopyBits(p.pso, img.so, clip, img.xlo, &dst, &at)) return true;
    error = CallError(c, "DrvCopyBits");
    return false;
  }
  COLORADJUSTMENT ca{sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  if (PlatDrvStretchBlt(p.pso, img.so, nullptr, clip, img.xlo, &ca, &p.brushOrg, &dst, &src, nullptr,
                        p.mono ? HALFTONE : COLORONCOLOR))
    return true;
  error = CallError(c, "DrvStretchBlt");
  return false;
}

bool PlayCall(Play& p, const TvrCall& c, std::string& error) {
  // A string's extent depends on its font: the engine clips it to the band.
  if (c.op == TvrOp::kText) return PlayTextCall(p.pso, p.org, c, p.rectClip, error);
  RECTL bounds = CallBounds(c);
  if (!Meets(bounds, p.band)) return true;  // GDI calls nobody for a band the call misses
  CLIPOBJ* clip = Inside(bounds, p.band) ? p.fullClip : p.rectClip;
  switch (c.op) {
    case TvrOp::kFillRect: return PlayFillRect(p, c, clip, error);
    case TvrOp::kImage: return PlayImage(p, c, clip, error);
    default: return PlayPath(p, c, clip, error);
  }
}

}  // namespace

bool PlayPage(const TvrPage& page, SURFOBJ* pso, POINTL bandOrigin, SIZEL bandSize, SIZEL pageSize,
              std::string& error) {
  if (pso == nullptr || bandSize.cx <= 0 || bandSize.cy <= 0 || pageSize.cx <= 0 || pageSize.cy <= 0) {
    error = "no surface, an empty band or an empty page to draw on";
    return false;
  }
  // GDI clips every call to the page the application was told of.
  const RECTL band{std::max<LONG>(bandOrigin.x, 0), std::max<LONG>(bandOrigin.y, 0),
                   std::min<LONG>(bandOrigin.x + bandSize.cx, pageSize.cx), std::min<LONG>(bandOrigin.y + bandSize.cy, pageSize.cy)};
  if (band.left >= band.right || band.top >= band.bottom) return true;
  RECTL onBand{band.left - bandOrigin.x, band.top - bandOrigin.y, band.right - bandOrigin.x,
               band.bottom - bandOrigin.y};
  XFORML identity{1, 0, 0, 1, 0, 0};
  Play p{pso, bandOrigin, band, pso->iBitmapFormat == BMF_1BPP, PlatClipCreate(&onBand, 1),
         PlatClipCreateTrivial(&onBand), PlatXformCreate(&identity), POINTL{-bandOrigin.x, -bandOrigin.y}};
  bool ok = p.rectClip != nullptr && p.fullClip != nullptr && p.xform != nullptr;
  if (!ok) error = "cannot make the band's clip objects";
  for (size_t i = 0; ok && i < page.calls.size(); ++i) ok = PlayCall(p, page.calls[i], error);
  if (p.xform != nullptr) PlatXformDelete(p.xform);
  if (p.fullClip != nullptr) PlatClipDelete(p.fullClip);
  if (p.rectClip != nullptr) PlatClipDelete(p.rectClip);
  return ok;
}
