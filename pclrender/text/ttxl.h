// TrueType fonts sent as PCL XL TrueType fonts (outline download, format 0
// font headers with a "GT" segment, format 1 characters) and as bitmap soft
// fonts of the glyphs the graphics engine renders (PCL 5 format 20 fonts with
// format 4 characters, PCL XL format 0 fonts with a "BR" segment). Fonts of
// single-byte faces carry 224 codes a sub-font: glyph g prints as the code
// (g mod 224) + 32 of sub-font 1 + g / 224, each sub-font a slot of the
// font's ring. All words inside font data are big-endian.
#pragma once

#include "pclrender/ddi/pdev/pdev.h"
#include "win/ddi.h"

// Codes of one sub-font and the first of them.
inline constexpr ULONG kSubFontCodes = 224;
inline constexpr ULONG kSubFontFirstCode = 32;
// The code under which composite components are sent.
inline constexpr WORD kXlComponentCode = 65535;
// The reserve left free beyond every download.
inline constexpr DWORD kFontMemoryReserve = 50000;

// The sub-font step of a single-byte font, from the font's first slot
// `slot`: the glyph (PCL XL outline: the "cmap" glyph of `code`, or of
// `handle` when the code is 0, when the handle is the code or `mapCode` is
// set; bitmaps: the handle), its sub-font slot (claimed or added to the
// ring) and its code, written to *outCode; the glyph is downloaded unless the
// slot holds it. 1 when the glyph can be printed, 0 when it cannot (the
// caller draws the batch another way).
int DownloadSubFontGlyph(PDEV* pdev, FONTOBJ* pfo, HGLYPH handle, ULONG code, WORD* outCode, BOOL mapCode,
                         STROBJ* pstro, int slot, BOOL outline);
// The double-byte PCL XL outline step: the glyph of `code` (as above), sent
// under its glyph index (written to *outCode) unless the slot's GlyphBits
// has the character code. 1 or 0 as above.
int DownloadXlDbcsGlyph(PDEV* pdev, FONTOBJ* pfo, HGLYPH handle, ULONG code, WORD* outCode, BOOL mapCode,
                        STROBJ* pstro, int slot);

// Makes slot `slot` the selected PCL XL TrueType font, sending its header
// when the printer does not hold it. FALSE when the header is not in the
// printer afterwards (the selection words are then unknown).
BOOL SelectXlTrueTypeFont(PDEV* pdev, FONTOBJ* pfo, int slot, IFIMETRICS* ifi, XFORMOBJ* pxo);
// Sends glyph `glyph` (character code `code`) of the slot's font; 1 when it
// is in the printer or marked so (an empty glyph, or no room), 0 when the
// font has no metrics, transform, header or tables.
int DownloadXlTrueTypeGlyph(PDEV* pdev, FONTOBJ* pfo, ULONG glyph, int slot, ULONG code, STROBJ* pstro);

// Makes slot `slot` the selected bitmap soft font of the font, sending its
// header when the printer does not hold it. FALSE when it cannot be selected.
BOOL SelectBitmapSoftFont(PDEV* pdev, FONTOBJ* pfo, int slot, IFIMETRICS* ifi, XFORMOBJ* pxo);
// Sends the rendered bitmap of glyph handle `handle` as code
// (handle mod 224) + 32 of slot `slot`'s font. 1 when sent or marked (an
// empty glyph, no room), 0 when it cannot be had (no metrics, transform,
// header or bits; a PCL XL character of 65,536 bytes or more).
int DownloadBitmapGlyph(PDEV* pdev, FONTOBJ* pfo, HGLYPH handle, int slot);

// PCL XL text of a sub-font font: the leading glyphs of `glyphs` (`count`)
// that share the first one's sub-font become the byte codes (g mod 224) + 32
// in `codes`, that sub-font's slot becomes the selected soft font (nothing is
// sent) and the number converted is the result (0 when the font has no slot
// for that sub-font).
ULONG XlGlyphRunCodes(PDEV* pdev, BYTE* codes, const HGLYPH* glyphs, ULONG count, FONTOBJ* pfo);
