// Helpers of the font-query tests: a PDEV of a model's resident fonts with
// the code pages and language asked, little-endian reads of answered
// blocks at their offsets, and a device-font list written by hand at the
// record's offsets (for fonts the data set does not have: Unicode fonts with
// code ranges, alias faces, kerning pairs in a known order).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pdevtest.h"

using Bytes = std::vector<BYTE>;

inline LONG Le32(const void* p, size_t at) {
  const BYTE* b = static_cast<const BYTE*>(p) + at;
  return static_cast<LONG>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<DWORD>(b[3]) << 24);
}
inline unsigned Le16(const void* p, size_t at) {
  const BYTE* b = static_cast<const BYTE*>(p) + at;
  return b[0] | b[1] << 8;
}
inline int Le16s(const void* p, size_t at) { return static_cast<SHORT>(Le16(p, at)); }
// The UTF-16 text at `at`, up to its NUL.
std::u16string WideAt(const void* p, size_t at);
// All strings of a NUL-separated UTF-16 list at `at`, up to the empty one.
std::vector<std::u16string> WideListAt(const void* p, size_t at);

// One font of a hand-made list.
struct HandFont {
  std::string face = "Hand";
  WORD charSet = 0;
  WORD pitch = 0x21;  // bit 0: variable pitch
  WORD avgWidth = 500, maxWidth = 1000;
  BYTE first = 0x20, last = 0x7E;
  bool scalable = true;
  WORD masterUnits = 1000;
  WORD weight = 400;
  BYTE italic = 0;
  WORD ascender = 800, descender = 200;  // driver information item 2
  WORD ascent = 0, pixHeight = 0, points = 0;
  std::vector<WORD> widths;               // the width table, empty for none
  DWORD mask1 = 0, mask2 = 0;             // signature code pages; no signature when both are 0 and !signature
  bool signature = true;
  std::vector<WORD> rangeEnds, rangeStarts, rangeDeltas;  // code-range table, empty for none
  std::vector<std::vector<WORD>> kerns;   // {first, second, value}
};

// The DEVFONTLIST of the fonts in the given order: the 1280-byte head, the
// 192-byte records, then the string, table and kerning areas, every field
// at its offset.
Bytes HandFontList(const std::vector<HandFont>& fonts);

// PdevTest with the driver enabled (the shared glyph set made) and PDEVs of
// the data set's models.
class FontQueryTest : public PdevTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A PDEV of model table `model`'s resident fonts, printer fonts listed,
  // code pages `mask1` enabled, language `pdl`.
  PDEV* EnableFonts(int model, DWORD mask1, BYTE pdl = kPdlPcl5Raster);
  // Replaces the PDEV's list by `list` and renews its face counts.
  void UseList(PDEV* pdev, const Bytes& list, DWORD mask1, DWORD mask2 = 0);
  void Disable(PDEV* pdev) { DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev)); }
  DHPDEV D(PDEV* pdev) { return reinterpret_cast<DHPDEV>(pdev); }
  ULONG Faces(PDEV* pdev);
  // The face name of face `iFace` (DrvQueryFont, freed again).
  std::u16string FaceName(PDEV* pdev, ULONG iFace);
  DRVENABLEDATA enable_{};
};
