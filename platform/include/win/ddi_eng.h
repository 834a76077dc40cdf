// The engine services a graphics driver calls (Eng*, CLIPOBJ_*, PATHOBJ_*,
// BRUSHOBJ_*, XLATEOBJ_*, XFORMOBJ_*), and the controls through which the
// print host plays GDI: devices, clips, brushes, translations, transforms and
// hook dispatch (Plat*, not Windows; driver code never calls them).
#pragma once

#include <cstdarg>

// (included by win/ddi.h after the records it needs)

extern "C" {

// Surfaces ----------------------------------------------------------------------
// A bitmap of sizl pixels in format iFormat (BMF_1BPP .. BMF_32BPP). With pvBits
// the caller's memory is used, lWidth bytes a row (0: rows padded to 32 bits);
// otherwise the engine allocates zeroed rows padded to 32 bits (or lWidth bytes
// when larger). BMF_TOPDOWN puts the first row at pvBits; otherwise pvScan0 is
// the last row of the memory and lDelta negative. NULL with
// ERROR_INVALID_PARAMETER for a bad size or format, ERROR_NOT_ENOUGH_MEMORY.
PLATAPI HBITMAP WINAPI EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
// A device-managed surface without bits (STYPE_DEVICE), owned by the driver.
PLATAPI HSURF WINAPI EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
// Ties a surface to a device and records the hooks (HOOK_*) GDI is to call for it.
PLATAPI BOOL WINAPI EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
// Marks a device surface as banding: the host then replays the page per band.
PLATAPI BOOL WINAPI EngMarkBandingSurface(HSURF hsurf);
// The SURFOBJ of a live surface (NULL for an unknown handle); each lock is
// released with EngUnlockSurface.
PLATAPI SURFOBJ* WINAPI EngLockSurface(HSURF hsurf);
PLATAPI void WINAPI EngUnlockSurface(SURFOBJ* pso);
// Frees the surface and, when the engine allocated them, its bits.
PLATAPI BOOL WINAPI EngDeleteSurface(HSURF hsurf);
// Sets every pixel of prcl (clipped to the surface) to the pixel value iColor;
// a device surface is painted through the driver's DrvCopyBits.
PLATAPI BOOL WINAPI EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);

// Palettes: PAL_INDEXED takes c colours (0x00BBGGRR each); PAL_BITFIELDS the
// three masks; PAL_RGB (red in the lowest byte) and PAL_BGR need nothing.
PLATAPI HPALETTE WINAPI EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                                         FLONG flGreen, FLONG flBlue);
PLATAPI BOOL WINAPI EngDeletePalette(HPALETTE hpal);
// Copies up to cColors entries of an indexed palette (or its three masks for
// PAL_BITFIELDS) into pulColors; returns the palette's mode and stores the
// number of entries in *pcColors when given. 0 for an unknown palette.
PLATAPI ULONG WINAPI EngQueryPalette(HPALETTE hpal, ULONG* pcColors, ULONG cColors, ULONG* pulColors);

// Clip objects --------------------------------------------------------------------
// Starts an enumeration of the clip's rectangles in direction iDirection (CD_*).
// Returns the rectangle count, or 0xFFFFFFFF when it exceeds a non-zero cLimit.
PLATAPI ULONG WINAPI CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// Fills the ENUMRECTS at pul (cj bytes) with the next rectangles; TRUE while
// more remain after this batch.
PLATAPI BOOL WINAPI CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
// The clip region as a path of closed rectangles; freed with EngDeletePath.
PLATAPI PATHOBJ* WINAPI CLIPOBJ_ppoGetPath(CLIPOBJ* pco);

