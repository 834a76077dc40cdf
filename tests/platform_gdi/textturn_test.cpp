// Text in a font with an escapement: the run is laid along the turned
// baseline from the reference point, and an opaque background follows it.
#include <algorithm>

#include "tvrtest.h"
#include "win/gdi.h"

namespace {

// The bounding box of the matching pixels. It starts inside out, with 1000 beyond the 160 pixel
// side and -1 below zero, so the first hit sets all four edges. With no hit count stays 0 and the
// edges mean nothing.
struct Ink {
  int left = 1000, top = 1000, right = -1, bottom = -1;
  int count = 0;
};

class TurnedTextTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(kSide, kSide, 1, 32, nullptr);
    SelectObject(dc_, bitmap_);
    // A bitmap made without bits has undefined contents, so it is painted white before any colour
    // is looked for.
    RECT all{0, 0, kSide, kSide};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override {
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    PlatTest::TearDown();
  }
  // Matches the exact colour, so edge pixels blended with the background are not counted.
  Ink InkOf(COLORREF colour) {
    Ink ink;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        if (GetPixel(dc_, x, y) != colour) continue;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x);
        ink.bottom = std::max(ink.bottom, y);
        ++ink.count;
      }
    return ink;
  }
  static constexpr int kSide = 160;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
};

TEST_F(TurnedTextTest, QuarterTurnRunsUpFromTheReferencePoint) {
  HFONT upright = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  SelectObject(dc_, upright);
  SIZE extent{};
  GetTextExtentPoint32W(dc_, u"Draft", 5, &extent);
  // The same face and height as the upright font, turned by 900 tenths of a degree. The upright
  // extent can therefore serve as the yardstick for the turned run.
  HFONT turned = CreateFontW(-16, 0, 900, 900, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  SelectObject(dc_, turned);
  SIZE turnedExtent{};
  GetTextExtentPoint32W(dc_, u"Draft", 5, &turnedExtent);
  EXPECT_EQ(turnedExtent.cx, extent.cx);  // extents are measured along the baseline
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, RGB(0, 0, 255));
  ASSERT_TRUE(TextOutW(dc_, 40, 120, u"Draft", 5));
  const Ink ink = InkOf(RGB(0, 0, 255));
  ASSERT_GT(ink.count, 0);
  // Up from y 120, across from x 40 to one cell height to its right.
  EXPECT_GE(ink.left, 40);
  EXPECT_LE(ink.right, 40 + extent.cy);
  EXPECT_LE(ink.bottom, 120);
  // The run climbs by its width, so cx bounds its height. One more pixel is allowed for rounding.
  EXPECT_GE(ink.top, 120 - extent.cx - 1);
  EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
  // Selecting a stock font releases the turned one, so both fonts can be deleted while the context
  // lives on.
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  DeleteObject(upright);
  DeleteObject(turned);
}

TEST_F(TurnedTextTest, OpaqueBackgroundFillsTheTurnedCell) {
  HFONT turned = CreateFontW(-16, 0, 900, 900, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  SelectObject(dc_, turned);
  SIZE extent{};
  GetTextExtentPoint32W(dc_, u"Draft", 5, &extent);
  SetBkMode(dc_, OPAQUE);
  SetBkColor(dc_, RGB(255, 0, 0));
  TextOutW(dc_, 40, 120, u"Draft", 5);
  const Ink back = InkOf(RGB(255, 0, 0));
  // The cell, turned: cy wide, cx high, standing on y 120.
  EXPECT_NEAR(back.left, 40, 1);
  // cy columns starting at 40 end at 40 + cy - 1: a cell 18 high would end at 57. In the same way
  // the lowest row is 119, because the cell stands on the edge at 120.
  EXPECT_NEAR(back.right, 40 + extent.cy - 1, 1);
  EXPECT_NEAR(back.bottom, 119, 1);
  EXPECT_NEAR(back.top, 120 - extent.cx, 1);
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  DeleteObject(turned);
}

TEST_F(TurnedTextTest, ClippingHoldsForTurnedText) {
  HFONT turned = CreateFontW(-16, 0, 450, 450, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  SelectObject(dc_, turned);
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, RGB(0, 0, 255));
  // The right edge of a rectangle is exclusive, so 59 is the last column that may hold ink. The
  // run starts at x 40 and moves right as it climbs, and the count check rules out passing because
  // nothing was drawn.
  RECT clip{0, 0, 60, 160};
  ExtTextOutW(dc_, 40, 120, ETO_CLIPPED, &clip, u"Diagonal", 8, nullptr);
  const Ink ink = InkOf(RGB(0, 0, 255));
  ASSERT_GT(ink.count, 0);
  EXPECT_LT(ink.right, 60);
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  DeleteObject(turned);
}

}  // namespace
