// TrueType fonts downloaded as PCL XL TrueType fonts: the header and the
// characters of a real font, worked out here from the font file's own bytes;
// composite components; the sub-fonts of glyph ids over 223; the run codes;
// the memory budget and reuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ttxltest.h"

namespace {

using Bytes8 = std::vector<uint8_t>;

class XlTrueType : public TtxlTest {
 protected:
  void SetUp() override {
    TtxlTest::SetUp();
    OpenXlOutlineFont(false);
  }
  // The sub-font step for glyph index `glyph` given as a handle.
  BOOL Glyph(unsigned glyph, WORD* code = nullptr) {
    WORD out = 0;
    const BOOL ok = DownloadSubFontGlyph(pdev_, Out(), fo_, first_, TRUE, FALSE, glyph, 0, FALSE, nullptr, &out);
    if (code != nullptr) *code = out;
    return ok;
  }
};



// The class 0 character of `glyph`: format 1, class 0, n + 4, the glyph
// index, then the outline.
Bytes8 SingleByteChar(const HandFont& font, unsigned glyph) {
  const auto outline = font.Outline(glyph);
  Bytes8 want = {1, 0};
  AppendBe16(want, static_cast<unsigned>(outline.size() + 4));
  AppendBe16(want, glyph);
  want.insert(want.end(), outline.begin(), outline.end());
  return want;
}

// The global tables of a single-byte header, present ones in this order.
const char* const kGlobalTags[] = {"cvt ", "fpgm", "head", "hhea", "hmtx", "maxp", "prep"};

size_t Padded(size_t n) { return (n + 3) / 4 * 4; }

// The directory entries ("gdir" among them) and padded table bytes of the
// global data of a single-byte header.
void GlobalSizes(const HandFont& font, size_t* entries, size_t* tableBytes) {
  *entries = 1, *tableBytes = 0;
  for (const char* tag : kGlobalTags) {
    if (!font.Has(tag)) continue;
    ++*entries;
    *tableBytes += Padded(font.tables.at(tag).size());
  }
}

// The header: 8 bytes, the "GT" segment header, offset table, directory and
// tables, the null segment.
size_t HeaderSize(const HandFont& font) {
  size_t entries, tableBytes;
  GlobalSizes(font, &entries, &tableBytes);
  return 32 + 16 * entries + tableBytes;
}

TEST_F(XlTrueType, HeaderIsFormatZeroWithTheGlobalTablesOfTheFile) {
  WORD code = 0;
  ASSERT_TRUE(Glyph(36, &code));
  EXPECT_EQ(code, 36);
  HandFont font(fo_);
  ASSERT_TRUE(font.Has("glyf"));
  XlDecoded job;
  const XlFonts fonts = XlJobFonts(&job);
  ASSERT_EQ(fonts.order, std::vector<std::string>{"16385"});
  const XlFontDownload& f = fonts.fonts.at("16385");
  EXPECT_EQ(f.format, 0);
  ASSERT_EQ(f.headerPieces.size(), 1u);
  // "gdir" is an entry of its own without data.
  size_t entries, tableBytes;
  GlobalSizes(font, &entries, &tableBytes);
  const size_t gt = 12 + 16 * entries + tableBytes;
  ASSERT_EQ(f.header.size(), 32 + 16 * entries + tableBytes);
  Bytes8 start = {0, 0, 0x02, 0x75, 1, 0};
  AppendBe16(start, font.numGlyphs);
  start.push_back('G');
  start.push_back('T');
  AppendBe32(start, gt);
  EXPECT_EQ(Bytes8(f.header.begin(), f.header.begin() + 14), start);
  const Bytes8 null = {0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(Bytes8(f.header.end() - 6, f.header.end()), null);
  // The directory names the tables in tag order; their bytes follow it as
  // the file holds them, each padded to 4 bytes.
  const size_t dir = 14;
  EXPECT_EQ(Be16(f.header, dir + 4), entries);
  size_t at = dir + 12 + 16 * entries;
  std::vector<std::string> tags;
  for (size_t i = 0; i < entries; ++i)
    tags.emplace_back(reinterpret_cast<const char*>(f.header.data() + dir + 12 + 16 * i), 4);
  for (const std::string& tag : tags) {
    if (tag == "gdir") continue;
    const auto table = font.tables.at(tag);
    if (tag != "head") {
      EXPECT_TRUE(std::equal(table.begin(), table.end(), f.header.begin() + static_cast<long>(at))) << tag;
    }
    at += Padded(table.size());
  }
  EXPECT_EQ(at, f.header.size() - 6);
}

TEST_F(XlTrueType, CharactersCarryTheOutlinesOfTheFile) {
  HandFont font(fo_);
  // Three simple glyphs of the first sub-font.
  for (unsigned g : {36u, 72u, 81u}) ASSERT_TRUE(Glyph(g));
  XlDecoded job;
  const XlFonts fonts = XlJobFonts(&job);
  const auto& chars = fonts.fonts.at("16385").chars;
  ASSERT_EQ(chars.size(), 3u);
  const unsigned glyphs[] = {36, 72, 81};
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(chars[i].pieces.size(), 1u);
    EXPECT_EQ(chars[i].pieces[0].code, static_cast<long>(glyphs[i] + 32)) << glyphs[i];
    EXPECT_EQ(chars[i].pieces[0].data, SingleByteChar(font, glyphs[i])) << glyphs[i];
  }
  // Every character names the font: FontName, BeginChar, CharCode,
  // CharDataSize, ReadChar and the data, EndChar.
  const std::vector<std::string> texts = XlTexts(job);
  auto begin = std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("BeginChar") == 0; });
  ASSERT_NE(begin, texts.end());
  EXPECT_EQ(*begin, "BeginChar FontName=ubyte_array(49,54,51,56,53)");
}

