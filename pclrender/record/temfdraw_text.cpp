// The recorder's text: in the metafile language glyph bitmaps (TEMFR_GLYPHBITS)
// of glyph fonts and the glyph form of the text record (glyph handles and
// absolute positions); in the other languages a font record and the text or
// device-font form of the text record (characters and advances), or the
// glyphs' outlines as filled paths for fonts the print processor cannot
// name.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "pclrender/record/temfdraw.h"
#include "pclrender/text/textout.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr DWORD kTextHead = 76;
constexpr DWORD kFontRecordBody = 320;  // the EXTLOGFONTW after the handle
// The most glyphs one call records.
constexpr size_t kMaxGlyphs = 0x10000;

// The extra rectangles up to the first all-zero one, with that end mark.
std::vector<RECTL> ExtraRects(const RECTL* prclExtra) {
  std::vector<RECTL> rects;
  for (const RECTL* r = prclExtra; r != nullptr && (r->left | r->top | r->right | r->bottom) != 0; ++r) {
    rects.push_back(*r);
  }
  rects.push_back(RECTL{});
  return rects;
}

// Each extra rectangle (underline, strike-out) as a pattern copy of the
// foreground brush.
BOOL RecordExtraRects(PDEV* pdev, SURFOBJ* pso, CLIPOBJ* pco, std::vector<RECTL>& rects, BRUSHOBJ* pboFore,
                      POINTL* pptlOrg) {
  for (RECTL& r : rects) {
    if ((r.left | r.top | r.right | r.bottom) == 0) break;
    if (!TemfBitBlt(pdev, pso, nullptr, nullptr, pco, nullptr, &r, nullptr, nullptr, pboFore, pptlOrg, 0xF0F0)) {
      return FALSE;
    }
  }
  return TRUE;
}

// A brush's solid colour, 0 for a brush without one.
DWORD SolidColourOf(const BRUSHOBJ* pbo) {
  return pbo != nullptr && pbo->iSolidColor != 0xFFFFFFFF ? pbo->iSolidColor & 0xFFFFFF : 0;
}

BOOL RecordColour(PDEV* pdev, TEMFVALUE which, DWORD rgb) {
  if (pdev->adwRecorded[which] == rgb) return TRUE;
  if (!TemfRecordValue(pdev, which, rgb)) return FALSE;
  NoteColourUse(pdev, rgb);
  return TRUE;
}

// The text state of every text record: transparent background, the ROP2 of
// the mix, the background and text colours.
BOOL RecordTextState(PDEV* pdev, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, MIX mix) {
  return TemfRecordValue(pdev, kTemfBkMode, 1) && TemfRecordValue(pdev, kTemfRop2, mix & 0xFF) &&
         RecordColour(pdev, kTemfBkColor, SolidColourOf(pboOpaque)) &&
         RecordColour(pdev, kTemfTextColor, SolidColourOf(pboFore));
}

// The 76-byte head of a text record: reference point, character count,
// string offset, options, opaque rectangle and the offset of the second array.
void PutTextHead(TEMFRECBUF* rec, POINTL ref, ULONG count, DWORD options, const RECTL* opaque) {
  for (int i = 0; i < 7; ++i) TemfAdd32(rec, 0);  // bounds, graphics mode, x and y scale
  TemfAdd32(rec, static_cast<DWORD>(ref.x));
  TemfAdd32(rec, static_cast<DWORD>(ref.y));
  TemfAdd32(rec, count);
  TemfAdd32(rec, kTextHead);
  TemfAdd32(rec, options);
  const RECTL r = opaque != nullptr ? *opaque : RECTL{};
  TemfAdd32(rec, static_cast<DWORD>(r.left));
  TemfAdd32(rec, static_cast<DWORD>(r.top));
  TemfAdd32(rec, static_cast<DWORD>(r.right));
  TemfAdd32(rec, static_cast<DWORD>(r.bottom));
  TemfAdd32(rec, kTextHead + 2 * count);
}

// ---- the metafile language ----

