// Whole PCL 5 text calls in downloaded TrueType fonts, decoded: the first
// font's id and selection, glyphs downloaded under their ranges' codes and
// printed through the ranges' symbol sets, composites with their components,
// every checksum, the GT segment and characters read back by fontTools, a
// second job downloading again, and the printer-memory refusals that print
// the text another way instead of losing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "byteorder.h"
#include "decode_softfont.h"
#include "pclrender/text/ttdownload.h"
#include "platform/fonts.h"
#include "tests/pclrender_text/texttest.h"
#include "ttdltest.h"

namespace {

class TtDownload : public TextOutTest {
 protected:
  void TearDown() override {
    TextOutTest::TearDown();
    for (PlatFace* face : faces_) PlatFaceClose(face);
    faces_.clear();
  }
  // A PCL 5 page of the first test model whose TrueType fonts download as
  // outlines, no device font standing in for them.
  void OpenPage(BYTE memoryTracking = 0) {
    dm_ = MakeTestDevmode(kTestModels[0], kPdlPcl5Raster);
    dm_.memoryTracking = memoryTracking;
    dm_.listPrinterFonts = 1;
    dm_.charSetMask1 = 1;
    dm_.useSubstTable = 0;
    dm_.dmPublic.dmTTOption = DMTT_DOWNLOAD_OUTLINE;
    Open(&dm_, 0);
    ASSERT_TRUE(DrvStartPage(surface_));
  }
  // A font of the face in `bytes` (kept open for the test) of `points`.
  FONTOBJ* FontOf(const FontBytes& bytes, LONG points) {
    PlatFace* face = PlatFaceOpenMemory(bytes, 0);
    if (face == nullptr) return nullptr;
    faces_.push_back(face);
    FONTOBJ* fo = PlatFontCreateFromFace(face, static_cast<FLOATL>(points * pdev_->wResolution / 72.0), FALSE, FALSE,
                                         0, pdev_->wResolution);
    if (fo != nullptr) fonts_.push_back(fo);
    return fo;
  }
  // A page, and a 12-point font of `file` (made by make_font.py) in *fo.
  void OpenWithTestFont(const FontBytes& file, FONTOBJ** fo) {
    ASSERT_FALSE(file.empty()) << "fontTools is needed";
    OpenPage();
    *fo = FontOf(file, 12);
    ASSERT_NE(*fo, nullptr);
  }
  // Draws glyph handles `glyphs` of `fo` 60 pixels apart from (300, 400).
  BOOL DrawGlyphs(FONTOBJ* fo, const std::vector<HGLYPH>& glyphs, const std::u16string& text) {
    return Draw(String(fo, text, glyphs, Row(300, 400, 60, glyphs.size())), fo);
  }
  std::vector<PlatFace*> faces_;
};

PclSoftFonts SoftFonts(const std::vector<BYTE>& job) { return DecodeSoftFonts(job, DecodePcl(job), 600); }

bool HasItem(const std::vector<std::string>& texts, const std::string& item) {
  return std::find(texts.begin(), texts.end(), item) != texts.end();
}

TEST_F(TtDownload, FirstFontIsSoftFont16385SelectedBySizeAndId) {
  OpenPage();
  FONTOBJ* fo = TrueTypeFont("DejaVu Sans", 12);
  ASSERT_NE(fo, nullptr);
  ASSERT_TRUE(Draw(String(fo, u"Tx", {}, Row(300, 400, 50, 2)), fo));
  const std::vector<BYTE> job = Finish();
  const std::vector<std::string> texts = PclTexts(DecodePcl(job));
  const std::vector<std::string> selection = {"ESC(s12.00V", "ESC*c16385D", "ESC(016385X"};
  EXPECT_EQ(From(texts, "ESC(s12.00V", 3), selection);
  const PclSoftFonts fonts = SoftFonts(job);
  EXPECT_TRUE(fonts.faults.empty()) << fonts.faults.front();
  ASSERT_EQ(fonts.fonts.count(16385), 1u);
  const PclSoftFont& font = fonts.fonts.at(16385);
  EXPECT_EQ(font.format, 15);
  EXPECT_TRUE(font.checksumOk);
  EXPECT_EQ(font.segments.count("GT"), 1u);
  // 'T' and 'x' went as class 15 characters under their glyph index + 256.
  EXPECT_EQ(font.chars.size(), 2u);
  for (const auto& [code, c] : font.chars) {
    EXPECT_EQ(code, c.glyphIndex + 256);
    EXPECT_TRUE(c.complete && c.checksumOk) << code;
  }
}

TEST_F(TtDownload, GlyphRangesAreDefinedOnceAndPrintedThroughTheirSymbolSets) {
  FONTOBJ* fo = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWithTestFont(MakeTestFont(""), &fo));
  // Glyph 1 ('A', range 0) and glyph 599 ('Z', range 2), then 'A' again.
  ASSERT_TRUE(DrawGlyphs(fo, {1, 599, 1}, u"AZA"));
  const std::vector<BYTE> job = Finish();
  const std::vector<std::string> texts = PclTexts(DecodePcl(job));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "ESC*c2049R"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "ESC*c2051R"), 1);
  EXPECT_TRUE(HasItem(texts, "ESC(64A"));
  EXPECT_TRUE(HasItem(texts, "ESC(64C"));
  const PclSoftFonts fonts = SoftFonts(job);
  ASSERT_EQ(fonts.fonts.count(16385), 1u);
  const PclSoftFont& font = fonts.fonts.at(16385);
  EXPECT_EQ(font.chars.count(257), 1u);
  EXPECT_EQ(font.chars.count(855), 1u) << "glyph 599 goes under 599 + 256";
  std::vector<long> printed;
  for (const PclSoftPrint& p : fonts.printed) printed.push_back(p.code);
  // 1 mod 224 + 32 = 33; 599 mod 224 + 32 = 183.
  EXPECT_EQ(printed, (std::vector<long>{33, 183, 33}));
}

