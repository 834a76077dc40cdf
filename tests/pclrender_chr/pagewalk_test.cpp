// Whole pages walked band by band as GDI bands them: for every orientation
// code, several page layouts and several band heights, every pixel of the
// printable area lies in exactly one tile that was sent, and the tiles' 2-bit
// levels are the default table's rule applied to the page's pixels.
#include <gtest/gtest.h>

#include <string>

#include "chrtest.h"
#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/pdev/bodies.h"

namespace {

struct Layout {
  const char* name;
  LONG width, height;
  SHORT left, top, logicalLeft, logicalTop;
};

constexpr Layout kLayouts[] = {
    {"margins 60 x 45", 1000, 1500, 60, 45, 0, 0},
    {"no margins", 1024, 1280, 0, 0, 0, 0},
    {"logical page inside the margins", 900, 1700, 100, 130, 30, 20},
    {"odd sizes", 777, 1333, 13, 301, 0, 0},
};
constexpr SHORT kOrientations[] = {1, -1, 2, -2};
// Band heights asked for (each aligned to whole tiles and the pad).
constexpr LONG kBandAsks[] = {1, 700, 1100, 5000};

enum class Content { Black, Picture };

// The page's picture at page pixel (x, y): colour ramps, and white blocks
// whose tiles may be left out.
void PicturePixel(LONG x, LONG y, BYTE* px) {
  if ((x / 90 + y / 70) % 4 == 0) {
    px[0] = px[1] = px[2] = 0xFF;
    return;
  }
  px[0] = static_cast<BYTE>(x * 5 + y);
  px[1] = static_cast<BYTE>(y * 3);
  px[2] = static_cast<BYTE>(x ^ y);
}

class PageWalk : public ChrTest {
 protected:
  // Prints one page band by band; the band bitmap holds the content at
  // every row, also below the printable height, where nothing may be sent.
  void PrintPage(const Layout& l, SHORT orientation, LONG ask, Content content) {
    Page(l.width, l.height, orientation, l.left, l.top, l.logicalLeft, l.logicalTop);
    const LONG height = AlignBandHeight(pdev_, ask);
    pdev_->wBandHeight = static_cast<WORD>(height);
    pdev_->wBandCount = static_cast<WORD>(ComputeBandCount(pdev_, pdev_->wPageHeight, height));
    TestBitmap band(l.width, height, BMF_24BPP);
    pdev_->wBandsWanted = 1;
    pdev_->wPageCount = 1;
    StartBandWalk(pdev_);
    POINTL origin{0, 0};
    for (;;) {
      for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < l.width; ++x) {
          BYTE* px = band.Row(y) + x * 3;
          if (content == Content::Black || origin.y + y >= l.height) {
            px[0] = px[1] = px[2] = 0;
          } else {
            PicturePixel(x, origin.y + y, px);
          }
        }
      }
      ++pdev_->wBandsWanted;
      ASSERT_TRUE(SendColorHostRaster(pdev_, band.so, 0, origin.y));
      if (GetNextBand(pdev_, &origin) == 0) break;
    }
  }
};

TEST_F(PageWalk, EveryPixelLandsInExactlyOneTile) {
  for (const Layout& l : kLayouts) {
    for (SHORT orientation : kOrientations) {
      for (LONG ask : kBandAsks) {
        const std::string where = std::string(l.name) + ", orientation " + std::to_string(orientation) +
                                  ", band of " + std::to_string(ask);
        NextJob();
        Units();
        PrintPage(l, orientation, ask, Content::Black);
        const TileStream s = Tiles(l.width, l.height);
        ASSERT_EQ(s.pages.size(), 1u) << where;
        long uncovered = 0, twice = 0, unlevelled = 0;
        for (LONG y = 0; y < l.height; ++y) {
          for (LONG x = 0; x < l.width; ++x) {
            const uint16_t n = s.pages[0].CoveredAt(x, y);
            uncovered += n == 0;
            twice += n > 1;
            unlevelled += s.pages[0].At(x, y) != 3;
          }
        }
        EXPECT_EQ(uncovered, 0) << where;
        EXPECT_EQ(twice, 0) << where;
        EXPECT_EQ(unlevelled, 0) << where << ": black is level 3";
      }
    }
  }
}

TEST_F(PageWalk, LevelsAreTheHalftoneOfThePagePixels) {
  for (const Layout& l : kLayouts) {
    for (SHORT orientation : kOrientations) {
      for (LONG ask : {LONG{1}, LONG{1100}}) {
        const std::string where = std::string(l.name) + ", orientation " + std::to_string(orientation) +
                                  ", band of " + std::to_string(ask);
        NextJob();
        Units();
        PrintPage(l, orientation, ask, Content::Picture);
        const TileStream s = Tiles(l.width, l.height);
        ASSERT_EQ(s.pages.size(), 1u) << where;
        long wrong = 0;
        std::string first;
        for (LONG y = 0; y < l.height; ++y) {
          for (LONG x = 0; x < l.width; ++x) {
            BYTE px[3];
            PicturePixel(x, y, px);
            const BYTE want = DefaultLevel(px, x, y);
            if (s.pages[0].At(x, y) != want && wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
          }
        }
        EXPECT_EQ(wrong, 0) << where << ", the first at " << first;
      }
    }
  }
}

TEST_F(PageWalk, TurnedPapersWalkTheOtherWay) {
  // paperCaps bit 3 on paper 20: orientation 1 counts as -1, 2 as -2.
  pdev_->paperCaps = 0x0008;
  pdev_->pfPage.usedPaperId = 20;
  NextJob();
  Units();
  PrintPage(kLayouts[0], 2, 1100, Content::Black);
  const TileStream s = Tiles(kLayouts[0].width, kLayouts[0].height);
  ASSERT_FALSE(s.tiles.empty());
  for (const TileSent& t : s.tiles) EXPECT_EQ(t.direction, 90);
  long uncovered = 0;
  for (uint16_t n : s.pages[0].covered) uncovered += n != 1;
  EXPECT_EQ(uncovered, 0);
}

}  // namespace