// The glyph font of the font (its record written and cached when new) and
// the glyph's bitmap when it was not sent yet; a glyph whose bits cannot be
// had is passed over. NULL when the font cannot be recorded.
TEMFGLYPHFONT* RecordGlyphBitmap(PDEV* pdev, FONTOBJ* pfo, HGLYPH hg) {
  TEMFGLYPHFONT* font = FindGlyphFont(pdev, pfo->iUniq);
  if (font == nullptr) {
    const DWORD handle = TemfNextHandle(pdev);
    TEMFRECBUF rec = TemfRecord();
    TemfAdd32(&rec, handle);
    rec.bytes.resize(rec.bytes.size() + kFontRecordBody, 0);
    if (!TemfEmit(pdev, EMR_EXTCREATEFONTINDIRECTW, &rec)) return nullptr;
    font = AddGlyphFont(pdev, pfo->iUniq, handle);
    if (font == nullptr) return nullptr;
  }
  if (IsGlyphSent(font, hg)) return font;
  PVOID pv = nullptr;
  HGLYPH one = hg;
  if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &one, &pv) != 1 || pv == nullptr) return font;
  const GLYPHBITS* gb = static_cast<const GLYPHDATA*>(pv)->gdf.pgb;
  if (gb == nullptr) return font;
  const DWORD width = static_cast<DWORD>(std::max<LONG>(gb->sizlBitmap.cx, 0));
  const DWORD height = static_cast<DWORD>(std::max<LONG>(gb->sizlBitmap.cy, 0));
  const DWORD n = (width + 7) / 8 * height;
  TEMFRECBUF rec = TemfRecord();
  TemfAdd32(&rec, font->dwHandle);
  TemfAdd32(&rec, hg);
  TemfAdd32(&rec, static_cast<DWORD>(gb->ptlOrigin.x));
  TemfAdd32(&rec, static_cast<DWORD>(gb->ptlOrigin.y));
  TemfAdd32(&rec, width);
  TemfAdd32(&rec, height);
  TemfAdd32(&rec, 40);
  TemfAdd32(&rec, n);
  TemfAddBytes(&rec, gb->aj, n);
  if (!TemfEmit(pdev, TEMFR_GLYPHBITS, &rec)) return nullptr;
  MarkGlyphSent(font, hg);
  return font;
}

BOOL WriteGlyphText(PDEV* pdev, const std::vector<GLYPHPOS>& glyphs, POINTL shift, const RECTL* opaque) {
  const auto n = static_cast<ULONG>(glyphs.size());
  TEMFRECBUF rec = TemfRecord();
  const POINTL ref{glyphs[0].ptl.x + shift.x, glyphs[0].ptl.y + shift.y};
  PutTextHead(&rec, ref, n, opaque != nullptr ? 2 : 0, opaque);
  for (const GLYPHPOS& g : glyphs) TemfAdd16(&rec, static_cast<WORD>(g.hg));
  for (const GLYPHPOS& g : glyphs) {
    TemfAdd32(&rec, static_cast<DWORD>(g.ptl.x));
    TemfAdd32(&rec, static_cast<DWORD>(g.ptl.y));
  }
  return TemfEmit(pdev, EMR_EXTTEXTOUTW, &rec);
}

BOOL MetafileTextOut(PDEV* pdev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                     RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  if (!RecordTextState(pdev, pboFore, pboOpaque, mix) || !RecordClip(pdev, pco)) return FALSE;
  const std::vector<GLYPHPOS> glyphs = StringGlyphs(pstro, kMaxGlyphs);
  TEMFGLYPHFONT* font = nullptr;
  for (const GLYPHPOS& g : glyphs) {
    font = RecordGlyphBitmap(pdev, pfo, g.hg);
    if (font == nullptr) return FALSE;
  }
  if (font != nullptr) {
    if (!TemfWriteValueRecord(pdev, EMR_SELECTOBJECT, font->dwHandle)) return FALSE;
    const bool bold = (pfo->flFontType & FO_SIM_BOLD) != 0;
    for (LONG j = 0; j < (bold ? 4 : 1); ++j) {
      for (LONG i = 0; i < (bold ? 4 : 1); ++i) {
        if (!WriteGlyphText(pdev, glyphs, POINTL{i, j}, prclOpaque)) return FALSE;
      }
    }
  }
  std::vector<RECTL> extras = ExtraRects(prclExtra);
  if (!RecordExtraRects(pdev, pso, pco, extras, pboFore, pptlOrg)) return FALSE;
  TemfSetPageFlags(pdev, kTemfFlagText);
  return TRUE;
}

