// Palettes (indexed, RGB, BGR and bit fields) and colour translations: the
// XLATEOBJ services and the host's constructors, trivial, by table, or between
// two palettes.
#include <cstring>

#include "engine/engine.h"
#include "internal.h"
#include "win/error.h"

namespace {

// The XLATEOBJ handed out is the first member, so its address is also that of the whole record,
// and XlateOf casts back on that basis. The constructors differ in what they fill: flags alone,
// the table, or copies of both palettes with a table or the trivial flag added where one fits.
// XLATEOBJ_iXlate and EngXlateRow then follow the flags: the value unchanged, a lookup in the
// table, or a conversion through RGB with src and dst.
struct EngXlate {
  XLATEOBJ xo;
  std::vector<ULONG> table;
  EngPalette src;  // copies, so the palettes may be deleted first
  EngPalette dst;
  bool hasPalettes;
};

// The registry takes a destroy function on void pointers, so the cast must restore the real type
// for delete to free the vectors inside.
void DestroyPalette(void* p) { delete static_cast<EngPalette*>(p); }
void DestroyXlate(void* p) { delete static_cast<EngXlate*>(p); }

// Position of the lowest set bit and the width of a mask.
void MaskShape(ULONG mask, int* shift, int* width) {
  *shift = 0;
  *width = 0;
  // An absent channel keeps width 0; without this exit the search for a set bit would never end
  // properly. For 0x07E0 the result is shift 5, width 6.
  if (mask == 0) return;
  while (((mask >> *shift) & 1) == 0) ++*shift;
  while (*shift + *width < 32 && ((mask >> (*shift + *width)) & 1)) ++*width;
}

// A channel of 8 bits widened or narrowed to a mask, and back.
ULONG ToField(ULONG c8, ULONG mask) {
  int shift, width;
  MaskShape(mask, &shift, &width);
  if (width == 0) return 0;
  // A narrow field keeps the top bits of the channel, a wide one gets zeros below. With mask
  // 0x07E0, 0x80 becomes 0x80 >> 2 = 32, then 32 << 5 = 0x0400.
  ULONG v = width >= 8 ? (c8 << (width - 8)) : (c8 >> (8 - width));
  return (v << shift) & mask;
}
ULONG FromField(ULONG value, ULONG mask) {
  int shift, width;
  MaskShape(mask, &shift, &width);
  if (width == 0) return 0;
  ULONG v = (value & mask) >> shift;
  if (width >= 8) return v >> (width - 8);
  // Scaled with rounding, so that a full field reaches 255, which a plain shift would miss: for 6
  // bits, 63 gives (63 * 255 + 31) / 63 = 255, and 32 gives 130.
  ULONG max = (1u << width) - 1;
  return (v * 255 + max / 2) / max;
}

}  // namespace

EngPalette* EngPaletteOf(HPALETTE hpal) {
  return EngIsLive(hpal, kEngPalette) ? reinterpret_cast<EngPalette*>(hpal) : nullptr;
}

// RGB has red in the low byte and blue in bits 16 to 23. It is the meeting point of all modes:
// paired with EngRgbToPal, it converts between two palettes without code for each pair. A null
// palette counts as plain RGB, and an index past the end reads as black.
ULONG EngPalToRgb(const EngPalette* pal, ULONG v) {
  if (pal == nullptr) return v & 0x00FFFFFF;
  switch (pal->mode) {
    case PAL_INDEXED: return v < pal->colors.size() ? pal->colors[v] & 0x00FFFFFF : 0;
    case PAL_BGR: return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    case PAL_BITFIELDS:
      return FromField(v, pal->masks[0]) | (FromField(v, pal->masks[1]) << 8) | (FromField(v, pal->masks[2]) << 16);
    default: return v & 0x00FFFFFF;
  }
}

