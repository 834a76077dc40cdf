// The ANSI font and text calls: a LOGFONTA makes the font its wide twin
// makes, and ANSI text measures and draws as the same wide text does.
#include <cstring>
#include <string>

#include "tvrtest.h"
#include "win/gdi.h"

namespace {

// Runs ANSI calls beside their wide twins and expects the same result. Font tests create a font
// from a LOGFONTA and read it back with GetObjectW; the text test measures, then draws each sample
// twice on one 120 x 40 memory bitmap, with Clear before each drawing and Pixels after it. The
// device context and bitmap are shared by the helpers, so a drawing must be captured before the
// next Clear.
class GdiAnsiTextTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(120, 40, 1, 32, nullptr);
    // A new memory context holds only a 1 x 1 monochrome bitmap, so without this the drawing would
    // have no usable surface.
    SelectObject(dc_, bitmap_);
  }
  void TearDown() override {
    // The context goes first, because a bitmap cannot be deleted while it is selected into one.
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    PlatTest::TearDown();
  }
  void Clear() {
    RECT all{0, 0, 120, 40};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  std::vector<COLORREF> Pixels() {
    // Row by row, 120 x 40 = 4800 colours, so two drawings can be compared as whole vectors.
    std::vector<COLORREF> out;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x) out.push_back(GetPixel(dc_, x, y));
    return out;
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
};

TEST_F(GdiAnsiTextTest, AnsiFontRecordBecomesTheWideOne) {
  LOGFONTA a{};
  a.lfHeight = -17;
  a.lfEscapement = 450;
  a.lfOrientation = 450;
  a.lfWeight = FW_BOLD;
  a.lfItalic = 1;
  a.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  std::strcpy(a.lfFaceName, "Arial");
  HFONT font = CreateFontIndirectA(&a);
  ASSERT_NE(font, nullptr);
  LOGFONTW w{};
  // GetObjectW returns the bytes copied, so this confirms that the whole wide record was filled.
  ASSERT_EQ(GetObjectW(font, sizeof w, &w), static_cast<int>(sizeof w));
  EXPECT_EQ(w.lfHeight, -17);
  EXPECT_EQ(w.lfEscapement, 450);
  EXPECT_EQ(w.lfOrientation, 450);
  EXPECT_EQ(w.lfWeight, FW_BOLD);
  EXPECT_EQ(w.lfItalic, 1);
  EXPECT_EQ(w.lfOutPrecision, OUT_TT_ONLY_PRECIS);
  EXPECT_EQ(std::u16string(w.lfFaceName), u"Arial");
  DeleteObject(font);
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
}

TEST_F(GdiAnsiTextTest, FaceNameWithoutTerminatorIsCut) {
  LOGFONTA a{};
  // Fills the whole array and leaves no NUL, so the conversion must stop at the array's end
  // instead of searching for one. Of 32 characters 31 remain, the last place being kept for the
  // terminator.
  std::memset(a.lfFaceName, 'x', sizeof a.lfFaceName);
  HFONT font = CreateFontIndirectA(&a);
  ASSERT_NE(font, nullptr);
  LOGFONTW w{};
  GetObjectW(font, sizeof w, &w);
  EXPECT_EQ(std::u16string(w.lfFaceName), std::u16string(LF_FACESIZE - 1, u'x'));
  DeleteObject(font);
}

TEST_F(GdiAnsiTextTest, AnsiTextMeasuresAndDrawsAsWideText) {
  HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  SelectObject(dc_, font);
  SIZE a{}, w{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc_, "Draft", 5, &a));
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, u"Draft", 5, &w));
  EXPECT_EQ(a.cx, w.cx);
  EXPECT_EQ(a.cy, w.cy);
  // Keeps the two comparisons above from passing on a pair of empty sizes.
  EXPECT_GT(a.cx, 0);
  // A negative count is refused here, whereas DrawText below takes -1 to mean text ending in a
  // NUL.
  EXPECT_FALSE(GetTextExtentPoint32A(dc_, "Draft", -1, &a));

  struct Row {
    const char* name;
    void (*drawAnsi)(HDC);
    void (*drawWide)(HDC);
  };
  const Row rows[] = {
      {"TextOut", [](HDC dc) { TextOutA(dc, 3, 2, "Draft", 5); }, [](HDC dc) { TextOutW(dc, 3, 2, u"Draft", 5); }},
      {"ExtTextOut clipped",
       [](HDC dc) {
         // Only 20 pixels wide, so the clip can cut the text; both twins must cut it at the same
         // column.
         RECT r{0, 0, 20, 40};
         ExtTextOutA(dc, 3, 2, ETO_CLIPPED | ETO_OPAQUE, &r, "Draft", 5, nullptr);
       },
       [](HDC dc) {
         RECT r{0, 0, 20, 40};
         ExtTextOutW(dc, 3, 2, ETO_CLIPPED | ETO_OPAQUE, &r, u"Draft", 5, nullptr);
       }},
      {"DrawText centred",
       [](HDC dc) {
         RECT r{0, 0, 120, 40};
         DrawTextA(dc, "Draft", -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
       },
       [](HDC dc) {
         RECT r{0, 0, 120, 40};
         DrawTextW(dc, u"Draft", -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
       }},
  };
  for (const Row& row : rows) {
    Clear();
    row.drawAnsi(dc_);
    const std::vector<COLORREF> ansi = Pixels();
    Clear();
    row.drawWide(dc_);
    const std::vector<COLORREF> wide = Pixels();
    EXPECT_EQ(ansi, wide) << row.name;
    // Two blank bitmaps would also be equal, so some pure black text pixels must be present.
    EXPECT_NE(std::count(ansi.begin(), ansi.end(), RGB(0, 0, 0)), 0) << row.name;
  }
  // The font has to leave the context before it is deleted.
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

}  // namespace
