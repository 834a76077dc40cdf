// The renderer's realized brush (REALBRUSH, 176 bytes before any pattern bits)
// and the realization of solid, hatch and pattern brushes from the device values
// they depend on, so that the PDEV hooks only gather those values.
#pragma once

#include <cstddef>

#include "pclrender/device/dither.h"
#include "win/ddi.h"

// Brush kinds (byte 128) and brush values (bytes 130..131).
constexpr BYTE kBrushKindSolid = 0;
constexpr BYTE kBrushKindHatch = 2;
constexpr BYTE kBrushKindPattern = 3;
constexpr WORD kBrushValuePattern = 256;
constexpr WORD kBrushValueHatch = 512;
// Bitmap format (byte 156) of true-colour bits converted to 32-bit colours.
constexpr DWORD kBrushFormatConverted = 5;
// Size of a solid, hatch or monochrome pattern brush, and where pattern bits start.
constexpr ULONG kRealBrushSize = 176;
constexpr ULONG kRealBrushBits = 172;
// The device values that a realization reads (page description language and
// output mode as the PDEV codes them).
constexpr BYTE kBrushPdlHpgl = 1;
constexpr BYTE kBrushPdlXl = 2;
constexpr BYTE kBrushOutputRecorded = 4;

// The realized brush; GDI owns it (BRUSHOBJ_pvAllocRbrush). Bits of a pattern
// brush from BrushRealizePattern run on past the end of the record.
typedef struct _REALBRUSH {
  BYTE ajDither[128];    // 32 x 32 one-bit cell, set bit white; zero when none
  BYTE bKind;            // kBrushKind*
  BYTE bZero;            // 0
  WORD wValue;           // grey 0..255, 512 + hatch, or 256 for a pattern
  BYTE ajColour[4];      // red, green, blue, 0: the solid colour, or a hatch's index 1
  BYTE ajBackColour[4];  // a hatch's index 0: red, green, blue, 0
  DWORD dwPattern;       // 1 for a pattern brush (hatch argument 6 or more)
  DWORD dwSerial;        // the recorder's next object number at realization
  DWORD cx;              // pattern width in pixels
  DWORD cy;              // pattern height in pixels
  DWORD iFormat;         // BMF_1BPP, BMF_4BPP, BMF_8BPP, or 5 for converted bits
  DWORD flBitmap;        // the pattern's bitmap flags; BMF_TOPDOWN: first row is the top
  DWORD cPalette;        // palette entries after the bits (converted: width x height)
  DWORD offPalette;      // byte position of the palette from the brush's start
  BYTE ajBits[4];        // first bytes of the stored pattern bits
} REALBRUSH;
static_assert(sizeof(REALBRUSH) == kRealBrushSize);
static_assert(offsetof(REALBRUSH, bKind) == 128 && offsetof(REALBRUSH, wValue) == 130);
static_assert(offsetof(REALBRUSH, ajColour) == 132 && offsetof(REALBRUSH, ajBackColour) == 136);
static_assert(offsetof(REALBRUSH, dwPattern) == 140 && offsetof(REALBRUSH, dwSerial) == 144);
static_assert(offsetof(REALBRUSH, cx) == 148 && offsetof(REALBRUSH, cy) == 152);
static_assert(offsetof(REALBRUSH, iFormat) == 156 && offsetof(REALBRUSH, flBitmap) == 160);
static_assert(offsetof(REALBRUSH, cPalette) == 164 && offsetof(REALBRUSH, offPalette) == 168);
static_assert(offsetof(REALBRUSH, ajBits) == kRealBrushBits);

// The device values of a realization: the dither set-up (tone curve, screen
// set, dither kind, resolution), colour output, page description language,
// output mode and the recorder's next object number.
typedef struct _BRUSHENV {
  DITHERSETUP dither;
  BYTE fColour;
  BYTE bPdl;
  BYTE bOutputMode;
  DWORD dwSerial;
} BRUSHENV;

// The PclRealizeBrush body after the PDEV check: a dither colour (RB_DITHERCOLOR
// in the hatch argument), a hatch below 6 outside PCL XL, RealizePatternBrush in
// PCL XL or with colour output, else a monochrome pattern in the dither cell.
// FALSE on a failed allocation (no last error) or, with ERROR_INVALID_PARAMETER,
// a missing, empty or compressed pattern where one is needed.
[[nodiscard]] BOOL BrushRealize(BRUSHOBJ* pbo, const BRUSHENV* env, SURFOBJ* psoPattern, XLATEOBJ* pxlo, ULONG iHatch);

// A kind-0 brush of the colour (low 24 bits): its colour bytes, its untoned
// grey as brush value and, without colour output for a grey other than 0 and
// 255, the dither cell of DitherColourCell. FALSE when the allocation fails.
[[nodiscard]] BOOL BrushRealizeDitherColour(BRUSHOBJ* pbo, const BRUSHENV* env, ULONG rgb);

// A kind-2 brush of hatch style iHatch (0..5): brush value 512 + hatch, the
// colours that indices 1 and 0 translate to. FALSE when the allocation fails.
[[nodiscard]] BOOL BrushRealizeHatch(BRUSHOBJ* pbo, XLATEOBJ* pxlo, ULONG iHatch);

// A kind-3 brush whose dither cell holds the pattern, dithered through the
// tone curve and screen, tiled with the pattern's period (an 8 x 8 pattern in
// HP-GL/2 scaled to the resolution); bytes 148 and 152 give the tile size.
// FALSE on a failed allocation, or ERROR_INVALID_PARAMETER for a missing or
// empty pattern or a format above BMF_32BPP.
[[nodiscard]] BOOL BrushRealizeMonoPattern(BRUSHOBJ* pbo, const BRUSHENV* env, SURFOBJ* psoPattern, XLATEOBJ* pxlo);

// The RealizePatternBrush body: a kind-3 brush (kind 2 for a hatch in PCL XL)
// carrying the pattern's own bits, true-colour bits converted to 32-bit colours,
// and the translation's palette at byte 176 + bits. FALSE on a failed or
// impossible allocation, or ERROR_INVALID_PARAMETER for a missing pattern.
[[nodiscard]] BOOL BrushRealizePattern(BRUSHOBJ* pbo, const BRUSHENV* env, SURFOBJ* psoPattern, XLATEOBJ* pxlo,
                                       ULONG iHatch);

// The BuildPaletteGreyTable body: for each of the translation's table entries
// (at most 256) the grey of its red, green and blue bytes through the tone
// curve, into table[256]. Returns a pointer past the last entry read, or NULL,
// filling nothing, when there is no translation or it has no table.
const ULONG* BrushBuildPaletteGreyTable(BYTE toneCurve, XLATEOBJ* pxlo, BYTE* table);
