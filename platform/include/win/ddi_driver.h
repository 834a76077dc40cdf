// What a graphics driver hands GDI: the hook table (DRVENABLEDATA of DRVFN),
// hook indices and surface hook masks, DEVINFO and the Windows 2000 GDIINFO,
// and the signatures of the driver entry points. Included by win/ddi.h.
#pragma once

// (included by win/ddi.h after the records it needs)

typedef struct _DRVFN {
  // Holds an INDEX_Drv* value, so a record is found by this number and not by its place in the
  // table; a driver leaves out the hooks it lacks.
  ULONG iFunc;
  // Stored without its signature. Cast it to the PFN_Drv* type that belongs to iFunc before
  // calling, since under WINAPI on x86 the callee pops the arguments and a mismatch unbalances the
  // stack.
  PFN pfn;
} DRVFN, *PDRVFN;
typedef struct _DRVENABLEDATA {
  ULONG iDriverVersion;
  // Number of DRVFN records at pdrvfn, not a byte count.
  ULONG c;
  DRVFN* pdrvfn;
} DRVENABLEDATA, *PDRVENABLEDATA;
// These sizes assume 4-byte pointers (4 + 4 and 4 + 4 + 4), so a 64-bit build stops here.
static_assert(sizeof(DRVFN) == 8 && sizeof(DRVENABLEDATA) == 12);

// The values rise with the engine generation, so a plain comparison orders them: 0x00020003 lies
// between the NT4 and NT5 values.
#define DDI_DRIVER_VERSION_NT4 0x00020000
#define DDI_DRIVER_VERSION_SP3 0x00020003
#define DDI_DRIVER_VERSION_NT5 0x00030000
#define DRVQUERY_USERMODE 0x00000001

// Hook indices in DRVFN.iFunc.
#define INDEX_DrvEnablePDEV 0L
#define INDEX_DrvCompletePDEV 1L
#define INDEX_DrvDisablePDEV 2L
#define INDEX_DrvEnableSurface 3L
#define INDEX_DrvDisableSurface 4L
#define INDEX_DrvAssertMode 5L
#define INDEX_DrvOffset 6L
#define INDEX_DrvResetPDEV 7L
#define INDEX_DrvDisableDriver 8L
// The numbers are a binary contract with drivers. Gaps such as 9, 21, 36, 39, 63 and 77 to 84 must
// stay, because closing one would renumber the hooks after it.
#define INDEX_DrvCreateDeviceBitmap 10L
#define INDEX_DrvDeleteDeviceBitmap 11L
#define INDEX_DrvRealizeBrush 12L
#define INDEX_DrvDitherColor 13L
#define INDEX_DrvStrokePath 14L
#define INDEX_DrvFillPath 15L
#define INDEX_DrvStrokeAndFillPath 16L
#define INDEX_DrvPaint 17L
#define INDEX_DrvBitBlt 18L
#define INDEX_DrvCopyBits 19L
#define INDEX_DrvStretchBlt 20L
#define INDEX_DrvSetPalette 22L
#define INDEX_DrvTextOut 23L
#define INDEX_DrvEscape 24L
#define INDEX_DrvDrawEscape 25L
#define INDEX_DrvQueryFont 26L
#define INDEX_DrvQueryFontTree 27L
#define INDEX_DrvQueryFontData 28L
#define INDEX_DrvSetPointerShape 29L
#define INDEX_DrvMovePointer 30L
#define INDEX_DrvLineTo 31L
#define INDEX_DrvSendPage 32L
#define INDEX_DrvStartPage 33L
#define INDEX_DrvEndDoc 34L
#define INDEX_DrvStartDoc 35L
#define INDEX_DrvGetGlyphMode 37L
#define INDEX_DrvSynchronize 38L
#define INDEX_DrvSaveScreenBits 40L
#define INDEX_DrvGetModes 41L
#define INDEX_DrvFree 42L
#define INDEX_DrvDestroyFont 43L
#define INDEX_DrvQueryFontCaps 44L
#define INDEX_DrvLoadFontFile 45L
#define INDEX_DrvUnloadFontFile 46L
#define INDEX_DrvFontManagement 47L
#define INDEX_DrvQueryTrueTypeTable 48L
#define INDEX_DrvQueryTrueTypeOutline 49L
#define INDEX_DrvGetTrueTypeFile 50L
#define INDEX_DrvQueryFontFile 51L
#define INDEX_DrvMovePanning 52L
#define INDEX_DrvQueryAdvanceWidths 53L
#define INDEX_DrvSetPixelFormat 54L
#define INDEX_DrvDescribePixelFormat 55L
#define INDEX_DrvSwapBuffers 56L
#define INDEX_DrvStartBanding 57L
#define INDEX_DrvNextBand 58L
#define INDEX_DrvGetDirectDrawInfo 59L
#define INDEX_DrvEnableDirectDraw 60L
#define INDEX_DrvDisableDirectDraw 61L
#define INDEX_DrvQuerySpoolType 62L
#define INDEX_DrvIcmCreateColorTransform 64L
#define INDEX_DrvIcmDeleteColorTransform 65L
#define INDEX_DrvIcmCheckBitmapBits 66L
#define INDEX_DrvIcmSetDeviceGammaRamp 67L
#define INDEX_DrvGradientFill 68L
#define INDEX_DrvStretchBltROP 69L
#define INDEX_DrvPlgBlt 70L
#define INDEX_DrvAlphaBlend 71L
#define INDEX_DrvSynthesizeFont 72L
#define INDEX_DrvGetSynthesizedFontFiles 73L
#define INDEX_DrvTransparentBlt 74L
#define INDEX_DrvQueryPerBandInfo 75L
#define INDEX_DrvQueryDeviceSupport 76L
#define INDEX_DrvDeriveSurface 85L
#define INDEX_DrvQueryGlyphAttrs 86L
#define INDEX_DrvNotify 87L
#define INDEX_DrvSynchronizeSurface 88L
#define INDEX_DrvResetDevice 89L
// The highest index itself, not a count: an array addressed by iFunc needs INDEX_LAST + 1 = 90
// slots.
#define INDEX_LAST 89L

