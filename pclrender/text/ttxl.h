// TrueType fonts sent as PCL XL TrueType fonts (outline download, format 0
// font headers with a "GT" segment, format 1 characters) and as bitmap soft
// fonts of the glyphs the graphics engine renders (PCL 5 format 20 fonts with
// format 4 characters, PCL XL format 0 fonts with a "BR" segment). Fonts of
// single-byte faces carry 224 codes a sub-font: glyph g prints as the code
// (g mod 224) + 32 of sub-font 1 + g / 224, each sub-font a slot of the
// font's ring. All words inside font data are big-endian.
#pragma once

#include "pclrender/ddi/pdev/pdev.h"
#include "pclrender/device/outbuf.h"
#include "win/ddi.h"

// The code under which composite components are sent.
inline constexpr WORD kXlComponentCode = 65535;

// The sub-font step of a single-byte glyph (PCL XL outline fonts and every
// bitmap download) and of a double-byte bitmap glyph, from the font's first
// slot: the glyph (PCL XL outline: the "cmap" glyph of `code`, or of `hg`
// when the code is 0, when the handle is the code or `map` is set; bitmaps:
// the handle) into *outCode, its sub-font's slot of the ring (claimed, or
// added with the double-byte flag `doubleByte`), and the glyph downloaded
// unless that slot has its code. TRUE when the glyph is in the printer,
// FALSE when it cannot be had or found no room (the caller draws the batch
// another way).
BOOL DownloadSubFontGlyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, int firstSlot, BOOL outline, BOOL doubleByte,
                          HGLYPH hg, WCHAR code, BOOL map, STROBJ* pstro, WORD* outCode);
// A double-byte glyph of a PCL XL outline font: the glyph of `code` (as
// above) into *outCode, sent unless the slot's GlyphBits has the character
// code. TRUE or FALSE as above.
BOOL DownloadXlDbcsGlyph(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, int slot, HGLYPH hg, WCHAR code, BOOL map,
                         STROBJ* pstro, WORD* outCode);

// Makes slot `slot` the selected PCL XL TrueType font, or the selected bitmap
// soft font, sending its header when the printer does not hold it. FALSE when
// the header is not in the printer afterwards (the selection words are then
// unknown).
BOOL SelectXlTrueTypeFont(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, int slot);
BOOL SelectBitmapSoftFont(PDEV* pdev, PCLOUT* out, FONTOBJ* pfo, int slot);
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

// PCL XL text of a sub-font font: the leading glyphs of `glyphs` (`count`)
// that share the first one's sub-font become the byte codes (g mod 224) + 32
// in `codes`, that sub-font's slot becomes the selected soft font (nothing is
// sent; the text names it in SetFont) and the number converted is the result
// (0 when the font has no slot for that sub-font).
ULONG XlGlyphRunCodes(PDEV* pdev, BYTE* codes, const WORD* glyphs, ULONG count, FONTOBJ* pfo);

// Shared by the files of these downloads.
// The length in whole pixels (rounded up) of the vector (0, `value`) of font
// units through the font transform; 0 when it cannot be applied.
LONG FontTransformLength(XFORMOBJ* pxo, LONG value);
// FontName as a ubyte array: the decimal text of the printer font id.
void XlFontNameAttr(PCLOUT* out, WORD id);
