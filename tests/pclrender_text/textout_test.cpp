// PclTextOut through its routes on enabled PDEVs of the data set's models:
// PCL 5 text in a requested and in a substituted device font, PCL XL text,
// HP-GL/2 and PCL XL outlines, double-byte and upside-down text, and the
// refusals of outside input. Every stream is decoded and compared with the
// commands worked out by hand from the fonts' select strings and metrics
// (12 points at 600 dpi: an em of 100 pixels, the height value 12.00).
#include <gtest/gtest.h>

#include "decode_xl.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/ddi/pdev/vecstate.h"
#include "pclrender/text/textout.h"
#include "pclrender/text/textout_impl.h"
#include "tests/pclrender_text/texttest.h"

namespace {

constexpr int kTl1200 = 0, kTl2400Xl = 1, kTl1800J = 3;

using Items = std::vector<std::string>;

size_t Count(const Items& texts, const std::string& text) {
  return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
}

size_t CountPrefix(const Items& texts, const std::string& prefix) {
  return static_cast<size_t>(
      std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; }));
}

class TextRoutes : public TextOutTest {
 protected:
  void OpenPage(int model, BYTE pdl) {
    OpenModel(model, pdl);
    ASSERT_TRUE(DrvStartPage(surface_));
  }
};

// The Arden Sans record's select string, then its height (the string has no
// size field, so the height follows it), the text ROP and per glyph the
// cursor moves (y only once: the baseline stays) and the code.
const Items kArdenSansTx = {"ESC(19U", "ESC(s1p0s0b24580T", "ESC(s12.00V", "ESC*l252O",
                            "ESC*p300X", "ESC*p400Y", "T", "ESC*p350X", "x"};

TEST_F(TextRoutes, RequestedDeviceFontIsPcl5Text) {
  OpenPage(kTl1200, kPdlPcl5Raster);
  const ULONG face = Face("Arden Sans (W1)");
  ASSERT_NE(face, 0u);
  FONTOBJ* fo = DeviceFont(face, 12);
  STROBJ* so = String(fo, u"Tx", Codes(u"Tx"), Row(300, 400, 50, 2));
  ASSERT_NE(so, nullptr);
  ASSERT_TRUE(Draw(so, fo));
  EXPECT_EQ(From(Texts(), "ESC(19U", kArdenSansTx.size()), kArdenSansTx);
}

TEST_F(TextRoutes, SubstitutedTrueTypeFaceIsTheSameDeviceText) {
  // Arial is Liberation Sans, whose PANOSE number is Arden Sans's.
  OpenPage(kTl1200, kPdlPcl5Raster);
  FONTOBJ* fo = TrueTypeFont("Arial", 12);
  ASSERT_NE(fo, nullptr);
  STROBJ* so = String(fo, u"Tx", {}, Row(300, 400, 50, 2));
  ASSERT_NE(so, nullptr);
  ASSERT_TRUE(Draw(so, fo));
  EXPECT_EQ(From(Texts(), "ESC(19U", kArdenSansTx.size()), kArdenSansTx);
}

TEST_F(TextRoutes, SecondStringInTheSameFontIsNotSelectedAgain) {
  OpenPage(kTl1200, kPdlPcl5Raster);
  FONTOBJ* fo = DeviceFont(Face("Arden Sans (W1)"), 12);
  ASSERT_TRUE(Draw(String(fo, u"T", Codes(u"T"), Row(300, 400, 50, 1)), fo));
  ASSERT_TRUE(Draw(String(fo, u"x", Codes(u"x"), Row(300, 500, 50, 1)), fo));
  const Items texts = Texts();
  EXPECT_EQ(Count(texts, "ESC(s1p0s0b24580T"), 1u);
  EXPECT_EQ(From(texts, "ESC*p500Y", 2), (Items{"ESC*p500Y", "x"}));
}