// ---- the other languages ----

const WCHAR* IfiName(const IFIMETRICS* ifi, PTRDIFF offset) {
  return offset > 0 ? reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + offset) : nullptr;
}

// Whether the family name is in the font-name list of escape 5011 (64-byte
// wide names, compared without regard to case).
bool IsListedFont(const PDEV* pdev, const WCHAR* family) {
  if (family == nullptr || pdev->pFontNames == nullptr) return false;
  const auto* names = static_cast<const WCHAR*>(pdev->pFontNames);
  for (WORD i = 0; i < pdev->cFontNames; ++i) {
    WCHAR name[33] = {};
    std::memcpy(name, names + 32 * i, 64);
    if (lstrcmpiW(name, family) == 0) return true;
  }
  return false;
}

// The escapement of a font transform in tenths of a degree.
LONG Escapement(const XFORML& m) {
  if (m.eM11 > 0 && m.eM12 == 0 && m.eM21 == 0 && m.eM22 > 0) return 0;
  if (m.eM11 < 0 && m.eM12 == 0 && m.eM21 == 0 && m.eM22 < 0) return 1800;
  if (m.eM11 == 0 && m.eM12 < 0 && m.eM21 > 0 && m.eM22 == 0) return 900;
  if (m.eM11 == 0 && m.eM12 > 0 && m.eM21 < 0 && m.eM22 == 0) return 2700;
  LONG a = 900;
  if (m.eM11 != 0) {
    const double ratio = std::fabs(static_cast<double>(m.eM12) / m.eM11);
    for (LONG d = 0; d < 90; ++d) {
      if (std::tan(d * kPi / 180.0) > ratio) {
        a = 10 * d;
        break;
      }
    }
  }
  if (m.eM11 < 0 && m.eM12 < 0) return 1800 - a;
  if (m.eM11 < 0 && m.eM12 > 0) return a + 1800;
  if (m.eM11 > 0 && m.eM12 > 0) return 3600 - a;
  return a;
}

// The integer length of a vector of font units through the font transform.
LONG TransformedLength(XFORMOBJ* pxo, LONG x, LONG y) {
  POINTL in{x, y}, out{};
  if (!XFORMOBJ_bApplyXform(pxo, XF_LTOL, 1, &in, &out)) return 0;
  return IntHypot(out.x, out.y);
}

void PutName(TEMFRECBUF* rec, const WCHAR* name, size_t chars) {
  for (size_t i = 0; i < chars; ++i) {
    const WCHAR c = name != nullptr ? name[i] : 0;
    TemfAdd16(rec, c);
    if (c == 0) name = nullptr;
  }
}

