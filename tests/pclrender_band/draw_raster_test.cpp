// The raster drawing bodies through the hook layer: fills and blits drawn
// into the band (which is then marked as holding drawing), the grey
// rectangles of monochrome pages (drawn into the band and sent as PCL fills
// while nothing is drawn over them), CopyBits' checks, and the hand-over to
// the vector languages' own bodies.
#include <algorithm>
#include <cstring>
#include <string>

#include "bandtest.h"
#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/hooks/ddihooks.h"

namespace {

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + " ";
  return text;
}

bool AnyBlack(const SURFOBJ* so) {
  const BYTE* bits = static_cast<const BYTE*>(so->pvBits);
  for (ULONG i = 0; i < so->cjBits; ++i) {
    if (bits[i] != 0xFF) return true;
  }
  return false;
}

class RasterBodies : public BandTest {
 protected:
  void SetUp() override {
    BandTest::SetUp();
    dm_ = MakeTestDevmode(kTestModels[0], kPdlPcl5Raster);
    Open(&dm_, 0);
    StartBandWalk(pdev_);
  }
  PCLDEVMODE dm_{};
};

TEST_F(RasterBodies, GreyRectangleIsAPclFillWithItsUserPattern) {
  // Band 2 of 1650-row bands: the top is added to the band's rows, and the
  // brush origin is the page's top-left corner, as GDI gives it.
  pdev_->wBand = 2;
  pdev_->wBandTop = 1650;
  BRUSHOBJ* grey = PlatBrushCreateSolid(surface_, 0xFFFFFFFF, 0x808080);
  RECTL rect{100, 200, 400, 260};
  POINTL origin{0, -1650};
  ASSERT_TRUE(PlatDrvBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, grey, &origin,
                            0xF0F0));
  const BYTE* cell = static_cast<const BYTE*>(grey->pvRbrush);  // the realized brush's dither cell
  ASSERT_NE(cell, nullptr);
  std::vector<BYTE> pattern = {20, 0, 1, 0, 0, 32, 0, 32, static_cast<BYTE>(pdev_->wResolution >> 8),
                               static_cast<BYTE>(pdev_->wResolution), static_cast<BYTE>(pdev_->wResolution >> 8),
                               static_cast<BYTE>(pdev_->wResolution)};
  for (int i = 0; i < 128; ++i) pattern.push_back(static_cast<BYTE>(~cell[i]));  // a set bit prints black
  PlatBrushDelete(grey);
  EXPECT_EQ(pdev_->wDrawState & kDrawBandInked, 0) << "the band holds the grey rectangle only";
  EXPECT_TRUE(AnyBlack(pdev_->psoBand)) << "the rectangle is drawn into the band";
  SendBand(pdev_);
  EXPECT_FALSE(AnyBlack(pdev_->psoBand)) << "and cleared when it goes out as a fill";
  const PclDecoded decoded = DecodePcl(Finish());
  std::vector<std::string> escapes = PclEscapes(decoded);
  // The grey's user pattern is defined with the fill, which names it (4P);
  // the band sends no raster.
  EXPECT_EQ(escapes, (std::vector<std::string>{"ESC*c640G", "ESC*c140W", "ESC*p100X", "ESC*p1850Y", "ESC*c300A",
                                                "ESC*c60B", "ESC*c4P"}))
      << Joined(escapes);
  for (const PclItem& item : decoded.items) {
    if (item.text == "ESC*c140W") {
      EXPECT_EQ(item.data, pattern);
    }
  }
}