TEST_F(XlTrueType, CharacterMapGlyphOfTheCharacterCode) {
  STROBJ* so = String(fo_, u"H", {}, {});
  ASSERT_NE(so, nullptr);
  const HGLYPH engineGlyph = FirstGlyph(so);
  ASSERT_NE(engineGlyph, 0u);
  WORD code = 0;
  // The handle is the character: the font's "cmap" gives the glyph.
  ASSERT_TRUE(DownloadSubFontGlyph(pdev_, Out(), fo_, first_, TRUE, FALSE, u'H', u'H', FALSE, nullptr, &code));
  EXPECT_EQ(code, engineGlyph);
  EXPECT_NE(code, u'H');
}

TEST_F(XlTrueType, CompositeGlyphSendsItsComponentsUnderCode65535) {
  HandFont font(fo_);
  unsigned composite = 0;
  for (unsigned g = 1; g < font.numGlyphs && composite == 0; ++g)
    if (font.Composite(g) && font.Components(g).size() >= 2) composite = g;
  ASSERT_NE(composite, 0u);
  ASSERT_TRUE(Glyph(composite));
  ASSERT_TRUE(Glyph(composite));  // the code is in the printer: nothing again
  // The expected order: the glyph, then each non-empty component (nested ones
  // after their composite).
  std::vector<unsigned> want;
  std::function<void(unsigned)> walk = [&](unsigned g) {
    for (unsigned c : font.Components(g)) {
      if (font.Outline(c).empty()) continue;
      want.push_back(c);
      if (font.Composite(c)) walk(c);
    }
  };
  walk(composite);
  const XlFonts fonts = ReadXlFonts(XlJob());
  // The first slot claims the composite's sub-font; its components go with it.
  ASSERT_EQ(fonts.order, std::vector<std::string>{"16385"});
  const auto& chars = fonts.fonts.at("16385").chars;
  ASSERT_EQ(chars.size(), 1 + want.size());
  EXPECT_EQ(chars[0].pieces.at(0).code, static_cast<long>(composite % 224 + 32));
  EXPECT_EQ(OnlyPiece(chars[0]), SingleByteChar(font, composite));
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(chars[1 + i].pieces.at(0).code, 65535) << want[i];
    EXPECT_EQ(OnlyPiece(chars[1 + i]), SingleByteChar(font, want[i])) << want[i];
  }
}

