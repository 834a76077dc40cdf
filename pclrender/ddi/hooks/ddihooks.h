// The DDI hooks that VJKEW2DD hands GDI (the table of DrvEnableDriver), the
// renderer bodies (Pcl*) and recorder bodies (Temf*) that the hook wrappers
// call, and the font-object records the font hooks take.
#pragma once

#include "pclrender/ddi/pdev/bodies.h"

// Number of hooks in the table.
inline constexpr ULONG kDdiHookCount = 30;
// The winddi indices of the hook table, in the order GDI is given them.
inline constexpr ULONG kDdiHookOrder[kDdiHookCount] = {
    INDEX_DrvEnablePDEV,     INDEX_DrvResetPDEV,         INDEX_DrvCompletePDEV, INDEX_DrvDisablePDEV,
    INDEX_DrvEnableSurface,  INDEX_DrvDisableSurface,    INDEX_DrvBitBlt,       INDEX_DrvStretchBlt,
    INDEX_DrvStretchBltROP,  INDEX_DrvCopyBits,          INDEX_DrvTextOut,      INDEX_DrvQueryFont,
    INDEX_DrvQueryFontTree,  INDEX_DrvQueryFontData,     INDEX_DrvSendPage,     INDEX_DrvStrokePath,
    INDEX_DrvFillPath,       INDEX_DrvStrokeAndFillPath, INDEX_DrvRealizeBrush, INDEX_DrvStartPage,
    INDEX_DrvStartDoc,       INDEX_DrvEscape,            INDEX_DrvEndDoc,       INDEX_DrvGetGlyphMode,
    INDEX_DrvQueryAdvanceWidths, INDEX_DrvFree,          INDEX_DrvDitherColor,  INDEX_DrvStartBanding,
    INDEX_DrvNextBand,       INDEX_DrvQuerySpoolType};
// The hook table handed to GDI, filled by DrvEnableDriver in that order.
extern DRVFN gDdiHooks[kDdiHookCount];
// The hooks of the device surface (HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT
// | HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_COPYBITS |
// HOOK_STRETCHBLTROP).
inline constexpr FLONG kSurfaceHooks = 0x24EB;
static_assert(kSurfaceHooks == (HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_STROKEPATH | HOOK_FILLPATH |
                                HOOK_STROKEANDFILLPATH | HOOK_COPYBITS | HOOK_STRETCHBLTROP));

extern "C" {

// The exports. DrvEnableDriver fills `pded` (at least 12 bytes, engine
// version 0x20000 or later, else ERROR_BAD_DRIVER_LEVEL and FALSE) with version
// 0x20000 and the 30 hooks and makes the shared glyph set; TRUE when it was
// made. DrvQueryDriverInfo answers DRVQUERY_USERMODE with 1 in a buffer of at
// least 4 bytes (smaller: 4 in *pcbNeeded, ERROR_INSUFFICIENT_BUFFER; another
// mode: ERROR_BAD_DRIVER_LEVEL). DrvDisableDriver frees the glyph set.
// DllEntryPoint answers TRUE for every reason.
TVR_EXPORT BOOL WINAPI DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
TVR_EXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);
TVR_EXPORT void WINAPI DrvDisableDriver();
TVR_EXPORT BOOL WINAPI DllEntryPoint(HINSTANCE module, DWORD reason, LPVOID reserved);

}  // extern "C"

// PDEV life (pdev_enable.cpp, pdev_surface.cpp, pdev_reset.cpp). DrvEnablePDEV
// builds the PDEV from a PCLDEVMODE (refusing a DEVMODE that is too short, has
// no private marker 566 or whose page-format divisors are 0, with
// ERROR_INVALID_PARAMETER) and answers NULL when anything fails.
DHPDEV WINAPI DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                            ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName,
                            HANDLE hDriver);
// Stores GDI's device handle; an invalid PDEV sets ERROR_INVALID_PARAMETER.
void WINAPI DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
// Deletes the default palette and frees the PDEV with everything it owns.
void WINAPI DrvDisablePDEV(DHPDEV dhpdev);
// The device surface (banding for the raster languages in direct mode), or NULL.
HSURF WINAPI DrvEnableSurface(DHPDEV dhpdev);
// Deletes the band bitmap (raster languages in direct mode) and the surface.
void WINAPI DrvDisableSurface(DHPDEV dhpdev);
// Both PDEVs valid, else ERROR_INVALID_PARAMETER; then the new PDEV's output
// mode picks TemfResetPDEV or PclResetPDEV.
BOOL WINAPI DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew);

// Hook wrappers (ddihooks.cpp): check the PDEV of the target surface (invalid:
// ERROR_INVALID_PARAMETER, FALSE; DrvFillPath and DrvStrokeAndFillPath set no
// error), answer TRUE at once while output is suppressed (not DrvStartDoc,
// DrvEscape, DrvRealizeBrush), then call the recorder body in recorded mode and
// the renderer body otherwise, answering its result.
BOOL WINAPI DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                      ROP4 rop4);
BOOL WINAPI DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                          POINTL* pptlMask, ULONG iMode);
BOOL WINAPI DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                             COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                             POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
// A source that is not a plain bitmap blanks the destination rectangle
// (EngEraseSurface, white) unchecked; a destination other than the device
// surface is ERROR_INVALID_PARAMETER.
BOOL WINAPI DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                        POINTL* pptlSrc);
// The surface, STROBJ and FONTOBJ must be given (else ERROR_INVALID_PARAMETER).
BOOL WINAPI DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                       RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
BOOL WINAPI DrvSendPage(SURFOBJ* pso);
BOOL WINAPI DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                          POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
BOOL WINAPI DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                        FLONG flOptions);
BOOL WINAPI DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                 LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                 FLONG flOptions);
// The PDEV comes from the target surface, the second argument.
BOOL WINAPI DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                            XLATEOBJ* pxlo, ULONG iHatch);
// While output is suppressed, each call still adds one to the page counter.
BOOL WINAPI DrvStartPage(SURFOBJ* pso);
BOOL WINAPI DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
ULONG WINAPI DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
BOOL WINAPI DrvEndDoc(SURFOBJ* pso, FLONG fl);
// Banding: valid PDEV and a positive output state, else FALSE (an invalid PDEV
// also sets ERROR_INVALID_PARAMETER). DrvStartBanding starts at band 1, origin
// (0, 0); DrvNextBand sends the band drawn and moves to the next one.
BOOL WINAPI DrvStartBanding(SURFOBJ* pso, POINTL* pptl);
BOOL WINAPI DrvNextBand(SURFOBJ* pso, POINTL* pptl);
// Answers FALSE for every call.
BOOL WINAPI DrvQuerySpoolType(DHPDEV dhpdev, LPWSTR pwchType);

// Dithering, reached from the table without a wrapper.
ULONG WINAPI DrvDitherColor(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul);
