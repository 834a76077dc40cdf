// TrueType glyphs downloaded as bitmap soft fonts: the PCL 5 format 20
// descriptor and format 4 characters, the PCL XL bitmap header and
// characters, each compared with the engine's own bitmap of the glyph; the
// pieces of long characters; simulated bold of double-byte faces; the
// sub-font ring of glyph handles over 223.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "decode_softfont.h"
#include "outrig.h"
#include "pclrender/text/bandtext.h"
#include "ttxltest.h"

namespace {

using Bytes8 = std::vector<uint8_t>;


// The engine's rendering of a glyph handle.
struct EngineGlyph {
  long left = 0, originY = 0, cx = 0, cy = 0, advance = 0;
  Bytes8 bits;
  EngineGlyph(FONTOBJ* fo, HGLYPH hg) {
    PVOID data = nullptr;
    if (FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, &data) != 1 || data == nullptr) return;
    const GLYPHDATA* gd = static_cast<const GLYPHDATA*>(data);
    const GLYPHBITS* gb = gd->gdf.pgb;
    left = gb->ptlOrigin.x, originY = gb->ptlOrigin.y;
    cx = gb->sizlBitmap.cx, cy = gb->sizlBitmap.cy;
    advance = gd->fxD >> 4;
    bits.assign(gb->aj, gb->aj + (cx + 7) / 8 * cy);
  }
};

// The length of (0, v) through the font's transform, rounded up as the
// transformed point's length.
long Transformed(FONTOBJ* fo, long v) {
  XFORML m{};
  XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(fo), &m);
  const double x = std::lround(m.eM21 * v), y = std::lround(m.eM22 * v);
  return static_cast<long>(std::ceil(std::sqrt(x * x + y * y) - 1e-9));
}

class BitmapFonts : public TtxlTest {
 protected:
  // The sub-font step for glyph handle `hg` of a bitmap font.
  BOOL Glyph(FONTOBJ* fo, int first, HGLYPH hg, BOOL doubleByte = FALSE) {
    WORD code = 0;
    return DownloadSubFontGlyph(pdev_, Out(), fo, first, FALSE, doubleByte, hg, 0, FALSE, nullptr, &code);
  }
  std::vector<BYTE> stream_;
};

TEST_F(BitmapFonts, Pcl5HeaderIsTheFormat20DescriptorOfTheFace) {
  OpenPcl5();
  FONTOBJ* fo = TrueTypeFont("DejaVu Sans", 12);
  const int first = FirstSlot(fo, FALSE);
  ASSERT_TRUE(Glyph(fo, first, 36));
  const IFIMETRICS* ifi = FONTOBJ_pifi(fo);
  const long a = Transformed(fo, ifi->fwdWinAscender), h = Transformed(fo, ifi->fwdUnitsPerEm);
  Bytes8 d;
  AppendBe16(d, 68);
  d.insert(d.end(), {20, 2, 0, 0});
  AppendBe16(d, a);
  AppendBe16(d, Transformed(fo, ifi->fwdMaxCharInc));
  AppendBe16(d, a + Transformed(fo, ifi->fwdWinDescender));
  d.insert(d.end(), {0, 1});
  AppendBe16(d, 629);
  // A proportional face: the pitch is the advance of glyph handle 3.
  AppendBe16(d, 4 * EngineGlyph(fo, 3).advance);
  AppendBe16(d, 4 * (h * 72 / 600));
  AppendBe16(d, 3 * (h * 72 / 600));
  d.insert(d.end(), {0, 0, 0, 254});
  d.insert(d.end(), 10, 0);
  AppendBe16(d, 0);
  AppendBe16(d, 255);
  d.insert(d.end(), 8, 0);
  const char name[16] = "DejaVu Sans";
  d.insert(d.end(), name, name + 16);
  AppendBe16(d, 600);
  AppendBe16(d, 600);
  ASSERT_EQ(d.size(), 68u);
  const std::vector<BYTE> job = Finish();
  const PclSoftFonts fonts = DecodeSoftFonts(job, DecodePcl(job), 600);
  for (const std::string& f : fonts.faults) ADD_FAILURE() << f;
  ASSERT_EQ(fonts.fonts.count(16385), 1u);
  EXPECT_EQ(fonts.fonts.at(16385).header, Bytes(d.begin(), d.end()));
  // Announced, sent, then made the primary font.
  const std::vector<std::string> e = PclEscapes(DecodePcl(job));
  const std::vector<std::string> want = {"ESC*c16385D", "ESC)s68W", "ESC*c16385D", "ESC(016385X", "ESC*c68E"};
  EXPECT_EQ(From(e, "ESC*c16385D", 5), want);
}

