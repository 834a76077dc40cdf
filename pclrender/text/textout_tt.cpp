// The TrueType download steps that device text calls but that are not built
// yet: each answers that it cannot, so that text in a TrueType font goes the
// way the text writer takes when a font cannot be downloaded (outlines in the
// vector languages, glyphs drawn into the band on raster pages).
#include "pclrender/text/textout_impl.h"

BOOL MakeTrueTypeFontCurrent(PDEV*, PCLOUT*, FONTOBJ*) { return FALSE; }

BOOL DownloadTrueTypeGlyph(PDEV*, PCLOUT*, FONTOBJ*, HGLYPH, WCHAR, BOOL, STROBJ*, WORD*) { return FALSE; }

BOOL HasDownloadTables(PDEV*, FONTOBJ*) { return FALSE; }

BOOL GlyphIndicesToCodes(FONTOBJ*, STROBJ*) { return FALSE; }
