// Drawing into memory bitmaps: rectangles, lines, polygons, the mixes,
// clipping and saved states, the blits with their ROP3 codes and the
// monochrome and colour conversions, stretching and StretchDIBits.
#include <vector>

#include "tvrtest.h"
#include "win/gdi.h"

namespace {

// Draws on a white 20 x 20 bitmap in a memory context and reads single pixels back with GetPixel,
// choosing points on either side of an edge or a colour change. The blit tests add further memory
// contexts as sources or masks. Pens, brushes, colours, clip and origin live in the shared
// context, so they affect later drawing, and also GetPixel, until they are changed or restored.
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255), kBlack = 0;

class GdiDrawTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(20, 20, 1, 32, nullptr);
    // The bitmap must be selected before the fill, which paints whatever surface the context
    // holds.
    SelectObject(dc_, bitmap_);
    RECT all{0, 0, 20, 20};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override {
    DeleteDC(dc_);
    PlatTest::TearDown();
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
};

TEST_F(GdiDrawTest, ShapesPaintTheirPixels) {
  // Each row draws on a fresh white surface, then one pixel is checked; several rows repeat a
  // drawing to look at another point of it.
  struct Row {
    const char* name;
    void (*draw)(HDC);
    POINT at;
    COLORREF expected;
  };
  // Right and bottom edges are exclusive: Rectangle(2, 2, 8, 8) covers 2 to 7, so x = 7 is outline
  // and x = 8 untouched. LineTo(6, 10) from x = 1 paints 1 to 5. R2_NOT ignores the pen and
  // inverts the target, turning white to black. At y = 16 the triangle spans only about x = 13 to
  // 15, so (11, 16) is outside. With the viewport origin at (5, 5), logical (1, 1) lands on (6,
  // 6).
  const Row rows[] = {
      {"rectangle outline", [](HDC dc) { Rectangle(dc, 2, 2, 8, 8); }, {2, 5}, kBlack},
      {"rectangle inside, the brush", [](HDC dc) { SelectObject(dc, CreateSolidBrush(kRed)); Rectangle(dc, 2, 2, 8, 8); }, {4, 4}, kRed},
      {"rectangle's right edge is inside it", [](HDC dc) { Rectangle(dc, 2, 2, 8, 8); }, {7, 4}, kBlack},
      {"nothing at the right coordinate", [](HDC dc) { Rectangle(dc, 2, 2, 8, 8); }, {8, 4}, kWhite},
      {"a line's start", [](HDC dc) { MoveToEx(dc, 1, 10, nullptr); LineTo(dc, 6, 10); }, {1, 10}, kBlack},
      {"a line leaves its end out", [](HDC dc) { MoveToEx(dc, 1, 10, nullptr); LineTo(dc, 6, 10); }, {6, 10}, kWhite},
      {"XOR of black on white", [](HDC dc) { SetROP2(dc, R2_NOT); MoveToEx(dc, 0, 0, nullptr); LineTo(dc, 3, 0); }, {1, 0}, kBlack},
      {"a pen of colour", [](HDC dc) { SelectObject(dc, CreatePen(PS_SOLID, 1, kBlue)); MoveToEx(dc, 0, 3, nullptr); LineTo(dc, 0, 9); }, {0, 5}, kBlue},
      {"a null pen draws nothing", [](HDC dc) { SelectObject(dc, GetStockObject(NULL_PEN)); MoveToEx(dc, 0, 3, nullptr); LineTo(dc, 0, 9); }, {0, 5}, kWhite},
      {"a polygon's inside", [](HDC dc) { SelectObject(dc, CreateSolidBrush(kBlue)); const POINT p[] = {{10, 10}, {18, 10}, {14, 18}}; Polygon(dc, p, 3); }, {14, 13}, kBlue},
      {"outside it", [](HDC dc) { SelectObject(dc, CreateSolidBrush(kBlue)); const POINT p[] = {{10, 10}, {18, 10}, {14, 18}}; Polygon(dc, p, 3); }, {11, 16}, kWhite},
      {"a hatch's line", [](HDC dc) { RECT r{0, 0, 8, 8}; FillRect(dc, &r, CreateHatchBrush(HS_HORIZONTAL, kRed)); }, {3, 0}, kRed},
      {"between its lines, the background", [](HDC dc) { SetBkColor(dc, kBlue); RECT r{0, 0, 8, 8}; FillRect(dc, &r, CreateHatchBrush(HS_HORIZONTAL, kRed)); }, {3, 3}, kBlue},
      {"a system colour brush by index + 1", [](HDC dc) { RECT r{0, 0, 4, 4}; FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1)); }, {1, 1}, GetSysColor(COLOR_HIGHLIGHT)},
      {"inverting", [](HDC dc) { RECT r{0, 0, 4, 4}; InvertRect(dc, &r); }, {2, 2}, kBlack},
      {"the viewport origin moves drawing", [](HDC dc) { SetViewportOrgEx(dc, 5, 5, nullptr); SetPixel(dc, 1, 1, kRed); SetViewportOrgEx(dc, 0, 0, nullptr); }, {6, 6}, kRed},
  };
  for (const Row& row : rows) {
    SaveDC(dc_);
    RECT all{0, 0, 20, 20};
    // RestoreDC brings back the context's settings but not the bitmap's pixels, so the previous
    // row's drawing has to be painted over.
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    row.draw(dc_);
    // Read before the restore, so the row's settings still apply. That is why the viewport row
    // puts its origin back itself: GetPixel takes logical coordinates too.
    EXPECT_EQ(GetPixel(dc_, row.at.x, row.at.y), row.expected) << row.name;
    // -1 undoes the latest save, which puts back the pen, brush, mix mode and colours the row
    // replaced.
    RestoreDC(dc_, -1);
  }
}