TEST_F(TtDownload, CompositesSendTheirComponentsEachTime) {
  FONTOBJ* fo = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWithTestFont(MakeTestFont(""), &fo));
  // 'B' is two 'A's; 'C' is a 'B', so it sends B and B's two A's.
  ASSERT_TRUE(DrawGlyphs(fo, {2, 3}, u"BC"));
  const PclSoftFonts fonts = SoftFonts(Finish());
  ASSERT_EQ(fonts.fonts.count(16385), 1u);
  const PclSoftFont& font = fonts.fonts.at(16385);
  EXPECT_EQ(font.chars.count(258), 1u);
  EXPECT_EQ(font.chars.count(259), 1u);
  std::vector<long> components;
  for (const PclSoftChar& c : font.components) {
    components.push_back(c.glyphIndex);
    EXPECT_TRUE(c.checksumOk);
  }
  EXPECT_EQ(components, (std::vector<long>{1, 1, 2, 1, 1}));
  EXPECT_EQ(font.chars.count(257), 0u) << "components are not entered as glyphs";
}

// Reads the GT segment as a font and compares it, and every character the
// job downloaded, with the font file it came from.
constexpr const char* kReadBack = R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.sfnt import calcChecksum
gt = TTFont(sys.argv[1], lazy=True)
orig = TTFont(sys.argv[2])
tags = [t for t in gt.reader.keys()]
want = [t for t in ["cvt ", "fpgm", "gdir", "head", "hhea", "hmtx", "maxp", "prep"] if t == "gdir" or t in orig.reader]
assert sorted(tags) == sorted(want), (tags, want)
for t in tags:
    data = gt.reader[t]
    if t == "gdir":
        assert data == b"", "gdir is empty"
        continue
    assert data == orig.reader[t], t
    assert gt.reader.tables[t].checkSum == calcChecksum(data), t
loca = orig["loca"]
glyf = orig.reader["glyf"]
count = 0
for pair in sys.argv[3:]:
    g, path = pair.split("=")
    g = int(g)
    assert open(path, "rb").read() == glyf[loca[g]:loca[g + 1]], g
    count += 1
print("ok", len(tags), count)
)PY";

