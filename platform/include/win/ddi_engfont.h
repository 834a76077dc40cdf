// The engine's font services a graphics driver calls (FONTOBJ_*, STROBJ_*,
// EngTextOut), and the controls through which the print host realizes fonts
// and strings as GDI does (Plat*, not Windows; driver code never calls them).
#pragma once

// (included by win/ddi.h after the records it needs)

extern "C" {

// Fonts ---------------------------------------------------------------------------
// The IFIMETRICS of the font: for a TrueType font filled from the font's own
// tables (owned by the font object); for a device font what the driver's
// DrvQueryFont answered, as the host handed it on. NULL for an unknown font.
PLATAPI IFIMETRICS* WINAPI FONTOBJ_pifi(FONTOBJ* pfo);
// The transform from the font's notional space (font units, y downwards) to
// device space; owned by the font object. NULL for an unknown font.
PLATAPI XFORMOBJ* WINAPI FONTOBJ_pxoGetXform(FONTOBJ* pfo);
// FO_GLYPHBITS or FO_PATHOBJ: the GLYPHDATA of cGlyph (1) glyph handle phg[0]
// into *ppvGlyph, its gdf pointing at the glyph's bits or at its outline
// (a PATHOBJ in 28.4 device units relative to the glyph's origin); both stay
// valid while the font object lives. Returns the number of glyphs served,
// 0 for a device font, an unknown font or a glyph that cannot be rendered.
PLATAPI ULONG WINAPI FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);
// The whole TrueType file (every face of a collection), its size in *pcjFile;
// NULL (and 0) for a device font.
PLATAPI PVOID WINAPI FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile);
// The glyph set of a TrueType font: Unicode runs with glyph handles (the
// font's glyph indices); owned by the font object. NULL for a device font.
PLATAPI FD_GLYPHSET* WINAPI FONTOBJ_pfdg(FONTOBJ* pfo);

// Strings ---------------------------------------------------------------------------
// Restarts the enumeration of STROBJ_bEnum.
PLATAPI void WINAPI STROBJ_vEnumStart(STROBJ* pstro);
// The next batch of glyph positions (with their glyph bits for a TrueType
// font): *pc glyphs at *ppgpos. TRUE while more batches follow.
PLATAPI BOOL WINAPI STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos);
// The same, without glyph bits.
PLATAPI BOOL WINAPI STROBJ_bEnumPositionsOnly(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos);
// The advance vectors of glyphs iFirst .. iFirst + c - 1; FALSE past the end.
PLATAPI BOOL WINAPI STROBJ_bGetAdvanceWidths(STROBJ* pstro, ULONG iFirst, ULONG c, POINTQF* pptqD);
// The code page of the string's text: 0 (the text is Unicode).
PLATAPI DWORD WINAPI STROBJ_dwGetCodePage(STROBJ* pstro);

// Draws the string's glyphs with pboFore through mix (foreground R2 code),
// after filling prclOpaque with pboOpaque; prclExtra is a list of
// rectangles (underline, strike-out) ended by an all-zero one, filled with
// pboFore. Everything is clipped to pco and the surface. A TrueType font's
// glyphs come from the engine; a device font's cannot be drawn (FALSE with
// ERROR_INVALID_PARAMETER).
PLATAPI BOOL WINAPI EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                               RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);

// Host controls (not Windows) ------------------------------------------------------------
// A TrueType font as GDI realizes one for a device: the face of familyUtf8
// (the common Windows names map to their metric-compatible faces, see
// platform/fonts.h) in the style asked, an em of emPixels device pixels,
// turned angleDegrees counter-clockwise, for a device of dpi dots an inch.
// NULL with ERROR_INVALID_PARAMETER for a size of 0 or less or no face at all.
PLATAPI FONTOBJ* PlatFontCreate(const char* familyUtf8, FLOATL emPixels, BOOL bold, BOOL italic,
                                FLOATL angleDegrees, LONG dpi);
// A device font: face iFace of the device, the notional-to-device transform
// given, its IFIMETRICS (kept by the caller while the font lives).
PLATAPI FONTOBJ* PlatFontCreateDevice(ULONG iFace, const XFORML* pxform, IFIMETRICS* pifi, LONG dpi);
PLATAPI void PlatFontDelete(FONTOBJ* pfo);
// A string of c glyphs of the font with its origin (the first glyph's origin
// on the baseline) at ptlOrigin. The glyph handles are phg, or for a
// TrueType font when phg is NULL the glyphs of the text pwsz; the positions
// are pptl, or when pptl is NULL each glyph advances by its width along the
// font's baseline (default placement). NULL with ERROR_INVALID_PARAMETER for
// an unknown font or a device font given neither handles nor positions.
PLATAPI STROBJ* PlatStrCreate(FONTOBJ* pfo, LPCWSTR pwsz, ULONG c, const HGLYPH* phg, const POINTL* pptl,
                              POINTL ptlOrigin);
PLATAPI void PlatStrDelete(STROBJ* pstro);
// GDI's side of text: the driver's DrvTextOut when the target hooks it,
// else EngTextOut.
PLATAPI BOOL PlatDrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                            RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);

}  // extern "C"