// Paths -----------------------------------------------------------------------------
PLATAPI PATHOBJ* WINAPI EngCreatePath();
PLATAPI void WINAPI EngDeletePath(PATHOBJ* ppo);
// Restarts the enumeration of PATHOBJ_bEnum.
PLATAPI void WINAPI PATHOBJ_vEnumStart(PATHOBJ* ppo);
// The next batch of points of one kind (lines, or Beziers in threes); the
// points stay valid until the next call. TRUE while more batches follow.
PLATAPI BOOL WINAPI PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
// The smallest rectangle holding every point (control points included).
PLATAPI void WINAPI PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx);
// Path building: a new figure at ptfx; lines or Beziers (3 points a curve)
// from the current point; closing the current figure.
PLATAPI BOOL WINAPI PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx);
PLATAPI BOOL WINAPI PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
PLATAPI BOOL WINAPI PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
PLATAPI BOOL WINAPI PATHOBJ_bCloseFigure(PATHOBJ* ppo);
// Replaces every Bezier of the path by lines.
PLATAPI BOOL WINAPI PATHOBJ_bFlatten(PATHOBJ* ppo);

// Brushes -------------------------------------------------------------------------
// The driver's realization of the brush, calling its DrvRealizeBrush first
// when there is none yet; NULL when the driver cannot realize it.
PLATAPI PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
// cj bytes for the driver's realization, owned by the brush (zeroed).
PLATAPI PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// The RGB colour (0x00BBGGRR) of a solid brush; 0xFFFFFFFF for other brushes.
PLATAPI ULONG WINAPI BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo);

// Colour translations -----------------------------------------------------------------
// The destination pixel value of source value iColor.
PLATAPI ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
// Copies up to cPal colours of the source (XO_SRCPALETTE) or destination
// (XO_DESTPALETTE) palette; returns the number copied, or the palette's size
// when pPal is NULL; 0 without such a palette.
PLATAPI ULONG WINAPI XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);

// Transforms --------------------------------------------------------------------------
PLATAPI ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
PLATAPI ULONG WINAPI XFORMOBJ_iGetFloatObjXform(XFORMOBJ* pxo, FLOATOBJ_XFORM* pxfo);
// Transforms cPoints points of pvIn into pvOut (XF_LTOL, XF_INV_LTOL,
// XF_LTOFX, XF_INV_FXTOL); FALSE for a singular inverse or a bad mode.
PLATAPI BOOL WINAPI XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut);

// Drawing: every call clips to pco and the surface; see the engine's files.
PLATAPI BOOL WINAPI EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                              XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                              BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
PLATAPI BOOL WINAPI EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                RECTL* prclDest, POINTL* pptlSrc);
PLATAPI BOOL WINAPI EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                  XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                  RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
PLATAPI BOOL WINAPI EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                     XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                     RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode,
                                     BRUSHOBJ* pbo, DWORD rop4);
PLATAPI BOOL WINAPI EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                  POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
PLATAPI BOOL WINAPI EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                MIX mix, FLONG flOptions);
PLATAPI BOOL WINAPI EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                         BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                         POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
PLATAPI BOOL WINAPI EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                              RECTL* prclBounds, MIX mix);

// Services ----------------------------------------------------------------------------
#define FL_ZERO_MEMORY 0x00000001
#define FL_NONPAGED_MEMORY 0x00000002
PLATAPI PVOID WINAPI EngAllocMem(ULONG Flags, ULONG MemSize, ULONG Tag);
PLATAPI void WINAPI EngFreeMem(PVOID Mem);
PLATAPI PVOID WINAPI EngAllocUserMem(SIZE_T cj, ULONG tag);
PLATAPI void WINAPI EngFreeUserMem(PVOID pv);
// Opens a module file for its resources; NULL with the loader's error.
PLATAPI HANDLE WINAPI EngLoadModule(LPWSTR pwsz);
// The bytes of resource (iType, iName) of the module and their size in *pulSize.
PLATAPI PVOID WINAPI EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize);
PLATAPI void WINAPI EngFreeModule(HANDLE h);
// The glyph set of cChars single-byte codes from nFirstChar in code page
// nCodePage (0: the ANSI code page); glyph handles are the codes. One
// GlobalAlloc block, freed by the caller with GlobalFree.
PLATAPI FD_GLYPHSET* WINAPI EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars);
// Conversions with the ANSI code page; sizes in bytes.
PLATAPI void WINAPI EngMultiByteToUnicodeN(LPWSTR UnicodeString, ULONG MaxBytesInUnicodeString,
                                           PULONG BytesInUnicodeString, PCHAR MultiByteString,
                                           ULONG BytesInMultiByteString);
