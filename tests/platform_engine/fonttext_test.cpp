// STROBJ and EngTextOut: default placement from the font's advances, the
// enumeration with glyph bits, advance widths, and strings drawn into
// bitmaps: each glyph's image at its position, clipped, over an opaque
// rectangle, with extra rectangles.
#include <string>
#include <vector>

#include "engine_test.h"
#include "fonts.h"

namespace {

// Lays out strings with PlatStrCreate, reads the placed glyphs back through the STROBJ enumeration
// and draws them with EngTextOut into 8-bit bitmaps. Placement is checked first, by summing the
// advances of the face's own glyphs; the painting test then relies on the enumerated positions and
// checks only that the images land there within the clip. Strings refer to a font object, so each
// test deletes the string before its font. Colours are small pixel values: 0 or 2 for background,
// 1 for ink.
class FontTextTest : public PlatTest {};


// Restarts the enumeration on entry, so it can be called repeatedly on one string, even after
// EngTextOut has used it. The entries are copied, but the pgdf pointers inside them still refer to
// the engine's glyph data.
std::vector<GLYPHPOS> All(STROBJ* so, bool bits) {
  std::vector<GLYPHPOS> out;
  STROBJ_vEnumStart(so);
  ULONG c = 0;
  GLYPHPOS* gp = nullptr;
  BOOL more;
  do {
    more = bits ? STROBJ_bEnum(so, &c, &gp) : STROBJ_bEnumPositionsOnly(so, &c, &gp);
    // The batch is stored before the return value is tested, because the call that returns FALSE
    // can still deliver glyphs.
    out.insert(out.end(), gp, gp + c);
  } while (more);
  return out;
}

TEST_F(FontTextTest, DefaultPlacementSumsTheAdvances) {
  FONTOBJ* fo = PlatFontCreate("Arial", 40, FALSE, FALSE, 0, 300);
  const PlatFace* face = PlatFaceFind("Arial", false, false);
  const std::u16string text = u"Tvr!";
  // With neither handles nor positions given, the glyphs are looked up from the text and placed by
  // the font's advances from the starting point.
  STROBJ* so = PlatStrCreate(fo, text.c_str(), 4, nullptr, nullptr, POINTL{10, 50});
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->cGlyphs, 4u);
  EXPECT_EQ(so->flAccel, static_cast<FLONG>(SO_FLAG_DEFAULT_PLACEMENT | SO_HORIZONTAL));
  EXPECT_EQ(std::u16string(so->pwszOrg), text);
  std::vector<GLYPHPOS> pos = All(so, true);
  ASSERT_EQ(pos.size(), 4u);
  // The running pen position, in sixteenths of a pixel: x = 10 starts at 160.
  LONG acc = 10 * 16;
  std::vector<POINTQF> adv(4);
  ASSERT_TRUE(STROBJ_bGetAdvanceWidths(so, 0, 4, adv.data()));
  for (size_t i = 0; i < 4; ++i) {
    PlatGlyph g;
    HGLYPH hg = PlatFaceGlyphIndex(face, text[i]);
    ASSERT_TRUE(PlatFaceRenderGlyph(face, hg, PlatGlyphXform{40, 0, 0, -40}, false, &g));
    EXPECT_EQ(pos[i].hg, hg) << i;
    // Rounds to the nearest pixel: 167 gives 10 and 168 gives 11. The sum itself stays unrounded,
    // so rounding errors do not pile up along the string.
    EXPECT_EQ(pos[i].ptl.x, (acc + 8) / 16) << i;
    EXPECT_EQ(pos[i].ptl.y, 50) << i;
    ASSERT_NE(pos[i].pgdf, nullptr) << i;
    EXPECT_NE(pos[i].pgdf->pgb, nullptr) << i;
    EXPECT_EQ(adv[i].x.u.HighPart, g.advanceX) << i;
    acc += g.advanceX;
  }
  const PlatFaceInfo& info = PlatFaceInfoOf(face);
  EXPECT_EQ(so->rclBkGround.left, 10);
  // The right edge rounds up so that a partly covered pixel belongs to the background: 161 gives
  // 11.
  EXPECT_EQ(so->rclBkGround.right, (acc + 15) / 16);
  // Ascent and descent are scaled to pixels and rounded up. An ascent of 1854 in an em of 2048 is
  // 36.2 pixels at size 40, so the rectangle starts 37 rows above the baseline.
  EXPECT_EQ(so->rclBkGround.top, 50 - (info.winAscent * 40 + info.unitsPerEm - 1) / info.unitsPerEm);
  EXPECT_EQ(so->rclBkGround.bottom, 50 + (info.winDescent * 40 + info.unitsPerEm - 1) / info.unitsPerEm);
  // Glyphs 3 and 4 are asked for, but the string ends at glyph 3, so the range is refused.
  EXPECT_FALSE(STROBJ_bGetAdvanceWidths(so, 3, 2, adv.data()));
  // Positions only: no glyph bits.
  for (const GLYPHPOS& gp : All(so, false)) EXPECT_EQ(gp.pgdf, nullptr);
  PlatStrDelete(so);
  PlatFontDelete(fo);
}