TEST_F(RasterBodies, GreyRectangleIsCutToTheBandAndARectangularClip) {
  BRUSHOBJ* grey = PlatBrushCreateSolid(surface_, 0xFFFFFFFF, 0x404040);
  RECTL rect{-50, 1600, 300, 1800};
  RECTL clipRect{0, 0, 200, 1650};
  CLIPOBJ* clip = PlatClipCreate(&clipRect, 1);
  ASSERT_TRUE(PlatDrvBitBlt(surface_, nullptr, nullptr, clip, nullptr, &rect, nullptr, nullptr, grey, nullptr,
                            0xF0F0));
  PlatClipDelete(clip);
  PlatBrushDelete(grey);
  SendBand(pdev_);
  std::vector<std::string> escapes = PclEscapes(DecodePcl(Finish()));
  // Grey 64: pattern 576; left 0, top 1600, 200 wide, 50 rows to the band's end.
  EXPECT_EQ(escapes, (std::vector<std::string>{"ESC*c576G", "ESC*c140W", "ESC*p0X", "ESC*p1600Y", "ESC*c200A",
                                                "ESC*c50B", "ESC*c4P"}))
      << Joined(escapes);
}

// What the band sends for a grey rectangle at (64, 32) to (192, 96) and what
// was drawn after it: it goes out as a fill only while its pixels are all
// its own, and the band goes out as raster when anything else holds ink.
TEST_F(RasterBodies, GreyRectanglesDrawnOverStayInTheRaster) {
  struct Row {
    const char* name;
    ULONG colour;  // of the box drawn after the grey one (RGB), or none
    RECTL box;
    bool fill;      // the grey rectangle goes out as a fill
    bool raster;    // the band sends raster
    bool overFill;  // the box drawn after it goes out as a fill
  };
  constexpr ULONG kNone = 0xFFFFFFFF;
  const Row rows[] = {
      {"nothing drawn after it", kNone, {}, true, false, false},
      {"a white box inside it", 0xFFFFFF, {96, 40, 128, 64}, false, true, false},
      {"a black box over its corner", 0x000000, {180, 90, 200, 100}, false, true, false},
      {"a black box beside it", 0x000000, {300, 32, 320, 96}, true, true, false},
      {"another grey box over part of it", 0x202020, {150, 60, 250, 120}, false, true, true},
  };
  for (const Row& row : rows) {
    StartBandWalk(pdev_);
    BRUSHOBJ* grey = PlatBrushCreateSolid(surface_, 0xFFFFFFFF, 0xA0A0A0);
    RECTL rect{64, 32, 192, 96};
    ASSERT_TRUE(PlatDrvBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, grey, nullptr,
                              0xF0F0));
    PlatBrushDelete(grey);
    if (row.colour != kNone) {
      const bool dithered = row.colour != 0 && row.colour != 0xFFFFFF;
      BRUSHOBJ* over = PlatBrushCreateSolid(surface_, dithered ? 0xFFFFFFFF : (row.colour != 0 ? 1 : 0), row.colour);
      RECTL box = row.box;
      ASSERT_TRUE(PlatDrvBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &box, nullptr, nullptr, over, nullptr,
                                0xF0F0));
      PlatBrushDelete(over);
    }
    SendBand(pdev_);
    EXPECT_FALSE(AnyBlack(pdev_->psoBand)) << row.name << ": the band is white again";
    const std::vector<std::string> escapes = PclEscapes(DecodePcl(Finish()));
    const auto has = [&escapes](const char* e) {
      return std::find(escapes.begin(), escapes.end(), e) != escapes.end();
    };
    EXPECT_EQ(has("ESC*c672G"), row.fill) << row.name << ": " << Joined(escapes);  // grey 160
    EXPECT_EQ(has("ESC*r1A"), row.raster) << row.name << ": " << Joined(escapes);
    EXPECT_EQ(has("ESC*c544G"), row.overFill) << row.name << ": " << Joined(escapes);  // grey 32
    NextJob();
  }
}

TEST_F(RasterBodies, GreyRectanglesOfASkippedPageSendNothing) {
  pdev_->pageParity = 1;  // odd pages only: page 2 is skipped
  pdev_->wPageCount = 2;
  BRUSHOBJ* grey = PlatBrushCreateSolid(surface_, 0xFFFFFFFF, 0x808080);
  RECTL rect{0, 0, 64, 64};
  ASSERT_TRUE(PlatDrvBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, grey, nullptr,
                            0xF0F0));
  PlatBrushDelete(grey);
  SendBand(pdev_);
  EXPECT_FALSE(AnyBlack(pdev_->psoBand)) << "the band is cleared";
  EXPECT_TRUE(PclEscapes(DecodePcl(Finish())).empty());
}