// EMR_EXTCREATEFONTINDIRECTW of the font from its transform and metrics.
// FALSE when the font has no transform or metrics.
BOOL WriteFontRecord(PDEV* pdev, FONTOBJ* pfo, DWORD handle) {
  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
  const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (pxo == nullptr || ifi == nullptr) return FALSE;
  XFORML m{};
  XFORMOBJ_iGetXform(pxo, &m);
  const LONG height = -TransformedLength(pxo, 0, ifi->fwdUnitsPerEm);
  const bool square = TransformedLength(pxo, 1000, 0) == TransformedLength(pxo, 0, 1000);
  const LONG width = square ? 0 : TransformedLength(pxo, ifi->fwdAveCharWidth, 0);
  const LONG angle = Escapement(m);
  const bool simBold = (pfo->flFontType & FO_SIM_BOLD) != 0;
  const DWORD weight = std::min<DWORD>(ifi->usWinWeight + (simBold ? 300u : 0u), 900u);
  const bool italic = (ifi->fsSelection & FM_SEL_ITALIC) != 0 || (pfo->flFontType & FO_SIM_ITALIC) != 0;
  TEMFRECBUF rec = TemfRecord();
  TemfAdd32(&rec, handle);
  TemfAdd32(&rec, static_cast<DWORD>(height));
  TemfAdd32(&rec, static_cast<DWORD>(width));
  TemfAdd32(&rec, static_cast<DWORD>(angle));
  TemfAdd32(&rec, static_cast<DWORD>(angle));
  TemfAdd32(&rec, weight);
  const BYTE flags[8] = {static_cast<BYTE>(italic ? 1 : 0), static_cast<BYTE>(ifi->fsSelection & FM_SEL_UNDERSCORE),
                         static_cast<BYTE>(ifi->fsSelection & FM_SEL_STRIKEOUT), ifi->jWinCharSet, 3, 2, 1,
                         ifi->jWinPitchAndFamily};
  TemfAddBytes(&rec, flags, sizeof flags);
  PutName(&rec, IfiName(ifi, ifi->dpwszFamilyName), 32);
  PutName(&rec, IfiName(ifi, ifi->dpwszUniqueName), 64);
  PutName(&rec, IfiName(ifi, ifi->dpwszStyleName), 32);
  for (int i = 0; i < 4; ++i) TemfAdd32(&rec, 0);
  TemfAddBytes(&rec, ifi->achVendId, 4);
  TemfAdd32(&rec, ifi->ulPanoseCulture);
  TemfAddBytes(&rec, &ifi->panose, sizeof ifi->panose);
  TemfAdd16(&rec, 0);
  return TemfEmit(pdev, EMR_EXTCREATEFONTINDIRECTW, &rec);
}

// The advance after glyph i of the text form: the fixed increment, else the
// length of the step to the next glyph rounded up; 0 after the last.
DWORD Advance(const STROBJ* pstro, const std::vector<GLYPHPOS>& glyphs, size_t i, size_t last) {
  if (i >= last) return 0;
  if (pstro->ulCharInc != 0) return pstro->ulCharInc;
  return static_cast<DWORD>(
      IntHypot(glyphs[i + 1].ptl.x - glyphs[i].ptl.x, glyphs[i + 1].ptl.y - glyphs[i].ptl.y));
}

// The text and device-font forms of the text record: the characters of the
// glyphs first .. last (0-based) and their advances, at the first one.
BOOL WriteStringText(PDEV* pdev, STROBJ* pstro, const std::vector<GLYPHPOS>& glyphs, size_t first, size_t last,
                     const RECTL* opaque) {
  const auto n = static_cast<ULONG>(last - first + 1);
  DWORD options = opaque != nullptr ? 2 : 0;
  if ((pstro->flAccel & kStrGlyphIndices) != 0) options |= 0x10;
  TEMFRECBUF rec = TemfRecord();
  PutTextHead(&rec, glyphs[first].ptl, n, options, opaque);
  for (size_t i = first; i <= last; ++i) TemfAdd16(&rec, pstro->pwszOrg != nullptr ? pstro->pwszOrg[i] : 0);
  for (size_t i = first; i <= last; ++i) TemfAdd32(&rec, Advance(pstro, glyphs, i, last));
  return TemfEmit(pdev, EMR_EXTTEXTOUTW, &rec);
}

BOOL OutlineTextOut(PDEV* pdev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                    RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  if (!RecordClip(pdev, pco) || !TemfRecordValue(pdev, kTemfBkMode, 1) ||
      !TemfRecordValue(pdev, kTemfRop2, mix & 0xFF)) {
    return FALSE;
  }
  if (prclOpaque != nullptr && !TemfBitBlt(pdev, pso, nullptr, nullptr, pco, nullptr, prclOpaque, nullptr, nullptr,
                                           pboOpaque, pptlOrg, 0xF0F0)) {
    return FALSE;
  }
  if (FONTOBJ_pxoGetXform(pfo) == nullptr) return FALSE;
  if (!RecordBrush(pdev, pboFore)) return TRUE;
  if (!TemfRecordValue(pdev, kTemfFillMode, FP_WINDINGMODE)) return FALSE;
  for (const GLYPHPOS& g : StringGlyphs(pstro, kMaxGlyphs)) {
    PVOID pv = nullptr;
    HGLYPH hg = g.hg;
    if (FONTOBJ_cGetGlyphs(pfo, FO_PATHOBJ, 1, &hg, &pv) != 1 || pv == nullptr) return FALSE;
    PATHOBJ* path = static_cast<const GLYPHDATA*>(pv)->gdf.ppo;
    if (path == nullptr || !RecordPath(pdev, path, &g.ptl)) return FALSE;
    TEMFRECBUF rec = TemfRecord();
    for (int i = 0; i < 4; ++i) TemfAdd32(&rec, 0);
    if (!TemfEmit(pdev, EMR_FILLPATH, &rec)) return FALSE;
  }
  std::vector<RECTL> extras = ExtraRects(prclExtra);
  if (!RecordExtraRects(pdev, pso, pco, extras, pboFore, pptlOrg)) return FALSE;
  TemfSetPageFlags(pdev, kTemfFlagText);
  return TRUE;
}

