// The printer's graphics state that page set-up and the raster writers need:
// the raster operation (HP-GL/2 MC, PCL 5 ESC*l#O, PCL XL SetROP), entering
// and leaving HP-GL/2, the PCL 5 palette cache with its slot marks and colour
// treatment, and the reset of the cached PCL XL state after a new page or an
// overlay. Each call sends only what differs from the cached state.
#pragma once

#include "pclrender/ddi/pdev.h"
#include "pclrender/device/outbuf.h"

// PCL 5 palette kinds (see the palette cache descriptors of the PDEV).
enum PALETTEKIND : int {
  PALETTE_Solid = 0,
  PALETTE_PatternBrush = 1,
  PALETTE_Hatch = 2,
  PALETTE_Image1 = 3,
  PALETTE_Image4 = 4,
  PALETTE_Image8 = 5,
  PALETTE_DirectRgb = 6,
  PALETTE_TwoColourImage = 7,
  PALETTE_SolidFill = 8,
  PALETTE_HpglColour = 9,
  PALETTE_HostRaster = 10,
};

// `value` is a ROP3 when `isRop3` is set, else a GDI mix code (1 to 16).
void SelectRop3(PDEV* pdev, PCLOUT* out, BOOL isRop3, ULONG value);
// ESC*l<rop>O when the ROP differs from the one last sent.
void SelectPclRop(PDEV* pdev, PCLOUT* out, ULONG rop3);
// enter TRUE switches to HP-GL/2 (initialising it once a page), FALSE returns
// to PCL 5; 1 only after an initialisation.
int EnterHpgl(PDEV* pdev, PCLOUT* out, BOOL enter);
void ExitHpgl(PDEV* pdev, PCLOUT* out, BOOL endOfPage);
// Finds or defines the PCL 5 palette of `kind` holding `colours` and selects it.
void SelectPalette(PDEV* pdev, PCLOUT* out, int kind, const ULONG* colours, ULONG count, BOOL leaveHpgl,
                   BOOL stayInPcl, ULONG rop3);
void AdvancePaletteMarks(PDEV* pdev);
void ClearFillPaletteMarks(PDEV* pdev);
// Forgets the PCL XL state the printer holds (ROP, sources, colour space,
// palette), so that the next drawing sends it again.
void ResetXlGraphicsState(PDEV* pdev);