// Surface hook masks (EngAssociateSurface).
#define HOOK_BITBLT 0x00000001
// Bits are combined with OR. Their order does not follow the hook indices (DrvBitBlt is index 18
// and bit 0, DrvCopyBits index 19 and bit 10), so going from one to the other takes an explicit
// mapping.
#define HOOK_STRETCHBLT 0x00000002
#define HOOK_PLGBLT 0x00000004
#define HOOK_TEXTOUT 0x00000008
#define HOOK_PAINT 0x00000010
#define HOOK_STROKEPATH 0x00000020
#define HOOK_FILLPATH 0x00000040
#define HOOK_STROKEANDFILLPATH 0x00000080
#define HOOK_LINETO 0x00000100
#define HOOK_COPYBITS 0x00000400
#define HOOK_MOVEPANNING 0x00000800
#define HOOK_SYNCHRONIZE 0x00001000
#define HOOK_STRETCHBLTROP 0x00002000
#define HOOK_SYNCHRONIZEACCESS 0x00004000
#define HOOK_TRANSPARENTBLT 0x00008000
#define HOOK_ALPHABLEND 0x00010000
#define HOOK_GRADIENTFILL 0x00020000
// Not the union of the masks above, which is 0x0003FDFF: HOOK_MOVEPANNING (0x800) and
// HOOK_SYNCHRONIZEACCESS (0x4000) are left out. Masking with it drops those two.
#define HOOK_FLAGS 0x0003B5FF

// DEVINFO.flGraphicsCaps
#define GCAPS_BEZIERS 0x00000001
#define GCAPS_GEOMETRICWIDE 0x00000002
#define GCAPS_ALTERNATEFILL 0x00000004
#define GCAPS_WINDINGFILL 0x00000008
#define GCAPS_HALFTONE 0x00000010
#define GCAPS_COLOR_DITHER 0x00000020
#define GCAPS_HORIZSTRIKE 0x00000040
#define GCAPS_VERTSTRIKE 0x00000080
#define GCAPS_OPAQUERECT 0x00000100
#define GCAPS_VECTORFONT 0x00000200
#define GCAPS_MONO_DITHER 0x00000400
#define GCAPS_ASYNCCHANGE 0x00000800
#define GCAPS_ASYNCMOVE 0x00001000
#define GCAPS_DONTJOURNAL 0x00002000
#define GCAPS_DIRECTDRAW 0x00004000
#define GCAPS_ARBRUSHOPAQUE 0x00008000
#define GCAPS_PANNING 0x00010000
#define GCAPS_HIGHRESTEXT 0x00040000
#define GCAPS_PALMANAGED 0x00080000
// Lets GDI pass the colour straight to DrvRealizeBrush, flagged RB_DITHERCOLOR in iHatch, instead
// of first asking DrvDitherColor for a cell.
#define GCAPS_DITHERONREALIZE 0x00200000
#define GCAPS_NO64BITMEMACCESS 0x00400000
#define GCAPS_FORCEDITHER 0x00800000
#define GCAPS_GRAY16 0x01000000
#define GCAPS_ICM 0x02000000
#define GCAPS_CMYKCOLOR 0x04000000

