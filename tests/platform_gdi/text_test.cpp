// Text of GDI as it stands: extents from a fixed cell of the font's height,
// drawing not yet written (it fails and says so).
#include "tvrtest.h"
#include "win/gdi.h"

namespace {

class GdiTextTest : public PlatTest {};

TEST_F(GdiTextTest, ExtentsComeFromTheFontsCell) {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, CreateFontW(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial"));
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc, u"abcd", 4, &size));
  EXPECT_EQ(size.cx, 32);
  EXPECT_EQ(size.cy, 16);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 16);
  RECT r{0, 0, 0, 0};
  EXPECT_EQ(DrawTextW(dc, u"abc", -1, &r, DT_CALCRECT), 16);
  EXPECT_EQ(r.right, 24);
  SetLastError(0);
  EXPECT_FALSE(TextOutW(dc, 0, 0, u"a", 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  DeleteDC(dc);
}

}  // namespace
