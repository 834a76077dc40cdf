// Tests of the bitmap helpers: the palette transfer, a bitmap drawn with a
// transparent colour over what is there, and the administrator mark of an
// owner-drawn list item from the module of the list's parent.
#include <vector>

#include "controltest.h"
#include "psui/pages/drawutil.h"
#include "win/controls.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kGreen = RGB(0, 128, 0), kMagenta = RGB(255, 0, 255),
                   kBlue = RGB(0, 0, 255), kGold = RGB(255, 192, 0);

// A memory context over a 32-bit bitmap filled with one colour.
struct Canvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap;
  HGDIOBJ old;
  Canvas(int width, int height, COLORREF fill) : bitmap(CreateBitmap(width, height, 1, 32, nullptr)) {
    old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(fill);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
};

DWORD AddBlue(DWORD rgb) { return rgb | 0x10; }
DWORD Shift(DWORD rgb) { return (rgb << 8) | 0xFF000000; }

TEST(PaletteTransfer, EveryEntryRunsThroughTheTransferAndKeepsItsFlags) {
  std::vector<BYTE> bytes(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY), 0);
  auto* palette = reinterpret_cast<LOGPALETTE*>(bytes.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = 3;
  palette->palPalEntry[0] = PALETTEENTRY{0x11, 0x22, 0x33, PC_RESERVED};
  palette->palPalEntry[1] = PALETTEENTRY{0xAA, 0xBB, 0xCC, 0};
  palette->palPalEntry[2] = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
  ApplyTransfer(palette, AddBlue);
  EXPECT_EQ(palette->palPalEntry[0].peBlue, 0x33);
  EXPECT_EQ(palette->palPalEntry[2].peBlue, 0x10);
  ApplyTransfer(palette, Shift);  // 0x00RRGGBB becomes 0xFFGGBB00: red takes green, green blue, blue 0
  const PALETTEENTRY& e = palette->palPalEntry[1];
  EXPECT_EQ(e.peRed, 0xBB);
  EXPECT_EQ(e.peGreen, 0xDC);
  EXPECT_EQ(e.peBlue, 0);
  EXPECT_EQ(e.peFlags, 0);
  EXPECT_EQ(palette->palPalEntry[0].peFlags, PC_RESERVED);
  EXPECT_EQ(palette->palPalEntry[2].peFlags, PC_NOCOLLAPSE);
  EXPECT_EQ(palette->palPalEntry[2].peRed, 0);
  EXPECT_EQ(palette->palPalEntry[2].peGreen, 0x10);
}

class TransparentBitmapTest : public ControlTest {};

TEST_F(TransparentBitmapTest, PixelsOfTheTransparentColourLeaveTheTargetAlone) {
  // A 3 x 2 bitmap: magenta, blue, magenta over blue, magenta, blue.
  Canvas source(3, 2, kMagenta);
  SetPixel(source.dc, 1, 0, kBlue);
  SetPixel(source.dc, 0, 1, kBlue);
  SetPixel(source.dc, 2, 1, kBlue);
  SelectObject(source.dc, source.old);  // a bitmap is drawn from outside any context
  Canvas target(6, 4, kGreen);
  SetTextColor(target.dc, RGB(1, 2, 3));
  SetBkColor(target.dc, RGB(4, 5, 6));
  DisplayTransparentBitmap(target.dc, source.bitmap, 2, 1, 100, 100, kMagenta);
  const COLORREF expected[4][6] = {{kGreen, kGreen, kGreen, kGreen, kGreen, kGreen},
                                   {kGreen, kGreen, kGreen, kBlue, kGreen, kGreen},
                                   {kGreen, kGreen, kBlue, kGreen, kBlue, kGreen},
                                   {kGreen, kGreen, kGreen, kGreen, kGreen, kGreen}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(target.At(x, y), expected[y][x]) << x << "," << y;
  EXPECT_EQ(GetTextColor(target.dc), RGB(1, 2, 3));
  EXPECT_EQ(GetBkColor(target.dc), RGB(4, 5, 6));
  source.old = SelectObject(source.dc, source.bitmap);
}

TEST_F(TransparentBitmapTest, ANullBitmapDrawsNothing) {
  Canvas target(4, 4, kGreen);
  DisplayTransparentBitmap(target.dc, nullptr, 0, 0, 4, 4, kMagenta);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(target.At(x, y), kGreen) << x << "," << y;
}

class AdminIconTest : public ControlTest {
 protected:
  // An owner-drawn list box in a window of `instance`, and the item record
  // of its first item over a white canvas, 17 pixels high.
  void Draw(HINSTANCE instance, Canvas& canvas) {
    HWND parent = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, instance, nullptr);
    ASSERT_NE(parent, nullptr);
    HWND list = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | LBS_OWNERDRAWFIXED, 0, 0, 80, 60, parent, nullptr,
                                instance, nullptr);
    ASSERT_NE(list, nullptr);
    DRAWITEMSTRUCT item{ODT_LISTBOX, 0, 0, ODA_DRAWENTIRE, ODS_SELECTED, list, canvas.dc, RECT{0, 0, 40, 17}, 0};
    SetTextColor(canvas.dc, kWhite);  // as for a selected item
    SetBkColor(canvas.dc, RGB(0, 0, 128));
    SetStretchBltMode(canvas.dc, HALFTONE);
    DisplayAdminIcon(&item);
    DestroyWindow(parent);
  }
};

TEST_F(AdminIconTest, TheMarkIsDrawnAtTheItemsLeftOnePixelDown) {
  Canvas canvas(40, 17, kWhite);
  Draw(language_, canvas);
  // The mark's rows 1 and 7 to 12 are gold in columns 4 to 9, rows 2 to 6
  // in columns 6 and 7; the square starts at (0, 1).
  struct Row {
    int x, y;
    COLORREF colour;
  };
  const Row rows[] = {{4, 2, kGold}, {9, 2, kGold}, {3, 2, kWhite}, {10, 2, kWhite}, {6, 5, kGold},
                      {5, 5, kWhite}, {4, 10, kGold}, {4, 14, kWhite}, {0, 0, kWhite}, {20, 8, kWhite}};
  for (const Row& row : rows) EXPECT_EQ(canvas.At(row.x, row.y), row.colour) << row.x << "," << row.y;
  EXPECT_EQ(GetTextColor(canvas.dc), kWhite);
  EXPECT_EQ(GetBkColor(canvas.dc), RGB(0, 0, 128));
  EXPECT_EQ(GetStretchBltMode(canvas.dc), HALFTONE);
}

TEST_F(AdminIconTest, AModuleWithoutTheBitmapsDrawsNothing) {
  Canvas canvas(40, 17, kWhite);
  Draw(nullptr, canvas);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(canvas.At(x, y), kWhite) << x << "," << y;
}

}  // namespace
