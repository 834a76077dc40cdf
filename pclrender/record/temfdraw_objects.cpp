// The recorder's brushes and pens: the realization of recorded mode, and
// the brush and pen objects selected for a drawing (solid and hatched
// brushes, pattern brushes with their bitmap, cached cosmetic pens and
// extended pens).
#include <cmath>
#include <cstring>

#include "byteorder.h"
#include "pclrender/device/brush.h"
#include "pclrender/record/temfdraw.h"
#include "pclrender/text/fontquery.h"

namespace {

// 0x00BBGGRR of a realized brush's red, green and blue bytes.
DWORD RealColour(const BYTE* rgb) { return DWORD{rgb[0]} | DWORD{rgb[1]} << 8 | DWORD{rgb[2]} << 16; }

// Value records hold a DWORD, so the float is carried as its bit pattern: 1.0 becomes 0x3F800000.
// A numeric conversion would lose the fraction.
DWORD FloatBits(FLOATL value) {
  DWORD bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Uses the realization the brush already has, or asks GDI for one. The memory belongs to the brush
// object and is not freed here. The result is null when no realization can be had.
const REALBRUSH* RealizedBrush(BRUSHOBJ* pbo) {
  if (pbo == nullptr) return nullptr;
  void* rb = pbo->pvRbrush != nullptr ? pbo->pvRbrush : BRUSHOBJ_pvGetRbrush(pbo);
  return static_cast<const REALBRUSH*>(rb);
}

// The bitmap of a pattern brush as the stream stores it: its information
// (bits per pixel from the realized format, the brush's palette as colour
// table) and its rows, 4-byte aligned. Converted true-colour bits
// {red, green, blue, 0} are stored as 24-bit {blue, green, red} rows.
struct PATTERNBITS {
  // WriteExtPen takes an empty `info` as the sign that the pen has no pattern.
  std::vector<BYTE> info;
  std::vector<BYTE> bits;
};

// Returns copies, so the result does not depend on how long the realization lives.
PATTERNBITS PatternBits(PDEV* pdev, const REALBRUSH* rb) {
  PATTERNBITS p;
  const auto* base = reinterpret_cast<const BYTE*>(rb);
  const LONG cx = static_cast<LONG>(rb->cx);
  const LONG cy = static_cast<LONG>(rb->cy);
  // A negative height marks rows stored from the top down, as in any device-independent bitmap.
  const LONG height = (rb->flBitmap & BMF_TOPDOWN) != 0 ? -cy : cy;
  if (rb->iFormat == kBrushFormatConverted) {
    p.info = TemfBitmapInfo(pdev, cx, height, 24, nullptr, 0);
    const size_t inStride = static_cast<size_t>(cx) * 4;
    // Input rows are 4 bytes a pixel and need no padding; output rows are 3 bytes a pixel rounded
    // up to 4: 5 pixels go from 20 bytes to 16.
    const size_t outStride = (static_cast<size_t>(cx) * 3 + 3) / 4 * 4;
    p.bits.assign(outStride * static_cast<size_t>(cy), 0);
    for (LONG y = 0; y < cy; ++y) {
      const BYTE* in = base + kRealBrushBits + inStride * static_cast<size_t>(y);
      BYTE* out = p.bits.data() + outStride * static_cast<size_t>(y);
      for (LONG x = 0; x < cx; ++x, in += 4, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      }
    }
    return p;
  }
  // A format other than 4 or 8 bits is stored as 1 bit a pixel.
  const WORD bpp = rb->iFormat == BMF_4BPP ? 4 : rb->iFormat == BMF_8BPP ? 8 : 1;
  const auto* palette = reinterpret_cast<const DWORD*>(base + rb->offPalette);
  std::vector<DWORD> colours(rb->cPalette);
  for (DWORD i = 0; i < rb->cPalette; ++i) colours[i] = Get32Le(reinterpret_cast<const BYTE*>(palette + i));
  p.info = TemfBitmapInfo(pdev, cx, height, bpp, colours.data(), rb->cPalette);
  // The size of the rows is not kept in the realization; it is worked out from where the palette
  // begins. A palette offset not beyond the header gives no rows.
  const size_t size = rb->offPalette > kRealBrushSize ? rb->offPalette - kRealBrushSize : 0;
  p.bits.assign(base + kRealBrushBits, base + kRealBrushBits + size);
  return p;
}

// EMR_CREATEBRUSHINDIRECT {handle, style, colour, hatch} of a new handle, or
// the cached one; then EMR_SELECTOBJECT.
BOOL SelectIndirectBrush(PDEV* pdev, DWORD kind, DWORD key, DWORD colour, DWORD hatch) {
  // The kind is part of the key, so a solid brush of colour 5 and a hatch with serial 5 get
  // separate entries. Solid brushes use their colour as the key, hatches the serial of their
  // realization.
  DWORD handle = FindBrushHandle(pdev, kind, key);
  if (handle == 0) {
    handle = TemfNextHandle(pdev);
    TEMFRECBUF rec = TemfRecord();
    TemfAdd32(&rec, handle);
    TemfAdd32(&rec, kind == kTemfBrushHatch ? 2 : 0);
    TemfAdd32(&rec, colour);
    TemfAdd32(&rec, hatch);
    // The create record goes out before the cache entry is made. Adding to a full cache writes a
    // deletion of the oldest brush, and a failure of either write ends the call before the brush
    // is selected.
    if (!TemfEmit(pdev, EMR_CREATEBRUSHINDIRECT, &rec) || !AddBrushHandle(pdev, kind, key, handle)) return FALSE;
    NoteColourUse(pdev, colour);
  }
  return TemfWriteValueRecord(pdev, EMR_SELECTOBJECT, handle);
}

BOOL SelectPatternBrush(PDEV* pdev, const REALBRUSH* rb) {
  // Looked up by serial, so the pattern's bits are built and written just when the cache has no
  // entry for it.
  DWORD handle = FindBrushHandle(pdev, kTemfBrushPattern, rb->dwSerial);
  if (handle == 0) {
    handle = TemfNextHandle(pdev);
    const PATTERNBITS p = PatternBits(pdev, rb);
    TEMFRECBUF rec = TemfRecord();
    TemfAdd32(&rec, handle);
    TemfAdd32(&rec, 0);
    // Offsets count from the start of the record: 8 bytes of head and six fields of 4 make 32.
    // With 48 bytes of bitmap information the rows start at 80.
    TemfAdd32(&rec, 32);
    TemfAdd32(&rec, static_cast<DWORD>(p.info.size()));
    TemfAdd32(&rec, static_cast<DWORD>(32 + p.info.size()));
    TemfAdd32(&rec, static_cast<DWORD>(p.bits.size()));
    TemfAddBytes(&rec, p.info.data(), static_cast<DWORD>(p.info.size()));
    TemfAddBytes(&rec, p.bits.data(), static_cast<DWORD>(p.bits.size()));
    if (!TemfEmit(pdev, EMR_CREATEDIBPATTERNBRUSHPT, &rec) ||
        !AddBrushHandle(pdev, kTemfBrushPattern, rb->dwSerial, handle)) {
      return FALSE;
    }
  }
  return TemfWriteValueRecord(pdev, EMR_SELECTOBJECT, handle);
}

// A solid colour of a brush for pens: the brush's own, a kind-0
// realization's, or 0xFFFFFFFF.
DWORD PenColourOf(BRUSHOBJ* pbo, const REALBRUSH** realized) {
  *realized = nullptr;
  // 0xFFFFFFFF in iSolidColor means the brush is not solid. On this path *realized stays null, so
  // the caller must not take a null realization alone as failure.
  if (pbo->iSolidColor != 0xFFFFFFFF) return pbo->iSolidColor;
  *realized = RealizedBrush(pbo);
  if (*realized != nullptr && (*realized)->bKind == kBrushKindSolid) return RealColour((*realized)->ajColour);
  return 0xFFFFFFFF;
}

bool SameStyle(const LINEATTRS& a, const LINEATTRS& b) {
  // The widths and style states are unions of an integer and a float; comparing them as integers
  // compares their bits, which works for both pen types. The style counts must match before memcmp
  // is reached, so it never runs past the shorter array.
  if (a.fl != b.fl || a.iJoin != b.iJoin || a.iEndCap != b.iEndCap || a.elWidth.l != b.elWidth.l ||
      a.cstyle != b.cstyle || a.elStyleState.l != b.elStyleState.l) {
    return false;
  }
  if ((a.pstyle == nullptr) != (b.pstyle == nullptr)) return false;
  return a.pstyle == nullptr || std::memcmp(a.pstyle, b.pstyle, a.cstyle * sizeof(FLOAT_LONG)) == 0;
}

// Remembers the attributes as the last pen, with a copy of the style on
// the PDEV heap. FALSE when the copy cannot be made.
BOOL RememberPen(PDEV* pdev, const LINEATTRS* la, DWORD colour) {
  // The former pen is forgotten first, so a failed allocation leaves no last pen that a later call
  // could wrongly take as selected.
  TemfForgetPen(pdev);
  LINEATTRS kept = *la;
  // The style array belongs to the caller, so the kept copy must not point at it.
  kept.pstyle = nullptr;
  if (la->pstyle != nullptr && la->cstyle > 0) {
    const size_t size = la->cstyle * sizeof(FLOAT_LONG);
    kept.pstyle = static_cast<PFLOAT_LONG>(HeapAlloc(pdev->hHeap, 0, size));
    if (kept.pstyle == nullptr) return FALSE;
    std::memcpy(kept.pstyle, la->pstyle, size);
  }
  TemfKeepLastPen(pdev, &kept, colour);
  if (colour != 0xFFFFFFFF) NoteColourUse(pdev, colour);
  return TRUE;
}

// The transformed length of a geometric width or style entry: (0, v)
// through the matrix, each part truncated.
LONG GeometricLength(const XFORML& m, FLOATL v) {
  // Under a scale of 2, v = 5 gives (0, 10) and length 10; a quarter turn with the same scale
  // gives a first part of 10 in size and the same length. Truncation turns 2.5 * 1.5 = 3.75 into
  // 3.
  const auto x = static_cast<LONG>(v * m.eM21);
  const auto y = static_cast<LONG>(v * m.eM22);
  return IntHypot(x, y);
}

// Builds the GDI pen style. Round joins and round caps are the zero bits and so have no line here.
// A geometric pen with mitred joins, butt caps and a style array gives 0x10000 + 0x2000 + 0x200 +
// 7 = 0x12207. A style array wins over the alternate flag.
DWORD PenStyle(const LINEATTRS* la) {
  DWORD style = 0;
  if ((la->fl & LA_GEOMETRIC) != 0) {
    style = 0x10000;
    if (la->iJoin == JOIN_BEVEL) style |= 0x1000;
    if (la->iJoin == JOIN_MITER) style |= 0x2000;
    if (la->iEndCap == ENDCAP_SQUARE) style |= 0x100;
    if (la->iEndCap == ENDCAP_BUTT) style |= 0x200;
  }
  if (la->pstyle != nullptr && la->cstyle > 0) return style + 7;
  if ((la->fl & LA_ALTERNATE) != 0) return style + 8;
  return style;
}

// `rb` may be null if the brush has a solid colour; otherwise it is read without a check, which
// RecordPen ensures. These pens do not enter the pen cache, so a call always takes a new handle.
BOOL WriteExtPen(PDEV* pdev, XFORMOBJ* pxo, BRUSHOBJ* pbo, const LINEATTRS* la, const REALBRUSH* rb) {
  const bool geometric = (la->fl & LA_GEOMETRIC) != 0;
  // Cosmetic pens keep the identity matrix, as their width and style entries are used
  // untransformed.
  XFORML m{1, 0, 0, 1, 0, 0};
  if (geometric && pxo != nullptr) XFORMOBJ_iGetXform(pxo, &m);
  const DWORD n = la->pstyle != nullptr ? la->cstyle : 0;
  DWORD brushStyle = 0, colour = 0, hatch = 0;
  PATTERNBITS pattern;
  if (pbo->iSolidColor != 0xFFFFFFFF) {
    colour = pbo->iSolidColor;
  } else if (rb->bKind == kBrushKindSolid) {
    colour = RealColour(rb->ajColour);
  } else if (rb->bKind == kBrushKindHatch) {
    const DWORD back = RealColour(rb->ajBackColour);
    if (back != pdev->adwRecorded[kTemfBkColor]) {
      if (!TemfRecordValue(pdev, kTemfBkColor, back)) return FALSE;
      NoteColourUse(pdev, back);
    }
    brushStyle = 2;
    colour = RealColour(rb->ajColour);
    hatch = rb->wValue;
    NoteColourUse(pdev, colour);
  } else {
    brushStyle = 6;
    pattern = PatternBits(pdev, rb);
  }
  // The fixed part is 8 bytes of head and eleven fields, 52 in all, followed by the style entries:
  // 3 entries give 64. Without a style one zero entry is still written below, which makes 56. Both
  // places must agree, since the pattern's offsets are counted from this size.
  const DWORD head = n > 0 ? 52 + 4 * n : 56;
  const DWORD handle = TemfNextHandle(pdev);
  TEMFRECBUF rec = TemfRecord();
  TemfAdd32(&rec, handle);
  const bool hasPattern = !pattern.info.empty();
  TemfAdd32(&rec, hasPattern ? head : 0);
  TemfAdd32(&rec, static_cast<DWORD>(pattern.info.size()));
  TemfAdd32(&rec, hasPattern ? head + static_cast<DWORD>(pattern.info.size()) : 0);
  TemfAdd32(&rec, static_cast<DWORD>(pattern.bits.size()));
  TemfAdd32(&rec, PenStyle(la));
  // The width is a float for geometric pens and an integer for cosmetic ones; the style entries
  // below follow the same rule.
  TemfAdd32(&rec, geometric ? static_cast<DWORD>(GeometricLength(m, la->elWidth.e)) : la->elWidth.l);
  TemfAdd32(&rec, brushStyle);
  TemfAdd32(&rec, colour);
  TemfAdd32(&rec, hatch);
  TemfAdd32(&rec, n);
  for (DWORD i = 0; i < n; ++i) {
    TemfAdd32(&rec, geometric ? static_cast<DWORD>(GeometricLength(m, la->pstyle[i].e)) : la->pstyle[i].l);
  }
  if (n == 0) TemfAdd32(&rec, 0);
  TemfAddBytes(&rec, pattern.info.data(), static_cast<DWORD>(pattern.info.size()));
  TemfAddBytes(&rec, pattern.bits.data(), static_cast<DWORD>(pattern.bits.size()));
  if (!TemfEmit(pdev, EMR_EXTCREATEPEN, &rec)) return FALSE;
  return TemfWriteValueRecord(pdev, EMR_SELECTOBJECT, handle);
}

}  // namespace

// Returns TRUE on all paths, so callers learn of a failure from the missing realization and not
// from this result.
BOOL TemfRealizeBrush(PDEV* pdev, BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ* pxlo,
                      ULONG iHatch) {
  if ((iHatch & RB_DITHERCOLOR) != 0 || iHatch < HS_DDI_MAX) {
    auto* rb = static_cast<REALBRUSH*>(BRUSHOBJ_pvAllocRbrush(pbo, kRealBrushSize));
    if (rb == nullptr) return TRUE;
    std::memset(rb, 0, kRealBrushSize);
    if ((iHatch & RB_DITHERCOLOR) != 0) {
      // With the dither flag set, the low three bytes of iHatch are the colour itself, red lowest.
      const BYTE red = static_cast<BYTE>(iHatch), green = static_cast<BYTE>(iHatch >> 8);
      const BYTE blue = static_cast<BYTE>(iHatch >> 16);
      rb->bKind = kBrushKindSolid;
      rb->ajColour[0] = red;
      rb->ajColour[1] = green;
      rb->ajColour[2] = blue;
      // A grey level with weights that add up to 16, so it stays within 0 to 255: equal parts of
      // 200 give 200, and pure green of 255 gives 2295 / 16 = 143.
      rb->wValue = static_cast<WORD>((5 * red + 9 * green + 2 * blue) / 16);
    } else {
      // A hatch is a two-colour pattern: index 1 is its lines, index 0 the ground between them.
      const DWORD fore = XLATEOBJ_iXlate(pxlo, 1), back = XLATEOBJ_iXlate(pxlo, 0);
      rb->bKind = kBrushKindHatch;
      rb->wValue = static_cast<WORD>(iHatch);
      rb->ajColour[0] = static_cast<BYTE>(fore);
      rb->ajColour[1] = static_cast<BYTE>(fore >> 8);
      rb->ajColour[2] = static_cast<BYTE>(fore >> 16);
      rb->ajBackColour[0] = static_cast<BYTE>(back);
      rb->ajBackColour[1] = static_cast<BYTE>(back >> 8);
      rb->ajBackColour[2] = static_cast<BYTE>(back >> 16);
      rb->dwSerial = pdev->dwNextObject;
    }
    return TRUE;
  }
  static_cast<void>(RealizePatternBrush(pdev, pbo, psoPattern, pxlo, iHatch));
  return TRUE;
}

BOOL RecordBrush(PDEV* pdev, BRUSHOBJ* pbo) {
  if (!TemfEnsurePage(pdev)) return FALSE;
  if (pbo == nullptr) return FALSE;
  if (pbo->iSolidColor != 0xFFFFFFFF) {
    return SelectIndirectBrush(pdev, kTemfBrushSolid, pbo->iSolidColor, pbo->iSolidColor, 0);
  }
  const REALBRUSH* rb = RealizedBrush(pbo);
  if (rb == nullptr) return FALSE;
  if (rb->bKind == kBrushKindSolid) {
    // Uses the same key as a plain solid brush, so both share one object when their colours match.
    const DWORD colour = RealColour(rb->ajColour);
    return SelectIndirectBrush(pdev, kTemfBrushSolid, colour, colour, 0);
  }
  if (rb->bKind == kBrushKindHatch) {
    const DWORD back = RealColour(rb->ajBackColour);
    // The brush object holds no ground colour, so the stream's background colour has to be brought
    // up to date even when the hatch itself comes from the cache.
    if (back != pdev->adwRecorded[kTemfBkColor]) {
      if (!TemfRecordValue(pdev, kTemfBkColor, back)) return FALSE;
      NoteColourUse(pdev, back);
    }
    return SelectIndirectBrush(pdev, kTemfBrushHatch, rb->dwSerial, RealColour(rb->ajColour), rb->wValue);
  }
  return SelectPatternBrush(pdev, rb);
}

BOOL RecordPen(PDEV* pdev, XFORMOBJ* pxo, BRUSHOBJ* pbo, LINEATTRS* plineattrs) {
  if (!TemfEnsurePage(pdev)) return FALSE;
  if (pbo == nullptr || plineattrs == nullptr) return FALSE;
  const LINEATTRS* la = plineattrs;
  const bool styled = la->pstyle != nullptr && la->cstyle > 0;
  // Just plain cosmetic lines in a solid colour fit the cached pen, whose key is width and colour.
  // Anything geometric, alternate or styled needs an extended pen.
  if (pbo->iSolidColor != 0xFFFFFFFF && (la->fl & (LA_GEOMETRIC | LA_ALTERNATE)) == 0 && !styled) {
    const DWORD width = static_cast<DWORD>(la->elWidth.l), colour = pbo->iSolidColor;
    DWORD handle = FindPenHandle(pdev, width, colour);
    if (handle == 0) {
      handle = TemfNextHandle(pdev);
      TEMFRECBUF rec = TemfRecord();
      TemfAdd32(&rec, handle);
      TemfAdd32(&rec, 0);
      TemfAdd32(&rec, width);
      TemfAdd32(&rec, 0);
      TemfAdd32(&rec, colour);
      if (!TemfEmit(pdev, EMR_CREATEPEN, &rec) || !AddPenHandle(pdev, width, colour, handle)) return FALSE;
      NoteColourUse(pdev, colour);
    }
    if (!TemfWriteValueRecord(pdev, EMR_SELECTOBJECT, handle)) return FALSE;
    // The cached pen is now the selected one. If the last extended pen were still remembered, a
    // later request equal to it would be skipped and drawn with this pen.
    TemfForgetPen(pdev);
    return TRUE;
  }
  const REALBRUSH* rb = nullptr;
  const DWORD colour = PenColourOf(pbo, &rb);
  if (pbo->iSolidColor == 0xFFFFFFFF && rb == nullptr) return FALSE;
  // Hatched and pattern pens have no single colour, so they never count as a repeat and are
  // written anew.
  if (colour != 0xFFFFFFFF && colour == pdev->adwRecorded[kTemfPenColour] && SameStyle(*la, TemfLastPen(pdev))) {
    return TRUE;
  }
  if (!RememberPen(pdev, la, colour)) return FALSE;
  // The miter limit is separate state in the stream and is written ahead of the pen that uses it.
  if ((la->fl & LA_GEOMETRIC) != 0 && !TemfRecordValue(pdev, kTemfMiterLimit, FloatBits(la->eMiterLimit))) return FALSE;
  return WriteExtPen(pdev, pxo, pbo, la, rb);
}
