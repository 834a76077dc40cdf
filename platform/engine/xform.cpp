// Transforms: the XFORMOBJ services (matrix, complexity, applying to points
// in long and 28.4 form, the inverse) and the host's constructor.
#include <cmath>

#include "engine/engine.h"
#include "win/error.h"

namespace {

// xo has to stay the first member: callers hold its address, and XformOf looks that up and casts
// it back to the record.
struct EngXform {
  XFORMOBJ xo;
  XFORML m;
};

void DestroyXform(void* p) { delete static_cast<EngXform*>(p); }

EngXform* XformOf(XFORMOBJ* pxo) { return EngIsLive(pxo, kEngXform) ? reinterpret_cast<EngXform*>(pxo) : nullptr; }

// Tests run from the most general case down, so a scale of 2 with an offset of 5 is GX_SCALE;
// offsets matter only when both scales are 1.
ULONG Complexity(const XFORML& m) {
  if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
  if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
  if (m.eDx != 0 || m.eDy != 0) return GX_OFFSET;
  return GX_IDENTITY;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
LONG Round(double v) { return static_cast<LONG>(std::lround(v)); }

}  // namespace

XFORMOBJ* PlatXformCreate(const XFORML* pxform) {
  EngXform* x = new EngXform{};
  x->m = pxform != nullptr ? *pxform : XFORML{1, 0, 0, 1, 0, 0};
  EngRemember(x, kEngXform, DestroyXform);
  return &x->xo;
}

void PlatXformDelete(XFORMOBJ* pxo) {
  if (EngXform* x = XformOf(pxo)) {
    EngForget(x);
    delete x;
  }
}

ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  EngXform* x = XformOf(pxo);
  // A pointer that is not a live transform, NULL included, counts as the identity.
  XFORML m = x != nullptr ? x->m : XFORML{1, 0, 0, 1, 0, 0};
  if (pxform != nullptr) *pxform = m;
  return Complexity(m);
}

ULONG WINAPI XFORMOBJ_iGetFloatObjXform(XFORMOBJ* pxo, FLOATOBJ_XFORM* pxfo) {
  XFORML m;
  ULONG c = XFORMOBJ_iGetXform(pxo, &m);
  if (pxfo != nullptr) *pxfo = FLOATOBJ_XFORM{m.eM11, m.eM12, m.eM21, m.eM22, m.eDx, m.eDy};
  return c;
}

// Points transform as row vectors: x' = x eM11 + y eM21 + eDx, y' = x eM12 + y eM22 + eDy.
BOOL WINAPI XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut) {
  if (pvIn == nullptr || pvOut == nullptr || iMode > XF_INV_FXTOL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  XFORML m;
  XFORMOBJ_iGetXform(pxo, &m);
  double a = m.eM11, b = m.eM12, c = m.eM21, d = m.eM22, dx = m.eDx, dy = m.eDy;
  bool inverse = iMode == XF_INV_LTOL || iMode == XF_INV_FXTOL;
  if (inverse) {
    double det = a * d - b * c;
    // A singular matrix has no inverse; pvOut is left untouched.
    if (det == 0) return FALSE;
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // With scale 2 and dx 10, ia is 0.5 and idx is -5, so 30 maps back to 10.
    double idx = -(dx * ia + dy * ic), idy = -(dx * ib + dy * id);
    a = ia, b = ib, c = ic, d = id, dx = idx, dy = idy;
  }
  const POINTL* in = static_cast<const POINTL*>(pvIn);
  POINTL* out = static_cast<POINTL*>(pvOut);
  double inScale = iMode == XF_INV_FXTOL ? 1.0 / 16 : 1.0;
  double outScale = iMode == XF_LTOFX ? 16.0 : 1.0;
  for (ULONG i = 0; i < cPoints; ++i) {
    // Both coordinates are read before out[i] is written, so pvIn and pvOut may be the same array.
    // Under that matrix XF_LTOFX turns x 10 into 30 * 16 = 480.
    double x = in[i].x * inScale, y = in[i].y * inScale;
    out[i] = POINTL{Round((x * a + y * c + dx) * outScale), Round((x * b + y * d + dy) * outScale)};
  }
  return TRUE;
}
