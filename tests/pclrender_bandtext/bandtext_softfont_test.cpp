// Kept strings replayed after the band as PCL bitmap soft fonts: the font
// header and character bytes at their offsets, the ids and 224-glyph blocks,
// glyph data in pieces, and the printed text decoded and drawn, pixel for
// pixel the engine's own text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "bandtexttest.h"
#include "decode_pcl.h"
#include "pclrender/text/bandtext_slots.h"

namespace {

using BandTextSoftFont = BandTextTest;

// A missing item gives list.size(), not an error, so a caller has to compare the result with the
// size before trusting it. The start `from` must not pass the end of the list.
size_t IndexOf(const std::vector<std::string>& list, const std::string& item, size_t from = 0) {
  auto it = std::find(list.begin() + static_cast<long>(from), list.end(), item);
  return static_cast<size_t>(it - list.begin());
}

std::vector<std::string> JobEscapes(const std::vector<BYTE>& job) { return PclEscapes(DecodePcl(job)); }

// The string is printed two ways, once decoded from the finished job and once by the engine, and
// the pages must match pixel for pixel. The replay also has to empty the record list, and the
// decoder must see one printed character for each glyph of the string.
TEST_F(BandTextSoftFont, StringPrintsInASoftFontAsTheEngineDrawsIt) {
  TestString s("DejaVu Sans", 60, u"Hamburgefonstiv, 1234!", POINTL{120, 300});
  ASSERT_NE(s.str, nullptr);
  ASSERT_TRUE(Keep(s));
  ASSERT_TRUE(PlayBandTextRecords(pdev_));
  EXPECT_TRUE(Records().empty());
  const std::vector<BYTE> job = Finish();
  const long width = 1200, height = 500;
  PclSoftFonts fonts;
  const PclPageImage printed = SoftFontPage(job, width, height, &fonts);
  const PclPageImage engine = EnginePage(s, width, height);
  const std::vector<std::string> diff = DiffPclPages(engine, printed);
  EXPECT_TRUE(diff.empty()) << diff.front();
  ASSERT_EQ(fonts.fonts.size(), 1u);
  EXPECT_EQ(fonts.fonts.begin()->first, 16385);
  EXPECT_EQ(fonts.printed.size(), s.str->cGlyphs);
}

TEST_F(BandTextSoftFont, FontHeaderIsFormat20AtItsOffsets) {
  TestString s("DejaVu Sans", 60, u"Header", POINTL{120, 300});
  ASSERT_TRUE(Keep(s));
  // The entry's lengths, read as its bytes lie.
  const BYTE* f = Fonts().at(0);
  // These lengths are copied out before the replay, but the face name at f + 44 is read after it,
  // so the test depends on the font entry outliving PlayBandTextRecords and Finish.
  const uint16_t ascender = At16(f, 4), maxAdvance = At16(f, 6), descender = At16(f, 8);
  const uint16_t advance = At16(f, 10), em = At16(f, 12);
  ASSERT_TRUE(PlayBandTextRecords(pdev_));
  const std::vector<BYTE> job = Finish();
  const PclSoftFonts fonts = DecodeSoftFonts(job, DecodePcl(job), 600);
  ASSERT_EQ(fonts.fonts.count(16385), 1u);
  const Bytes& h = fonts.fonts.at(16385).header;
  ASSERT_EQ(h.size(), 68u);
  BYTE want[68] = {};
  // PCL header fields are big-endian while the kept entry is little-endian, so each word is stored
  // high byte first: 629 becomes 0x02, 0x75. Bits above the low 16 are dropped.
  auto be = [&](size_t at, unsigned v) {
    want[at] = static_cast<BYTE>(v >> 8);
    want[at + 1] = static_cast<BYTE>(v);
  };
  be(0, 68);
  want[2] = 20;  // resolution-specified bitmap
  want[3] = 2;   // 256 codes
  be(6, ascender);
  be(8, maxAdvance);
  be(10, ascender + descender);
  want[13] = 1;  // proportional
  be(14, 629);   // 19U
  // The pitch is in quarter dots, hence the factor of four.
  be(16, advance * 4u);
  // The em goes from pixels at 600 dpi to whole points before it is scaled: 60 pixels are 7.2
  // points, rounded to 7, so the next two fields are 28 and 21. Scaling first and rounding
  // afterwards would give other values.
  const unsigned points = static_cast<unsigned>(MulDiv(em, 72, 600));
  be(18, points * 4);
  be(20, points * 3);
  want[25] = 254;
  be(38, 255);
  std::memcpy(want + 48, f + 44, 16);
  be(64, 600);
  be(66, 600);
  // All 68 bytes are compared, so a byte not set above has to be zero in the header that was sent.
  for (size_t i = 0; i < 68; ++i) EXPECT_EQ(h[i], want[i]) << "header byte " << i;
  // Announced, sent and selected in that order.
  const std::vector<std::string> e = JobEscapes(job);
  // The three comparisons also prove that each escape is there: a missing one would have the index
  // e.size(), and the last check demands that even the largest index is below it.
  const size_t id = IndexOf(e, "ESC*c16385D"), header = IndexOf(e, "ESC)s68W"), select = IndexOf(e, "ESC(016385X");
  EXPECT_LT(id, header);
  EXPECT_LT(header, select);
  EXPECT_LT(select, e.size());
}

// The handles cover both blocks. Handle 68 is code 100 of font 16385, and 300 is code 300 % 224 +
// 32 = 108 of font 16386, as 300 / 224 is 1.
TEST_F(BandTextSoftFont, CharactersAreFormat4Class1WithTheGlyphsMetrics) {
  TestString s("Liberation Serif", 80, {68, 72, 300}, {{100, 300}, {160, 300}, {230, 300}});
  ASSERT_TRUE(Keep(s));
  ASSERT_TRUE(PlayBandTextRecords(pdev_));
  const std::vector<BYTE> job = Finish();
  const PclDecoded decoded = DecodePcl(job);
  const PclSoftFonts fonts = DecodeSoftFonts(job, decoded, 600);
  // The first character's descriptor bytes as sent.
  const PclItem* first = nullptr;
  // The same prefix also starts escapes that select font attributes, so the final W is what marks
  // character data.
  for (const PclItem& item : decoded.items)
    if (item.text.rfind("ESC(s", 0) == 0 && item.text.back() == 'W' && first == nullptr) first = &item;
  ASSERT_NE(first, nullptr);
  for (HGLYPH hg : {68u, 72u, 300u}) {
    SCOPED_TRACE(hg);
    const long code = static_cast<long>(hg % 224 + 32);
    const long id = static_cast<long>(16385 + hg / 224);
    ASSERT_EQ(fonts.fonts.count(id), 1u);
    ASSERT_EQ(fonts.fonts.at(id).chars.count(code), 1u);
    const PclSoftChar& c = fonts.fonts.at(id).chars.at(code);
    PVOID data = nullptr;
    HGLYPH h = hg;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(s.font, FO_GLYPHBITS, 1, &h, &data), 1u);
    const GLYPHDATA* gd = static_cast<const GLYPHDATA*>(data);
    const GLYPHBITS* gb = gd->gdf.pgb;
    EXPECT_EQ(c.format, 4);
    EXPECT_EQ(c.continuation, 0);
    EXPECT_EQ(c.descriptorSize, 14);
    EXPECT_EQ(c.charClass, 1);
    EXPECT_EQ(c.left, gb->ptlOrigin.x);
    // The engine's y grows downwards and PCL's top offset grows upwards, so the sign flips: a
    // bitmap starting 40 rows above the baseline has y = -40 and top 40.
    EXPECT_EQ(c.top, -gb->ptlOrigin.y);
    EXPECT_EQ(c.width, gb->sizlBitmap.cx);
    EXPECT_EQ(c.height, gb->sizlBitmap.cy);
    // The advance fxD has four fraction bits. They are cut off before the change to quarter dots:
    // 424 is 26.5 pixels, which gives 26 and then 104, not 106.
    EXPECT_EQ(c.deltaX, (gd->fxD >> 4) * 4);
    const size_t bytes = static_cast<size_t>((gb->sizlBitmap.cx + 7) / 8 * gb->sizlBitmap.cy);
    ASSERT_EQ(c.bits.size(), bytes);
    EXPECT_EQ(std::memcmp(c.bits.data(), gb->aj, bytes), 0);
  }
  // The first item is checked as raw bytes too, so that a mistake the decoder shares with the
  // sender does not go unseen. The size check comes first because 16 descriptor bytes precede the
  // bitmap.
  ASSERT_GE(first->data.size(), 16u);
  EXPECT_EQ(first->data[0], 4);
  EXPECT_EQ(first->data[1], 0);
  EXPECT_EQ(first->data[2], 14);
  EXPECT_EQ(first->data[3], 1);
  EXPECT_EQ(first->data[4], 0);
  EXPECT_EQ(first->data[5], 0);
}