TEST_F(TextRoutes, PclXlTextSetsTheCharacterTransformAndTheFont) {
  OpenPage(kTl2400Xl, kPdlPclXl);
  FONTOBJ* fo = DeviceFont(Face("Arden Sans (W1)"), 12);
  ASSERT_NE(fo, nullptr);
  ASSERT_TRUE(Draw(String(fo, u"Tx", Codes(u"Tx"), Row(300, 400, 50, 2)), fo));
  const std::vector<BYTE> stream = Finish();
  // Scale 100 / 2048 pixels a font unit (exact in binary), upright, no
  // shear; the font by its 16-byte name in Windows Latin 1 (629, 19U) at its
  // 2048 units an em; spacing 50 then 0 after the last glyph.
  EXPECT_TRUE(Contains(stream, XlBytes("real32_xy(0,0) CharShear SetCharShear "
                                       "real32_xy(0.048828125,0.048828125) CharScale SetCharScale "
                                       "sint16(0) CharAngle SetCharAngle")));
  EXPECT_TRUE(Contains(stream, XlBytes("sint16_xy(300,400) Point SetCursor uint16(629) SymbolSet "
                                       "uint16(2048) CharSize ubyte_array(\"Arden Sans      \") FontName SetFont "
                                       "sint16_array(50,0) XSpacingData sint16_array(0,0) YSpacingData "
                                       "ubyte_array(\"Tx\") TextData Text")));
}

size_t CountBytes(const std::vector<BYTE>& stream, const std::vector<BYTE>& part) {
  size_t n = 0;
  for (auto at = stream.begin(); (at = std::search(at, stream.end(), part.begin(), part.end())) != stream.end(); ++at)
    ++n;
  return n;
}

TEST_F(TextRoutes, PclXlPaintTransferModeIsSentOnlyWhenItChanges) {
  OpenPage(kTl2400Xl, kPdlPclXl);
  FONTOBJ* fo = DeviceFont(Face("Arden Sans (W1)"), 12);
  ASSERT_NE(fo, nullptr);
  RECTL opaque{300, 310, 400, 420};
  // The first string makes the mode opaque once for its box and its glyphs;
  // the second finds it so; after a transparent mode the third sets it again.
  ASSERT_TRUE(Draw(String(fo, u"T", Codes(u"T"), Row(300, 400, 50, 1)), fo, nullptr, 0, &opaque));
  ASSERT_TRUE(Draw(String(fo, u"x", Codes(u"x"), Row(300, 500, 50, 1)), fo, nullptr, 0, &opaque));
  PCLOUT out;
  BindPdevOutput(pdev_, &out);
  SetXlPatternTx(pdev_, &out, 1);
  ASSERT_TRUE(Draw(String(fo, u"y", Codes(u"y"), Row(300, 600, 50, 1)), fo));
  const std::vector<BYTE> stream = Finish();
  // ubyte 0, attribute 0x2D (TxMode), operator 0x78; ubyte 1 for the transparent one.
  EXPECT_EQ(CountBytes(stream, {0xC0, 0x00, 0xF8, 0x2D, 0x78}), 2u);
  EXPECT_EQ(CountBytes(stream, {0xC0, 0x01, 0xF8, 0x2D, 0x78}), 1u);
}

TEST_F(TextRoutes, UnsubstitutedTrueTypeAsGraphicsInHpglIsOutlines) {
  OpenPage(kTl1200, kPdlHpgl);
  // TrueType printed as graphics (a download would send a soft font).
  pdev_->wTTOption = kTrueTypeAsGraphics;
  FONTOBJ* fo = TrueTypeFont("DejaVu Serif", 12);
  ASSERT_NE(fo, nullptr);
  ASSERT_TRUE(Draw(String(fo, u"Tx", {}, Row(300, 400, 50, 2)), fo));
  const Items texts = Texts();
  // One polygon and one winding fill a glyph, no text bytes.
  EXPECT_GE(CountPrefix(texts, "PE=<"), 2u);
  EXPECT_EQ(Count(texts, "FP1"), 2u);
  EXPECT_EQ(Count(texts, "Tx"), 0u);
}

