// Device-font text of the renderer: the run state of one DrvTextOut call and
// the text services that the band-text replay shares with PclTextOut (font
// size values, select strings, the text colour, the Unicode symbol-set walk
// and the clipping of glyph runs).
#pragma once

#include <vector>

#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/device/outbuf.h"
#include "pclrender/text/fontquery.h"
#include "win/ddi.h"

// STROBJ accelerator bits that the engine header does not name.
inline constexpr FLONG kStrNoDeviceSubstitution = 0x80;  // the string must not be printed in a device font
inline constexpr FLONG kStrGlyphIndices = 0x100;         // the glyph handles are glyph indices, not characters

// What one PclTextOut call decided about its string, and the glyph run of the
// batch being written. The band-text recorder reads it as it stands when
// PclTextOut hands the string over.
struct TEXTRUN {
  ULONG iFirst;          // first glyph of the batch to print, 1-based; 0 with iLast 0: nothing to print
  ULONG iLast;           // last glyph of the batch to print, 1-based
  WORD wRecord;          // 1-based device-font record the text prints with, 0 for none
  BYTE fDeviceRequest;   // GDI asked for one of the device faces
  BYTE fSubstituted;     // a TrueType string printed in the device font of wRecord
  BYTE fColourText;      // the text goes to the text buffer, after the page's raster
  BYTE fDbcsFont;        // the TrueType font is double-byte
  BYTE fCodesMapped;     // glyph indices of a double-byte font were mapped back to characters
  BYTE fLastOverflows;   // the last glyph of the run reaches past the clip
  ULONG ulForeColour;    // RGB of a solid foreground brush (0 for a pattern brush)
  LONG lForeGrey;        // its grey (5R + 9G + 2B) >> 4, -1 for a pattern brush
  const WCHAR* pwszText; // the string's characters (STROBJ pwszOrg), NULL when GDI gave none
  ULONG cText;           // characters at pwszText that belong to the string's glyphs, one each
  ULONG iBatchBase;      // glyphs of the string before the current batch
};

// Measures of DeviceFontSizeValue.
enum : int { kFontSizeHeight = 0, kFontSizePitch = 1 };

// The size value of the font for `measure`, and the font's transform stored
// as the PDEV's current font transform. Height: the transformed length of
// (0, em height) as points x 100, rounded to a multiple of 25. Pitch: the
// transformed length of (0, average width) as characters an inch x 100. The
// em height is the face's units per em; for a device font the record's
// master units, or its pixel height when the font does not scale. 0 when
// the font has no metrics or transform.
LONG DeviceFontSizeValue(PDEV* pdev, FONTOBJ* pfo, int measure);

// String types of GetFontSelectString.
enum : int { kFontStringFace = 1, kFontStringSelect = 2, kFontStringMetrics = 3, kFontStringDownload = 4 };

// The string of `type` of record `index` (0-based) of the PDEV's device-font
// list into `buffer` (`length` bytes, at least 1; the result is cut to
// length - 1 bytes and NUL-terminated). A select string is taken as it
// stands; a font without one that has no download file, or that was used in
// this job, gets the size command for `sizeValue` (scalable fonts) and
// ESC(0<list id>X, and is marked used. 1 when a string was produced, 0 with
// an empty string (no list, an index outside it, no such string).
int GetFontSelectString(PDEV* pdev, LPSTR buffer, DWORD length, int type, ULONG index, LONG sizeValue);

// Selects the solid colour `rgb` for text and rectangles: its grey on
// monochrome output (dithered into a pattern when neither black nor white),
// the colour on colour output, through the PDL's brush selection; with PDL 1
// and extra rectangles the fill is also set inside HP-GL/2.
void SelectTextColor(PDEV* pdev, PCLOUT* out, ULONG rgb, const RECTL* prclExtra);

// Writes the Unicode characters `codes` (`count`) of a character-set-1
// device font (1-based `record`) through the printer's symbol sets: each
// character is printed in the current symbol set when that set is eligible
// for the font and holds it, else in the first eligible set that holds it,
// which is selected (ESC( and its name) and becomes current. Characters no
// eligible set holds are left out. A record outside the list writes nothing.
void WriteCodesThroughSymbolSets(PDEV* pdev, PCLOUT* out, ULONG record, const WCHAR* codes, ULONG count);

// Clips the glyph run run->iFirst .. run->iLast of the `count` glyphs at
// `pos` to a rectangular or complex clip (its bounds): glyphs outside it are
// cut from either end; a run whose baseline band misses the clip becomes 0,
// 0. The opaque rectangle and the zero-terminated list of extra rectangles,
// when given, are cut to the clip bounds. Other clips, and fonts without a
// transform, leave the run whole. The first glyph of `pos` is glyph 1.
void ClipGlyphRun(PDEV* pdev, CLIPOBJ* pco, const GLYPHPOS* pos, ULONG count, FONTOBJ* pfo, RECTL* prclExtra,
                  RECTL* prclOpaque, TEXTRUN* run);

// Every glyph position of the string, the whole array or batch by batch
// (the enumeration restarted after); empty when it holds more than `limit`
// glyphs.
std::vector<GLYPHPOS> StringGlyphs(STROBJ* pstro, size_t limit);

// TRUE for a double-byte TrueType or device font: the face's character set,
// or one of the up to 16 sets of its list (ended by 1), is a double-byte set;
// a set found in the list is written into the face's character set.
BOOL IsDbcsFont(FONTOBJ* pfo);
