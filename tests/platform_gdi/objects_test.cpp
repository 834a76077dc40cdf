// GDI objects: stock objects, selection and what it answers, deletion of
// selected objects, the records GetObjectW fills, bitmaps from resources.
#include "tvrtest.h"
#include "win/gdi.h"
#include "win/module.h"

namespace {

class GdiObjectsTest : public PlatTest {};

TEST_F(GdiObjectsTest, SelectionAnswersWhatItReplaced) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
  HBITMAP a = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ first = SelectObject(dc, a);
  EXPECT_NE(first, nullptr);  // the context's own 1 x 1 bitmap
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, a), nullptr);  // a bitmap lives in one memory context
  EXPECT_FALSE(DeleteObject(a));               // nor may it go while selected
  EXPECT_EQ(SelectObject(dc, first), a);
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));  // stock objects stay
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  DeleteDC(other);
  DeleteDC(dc);
}

// Every memory context starts with the one stock 1 x 1 bitmap: contexts made
// and deleted leave no bitmap behind, and the default goes back into any of
// them.
TEST_F(GdiObjectsTest, MemoryContextsShareTheStockDefaultBitmap) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP one = CreateBitmap(2, 2, 1, 32, nullptr);
  HBITMAP two = CreateBitmap(2, 2, 1, 32, nullptr);
  HGDIOBJ firstOfA = SelectObject(a, one);
  HGDIOBJ firstOfB = SelectObject(b, two);
  ASSERT_NE(firstOfA, nullptr);
  EXPECT_EQ(firstOfA, firstOfB);
  EXPECT_TRUE(DeleteObject(firstOfA));  // a stock object stays
  EXPECT_EQ(GetObjectType(firstOfA), static_cast<DWORD>(OBJ_BITMAP));
  EXPECT_EQ(SelectObject(a, firstOfA), one);
  EXPECT_EQ(SelectObject(b, firstOfB), two);  // in two contexts at once
  DeleteDC(a);
  DeleteDC(b);
  EXPECT_TRUE(DeleteObject(one));
  EXPECT_TRUE(DeleteObject(two));
  HDC c = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(c, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
  HBITMAP three = CreateBitmap(1, 1, 1, 1, nullptr);
  EXPECT_EQ(SelectObject(c, three), firstOfA);
  SelectObject(c, firstOfA);
  DeleteObject(three);
  DeleteDC(c);
}

TEST_F(GdiObjectsTest, RecordsOfObjects) {
  BITMAP bm{};
  HBITMAP mono = CreateBitmap(17, 3, 1, 1, nullptr);
  ASSERT_EQ(GetObjectW(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 17);
  EXPECT_EQ(bm.bmHeight, 3);
  EXPECT_EQ(bm.bmWidthBytes, 4);  // rows padded to 16 bits
  EXPECT_EQ(bm.bmBitsPixel, 1);
  LOGPEN pen{};
  ASSERT_EQ(GetObjectW(CreatePen(PS_DOT, 3, RGB(1, 2, 3)), sizeof pen, &pen), static_cast<int>(sizeof pen));
  EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(pen.lopnWidth.x, 3);
  EXPECT_EQ(pen.lopnColor, RGB(1, 2, 3));
  const LOGPALETTE* none = nullptr;
  EXPECT_EQ(CreatePalette(none), nullptr);
  struct {
    WORD version, count;
    PALETTEENTRY e[2];
  } pal{0x300, 2, {{10, 20, 30, 0}, {200, 210, 220, 0}}};
  HPALETTE p = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&pal));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GetNearestPaletteIndex(p, RGB(190, 200, 230)), 1u);
  PALETTEENTRY got[2];
  EXPECT_EQ(GetPaletteEntries(p, 0, 2, got), 2u);
  EXPECT_EQ(got[1].peGreen, 210);
}

TEST_F(GdiObjectsTest, BitmapsFromResourcesKeepMonochrome) {
  HMODULE m = PlatRegisterModule(u"C:\\WINNT\\System32\\PICS.DLL", _tvr_resources, _tvr_resource_count);
  HBITMAP b = LoadBitmapW(m, MAKEINTRESOURCEW(301));
  ASSERT_NE(b, nullptr);
  BITMAP bm{};
  GetObjectW(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, b);
  // The DIB is bottom-up: its first row (0x40: the second pixel set) is the lowest.
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(LoadBitmapW(m, MAKEINTRESOURCEW(999)), nullptr);
  DeleteDC(dc);
}

}  // namespace
