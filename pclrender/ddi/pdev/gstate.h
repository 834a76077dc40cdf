// The printer's graphics state that page set-up and the raster writers need:
// the raster operation (HP-GL/2 MC, PCL 5 ESC*l#O, PCL XL SetROP), entering
// and leaving HP-GL/2, the PCL 5 palette cache with its slot marks and colour
// treatment, and the reset of the cached PCL XL state after a new page or an
// overlay. Each call sends only what differs from the cached state.
#pragma once

#include "pclrender/ddi/pdev/pdev.h"
#include "pclrender/device/outbuf.h"

// The HP-GL/2 comment that names the driver, sent after each entry into
// HP-GL/2 (26 bytes).
inline constexpr char kHpglComment[] = "CO\"Torvane Enhanced GL/2\";";
static_assert(sizeof kHpglComment - 1 == 26);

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

// Additions of this module.

// The ROP3 of a GDI mix code: R (1 to 16) gives 0x50 x ((R - 1) / 4) +
// 5 x ((R - 1) mod 4); 0 and codes above 16 give 0.
ULONG MixToRop3(ULONG mix);
// The colour treatment of the palette just defined, from one of the three
// setting groups (colour planes 2, 3 and 1 of the PDEV): gamma
// ESC*t#I, lightness and saturation ESC*o3W, render algorithm ESC*t#J.
void SendColorTreatment1(PDEV* pdev, PCLOUT* out);
void SendColorTreatment2(PDEV* pdev, PCLOUT* out);
void SendColorTreatment3(PDEV* pdev, PCLOUT* out);
// Forgets every PCL 5 palette: clears the colour-cache block (when there is
// one), the 21 slot marks and the 21 ages. Called at the start of a job.
void ClearPaletteCache(PDEV* pdev);
// After an overlay (macro or stream) ran on the printer, forgets what the
// printer may hold differently now: the raster operation and pattern caches,
// the palette selection and, in PCL XL, the cached graphics state.
void RestoreGraphicsStateAfterOverlay(PDEV* pdev, PCLOUT* out);
// The page end forgets that the PCL 5 foreground colour was set (nothing sent).
void ForgetForegroundColor(PDEV* pdev);
// The end-of-flush resets of the palette marks (AdvancePaletteMarks, then
// ClearFillPaletteMarks) as a PFNOUTFLUSHED whose context is the PDEV.
void RunFlushResets(void* pdev);

