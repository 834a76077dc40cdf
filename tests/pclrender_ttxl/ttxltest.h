// Support of the PCL XL TrueType and bitmap soft-font tests: an enabled PDEV
// of the PCL XL model in PCL XL or PCL 5 with a page started, TrueType fonts
// of the engine, a font's first download slot, the job read back, and the
// font file read here by hand (its table directory, outlines and metrics).
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "decode_xl.h"
#include "decode_xlfont.h"
#include "pclrender/text/ttdownload.h"
#include "pclrender/text/ttxl.h"
#include "tests/pclrender_text/texttest.h"

// A TrueType file as its bytes lie: the tables by tag, and the values of
// "head", "maxp" and "hhea" the downloads use (all big-endian in the file).
struct HandFont {
  std::span<const uint8_t> file;
  std::map<std::string, std::span<const uint8_t>> tables;
  unsigned numGlyphs = 0, numberOfHMetrics = 0, indexToLocFormat = 0;
  explicit HandFont(FONTOBJ* fo);
  bool Has(const std::string& tag) const { return tables.count(tag) != 0; }
  // The outline bytes of `glyph` from "loca" and "glyf".
  std::span<const uint8_t> Outline(unsigned glyph) const;
  bool Composite(unsigned glyph) const;
  // The component glyph indices of a composite outline, in record order.
  std::vector<unsigned> Components(unsigned glyph) const;
  // "hmtx" of the glyph: advance width and left side bearing as stored.
  void Metric(unsigned glyph, unsigned* advance, int* lsb) const;
};

// Big-endian writers and readers of font bytes.
void AppendBe16(std::vector<uint8_t>& bytes, long value);
void AppendBe32(std::vector<uint8_t>& bytes, unsigned long value);
unsigned Be16(std::span<const uint8_t> b, size_t at);
unsigned long Be32(std::span<const uint8_t> b, size_t at);

class TtxlTest : public TextOutTest {
 protected:
  // The "Torvane TL 2400 XL" (font downloads allowed) with a page started.
  void OpenXl();
  void OpenPcl5();
  // OpenXl with TrueType downloaded as outlines (the test job's own option
  // asks for bitmaps), DejaVu Sans at 12 points in fo_ (declared Shift-JIS
  // when `doubleByte`) and its first outline slot in first_.
  void OpenXlOutlineFont(bool doubleByte);
  // The font's first slot, as the download dispatch makes one.
  int FirstSlot(FONTOBJ* fo, BOOL outline);
  PCLOUT* Out();
  // The job so far: its PCL XL operators and the fonts they download.
  XlDecoded XlJob();
  // The fonts the job so far downloads (its operators into *job when given);
  // the reader's faults fail the test.
  XlFonts XlJobFonts(XlDecoded* job = nullptr);
  PCLOUT out_{};
  FONTOBJ* fo_ = nullptr;
  int first_ = -1;
};

// The glyph handle of the string's first glyph, 0 when it has none.
HGLYPH FirstGlyph(STROBJ* so);
// The data of the single ReadChar of `c`, or empty.
std::vector<uint8_t> OnlyPiece(const XlCharDownload& c);