TEST_F(BandTextSoftFont, ThreeHundredGlyphsTakeTwoSoftFonts) {
  std::vector<HGLYPH> glyphs;
  std::vector<POINTL> at;
  // Handles 1 to 223 fill the first block and 224 to 300 fall in the second. Thirty columns and
  // eleven rows keep every origin inside the 1400 by 700 page, the last handle standing at x 20, y
  // 560.
  for (HGLYPH hg = 1; hg <= 300; ++hg) {
    glyphs.push_back(hg);
    at.push_back(POINTL{static_cast<LONG>(20 + (hg % 30) * 40), static_cast<LONG>(60 + (hg / 30) * 50)});
  }
  TestString s("DejaVu Sans", 30, glyphs, at);
  ASSERT_NE(s.str, nullptr);
  ASSERT_TRUE(Keep(s));
  ASSERT_TRUE(PlayBandTextRecords(pdev_));
  const std::vector<BYTE> job = Finish();
  PclSoftFonts fonts;
  const PclPageImage printed = SoftFontPage(job, 1400, 700, &fonts);
  const std::vector<std::string> diff = DiffPclPages(EnginePage(s, 1400, 700), printed);
  EXPECT_TRUE(diff.empty()) << diff.front();
  ASSERT_EQ(fonts.fonts.size(), 2u);
  EXPECT_EQ(fonts.fonts.count(16385), 1u);
  EXPECT_EQ(fonts.fonts.count(16386), 1u);
  // Handle 224 is the second font's code 32; handle 223 the first font's 255.
  bool saw224 = false, saw223 = false;
  // Printed characters are paired with handles by index, so this holds only while the replay
  // prints in string order. Both flags start false, and a handle that never appears therefore
  // fails the test.
  for (size_t i = 0; i < fonts.printed.size(); ++i) {
    const HGLYPH hg = glyphs[i];
    if (hg == 224) saw224 = fonts.printed[i].fontId == 16386 && fonts.printed[i].code == 32;
    if (hg == 223) saw223 = fonts.printed[i].fontId == 16385 && fonts.printed[i].code == 255;
  }
  EXPECT_TRUE(saw224);
  EXPECT_TRUE(saw223);
  // The two slots of the font form a ring, each with its block.
  ASSERT_EQ(UsedSlotCount(pdev_), 2u);
  // A slot alone in its ring points to itself; with two blocks the links run 0 to 1 and back to 0.
  // subFont counts from 1, so block 0 is 1. wNextSoftFontId holds the last id given out, not the
  // next free one.
  const DLFONTSLOT* a = SlotAt(pdev_, 0);
  const DLFONTSLOT* b = SlotAt(pdev_, 1);
  EXPECT_EQ(a->fontId, 16385);
  EXPECT_EQ(b->fontId, 16386);
  EXPECT_EQ(a->chainNext, 1);
  EXPECT_EQ(b->chainNext, 0);
  EXPECT_EQ(a->subFont, 1);
  EXPECT_EQ(b->subFont, 2);
  EXPECT_EQ(pdev_->wNextSoftFontId, 16386);
}