TEST_F(FontTextTest, GivenPositionsAndHandlesAreKept) {
  IFIMETRICS ifi{};
  ifi.fwdWinAscender = 10;
  ifi.fwdWinDescender = 4;
  XFORML m{1, 0, 0, 1, 0, 0};
  FONTOBJ* dev = PlatFontCreateDevice(1, &m, &ifi, 300);
  const HGLYPH hg[2] = {0x41, 0x42};
  const POINTL at[2] = {{5, 20}, {17, 20}};
  STROBJ* so = PlatStrCreate(dev, u"AB", 2, hg, at, POINTL{5, 20});
  ASSERT_NE(so, nullptr);
  // Both positions have y = 20, so the string still counts as horizontal, but given positions rule
  // out the default placement flag.
  EXPECT_EQ(so->flAccel, static_cast<FLONG>(SO_HORIZONTAL));
  std::vector<GLYPHPOS> pos = All(so, true);
  ASSERT_EQ(pos.size(), 2u);
  EXPECT_EQ(pos[1].hg, 0x42u);
  EXPECT_EQ(pos[1].ptl.x, 17);
  // Null even though bits were asked for, since a device font has no image to offer.
  EXPECT_EQ(pos[1].pgdf, nullptr);
  // The identity transform makes the metrics pixels: 20 - 10 = 10 here and 20 + 4 = 24 at the
  // bottom.
  EXPECT_EQ(so->rclBkGround.top, 10);
  EXPECT_EQ(so->rclBkGround.bottom, 24);
  // A device font's glyphs are the driver's to draw.
  TestBitmap b(40, 40, BMF_8BPP);
  BRUSHOBJ* fore = PlatBrushCreateSolid(b.so, 1, 0);
  EXPECT_FALSE(EngTextOut(b.so, so, dev, nullptr, nullptr, nullptr, fore, nullptr, nullptr, R2_COPYPEN | R2_COPYPEN << 8));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A device font needs both handles and positions.
  EXPECT_EQ(PlatStrCreate(dev, u"AB", 2, hg, nullptr, POINTL{0, 0}), nullptr);
  PlatBrushDelete(fore);
  PlatStrDelete(so);
  PlatFontDelete(dev);
}

// The picture EngTextOut should paint: each glyph's image at its position,
// within clip, value 1 on value 0.
std::vector<BYTE> Expected(STROBJ* so, LONG cx, LONG cy, RECTL clip) {
  std::vector<BYTE> px(static_cast<size_t>(cx * cy), 0);
  for (const GLYPHPOS& gp : All(so, true)) {
    const GLYPHBITS* gb = gp.pgdf->pgb;
    // Glyph rows are padded to whole bytes, not double words: 9 pixels take 2 bytes.
    const LONG rowBytes = (gb->sizlBitmap.cx + 7) / 8;
    for (LONG y = 0; y < gb->sizlBitmap.cy; ++y)
      for (LONG x = 0; x < gb->sizlBitmap.cx; ++x) {
        // The leftmost pixel is the high bit: x = 10 is in byte 1, shifted down by 5.
        if (!((gb->aj[y * rowBytes + x / 8] >> (7 - x % 8)) & 1)) continue;
        LONG X = gp.ptl.x + gb->ptlOrigin.x + x, Y = gp.ptl.y + gb->ptlOrigin.y + y;
        // The clip may reach beyond the bitmap, so the bounds checks are what keep the index
        // inside px.
        if (X >= clip.left && X < clip.right && Y >= clip.top && Y < clip.bottom && X < cx && Y < cy && X >= 0 && Y >= 0)
          px[static_cast<size_t>(Y * cx + X)] = 1;
      }
  }
  return px;
}