TEST_F(TtDownload, GlobalTablesAndGlyphsReadBackByFontTools) {
  OpenPage();
  FONTOBJ* fo = TrueTypeFont("DejaVu Sans", 12);
  ASSERT_NE(fo, nullptr);
  ASSERT_TRUE(Draw(String(fo, u"Ag%", {}, Row(300, 400, 50, 3)), fo));
  const PclSoftFonts fonts = SoftFonts(Finish());
  ASSERT_EQ(fonts.fonts.count(16385), 1u);
  const PclSoftFont& font = fonts.fonts.at(16385);
  ASSERT_EQ(font.segments.count("GT"), 1u);
  std::vector<std::string> args = {WriteTempFile("gt.ttf", font.segments.at("GT")),
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  for (const auto& [code, c] : font.chars)
    args.push_back(std::to_string(c.glyphIndex) + "=" + WriteTempFile("glyph" + std::to_string(code), c.outline));
  std::string output;
  EXPECT_EQ(RunFontToolsScript(kReadBack, args, &output), 0) << output;
  EXPECT_EQ(output, "ok 8 3\n");
}

TEST_F(TtDownload, SecondJobDownloadsTheHeaderAgainUnderTheSameId) {
  OpenPage(1);
  FONTOBJ* fo = TrueTypeFont("DejaVu Sans", 12);
  ASSERT_TRUE(Draw(String(fo, u"T", {}, Row(300, 400, 50, 1)), fo));
  const LONG leftAfterFirst = pdev_->lMemLeft;
  ASSERT_TRUE(DrvEndDoc(surface_, 0));
  const PclSoftFonts first = SoftFonts(Finish());
  NextJob();
  ASSERT_TRUE(DrvStartDoc(surface_, const_cast<LPWSTR>(u"Second"), job_));
  const LONG leftAtStart = pdev_->lMemLeft;
  EXPECT_EQ(SlotAt(pdev_, 0)->chargedBytes, 0u) << "a job start leaves nothing charged";
  ASSERT_TRUE(DrvStartPage(surface_));
  ASSERT_TRUE(Draw(String(fo, u"T", {}, Row(300, 400, 50, 1)), fo));
  const PclSoftFonts second = SoftFonts(Finish());
  ASSERT_EQ(first.fonts.count(16385), 1u);
  ASSERT_EQ(second.fonts.count(16385), 1u);
  EXPECT_EQ(second.fonts.at(16385).header, first.fonts.at(16385).header);
  EXPECT_EQ(second.fonts.at(16385).chars.size(), 1u);
  // The estimate does not drift from one document to the next.
  EXPECT_EQ(pdev_->lMemLeft, leftAfterFirst);
  EXPECT_GT(leftAtStart, leftAfterFirst);
}

TEST_F(TtDownload, GlyphWithoutRoomIsNotMarkedAndPrintsAnotherWay) {
  FONTOBJ* fo = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWithTestFont(MakeTestFont(""), &fo));
  pdev_->memoryTracking = 1;
  // Room for the 1528-byte header and its reserve, not for glyph 599 too.
  pdev_->lMemLeft = 1528 + 50000 + 10;
  ASSERT_TRUE(DrawGlyphs(fo, {599}, u"Z"));
  const int slot = FindDownloadSlot(pdev_, fo, TRUE);
  ASSERT_GE(slot, 0);
  EXPECT_FALSE(HasKeyBit(SlotAt(pdev_, slot)->glyphBits, 599)) << "a refused glyph is not marked as sent";
  EXPECT_EQ(pdev_->lMemLeft, 50010) << "only the header was charged";
  // Once there is room the same glyph goes to the printer.
  pdev_->lMemLeft = 1000000;
  ASSERT_TRUE(DrawGlyphs(fo, {599}, u"Z"));
  EXPECT_TRUE(HasKeyBit(SlotAt(pdev_, slot)->glyphBits, 599));
  const PclSoftFonts fonts = SoftFonts(Finish());
  ASSERT_EQ(fonts.fonts.count(16385), 1u);
  EXPECT_EQ(fonts.fonts.at(16385).chars.count(855), 1u);
  // The refused call printed nothing in the soft font: it went into the band.
  EXPECT_EQ(fonts.printed.size(), 1u);
}

