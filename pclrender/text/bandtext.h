// Band text of colour host raster pages: strings kept as TEXTRECORDs with the
// glyph bitmaps of their fonts, printed after each band as PCL bitmap soft
// fonts (or in their substituted device font), or drawn into the band bitmap
// when later graphics paint over them. Records and font entries are laid out
// byte for byte; the soft fonts are PCL format 20 descriptors and format 4
// class 1 characters.
#pragma once

#include <cstddef>
#include <vector>

#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/ddi/pdev/pdev.h"
#include "pclrender/device/outbuf.h"
#include "win/ddi.h"

// The run state of the device-font text writer (its current record, the
// simulations and the codes of the run), handed in by PclTextOut.
struct TEXTRUN;

// One kept glyph bitmap of a band-text font (32-byte head, then the bits:
// rows of ceil(cx / 8) bytes, most significant bit leftmost).
typedef struct _KEPTGLYPH {
  WORD hg;                   // 0 glyph handle
  WORD unusedBeforeOrigin;   // 2
  LONG xOrigin;              // 4 the image's top left relative to the glyph origin
  LONG yOrigin;              // 8
  LONG cx;                   // 12 width in pixels
  LONG cy;                   // 16 height in rows
  LONG advance;              // 20 the glyph's advance in pixels (28.4 advance >> 4)
  DWORD dpBits;              // 24 offset of the bits from the head (32)
  struct _KEPTGLYPH* pNext;  // 28
} KEPTGLYPH;
static_assert(sizeof(KEPTGLYPH) == 32 && offsetof(KEPTGLYPH, dpBits) == 24 && offsetof(KEPTGLYPH, pNext) == 28);

// One GDI font (FONTOBJ unique id) with kept text: 72 bytes, lengths in
// device pixels (the face's values through the font transform).
typedef struct _BANDTEXTFONT {
  ULONG iUniq;                  // 0 the FONTOBJ's unique id
  WORD ascender;                // 4
  WORD maxAdvance;              // 6
  WORD descender;               // 8
  WORD advance;                 // 10 average width, or the first glyph's advance
  WORD emHeight;                // 12
  WORD unusedBeforeTransform;   // 14
  XFORML xform;                 // 16 notional to device: M11, M12, M21, M22, then the offsets
  DWORD sizeValue;              // 40 the font's size value (height)
  char faceName[16];            // 44 ANSI, NUL-padded
  DWORD fDbcs;                  // 60 a double-byte font
  KEPTGLYPH* pGlyphs;           // 64
  struct _BANDTEXTFONT* pNext;  // 68
} BANDTEXTFONT;
static_assert(sizeof(BANDTEXTFONT) == 72 && offsetof(BANDTEXTFONT, xform) == 16 &&
              offsetof(BANDTEXTFONT, sizeValue) == 40 && offsetof(BANDTEXTFONT, faceName) == 44 &&
              offsetof(BANDTEXTFONT, fDbcs) == 60 && offsetof(BANDTEXTFONT, pGlyphs) == 64 &&
              offsetof(BANDTEXTFONT, pNext) == 68);

// One glyph of a kept string: its handle and its origin on the page.
typedef struct _TEXTGLYPH {
  ULONG hg;
  LONG x;
  LONG y;
} TEXTGLYPH;
static_assert(sizeof(TEXTGLYPH) == 12);

// One kept string: a 128-byte head, then E extra rectangles (16 bytes each),
// G glyph positions (12 bytes each) and G device-font codes (2 bytes each),
// in one fixed block. Vertical coordinates are page rows (band row + the
// band's top).
typedef struct _TEXTRECORD {
  ULONG iUniq;                // 0 the FONTOBJ's unique id
  RECTL rclBox;               // 4 the string's background box
  RECTL rclClipped;           // 20 that box within the clip bounds
  RECTL rclClip;              // 36 a rectangular or complex clip's bounds, else 0
  RECTL rclOpaque;            // 52 opaque rectangle, 0 when none
  ULONG opaqueColor;          // 68
  ULONG textColor;            // 72
  ULONG cExtra;               // 76 extra rectangles
  ULONG cGlyphs;              // 80
  ULONG fRasterized;          // 84 drawn into a band bitmap (or duplicates such a record)
  LONG lRasterBand;           // 88 band of the last rasterisation, -1 at first
  ULONG fDevice;              // 92 printed in a substituted device font
  ULONG iDevFont;             // 96 that font's 1-based record in the device-font list
  ULONG fSimItalic;           // 100
  ULONG fSimBold;             // 104
  ULONG sizeValue;            // 108 the device font's height or pitch value
  DWORD dpExtra;              // 112 offset of the extra rectangles (128)
  DWORD dpGlyphs;             // 116 offset of the glyph positions
  DWORD dpCodes;              // 120 offset of the codes
  struct _TEXTRECORD* pNext;  // 124
} TEXTRECORD;
static_assert(sizeof(TEXTRECORD) == 128 && offsetof(TEXTRECORD, opaqueColor) == 68 &&
              offsetof(TEXTRECORD, fRasterized) == 84 && offsetof(TEXTRECORD, sizeValue) == 108 &&
              offsetof(TEXTRECORD, pNext) == 124);

