// Line attributes of the vector languages: pen widths (at least the
// printer's thinnest line), joins, caps and miter limits, and line styles as
// HP-GL/2's user line type 8 or PCL XL dash arrays, each sent only when it
// differs from the one last sent.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "pclrender/ddi/band/vecdraw.h"
#include "pclrender/ddi/pdev/vecstate.h"
#include "pclrender/device/pclxlout.h"

namespace {

LONG IntHypot(double a, double b) { return static_cast<LONG>(std::sqrt(a * a + b * b)); }

// The transform's second column, for widths and style lengths.
void WidthScale(XFORMOBJ* pxo, double* m21, double* m22) {
  // These defaults are the second column of an identity transform (m21 0, m22 1), so with a null
  // pxo lengths pass through unscaled.
  XFORML xf{0, 0, 0, 1, 0, 0};
  if (pxo != nullptr) XFORMOBJ_iGetXform(pxo, &xf);
  *m21 = xf.eM21;
  *m22 = xf.eM22;
}

// elWidth is a union, so LA_GEOMETRIC has to be tested before it is read: a cosmetic width is a
// long taken as it is, a geometric one a float that the transform scales. A geometric 10.7 under a
// scale of 2 is cut to 10 first and gives 20.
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
  // Widths under the floor are raised, zero included: at 1200 dpi 0 to 3 become 4, at 600 dpi 0
  // and 1 become 2. Other resolutions keep what they have, even 0.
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
  // The old copy is freed and the pair reset before the allocation, so a failed allocation leaves
  // an empty cache and not a dangling pointer or a count without entries.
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

// Changed attributes are gathered into one LA command as kind and value pairs; open records that
// the mnemonic is out, so later pairs start with a comma. Round join, flat cap and miter 10, all
// changed, give LA2,4,1,1,3,10.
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

}  // namespace

void FormatDecimal5(PCLOUT* out, LONG integer, LONG fraction) { OutPrintf(out, "%d.%05d", integer, fraction); }

void DefineHpglLineType(PDEV* pdev, PCLOUT* out, const LONG* lengths, ULONG count) {
  OutPutText(out, "UL8");
  const ULONG n = count < 20 ? count : 20;
  // A style of two entries is written twice, so a,b goes out as UL8,a,b,a,b; other lists go once,
  // cut at 20 entries.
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
  // Colour printers get the width on every call, even when it equals the cached one.
  if (static_cast<DWORD>(w) != s.dwPenWidth || pdev->fColour != 0) {
    s.dwPenWidth = static_cast<DWORD>(w);
    OutPutText(out, "PW");
    // The width in millimetres, w * 25.4 / dpi, in integers: the fraction is worked out doubled,
    // then 1 is added and the sum halved to round it. For w 2 at 600 dpi the remainder 508 gives
    // 16933, then 8467, so PW0.08467.
    FormatDecimal5(out, w * 254 / (dpi * 10), ((w * 254 % (dpi * 10)) * 20000 / dpi + 1) / 2);
  }
  // Alternate lines are settled before the style array is looked at. The width floor makes them
  // LT2 at 600 and 1200 dpi; LT1 needs a width below 2.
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
  // The printer still holds this style as user type 8, so after a solid or alternate line it is
  // enough to select it again, without another UL.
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
      // The attribute is one byte, so larger limits go out as 255, while the cache keeps the
      // uncapped value for the next comparison.
      XlUByteAttr(out, XLATTR_MiterLength, static_cast<BYTE>(std::min(la->eMiterLimit, 255.0f)));
      XlOperator(out, XLOP_SetMiterLimit);
      s.eMiterLimit = la->eMiterLimit;
    }
  }
  // One dash unit is a fiftieth of an inch, 12 pixels at 600 dpi, and at least 1 pixel.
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
    // Solid replaces the dash in the printer, so clearing wDash makes the next dashed line send
    // its array again even if the kept style matches.
    if (s.wDash != 0) {
      XlUByteAttr(out, XLATTR_SolidLine, 0);
      XlOperator(out, XLOP_SetLineDash);
      s.wDash = 0;
    }
    return TRUE;
  }
  if (s.wDash == 8 && SameStyle(s.cDash, s.pDash, la)) return TRUE;
  const std::vector<LONG> lengths = StyleLengths(la, pxo, unit);
  // At most 20 lengths are sent, but the whole style is kept, so the comparison still covers every
  // entry.
  XlUInt16ArrayFromLongs(out, XLATTR_LineDashStyle, lengths.data(), static_cast<DWORD>(std::min<size_t>(lengths.size(), 20)));
  XlOperator(out, XLOP_SetLineDash);
  s.wDash = 8;
  return KeepStyle(pdev, &s.cDash, &s.pDash, la);
}

