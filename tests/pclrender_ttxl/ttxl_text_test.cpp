// PCL XL text in downloaded TrueType fonts through the text hook: the glyphs
// downloaded, then set by the font's decimal name, each sub-font in its own
// SetFont, with the codes of the sub-font.
#include <gtest/gtest.h>

#include <algorithm>

#include "ttxltest.h"

namespace {

using XlTextOut = TtxlTest;

// The ops from the first SetFont on, as text.
std::vector<std::string> TextOps(const XlDecoded& job) {
  std::vector<std::string> out;
  bool on = false;
  for (const std::string& t : XlTexts(job)) {
    on = on || t.find("SetFont ") == 0 || t.find("SetCursor ") == 0;
    if (on && (t.find("SetFont ") == 0 || t.find("Text ") == 0)) out.push_back(t);
  }
  return out;
}

TEST_F(XlTextOut, TrueTypeTextPrintsInItsDownloadedFont) {
  OpenXl();
  pdev_->wTTOption = DMTT_SUBDEV;
  // No device font stands in for the face.
  pdev_->useSubstTable = 0;
  FONTOBJ* fo = TrueTypeFont("DejaVu Sans", 12);
  // Glyph 300 lies in the second sub-font.
  STROBJ* so = String(fo, u"Hi!", {43, 76, 300}, Row(300, 400, 50, 3));
  ASSERT_TRUE(Draw(so, fo));
  XlDecoded job;
  const XlFonts fonts = XlJobFonts(&job);
  EXPECT_EQ(fonts.order, (std::vector<std::string>{"16385", "16386"}));
  const std::vector<std::string> ops = TextOps(job);
  ASSERT_EQ(ops.size(), 4u) << ::testing::PrintToString(ops);
  EXPECT_EQ(ops[0], "SetFont SymbolSet=uint16(629) CharSize=uint16(2048) FontName=ubyte_array(49,54,51,56,53)");
  // 43 + 32, 76 + 32; then 300 mod 224 + 32 in the second font.
  EXPECT_NE(ops[1].find("TextData=ubyte_array(75,108)"), std::string::npos) << ops[1];
  EXPECT_EQ(ops[2], "SetFont SymbolSet=uint16(629) CharSize=uint16(2048) FontName=ubyte_array(49,54,51,56,54)");
  EXPECT_NE(ops[3].find("TextData=ubyte_array(108)"), std::string::npos) << ops[3];
  // No outlines were painted for the text.
  const std::vector<std::string> all = XlTexts(job);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& t) { return t.find("PaintPath") == 0; }), 0);
}

TEST_F(XlTextOut, BitmapFontTextIsSetAtOnePixelAUnit) {
  OpenXl();
  pdev_->useSubstTable = 0;
  FONTOBJ* fo = TrueTypeFont("DejaVu Sans", 12);
  STROBJ* so = String(fo, u"Hi", {43, 76}, Row(300, 400, 50, 2));
  // The test job's option downloads TrueType as bitmaps.
  ASSERT_TRUE(Draw(so, fo));
  const XlDecoded job = XlJob();
  const XlFonts fonts = ReadXlFonts(job);
  ASSERT_EQ(fonts.order, std::vector<std::string>{"16385"});
  EXPECT_EQ(fonts.fonts.at("16385").header.at(4), 254);
  const std::vector<std::string> all = XlTexts(job);
  EXPECT_NE(std::find(all.begin(), all.end(), "SetCharScale CharScale=real32_xy(1,1)"), all.end());
  const std::vector<std::string> ops = TextOps(job);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_NE(ops[1].find("TextData=ubyte_array(75,108)"), std::string::npos) << ops[1];
}

}  // namespace