// Glyphs of one bitmap soft font, and the first code they take.
inline constexpr ULONG kBitmapFontGlyphs = 224;
inline constexpr ULONG kBitmapFontFirstCode = 32;
// Largest piece of glyph data one ESC(s#W carries.
inline constexpr ULONG kBitmapGlyphPiece = 16384;
// The PCL bitmap soft fonts that band text and TrueType bitmap downloads
// share: the 68-byte format 20 descriptor and format 4 class 1 characters.
inline constexpr WORD kBitmapFontHeaderSize = 68;
// The font's lengths in device pixels: baseline (ascender), descender, cell
// width (largest advance), the advance its pitch is given by, em height.
struct BITMAPFONTSIZES {
  LONG ascender, descender, maxAdvance, advance, emHeight;
};
// Fills the descriptor (kBitmapFontHeaderSize bytes): 256 codes of symbol set
// 629 (19U), proportional, the 16 bytes of `faceName`, `dpi` both ways.
void BuildBitmapFontDescriptor(BYTE* descriptor, const BITMAPFONTSIZES& sizes, const char* faceName, LONG dpi);
// One glyph image: its top left relative to the glyph origin (left, originY
// as the engine gives it), its size, its advance in pixels and its rows of
// (cx + 7) / 8 bytes.
struct BITMAPCHAR {
  LONG left, originY, cx, cy, advance;
  const BYTE* bits;
};
// ESC*c<code>E, then the rows in blocks of at most kBitmapGlyphPiece bytes,
// each ESC(s#W: the 16-byte descriptor before the first, the continuation
// header (4, 1) before the others. Nothing but the code for an empty glyph.
void SendBitmapCharacter(PCLOUT* out, BYTE code, const BITMAPCHAR& glyph);
// The glyph's bits for simulated bold of a double-byte font: two pixels
// wider and higher, the glyph OR-ed in at every shift of 0 to 2 pixels; *cx
// and *cy get the grown size.
std::vector<BYTE> EmboldenGlyphBits(const GLYPHBITS* gb, LONG* cx, LONG* cy);
// The limit of FlushOverlappedText and RasterizeTextRecord when there is none.
inline constexpr LONG kNoRasterLimit = 0x7FFFFFFF;

// Keeps the string for replay after the band (colour host raster pages):
// TRUE when it was kept (nothing else is drawn for it), FALSE when the caller
// must draw it another way (no metrics or transform, a clip that cuts it
// outside the band edges it may cross, a glyph GDI cannot give, a glyph handle
// above 16 bits, no memory). `run` may be NULL for text in no device font.
BOOL RecordBandText(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                    BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, const TEXTRUN* run);
// Adds glyph `hg`'s bitmap to the font's kept bitmaps once (emboldened by
// two pixels for a double-byte font with simulated bold). FALSE when GDI
// cannot give the bitmap, the handle does not fit 16 bits, or no memory.
BOOL KeepGlyphBitmap(PDEV* pdev, BANDTEXTFONT* font, FONTOBJ* pfo, STROBJ* pstro, HGLYPH hg);
// Builds the string's TEXTRECORD and appends it to the PDEV's record list;
// TRUE also for a string without glyphs (no record then), FALSE without memory.
BOOL MakeTextRecord(PDEV* pdev, BANDTEXTFONT* font, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                    RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, const TEXTRUN* run);

// The band-text font of a FONTOBJ unique id, or NULL.
BANDTEXTFONT* FindBandTextFont(PDEV* pdev, ULONG iUniq);

// The bitmap soft-font path of the replay. FindBitmapFontSlot: the first slot
// of the slot table that belongs to the font, or -1. SelectBitmapFont makes
// the font's first slot current (taking and announcing a slot when it has
// none); DownloadBitmapFontHeader sends a slot's format 20 descriptor once
// (`slot` -1: the font's first slot); DownloadBitmapGlyphs sends the record's
// glyphs that the font's slots do not hold yet; PrintBitmapFontText prints the
// record. Each is FALSE when no slot can be had.
int FindBitmapFontSlot(PDEV* pdev, const BANDTEXTFONT* font);
BOOL SelectBitmapFont(PDEV* pdev, BANDTEXTFONT* font);
BOOL DownloadBitmapFontHeader(PDEV* pdev, BANDTEXTFONT* font, int slot);
BOOL DownloadBitmapGlyphs(PDEV* pdev, BANDTEXTFONT* font, const TEXTRECORD* record);
BOOL PrintBitmapFontText(PDEV* pdev, BANDTEXTFONT* font, const TEXTRECORD* record);

// Draws the record into the band bitmap (coordinates moved to the band, cut
// at `limit` rows of the page and at the band's top). TRUE when the record was
// unlinked and freed (no limit, or the limit reaches its clipped bottom) or
// marked rasterised in this band; FALSE when a surface or blit failed (the
// record stays as it was).
BOOL RasterizeTextRecord(PDEV* pdev, TEXTRECORD* record, LONG limit);
// Selects the record's substituted device font for replay unless it is
// current with the same size value.
BOOL SelectDeviceFont(PDEV* pdev, const TEXTRECORD* record, const BANDTEXTFONT* font);