TEST_F(BitmapFonts, Pcl5CharactersAreTheEnginesGlyphBitmaps) {
  OpenPcl5();
  FONTOBJ* fo = TrueTypeFont("DejaVu Sans", 12);
  const int first = FirstSlot(fo, FALSE);
  const HGLYPH handles[] = {36, 72, 81};
  for (HGLYPH hg : handles) ASSERT_TRUE(Glyph(fo, first, hg));
  const std::vector<BYTE> job = Finish();
  const PclSoftFonts fonts = DecodeSoftFonts(job, DecodePcl(job), 600);
  for (const std::string& f : fonts.faults) ADD_FAILURE() << f;
  const auto& chars = fonts.fonts.at(16385).chars;
  for (HGLYPH hg : handles) {
    const EngineGlyph g(fo, hg);
    ASSERT_EQ(chars.count(static_cast<long>(hg + 32)), 1u) << hg;
    const PclSoftChar& c = chars.at(static_cast<long>(hg + 32));
    EXPECT_EQ(c.format, 4);
    EXPECT_EQ(c.charClass, 1);
    EXPECT_EQ(c.left, g.left) << hg;
    EXPECT_EQ(c.top, -g.originY) << hg;
    EXPECT_EQ(c.width, g.cx) << hg;
    EXPECT_EQ(c.height, g.cy) << hg;
    EXPECT_EQ(c.deltaX, 4 * g.advance) << hg;
    EXPECT_EQ(c.bits, Bytes(g.bits.begin(), g.bits.end())) << hg;
  }
}

// The pieces of a character: the 16-byte descriptor before the first, the
// continuation header before the others, at most 16,384 bytes of rows each.
struct PieceCase {
  const char* name;
  LONG cx, cy;
  std::vector<std::string> escapes;
};

class CharacterPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(CharacterPieces, RowsGoInBlocksOfAtMost16384Bytes) {
  const PieceCase& c = GetParam();
  OutputRig rig(FALSE);
  std::vector<BYTE> rows(static_cast<size_t>((c.cx + 7) / 8 * c.cy), 0xA5);
  const BITMAPCHAR glyph = {-2, -25, c.cx, c.cy, 22, rows.data()};
  SendBitmapCharacter(&rig.out, 77, glyph);
  const std::vector<BYTE> stream = rig.Flushed();
  EXPECT_EQ(PclEscapes(DecodePcl(stream)), c.escapes) << c.name;
  // The first block's 16 descriptor bytes.
  Bytes8 head = {4, 0, 14, 1, 0, 0};
  AppendBe16(head, -2);
  AppendBe16(head, 25);
  AppendBe16(head, c.cx);
  AppendBe16(head, c.cy);
  AppendBe16(head, 88);
  const std::string first = c.escapes.at(1);
  const auto at = std::search(stream.begin(), stream.end(), first.begin() + 3, first.end());
  ASSERT_NE(at, stream.end());
  EXPECT_TRUE(std::equal(head.begin(), head.end(), at + static_cast<long>(first.size() - 3))) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterPieces,
    ::testing::Values(PieceCase{"TwentyByThirty", 20, 30, {"ESC*c77E", "ESC(s106W"}},
                      PieceCase{"FortyThousandBytes", 320, 1000, {"ESC*c77E", "ESC(s16400W", "ESC(s16386W", "ESC(s7234W"}},
                      PieceCase{"ExactlyOneBlock", 128, 1024, {"ESC*c77E", "ESC(s16400W"}}),
    [](const ::testing::TestParamInfo<PieceCase>& i) { return std::string(i.param.name); });

