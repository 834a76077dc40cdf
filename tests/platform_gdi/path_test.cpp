// Tests of paths and the clip made of them: figures built with MoveToEx and
// LineTo inside a path bracket, the clip cutting text and fills on a memory
// context, the clip and path kept by SaveDC, and the points moved between
// device and logical units.
#include <algorithm>

#include "tvrtest.h"
#include "win/printdc.h"

namespace {

class PathTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(kSide, kSide, 1, 32, nullptr);
    SelectObject(dc_, bitmap_);
    Clear();
  }
  void TearDown() override {
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    if (font_ != nullptr) DeleteObject(font_);
    PlatTest::TearDown();
  }
  void Clear() {
    RECT all{0, 0, kSide, kSide};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  void BigFont() {
    font_ = CreateFontW(-60, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    SelectObject(dc_, font_);
    SetBkMode(dc_, TRANSPARENT);
  }
  // A triangle (0,0) (kSide,0) (0,kSide) as the path, in logical units.
  void TrianglePath() {
    ASSERT_TRUE(BeginPath(dc_));
    MoveToEx(dc_, 0, 0, nullptr);
    LineTo(dc_, kSide, 0);
    LineTo(dc_, 0, kSide);
    ASSERT_TRUE(CloseFigure(dc_));
    ASSERT_TRUE(EndPath(dc_));
  }
  // Inked pixels (not white) inside and outside the triangle, read with
  // the clip lifted (GetPixel answers nothing outside it).
  void CountInk(int* inside, int* outside) {
    const int saved = SaveDC(dc_);
    SelectClipRgn(dc_, nullptr);
    *inside = *outside = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        if (GetPixel(dc_, x, y) == RGB(255, 255, 255)) continue;
        if (x + y + 1 < kSide) ++*inside;
        else if (x + y > kSide) ++*outside;
      }
    RestoreDC(dc_, saved);
  }
  static constexpr int kSide = 120;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HFONT font_ = nullptr;
};

TEST_F(PathTest, APathClipCutsTextOnAMemoryContext) {
  BigFont();
  // Unclipped, the run inks both halves of the square.
  ASSERT_TRUE(TextOutW(dc_, 0, 30, u"WWW", 3));
  int inside = 0, outside = 0;
  CountInk(&inside, &outside);
  ASSERT_GT(inside, 0);
  ASSERT_GT(outside, 0);

  Clear();
  TrianglePath();
  ASSERT_TRUE(SelectClipPath(dc_, RGN_COPY));
  ASSERT_TRUE(TextOutW(dc_, 0, 30, u"WWW", 3));
  CountInk(&inside, &outside);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0) << "the triangle's box holds the other half, the triangle does not";
  RECT box{};
  EXPECT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, kSide);
  EXPECT_EQ(box.bottom, kSide);

  // The clip holds for fills too; a turned run is cut the same way.
  Clear();
  RECT all{0, 0, kSide, kSide};
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  CountInk(&inside, &outside);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  Clear();
  HFONT turned = CreateFontW(-40, 0, 3150, 3150, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  HGDIOBJ before = SelectObject(dc_, turned);
  ASSERT_TRUE(TextOutW(dc_, 20, 0, u"WWWW", 4));
  CountInk(&inside, &outside);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  SelectObject(dc_, before);
  DeleteObject(turned);
}

TEST_F(PathTest, InsideABracketLinesGoIntoThePathNotOntoThePage) {
  TrianglePath();
  int inside = 0, outside = 0;
  CountInk(&inside, &outside);
  EXPECT_EQ(inside + outside, 0);
  POINT pos{};
  MoveToEx(dc_, 0, 0, &pos);
  EXPECT_EQ(pos.y, kSide) << "the current position follows the path";
  // Outside a bracket LineTo draws again.
  LineTo(dc_, kSide, kSide);
  CountInk(&inside, &outside);
  EXPECT_GT(inside + outside, 0);
}

TEST_F(PathTest, PathCallsInTheWrongStateFail) {
  SetLastError(0);
  EXPECT_FALSE(EndPath(dc_));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CAN_NOT_COMPLETE));
  EXPECT_FALSE(CloseFigure(dc_));
  EXPECT_FALSE(SelectClipPath(dc_, RGN_COPY));
  ASSERT_TRUE(BeginPath(dc_));
  MoveToEx(dc_, 1, 1, nullptr);
  LineTo(dc_, 50, 1);
  EXPECT_FALSE(SelectClipPath(dc_, RGN_COPY)) << "the bracket is still open";
  ASSERT_TRUE(EndPath(dc_));
  EXPECT_FALSE(SelectClipPath(dc_, RGN_XOR));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(AbortPath(dc_));
  EXPECT_FALSE(SelectClipPath(dc_, RGN_COPY)) << "the path is gone";
  HDC gone = CreateCompatibleDC(nullptr);
  DeleteDC(gone);
  EXPECT_FALSE(BeginPath(gone));
  EXPECT_FALSE(SelectClipPath(gone, RGN_COPY));
}

