// PclTextOut, the renderer's DrvTextOut: chooses how a string reaches the
// printer (PCL 5 or PCL XL text in a device font, a device font substituted
// for a TrueType face, glyph outlines in the vector languages, text kept for
// the colour band's replay, or glyphs drawn into the band bitmap), then paints
// the opaque and extra rectangles and the glyphs in the text colour.
#include <algorithm>
#include <cstring>
#include <vector>

#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/band/vecdraw.h"
#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/ddi/pdev/vecstate.h"
#include "pclrender/device/pclxlout.h"
#include "pclrender/text/bandtext.h"
#include "pclrender/text/textout_impl.h"

namespace {

constexpr ULONG kRopText = 252;
constexpr ULONG kRopOverlayText = 168;
constexpr ULONG kNoSolidColour = 0xFFFFFFFF;
constexpr DWORD kTextBufferFull = 0xFBFF;
constexpr WORD kUnknownWord = 0xFFFF;
constexpr ULONG kBlack = 0;
// PCL XL paint transfer mode: the text and its boxes paint opaquely.
constexpr DWORD kXlTxOpaque = 0;

BOOL InvalidParameter() {
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

bool IsEmptyRect(const RECTL* r) { return r == nullptr || r->left >= r->right || r->top >= r->bottom; }

// The RGB of a solid brush (a palette index on a monochrome device), or
// kNoSolidColour for a pattern brush or none.
ULONG SolidColour(const PDEV* pdev, BRUSHOBJ* pbo) {
  if (pbo == nullptr || pbo->iSolidColor == kNoSolidColour) return kNoSolidColour;
  if (pdev->cPaletteColors == 2) return pbo->iSolidColor != 0 ? 0xFFFFFF : 0;
  return pbo->iSolidColor & 0xFFFFFF;
}

// The characters of the string that stand for its glyphs: GDI's text when it
// holds one for every glyph.
void SetRunText(TEXTRUN* run, STROBJ* pstro) {
  run->pwszText = pstro->pwszOrg;
  run->cText = 0;
  if (run->pwszText == nullptr) return;
  while (run->cText < pstro->cGlyphs && run->pwszText[run->cText] != 0) ++run->cText;
  if (run->cText < pstro->cGlyphs) run->cText = 0;
}

// Marks on a colour band's ink record what a text call can paint: its opaque
// rectangle, each glyph's image and its extra rectangles, so the band around
// the text still counts as white. A string of more glyphs than is worth
// recording one by one is taken by the box of them all.
void MarkTextInk(PDEV* pdev, STROBJ* pstro, const RECTL* prclExtra, const RECTL* prclOpaque) {
  constexpr size_t kMaxTextBoxes = 4096;
  if (pdev->psoBand == nullptr || pdev->psoBand->iBitmapFormat != BMF_24BPP) return;
  std::vector<RECTL> boxes;
  RECTL all{0, 0, 0, 0};
  const auto take = [&](const RECTL& r) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    if (all.left >= all.right) {
      all = r;
    } else {
      all = RECTL{std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                  std::max(all.bottom, r.bottom)};
    }
    if (boxes.size() <= kMaxTextBoxes) boxes.push_back(r);
  };
  if (prclOpaque != nullptr) take(*prclOpaque);
  STROBJ_vEnumStart(pstro);
  ULONG count = 0;
  GLYPHPOS* glyphs = nullptr;
  BOOL more;
  do {
    more = STROBJ_bEnum(pstro, &count, &glyphs);
    for (ULONG i = 0; i < count && glyphs != nullptr; ++i) {
      if (glyphs[i].pgdf == nullptr || glyphs[i].pgdf->pgb == nullptr) continue;
      const GLYPHBITS* gb = glyphs[i].pgdf->pgb;
      const LONG x = glyphs[i].ptl.x + gb->ptlOrigin.x, y = glyphs[i].ptl.y + gb->ptlOrigin.y;
      take(RECTL{x, y, x + gb->sizlBitmap.cx, y + gb->sizlBitmap.cy});
    }
  } while (more);
  if (prclExtra != nullptr) {
    for (const RECTL* r = prclExtra; r->left != 0 || r->top != 0 || r->right != 0 || r->bottom != 0; ++r) take(*r);
  }
  if (boxes.size() > kMaxTextBoxes) boxes.assign(1, all);
  const RECTL none{0, 0, 0, 0};
  MarkBandInkRects(pdev, boxes.empty() ? &none : boxes.data(), boxes.size());
}

// Draws the whole call into the band bitmap (raster languages).
BOOL DrawIntoBand(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                  BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  if (pdev->bPdl == kPdlColorRaster) {
    RECTL area = pstro->rclBkGround;
    if (pco != nullptr && (pco->iDComplexity == DC_RECT || pco->iDComplexity == DC_COMPLEX))
      IntersectRectInPlace(&area, &pco->rclBounds);
    FlushOverlappedText(pdev, &area, nullptr);
  }
  if (pdev->psoBand == nullptr) return InvalidParameter();
  MarkTextInk(pdev, pstro, prclExtra, prclOpaque);
  pdev->wDrawState |= kDrawBandInked;
  STROBJ_vEnumStart(pstro);
  const BOOL drawn =
      EngTextOut(pdev->psoBand, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  NoteBandDrawn(pdev);
  return drawn;
}

// What a call that cannot print its glyphs as text draws instead.
BOOL DrawAsGraphics(SURFOBJ* pso, PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                    RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  switch (pdev->bPdl) {
    case kPdlHpgl:
      WriteHpglTextOutlines(pso, pdev, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, mix);
      return TRUE;
    case kPdlPclXl:
      WriteXlTextOutlines(pso, pdev, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, mix);
      return TRUE;
    case kPdlPcl5Raster:
    case kPdlColorRaster:
      return DrawIntoBand(pdev, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
    default: return InvalidParameter();
  }
}

// While coloured text goes to the text buffer (after the page's raster), the
// printer state it changes is forgotten, and put back afterwards.
struct ColourTextScope {
  PDEV* pdev = nullptr;
  WORD rop = 0;
  WORD symbolSet = 0;
  void Enter(PDEV* p) {
    pdev = p;
    rop = p->hpgl.wRop;
    symbolSet = p->wSymbolSet;
    p->hpgl.wRop = 0;
    p->wSymbolSet = 0;
    Forget();
    p->fTextSwitch = 1;
  }
  void Forget() {
    pdev->wCurDevFont = kUnknownWord;
    pdev->wTTSymbolSet = kUnknownWord;
    pdev->wCursorY = kUnknownWord;
  }
  ~ColourTextScope() {
    if (pdev == nullptr) return;
    Forget();
    pdev->hpgl.wRop = rop;
    pdev->wSymbolSet = symbolSet;
    pdev->fTextSwitch = 0;
  }
};

// A copy of the zero-terminated list of extra rectangles, with its end.
std::vector<RECTL> CopyExtra(const RECTL* prclExtra) {
  std::vector<RECTL> copy;
  for (const RECTL* r = prclExtra; r != nullptr && (r->left | r->top | r->right | r->bottom) != 0; ++r)
    copy.push_back(*r);
  copy.push_back(RECTL{0, 0, 0, 0});
  return copy;
}

// Fills a rectangle with the selection made before it.
void FillTextRectangle(PDEV* pdev, PCLOUT* out, CLIPOBJ* pco, const RECTL& r) {
  if (IsEmptyRect(&r)) return;
  if (pdev->bPdl == kPdlPclXl) {
    SetXlPatternTx(pdev, out, kXlTxOpaque);
    if (pdev->xl.dwPenSource != kBrushNothing) {
      XlUByteAttr(out, XLATTR_NullPen, 0);
      XlOperator(out, XLOP_SetPenSource);
      pdev->xl.dwPenSource = kBrushNothing;
    }
    XlSInt16BoxAttr(out, XLATTR_BoundingBox, static_cast<SHORT>(r.left), static_cast<SHORT>(r.top),
                    static_cast<SHORT>(r.right), static_cast<SHORT>(r.bottom));
    XlOperator(out, XLOP_Rectangle);
    return;
  }
  if (pdev->bPdl == kPdlHpgl) {
    EnterHpgl(pdev, out, TRUE);
    SetHpglInputWindow(pdev, out, pco != nullptr && pco->iDComplexity == DC_RECT ? &pco->rclBounds : nullptr);
    OutPrintf(out, "PUPA%ld,%ldRR%ld,%ld", static_cast<long>(r.left), static_cast<long>(r.bottom),
              static_cast<long>(r.right - r.left), static_cast<long>(r.top - r.bottom));
    ExitHpgl(pdev, out, FALSE);
    return;
  }
  const PCLNUP nup = TextNup(pdev);
  MoveCursorX(out, &pdev->wCursorX, &nup, static_cast<SHORT>(r.left));
  MoveCursorY(out, &pdev->wCursorY, &nup, static_cast<SHORT>(r.top + pdev->wBandTop));
  PclCmd(out, '*', 'c', r.right - r.left, 'A');
  PclCmd(out, '*', 'c', r.bottom - r.top, 'B');
  PclCmd(out, '*', 'c', 5, 'P');
}

// The colour of a brush for text and rectangles: a pattern brush prints black.
void SelectBrushColour(PDEV* pdev, PCLOUT* out, BRUSHOBJ* pbo, const RECTL* prclExtra) {
  const ULONG rgb = SolidColour(pdev, pbo);
  SelectTextColor(pdev, out, rgb == kNoSolidColour ? kBlack : rgb, prclExtra);
}

// Writes the glyphs batch by batch; the result of the first batch that
// cannot be written (0 or -1), else 1.
int WriteGlyphs(PDEV* pdev, PCLOUT* out, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, TEXTRUN* run) {
  STROBJ_vEnumStart(pstro);
  run->iBatchBase = 0;
  BOOL more = TRUE;
  while (more) {
    ULONG count = 0;
    GLYPHPOS* pos = nullptr;
    more = STROBJ_bEnumPositionsOnly(pstro, &count, &pos);
    if (count == 0 || pos == nullptr) continue;
    if (count > pstro->cGlyphs - run->iBatchBase) return 0;  // more glyphs than the string holds
    run->iFirst = 1;
    run->iLast = count;
    run->fLastOverflows = 0;
    if (pdev->bPdl != kPdlPclXl) ClipGlyphRun(pdev, pco, pos, count, pfo, nullptr, nullptr, run);
    const int written = WritePclText(pdev, out, count, pos, pfo, pstro, run, run->iFirst, run->iLast);
    if (written != 1) return written;
    run->iBatchBase += count;
  }
  return 1;
}

// Decides the device font of the call: a device face GDI asked for, or a
// device font substituted for a TrueType face. FALSE for a face out of range.
BOOL ChooseDeviceFont(PDEV* pdev, FONTOBJ* pfo, STROBJ* pstro, TEXTRUN* run) {
  if ((pfo->flFontType & FO_TYPE_DEVICE) != 0) {
    run->wRecord = static_cast<WORD>(DeviceRecordOfFont(pdev, pfo));
    if (run->wRecord == 0) return FALSE;
    run->fDeviceRequest = 1;
    return TRUE;
  }
  if ((pfo->flFontType & FO_TYPE_TRUETYPE) == 0) return TRUE;
  run->fDbcsFont = IsDbcsFont(pfo) ? 1 : 0;
  const bool indices = (pstro->flAccel & kStrGlyphIndices) != 0;
  if (run->fDbcsFont && indices) run->fCodesMapped = GlyphIndicesToCodes(pfo, pstro) ? 1 : 0;
  if (pdev->useSubstTable == 0 || (pstro->flAccel & kStrNoDeviceSubstitution) != 0 ||
      pdev->wTTOption == kTrueTypeAsGraphics || (!run->fDbcsFont && indices))
    return TRUE;
  const ULONG record = FindSubstituteDeviceFont(pdev, pfo, pstro);
  if (record == 0 || run->cText == 0) return TRUE;
  if (run->fDbcsFont && (pdev->dbcsFontOption == 0 || (indices && !run->fCodesMapped))) return TRUE;
  run->wRecord = static_cast<WORD>(record);
  run->fSubstituted = 1;
  return TRUE;
}

// Whether the string is drawn as graphics rather than as text.
bool GoesAsGraphics(PDEV* pdev, FONTOBJ* pfo, CLIPOBJ* pco, const TEXTRUN& run) {
  const bool deviceText = run.wRecord != 0;
  if (!deviceText && (NeedsTrueTypeOutlineText(pdev, pfo) || pdev->wTTOption == kTrueTypeAsGraphics)) return true;
  const bool complex = pco != nullptr && pco->iDComplexity == DC_COMPLEX;
  const bool colourWay = run.fColourText && (pdev->bPdl != kPdlColorRaster || pdev->cbText > kTextBufferFull);
  return (complex || colourWay) && !run.fDeviceRequest;
}

}  // namespace

void SelectTextColor(PDEV* pdev, PCLOUT* out, ULONG rgb, const RECTL* prclExtra) {
  if (pdev == nullptr || out == nullptr) return;
  REALBRUSH brush{};
  const LONG grey = TextGrey(rgb);
  brush.bKind = kBrushKindSolid;
  brush.wValue = static_cast<WORD>(grey);
  brush.ajColour[0] = static_cast<BYTE>(rgb), brush.ajColour[1] = static_cast<BYTE>(rgb >> 8);
  brush.ajColour[2] = static_cast<BYTE>(rgb >> 16);
  std::memset(brush.ajDither, 0xFF, sizeof brush.ajDither);
  const bool colour = pdev->fColour != 0;
  if (!colour && grey != 0 && grey != 255) {
    const DITHERSETUP setup{pdev->toneCurve, pdev->screenSet, pdev->bDitherKind, pdev->wResolution};
    DitherColourCell(&setup, rgb, brush.ajDither);
  }
  if (pdev->bPdl == kPdlPclXl) {
    SetXlPatternTx(pdev, out, kXlTxOpaque);
    if (colour) SelectHpglColorBrush(pdev, out, &brush, FALSE, 0xF0F0);
    else SelectHpglBrush(pdev, out, &brush, FALSE, 0xF0F0);
    return;
  }
  const bool extras = prclExtra != nullptr && (prclExtra->left | prclExtra->top | prclExtra->right |
                                               prclExtra->bottom) != 0;
  if (pdev->bPdl == kPdlHpgl && extras) {
    EnterHpgl(pdev, out, TRUE);
    SelectVectorBrush(pdev, out, &brush, FALSE, 0xF0F0);
    ExitHpgl(pdev, out, FALSE);
  }
  if (colour) SelectPclColorBrush(pdev, out, &brush, TRUE, 0xF0F0);
  else SelectPclBrush(pdev, out, &brush, FALSE);
}

BOOL PclTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  PDEV* pdev = pso != nullptr ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
  if (pstro == nullptr || pfo == nullptr || !IsValidPdev(pdev)) return InvalidParameter();
  if (!Flowing(pdev)) return FALSE;
  PCLOUT out;
  BindPdevOutput(pdev, &out);
  if (pdev->bPdl == kPdlHpgl) ExitHpgl(pdev, &out, FALSE);
  TEXTRUN run{};
  SetRunText(&run, pstro);
  if (!ChooseDeviceFont(pdev, pfo, pstro, &run)) return InvalidParameter();
  const ULONG fore = SolidColour(pdev, pboFore);
  run.ulForeColour = fore == kNoSolidColour ? 0 : fore;
  run.lForeGrey = fore == kNoSolidColour ? -1 : TextGrey(fore);
  run.fColourText = pdev->bPdl == kPdlPcl5Raster && pdev->fColour != 0 && run.lForeGrey > 0 ? 1 : 0;
  const bool textWay = !GoesAsGraphics(pdev, pfo, pco, run) ||
                       (pdev->bPdl == kPdlPclXl && !NeedsTrueTypeOutlineText(pdev, pfo) &&
                        (run.wRecord != 0 || pdev->wTTOption != kTrueTypeAsGraphics));
  if (!textWay) return DrawAsGraphics(pso, pdev, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  if (pdev->bPdl == kPdlColorRaster) {
    if (RecordBandText(pdev, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, &run)) return TRUE;
    return DrawIntoBand(pdev, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  }
  ColourTextScope colourScope;
  if (run.fColourText && pdev->pbText != nullptr) {
    colourScope.Enter(pdev);
    BindPdevOutput(pdev, &out);
  }
  RECTL opaque = prclOpaque != nullptr ? *prclOpaque : RECTL{0, 0, 0, 0};
  std::vector<RECTL> extra = CopyExtra(prclExtra);
  if (pdev->bPdl == kPdlPclXl) {
    XlUseClip(pdev, &out, pco);
  } else {
    if (!SelectTextFont(pdev, &out, pfo, pstro, &run)) {
      if (run.fDeviceRequest) return FALSE;
      return DrawAsGraphics(pso, pdev, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
    }
    ClipGlyphRun(pdev, pco, nullptr, 0, pfo, extra.data(), prclOpaque != nullptr ? &opaque : nullptr, &run);
  }
  const ULONG rop = pdev->fPageOverlay != 0 ? kRopOverlayText : kRopText;
  if (pdev->bPdl == kPdlPclXl) SelectRop3(pdev, &out, TRUE, rop);
  else SelectPclRop(pdev, &out, rop);
  if (prclOpaque != nullptr && !IsEmptyRect(&opaque)) {
    // In HP-GL/2 jobs the box is filled inside HP-GL/2, so its fill is set there too.
    SelectBrushColour(pdev, &out, pboOpaque, pdev->bPdl == kPdlHpgl ? &opaque : nullptr);
    FillTextRectangle(pdev, &out, pco, opaque);
  }
  SelectBrushColour(pdev, &out, pboFore, extra.data());
  const int written = WriteGlyphs(pdev, &out, pstro, pfo, pco, &run);
  if (written != 1) {
    if (run.fDeviceRequest) return FALSE;
    return DrawAsGraphics(pso, pdev, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  }
  for (const RECTL& r : extra) FillTextRectangle(pdev, &out, pco, r);
  return TRUE;
}
