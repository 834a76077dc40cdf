// The band-text test support.
#include "bandtexttest.h"

#include <gtest/gtest.h>

#include <cstring>

#include "byteorder.h"

// Builds engine strings, passes them to RecordBandText on a PDEV set up as one band, and walks the
// lists that hang off the PDEV as raw bytes. SoftFontPage draws the text decoded from a job and
// EnginePage draws the same kind of string with EngTextOut, both as 1-bit pages in one bit sense,
// so a test can compare them. Brushes made along the way belong to the fixture and live until
// TearDown.
TestString::TestString(const char* face, float emPixels, const std::vector<HGLYPH>& glyphs,
                       const std::vector<POINTL>& at, LONG dpi, BOOL bold) {
  font = PlatFontCreate(face, emPixels, bold, FALSE, 0, dpi);
  if (font != nullptr) {
    str = PlatStrCreate(font, nullptr, static_cast<ULONG>(glyphs.size()), glyphs.data(),
                        at.empty() ? nullptr : at.data(), at.empty() ? POINTL{0, 0} : at[0]);
  }
}

TestString::TestString(const char* face, float emPixels, const char16_t* text, POINTL origin, LONG dpi) {
  font = PlatFontCreate(face, emPixels, FALSE, FALSE, 0, dpi);
  ULONG n = 0;
  while (text[n] != 0) ++n;
  if (font != nullptr) str = PlatStrCreate(font, reinterpret_cast<LPCWSTR>(text), n, nullptr, nullptr, origin);
}

TestString::~TestString() {
  if (str != nullptr) PlatStrDelete(str);
  if (font != nullptr) PlatFontDelete(font);
}

void BandTextTest::SetUp() {
  ChrTest::SetUp();
  // Saved before AtBand overwrites wBandCount with 1; a test can still reach the surface's own
  // count through it.
  enabledBandCount_ = pdev_->wBandCount;
  AtBand(1, 1, 0);
  pdev_->wPageCount = 1;
}

void BandTextTest::TearDown() {
  // The brushes were made for pdev_->psoBand, so they go before the base TearDown.
  for (BRUSHOBJ* b : brushes_) PlatBrushDelete(b);
  brushes_.clear();
  ChrTest::TearDown();
}

void BandTextTest::AtBand(WORD band, WORD count, WORD top) {
  pdev_->wBand = band;
  pdev_->wBandCount = count;
  pdev_->wBandTop = top;
}

BRUSHOBJ* BandTextTest::Solid(ULONG rgb) {
  brushes_.push_back(PlatBrushCreateSolid(pdev_->psoBand, rgb, rgb));
  return brushes_.back();
}

BOOL BandTextTest::Keep(TestString& s, CLIPOBJ* clip, RECTL* extra, RECTL* opaque, ULONG fore, ULONG back) {
  return RecordBandText(pdev_, s.str, s.font, clip, extra, opaque, Solid(fore),
                        opaque != nullptr ? Solid(back) : nullptr, nullptr);
}

std::vector<const BYTE*> BandTextTest::Records() const {
  std::vector<const BYTE*> out;
  for (const BYTE* r = static_cast<const BYTE*>(pdev_->pTextRecords2); r != nullptr;) {
    out.push_back(r);
    PVOID next;
    // The link sits at byte 124, which is no multiple of 8, so it is copied out rather than read
    // through a pointer cast. Fonts does the same at byte 68.
    std::memcpy(&next, r + 124, sizeof next);
    r = static_cast<const BYTE*>(next);
  }
  return out;
}

std::vector<const BYTE*> BandTextTest::Fonts() const {
  std::vector<const BYTE*> out;
  for (const BYTE* f = static_cast<const BYTE*>(pdev_->pTextRecords); f != nullptr;) {
    out.push_back(f);
    PVOID next;
    std::memcpy(&next, f + 68, sizeof next);
    f = static_cast<const BYTE*>(next);
  }
  return out;
}

uint32_t At32(const BYTE* block, size_t at) { return Get32Le(block + at); }
int32_t AtSigned32(const BYTE* block, size_t at) { return static_cast<int32_t>(Get32Le(block + at)); }
uint16_t At16(const BYTE* block, size_t at) { return Get16Le(block + at); }
int16_t AtSigned16(const BYTE* block, size_t at) { return static_cast<int16_t>(Get16Le(block + at)); }

PclPageImage SoftFontPage(const std::vector<BYTE>& job, long width, long height, PclSoftFonts* fonts) {
  const PclDecoded decoded = DecodePcl(job);
  for (const std::string& f : decoded.faults) ADD_FAILURE() << f;
  PclSoftFonts read = DecodeSoftFonts(job, decoded, 600);
  for (const std::string& f : read.faults) ADD_FAILURE() << f;
  PclPageImage page = BlankPclPage(width, height, 1);
  std::vector<std::string> problems;
  DrawSoftFontText(read, 0, 0, 0, page, problems);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  // Moved out last, because DrawSoftFontText still reads it above.
  if (fonts != nullptr) *fonts = std::move(read);
  return page;
}

PclPageImage EnginePage(TestString& s, long width, long height) {
  TestBitmap bitmap(width, height, BMF_1BPP);
  BRUSHOBJ* black = PlatBrushCreateSolid(bitmap.so, 0, 0);
  // Restarts the glyph enumeration, so a string that was already walked is drawn from its first
  // glyph.
  STROBJ_vEnumStart(s.str);
  EXPECT_TRUE(EngTextOut(bitmap.so, s.str, s.font, nullptr, nullptr, nullptr, black, nullptr, nullptr, 0x0D0D));
  PlatBrushDelete(black);
  PclPageImage page = BlankPclPage(width, height, 1);
  const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
  for (long y = 0; y < height; ++y) {
    const BYTE* row = bitmap.Row(y);
    // Black is a clear bit in the engine's bitmap and a set bit in PCL rows, hence the complement.
    for (size_t i = 0; i < rowBytes; ++i) page.rows[static_cast<size_t>(y)][i] = static_cast<uint8_t>(~row[i]);
    // The complement also sets the padding bits after the last pixel, which would count as black.
    // For width 10 a row has 2 bytes and the mask is 0xC0, keeping the 2 real pixels.
    if (width % 8 != 0)
      page.rows[static_cast<size_t>(y)][rowBytes - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
  }
  return page;
}