ULONG EngRgbToPal(const EngPalette* pal, ULONG rgb) {
  ULONG r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  if (pal == nullptr) return rgb & 0x00FFFFFF;
  switch (pal->mode) {
    case PAL_INDEXED: {
      // Nearest colour by squared distance. The strict comparison lets the lowest index win a tie.
      // With black and white as entries, 0x808080 is 3 * 128 * 128 = 49152 from black and 3 * 127
      // * 127 = 48387 from white, so index 1 is returned.
      ULONG best = 0, bestDist = ~0u;
      for (ULONG i = 0; i < pal->colors.size(); ++i) {
        ULONG c = pal->colors[i];
        LONG dr = static_cast<LONG>(c & 0xFF) - static_cast<LONG>(r);
        LONG dg = static_cast<LONG>((c >> 8) & 0xFF) - static_cast<LONG>(g);
        LONG db = static_cast<LONG>((c >> 16) & 0xFF) - static_cast<LONG>(b);
        ULONG dist = static_cast<ULONG>(dr * dr + dg * dg + db * db);
        if (dist < bestDist) {
          bestDist = dist;
          best = i;
        }
      }
      return best;
    }
    case PAL_BGR: return (r << 16) | (g << 8) | b;
    case PAL_BITFIELDS: return ToField(r, pal->masks[0]) | ToField(g, pal->masks[1]) | ToField(b, pal->masks[2]);
    default: return rgb & 0x00FFFFFF;
  }
}

HPALETTE WINAPI EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                                 FLONG flBlue) {
  if (tvr::InjectedFailure("EngCreatePalette")) return nullptr;
  // Bit fields need at least one mask; a channel whose mask is zero then reads as 0. An indexed
  // palette needs 1 to 65536 colours.
  bool ok = iMode == PAL_RGB || iMode == PAL_BGR || (iMode == PAL_BITFIELDS && (flRed | flGreen | flBlue) != 0) ||
            (iMode == PAL_INDEXED && cColors > 0 && cColors <= 65536 && pulColors != nullptr);
  if (!ok) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  EngPalette* p = new EngPalette{};
  p->mode = iMode;
  if (iMode == PAL_INDEXED) p->colors.assign(pulColors, pulColors + cColors);
  p->masks[0] = flRed;
  p->masks[1] = flGreen;
  p->masks[2] = flBlue;
  EngRemember(p, kEngPalette, DestroyPalette);
  return reinterpret_cast<HPALETTE>(p);
}

BOOL WINAPI EngDeletePalette(HPALETTE hpal) {
  EngPalette* p = EngPaletteOf(hpal);
  if (p == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Forgotten before it is freed, so that the registry does not keep a dead pointer.
  EngForget(p);
  delete p;
  return TRUE;
}

// The full count goes to pcColors even if fewer entries are copied: 256 colours and room for 16
// give 256 there and 16 copied. RGB and BGR palettes report 0 entries, bit fields their three
// masks. The result is the mode, or 0 for a handle that is not live.
ULONG WINAPI EngQueryPalette(HPALETTE hpal, ULONG* pcColors, ULONG cColors, ULONG* pulColors) {
  EngPalette* p = EngPaletteOf(hpal);
  if (p == nullptr) return 0;
  const ULONG* src = p->mode == PAL_INDEXED ? p->colors.data() : p->masks;
  ULONG n = p->mode == PAL_INDEXED ? static_cast<ULONG>(p->colors.size()) : (p->mode == PAL_BITFIELDS ? 3 : 0);
  if (pcColors != nullptr) *pcColors = n;
  if (pulColors != nullptr) std::memcpy(pulColors, src, (cColors < n ? cColors : n) * sizeof(ULONG));
  return p->mode;
}

// Translations -----------------------------------------------------------------------

static EngXlate* XlateOf(XLATEOBJ* pxlo) {
  return EngIsLive(pxlo, kEngXlate) ? reinterpret_cast<EngXlate*>(pxlo) : nullptr;
}

// The pointers lead into the translation itself and last only as long as it does. On false they
// are left unset.
bool EngXlatePalettes(XLATEOBJ* pxlo, const EngPalette** src, const EngPalette** dst) {
  EngXlate* x = XlateOf(pxlo);
  if (x == nullptr || !x->hasPalettes) return false;
  *src = &x->src;
  *dst = &x->dst;
  return true;
}

ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  // A null translation means no change. The flags are tested before the registry is asked, which
  // only the route through both palettes needs.
  if (pxlo == nullptr || (pxlo->flXlate & XO_TRIVIAL)) return iColor;
  if (pxlo->flXlate & XO_TABLE) return iColor < pxlo->cEntries ? pxlo->pulXlate[iColor] : 0;
  EngXlate* x = XlateOf(pxlo);
  if (x == nullptr || !x->hasPalettes) return iColor;
  return EngRgbToPal(&x->dst, EngPalToRgb(&x->src, iColor));
}

