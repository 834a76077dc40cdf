// Text as glyph outlines: each glyph's path from the engine, placed at its
// origin and filled with the foreground brush, as HP-GL/2 polygons (once per
// clip rectangle) or as PCL XL paths under the call's clip.
#include <cstring>

#include "pclrender/ddi/band/vecdraw.h"
#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/ddi/pdev/vecstate.h"
#include "pclrender/device/pclxlout.h"
#include "pclrender/text/textout_impl.h"
#include "win/process.h"

namespace {

// Both bytes are F0, the raster operation that copies the pattern, so the brush alone decides the
// painted colour.
constexpr ROP4 kRopPatCopy = 0xF0F0;
constexpr ULONG kOverlayRop = 168;
constexpr WORD kXlNonZeroWinding = 0;
constexpr BYTE kFontCapsHpglOutlineText = 0x80;  // PDEV byte 0x238
constexpr BYTE kFontCapsXlDownload = 0x01;       // PDEV byte 0x239

// An opaque rectangle takes precedence: when one is given, the extra list is not looked at.
void PaintRectangles(SURFOBJ* pso, CLIPOBJ* pco, RECTL* prclOpaque, RECTL* prclExtra, BRUSHOBJ* pbo) {
  if (prclOpaque != nullptr) {
    PclBitBlt(pso, nullptr, nullptr, pco, nullptr, prclOpaque, nullptr, nullptr, pbo, nullptr, kRopPatCopy);
    return;
  }
  // The coordinates OR to zero only when all four are zero, which marks the end of the list. An
  // empty rectangle such as (5, 5, 5, 9) is skipped without ending it.
  for (RECTL* r = prclExtra; r != nullptr && (r->left | r->top | r->right | r->bottom) != 0; ++r)
    if (r->left < r->right && r->top < r->bottom)
      PclBitBlt(pso, nullptr, nullptr, pco, nullptr, r, nullptr, nullptr, pbo, nullptr, kRopPatCopy);
}

// PaintPath strokes with the pen as well as filling, so the pen is removed to keep the outlines
// from being thickened. dwPenSource mirrors what the printer was last told and must change
// together with the operator.
void XlNoPen(PDEV* pdev, PCLOUT* out) {
  if (pdev->xl.dwPenSource == kBrushNothing) return;
  XlUByteAttr(out, XLATTR_NullPen, 0);
  XlOperator(out, XLOP_SetPenSource);
  pdev->xl.dwPenSource = kBrushNothing;
}

// The fill mode is sent only when the cached wFillMode differs, so a run of text calls costs one
// operator.
void XlWinding(PDEV* pdev, PCLOUT* out) {
  if (pdev->xl.wFillMode == kXlNonZeroWinding) return;
  XlUByteAttr(out, XLATTR_FillMode, static_cast<BYTE>(kXlNonZeroWinding));
  XlOperator(out, XLOP_SetFillMode);
  pdev->xl.wFillMode = kXlNonZeroWinding;
}

// Draws one glyph's outline at `at` and fills it; FALSE when the glyph or
// its path fails.
BOOL DrawGlyphOutline(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, CLIPOBJ* pco, HGLYPH hg, POINTL at, ULONG fill) {
  // TRUE matters here: FALSE would stop the caller's loop and lose the remaining glyphs.
  if (!FitsCursor(at.x, at.y)) return TRUE;  // far outside every page: nothing to draw
  PVOID pv = nullptr;
  if (FONTOBJ_cGetGlyphs(pfo, FO_PATHOBJ, 1, &hg, &pv) != 1 || pv == nullptr) return FALSE;
  PATHOBJ* ppo = static_cast<GLYPHDATA*>(pv)->gdf.ppo;
  if (ppo == nullptr) return FALSE;
  BOOL figure = FALSE;
  if (!EmitPath(pdev, out, ppo, &figure, &at, TRUE)) return FALSE;
  // A missing brush or a path without a figure counts as success, so the string carries on.
  if (fill == kBrushNothing || !figure) return TRUE;
  if (pdev->bPdl == kPdlPclXl) {
    XlOperator(out, XLOP_PaintPath);
    return TRUE;
  }
  // HP-GL/2 repeats the fill for each clip rectangle, while the XL branch relies on the clip set
  // once before the glyph loop.
  return EmitHpglPerClipRect(pdev, out, pco, FP_WINDINGMODE, FALSE, TRUE);
}

// The order sets the layering: opaque background first, then glyphs, then the extra rectangles.
// Both rectangle passes lie outside the EnterHpgl and ExitHpgl pair.
BOOL WriteTextOutlines(SURFOBJ* pso, PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                       RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, MIX mix) {
  const bool xl = pdev->bPdl == kPdlPclXl;
  if (prclOpaque != nullptr && pboOpaque != nullptr) PaintRectangles(pso, pco, prclOpaque, nullptr, pboOpaque);
  FLOATL m[4];
  if (!GetTextXform(pfo, m)) return TRUE;
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  if (!xl) EnterHpgl(pdev, &out, TRUE);
  // A page overlay uses one fixed raster operation. Otherwise the low byte of the mix, its
  // foreground half, is passed on: 0x0D0D gives 0x0D.
  if (pdev->fPageOverlay != 0) SelectRop3(pdev, &out, TRUE, kOverlayRop);
  else SelectRop3(pdev, &out, FALSE, mix & 0xFF);
  if (xl) XlNoPen(pdev, &out);
  REALBRUSH temp;
  const ULONG fill = SelectVectorBrush(pdev, &out, PathBrush(pdev, pboFore, &temp), FALSE, mix);
  if (xl) {
    XlUseClip(pdev, &out, pco);
    XlWinding(pdev, &out);
  }
  // Simulated bold on double-byte fonts is made by drawing each glyph nine times, at offsets 0 to
  // 2 in x and y.
  const bool emboldened = IsDbcsFont(pfo) && (pfo->flFontType & FO_SIM_BOLD) != 0 && !IsWindowsXpOrLater();
  const LONG shifts = emboldened ? 3 : 1;
  BOOL ok = TRUE;
  STROBJ_vEnumStart(pstro);
  BOOL more = TRUE;
  while (ok && more) {
    ULONG count = 0;
    GLYPHPOS* pos = nullptr;
    // The call returns FALSE along with the last batch, so that batch is still drawn before the
    // loop ends.
    more = STROBJ_bEnumPositionsOnly(pstro, &count, &pos);
    for (ULONG i = 0; ok && i < count && pos != nullptr; ++i)
      for (LONG dy = 0; ok && dy < shifts; ++dy)
        for (LONG dx = 0; ok && dx < shifts; ++dx)
          ok = DrawGlyphOutline(pdev, &out, pfo, pco, pos[i].hg, POINTL{pos[i].ptl.x + dx, pos[i].ptl.y + dy}, fill);
  }
  // This runs after a failed glyph too, so the stream never stays in HP-GL/2 mode.
  if (!xl) ExitHpgl(pdev, &out, FALSE);
  if (ok && pboFore != nullptr) PaintRectangles(pso, pco, nullptr, prclExtra, pboFore);
  return ok;
}

}  // namespace

