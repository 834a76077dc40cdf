// The PCL 5 TrueType soft-font formats: the font header (72-byte scalable
// descriptor of format 15 or 16, then the CC, CE, PA, GT and null segments and
// a checksum), class 15 characters in blocks, and the user-defined symbol
// sets that carry single-byte glyph ranges. Font data is big-endian.
#pragma once

#include <vector>

#include "pclrender/text/ttfile.h"
#include "win/ddi.h"

inline constexpr DWORD kPclDescriptorSize = 72;
// Glyph data bytes of one ESC(s#W block, headers included.
inline constexpr DWORD kPclCharBlockMax = 32765;
// The symbol-set definition's size: an 18-byte header and 224 codes.
inline constexpr DWORD kGlyphSymbolSetSize = 466;

// What a header needs besides the face: from the IFIMETRICS of the font.
struct PCLTTFACEINFO {
  char name[16];      // the face name in ANSI, NUL-padded
  WORD aveCharWidth;  // IFIMETRICS average character width
  WCHAR breakChar;    // IFIMETRICS break character
  bool fixedPitch;    // the face is fixed-pitch
  bool doubleByte;    // format 16
  WORD fontId;        // the typeface bytes of a double-byte font
};

// Fills the 72-byte descriptor and the global TrueType data of the GT
// segment, and returns the header size (the ESC)s#W count of format 15; format
// 16 sends 8 bytes more). 0 when the face lacks "head", "maxp" or "OS/2", or
// the GT data of format 15 would pass its 16-bit size field.
DWORD BuildTrueTypeFontHeader(const TTFACE& face, const PCLTTFACEINFO& info, BYTE descriptor[kPclDescriptorSize],
                              std::vector<BYTE>* globalData);
// The whole ESC)s#W payload of a header: the descriptor, the segments, the
// reserved byte and the checksum that makes bytes 64 onward sum to 0 modulo
// 256. Empty when BuildTrueTypeFontHeader fails.
std::vector<BYTE> PclTrueTypeHeaderBytes(const TTFACE& face, const PCLTTFACEINFO& info);

// The bytes of one class 15 character: ESC*c<code>E, then ESC(s#W blocks of
// at most 32,765 bytes (8 header bytes in the first, 2 in the others), the
// last closed by a reserved byte and the checksum.
std::vector<BYTE> PclTrueTypeGlyphBytes(WORD code, WORD glyph, std::span<const BYTE> outline);

// ESC*c<v>R ESC(f466W and the definition of the symbol set of glyph range r
// (codes 32 to 255 standing for the characters 256 + 224 r + k).
std::vector<BYTE> GlyphSymbolSetBytes(WORD range);
// The symbol-set value of glyph range r: 2049 + r + (r & 0xFFF0).
inline WORD GlyphRangeSymbolSet(WORD range) { return static_cast<WORD>(2049 + range + (range & 0xFFF0)); }

// The stroke weight and serif style of a face without "PCLT", from its OS/2
// weight class and PANOSE bytes.
signed char StrokeWeightFromOs2(WORD weightClass, BYTE panoseWeight);
BYTE SerifStyleFromPanose(BYTE panoseSerif);
