// The face mapping and table readers the font queries and the text writers
// share: face numbers to records and symbol sets (with a face counted for a
// code page no symbol set stands for), the code-range readers, the alias
// lengths and IntHypot.
#include "pclrender/text/fontquery.h"
#include "tests/pclrender_text/fontquerytest.h"

namespace {

TEST_F(FontQueryTest, FacesMapToRecordsAndSymbolSets) {
  HandFont latin, wide, symbol;
  latin.face = "A Latin";
  latin.mask1 = 0x3;  // Latin 1 and 2
  wide.face = "B Wide";
  wide.mask1 = 0x23;  // and bit 5, which no symbol set stands for
  symbol.face = "C Symbol";
  symbol.signature = false;
  PDEV* pdev = EnableFonts(0, 0x1);
  ASSERT_NE(pdev, nullptr);
  UseList(pdev, HandFontList({latin, wide, symbol}), 0x23);
  ASSERT_EQ(CountDeviceFontFaces(pdev, 3), 2u + 3u + 1u);
  EXPECT_EQ(CountDeviceFontFaces(pdev, 1), 2u);
  struct Row {
    ULONG face, record;
    WORD set;
  } rows[] = {{1, 1, 0}, {2, 1, 1}, {3, 2, 0}, {4, 2, 1}, {5, 2, kFaceOwnEncoding}, {6, 3, kFaceOwnEncoding},
              {7, 1, kFaceOwnEncoding}};
  for (const Row& row : rows) {
    EXPECT_EQ(FaceToFontRecord(pdev, row.face, 3), row.record) << row.face;
    if (row.face <= 6) {
      EXPECT_EQ(FaceSymbolSet(pdev, row.face, row.record), row.set) << row.face;
    }
  }
  EXPECT_EQ(FaceName(pdev, 5), u"B Wide");
  EXPECT_EQ(FaceName(pdev, 6), u"C Symbol");
  Disable(pdev);
}

TEST_F(FontQueryTest, RangeReadersAndWidths) {
  // Segments 0x41-0x43 (entries 1-3) and 0x391-0x392 (4-5), then 0xFFFF.
  HandFont f;
  f.rangeEnds = {0x43, 0x392, 0xFFFF};
  f.rangeStarts = {0x41, 0x391, 0xFFFF};
  f.rangeDeltas = {static_cast<WORD>(1 - 0x41), static_cast<WORD>(4 - 0x391), 1};
  const Bytes list = HandFontList({f});
  const size_t tables = 1280 + 192 + Le32(list.data(), 8);
  const BYTE* t = list.data() + tables + Le32(list.data(), 1280 + 48);
  const size_t size = 30 + 6 * 3;
  const BYTE widths[] = {10, 0, 20, 0, 30, 0, 40, 0, 50, 0, 60, 0};
  EXPECT_EQ(RangeSegments(t, size), 3u);
  EXPECT_EQ(RangeSegments(t, size - 1), 0u);
  EXPECT_EQ(FirstRangeCode(t, size), 0x41u);
  EXPECT_EQ(LastRangeCode(t, size), 0x392u);
  const WORD codes[][2] = {{0x41, 20}, {0x43, 40}, {0x391, 50}, {0x392, 60}, {0x40, 10}, {0x100, 10}, {0x393, 10}};
  for (const auto& c : codes) EXPECT_EQ(LookupRangeWidth(t, size, widths, 6, c[0]), c[1]) << std::hex << c[0];
  // An entry past the width table has no width.
  EXPECT_EQ(LookupRangeWidth(t, size, widths, 5, 0x392), 0u);
}

TEST(FontFaces, IntHypotRoundsUp) {
  struct Row {
    LONG x, y, length;
  } rows[] = {{3, 4, 5}, {-3, -4, 5}, {1, 1, 2}, {0, 0, 0}, {0, -7, 7}, {4096, 0, 4096}, {46341, 46341, 65537},
              {2000000000, 0, 2000000000}};
  for (const Row& row : rows) EXPECT_EQ(IntHypot(row.x, row.y), row.length) << row.x << "," << row.y;
}

TEST(FontFaces, AliasLengthsCountTheFinalNul) {
  // "Tms Rmn" 8, "Times Roman" 12, "Times" 6, "TmsRmn" 7, "Varitimes" 10,
  // "Dutch" 6, "MS Serif" 9, "CG Times" 9, and one more NUL.
  EXPECT_EQ(GetTypefaceAliases("CG Times", nullptr), 68u);
  EXPECT_EQ(GetTypefaceAliases("Times New", nullptr), 17u);
  EXPECT_EQ(GetTypefaceAliases("Times New Roman", nullptr), 0u);
  EXPECT_EQ(GetTypefaceAliases(nullptr, nullptr), 0u);
  WCHAR out[20];
  ASSERT_EQ(GetTypefaceAliases("CG Omega", out), 17u);
  EXPECT_EQ(std::u16string(out, 17), std::u16string(u"Optima\0CG Omega\0\0", 17));
}

}  // namespace
