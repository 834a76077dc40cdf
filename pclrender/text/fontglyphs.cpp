// The glyph queries of the device fonts: glyph sets and kerning pairs
// (DrvQueryFontTree), glyph metrics and maximum extents through the font's
// transform in 28.4 fixed point (DrvQueryFontData), advance widths
// (DrvQueryAdvanceWidths) and the glyph mode.
#include <cmath>
#include <cstring>

#include "byteorder.h"
#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/text/fontquery.h"
#include "win/ddi_eng.h"

namespace {

constexpr size_t kKernPairSize = 8;
constexpr size_t kGdiKernPairSize = sizeof(FD_KERNINGPAIR);
constexpr LONG kDeviceMetricsSize = sizeof(FD_DEVICEMETRICS);
constexpr LONG kUnit = 4096;

PDEV* QueryPdev(DHPDEV dhpdev) {
  PDEV* pdev = reinterpret_cast<PDEV*>(dhpdev);
  if (IsValidPdev(pdev)) return pdev;
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// The record of face `iFace` when 1 <= iFace <= the faces offered.
bool FaceFont(PDEV* pdev, ULONG iFace, DEVFONTVIEW* font) {
  if (iFace == 0 || iFace > CountQueryFaces(pdev)) return false;
  return GetDeviceFont(pdev, FaceToFontRecord(pdev, iFace, DeviceFontRecords(pdev)), font);
}

bool Scalable(const DEVFONTVIEW& f) { return Get32Le(f.rec + offsetof(DEVFONTREC, scalable)) != 0; }

// Whole pixels in 28.4.
LONG RoundFix(LONG v) { return (v + 8) & ~15; }

// The font's transform from notional units to device space in 28.4.
struct FontXform {
  XFORML m{};
  void Apply(double x, double y, LONG* fx, LONG* fy) const {
    *fx = static_cast<LONG>(std::lround((x * m.eM11 + y * m.eM21) * 16.0));
    *fy = static_cast<LONG>(std::lround((x * m.eM12 + y * m.eM22) * 16.0));
  }
  // The length in 28.4 of the vector (x, y) transformed.
  LONG Length(double x, double y) const {
    LONG fx = 0, fy = 0;
    Apply(x, y, &fx, &fy);
    return IntHypot(fx, fy);
  }
};

bool GetFontXform(FONTOBJ* pfo, FontXform* xf) {
  XFORMOBJ* pxo = pfo != nullptr ? FONTOBJ_pxoGetXform(pfo) : nullptr;
  if (pxo == nullptr) return false;
  XFORMOBJ_iGetXform(pxo, &xf->m);
  return true;
}

// The font's ascent and descent below the baseline (both positive), in font
// units: the driver information's values of a scalable font, the bitmap's
// ascent and the rest of its height otherwise.
void AscentDescent(const DEVFONTVIEW& f, LONG* ascent, LONG* descent) {
  if (Scalable(f)) {
    *ascent = static_cast<SHORT>(DeviceFontWord(f, offsetof(DEVFONTREC, ascender)));
    const LONG down = static_cast<SHORT>(DeviceFontWord(f, offsetof(DEVFONTREC, descender)));
    *descent = down < 0 ? -down : down;
    return;
  }
  const LONG height = DeviceFontWord(f, offsetof(DEVFONTREC, pixHeight));
  *ascent = DeviceFontWord(f, offsetof(DEVFONTREC, ascent));
  *descent = height - *ascent;
}

// A width of `w` font units along the baseline, in 28.4: the transformed
// unit vector (4096, 0) has the length `unit`.
LONG ScaleWidth(LONG w, LONG unit) { return static_cast<LONG>((static_cast<long long>(w) * unit) >> 12); }

void FillGlyphData(const DEVFONTVIEW& f, const FontXform& xf, HGLYPH hg, GLYPHDATA* gd) {
  const LONG w = DeviceGlyphWidth(f, hg);
  LONG ascent = 0, descent = 0;
  AscentDescent(f, &ascent, &descent);
  LONG ux = 0, uy = 0;
  xf.Apply(kUnit, 0, &ux, &uy);
  const LONG unit = IntHypot(ux, uy);
  *gd = GLYPHDATA{};
  gd->hg = hg;
  gd->fxD = gd->fxAB = RoundFix(ScaleWidth(w, unit));
  gd->fxA = 0;
  gd->fxInkTop = RoundFix(xf.Length(0, ascent));
  // The ink bottom lies below the baseline: negative, measured upwards.
  gd->fxInkBottom = -RoundFix(xf.Length(0, descent));
  gd->ptqD.x.u.HighPart = RoundFix(ScaleWidth(w, ux));
  gd->ptqD.y.u.HighPart = RoundFix(ScaleWidth(w, uy));
}

// The transformed vector (x, y) in device pixels.
POINTL PixelVector(const FontXform& xf, double x, double y) {
  LONG fx = 0, fy = 0;
  xf.Apply(x, y, &fx, &fy);
  return POINTL{(fx + 8) >> 4, (fy + 8) >> 4};
}

// The unit vector of the transformed (x, y).
POINTE Direction(const FontXform& xf, double x, double y) {
  const double dx = x * xf.m.eM11 + y * xf.m.eM21, dy = x * xf.m.eM12 + y * xf.m.eM22;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return POINTE{0, 0};
  return POINTE{static_cast<FLOATL>(dx / length), static_cast<FLOATL>(dy / length)};
}

void FillDeviceMetrics(const DEVFONTVIEW& f, const FontXform& xf, FD_DEVICEMETRICS* dm) {
  const bool scalable = Scalable(f);
  const WORD pitch = DeviceFontWord(f, offsetof(DEVFONTREC, pitchAndFamily));
  const double em = scalable ? DeviceFontWord(f, offsetof(DEVFONTREC, masterUnits))
                             : DeviceFontWord(f, offsetof(DEVFONTREC, pixHeight));
  const LONG maxInc = DeviceFontWord(f, (pitch & 1) != 0 ? offsetof(DEVFONTREC, maxWidth)
                                                         : offsetof(DEVFONTREC, avgWidth));
  LONG ascent = 0, descent = 0;
  AscentDescent(f, &ascent, &descent);
  *dm = FD_DEVICEMETRICS{};
  dm->flRealizedType = 0;
  dm->pteBase = Direction(xf, em, 0);
  dm->pteSide = Direction(xf, 0, -em);
  const LONG maxWidth = (xf.Length(maxInc, 0) + 8) >> 4;
  dm->cxMax = static_cast<ULONG>(maxWidth);
  dm->lD = (pitch & 1) != 0 ? 0 : maxWidth;
  dm->fxMaxAscender = RoundFix(xf.Length(0, ascent));
  dm->fxMaxDescender = RoundFix(xf.Length(0, descent));
  if (scalable) {
    const size_t etm = offsetof(DEVFONTREC, etm);
    const SHORT ulOffset = static_cast<SHORT>(DeviceFontWord(f, etm + offsetof(EXTTEXTMETRIC, etmUnderlineOffset)));
    const SHORT ulWidth = static_cast<SHORT>(DeviceFontWord(f, etm + offsetof(EXTTEXTMETRIC, etmUnderlineWidth)));
    const SHORT soOffset = static_cast<SHORT>(DeviceFontWord(f, etm + offsetof(EXTTEXTMETRIC, etmStrikeOutOffset)));
    dm->ptlUnderline1 = PixelVector(xf, 0, -ulOffset);
    dm->ptlStrikeOut = PixelVector(xf, 0, -soOffset);
    dm->ptlULThickness = dm->ptlSOThickness = PixelVector(xf, 0, ulWidth);
  }
  dm->lNonLinearExtLeading = 0;
}

// Sorts by the 32-bit key (second << 16 | first) of each pair.
DWORD KernKey(const BYTE* pair) { return static_cast<DWORD>(Get16Le(pair + 2)) << 16 | Get16Le(pair); }

void SwapPairs(BYTE* a, BYTE* b) {
  BYTE t[kKernPairSize];
  std::memcpy(t, a, kKernPairSize);
  std::memcpy(a, b, kKernPairSize);
  std::memcpy(b, t, kKernPairSize);
}

// A new zero-terminated FD_KERNINGPAIR array of the font's pairs (sorted in
// the list first); NULL when it has none or no memory is left.
PVOID BuildKerningPairs(const DEVFONTVIEW& f) {
  const size_t n = DeviceFontWord(f, offsetof(DEVFONTREC, etm) + offsetof(EXTTEXTMETRIC, etmKernPairs));
  const DWORD offset = Get32Le(f.rec + offsetof(DEVFONTREC, kernPairs));
  if (n == 0 || offset == kDevFontAbsent || offset > f.kernsSize || (f.kernsSize - offset) / kKernPairSize < n)
    return nullptr;
  BYTE* pairs = f.kerns + offset;
  SortKerningPairs(pairs, n);
  BYTE* out = static_cast<BYTE*>(GlobalAlloc(GPTR, (n + 1) * kGdiKernPairSize));
  if (out == nullptr) return nullptr;
  for (size_t i = 0; i < n; ++i) std::memcpy(out + i * kGdiKernPairSize, pairs + i * kKernPairSize, kGdiKernPairSize);
  return out;
}

// The glyph set of the face: built from the font's code ranges for
// character set 1 and the double-byte sets, else the shared ANSI set.
PVOID FaceGlyphSet(const DEVFONTVIEW& f) {
  const WORD charSet = DeviceFontWord(f, offsetof(DEVFONTREC, charSet));
  if (charSet != 1 && !IsDbcsCharSet(charSet)) return gGlyphSet;
  size_t size = 0;
  const BYTE* ranges = DeviceFontTable(f, offsetof(DEVFONTREC, translationTable), &size);
  return BuildGlyphSetFromRanges(ranges, size, gGlyphSet);
}

}  // namespace

void QuickSortKerningPairs(BYTE* pairs, size_t first, size_t last) {
  // Partition around the range's first pair from both ends; recurse into the
  // smaller part and go on with the larger, so the depth stays logarithmic.
  while (first < last) {
    const DWORD pivot = KernKey(pairs + first * kKernPairSize);
    size_t i = first, j = last + 1;
    for (;;) {
      do ++i;
      while (i <= last && KernKey(pairs + i * kKernPairSize) < pivot);
      do --j;
      while (KernKey(pairs + j * kKernPairSize) > pivot);
      if (i >= j) break;
      SwapPairs(pairs + i * kKernPairSize, pairs + j * kKernPairSize);
    }
    SwapPairs(pairs + first * kKernPairSize, pairs + j * kKernPairSize);
    if (j - first < last - j) {
      if (j > first + 1) QuickSortKerningPairs(pairs, first, j - 1);
      first = j + 1;
    } else {
      if (j + 1 < last) QuickSortKerningPairs(pairs, j + 1, last);
      if (j == 0) break;
      last = j - 1;
    }
  }
}

void SortKerningPairs(BYTE* pairs, size_t count) {
  if (pairs != nullptr && count > 1) QuickSortKerningPairs(pairs, 0, count - 1);
}

FD_GLYPHSET* BuildGlyphSetFromRanges(const BYTE* table, size_t size, FD_GLYPHSET* fallback) {
  const size_t s = RangeSegments(table, size);
  if (s < 2) return fallback;
  const size_t runs = s - 1;
  const size_t cj = offsetof(FD_GLYPHSET, awcrun) + runs * sizeof(WCRUN);
  auto* gs = static_cast<FD_GLYPHSET*>(GlobalAlloc(GPTR, cj));
  if (gs == nullptr) return fallback;
  gs->cjThis = static_cast<ULONG>(cj);
  gs->flAccel = GS_UNICODE_HANDLES;
  gs->cRuns = static_cast<ULONG>(runs);
  ULONG glyphs = 0;
  for (size_t i = 0; i < runs; ++i) {
    const WORD start = Get16Le(table + 30 + 2 * s + 2 * i), end = Get16Le(table + 28 + 2 * i);
    gs->awcrun[i].wcLow = start;
    gs->awcrun[i].cGlyphs = static_cast<USHORT>(end >= start ? end - start + 1 : 0);
    gs->awcrun[i].phg = nullptr;
    glyphs += gs->awcrun[i].cGlyphs;
  }
  gs->cGlyphsSupported = glyphs;
  return gs;
}

PVOID WINAPI DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
  if (pid != nullptr) *pid = 0;
  PDEV* pdev = QueryPdev(dhpdev);
  if (pdev == nullptr) return nullptr;
  DEVFONTVIEW f;
  if ((iMode != QFT_GLYPHSET && iMode != QFT_KERNPAIRS) || !FaceFont(pdev, iFace, &f)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return iMode == QFT_GLYPHSET ? FaceGlyphSet(f) : BuildKerningPairs(f);
}

LONG WINAPI DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                             ULONG cjSize) {
  PDEV* pdev = QueryPdev(dhpdev);
  if (pdev == nullptr) return -1;
  if (iMode != QFD_GLYPHANDBITMAP && iMode != QFD_MAXEXTENTS) return -1;
  DEVFONTVIEW f;
  if (pfo == nullptr || !FaceFont(pdev, pfo->iFace, &f)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  FontXform xf;
  if (!GetFontXform(pfo, &xf)) return -1;
  if (iMode == QFD_GLYPHANDBITMAP) {
    if (pgd != nullptr) FillGlyphData(f, xf, hg, pgd);
    return 0;
  }
  if (pv != nullptr && cjSize >= static_cast<ULONG>(kDeviceMetricsSize)) {
    FD_DEVICEMETRICS dm;
    FillDeviceMetrics(f, xf, &dm);
    std::memcpy(pv, &dm, sizeof dm);
  }
  return kDeviceMetricsSize;
}

BOOL WINAPI DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths,
                                  ULONG cGlyphs) {
  PDEV* pdev = QueryPdev(dhpdev);
  if (pdev == nullptr) return FALSE;
  if (iMode != QAW_GETWIDTHS && iMode != QAW_GETEASYWIDTHS) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (cGlyphs == 0) return TRUE;
  DEVFONTVIEW f;
  if (pfo == nullptr || phg == nullptr || pvWidths == nullptr || !FaceFont(pdev, pfo->iFace, &f)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FontXform xf;
  if (!GetFontXform(pfo, &xf)) return FALSE;
  const LONG unit = xf.Length(kUnit, 0);
  BYTE* out = static_cast<BYTE*>(pvWidths);
  for (ULONG i = 0; i < cGlyphs; ++i)
    Put16Le(out + 2 * i, static_cast<WORD>((ScaleWidth(DeviceGlyphWidth(f, phg[i]), unit) + 8) & 0xFFF0));
  return TRUE;
}

// GDI hands the font queries glyph handles (mode 1).
ULONG WINAPI DrvGetGlyphMode(DHPDEV, FONTOBJ*) { return 1; }
