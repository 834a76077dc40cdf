// The text services the band-text replay shares, on hand-made device-font
// lists written at the record's offsets: select strings and the other font
// strings, size values, the Unicode symbol-set walk and the clipping of
// glyph runs.
#include <gtest/gtest.h>

#include <cstring>

#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/text/textout.h"
#include "pclrender/text/textout_impl.h"
#include "tests/pclrender_text/fontquerytest.h"
#include "tests/pclrender_text/texttest.h"

namespace {

void Put16At(Bytes& list, size_t at, unsigned v) {
  list[at] = static_cast<BYTE>(v);
  list[at + 1] = static_cast<BYTE>(v >> 8);
}

class TextServices : public TextOutTest {
 protected:
  void SetUp() override {
    TextOutTest::SetUp();
    OpenModel(0, kPdlPcl5Raster);
    ASSERT_TRUE(DrvStartPage(surface_));
  }
  // Puts `list` in place of the PDEV's device fonts, code pages 1 enabled.
  void UseHandList(const Bytes& list) {
    if (pdev_->pFontList != nullptr) GlobalFree(pdev_->pFontList);
    pdev_->pFontList = GlobalAlloc(GPTR, list.size());
    std::memcpy(pdev_->pFontList, list.data(), list.size());
    PCLDEVMODE dm{};
    dm.charSetMask1 = pdev_->charSetMask1 = 1;
    dm.charSetMask2 = pdev_->charSetMask2 = 0;
    SetDeviceFontFaceCounts(pdev_, &dm);
  }
  // The bytes written into the PDEV's main buffer by `write`.
  template <typename Write>
  std::vector<BYTE> Written(Write write) {
    PCLOUT out;
    BindPdevOutput(pdev_, &out);
    FlushAllSpoolBuffers(&out);
    write(&out);
    return std::vector<BYTE>(pdev_->pbMain, pdev_->pbMain + pdev_->cbMain);
  }
};

TEST_F(TextServices, FontStringsOfEachType) {
  // Record 1 of the TL 1200 is Arden Mono (the records go by face name), a
  // resident font with a select string (Roman-8, fixed pitch, typeface
  // 24582) and no file names.
  struct Row {
    const char* name;
    int type;
    ULONG index;
    DWORD length;
    int result;
    const char* text;
  } rows[] = {
      {"select string as it stands", kFontStringSelect, 0, 80, 1, "\x1B(8U\x1B(s0p0s0b24582T"},
      {"select string cut to the buffer", kFontStringSelect, 0, 6, 1, "\x1B(8U\x1B"},
      {"face name", kFontStringFace, 0, 80, 1, "Arden Mono"},
      {"no metrics file", kFontStringMetrics, 0, 80, 0, ""},
      {"no download file", kFontStringDownload, 0, 80, 0, ""},
      {"index past the list", kFontStringSelect, 1000, 80, 0, ""},
      {"unknown type", 9, 0, 80, 0, ""},
  };
  for (const Row& row : rows) {
    char buffer[80];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(GetFontSelectString(pdev_, buffer, row.length, row.type, row.index, 1200), row.result) << row.name;
    EXPECT_STREQ(buffer, row.text) << row.name;
  }
}

TEST_F(TextServices, SoftFontWithoutSelectStringIsSelectedByItsListId) {
  HandFont soft;
  soft.face = "Soft";
  Bytes list = HandFontList({soft, soft});
  Put16At(list, 1280 + 2, 7);                 // list id of record 1
  Put16At(list, 1280 + 192 + 2, 8);           // list id of record 2
  Put16At(list, 1280 + 192 + 28, 0);          // record 2 has a download file (the face text)
  UseHandList(list);
  const WORD usedBefore = pdev_->wPageFontCount;
  char buffer[80] = {};
  // A variable-pitch scalable font: the height, then the selection by id.
  EXPECT_EQ(GetFontSelectString(pdev_, buffer, sizeof buffer, kFontStringSelect, 0, 1200), 1);
  EXPECT_STREQ(buffer, "\x1B(s12.00V\x1B(07X");
  EXPECT_EQ(pdev_->wPageFontCount, usedBefore + 1);
  // A font with a download file not yet used in the job gets no selection.
  EXPECT_EQ(GetFontSelectString(pdev_, buffer, sizeof buffer, kFontStringSelect, 1, 1200), 0);
  EXPECT_STREQ(buffer, "");
}

TEST_F(TextServices, SizeValuesAreQuarterPointsAndCharactersAnInch) {
  // A hand font of 1000 units an em and an average width of 500 units.
  UseHandList(HandFontList({HandFont{}}));
  struct Row {
    const char* name;
    double scale;  // device pixels a font unit
    int measure;
    LONG value;
  } rows[] = {
      {"100-pixel em at 600 dpi is 12 points", 0.1, kFontSizeHeight, 1200},
      {"11 pixels: 1.32 points round down to 1.25", 0.011, kFontSizeHeight, 125},
      {"13 pixels: 1.56 points round down to 1.50", 0.013, kFontSizeHeight, 150},
      {"14 pixels: 1.68 points round up to 1.75", 0.014, kFontSizeHeight, 175},
      {"50-pixel average width is 12 characters an inch", 0.1, kFontSizePitch, 1200},
  };
  ULONG_PTR id = 0;
  IFIMETRICS* ifi = DrvQueryFont(reinterpret_cast<DHPDEV>(pdev_), 0, 1, &id);
  ASSERT_NE(ifi, nullptr);
  for (const Row& row : rows) {
    const FLOATL s = static_cast<FLOATL>(row.scale);
    XFORML m{s, 0, 0, s, 0, 0};
    FONTOBJ* fo = PlatFontCreateDevice(1, &m, ifi, 600);
    ASSERT_NE(fo, nullptr);
    EXPECT_EQ(DeviceFontSizeValue(pdev_, fo, row.measure), row.value) << row.name;
    EXPECT_EQ(pdev_->aeFontXform[0], s) << row.name;
    PlatFontDelete(fo);
  }
  DrvFree(ifi, id);
}

TEST_F(TextServices, UnicodeFontPrintsThroughTheEligibleSymbolSets) {
  // Both code-page masks 0: every table is eligible.
  HandFont unicode;
  unicode.charSet = 1;
  unicode.mask1 = unicode.mask2 = 0;
  UseHandList(HandFontList({unicode}));
  pdev_->wSymbolSet = 0;
  const std::u16string text = u"A\u0391\u0392A";
  const std::vector<BYTE> bytes = Written([&](PCLOUT* out) {
    WriteCodesThroughSymbolSets(pdev_, out, 1, reinterpret_cast<const WCHAR*>(text.data()),
                                static_cast<ULONG>(text.size()));
  });
  // A in Windows Latin 1; capital alpha and beta are 0xC1 and 0xC2 of
  // Windows Greek, which also holds A at 0x41.
  EXPECT_EQ(bytes, PclBytes("ESC(19U A ESC(9G <xC1> <xC2> A"));
  EXPECT_EQ(pdev_->wSymbolSet, 6u);
}

TEST_F(TextServices, UnicodeFontLeavesOutWhatNoEligibleSetHolds) {
  // Only the Latin 1 code page: the Greek letter has no table.
  HandFont unicode;
  unicode.charSet = 1;
  unicode.mask1 = 0x1;
  UseHandList(HandFontList({unicode}));
  const std::u16string text = u"A\u0391B";
  const std::vector<BYTE> bytes = Written([&](PCLOUT* out) {
    WriteCodesThroughSymbolSets(pdev_, out, 1, reinterpret_cast<const WCHAR*>(text.data()),
                                static_cast<ULONG>(text.size()));
  });
  EXPECT_EQ(bytes, PclBytes("ESC(19U A B"));
  // A record outside the list writes nothing.
  EXPECT_TRUE(Written([&](PCLOUT* out) {
                WriteCodesThroughSymbolSets(pdev_, out, 5, reinterpret_cast<const WCHAR*>(text.data()), 1);
              }).empty());
}

TEST_F(TextServices, SlantedUnicodeTextMovesTheCursorOnByEachCharacter) {
  // A fixed-pitch Unicode record of 1000 units an em, every character 500
  // units wide: 50 pixels at 0.1 pixel a unit.
  HandFont unicode;
  unicode.charSet = 1;
  unicode.pitch = 0x20;
  unicode.mask1 = 0x1;
  UseHandList(HandFontList({unicode}));
  ULONG_PTR id = 0;
  IFIMETRICS* ifi = DrvQueryFont(reinterpret_cast<DHPDEV>(pdev_), 0, 1, &id);
  ASSERT_NE(ifi, nullptr);
  ifis_.push_back(ifi);
  struct Row {
    const char* name;
    float m11, m12, m21, m22;
    std::vector<BYTE> expected;
  } rows[] = {
      // Turned 30 degrees counter-clockwise (no print direction: the printer
      // prints along x): after "A" its cursor stands at 300 + 50, where "B"
      // is placed, so only B's y is sent; C at 500 is moved to.
      {"slanted", 0.0866025f, -0.05f, 0.05f, 0.0866025f,
       PclBytes("ESC*p300X ESC*p400Y ESC(19U A ESC*p371Y B ESC*p500X ESC*p300Y C")},
      // Upright text keeps the position it last sent.
      {"upright", 0.1f, 0, 0, 0.1f,
       PclBytes("ESC*p300X ESC*p400Y ESC(19U A ESC*p350X ESC*p371Y B ESC*p500X ESC*p300Y C")},
  };
  for (const Row& row : rows) {
    XFORML m{row.m11, row.m12, row.m21, row.m22, 0, 0};
    FONTOBJ* fo = PlatFontCreateDevice(1, &m, ifi, 600);
    ASSERT_NE(fo, nullptr) << row.name;
    fonts_.push_back(fo);
    DeviceFontSizeValue(pdev_, fo, kFontSizeHeight);  // makes the transform the current one
    const std::vector<POINTL> line = {{300, 400}, {350, 371}, {500, 300}};
    STROBJ* so = String(fo, u"ABC", Codes(u"ABC"), line);
    ASSERT_NE(so, nullptr) << row.name;
    GLYPHPOS pos[3] = {};
    for (int i = 0; i < 3; ++i) pos[i] = GLYPHPOS{static_cast<HGLYPH>('A' + i), nullptr, line[i]};
    TEXTRUN run{};
    run.wRecord = 1;
    run.fDeviceRequest = 1;
    pdev_->wSymbolSet = 0;
    pdev_->wCursorX = pdev_->wCursorY = 0xFFFF;
    const std::vector<BYTE> bytes = Written([&](PCLOUT* out) {
      EXPECT_EQ(WritePclText(pdev_, out, 3, pos, fo, so, &run, 1, 3), 1) << row.name;
    });
    EXPECT_EQ(bytes, row.expected) << row.name;
  }
}

TEST_F(TextServices, GlyphRunsAreCutAtTheClip) {
  // Fixed pitch: every glyph 500 units, 50 pixels at 0.1; ascender 80 and
  // descender 20 pixels. Five glyphs at x = 100, 150, ..., 300 on y = 500.
  HandFont fixed;
  fixed.pitch = 0x20;
  UseHandList(HandFontList({fixed}));
  ULONG_PTR id = 0;
  IFIMETRICS* ifi = DrvQueryFont(reinterpret_cast<DHPDEV>(pdev_), 0, 1, &id);
  ASSERT_NE(ifi, nullptr);
  struct Row {
    const char* name;
    RECTL clip;
    float m11, m12, m21, m22;
    bool reversed;  // glyphs from x = 300 down to 100
    ULONG first, last;
  } rows[] = {
      {"inside", {0, 0, 1000, 1000}, 0.1f, 0, 0, 0.1f, false, 1, 5},
      {"two start left of the clip", {160, 0, 1000, 1000}, 0.1f, 0, 0, 0.1f, false, 3, 5},
      {"one pixel of slack on the left", {101, 0, 1000, 1000}, 0.1f, 0, 0, 0.1f, false, 1, 5},
      {"the last two end past the right", {0, 0, 280, 1000}, 0.1f, 0, 0, 0.1f, false, 1, 3},
      {"one pixel of slack on the right", {0, 0, 349, 1000}, 0.1f, 0, 0, 0.1f, false, 1, 5},
      {"line below the clip", {0, 600, 1000, 1000}, 0.1f, 0, 0, 0.1f, false, 0, 0},
      {"line above the clip", {0, 0, 1000, 400}, 0.1f, 0, 0, 0.1f, false, 0, 0},
      {"descender reaches the clip", {0, 520, 1000, 1000}, 0.1f, 0, 0, 0.1f, false, 1, 5},
      {"upside down: the right edge starts the run", {0, 0, 260, 1000}, -0.1f, 0, 0, -0.1f, true, 2, 5},
      {"slanted: from the first inside to the next outside", {140, 0, 260, 1000}, 0.07f, -0.07f, 0.07f, 0.07f, false, 2, 4},
  };
  for (const Row& row : rows) {
    GLYPHPOS pos[5] = {};
    for (int i = 0; i < 5; ++i)
      pos[i] = GLYPHPOS{static_cast<HGLYPH>('A' + i), nullptr, POINTL{row.reversed ? 300 - 50 * i : 100 + 50 * i, 500}};
    XFORML m{row.m11, row.m12, row.m21, row.m22, 0, 0};
    FONTOBJ* fo = PlatFontCreateDevice(1, &m, ifi, 600);
    CLIPOBJ* clip = PlatClipCreate(&row.clip, 1);
    TEXTRUN run{};
    run.iFirst = 1, run.iLast = 5;
    ClipGlyphRun(pdev_, clip, pos, 5, fo, nullptr, nullptr, &run);
    EXPECT_EQ(run.iFirst, row.first) << row.name;
    EXPECT_EQ(run.iLast, row.last) << row.name;
    PlatClipDelete(clip);
    PlatFontDelete(fo);
  }
  DrvFree(ifi, id);
}

TEST_F(TextServices, GlyphRunsOnAnNupSheetAreCutWhereThePageIsPrinted) {
  // The fixed-pitch font of the test above: 50 pixels a glyph, ascender 80,
  // descender 20. Two pages a sheet; the page's printable area 2000 x 3000
  // pixels goes into cell 1 at (100, 200), 1000 x 1500 on a sheet whose
  // printable area is 3200 pixels high: x -> x / 2 + 100, y -> y / 2 + 200,
  // and the glyphs 25 pixels wide, ascender 40, descender 10 there.
  HandFont fixed;
  fixed.pitch = 0x20;
  UseHandList(HandFontList({fixed}));
  ULONG_PTR id = 0;
  IFIMETRICS* ifi = DrvQueryFont(reinterpret_cast<DHPDEV>(pdev_), 0, 1, &id);
  ASSERT_NE(ifi, nullptr);
  ifis_.push_back(ifi);
  DWORD cells[8] = {100, 200, 1100, 1700, 1100, 200, 2100, 1700};
  PVOID const keptCells = pdev_->pNupCells;
  const PAGEFORMAT keptPage = pdev_->pfPage, keptSheet = pdev_->pfSheet;
  const WORD keptCellWidth = pdev_->wCellWidth, keptCellHeight = pdev_->wCellHeight;
  pdev_->pNupCells = cells;
  pdev_->bPagesPerSheet = 2;
  pdev_->wNupCellIndex = 1;
  pdev_->pfPage.printableWidth = 2000, pdev_->pfPage.printableLength = 3000;
  pdev_->wCellWidth = 1000, pdev_->wCellHeight = 1500;
  pdev_->pfSheet.printableLength = 3200;
  struct Row {
    const char* name;
    RECTL clip;
    LONG y;
    ULONG first, last;
  } rows[] = {
      {"inside", {0, 0, 1000, 1000}, 500, 1, 5},
      // 150 -> 175 lies one sheet pixel left of 152 -> 176: within the slack.
      {"two page pixels left of the clip", {152, 0, 1000, 1000}, 500, 2, 5},
      // 347 -> 173.5, 174 + 100; the last glyph ends at 250 + 25 = 275.
      {"the last glyph ends a sheet pixel past the right", {0, 0, 347, 1000}, 500, 1, 5},
      {"two page pixels further left", {154, 0, 1000, 1000}, 500, 3, 5},
      // The page's bottom is the sheet's: the line at 1750 (1710 to 1760) is kept.
      {"below a clip that ends at the page's bottom", {0, 0, 1000, 3000}, 3100, 1, 5},
      // 2990 -> 1695; the line at 1745 starts at 1705.
      {"below a clip that ends above it", {0, 0, 1000, 2990}, 3090, 0, 0},
  };
  for (const Row& row : rows) {
    GLYPHPOS pos[5] = {};
    for (int i = 0; i < 5; ++i) pos[i] = GLYPHPOS{static_cast<HGLYPH>('A' + i), nullptr, POINTL{100 + 50 * i, row.y}};
    XFORML m{0.1f, 0, 0, 0.1f, 0, 0};
    FONTOBJ* fo = PlatFontCreateDevice(1, &m, ifi, 600);
    CLIPOBJ* clip = PlatClipCreate(&row.clip, 1);
    TEXTRUN run{};
    run.iFirst = 1, run.iLast = 5;
    ClipGlyphRun(pdev_, clip, pos, 5, fo, nullptr, nullptr, &run);
    EXPECT_EQ(run.iFirst, row.first) << row.name;
    EXPECT_EQ(run.iLast, row.last) << row.name;
    PlatClipDelete(clip);
    PlatFontDelete(fo);
  }
  pdev_->pNupCells = keptCells;
  pdev_->bPagesPerSheet = 1;
  pdev_->pfPage = keptPage, pdev_->pfSheet = keptSheet;
  pdev_->wCellWidth = keptCellWidth, pdev_->wCellHeight = keptCellHeight;
}

TEST_F(TextServices, ClippingCutsTheRectanglesToTheClip) {
  UseHandList(HandFontList({HandFont{}}));
  ULONG_PTR id = 0;
  IFIMETRICS* ifi = DrvQueryFont(reinterpret_cast<DHPDEV>(pdev_), 0, 1, &id);
  XFORML m{0.1f, 0, 0, 0.1f, 0, 0};
  FONTOBJ* fo = PlatFontCreateDevice(1, &m, ifi, 600);
  const RECTL bounds{160, 0, 1000, 800};
  CLIPOBJ* clip = PlatClipCreate(&bounds, 1);
  RECTL opaque{50, 400, 1200, 520};
  RECTL extra[3] = {{50, 510, 400, 515}, {2000, 510, 2100, 515}, {0, 0, 0, 0}};
  TEXTRUN run{};
  ClipGlyphRun(pdev_, clip, nullptr, 0, fo, extra, &opaque, &run);
  EXPECT_EQ(opaque.left, 160);
  EXPECT_EQ(opaque.right, 1000);
  EXPECT_EQ(extra[0].left, 160);
  EXPECT_EQ(extra[0].right, 400);
  // Wholly outside: empty, yet the list still ends only at its own end.
  EXPECT_GE(extra[1].left, extra[1].right);
  EXPECT_NE(extra[1].left | extra[1].top | extra[1].right | extra[1].bottom, 0);
  PlatClipDelete(clip);
  PlatFontDelete(fo);
  DrvFree(ifi, id);
}

}  // namespace