// The font record through the font cache, and its selection.
BOOL SelectTextFontObject(PDEV* pdev, FONTOBJ* pfo) {
  DWORD handle = FindFontHandle(pdev, pfo->iUniq);
  if (handle == 0) {
    handle = TemfNextHandle(pdev);
    if (!WriteFontRecord(pdev, pfo, handle) || !AddFontHandle(pdev, pfo->iUniq, handle)) return FALSE;
  }
  return TemfWriteValueRecord(pdev, EMR_SELECTOBJECT, handle);
}

BOOL FontTextOut(PDEV* pdev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                 RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  if (!SelectTextFontObject(pdev, pfo) || !RecordTextState(pdev, pboFore, pboOpaque, mix)) return FALSE;
  const std::vector<GLYPHPOS> glyphs = StringGlyphs(pstro, kMaxGlyphs);
  std::vector<RECTL> extras = ExtraRects(prclExtra);
  if (pdev->bPdlCreated != kPdlPcl5Raster && pdev->bPdlCreated != kPdlHpgl) {
    if (!RecordClip(pdev, pco)) return FALSE;
    if (!glyphs.empty() && !WriteStringText(pdev, pstro, glyphs, 0, glyphs.size() - 1, prclOpaque)) return FALSE;
    return RecordExtraRects(pdev, pso, pco, extras, pboFore, pptlOrg);
  }
  if (!RecordClip(pdev, nullptr)) return FALSE;
  if ((pfo->flFontType & FO_TYPE_DEVICE) != 0 &&
      (pfo->iFace == 0 || pfo->iFace > CountDeviceFontFaces(pdev, DeviceFontRecords(pdev)))) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL opaque = prclOpaque != nullptr ? *prclOpaque : RECTL{};
  TEXTRUN run{};
  run.iFirst = 1;
  run.iLast = static_cast<ULONG>(glyphs.size());
  ClipGlyphRun(pdev, pco, glyphs.data(), static_cast<ULONG>(glyphs.size()), pfo, extras.data(),
               prclOpaque != nullptr ? &opaque : nullptr, &run);
  if (run.iFirst < 1 || run.iLast < run.iFirst || run.iLast > glyphs.size()) return TRUE;
  if (!WriteStringText(pdev, pstro, glyphs, run.iFirst - 1, run.iLast - 1, prclOpaque != nullptr ? &opaque : nullptr)) {
    return FALSE;
  }
  return RecordExtraRects(pdev, pso, nullptr, extras, pboFore, pptlOrg);
}

}  // namespace

BOOL TemfTextOut(PDEV* pdev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                 RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  if (!TemfEnsurePage(pdev)) return FALSE;
  if (pstro == nullptr || pfo == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pdev->bPdl == kPdlMetafile) {
    return MetafileTextOut(pdev, pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  }
  const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  const WCHAR* family = ifi != nullptr ? IfiName(ifi, ifi->dpwszFamilyName) : nullptr;
  if ((pfo->flFontType & FO_TYPE_DEVICE) == 0 && !IsListedFont(pdev, family)) {
    return OutlineTextOut(pdev, pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  }
  if (!FontTextOut(pdev, pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix)) {
    return FALSE;
  }
  TemfSetPageFlags(pdev, kTemfFlagText);
  return TRUE;
}