TEST_F(GdiDrawTest, ClippingAndSavedStates) {
  // The returned level is 1 for the first save and is passed to RestoreDC below.
  const int saved = SaveDC(dc_);
  EXPECT_EQ(saved, 1);
  SetTextColor(dc_, kRed);
  EXPECT_EQ(IntersectClipRect(dc_, 5, 5, 10, 10), SIMPLEREGION);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 10);
  RECT all{0, 0, 20, 20};
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(dc_, 4, 4), CLR_INVALID);  // outside the clip, as Windows answers
  EXPECT_EQ(GetPixel(dc_, 5, 5), kBlack);
  EXPECT_TRUE(RestoreDC(dc_, saved));
  // Pixels outside the clip can be read only now that it is lifted. They are still white, so the
  // black fill stayed within 5 to 9; (10, 10) is just past the exclusive corner.
  EXPECT_EQ(GetPixel(dc_, 4, 4), kWhite);
  EXPECT_EQ(GetPixel(dc_, 10, 10), kWhite);
  EXPECT_EQ(GetTextColor(dc_), kBlack);
  EXPECT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
  // Without a clip the box is the whole 20-pixel surface.
  EXPECT_EQ(box.right, 20);
  EXPECT_FALSE(RestoreDC(dc_, -1));  // nothing left to restore
  HRGN region = CreateRectRgn(0, 0, 2, 2);
  EXPECT_EQ(SelectClipRgn(dc_, region), SIMPLEREGION);
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // A null region removes the clip. Without this, reading (2, 2) below would give CLR_INVALID
  // instead of the white that shows the fill stopped there.
  SelectClipRgn(dc_, nullptr);
  EXPECT_EQ(GetPixel(dc_, 1, 1), kBlack);
  EXPECT_EQ(GetPixel(dc_, 2, 2), kWhite);
}

