// Text of tvrprint's pages, realized as GDI realizes fonts for a printer: the
// driver's device faces asked through DrvQueryFont first, a TrueType face of
// the platform's fonts otherwise; the string laid out along its baseline
// and handed to the driver's DrvTextOut, as GDI hands every string to a
// driver that hooks text.
#include <cmath>
#include <cstring>

#include "tools/tvrprint/pages_impl.h"

namespace {

constexpr MIX kMixCopyPen = 0x0D0D;
LONG gTextDpi = 300;

typedef IFIMETRICS*(WINAPI* QueryFontFn)(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR*);
typedef PVOID(WINAPI* QueryFontTreeFn)(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR*);
typedef BOOL(WINAPI* QueryAdvanceWidthsFn)(DHPDEV, FONTOBJ*, ULONG, HGLYPH*, PVOID, ULONG);
typedef void(WINAPI* FreeFn)(PVOID, ULONG_PTR);

bool SameFace(const char16_t* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] != 0 && i < b.size(); ++i) {
    char16_t x = a[i], y = static_cast<unsigned char>(b[i]);
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return a[i] == 0 && i == b.size();
}

std::string TextError(const TvrCall& c, const char* what) {
  std::string where = c.line > 0 ? "line " + std::to_string(c.line) : std::string("built-in page");
  return where + ": " + what + " failed (error " + std::to_string(EngGetLastError()) + ")";
}

// The em of a font in device pixels: its own, or that of its points.
double EmPixels(const TvrFontSpec& font) {
  return font.emPixels > 0 ? font.emPixels : font.points * static_cast<double>(gTextDpi) / 72.0;
}

// The driver's device face of the name, 0 when it offers none; *ifi is then
// the face's IFIMETRICS, which the caller hands back with DrvFree.
ULONG FindDeviceFace(SURFOBJ* pso, const std::string& face, IFIMETRICS** ifi) {
  auto query = reinterpret_cast<QueryFontFn>(PlatSurfaceHook(pso, INDEX_DrvQueryFont));
  auto release = reinterpret_cast<FreeFn>(PlatSurfaceHook(pso, INDEX_DrvFree));
  if (query == nullptr || pso->dhpdev == nullptr) return 0;
  ULONG_PTR id = 0;
  // iFace 0 asks for the number of faces; the answer comes as the pointer's value.
  ULONG faces = static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(query(pso->dhpdev, 0, 0, &id)));
  for (ULONG i = 1; i <= faces && i <= 4096; ++i) {
    IFIMETRICS* m = query(pso->dhpdev, 0, i, &id);
    if (m == nullptr) continue;
    if (m->cjThis >= sizeof(IFIMETRICS) && m->dpwszFaceName >= static_cast<PTRDIFF>(sizeof(IFIMETRICS)) &&
        static_cast<ULONG>(m->dpwszFaceName) < m->cjThis &&
        SameFace(reinterpret_cast<const char16_t*>(reinterpret_cast<BYTE*>(m) + m->dpwszFaceName), face)) {
      *ifi = m;
      return i;
    }
    if (release != nullptr) release(m, id);
  }
  return 0;
}

// The device font's glyph handle of each character, through the glyph set
// the driver answers (FD_GLYPHSET runs, handles or, with GS_UNICODE_HANDLES
// or no handle array, the code itself); 0 for a character it lacks.
std::vector<HGLYPH> DeviceHandles(SURFOBJ* pso, ULONG iFace, const std::u16string& str) {
  std::vector<HGLYPH> hg(str.size(), 0);
  auto tree = reinterpret_cast<QueryFontTreeFn>(PlatSurfaceHook(pso, INDEX_DrvQueryFontTree));
  auto release = reinterpret_cast<FreeFn>(PlatSurfaceHook(pso, INDEX_DrvFree));
  if (tree == nullptr) return hg;
  ULONG_PTR id = 0;
  auto* gs = static_cast<FD_GLYPHSET*>(tree(pso->dhpdev, 0, iFace, QFT_GLYPHSET, &id));
  if (gs == nullptr) return hg;
  for (size_t i = 0; i < str.size(); ++i) {
    for (ULONG r = 0; r < gs->cRuns; ++r) {
      const WCRUN& run = gs->awcrun[r];
      if (str[i] < run.wcLow || str[i] >= run.wcLow + run.cGlyphs) continue;
      hg[i] = run.phg != nullptr && !(gs->flAccel & GS_UNICODE_HANDLES) ? run.phg[str[i] - run.wcLow] : str[i];
      break;
    }
  }
  if (release != nullptr) release(gs, id);
  return hg;
}