TEST_F(TextRoutes, UnsubstitutedTrueTypeAsGraphicsInPclXlIsPaintedPaths) {
  OpenPage(kTl2400Xl, kPdlPclXl);
  // TrueType printed as graphics; otherwise it goes as a downloaded font.
  pdev_->wTTOption = 1;
  FONTOBJ* fo = TrueTypeFont("DejaVu Serif", 12);
  ASSERT_TRUE(Draw(String(fo, u"Tx", {}, Row(300, 400, 50, 2)), fo));
  const std::vector<BYTE> stream = Finish();
  const PclDecoded pjl = DecodePcl(stream);
  ASSERT_GT(pjl.xlOffset, 0u);
  const Items texts = XlTexts(DecodeXl(std::span(stream).subspan(pjl.xlOffset)));
  EXPECT_EQ(Count(texts, "PaintPath"), 2u);
  EXPECT_EQ(CountPrefix(texts, "Text "), 0u);
}

TEST_F(TextRoutes, DoubleByteDeviceFontSwitchesTheParsingModeOnce) {
  OpenPage(kTl1800J, kPdlPcl5Raster);
  const ULONG face = Face("Torvane Mincho (W1)");
  ASSERT_NE(face, 0u);
  FONTOBJ* fo = DeviceFont(face, 12);
  // "A", two Kanji (Shift-JIS 93FA and 967B), "B"; the handles of a
  // double-byte face are its Unicode characters.
  const std::u16string text = u"A\u65E5\u672CB";
  ASSERT_TRUE(Draw(String(fo, text, Codes(text), Row(300, 400, 100, 4)), fo));
  const Items expected = {"ESC*p300X", "ESC*p400Y", "A",       "ESC*p400X", "ESC&t38P", "<x93><xFA>",
                          "ESC*p500X", "<x96>{",    "ESC*p600X", "ESC&t0P",  "B"};
  EXPECT_EQ(From(Texts(), "ESC*p300X", expected.size()), expected);
}

TEST_F(TextRoutes, UpsideDownTextBracketsEachGlyph) {
  OpenPage(kTl1200, kPdlPcl5Raster);
  FONTOBJ* fo = DeviceFont(Face("Arden Sans (W1)"), 12, 180);
  ASSERT_TRUE(Draw(String(fo, u"Tx", Codes(u"Tx"), Row(1000, 400, -50, 2)), fo));
  const Items expected = {"ESC*p1000X", "ESC*p400Y", "ESC&a180P", "T",        "ESC&a0P",
                          "ESC*p950X",  "ESC*p400Y", "ESC&a180P", "x",        "ESC&a0P"};
  EXPECT_EQ(From(Texts(), "ESC*p1000X", expected.size()), expected);
}

TEST_F(TextRoutes, TurnedTextPrintsInItsDirection) {
  OpenPage(kTl1200, kPdlPcl5Raster);
  FONTOBJ* fo = DeviceFont(Face("Arden Sans (W1)"), 12, 90);
  std::vector<POINTL> up = {{500, 1000}, {500, 950}};
  ASSERT_TRUE(Draw(String(fo, u"Tx", Codes(u"Tx"), up), fo));
  const Items texts = Texts();
  EXPECT_EQ(Count(texts, "ESC&a90P"), 2u);
  EXPECT_EQ(Count(texts, "ESC&a0P"), 2u);
}

TEST_F(TextRoutes, OpaqueAndUnderlineRectanglesAreFilledAroundTheGlyphs) {
  OpenPage(kTl1200, kPdlPcl5Raster);
  FONTOBJ* fo = DeviceFont(Face("Arden Sans (W1)"), 12);
  RECTL opaque{300, 310, 400, 420};
  RECTL extra[2] = {{300, 405, 400, 410}, {0, 0, 0, 0}};
  ASSERT_TRUE(Draw(String(fo, u"T", Codes(u"T"), Row(300, 400, 50, 1)), fo, nullptr, 0, &opaque, extra));
  // The white opaque box (white pattern, cursor to its corner, its size, a
  // fill by the current pattern), the black glyph (the cursor is at x 300
  // already), then the underline in black, the cursor forgotten after the
  // run.
  const Items expected = {"ESC*v1T",   "ESC*p300X", "ESC*p310Y", "ESC*c100A", "ESC*c110B", "ESC*c5P",
                          "ESC*v0T",   "ESC*p400Y", "T",         "ESC*p300X", "ESC*p405Y", "ESC*c100A",
                          "ESC*c5B",   "ESC*c5P"};
  EXPECT_EQ(From(Texts(), "ESC*v1T", expected.size()), expected);
}