TEST_F(TtDownload, HeaderWithoutRoomLeavesTheFontUnselected) {
  FONTOBJ* fo = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWithTestFont(MakeTestFont(""), &fo));
  pdev_->memoryTracking = 1;
  pdev_->lMemLeft = 1528 + 49999;
  ASSERT_TRUE(DrawGlyphs(fo, {1}, u"A"));
  EXPECT_EQ(pdev_->wSelSoftFont, 0xFFFF);
  const PclSoftFonts fonts = SoftFonts(Finish());
  EXPECT_TRUE(fonts.fonts.empty());
  EXPECT_TRUE(fonts.printed.empty());
}

// The font file with the loca entry of glyph `glyph` read as the test sees it.
size_t GlyphOffset(const FontBytes& file, uint16_t glyph) {
  TTFACE face;
  if (!TtOpenFace(file, 0, &face)) return 0;
  const size_t loca = face.tables[kTtLoca].offset, glyf = face.tables[kTtGlyf].offset;
  return glyf + 2u * Get16Be(file.data() + loca + 2 * glyph);
}

TEST_F(TtDownload, CompositeThatUsesItselfIsRefusedNotFollowed) {
  FontBytes file = MakeTestFont("");
  ASSERT_FALSE(file.empty()) << "fontTools is needed";
  // 'C' (glyph 3) is one component, glyph 2 at bytes 12-13 of its outline: make it 3.
  const size_t c = GlyphOffset(file, 3);
  ASSERT_EQ(file[c], 0xFF);
  ASSERT_EQ(Get16Be(file.data() + c + 12), 2);
  file[c + 13] = 3;
  FONTOBJ* fo = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWithTestFont(file, &fo));
  ASSERT_TRUE(DrawGlyphs(fo, {3, 1}, u"CA"));
  const PclSoftFonts fonts = SoftFonts(Finish());
  ASSERT_EQ(fonts.fonts.count(16385), 1u);
  EXPECT_EQ(fonts.fonts.at(16385).chars.count(259), 0u);
  EXPECT_TRUE(fonts.fonts.at(16385).components.empty());
}

TEST_F(TtDownload, ResetClearsWhatThePrinterHoldsAndKeepsIds) {
  OpenPage();
  FONTOBJ* fo = TrueTypeFont("DejaVu Sans", 12);
  ASSERT_TRUE(Draw(String(fo, u"T", {}, Row(300, 400, 50, 1)), fo));
  DLFONTSLOT* slot = SlotAt(pdev_, 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_NE(slot->lastUsePage, 0);
  EXPECT_NE(slot->chargedBytes, 0u);
  PVOID tables = slot->tables;
  ResetDownloadFontTable(pdev_);
  slot = SlotAt(pdev_, 0);
  EXPECT_EQ(slot->lastUsePage, 0);
  EXPECT_EQ(slot->inUse, 0u);
  EXPECT_EQ(slot->chargedBytes, 0u);
  EXPECT_EQ(slot->fontId, 16385);
  EXPECT_EQ(slot->tables, tables);
  EXPECT_EQ(pdev_->wLruHead, 0xFFFF);
  EXPECT_TRUE(std::all_of(std::begin(slot->glyphBits), std::end(slot->glyphBits), [](BYTE b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(std::begin(pdev_->abFontState), std::end(pdev_->abFontState), [](BYTE b) { return b == 0; }));
}

}  // namespace

namespace {

// A double-byte string given as glyph indices gets its characters back from
// the font's cmap, or a refusal when one index has no character.
TEST_F(TtDownload, GlyphIndicesBecomeCharacterCodes) {
  FONTOBJ* fo = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWithTestFont(MakeTestFont(""), &fo));
  STROBJ* so = String(fo, u"\x0001\x0002\x0257", {1, 2, 599}, Row(300, 400, 60, 3));
  ASSERT_NE(so, nullptr);
  ASSERT_TRUE(GlyphIndicesToCodes(fo, so));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(so->pwszOrg), 3), u"ABZ");
  STROBJ* unmapped = String(fo, u"\x0005", {5}, Row(300, 400, 60, 1));
  ASSERT_NE(unmapped, nullptr);
  EXPECT_FALSE(GlyphIndicesToCodes(fo, unmapped)) << "glyph 5 has no character";
}

}  // namespace
