// Text of GDI over the TrueType faces: faces mapped by name and style,
// extents and metrics from the face, glyphs drawn in the text colour where
// the alignment puts them, DrawTextW's lines and alignment.
#include "tvrtest.h"
#include "win/gdi.h"

namespace {

class GdiTextTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    dc_ = CreateCompatibleDC(nullptr);
    SelectObject(dc_, CreateBitmap(120, 40, 1, 32, nullptr));
    RECT all{0, 0, 120, 40};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override {
    DeleteDC(dc_);
    PlatTest::TearDown();
  }
  HFONT Font(const char16_t* face, int height, int weight = FW_NORMAL) {
    return CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
  }
  SIZE Extent(const char16_t* text) {
    SIZE s{};
    GetTextExtentPoint32W(dc_, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &s);
    return s;
  }
  // The box of the pixels that are not white.
  RECT Inked() {
    RECT r{120, 40, -1, -1};
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 120; ++x) {
        if (GetPixel(dc_, x, y) == RGB(255, 255, 255)) continue;
        r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1), std::max<LONG>(r.bottom, y + 1)};
      }
    }
    return r;
  }
  HDC dc_ = nullptr;
};

TEST_F(GdiTextTest, FacesAreMappedAndMeasured) {
  SelectObject(dc_, Font(u"Arial", -16));
  const SIZE arial = Extent(u"Print test");
  SelectObject(dc_, Font(u"Liberation Sans", -16));
  EXPECT_EQ(Extent(u"Print test").cx, arial.cx);  // the metric-compatible face
  SelectObject(dc_, Font(u"Courier New", -16));
  EXPECT_EQ(Extent(u"iiii").cx, Extent(u"WWWW").cx);  // a fixed pitch
  SelectObject(dc_, Font(u"Arial", -16));
  EXPECT_LT(Extent(u"iiii").cx, Extent(u"WWWW").cx);
  EXPECT_EQ(Extent(u"").cx, 0);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(Extent(u"x").cy, tm.tmHeight);
  EXPECT_GE(tm.tmHeight, 16);  // the em and the leading above it
  SelectObject(dc_, Font(u"Arial", 20));  // a positive height is the cell's
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_EQ(tm.tmHeight, 20);
  SelectObject(dc_, Font(u"No Such Face", -16));  // an unknown face still draws, in the default one
  EXPECT_GT(Extent(u"abc").cx, 0);
}

TEST_F(GdiTextTest, GlyphsAreDrawnWhereTheAlignmentPutsThem) {
  SelectObject(dc_, Font(u"Arial", -16));
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, RGB(255, 0, 0));
  ASSERT_TRUE(TextOutW(dc_, 10, 5, u"HH", 2));
  const SIZE size = Extent(u"HH");
  RECT ink = Inked();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + size.cx);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 5 + size.cy);
  EXPECT_EQ(GetPixel(dc_, ink.left, ink.top + 1), RGB(255, 0, 0));  // the first stem of the H
  // Right-aligned at 110: the ink ends at 110.
  RECT all{0, 0, 120, 40};
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextAlign(dc_, TA_RIGHT | TA_TOP);
  TextOutW(dc_, 110, 5, u"HH", 2);
  ink = Inked();
  EXPECT_LE(ink.right, 110);
  EXPECT_GE(ink.right, 108);
  // An opaque background fills the text's box.
  SetTextAlign(dc_, TA_LEFT | TA_TOP);
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc_, OPAQUE);
  SetBkColor(dc_, RGB(0, 0, 255));
  TextOutW(dc_, 0, 0, u"H", 1);
  EXPECT_EQ(GetPixel(dc_, 0, Extent(u"H").cy - 1), RGB(0, 0, 255));
}

TEST_F(GdiTextTest, DrawTextLinesAndAlignment) {
  SelectObject(dc_, Font(u"Arial", -12));
  const SIZE one = Extent(u"OK");
  RECT r{0, 0, 0, 0};
  EXPECT_EQ(DrawTextW(dc_, u"&OK", -1, &r, DT_CALCRECT | DT_SINGLELINE), one.cy);
  EXPECT_EQ(r.right, one.cx);  // the prefix mark takes no room
  RECT wide{0, 0, 200, 0};
  EXPECT_EQ(DrawTextW(dc_, u"one\ntwo", -1, &wide, DT_CALCRECT), 2 * one.cy);
  RECT narrow{0, 0, Extent(u"word word").cx - 1, 0};
  EXPECT_EQ(DrawTextW(dc_, u"word word", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 2 * one.cy);
  RECT box{0, 0, 120, 40};
  SetBkMode(dc_, TRANSPARENT);
  ASSERT_EQ(DrawTextW(dc_, u"OK", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE), one.cy);
  const RECT ink = Inked();
  EXPECT_NEAR((ink.left + ink.right) / 2, 60, 2);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 20, 4);
}

}  // namespace