TEST_F(BitmapFonts, XlHeaderAndCharactersOfABitmapFont) {
  OpenXl();
  FONTOBJ* fo = TrueTypeFont("DejaVu Sans", 12);
  const int first = FirstSlot(fo, FALSE);
  ASSERT_TRUE(Glyph(fo, first, 36));
  ASSERT_TRUE(Glyph(fo, first, 36));
  XlDecoded job;
  const XlFonts fonts = XlJobFonts(&job);
  ASSERT_EQ(fonts.order, std::vector<std::string>{"16385"});
  const XlFontDownload& f = fonts.fonts.at("16385");
  EXPECT_EQ(f.format, 0);
  // 256 characters of symbol set 629, scaling technology 254; "BR" with the
  // resolution both ways; the null segment.
  const Bytes8 header = {0,    0, 0x02, 0x75, 254, 0, 0x01, 0x00, 'B', 'R', 0, 0,
                         0,    4, 0x02, 0x58, 0x02, 0x58, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(f.header, header);
  ASSERT_EQ(f.chars.size(), 1u);
  const EngineGlyph g(fo, 36);
  Bytes8 want = {0, 0};
  AppendBe16(want, g.left);
  AppendBe16(want, -g.originY);
  AppendBe16(want, g.cx);
  AppendBe16(want, g.cy);
  want.insert(want.end(), g.bits.begin(), g.bits.end());
  ASSERT_EQ(f.chars[0].pieces.size(), 1u);
  EXPECT_EQ(f.chars[0].pieces[0].code, 68);
  EXPECT_EQ(f.chars[0].pieces[0].data, want);
}

TEST_F(BitmapFonts, XlCharacterOf65536BytesIsNotSent) {
  OpenXl();
  // An em of 1,600 pixels: "W" is far over 65,536 bytes of rows.
  FONTOBJ* fo = PlatFontCreate("DejaVu Sans", 1600, FALSE, FALSE, 0, 600);
  ASSERT_NE(fo, nullptr);
  fonts_.push_back(fo);
  const int first = FirstSlot(fo, FALSE);
  // Room for the header of so large a font: an em square of 32 bytes a pixel.
  pdev_->lMemLeft = 0x10000000;
  STROBJ* so = String(fo, u"W", {}, {});
  const HGLYPH w = FirstGlyph(so);
  const EngineGlyph g(fo, w);
  ASSERT_GE(10 + (g.cx + 7) / 8 * g.cy, 65536);
  EXPECT_FALSE(Glyph(fo, first, w));
  const BYTE k = static_cast<BYTE>(w % 224 + 32);
  EXPECT_EQ(SlotAt(pdev_, first)->codeBits[k / 16] & (1u << (k % 16)), 0);
  const XlFonts fonts = ReadXlFonts(XlJob());
  EXPECT_TRUE(fonts.fonts.at("16385").chars.empty());
}

TEST_F(BitmapFonts, SimulatedBoldOfADoubleByteFaceGrowsTheBitmapByTwo) {
  OpenPcl5();
  FONTOBJ* fo = PlatFontCreate("DejaVu Sans", 50, FALSE, FALSE, 0, 600);
  ASSERT_NE(fo, nullptr);
  fonts_.push_back(fo);
  // The realisation asks for bold that the face does not have.
  fo->flFontType |= FO_SIM_BOLD;
  // The face declared Shift-JIS: a double-byte face.
  FONTOBJ_pifi(fo)->jWinCharSet = 128;
  const int first = FirstSlot(fo, FALSE);
  const HGLYPH hg = 36;
  const EngineGlyph before(fo, hg);
  ASSERT_TRUE(Glyph(fo, first, hg, TRUE));
  const EngineGlyph after(fo, hg);
  EXPECT_EQ(after.cx, before.cx);
  EXPECT_EQ(after.bits, before.bits);
  const std::vector<BYTE> job = Finish();
  const PclSoftFonts fonts = DecodeSoftFonts(job, DecodePcl(job), 600);
  const PclSoftChar& c = fonts.fonts.at(16385).chars.at(68);
  EXPECT_EQ(c.width, before.cx + 2);
  EXPECT_EQ(c.height, before.cy + 2);
  EXPECT_EQ(c.left, before.left);
  EXPECT_EQ(c.top, -before.originY);
  EXPECT_EQ(c.deltaX, 4 * before.advance);
  // Each pixel of the copy is set when a glyph pixel lies up to two pixels
  // left of it and up to two above it.
  const long row = (before.cx + 7) / 8, grown = (before.cx + 9) / 8;
  auto ink = [&](long x, long y) {
    return x >= 0 && y >= 0 && x < before.cx && y < before.cy && (before.bits[y * row + x / 8] & (0x80 >> (x % 8))) != 0;
  };
  for (long y = 0; y < before.cy + 2; ++y) {
    for (long x = 0; x < before.cx + 2; ++x) {
      bool want = false;
      for (long dy = 0; dy <= 2; ++dy)
        for (long dx = 0; dx <= 2; ++dx) want = want || ink(x - dx, y - dy);
      const bool got = (c.bits.at(y * grown + x / 8) & (0x80 >> (x % 8))) != 0;
      ASSERT_EQ(got, want) << x << "," << y;
    }
  }
}

TEST_F(BitmapFonts, RingClaimsTheFirstSlotThenAddsOneASubFont) {
  OpenPcl5();
  FONTOBJ* fo = TrueTypeFont("DejaVu Sans", 12);
  const int first = FirstSlot(fo, FALSE);
  // Handle 500: sub-font 3, code 500 mod 224 + 32 = 84; the lone first slot claims it.
  ASSERT_TRUE(Glyph(fo, first, 500));
  EXPECT_EQ(SlotAt(pdev_, first)->subFont, 3);
  ASSERT_TRUE(Glyph(fo, first, 10));
  const int second = SlotAt(pdev_, first)->chainNext;
  ASSERT_NE(second, first);
  EXPECT_EQ(SlotAt(pdev_, second)->subFont, 1);
  EXPECT_EQ((SlotAt(pdev_, second)->kind & kSlotKindBitmap), kSlotKindBitmap);
  ASSERT_TRUE(Glyph(fo, first, 510));  // sub-font 3 again: no new slot
  EXPECT_EQ(SlotAt(pdev_, second)->chainNext, first);
  const std::vector<BYTE> job = Finish();
  const PclSoftFonts fonts = DecodeSoftFonts(job, DecodePcl(job), 600);
  for (const std::string& f : fonts.faults) ADD_FAILURE() << f;
  ASSERT_EQ(fonts.fonts.size(), 2u);
  EXPECT_EQ(fonts.fonts.at(16385).chars.count(84), 1u);
  EXPECT_EQ(fonts.fonts.at(16385).chars.count(94), 1u);
  EXPECT_EQ(fonts.fonts.at(16386).chars.count(42), 1u);
  EXPECT_EQ(fonts.fonts.at(16386).header, fonts.fonts.at(16385).header);
}

TEST_F(BitmapFonts, BlankGlyphGoesAsTheEnginesOnePixelBitmap) {
  OpenPcl5();
  FONTOBJ* fo = TrueTypeFont("DejaVu Sans", 12);
  const int first = FirstSlot(fo, FALSE);
  const HGLYPH space = FirstGlyph(String(fo, u" ", {}, {}));
  const EngineGlyph g(fo, space);
  // The engine renders a blank glyph as one blank pixel, as GDI does; it is
  // sent so, with the glyph's advance.
  ASSERT_EQ(g.bits, Bytes8{0});
  ASSERT_TRUE(Glyph(fo, first, space));
  const std::vector<BYTE> job = Finish();
  const PclSoftFonts fonts = DecodeSoftFonts(job, DecodePcl(job), 600);
  const PclSoftChar& c = fonts.fonts.at(16385).chars.at(static_cast<long>(space % 224 + 32));
  EXPECT_EQ(c.width, 1);
  EXPECT_EQ(c.height, 1);
  EXPECT_EQ(c.deltaX, 4 * g.advance);
}

TEST_F(BitmapFonts, HeaderNeedsAnEmSquareOf32BytesAPixel) {
  OpenPcl5();
  FONTOBJ* fo = TrueTypeFont("DejaVu Sans", 12);
  const int first = FirstSlot(fo, FALSE);
  const long h = Transformed(fo, FONTOBJ_pifi(fo)->fwdUnitsPerEm);
  pdev_->memoryTracking = 1;
  PVOID list = pdev_->pFontList;
  pdev_->pFontList = nullptr;
  pdev_->lMemLeft = static_cast<LONG>(h * h * 32 + 50000 - 1);
  EXPECT_FALSE(SelectBitmapSoftFont(pdev_, Out(), fo, first));
  EXPECT_EQ(pdev_->wSelSoftFont, 0xFFFF);
  pdev_->lMemLeft = static_cast<LONG>(h * h * 32 + 50000);
  EXPECT_TRUE(SelectBitmapSoftFont(pdev_, Out(), fo, first));
  pdev_->pFontList = list;
  // The header is charged 64 bytes.
  EXPECT_EQ(SlotAt(pdev_, first)->chargedBytes, 64u);
  EXPECT_EQ(pdev_->lMemLeft, static_cast<LONG>(h * h * 32 + 50000 - 64));
  EXPECT_EQ(pdev_->wSelSoftFont, 16385);
}

TEST_F(BitmapFonts, Pcl5TextPrintsTheGlyphsAtTheirPlacesInTheirSubFonts) {
  OpenPcl5();
  pdev_->useSubstTable = 0;
  FONTOBJ* fo = TrueTypeFont("DejaVu Sans", 12);
  // Glyph 300 lies in the second sub-font.
  const std::vector<HGLYPH> handles = {43, 76, 300, 43};
  const std::vector<POINTL> at = Row(300, 400, 60, handles.size());
  // The test job's option downloads TrueType as bitmaps.
  ASSERT_TRUE(Draw(String(fo, u"Hi!H", handles, at), fo));
  const std::vector<BYTE> job = Finish();
  const PclSoftFonts fonts = DecodeSoftFonts(job, DecodePcl(job), 600);
  for (const std::string& f : fonts.faults) ADD_FAILURE() << f;
  ASSERT_EQ(fonts.printed.size(), handles.size());
  for (size_t i = 0; i < handles.size(); ++i) {
    const PclSoftPrint& p = fonts.printed[i];
    EXPECT_EQ(p.fontId, handles[i] < 224 ? 16385 : 16386) << i;
    EXPECT_EQ(p.code, static_cast<long>(handles[i] % 224 + 32)) << i;
    EXPECT_EQ(p.x - fonts.printed[0].x, at[i].x - at[0].x) << i;
    EXPECT_EQ(p.y, fonts.printed[0].y) << i;
    const EngineGlyph g(fo, handles[i]);
    EXPECT_EQ(fonts.fonts.at(p.fontId).chars.at(p.code).bits, Bytes(g.bits.begin(), g.bits.end())) << i;
  }
}

}  // namespace