// Works in place and agrees with XLATEOBJ_iXlate value by value; for a table, the flags are tested
// once for the row rather than once for each pixel.
void EngXlateRow(XLATEOBJ* pxlo, ULONG* values, LONG count) {
  if (pxlo == nullptr || (pxlo->flXlate & XO_TRIVIAL)) return;
  if (pxlo->flXlate & XO_TABLE) {
    const ULONG* table = pxlo->pulXlate;
    const ULONG n = pxlo->cEntries;
    for (LONG i = 0; i < count; ++i) values[i] = values[i] < n ? table[values[i]] : 0;
    return;
  }
  for (LONG i = 0; i < count; ++i) values[i] = XLATEOBJ_iXlate(pxlo, values[i]);
}

ULONG WINAPI XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  EngXlate* x = XlateOf(pxlo);
  if (x == nullptr || !x->hasPalettes) return 0;
  const EngPalette* p = nullptr;
  if (iPal == XO_SRCPALETTE || iPal == XO_SRCBITFIELDS) p = &x->src;
  if (iPal == XO_DESTPALETTE || iPal == XO_DESTDCPALETTE || iPal == XO_DESTBITFIELDS) p = &x->dst;
  if (p == nullptr) return 0;
  // The masks are handed out whatever the mode, while a palette that is not indexed has no colours
  // and so yields 0 for the colour requests. A null pPal asks for the count alone.
  bool fields = iPal == XO_SRCBITFIELDS || iPal == XO_DESTBITFIELDS;
  const ULONG* src = fields ? p->masks : p->colors.data();
  ULONG n = fields ? 3 : static_cast<ULONG>(p->colors.size());
  if (pPal == nullptr) return n;
  ULONG c = cPal < n ? cPal : n;
  std::memcpy(pPal, src, c * sizeof(ULONG));
  return c;
}

// A new translation record of the kind given, registered.
static EngXlate* NewXlate(FLONG fl, ULONG iSrcType, ULONG iDstType) {
  EngXlate* x = new EngXlate{};
  // Counted up before use, so the first translation gets 1.
  static ULONG uniq = 0;
  x->xo.iUniq = ++uniq;
  x->xo.flXlate = fl;
  x->xo.iSrcType = static_cast<USHORT>(iSrcType);
  x->xo.iDstType = static_cast<USHORT>(iDstType);
  EngRemember(x, kEngXlate, DestroyXlate);
  return x;
}

XLATEOBJ* PlatXlateCreateTrivial() { return &NewXlate(XO_TRIVIAL, 0, 0)->xo; }

XLATEOBJ* PlatXlateCreateTable(const ULONG* pulTable, ULONG count, ULONG iSrcType, ULONG iDstType) {
  EngXlate* x = NewXlate(XO_TABLE, iSrcType, iDstType);
  if (pulTable != nullptr) x->table.assign(pulTable, pulTable + count);
  x->xo.cEntries = static_cast<ULONG>(x->table.size());
  // Taken after the table is filled, since filling may move its storage. A null pulTable leaves no
  // entries, and each lookup then gives 0.
  x->xo.pulXlate = x->table.data();
  return &x->xo;
}

XLATEOBJ* PlatXlateCreate(HPALETTE hpalSrc, HPALETTE hpalDst) {
  EngPalette* s = EngPaletteOf(hpalSrc);
  EngPalette* d = EngPaletteOf(hpalDst);
  if (s == nullptr || d == nullptr) return nullptr;
  EngXlate* x = NewXlate(0, s->mode, d->mode);
  x->src = *s;
  x->dst = *d;
  x->hasPalettes = true;
  // An indexed source has few possible values, so the search for the nearest target colour is done
  // once for each entry here instead of once for each pixel.
  if (s->mode == PAL_INDEXED) {
    for (ULONG c : s->colors) x->table.push_back(EngRgbToPal(d, c & 0x00FFFFFF));
    x->xo.flXlate = XO_TABLE;
    x->xo.cEntries = static_cast<ULONG>(x->table.size());
    x->xo.pulXlate = x->table.data();
  } else if (s->mode == d->mode && (s->mode != PAL_BITFIELDS || std::memcmp(s->masks, d->masks, sizeof s->masks) == 0)) {
    // Equal modes, and for bit fields equal masks too, mean that values pass unchanged. Other
    // pairs keep flags 0 and are converted through RGB.
    x->xo.flXlate = XO_TRIVIAL;
  }
  // Added to the flags already chosen, so a table stays a table.
  if (d->mode == PAL_INDEXED && d->colors.size() == 2) x->xo.flXlate |= XO_TO_MONO;
  return &x->xo;
}

void PlatXlateDelete(XLATEOBJ* pxlo) {
  if (EngXlate* x = XlateOf(pxlo)) {
    EngForget(x);
    delete x;
  }
}
