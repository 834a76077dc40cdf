// The services of the renderer and of the metafile recorder that the hook
// layer and the PDEV life call: the drawing, page and escape bodies (Pcl*,
// Temf*), the device-font list, the n-up layout, the download slot table,
// the deferred text records and the band steps.
#pragma once

#include "pclrender/ddi/pdev/pdev.h"

// Font objects of the text and font hooks. The engine headers do not lay
// them out yet; the hooks only pass them on, so incomplete types serve and
// stay compatible with the full records when the engine defines them.
struct _STROBJ;
struct _FONTOBJ;
struct _GLYPHDATA;
struct _IFIMETRICS;
typedef struct _STROBJ STROBJ;
typedef struct _FONTOBJ FONTOBJ;
typedef struct _GLYPHDATA GLYPHDATA;
typedef struct _IFIMETRICS IFIMETRICS;

// Renderer bodies: the hook's own arguments, surface first; results as the hook.
BOOL PclBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL PclStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode);
BOOL PclStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                      ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
BOOL PclCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                 POINTL* pptlSrc);
BOOL PclTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
BOOL PclSendPage(SURFOBJ* pso);
BOOL PclStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix);
BOOL PclFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions);
BOOL PclStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                          FLONG flOptions);
BOOL PclRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                     ULONG iHatch);
BOOL PclStartPage(SURFOBJ* pso);
BOOL PclStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
ULONG PclEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
BOOL PclEndDoc(SURFOBJ* pso, FLONG fl);

// The pattern realization that PclRealizeBrush and the recorder's
// TemfRealizeBrush share (BrushRealizePattern over the PDEV's device values);
// an invalid PDEV sets ERROR_INVALID_PARAMETER and answers FALSE.
BOOL RealizePatternBrush(PDEV* pdev, BRUSHOBJ* pbo, SURFOBJ* psoPattern, XLATEOBJ* pxlo, ULONG iHatch);