TEST_F(RasterBodies, AScaledPageKeepsGreyRectanglesInItsRaster) {
  // The page shrunk into a cell of half its size: a fill at the page's
  // places would not be the scaled band's.
  pdev_->wCellWidth = static_cast<WORD>(pdev_->pfPage.printableWidth / 2);
  pdev_->wCellHeight = static_cast<WORD>(pdev_->pfPage.printableLength / 2);
  BRUSHOBJ* grey = PlatBrushCreateSolid(surface_, 0xFFFFFFFF, 0x808080);
  RECTL rect{0, 0, 64, 64};
  ASSERT_TRUE(PlatDrvBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, grey, nullptr,
                            0xF0F0));
  PlatBrushDelete(grey);
  EXPECT_NE(pdev_->wDrawState & kDrawBandInked, 0);
  SendBand(pdev_);
  const std::vector<std::string> escapes = PclEscapes(DecodePcl(Finish()));
  EXPECT_EQ(std::find(escapes.begin(), escapes.end(), "ESC*c4P"), escapes.end()) << Joined(escapes);
  EXPECT_NE(std::find(escapes.begin(), escapes.end(), "ESC*r1A"), escapes.end()) << Joined(escapes);
}

TEST_F(RasterBodies, ANewBandWalkForgetsTheGreyRectanglesOfABandNeverSent) {
  BRUSHOBJ* grey = PlatBrushCreateSolid(surface_, 0xFFFFFFFF, 0x808080);
  RECTL rect{0, 0, 64, 64};
  ASSERT_TRUE(PlatDrvBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, grey, nullptr,
                            0xF0F0));
  PlatBrushDelete(grey);
  std::memset(pdev_->psoBand->pvBits, 0xFF, pdev_->psoBand->cjBits);  // the next page starts white
  StartBandWalk(pdev_);
  SendBand(pdev_);
  EXPECT_TRUE(PclEscapes(DecodePcl(Finish())).empty());
}

TEST_F(RasterBodies, GreyUnderAComplexClipIsDrawnIntoTheBand) {
  BRUSHOBJ* grey = PlatBrushCreateSolid(surface_, 0xFFFFFFFF, 0x404040);
  RECTL rect{0, 0, 64, 64};
  const RECTL parts[] = {{0, 0, 16, 16}, {32, 32, 48, 48}};
  CLIPOBJ* clip = PlatClipCreate(parts, 2);
  ASSERT_EQ(clip->iDComplexity, DC_COMPLEX);
  ASSERT_TRUE(PlatDrvBitBlt(surface_, nullptr, nullptr, clip, nullptr, &rect, nullptr, nullptr, grey, nullptr,
                            0xF0F0));
  PlatClipDelete(clip);
  PlatBrushDelete(grey);
  EXPECT_NE(pdev_->wDrawState & kDrawBandInked, 0);
  const BYTE* bits = static_cast<const BYTE*>(pdev_->psoBand->pvScan0);
  const LONG delta = pdev_->psoBand->lDelta;
  // The dark grey's cell leaves black in each clip rectangle, nothing beside.
  auto inked = [bits, delta](LONG x0, LONG y0) {
    bool any = false;
    for (LONG y = y0; y < y0 + 16; ++y) {
      const BYTE* row = bits + y * delta + x0 / 8;
      any = any || row[0] != 0xFF || row[1] != 0xFF;
    }
    return any;
  };
  EXPECT_TRUE(inked(0, 0)) << "inside the clip";
  EXPECT_TRUE(inked(32, 32)) << "inside the second rectangle";
  EXPECT_FALSE(inked(16, 0)) << "outside the clip";
  EXPECT_FALSE(inked(0, 16)) << "outside the clip";
  SendBand(pdev_);
  const std::vector<std::string> escapes = PclEscapes(DecodePcl(Finish()));
  EXPECT_EQ(std::find(escapes.begin(), escapes.end(), "ESC*c4P"), escapes.end()) << Joined(escapes);
}