TEST_F(BandTextSoftFont, SecondStringReusesTheFontAndItsCharacters) {
  TestString s("DejaVu Sans", 60, u"again", POINTL{120, 300});
  ASSERT_TRUE(Keep(s));
  ASSERT_TRUE(PlayBandTextRecords(pdev_));
  const std::vector<std::string> first = JobEscapes(Finish());
  // The first job's escapes are collected before this call. The slot must still remember its
  // header and downloaded codes in the next job, or the second list would contain downloads again.
  NextJob();
  ASSERT_TRUE(Keep(s));
  ASSERT_TRUE(PlayBandTextRecords(pdev_));
  const std::vector<std::string> second = JobEscapes(Finish());
  auto count = [](const std::vector<std::string>& e, const std::string& prefix) {
    return std::count_if(e.begin(), e.end(), [&](const std::string& x) { return x.rfind(prefix, 0) == 0; });
  };
  EXPECT_EQ(count(first, "ESC)s"), 1);
  EXPECT_EQ(count(first, "ESC(s"), 4);  // a, g, i, n: the second a is downloaded once
  EXPECT_EQ(count(second, "ESC)s"), 0);
  EXPECT_EQ(count(second, "ESC(s"), 0);
  EXPECT_EQ(count(second, "ESC*c"), 0) << "the font stays current";
}

