// The printer's graphics state: raster operation, HP-GL/2 context, PCL 5
// palettes and the PCL XL caches.
#include "pclrender/ddi/gstate.h"

#include "pclrender/device/pcl5cmd.h"

void SelectRop3(PDEV*, PCLOUT*, BOOL, ULONG) {}

void SelectPclRop(PDEV*, PCLOUT* out, ULONG rop3) {
  FlushSpoolBuffer(out);
  PclCmd(out, '*', 'l', static_cast<LONG>(rop3), 'O');
}

int EnterHpgl(PDEV*, PCLOUT*, BOOL) { return 0; }
void ExitHpgl(PDEV*, PCLOUT*, BOOL) {}
void SelectPalette(PDEV*, PCLOUT*, int, const ULONG*, ULONG, BOOL, BOOL, ULONG) {}
void AdvancePaletteMarks(PDEV*) {}
void ClearFillPaletteMarks(PDEV*) {}
void ResetXlGraphicsState(PDEV*) {}
