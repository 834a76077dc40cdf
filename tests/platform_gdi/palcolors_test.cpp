// Palettes as pictures use them: animated entries, and DIBs whose colour
// tables index the selected palette.
#include <vector>

#include "tvrtest.h"
#include "win/gdi.h"

namespace {

class PaletteColoursTest : public PlatTest {
 protected:
  HPALETTE MakePalette(std::vector<PALETTEENTRY> entries) {
    std::vector<BYTE> bytes(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY), 0);
    auto* p = reinterpret_cast<LOGPALETTE*>(bytes.data());
    p->palVersion = 0x300;
    p->palNumEntries = static_cast<WORD>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) p->palPalEntry[i] = entries[i];
    return CreatePalette(p);
  }
};

TEST_F(PaletteColoursTest, AnimationChangesOnlyReservedEntries) {
  HPALETTE palette = MakePalette({{1, 2, 3, PC_RESERVED}, {4, 5, 6, 0}, {7, 8, 9, PC_RESERVED}});
  ASSERT_NE(palette, nullptr);
  const PALETTEENTRY next[] = {{10, 11, 12, 0}, {13, 14, 15, 0}, {16, 17, 18, 0}};
  EXPECT_TRUE(AnimatePalette(palette, 0, 3, next));
  PALETTEENTRY now[3] = {};
  ASSERT_EQ(GetPaletteEntries(palette, 0, 3, now), 3u);
  EXPECT_EQ(now[0].peRed, 10);
  EXPECT_EQ(now[0].peFlags, PC_RESERVED);
  EXPECT_EQ(now[1].peRed, 4);  // not reserved: left alone
  EXPECT_EQ(now[2].peBlue, 18);
  // The given entries count from `start`.
  EXPECT_TRUE(AnimatePalette(palette, 2, 1, next + 1));
  GetPaletteEntries(palette, 0, 3, now);
  EXPECT_EQ(now[2].peRed, 13);
  EXPECT_FALSE(AnimatePalette(palette, 0, 0, next));
  EXPECT_FALSE(AnimatePalette(nullptr, 0, 1, next));
  DeleteObject(palette);
}

TEST_F(PaletteColoursTest, PaletteIndexesOfADibTakeTheSelectedPalettesColours) {
  HPALETTE palette = MakePalette({{255, 0, 0, PC_RESERVED}, {0, 0, 255, PC_RESERVED}});
  // A 2 x 1 DIB of one bit a pixel whose table holds the indexes 1 and 0.
  std::vector<BYTE> dib(40 + 8 + 4, 0);
  dib[0] = 40;
  dib[4] = 2;
  dib[8] = 1;
  dib[12] = 1;
  dib[14] = 1;
  dib[32] = 2;            // two colours used
  dib[40] = 1;            // index 1: blue
  dib[42] = 0;            // index 0: red
  dib[48] = 0x40;         // pixels 0 and 1: table entries 0 and 1
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(2, 1, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HPALETTE oldPalette = SelectPalette(dc, palette, FALSE);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, dib.data() + 48, reinterpret_cast<BITMAPINFO*>(dib.data()),
                          DIB_PAL_COLORS, SRCCOPY),
            1);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
  // Animated, the palette paints the same bits in its new colours.
  const PALETTEENTRY green[] = {{0, 255, 0, 0}};
  AnimatePalette(palette, 1, 1, green);
  StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, dib.data() + 48, reinterpret_cast<BITMAPINFO*>(dib.data()),
                DIB_PAL_COLORS, SRCCOPY);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
  // An index past the palette's end is black.
  dib[42] = 9;
  StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, dib.data() + 48, reinterpret_cast<BITMAPINFO*>(dib.data()),
                DIB_PAL_COLORS, SRCCOPY);
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
  SelectPalette(dc, oldPalette, FALSE);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  DeleteObject(palette);
}

}  // namespace