TEST_F(GdiDrawTest, BlitsConvertBetweenMonochromeAndColour) {
  HDC monoDc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(2, 1, 1, 1, nullptr);
  SelectObject(monoDc, mono);
  SetPixel(monoDc, 1, 0, kWhite);  // pixel 0 black (0), pixel 1 white (1)
  SetTextColor(dc_, kRed);
  SetBkColor(dc_, kBlue);
  // The colours come from the destination context, which is why they were set on dc_ and not on
  // monoDc.
  ASSERT_TRUE(BitBlt(dc_, 0, 0, 2, 1, monoDc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dc_, 0, 0), kRed);   // 0 bits take the text colour
  EXPECT_EQ(GetPixel(dc_, 1, 0), kBlue);  // 1 bits the background colour
  // Colour to monochrome: the source's background colour becomes white.
  SetBkColor(dc_, kRed);
  // Now dc_ is the source and its background colour decides. It holds red and blue from the blit
  // above; red matches the background and becomes white, blue does not and becomes black.
  ASSERT_TRUE(BitBlt(monoDc, 0, 0, 2, 1, dc_, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(monoDc, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(monoDc, 1, 0), kBlack);
  DeleteDC(monoDc);
}

TEST_F(GdiDrawTest, TransparentDrawingThroughAMask) {
  // The image: red with a blue pixel that stands for "transparent".
  HDC imageDc = CreateCompatibleDC(dc_);
  HBITMAP image = CreateCompatibleBitmap(dc_, 2, 1);
  SelectObject(imageDc, image);
  SetPixel(imageDc, 0, 0, kRed);
  SetPixel(imageDc, 1, 0, kBlue);
  HDC maskDc = CreateCompatibleDC(dc_);
  SelectObject(maskDc, CreateBitmap(2, 1, 1, 1, nullptr));
  // Must be set on the image's context, the source of the next blit, since its background colour
  // selects which pixels become 1 in the mask.
  SetBkColor(imageDc, kBlue);
  BitBlt(maskDc, 0, 0, 2, 1, imageDc, 0, 0, SRCCOPY);  // 1 where the image is blue
  RECT r{0, 0, 2, 1};
  FillRect(dc_, &r, CreateSolidBrush(RGB(0, 255, 0)));
  // White and black make the mask's bits expand to all ones and all zeros in the SRCAND step;
  // other colours would alter the pixels it should keep.
  SetBkColor(dc_, kWhite);
  SetTextColor(dc_, kBlack);
  // XOR, AND, XOR, in this order. Pixel 0: green XOR red is yellow, the mask's 0 clears it to
  // black, and XOR red gives red. Pixel 1: green XOR blue is cyan, the mask's 1 keeps it, and XOR
  // blue gives the green back.
  BitBlt(dc_, 0, 0, 2, 1, imageDc, 0, 0, SRCINVERT);
  BitBlt(dc_, 0, 0, 2, 1, maskDc, 0, 0, SRCAND);
  BitBlt(dc_, 0, 0, 2, 1, imageDc, 0, 0, SRCINVERT);
  EXPECT_EQ(GetPixel(dc_, 0, 0), kRed);             // the image where it is not transparent
  EXPECT_EQ(GetPixel(dc_, 1, 0), RGB(0, 255, 0));   // the target shows through
  DeleteDC(imageDc);
  DeleteDC(maskDc);
}

TEST_F(GdiDrawTest, StretchingAndDibs) {
  HDC src = CreateCompatibleDC(dc_);
  SelectObject(src, CreateCompatibleBitmap(dc_, 2, 1));
  SetPixel(src, 0, 0, kRed);
  SetPixel(src, 1, 0, kBlue);
  // Doubled both ways, so each source pixel covers a 2 x 2 block: columns 0 and 1 are red, 2 and 3
  // blue.
  ASSERT_TRUE(StretchBlt(dc_, 0, 0, 4, 2, src, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(GetPixel(dc_, 1, 1), kRed);
  EXPECT_EQ(GetPixel(dc_, 2, 0), kBlue);
  // The negative width reads the source from x = 1 leftwards, so blue comes first.
  ASSERT_TRUE(StretchBlt(dc_, 0, 5, 2, 1, src, 1, 0, -2, 1, SRCCOPY));  // mirrored
  EXPECT_EQ(GetPixel(dc_, 0, 5), kBlue);
  EXPECT_EQ(GetPixel(dc_, 1, 5), kRed);
  // A 24-bit DIB of 2 x 2, bottom-up: the first row in memory is the lowest.
  BITMAPINFO info{};
  // Rows are padded to a multiple of 4 bytes: 2 pixels of 3 bytes make 6, padded to 8, and two
  // rows give the 16 in the size field. The positive height marks the image as bottom-up.
  info.bmiHeader = BITMAPINFOHEADER{40, 2, 2, 1, 24, BI_RGB, 16, 0, 0, 0, 0};
  // Bytes run blue, green, red within a pixel, so 0, 0, 255 is red.
  const BYTE bits[16] = {0, 0, 255, 0, 255, 0, 0, 0,     // red, green (bottom row), padding
                         255, 0, 0, 255, 255, 255, 0, 0};  // blue, white (top row)
  // The result is the number of scan lines copied, here 2. The last row in memory ends up on top,
  // at y = 10.
  EXPECT_EQ(StretchDIBits(dc_, 10, 10, 2, 2, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(GetPixel(dc_, 10, 10), kBlue);
  EXPECT_EQ(GetPixel(dc_, 11, 10), kWhite);
  EXPECT_EQ(GetPixel(dc_, 10, 11), kRed);
  EXPECT_EQ(GetPixel(dc_, 11, 11), RGB(0, 255, 0));
  info.bmiHeader.biCompression = BI_RLE8;
  // RLE8 belongs to 8-bit images, so with the header still at 24 bits the call is refused and no
  // lines are copied.
  EXPECT_EQ(StretchDIBits(dc_, 10, 10, 2, 2, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 0);
  DeleteDC(src);
}

}  // namespace