TEST_F(TextRoutes, ColouredTextGoesToTheTextBuffer) {
  dm_ = MakeTestDevmode(kTestModels[2], kPdlPcl5Raster);
  dm_.listPrinterFonts = 1;
  dm_.charSetMask1 = 1;
  dm_.dmPublic.dmColor = DMCOLOR_COLOR;
  PutDevmodeBytes(&dm_, 352, 2, 2);
  Open(&dm_, 0);
  ASSERT_TRUE(DrvStartPage(surface_));
  ASSERT_EQ(pdev_->bPdl, kPdlPcl5Raster);
  ASSERT_NE(pdev_->pbText, nullptr);
  const ULONG face = Face("Arden Sans (W1)");
  ASSERT_NE(face, 0u);
  FONTOBJ* fo = DeviceFont(face, 12);
  ASSERT_TRUE(Draw(String(fo, u"T", Codes(u"T"), Row(300, 400, 50, 1)), fo, nullptr, 0x0000FF));
  const std::vector<BYTE> text(pdev_->pbText, pdev_->pbText + pdev_->cbText);
  // The font and the text ROP are selected again inside the text buffer,
  // where the glyph goes; the main buffer gets none of it.
  EXPECT_TRUE(Contains(text, PclBytes("ESC(19U ESC(s1p0s0b24580T ESC(s12.00V ESC*l252O")));
  EXPECT_TRUE(Contains(text, PclBytes("ESC*p300X ESC*p400Y T")));
  const std::vector<BYTE> main(pdev_->pbMain, pdev_->pbMain + pdev_->cbMain);
  EXPECT_FALSE(Contains(main, PclBytes("ESC(s1p0s0b24580T")));
  // After the call the switch is off and the font unknown again.
  EXPECT_EQ(pdev_->fTextSwitch, 0u);
  EXPECT_EQ(pdev_->wCurDevFont, 0xFFFFu);
}

TEST_F(TextRoutes, OutsideInputIsRefusedBeforeItIsUsed) {
  OpenPage(kTl1200, kPdlPcl5Raster);
  const ULONG face = Face("Arden Sans (W1)");
  FONTOBJ* fo = DeviceFont(face, 12);
  STROBJ* so = String(fo, u"T", Codes(u"T"), Row(300, 400, 50, 1));
  STROBJ* big = String(fo, u"T", std::vector<HGLYPH>{0x10041}, Row(300, 400, 50, 1));
  ASSERT_NE(big, nullptr);
  struct Case {
    const char* name;
    ULONG iFace;
    STROBJ* so;
    bool error87;
  } cases[] = {{"no string", face, nullptr, true},
               {"device face 0", 0, so, true},
               {"device face past the faces", 10000, so, true},
               {"glyph handle past 16 bits", face, big, false}};
  for (const Case& c : cases) {
    EngSetLastError(0);
    fo->iFace = c.iFace;
    EXPECT_FALSE(Draw(c.so, fo)) << c.name;
    if (c.error87) {
      EXPECT_EQ(EngGetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
    }
  }
  // A glyph placed past the 16-bit cursor range is left out, not wrapped
  // round onto the page; the glyph after it prints.
  fo->iFace = face;
  const std::vector<POINTL> far = {{0x7FFFFFF0, 400}, {300, 400}};
  EXPECT_TRUE(Draw(String(fo, u"Tx", Codes(u"Tx"), far), fo));
  // Once the job's output has ended nothing more is written.
  PCLOUT out;
  BindPdevOutput(pdev_, &out);
  FlushAllSpoolBuffers(&out);
  fo->iFace = face;
  pdev_->sOutputState = 0;
  EXPECT_FALSE(Draw(so, fo));
  const Items texts = Texts();
  EXPECT_EQ(Count(texts, "T"), 0u);
  EXPECT_EQ(From(texts, "ESC*p300X", 3), (Items{"ESC*p300X", "ESC*p400Y", "x"}));
}

}  // namespace
