// Bodies that later parts of the renderer and of the recorder fill in: until
// then each drawing, page and escape body answers FALSE with
// ERROR_INVALID_PARAMETER, and the band and n-up steps do the least that
// keeps the PDEV whole.
#include <cstring>

#include "pclrender/ddi/hooks/ddihooks.h"

namespace {

// The answer of a body that does not exist yet.
BOOL NotYet() {
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

BOOL TemfResetPDEV(PDEV*, PDEV*) { return NotYet(); }
BOOL TemfBitBlt(PDEV*, SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                POINTL*, ROP4) {
  return NotYet();
}
BOOL TemfStretchBlt(PDEV*, SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*,
                    RECTL*, POINTL*, ULONG) {
  return NotYet();
}
BOOL TemfStretchBltROP(PDEV*, SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*,
                       RECTL*, POINTL*, ULONG, BRUSHOBJ*, DWORD) {
  return NotYet();
}
BOOL TemfCopyBits(PDEV*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) { return NotYet(); }
BOOL TemfTextOut(PDEV*, SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX) {
  return NotYet();
}
BOOL TemfSendPage(PDEV*, SURFOBJ*) { return NotYet(); }
BOOL TemfStrokePath(PDEV*, SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX) {
  return NotYet();
}
BOOL TemfFillPath(PDEV*, SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) { return NotYet(); }
BOOL TemfStrokeAndFillPath(PDEV*, SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*, POINTL*,
                           MIX, FLONG) {
  return NotYet();
}
BOOL TemfRealizeBrush(PDEV*, BRUSHOBJ*, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) { return NotYet(); }
BOOL TemfStartPage(PDEV*, SURFOBJ*) { return NotYet(); }
BOOL TemfStartDoc(PDEV*, SURFOBJ*, LPWSTR, DWORD) { return NotYet(); }
ULONG TemfEscape(PDEV*, SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID) { return NotYet(); }
BOOL TemfEndDoc(PDEV*, SURFOBJ*, FLONG) { return NotYet(); }