TEST_F(RasterBodies, BlackFillsAndPathsGoIntoTheBand) {
  BRUSHOBJ* black = PlatBrushCreateSolid(surface_, 0, 0);
  RECTL rect{8, 2, 16, 4};
  ASSERT_TRUE(PlatDrvBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, black, nullptr,
                            0xF0F0));
  EXPECT_NE(pdev_->wDrawState & kDrawBandInked, 0);
  const BYTE* bits = static_cast<const BYTE*>(pdev_->psoBand->pvScan0);
  EXPECT_EQ(bits[2 * pdev_->psoBand->lDelta + 1], 0x00);
  EXPECT_EQ(bits[4 * pdev_->psoBand->lDelta + 1], 0xFF);
  pdev_->wDrawState = 0;
  PATHOBJ* path = EngCreatePath();
  POINTFIX corners[] = {{64 * 16, 10 * 16}, {64 * 16, 20 * 16}, {32 * 16, 20 * 16}};
  PATHOBJ_bMoveTo(path, POINTFIX{32 * 16, 10 * 16});
  PATHOBJ_bPolyLineTo(path, corners, 3);
  PATHOBJ_bCloseFigure(path);
  ASSERT_TRUE(PlatDrvFillPath(surface_, path, nullptr, black, nullptr, 0x0D0D, FP_WINDINGMODE));
  EngDeletePath(path);
  PlatBrushDelete(black);
  EXPECT_NE(pdev_->wDrawState & kDrawBandInked, 0);
  EXPECT_EQ(bits[15 * pdev_->psoBand->lDelta + 5], 0x00);
}

TEST_F(RasterBodies, CopyBitsChecksItsSurfaces) {
  TestBitmap source(16, 16, BMF_1BPP);
  std::memset(source.so->pvBits, 0, source.so->cjBits);
  RECTL rect{0, 0, 16, 16};
  POINTL at{0, 0};
  EngSetLastError(0);
  EXPECT_FALSE(PclCopyBits(source.so, source.so, nullptr, nullptr, &rect, &at)) << "a target that is no device";
  EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
  ASSERT_TRUE(PclCopyBits(surface_, source.so, nullptr, nullptr, &rect, &at));
  const BYTE* bits = static_cast<const BYTE*>(pdev_->psoBand->pvScan0);
  EXPECT_EQ(bits[0], 0x00) << "the black source is copied";
  EXPECT_EQ(bits[2], 0xFF);
  ASSERT_TRUE(PclCopyBits(surface_, surface_, nullptr, nullptr, &rect, &at));
  EXPECT_EQ(bits[0], 0xFF) << "a source that is no bitmap erases the target to white";
}

TEST_F(RasterBodies, VectorLanguagesTakeTheirOwnBodies) {
  RECTL rect{0, 0, 8, 8};
  BYTE saved = pdev_->bPdl;
  for (BYTE pdl : {kPdlHpgl, kPdlPclXl}) {
    pdev_->bPdl = pdl;
    EngSetLastError(0);
    EXPECT_TRUE(PclBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, nullptr, nullptr,
                          0x0000))
        << "BLACKNESS is a rectangle fill of the vector language " << int{pdl};
    EXPECT_EQ(pdev_->wDrawState & kDrawBandInked, 0) << "nothing is drawn into a band";
    EngSetLastError(0);
    EXPECT_FALSE(PclFillPath(surface_, nullptr, nullptr, nullptr, nullptr, 0x0D0D, 0));
    EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER)) << "no path: " << int{pdl};
    EngSetLastError(0);
    EXPECT_FALSE(PclStrokePath(surface_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0x0D0C));
    EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_INVALID_PARAMETER)) << int{pdl};
    EXPECT_FALSE(PclStrokeAndFillPath(surface_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      0x0D0D, 0));
  }
  pdev_->bPdl = 3;
  EngSetLastError(0);
  EXPECT_FALSE(PclFillPath(surface_, nullptr, nullptr, nullptr, nullptr, 0x0D0D, 0));
  EXPECT_EQ(EngGetLastError(), 0u) << "another language value: FALSE alone";
  pdev_->bPdl = saved;
}

}  // namespace