TEST_F(FontTextTest, TextOutPaintsEachGlyphsImageWithinTheClip) {
  struct Row {
    const char* name;
    const char* family;
    double angle;
    RECTL clip;
  };
  const Row rows[] = {
      {"sans upright, no clip", "Arial", 0, {0, 0, 200, 80}},
      {"serif upright, clipped", "Times New Roman", 0, {30, 20, 90, 45}},
      {"mono turned", "DejaVu Sans Mono", 30, {0, 0, 200, 80}},
  };
  for (const Row& row : rows) {
    constexpr LONG cx = 200, cy = 80;
    TestBitmap b(cx, cy, BMF_8BPP);
    b.Fill(0);
    FONTOBJ* fo = PlatFontCreate(row.family, 30, FALSE, FALSE, static_cast<FLOATL>(row.angle), 300);
    STROBJ* so = PlatStrCreate(fo, u"Qgy&Ww", 6, nullptr, nullptr, POINTL{8, 60});
    BRUSHOBJ* fore = PlatBrushCreateSolid(b.so, 1, 0);
    CLIPOBJ* clip = PlatClipCreate(&row.clip, 1);
    // The low byte of the mix is for the foreground and the high byte for the background.
    ASSERT_TRUE(EngTextOut(b.so, so, fo, clip, nullptr, nullptr, fore, nullptr, nullptr, R2_COPYPEN | R2_COPYPEN << 8))
        << row.name;
    std::vector<BYTE> want = Expected(so, cx, cy, row.clip);
    int painted = 0;
    for (LONG y = 0; y < cy; ++y)
      for (LONG x = 0; x < cx; ++x) {
        ASSERT_EQ(b.At(x, y), want[static_cast<size_t>(y * cx + x)]) << row.name << " at " << x << "," << y;
        painted += want[static_cast<size_t>(y * cx + x)];
      }
    // Guards against a picture that matches only because both sides are blank.
    EXPECT_GT(painted, 20) << row.name;
    PlatClipDelete(clip);
    PlatBrushDelete(fore);
    PlatStrDelete(so);
    PlatFontDelete(fo);
  }
}

TEST_F(FontTextTest, OpaqueAndExtraRectanglesAreFilled) {
  TestBitmap b(60, 30, BMF_8BPP);
  b.Fill(0);
  FONTOBJ* fo = PlatFontCreate("Arial", 16, FALSE, FALSE, 0, 300);
  STROBJ* so = PlatStrCreate(fo, u"i", 1, nullptr, nullptr, POINTL{20, 20});
  BRUSHOBJ* fore = PlatBrushCreateSolid(b.so, 1, 0);
  BRUSHOBJ* back = PlatBrushCreateSolid(b.so, 2, 0xFFFFFF);
  RECTL opaque{2, 2, 50, 25};
  // The list of extra rectangles has no count; the empty rectangle ends it.
  RECTL extra[2] = {{5, 26, 40, 28}, {0, 0, 0, 0}};
  ASSERT_TRUE(EngTextOut(b.so, so, fo, nullptr, extra, &opaque, fore, back, nullptr, R2_COPYPEN | R2_COPYPEN << 8));
  EXPECT_EQ(b.At(2, 2), 2u);
  // Right and bottom edges are exclusive, so (49, 24) is the last pixel filled and column 50 stays
  // 0.
  EXPECT_EQ(b.At(49, 24), 2u);
  EXPECT_EQ(b.At(50, 24), 0u);
  EXPECT_EQ(b.At(1, 2), 0u);
  // Extra rectangles take the foreground brush, and this one lies below the opaque rectangle.
  EXPECT_EQ(b.At(5, 26), 1u);
  EXPECT_EQ(b.At(39, 27), 1u);
  EXPECT_EQ(b.At(40, 27), 0u);
  int ink = 0;
  // Counts only inside the opaque rectangle, so the extra rectangle's pixels of the same value are
  // left out.
  for (LONG y = 2; y < 25; ++y)
    for (LONG x = 2; x < 50; ++x) ink += b.At(x, y) == 1;
  EXPECT_GT(ink, 5);  // the i over the opaque rectangle
  PlatBrushDelete(fore);
  PlatBrushDelete(back);
  PlatStrDelete(so);
  PlatFontDelete(fo);
}

}  // namespace
