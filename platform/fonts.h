// The TrueType faces of the platform, for the engine's font objects and for
// GDI's device contexts: the faces of Debian's fonts-dejavu-core and
// fonts-liberation2, looked up by family and style, opened through FreeType,
// with their metrics from the font's own tables, glyph images, outlines and
// the raw file. Every call may come from any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "win/ddi.h"

// One face of a font file; faces found in the font folders live for the
// process, faces opened from bytes until PlatFaceClose.
struct PlatFace;

// What a face's own tables say of it, in font units.
struct PlatFaceInfo {
  std::string family;  // name id 1 (UTF-8)
  std::string style;   // name id 2
  std::string path;    // the file, empty for a face opened from bytes
  ULONG index = 0;     // the face within its file
  ULONG faceCount = 1; // faces of the file (a collection holds several)
  ULONG fileId = 0;    // one number per file
  USHORT unitsPerEm = 0;
  SHORT ascender = 0, descender = 0, lineGap = 0;  // hhea (descender below 0)
  USHORT winAscent = 0, winDescent = 0;            // OS/2, both positive
  SHORT typoAscender = 0, typoDescender = 0, typoLineGap = 0;
  SHORT avgCharWidth = 0;
  USHORT maxAdvance = 0;
  SHORT capHeight = 0, xHeight = 0;
  SHORT subXSize = 0, subYSize = 0, subXOffset = 0, subYOffset = 0;
  SHORT supXSize = 0, supYSize = 0, supXOffset = 0, supYOffset = 0;
  SHORT underlinePosition = 0, underlineThickness = 0;
  SHORT strikeoutSize = 0, strikeoutPosition = 0;
  USHORT weight = 400;  // OS/2 usWeightClass
  USHORT fsSelection = 0;
  USHORT fsType = 0;
  bool bold = false, italic = false, fixedPitch = false;
  BYTE panose[10] = {};
  ULONG codePageRange[2] = {};
  BYTE vendor[4] = {};
  USHORT firstChar = 0, lastChar = 0;  // OS/2 usFirstCharIndex, usLastCharIndex
  SHORT xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  LONG italicAngle = 0;  // post, tenths of a degree
  SHORT caretRise = 1, caretRun = 0;  // hhea caret slope
  USHORT lowestPPEm = 0;              // head
  ULONG glyphCount = 0;
};

// The face of a family in a style: the family's own name or a common Windows
// name of a metric-compatible family ("Arial" and "Helvetica" give Liberation
// Sans, "Times New Roman" and "Times" Liberation Serif, "Courier New" and
// "Courier" Liberation Mono), without regard to case; the style nearest the
// one asked when the family lacks it. NULL when no face of the family exists.
const PlatFace* PlatFaceFind(std::string_view family, bool bold, bool italic);
// The face for a family that may be unknown: PlatFaceFind, else the regular
// sans face (DejaVu Sans) in the style asked, as fontconfig falls back.
// NULL only when no font is installed.
const PlatFace* PlatFaceFindOrDefault(std::string_view family, bool bold, bool italic);
// Every face found in the font folders, by file path then face index.
std::vector<const PlatFace*> PlatFaceList();

// A face from a font file's bytes (copied), face `index` of a collection;
// NULL when FreeType cannot read it. Freed with PlatFaceClose.
PlatFace* PlatFaceOpenMemory(std::span<const BYTE> bytes, ULONG index);
void PlatFaceClose(PlatFace* face);
// PlatFontCreate of a given face (one of PlatFaceList, or opened from bytes
// and kept open by the caller until the font is deleted).
FONTOBJ* PlatFontCreateFromFace(const PlatFace* face, FLOATL emPixels, BOOL bold, BOOL italic, FLOATL angleDegrees,
                                LONG dpi);

const PlatFaceInfo& PlatFaceInfoOf(const PlatFace* face);
// The whole file the face comes from.
std::span<const BYTE> PlatFaceFile(const PlatFace* face);
// The glyph index of a Unicode code point (0, the missing glyph, when none).
ULONG PlatFaceGlyphIndex(const PlatFace* face, ULONG codepoint);
// Every (code point, glyph index) pair of the face's Unicode map, by code point.
std::vector<std::pair<ULONG, ULONG>> PlatFaceCharMap(const PlatFace* face);
// The advance of a glyph in font units, unhinted.
LONG PlatFaceAdvanceUnits(const PlatFace* face, ULONG glyph);

// How a glyph is placed on the device: the device offset from the glyph's
// origin of a point (u, v) of the em square (u rightwards, v upwards, 1.0 an
// em) is (u m11 + v m21, u m12 + v m22) pixels, y downwards. An upright font
// of em h pixels is {h, 0, 0, -h}.
struct PlatGlyphXform {
  double m11 = 0, m12 = 0, m21 = 0, m22 = 0;
};

// A glyph rendered at a transform: hinted, 1 bit a pixel.
struct PlatGlyph {
  LONG advanceX = 0, advanceY = 0;  // advance vector, 28.4 device units (y downwards)
  LONG left = 0, top = 0;           // the image's top left pixel relative to the origin
  LONG cx = 0, cy = 0;              // image size
  std::vector<BYTE> bits;           // rows of (cx + 7) / 8 bytes, MSB leftmost
};
// Renders glyph index `glyph`; with withBits false only the advance is
// computed. False for a transform of no size or a glyph FreeType refuses.
bool PlatFaceRenderGlyph(const PlatFace* face, ULONG glyph, const PlatGlyphXform& xf, bool withBits,
                         PlatGlyph* out);
// Appends the glyph's outline to ppo: each contour a closed figure in 28.4
// device units relative to the origin, quadratic pieces turned into cubic
// Beziers. False when the glyph cannot be loaded.
bool PlatFaceGlyphOutline(const PlatFace* face, ULONG glyph, const PlatGlyphXform& xf, PATHOBJ* ppo);