TEST_F(PathTest, AndCutsARectangleClipWithTheFigures) {
  IntersectClipRect(dc_, 0, 0, 40, kSide);
  TrianglePath();
  ASSERT_TRUE(SelectClipPath(dc_, RGN_AND));
  RECT box{};
  GetClipBox(dc_, &box);
  EXPECT_EQ(box.right, 40);
  RECT all{0, 0, kSide, kSide};
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(dc_, 10, 10), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 50, 10), CLR_INVALID) << "outside the rectangle";
  EXPECT_EQ(GetPixel(dc_, 30, 100), CLR_INVALID) << "outside the triangle";
  // Figures over figures make no single set: refused, the clip kept.
  TrianglePath();
  EXPECT_FALSE(SelectClipPath(dc_, RGN_AND));
  GetClipBox(dc_, &box);
  EXPECT_EQ(box.right, 40);
}

TEST_F(PathTest, RestoreDcBringsBackTheClipAndThePath) {
  IntersectClipRect(dc_, 0, 0, 100, 100);
  const int saved = SaveDC(dc_);
  ASSERT_NE(saved, 0);
  TrianglePath();
  ASSERT_TRUE(SelectClipPath(dc_, RGN_COPY));
  RECT box{};
  GetClipBox(dc_, &box);
  EXPECT_EQ(box.right, kSide);
  ASSERT_TRUE(RestoreDC(dc_, saved));
  GetClipBox(dc_, &box);
  EXPECT_EQ(box.right, 100);
  EXPECT_EQ(box.bottom, 100);
  // The restored clip is the rectangle again: a pixel past the triangle
  // but inside the rectangle takes ink.
  RECT all{0, 0, kSide, kSide};
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(dc_, 90, 90), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 101, 10), CLR_INVALID);

  // A path begun before SaveDC is there again after RestoreDC.
  Clear();
  SelectClipRgn(dc_, nullptr);
  TrianglePath();
  const int withPath = SaveDC(dc_);
  AbortPath(dc_);
  ASSERT_TRUE(RestoreDC(dc_, withPath));
  EXPECT_TRUE(SelectClipPath(dc_, RGN_COPY));
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(dc_, 10, 10), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 110, 110), CLR_INVALID);
  // SelectClipRgn with no region lifts the figures.
  SelectClipRgn(dc_, nullptr);
  EXPECT_NE(GetPixel(dc_, 110, 110), CLR_INVALID);
}

TEST_F(PathTest, PointsMoveByTheViewportOriginInEveryMappingMode) {
  struct Case {
    int mode;
    POINT origin;
  };
  const Case cases[] = {{MM_TEXT, {0, 0}}, {MM_TEXT, {10, -20}}, {MM_LOMETRIC, {5, 5}}, {MM_ANISOTROPIC, {-3, 7}}};
  for (const Case& c : cases) {
    SetMapMode(dc_, c.mode);
    SetViewportOrgEx(dc_, c.origin.x, c.origin.y, nullptr);
    POINT points[2] = {{30, 40}, {-5, 0}};
    ASSERT_TRUE(DPtoLP(dc_, points, 2));
    EXPECT_EQ(points[0].x, 30 - c.origin.x) << c.mode;
    EXPECT_EQ(points[0].y, 40 - c.origin.y) << c.mode;
    EXPECT_EQ(points[1].x, -5 - c.origin.x) << c.mode;
    ASSERT_TRUE(LPtoDP(dc_, points, 2));
    EXPECT_EQ(points[0].x, 30);
    EXPECT_EQ(points[0].y, 40);
    // A pixel set at the logical point lands on the device point.
    Clear();
    POINT at{30, 40};
    DPtoLP(dc_, &at, 1);
    SetPixel(dc_, at.x, at.y, RGB(0, 0, 0));
    SetViewportOrgEx(dc_, 0, 0, nullptr);
    EXPECT_EQ(GetPixel(dc_, 30, 40), RGB(0, 0, 0)) << c.mode;
  }
  POINT p{1, 1};
  EXPECT_FALSE(DPtoLP(dc_, nullptr, 1));
  EXPECT_TRUE(DPtoLP(dc_, &p, 0));
  HDC gone = CreateCompatibleDC(nullptr);
  DeleteDC(gone);
  EXPECT_FALSE(DPtoLP(gone, &p, 1));
  EXPECT_FALSE(LPtoDP(gone, &p, 1));
}

}  // namespace