// DEVINFO's logical fonts are GDI's LOGFONTW (win/gdidefs.h, through ddi.h).
typedef struct _DEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  // A BMF_* value giving the pixel format of the cell that DrvDitherColor fills; cxDither and
  // cyDither give its size in pixels.
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  // Made by the driver with EngCreatePalette and still the driver's to delete, normally when the
  // PDEV is disabled.
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
} DEVINFO, *PDEVINFO;
// LOGFONTW takes 92 bytes, so cFonts lands at 4 + 3 * 92 = 280. The two USHORT dither sizes share
// one 4-byte slot, which keeps hpalDefault at 292 without padding.
static_assert(sizeof(DEVINFO) == 300 && offsetof(DEVINFO, cFonts) == 280);
static_assert(offsetof(DEVINFO, cxDither) == 288 && offsetof(DEVINFO, hpalDefault) == 292);

typedef LONG LDECI4;
typedef struct _CIECHROMA {
  LDECI4 x;
  LDECI4 y;
  // Luminance; it differs from the chromaticity coordinate y by case alone, so check which one is
  // meant when editing.
  LDECI4 Y;
} CIECHROMA;
typedef struct _COLORINFO {
  CIECHROMA Red;
  CIECHROMA Green;
  CIECHROMA Blue;
  CIECHROMA Cyan;
  CIECHROMA Magenta;
  CIECHROMA Yellow;
  CIECHROMA AlignmentWhite;
  LDECI4 RedGamma;
  LDECI4 GreenGamma;
  LDECI4 BlueGamma;
  LDECI4 MagentaInCyanDye;
  LDECI4 YellowInCyanDye;
  LDECI4 CyanInMagentaDye;
  LDECI4 YellowInMagentaDye;
  LDECI4 CyanInYellowDye;
  LDECI4 MagentaInYellowDye;
} COLORINFO, *PCOLORINFO;
// Seven chromaticities of 12 bytes plus nine LDECI4 values: 84 + 36 = 120.
static_assert(sizeof(COLORINFO) == 120);

typedef struct _GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  // Relative width, height and diagonal of a device pixel, with the diagonal near sqrt(X * X + Y *
  // Y): 36 and 36 give 51.
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  // Offset of the printable area from the paper's corner, in device pixels. szlPhysSize is the
  // whole sheet, while ulHorzRes and ulVertRes cover the printable part.
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  // The record carries bare addresses of threshold arrays, each cxHTPat * cyHTPat bytes (256 for a
  // 16 by 16 cell), so the arrays must outlive its use.
  LPBYTE pHTPatA;
  LPBYTE pHTPatB;
  LPBYTE pHTPatC;
  ULONG flShadeBlend;
} GDIINFO, *PGDIINFO;
static_assert(sizeof(GDIINFO) == 296);
// Twenty-two 4-byte fields precede ptlPhysOffset (88); the point, the size and ulNumPalReg add 20,
// giving 108. Inserting or reordering a field shifts what drivers read and write.
static_assert(offsetof(GDIINFO, ptlPhysOffset) == 88 && offsetof(GDIINFO, ciDevice) == 108);
static_assert(offsetof(GDIINFO, ulDevicePelsDPI) == 228 && offsetof(GDIINFO, flHTFlags) == 244);
static_assert(offsetof(GDIINFO, cxHTPat) == 272 && offsetof(GDIINFO, flShadeBlend) == 292);

// Goes in GDIINFO.ulVersion; the DDI_DRIVER_VERSION_* values belong in
// DRVENABLEDATA.iDriverVersion.
#define GDI_DRIVER_VERSION 0x4000
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define HT_FLAG_SQUARE_DEVICE_PEL 0x00000001
#define HT_FLAG_HAS_BLACK_DYE 0x00000002
// Values for ulHTOutputFormat, neither bit depths nor BMF_* numbers: BMF_8BPP is 3, which here
// means HT_FORMAT_4BPP_IRGB. Translate between the two sets explicitly.
#define HT_FORMAT_1BPP 0
#define HT_FORMAT_4BPP 2
#define HT_FORMAT_4BPP_IRGB 3
#define HT_FORMAT_8BPP 4
#define HT_FORMAT_16BPP 5
#define HT_FORMAT_24BPP 6
#define HT_FORMAT_32BPP 7