PLATAPI void WINAPI EngUnicodeToMultiByteN(PCHAR MultiByteString, ULONG MaxBytesInMultiByteString,
                                           PULONG BytesInMultiByteString, PWSTR UnicodeString,
                                           ULONG BytesInUnicodeString);
// Conversions with a given code page; sizes in bytes; the result is the number
// of bytes written, or -1.
PLATAPI INT WINAPI EngMultiByteToWideChar(UINT CodePage, LPWSTR WideCharString, INT BytesInWideCharString,
                                          LPSTR MultiByteString, INT BytesInMultiByteString);
PLATAPI INT WINAPI EngWideCharToMultiByte(UINT CodePage, LPWSTR WideCharString, INT BytesInWideCharString,
                                          LPSTR MultiByteString, INT BytesInMultiByteString);
PLATAPI void WINAPI EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage);
// Spooler calls on the driver's printer handle.
PLATAPI BOOL WINAPI EngWritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
PLATAPI BOOL WINAPI EngGetPrinter(HANDLE hPrinter, DWORD dwLevel, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
PLATAPI BOOL WINAPI EngGetPrinterDriver(HANDLE hPrinter, LPWSTR pEnvironment, DWORD dwLevel, BYTE* lpbDrvInfo,
                                        DWORD cbBuf, DWORD* pcbNeeded);
PLATAPI DWORD WINAPI EngGetPrinterData(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData,
                                       DWORD nSize, LPDWORD pcbNeeded);
PLATAPI DWORD WINAPI EngSetPrinterData(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData);
// The data file and driver file of the device's printer (from its driver
// information); NULL when the host gave the device no printer.
PLATAPI LPWSTR WINAPI EngGetPrinterDataFileName(HDEV hdev);
PLATAPI LPWSTR WINAPI EngGetDriverName(HDEV hdev);
// Recursive locks.
PLATAPI HSEMAPHORE WINAPI EngCreateSemaphore();
PLATAPI void WINAPI EngAcquireSemaphore(HSEMAPHORE hsem);
PLATAPI void WINAPI EngReleaseSemaphore(HSEMAPHORE hsem);
PLATAPI void WINAPI EngDeleteSemaphore(HSEMAPHORE hsem);
// Writes prefix and the formatted text to the debug output (stderr).
PLATAPI void WINAPI EngDebugPrint(PCHAR StandardPrefix, PCHAR DebugMessage, va_list ap);
PLATAPI void WINAPI EngSetLastError(ULONG iError);
PLATAPI ULONG WINAPI EngGetLastError();

// Host controls (not Windows) ------------------------------------------------------------
// A device as GDI keeps it: the driver's hook table (copied), its PDEV and
// printer handle. Surfaces associated with the device reach the driver's
// hooks through it. PlatDevDelete forgets the device.
PLATAPI HDEV PlatDevCreate(const DRVENABLEDATA* pded, HANDLE hPrinter);
PLATAPI void PlatDevSetPdev(HDEV hdev, DHPDEV dhpdev);
// What DrvEnablePDEV answered in its DEVINFO, as GDI keeps it for the device:
// the graphics capabilities, the dither format and cell size, and a copy of the
// default palette's colours. Solid colours are then mapped and dithered as
// the device asked (see PlatBrushCreateColour); a device never given its
// DEVINFO gets the nearest colour for every solid brush.
PLATAPI void PlatDevSetInfo(HDEV hdev, const DEVINFO* pdi);
PLATAPI void PlatDevDelete(HDEV hdev);
// The driver function of index iFunc that GDI would call for drawing on pso:
// present in the device's table and, for a drawing hook, hooked by the surface.
// NULL when GDI would draw itself.
PLATAPI PFN PlatSurfaceHook(SURFOBJ* pso, ULONG iFunc);
// The hooks recorded by EngAssociateSurface and the banding mark.
PLATAPI FLONG PlatSurfaceHooks(HSURF hsurf);
PLATAPI BOOL PlatSurfaceIsBanding(HSURF hsurf);

// Clip objects from rectangles (any overlap; they are merged into disjoint
// bands). One rectangle gives DC_RECT, more DC_COMPLEX, none an empty DC_RECT.
PLATAPI CLIPOBJ* PlatClipCreate(const RECTL* prcl, ULONG count);
// A DC_TRIVIAL clip whose bounds are prclBounds.
PLATAPI CLIPOBJ* PlatClipCreateTrivial(const RECTL* prclBounds);
PLATAPI void PlatClipDelete(CLIPOBJ* pco);

// Brushes for drawing on psoTarget (whose device realizes them). A solid brush
// has the target pixel value iSolidColor and the RGB colour rgb; iSolidColor
// 0xFFFFFFFF makes it a dithered brush, realized and painted as
// PlatBrushCreateColour tells (RB_DITHERCOLOR for a device never given its
// DEVINFO).
// A hatch (HS_*) draws its lines in foreground and the rest in background
// (target pixel values; RGB colours for the driver's translation). A pattern
// brush uses psoPattern through pxlo (both kept by the caller while the brush
// lives). The brush frees the driver's realization on PlatBrushDelete.
PLATAPI BRUSHOBJ* PlatBrushCreateSolid(SURFOBJ* psoTarget, ULONG iSolidColor, ULONG rgb);
// The brush GDI makes of an application's solid colour rgb (0x00BBGGRR) for
// drawing on psoTarget: the palette entry of the target's device that holds
// the colour exactly; else, when bDither and the device's DEVINFO asked for
// dithering (GCAPS_COLOR_DITHER or GCAPS_MONO_DITHER), a dithered brush
// (iSolidColor 0xFFFFFFFF); else the nearest entry. The driver realizes a
// dithered brush with RB_DITHERCOLOR when its DEVINFO has
// GCAPS_DITHERONREALIZE, otherwise as a pattern of the cell its DrvDitherColor
// fills; the engine paints it with that cell, from the brush origin. A
// target of no device takes the nearest of its format (1 bpp: index 1 white
// when the grey is 128 or more; other formats the colour itself). Pens pass
// bDither FALSE: GDI never dithers them.
PLATAPI BRUSHOBJ* PlatBrushCreateColour(SURFOBJ* psoTarget, ULONG rgb, BOOL bDither);
PLATAPI BRUSHOBJ* PlatBrushCreateHatch(SURFOBJ* psoTarget, ULONG iHatch, ULONG iFore, ULONG iBack, ULONG rgbFore,
                                       ULONG rgbBack);
PLATAPI BRUSHOBJ* PlatBrushCreatePattern(SURFOBJ* psoTarget, SURFOBJ* psoPattern, XLATEOBJ* pxlo);
PLATAPI void PlatBrushDelete(BRUSHOBJ* pbo);

// Translations: trivial; a table of count entries (XO_TABLE); or between two
// palettes (indexed source: a table; otherwise converted per colour, to the
// nearest entry of an indexed destination).
PLATAPI XLATEOBJ* PlatXlateCreateTrivial();
PLATAPI XLATEOBJ* PlatXlateCreateTable(const ULONG* pulTable, ULONG count, ULONG iSrcType, ULONG iDstType);
PLATAPI XLATEOBJ* PlatXlateCreate(HPALETTE hpalSrc, HPALETTE hpalDst);
PLATAPI void PlatXlateDelete(XLATEOBJ* pxlo);

// A transform of the matrix given (world to device).
PLATAPI XFORMOBJ* PlatXformCreate(const XFORML* pxform);
PLATAPI void PlatXformDelete(XFORMOBJ* pxo);

// GDI's side of the drawing calls: the driver's hook when the target hooks it,
// else the Eng function.
PLATAPI BOOL PlatDrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                           RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                           ROP4 rop4);
PLATAPI BOOL PlatDrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                             POINTL* pptlSrc);
PLATAPI BOOL PlatDrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                               POINTL* pptlMask, ULONG iMode);
PLATAPI BOOL PlatDrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                               POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
PLATAPI BOOL PlatDrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                             MIX mix, FLONG flOptions);
PLATAPI BOOL PlatDrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                           RECTL* prclBounds, MIX mix);

}  // extern "C"