BOOL WriteHpglTextOutlines(SURFOBJ* pso, PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                           RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, MIX mix) {
  return WriteTextOutlines(pso, pdev, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, mix);
}

BOOL WriteXlTextOutlines(SURFOBJ* pso, PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                         RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, MIX mix) {
  return WriteTextOutlines(pso, pdev, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, mix);
}

BOOL IsWindowsXpOrLater() {
  OSVERSIONINFOW info{};
  // The size must be filled in before the call, or GetVersionExW rejects the structure.
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return FALSE;
  return info.dwMajorVersion > 4 && info.dwMinorVersion != 0;
}

BOOL NeedsTrueTypeOutlineText(PDEV* pdev, FONTOBJ* pfo) {
  if ((pfo->flFontType & FO_TYPE_TRUETYPE) == 0 || !IsDbcsFont(pfo)) return FALSE;
  if (pdev->wTTOption != kTrueTypeOutlines || PagesPerSheet(pdev) < 2) return FALSE;
  const BYTE capsLow = static_cast<BYTE>(pdev->fontCaps & 0xFF), capsHigh = static_cast<BYTE>(pdev->fontCaps >> 8);
  // The two capability bits work in opposite senses: under PCL XL a clear bit asks for outlines,
  // under HP-GL/2 a set bit does. With fontCaps 0x0080 the low byte is 0x80 and the high byte 0,
  // so either language gets outlines.
  return !HasDownloadTables(pdev, pfo) || (pdev->bPdl == kPdlPclXl && (capsHigh & kFontCapsXlDownload) == 0) ||
         (pdev->bPdl == kPdlHpgl && (capsLow & kFontCapsHpglOutlineText) != 0);
}
