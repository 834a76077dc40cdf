// Double-byte PCL XL TrueType fonts: the header in pieces without "hhea" and
// "hmtx", class 1 characters under their glyph index with the "hmtx" metrics,
// keyed by character code, composite components inside the character and
// sent once a font.
#include <gtest/gtest.h>

#include "ttxltest.h"

namespace {

using Bytes8 = std::vector<uint8_t>;

class XlDbcs : public TtxlTest {
 protected:
  void SetUp() override {
    TtxlTest::SetUp();
    // The face declared Shift-JIS: a double-byte face over the same file.
    OpenXlOutlineFont(true);
  }
  // Glyph `glyph` given as a handle, under character code `code`.
  BOOL Glyph(unsigned glyph, WCHAR code) {
    WORD out = 0;
    const BOOL ok = DownloadXlDbcsGlyph(pdev_, Out(), fo_, first_, glyph, code, FALSE, nullptr, &out);
    EXPECT_EQ(out, glyph);
    return ok;
  }
};

// The class 1 data of `glyph`: format 1, class 1, n + 8, the left side
// bearing and advance width as "hmtx" stores them, the glyph index, then the
// outline.
Bytes8 DbcsChar(const HandFont& font, unsigned glyph) {
  const auto outline = font.Outline(glyph);
  unsigned advance = 0;
  int lsb = 0;
  font.Metric(glyph, &advance, &lsb);
  Bytes8 want = {1, 1};
  AppendBe16(want, static_cast<long>(outline.size() + 8));
  AppendBe16(want, lsb);
  AppendBe16(want, static_cast<long>(advance));
  AppendBe16(want, static_cast<long>(glyph));
  want.insert(want.end(), outline.begin(), outline.end());
  return want;
}

TEST_F(XlDbcs, HeaderGoesInPiecesWithoutTheMetricTables) {
  ASSERT_TRUE(Glyph(36, 0x8260));
  HandFont font(fo_);
  const XlFonts fonts = XlJobFonts();
  const XlFontDownload& f = fonts.fonts.at("16385");
  // The 8 bytes, the "GT" segment header, the directory, one piece a table
  // ("gdir" has none), the null segment.
  std::vector<size_t> tables;
  for (const char* tag : {"cvt ", "fpgm", "head", "maxp", "prep"})
    if (font.Has(tag)) tables.push_back((font.tables.at(tag).size() + 3) / 4 * 4);
  const size_t entries = tables.size() + 1;
  std::vector<size_t> pieces = {8, 6, 12 + 16 * entries};
  size_t gt = 12 + 16 * entries;
  for (size_t t : tables) pieces.push_back(t), gt += t;
  pieces.push_back(6);
  EXPECT_EQ(f.headerPieces, pieces);
  Bytes8 start = {0, 0, 0x02, 0x75, 1, 0};
  AppendBe16(start, static_cast<long>(font.numGlyphs));
  start.push_back('G');
  start.push_back('T');
  AppendBe32(start, gt);
  ASSERT_GE(f.header.size(), 14u);
  EXPECT_EQ(Bytes8(f.header.begin(), f.header.begin() + 14), start);
  EXPECT_EQ(Bytes8(f.header.end() - 6, f.header.end()), (Bytes8{0xFF, 0xFF, 0, 0, 0, 0}));
  for (size_t i = 0; i < entries; ++i) {
    const std::string tag(reinterpret_cast<const char*>(f.header.data() + 14 + 12 + 16 * i), 4);
    EXPECT_NE(tag, "hhea");
    EXPECT_NE(tag, "hmtx");
  }
}

TEST_F(XlDbcs, CharactersCarryTheirMetricsAndAreKeyedByCode) {
  HandFont font(fo_);
  // DejaVu Sans has a long metric for every glyph.
  ASSERT_TRUE(Glyph(36, 0x8260));
  ASSERT_TRUE(Glyph(72, 0x8281));
  ASSERT_TRUE(Glyph(36, 0x8260));  // the code is in the printer
  EXPECT_TRUE(HasKeyBit(SlotAt(pdev_, first_)->glyphBits, 0x8260));
  const XlFonts fonts = ReadXlFonts(XlJob());
  const auto& chars = fonts.fonts.at("16385").chars;
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].pieces.at(0).code, 36);
  EXPECT_EQ(OnlyPiece(chars[0]), DbcsChar(font, 36));
  EXPECT_EQ(chars[1].pieces.at(0).code, 72);
  EXPECT_EQ(OnlyPiece(chars[1]), DbcsChar(font, 72));
}

TEST_F(XlDbcs, ComponentsGoInsideTheCharacterOnceAFont) {
  HandFont font(fo_);
  // Two composites that share a component.
  unsigned a = 0, b = 0, shared = 0;
  for (unsigned g = 1; g < font.numGlyphs && b == 0; ++g) {
    if (!font.Composite(g)) continue;
    const std::vector<unsigned> parts = font.Components(g);
    if (a == 0) {
      if (parts.size() >= 2 && !font.Outline(parts[0]).empty() && !font.Composite(parts[0])) a = g, shared = parts[0];
    } else if (g != a) {
      for (unsigned p : parts)
        if (p == shared) b = g;
    }
  }
  ASSERT_NE(b, 0u);
  ASSERT_TRUE(Glyph(a, 0x8141));
  ASSERT_TRUE(Glyph(b, 0x8142));
  EXPECT_TRUE(HasKeyBit(SlotAt(pdev_, first_)->componentBits, static_cast<WORD>(shared)));
  const XlFonts fonts = XlJobFonts();
  const auto& chars = fonts.fonts.at("16385").chars;
  ASSERT_EQ(chars.size(), 2u);
  // The first character: itself, then its non-empty components under 65535.
  const auto& first = chars[0].pieces;
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0].code, static_cast<long>(a));
  EXPECT_EQ(first[0].data, DbcsChar(font, a));
  EXPECT_EQ(first[1].code, 65535);
  EXPECT_EQ(first[1].data, DbcsChar(font, shared));
  // The second leaves out the component the font already has.
  for (size_t i = 1; i < chars[1].pieces.size(); ++i) EXPECT_NE(chars[1].pieces[i].data, DbcsChar(font, shared));
  EXPECT_EQ(chars[1].pieces[0].data, DbcsChar(font, b));
}

}  // namespace