// Recorder bodies: the PDEV first, then the hook's arguments.
BOOL TemfResetPDEV(PDEV* oldPdev, PDEV* newPdev);
BOOL TemfBitBlt(PDEV* pdev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL TemfStretchBlt(PDEV* pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                    XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                    POINTL* pptlMask, ULONG iMode);
BOOL TemfStretchBltROP(PDEV* pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                       XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                       POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
BOOL TemfCopyBits(PDEV* pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                  POINTL* pptlSrc);
BOOL TemfTextOut(PDEV* pdev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                 RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
BOOL TemfSendPage(PDEV* pdev, SURFOBJ* pso);
BOOL TemfStrokePath(PDEV* pdev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                    POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
BOOL TemfFillPath(PDEV* pdev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                  MIX mix, FLONG flOptions);
BOOL TemfStrokeAndFillPath(PDEV* pdev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                           BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg,
                           MIX mixFill, FLONG flOptions);
BOOL TemfRealizeBrush(PDEV* pdev, BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                      XLATEOBJ* pxlo, ULONG iHatch);
BOOL TemfStartPage(PDEV* pdev, SURFOBJ* pso);
BOOL TemfStartDoc(PDEV* pdev, SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
ULONG TemfEscape(PDEV* pdev, SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
BOOL TemfEndDoc(PDEV* pdev, SURFOBJ* pso, FLONG fl);

// The font queries of the device fonts (pclrender/text), reached from the
// hook table without a wrapper. Each checks the PDEV first (an invalid one:
// ERROR_INVALID_PARAMETER and the failure value) and sets *pid to 0.
// DrvQueryFont: iFace 0 answers the number of faces as the pointer's value;
// 1 to that number a new IFIMETRICS in fixed global memory; else NULL with
// ERROR_INVALID_PARAMETER. DrvQueryFontTree: QFT_GLYPHSET an FD_GLYPHSET
// (new, or the shared ANSI set), QFT_KERNPAIRS a new zero-terminated
// FD_KERNINGPAIR array or NULL when the font has none; another mode or a bad
// face NULL with ERROR_INVALID_PARAMETER. DrvQueryFontData: QFD_GLYPHANDBITMAP
// fills *pgd (no image) and answers 0, QFD_MAXEXTENTS fills an
// FD_DEVICEMETRICS into pv when it holds one and answers 124; another mode
// -1, a bad face -1 with ERROR_INVALID_PARAMETER, no font transform -1.
// DrvQueryAdvanceWidths: QAW_GETWIDTHS or QAW_GETEASYWIDTHS, one 16-bit 28.4
// width a glyph. DrvGetGlyphMode: 1. DrvFree frees what the queries handed
// out, never the shared glyph set.
IFIMETRICS* WINAPI DrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
PVOID WINAPI DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
LONG WINAPI DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                             ULONG cjSize);
ULONG WINAPI DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo);
BOOL WINAPI DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths,
                                  ULONG cGlyphs);
void WINAPI DrvFree(PVOID pv, ULONG_PTR id);

// The device-font list for the job's PCLDEVMODE: a fixed GlobalAlloc
// DEVFONTLIST owned by the PDEV from then on, or NULL. FreeDeviceFontList frees
// the list with the buffers its records hold and clears the PDEV field.
PVOID LoadDeviceFontList(HDEV hdev, LPWSTR deviceName, const PCLDEVMODE* devmode, HANDLE module, HANDLE printer);
void FreeDeviceFontList(PDEV* pdev);
// Lays out the n-up cells of the sheet described by `sheet` into a GlobalAlloc
// table at pNupCells (pages per sheet x 16 bytes) and sets *mark to 'Z' when
// the page takes the sheet's format. FALSE when the table cannot be made.
BOOL BuildNupLayout(PDEV* pdev, const PAGEFORMAT* sheet, BYTE* mark);
// Frees the TrueType download slot table and every font table its slots hold.
void FreeDownloadFontTable(PDEV* pdev);
// At a job start: every slot becomes absent from the printer (page 0, not in
// use, off the eviction list, no glyphs or codes, nothing charged); ids and
// table buffers stay. The symbol sets of the glyph ranges become undefined.
void ResetDownloadFontTable(PDEV* pdev);
// At a page start, after the job header: when a slot holds a double-byte font
// and the slots' charges reach the double-byte font limit, every downloaded
// font is deleted from the printer and a fresh slot table is made.
void PurgeDbcsDownloadFonts(PDEV* pdev, struct PCLOUT* out);
// Frees both lists of deferred text records with their nodes: the band-text
// fonts with their kept glyph bitmaps, and the kept strings.
void FreeTextRecordLists(PDEV* pdev);
// The text kept for the band of a colour host raster page, printed over it
// after the band is sent (bitmap soft fonts, or the substituted device font).
// TRUE when no record is left waiting, FALSE when the replay stopped early
// (a record whose font is missing or that gets no soft-font slot).
BOOL PlayBandTextRecords(PDEV* pdev);
// Before a colour host raster page paints over `area` (band coordinates), the
// kept strings it meets are drawn into the band bitmap, with every earlier
// string they may overlap, so that the painting order stays right. A string
// lying strictly inside `spare` (may be NULL) is passed over.
void FlushOverlappedText(PDEV* pdev, const RECTL* area, const RECTL* spare);
// FlushOverlappedText for the raster bodies of a colour host raster page
// (nothing in other languages): over a path's bounds (a stroke spares what
// lies strictly inside the bounds less its pen width; `plineattrs` NULL for a
// fill), or over a blit's target; each area first cut to the bounds of a
// rectangular or complex clip.
void FlushTextUnderPath(PDEV* pdev, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, const LINEATTRS* plineattrs);
void FlushTextUnderRect(PDEV* pdev, const RECTL* target, CLIPOBJ* pco);

// Band steps: the band surface of the raster languages (0, or -5 when no band
// size fits); sending the band drawn (FALSE when it could not be sent); the
// next band's origin (1 while bands remain, 0 with (-1, -1) at the end of the
// page); the end of the page.
int CreateBandSurface(PDEV* pdev);
BOOL SendBand(PDEV* pdev);
int GetNextBand(PDEV* pdev, POINTL* origin);
void FinishPage(PDEV* pdev);
