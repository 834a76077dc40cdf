// Support of the band-text tests: an enabled colour host raster PDEV whose
// band is band `band` of `count` at row `top`, TrueType strings of the
// engine's faces with given glyph handles and positions, the kept lists read
// as bytes, and the soft-font text of the job drawn as a page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chrtest.h"
#include "decode_softfont.h"
#include "pclrender/text/bandtext.h"

// A TrueType string of the engine: the font, the string and the brushes,
// freed together.
struct TestString {
  FONTOBJ* font = nullptr;
  STROBJ* str = nullptr;
  TestString(const char* face, float emPixels, const std::vector<HGLYPH>& glyphs, const std::vector<POINTL>& at,
             LONG dpi = 600, BOOL bold = FALSE);
  // The glyphs of `text` in default placement from `origin`.
  TestString(const char* face, float emPixels, const char16_t* text, POINTL origin, LONG dpi = 600);
  ~TestString();
  TestString(const TestString&) = delete;
  TestString& operator=(const TestString&) = delete;
};

class BandTextTest : public ChrTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The PDEV's band is band `band` of `count`, its top at page row `top`.
  void AtBand(WORD band, WORD count, WORD top);
  // RecordBandText with a black foreground, no opaque rectangle, no extra
  // rectangles and no clip unless given.
  BOOL Keep(TestString& s, CLIPOBJ* clip = nullptr, RECTL* extra = nullptr, RECTL* opaque = nullptr,
            ULONG fore = 0x000000, ULONG back = 0xFFFFFF);
  // The kept records and fonts, in list order.
  std::vector<const BYTE*> Records() const;
  std::vector<const BYTE*> Fonts() const;
  BRUSHOBJ* Solid(ULONG rgb);
  std::vector<BRUSHOBJ*> brushes_;
  WORD enabledBandCount_ = 0;  // the band count of the enabled surface
};

// Little-endian values of a kept block at byte `at`.
uint32_t At32(const BYTE* block, size_t at);
int32_t AtSigned32(const BYTE* block, size_t at);
uint16_t At16(const BYTE* block, size_t at);
int16_t AtSigned16(const BYTE* block, size_t at);

// The job's soft-font text drawn on a white 1-bit page of width x height.
PclPageImage SoftFontPage(const std::vector<BYTE>& job, long width, long height, PclSoftFonts* fonts = nullptr);
// The engine's own drawing of the string on a white 1-bit page of the same
// size (set bits black, as PCL rows).
PclPageImage EnginePage(TestString& s, long width, long height);