// A band-text font and a one-glyph record made by hand, for the glyph download.
struct HandMadeGlyph {
  // The font is linked into the PDEV's pTextRecords list and belongs to that list from then on.
  // The record is linked nowhere, so the destructor frees the record alone.
  BANDTEXTFONT* font;
  TEXTRECORD* record;
  HandMadeGlyph(PDEV* pdev, WORD hg, LONG cx, LONG cy, BYTE fill) {
    font = static_cast<BANDTEXTFONT*>(GlobalAlloc(GPTR, sizeof(BANDTEXTFONT)));
    font->iUniq = 0x7777;
    font->ascender = 50;
    font->emHeight = 60;
    font->xform.eM11 = font->xform.eM22 = 1;
    const DWORD bytes = static_cast<DWORD>((cx + 7) / 8 * cy);
    KEPTGLYPH* g = static_cast<KEPTGLYPH*>(GlobalAlloc(GPTR, sizeof(KEPTGLYPH) + bytes));
    g->hg = hg;
    g->xOrigin = 2;
    // With the origin cy rows above the baseline the glyph stands on it, and the top offset sent
    // is equal to the height.
    g->yOrigin = -cy;
    g->cx = cx;
    g->cy = cy;
    g->advance = 10;
    g->dpBits = 32;
    BYTE* bits = reinterpret_cast<BYTE*>(g) + 32;
    for (DWORD i = 0; i < bytes; ++i) bits[i] = static_cast<BYTE>(fill + i);
    font->pGlyphs = g;
    font->pNext = static_cast<BANDTEXTFONT*>(pdev->pTextRecords);
    pdev->pTextRecords = font;
    // The 14 bytes after the head are one glyph: a 4-byte handle, an 8-byte position and a 2-byte
    // code, which puts the codes at 128 + 12 = 140. GPTR zeroes the memory, so the position and
    // code are 0, and without extra rectangles dpExtra and dpGlyphs coincide.
    record = static_cast<TEXTRECORD*>(GlobalAlloc(GPTR, 128 + 14));
    record->iUniq = font->iUniq;
    record->cGlyphs = 1;
    record->lRasterBand = -1;
    record->dpExtra = 128;
    record->dpGlyphs = 128;
    record->dpCodes = 140;
    const ULONG handle = hg;
    std::memcpy(reinterpret_cast<BYTE*>(record) + 128, &handle, 4);
  }
  ~HandMadeGlyph() { GlobalFree(record); }
};

// The 40000 bytes split into 16384, 16384 and 7232. The first piece adds a 16-byte descriptor,
// making 16400; later ones add a 2-byte head, making 16386 and 7234. Those 2-byte heads are left
// out of the slot's charge, which counts the descriptor once.
TEST_F(BandTextSoftFont, LargeGlyphGoesInPiecesOf16384Bytes) {
  // 400 x 800 pixels: 50 bytes a row, 40000 bytes.
  HandMadeGlyph g(pdev_, 5, 400, 800, 1);
  ASSERT_TRUE(SelectBitmapFont(pdev_, g.font));
  ASSERT_TRUE(DownloadBitmapGlyphs(pdev_, g.font, g.record));
  const std::vector<BYTE> job = Finish();
  const PclDecoded d = DecodePcl(job);
  std::vector<const PclItem*> pieces;
  // Starting at the item count marks the code as not found. Handle 5 is looked for as code 5 + 32
  // = 37.
  size_t code = d.items.size();
  for (size_t i = 0; i < d.items.size(); ++i) {
    if (d.items[i].text == "ESC*c37E") code = i;
    if (d.items[i].text.rfind("ESC(s", 0) == 0) pieces.push_back(&d.items[i]);
  }
  ASSERT_LT(code, d.items.size());
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0]->text, "ESC(s16400W");
  EXPECT_EQ(pieces[1]->text, "ESC(s16386W");
  EXPECT_EQ(pieces[2]->text, "ESC(s7234W");
  // After the class and two zero bytes come big-endian words: left 2, top 800, width 400, height
  // 800 and an advance of 10 * 4 = 40 quarter dots.
  const BYTE head[16] = {4, 0, 14, 1, 0, 0, 0x00, 0x02, 0x03, 0x20, 0x01, 0x90, 0x03, 0x20, 0x00, 0x28};
  ASSERT_EQ(pieces[0]->data.size(), 16400u);
  EXPECT_EQ(std::memcmp(pieces[0]->data.data(), head, 16), 0);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(pieces[i]->data[0], 4);
    EXPECT_EQ(pieces[i]->data[1], 1);
  }
  const PclSoftFonts fonts = DecodeSoftFonts(job, d, 600);
  const PclSoftChar& c = fonts.fonts.at(16385).chars.at(37);
  ASSERT_EQ(c.bits.size(), 40000u);
  // The step of 997 samples bytes from all three pieces, and the expected value wraps at 256 just
  // as the fill did.
  for (size_t i = 0; i < c.bits.size(); i += 997) EXPECT_EQ(c.bits[i], static_cast<BYTE>(1 + i)) << i;
  // Charged: the header's 64 bytes and the character's descriptor and data.
  EXPECT_EQ(SlotAt(pdev_, 0)->chargedBytes, 64u + 16u + 40000u);
}