TEST_F(XlTrueType, GlyphOver223GoesToASecondSubFontWithItsOwnHeader) {
  HandFont font(fo_);
  ASSERT_GT(font.numGlyphs, 300u);
  WORD code = 0;
  ASSERT_TRUE(Glyph(36));
  ASSERT_TRUE(Glyph(300, &code));
  EXPECT_EQ(code, 300);
  DLFONTSLOT* first = SlotAt(pdev_, first_);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->subFont, 1);
  const int second = first->chainNext;
  ASSERT_NE(second, first_);
  EXPECT_EQ(SlotAt(pdev_, second)->subFont, 2);
  EXPECT_EQ(SlotAt(pdev_, second)->chainNext, first_);
  EXPECT_EQ(SlotAt(pdev_, second)->fontId, 16386);
  const XlFonts fonts = XlJobFonts();
  ASSERT_EQ(fonts.order, (std::vector<std::string>{"16385", "16386"}));
  EXPECT_EQ(fonts.fonts.at("16386").header, fonts.fonts.at("16385").header);
  const auto& chars = fonts.fonts.at("16386").chars;
  ASSERT_GE(chars.size(), 1u);
  // 300 mod 224 + 32; the components of a composite under 65535 after it.
  EXPECT_EQ(chars[0].pieces.at(0).code, 108);
  EXPECT_EQ(OnlyPiece(chars[0]), SingleByteChar(font, 300));
  for (size_t i = 1; i < chars.size(); ++i) EXPECT_EQ(chars[i].pieces.at(0).code, 65535);
  EXPECT_EQ(chars.size() > 1, font.Composite(300));
}

TEST_F(XlTrueType, RunCodesStopAtTheNextSubFont) {
  for (unsigned g : {10u, 20u, 300u}) ASSERT_TRUE(Glyph(g));
  const WORD run[] = {10, 20, 300, 5};
  BYTE codes[4] = {};
  pdev_->wSelSoftFont = 0xFFFF;
  Finish();
  NextJob();
  EXPECT_EQ(XlGlyphRunCodes(pdev_, codes, run, 4, fo_), 2u);
  EXPECT_EQ(codes[0], 42);
  EXPECT_EQ(codes[1], 52);
  EXPECT_EQ(pdev_->wSelSoftFont, 16385);
  EXPECT_EQ(XlGlyphRunCodes(pdev_, codes, run + 2, 2, fo_), 1u);
  EXPECT_EQ(codes[0], 108);
  EXPECT_EQ(pdev_->wSelSoftFont, 16386);
  // A sub-font the ring has no slot for yet gives no codes.
  const WORD far[] = {700};
  EXPECT_EQ(XlGlyphRunCodes(pdev_, codes, far, 1, fo_), 0u);
  // Nothing is sent for the selection.
  EXPECT_TRUE(Finish().empty());
}

TEST_F(XlTrueType, EmptyGlyphSendsNoCharacterButIsMarked) {
  HandFont font(fo_);
  STROBJ* so = String(fo_, u" ", {}, {});
  ASSERT_NE(so, nullptr);
  const unsigned space = FirstGlyph(so);
  ASSERT_TRUE(font.Outline(space).empty());
  ASSERT_TRUE(Glyph(space));
  const BYTE k = static_cast<BYTE>(space % 224 + 32);
  EXPECT_NE(SlotAt(pdev_, first_)->codeBits[k / 16] & (1u << (k % 16)), 0);
  const XlDecoded job = XlJob();
  const std::vector<std::string> texts = XlTexts(job);
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("BeginChar") == 0; }),
            0);
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("EndChar") == 0; }), 0);
}

// The memory budget and the reuse of what the printer holds.
struct BudgetCase {
  const char* name;
  bool shortOfRoom;    // memory left one byte short of the header and its reserve
  bool fontList;       // the PDEV has a device-font list
  bool tracking;
  bool oldFont;        // another font of an earlier page is in the printer
  int glyphs;          // downloads of glyph 36 (a second one sends nothing)
  BOOL result;
  size_t headers, chars;
  bool marked;
  const char* removed;  // font deleted for room, "" for none
};

