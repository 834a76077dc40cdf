// TrueType fonts sent as PCL XL TrueType fonts (outline download, format 0
// font headers with a "GT" segment, format 1 characters) and as bitmap soft
// fonts of the glyphs the graphics engine renders (PCL 5 format 20 fonts with
// format 4 characters, PCL XL format 0 fonts with a "BR" segment). Fonts of
// single-byte faces carry 224 codes a sub-font: glyph g prints as the code
// (g mod 224) + 32 of sub-font 1 + g / 224, each sub-font a slot of the
// font's ring. All words inside font data are big-endian.
#pragma once

#include "pclrender/text/ttdownload.h"

// The code under which composite components are sent.
inline constexpr WORD kXlComponentCode = 65535;

// The sub-font step (DownloadSubFontGlyph), the double-byte PCL XL step
// (DownloadXlDbcsGlyph), the selections (SelectXlTrueTypeFont,
// SelectBitmapSoftFont) and the run codes (XlGlyphRunCodes) are declared
// with the download dispatch in ttdownload.h; their bodies are these files'.

// Sends glyph `glyph` (character code `code`) of slot `slot`'s PCL XL
// TrueType font, its composite components after it. TRUE when it is in the
// printer (an empty glyph is only marked), FALSE when the font has no
// metrics, transform, header or tables, the glyph cannot be read or carried,
// or the printer has no room for it (it is then not marked, so that it is
// drawn another way now and tried again later).
BOOL DownloadXlTrueTypeGlyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, WORD glyph, int slot, WCHAR code, STROBJ* pstro);
// Sends the rendered bitmap of glyph handle `hg` as code (hg mod 224) + 32
// of slot `slot`'s bitmap font. TRUE when sent (an empty glyph is only
// marked), FALSE when it cannot be had (no metrics, transform, header or
// bits; a PCL XL character of 65,536 bytes or more) or the printer has no
// room for it (not marked then, as above).
BOOL DownloadBitmapGlyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, HGLYPH hg, int slot);

// Shared by the files of these downloads.
// The length in whole pixels (rounded up) of the vector (0, `value`) of font
// units through the font transform; 0 when it cannot be applied.
LONG FontTransformLength(XFORMOBJ* pxo, LONG value);
// FontName as a ubyte array: the decimal text of the printer font id.
void XlFontNameAttr(PCLOUT* out, WORD id);