// The glyph is offered twice, and neither call may send a code or data. Its code 35 is bit 3 of
// codeBits[2]; with that bit set the glyph counts as done, and the charge stays at the header's 64
// bytes.
TEST_F(BandTextSoftFont, EmptyGlyphSendsNoCharacter) {
  HandMadeGlyph g(pdev_, 3, 0, 0, 0);
  ASSERT_TRUE(SelectBitmapFont(pdev_, g.font));
  ASSERT_TRUE(DownloadBitmapGlyphs(pdev_, g.font, g.record));
  ASSERT_TRUE(DownloadBitmapGlyphs(pdev_, g.font, g.record));
  const std::vector<std::string> e = JobEscapes(Finish());
  for (const std::string& x : e) {
    EXPECT_NE(x, "ESC*c35E");
    EXPECT_NE(x.rfind("ESC(s", 0), 0u) << x;
  }
  const DLFONTSLOT* slot = SlotAt(pdev_, 0);
  EXPECT_NE(slot->codeBits[35 / 16] & (1u << (35 % 16)), 0u) << "the code counts as downloaded";
  EXPECT_EQ(slot->chargedBytes, 64u);
}

TEST_F(BandTextSoftFont, ReplayStopsAtARecordWithoutItsFont) {
  TestString s("DejaVu Sans", 60, u"lost", POINTL{120, 300});
  ASSERT_TRUE(Keep(s));
  // The record's font id names no band-text font.
  BYTE* record = static_cast<BYTE*>(pdev_->pTextRecords2);
  const ULONG other = 0xABCDEF;
  std::memcpy(record, &other, 4);
  // The failed lookup ends the replay with FALSE, and the record stays in the list instead of
  // being dropped.
  EXPECT_FALSE(PlayBandTextRecords(pdev_));
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(BandTextSoftFont, TextColourAndRopAreSelectedBeforeTheText) {
  TestString s("DejaVu Sans", 60, u"ink", POINTL{120, 300});
  ASSERT_TRUE(Keep(s));
  ASSERT_TRUE(PlayBandTextRecords(pdev_));
  const std::vector<std::string> e = JobEscapes(Finish());
  // The logical operation is printer state that applies to what is printed after it, so it has to
  // come before the cursor move to the string's x of 120.
  const size_t rop = IndexOf(e, "ESC*l252O");
  EXPECT_LT(rop, e.size());
  EXPECT_LT(rop, IndexOf(e, "ESC*p120X"));
}

TEST_F(BandTextSoftFont, PageOverlayTextGoesThroughRop168) {
  // The flag is set before the string is kept, so it holds for the keeping as well as the replay.
  pdev_->fPageOverlay = 1;
  TestString s("DejaVu Sans", 60, u"over", POINTL{120, 300});
  ASSERT_TRUE(Keep(s));
  ASSERT_TRUE(PlayBandTextRecords(pdev_));
  const std::vector<std::string> e = JobEscapes(Finish());
  EXPECT_LT(IndexOf(e, "ESC*l168O"), e.size());
}

}  // namespace