class XlBudget : public XlTrueType, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(XlBudget, HeaderAndGlyphAreChargedOrRefused) {
  const BudgetCase& c = GetParam();
  HandFont font(fo_);
  const size_t glyphBytes = font.Outline(36).size();
  if (c.oldFont) {
    // Font 16386 sent on page 1 and not used since.
    FONTOBJ* old = TrueTypeFont("DejaVu Serif", 12);
    const int slot = FirstSlot(old, TRUE);
    WORD code = 0;
    ASSERT_TRUE(DownloadSubFontGlyph(pdev_, Out(), old, slot, TRUE, FALSE, 36, 0, FALSE, nullptr, &code));
    SlotAt(pdev_, slot)->inUse = 0;
    pdev_->wPageCount = 2;
  }
  PVOID list = pdev_->pFontList;
  if (!c.fontList) pdev_->pFontList = nullptr;
  pdev_->memoryTracking = c.tracking ? 1 : 0;
  if (c.shortOfRoom) pdev_->lMemLeft = static_cast<LONG>(HeaderSize(font) + 50000 - 1);
  const LONG before = pdev_->lMemLeft;
  BOOL result = TRUE;
  for (int i = 0; i < c.glyphs; ++i) result = Glyph(36) && result;
  const LONG after = pdev_->lMemLeft;
  pdev_->pFontList = list;
  EXPECT_EQ(result, c.result) << c.name;
  const DLFONTSLOT* slot = SlotAt(pdev_, first_);
  EXPECT_EQ((slot->codeBits[(36 + 32) / 16] & (1u << ((36 + 32) % 16))) != 0, c.marked) << c.name;
  const XlFonts fonts = XlJobFonts();
  const size_t headers = fonts.fonts.count("16385");
  EXPECT_EQ(headers, c.headers) << c.name;
  EXPECT_EQ(headers != 0 ? fonts.fonts.at("16385").chars.size() : 0u, c.chars) << c.name;
  if (c.removed[0] != 0) {
    EXPECT_EQ(fonts.removed, std::vector<std::string>{c.removed}) << c.name;
  } else {
    EXPECT_TRUE(fonts.removed.empty()) << c.name;
  }
  if (headers != 0) {
    const DWORD header = static_cast<DWORD>(fonts.fonts.at("16385").header.size());
    const DWORD charged = header + (c.chars != 0 ? static_cast<DWORD>(glyphBytes) : 0);
    EXPECT_EQ(slot->chargedBytes, charged) << c.name;
    if (!c.oldFont) {
      EXPECT_EQ(before - after, c.tracking ? static_cast<LONG>(charged) : 0) << c.name;
    }
  } else {
    EXPECT_EQ(pdev_->wSelSoftFont, 0xFFFF) << c.name;
    EXPECT_EQ(pdev_->wLastFontIdD, 0xFFFF) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XlBudget,
    ::testing::Values(
        BudgetCase{"Room", false, true, true, false, 1, TRUE, 1, 1, true, ""},
        BudgetCase{"SecondTimeNothingMore", false, true, true, false, 2, TRUE, 1, 1, true, ""},
        BudgetCase{"TrackingOffChargesTheSlotOnly", false, true, false, false, 1, TRUE, 1, 1, true, ""},
        BudgetCase{"NoRoomNoListNoHeader", true, false, true, false, 1, FALSE, 0, 0, false, ""},
        BudgetCase{"NoRoomListButNothingToDelete", true, true, true, false, 1, FALSE, 0, 0, false, ""},
        BudgetCase{"OldFontDeletedForRoom", true, true, true, true, 1, TRUE, 1, 1, true, "16386"}),
    [](const ::testing::TestParamInfo<BudgetCase>& i) { return std::string(i.param.name); });

TEST_F(XlTrueType, GlyphRefusedForRoomIsNotMarkedAndGoesLater) {
  ASSERT_TRUE(Glyph(36));
  HandFont font(fo_);
  const size_t n = font.Outline(72).size();
  ASSERT_GT(n, 0u);
  PVOID list = pdev_->pFontList;
  pdev_->pFontList = nullptr;
  pdev_->lMemLeft = static_cast<LONG>(50000 + n - 1);
  EXPECT_FALSE(Glyph(72));
  const BYTE k = 72 + 32;
  EXPECT_EQ(SlotAt(pdev_, first_)->codeBits[k / 16] & (1u << (k % 16)), 0);
  pdev_->lMemLeft = static_cast<LONG>(50000 + n);
  EXPECT_TRUE(Glyph(72));
  EXPECT_NE(SlotAt(pdev_, first_)->codeBits[k / 16] & (1u << (k % 16)), 0);
  pdev_->pFontList = list;
  const XlFonts fonts = ReadXlFonts(XlJob());
  const auto& chars = fonts.fonts.at("16385").chars;
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(OnlyPiece(chars[1]), SingleByteChar(font, 72));
}

TEST_F(XlTrueType, SelectionOfTheSelectedFontSendsNothing) {
  ASSERT_TRUE(SelectXlTrueTypeFont(pdev_, Out(), fo_, first_));
  EXPECT_EQ(pdev_->wSelSoftFont, 16385);
  const size_t sent = Finish().size();
  NextJob();
  ASSERT_TRUE(SelectXlTrueTypeFont(pdev_, Out(), fo_, first_));
  EXPECT_TRUE(Finish().empty());
  EXPECT_GT(sent, 0u);
}

}  // namespace