bool PlayDeviceText(SURFOBJ* pso, POINTL org, const TvrCall& c, CLIPOBJ* clip, ULONG iFace, IFIMETRICS* ifi,
                    std::string& error) {
  const TvrText& t = *c.text;
  double a = t.font.angle * 3.14159265358979323846 / 180.0;
  double s = EmPixels(t.font) / (ifi->fwdUnitsPerEm > 0 ? ifi->fwdUnitsPerEm : 1);
  // A turn by a multiple of 90 degrees has exact zeros, as GDI's transform has.
  const bool quarter = t.font.angle % 90 == 0;
  const double cosA = quarter ? std::round(std::cos(a)) : std::cos(a);
  const double sinA = quarter ? std::round(std::sin(a)) : std::sin(a);
  XFORML m{static_cast<FLOATL>(s * cosA), static_cast<FLOATL>(-s * sinA), static_cast<FLOATL>(s * sinA),
           static_cast<FLOATL>(s * cosA), 0, 0};
  FONTOBJ* fo = PlatFontCreateDevice(iFace, &m, ifi, gTextDpi);
  std::vector<HGLYPH> hg = DeviceHandles(pso, iFace, t.str);
  std::vector<USHORT> widths(hg.size(), 0);
  auto advance = reinterpret_cast<QueryAdvanceWidthsFn>(PlatSurfaceHook(pso, INDEX_DrvQueryAdvanceWidths));
  if (advance != nullptr && !hg.empty())
    advance(pso->dhpdev, fo, QAW_GETWIDTHS, hg.data(), widths.data(), static_cast<ULONG>(hg.size()));
  // Widths come in 28.4 along the baseline.
  std::vector<POINTL> pos(hg.size());
  double along = 0;
  for (size_t i = 0; i < hg.size(); ++i) {
    pos[i] = POINTL{c.pts[0].x - org.x + static_cast<LONG>(std::lround(along * cosA)),
                    c.pts[0].y - org.y - static_cast<LONG>(std::lround(along * sinA))};
    along += widths[i] / 16.0;
  }
  STROBJ* so = PlatStrCreate(fo, t.str.c_str(), static_cast<ULONG>(hg.size()), hg.data(), pos.data(),
                             POINTL{c.pts[0].x - org.x, c.pts[0].y - org.y});
  BRUSHOBJ* fore = PlatBrushCreateColour(pso, t.rgb, FALSE);
  BOOL ok = so != nullptr && fore != nullptr &&
            PlatDrvTextOut(pso, so, fo, clip, nullptr, nullptr, fore, nullptr, nullptr, kMixCopyPen);
  if (!ok) error = TextError(c, ("DrvTextOut in the device font " + TvrQuoted(t.font.face)).c_str());
  if (fore != nullptr) PlatBrushDelete(fore);
  if (so != nullptr) PlatStrDelete(so);
  PlatFontDelete(fo);
  return ok;
}

}  // namespace

void TvrSetTextResolution(LONG dpi) { gTextDpi = dpi > 0 ? dpi : 300; }

bool PlayTextCall(SURFOBJ* pso, POINTL org, const TvrCall& c, CLIPOBJ* clip, std::string& error) {
  if (c.text == nullptr || c.pts.empty()) {
    error = TextError(c, "reading the text");
    return false;
  }
  const TvrText& t = *c.text;
  if (t.str.empty()) return true;
  // A device face is the driver's to draw: on a surface whose text the
  // driver does not hook (the host's preview bitmap) the engine draws the
  // TrueType face that stands in for the name, as for any other face.
  IFIMETRICS* ifi = nullptr;
  ULONG iFace = 0;
  if (PlatSurfaceHook(pso, INDEX_DrvTextOut) != nullptr) iFace = FindDeviceFace(pso, t.font.face, &ifi);
  if (iFace != 0) {
    bool ok = PlayDeviceText(pso, org, c, clip, iFace, ifi, error);
    if (auto release = reinterpret_cast<FreeFn>(PlatSurfaceHook(pso, INDEX_DrvFree))) release(ifi, 0);
    return ok;
  }
  FONTOBJ* fo = PlatFontCreate(t.font.face.c_str(), static_cast<FLOATL>(EmPixels(t.font)), t.font.bold,
                               t.font.italic, static_cast<FLOATL>(t.font.angle), gTextDpi);
  if (fo == nullptr) {
    error = TextError(c, "realizing the font");
    return false;
  }
  STROBJ* so = PlatStrCreate(fo, t.str.c_str(), static_cast<ULONG>(t.str.size()), nullptr, nullptr,
                             POINTL{c.pts[0].x - org.x, c.pts[0].y - org.y});
  BRUSHOBJ* fore = so != nullptr ? PlatBrushCreateColour(pso, t.rgb, FALSE) : nullptr;
  BOOL ok = fore != nullptr && PlatDrvTextOut(pso, so, fo, clip, nullptr, nullptr, fore, nullptr, nullptr, kMixCopyPen);
  if (!ok) error = TextError(c, ("DrvTextOut in the TrueType font " + TvrQuoted(t.font.face)).c_str());
  if (fore != nullptr) PlatBrushDelete(fore);
  if (so != nullptr) PlatStrDelete(so);
  PlatFontDelete(fo);
  return ok;
}