// Driver entry points and the hooks the engine calls ------------------------------
typedef BOOL(WINAPI* PFN_DrvEnableDriver)(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
// pdevcaps is typed as ULONG* but receives a GDIINFO. The driver must write no more than cjCaps
// and cjDevInfo bytes, as an engine may know shorter records. A null DHPDEV reports failure.
typedef DHPDEV(WINAPI* PFN_DrvEnablePDEV)(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat,
                                          HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                                          ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName,
                                          HANDLE hDriver);
// Comes after a successful DrvEnablePDEV and before DrvEnableSurface; the driver keeps this hdev
// for later calls such as EngAssociateSurface.
typedef void(WINAPI* PFN_DrvCompletePDEV)(DHPDEV dhpdev, HDEV hdev);
typedef void(WINAPI* PFN_DrvDisablePDEV)(DHPDEV dhpdev);
typedef HSURF(WINAPI* PFN_DrvEnableSurface)(DHPDEV dhpdev);
// Teardown runs in reverse: the surface is disabled before DrvDisablePDEV releases the PDEV it
// belongs to.
typedef void(WINAPI* PFN_DrvDisableSurface)(DHPDEV dhpdev);
typedef BOOL(WINAPI* PFN_DrvResetPDEV)(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
// Reached through BRUSHOBJ_pvGetRbrush; the driver takes memory for its result from
// BRUSHOBJ_pvAllocRbrush. When iHatch carries RB_DITHERCOLOR, its low 24 bits are the RGB colour
// to dither.
typedef BOOL(WINAPI* PFN_DrvRealizeBrush)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern,
                                          SURFOBJ* psoMask, XLATEOBJ* pxlo, ULONG iHatch);
// Returns a DCR_* code rather than a BOOL, so zero (DCR_DRIVER) is an answer and not a failure.
typedef ULONG(WINAPI* PFN_DrvDitherColor)(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul);
// The low byte of rop4 applies where the mask is 1, the next byte where it is 0. 0xCCCC copies the
// source everywhere; 0xF0F0 paints the brush and needs no source.
typedef BOOL(WINAPI* PFN_DrvBitBlt)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                    XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                                    BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
typedef BOOL(WINAPI* PFN_DrvCopyBits)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                      RECTL* prclDest, POINTL* pptlSrc);
typedef BOOL(WINAPI* PFN_DrvStretchBlt)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                        XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                        RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
typedef BOOL(WINAPI* PFN_DrvStretchBltROP)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                           XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                           RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode,
                                           BRUSHOBJ* pbo, DWORD rop4);
// Path points are 28.4 fixed point, so 16 units make one pixel. The low byte of mix is the
// foreground operation and the next byte the background one.
typedef BOOL(WINAPI* PFN_DrvStrokePath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                        BRUSHOBJ* pbo, POINTL* pptlBrushOrg, LINEATTRS* plineattrs,
                                        MIX mix);
typedef BOOL(WINAPI* PFN_DrvFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                                      POINTL* pptlBrushOrg, MIX mix, FLONG flOptions);
typedef BOOL(WINAPI* PFN_DrvStrokeAndFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                               BRUSHOBJ* pboStroke, LINEATTRS* plineattrs,
                                               BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                               FLONG flOptions);
// Unlike path points, these coordinates are whole pixels; the end point (x2, y2) is not drawn.
typedef BOOL(WINAPI* PFN_DrvLineTo)(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2,
                                    LONG y2, RECTL* prclBounds, MIX mix);
typedef BOOL(WINAPI* PFN_DrvStartBanding)(SURFOBJ* pso, POINTL* pptl);
// FALSE means an error, not the end of the page: after the last band the driver returns TRUE with
// both coordinates of pptl set to -1.
typedef BOOL(WINAPI* PFN_DrvNextBand)(SURFOBJ* pso, POINTL* pptl);
typedef BOOL(WINAPI* PFN_DrvStartPage)(SURFOBJ* pso);
// Ends a page on a surface that is not banding; a banding surface outputs its page through
// DrvNextBand.
typedef BOOL(WINAPI* PFN_DrvSendPage)(SURFOBJ* pso);
typedef BOOL(WINAPI* PFN_DrvStartDoc)(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
// fl carries ED_ABORTDOC when the document is cancelled, so this call does not by itself mean that
// the job succeeded.
typedef BOOL(WINAPI* PFN_DrvEndDoc)(SURFOBJ* pso, FLONG fl);
typedef ULONG(WINAPI* PFN_DrvEscape)(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                                     PVOID pvOut);
