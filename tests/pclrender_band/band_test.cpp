// Band geometry: strides and pads, the band height chosen from the memory
// limit, colour host raster tile sizing, band origins and the walk from band
// to band with the page-parity skip and its end at the printable area's
// bottom.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/pdev/bodies.h"
#include "tests/support/pdevrig.h"
#include "tvrtest.h"

namespace {

// A zeroed PDEV of a PCL 5 raster page: `width` x 6600 pixels, 1 bit.
struct GeometryRig : PdevRig {
  explicit GeometryRig(LONG width = 5120, BYTE pdl = kPdlPcl5Raster) : PdevRig(pdl) {
    pdev->bOutputMode = kOutputDirect;
    pdev->pfPage.printableWidth = static_cast<SHORT>(width);
    pdev->pfPage.printableLength = 6400;
    pdev->pfPage.usedOrientation = 1;
    pdev->wPageHeight = 6600;
  }
};

class BandGeometry : public PlatTest {};

TEST_F(BandGeometry, RowStrideAndAlignPad) {
  EXPECT_EQ(RowStride(4800, 1), 600);
  EXPECT_EQ(RowStride(5120, 1), 640);
  EXPECT_EQ(RowStride(1, 1), 4) << "a row is at least one double word";
  EXPECT_EQ(RowStride(33, 1), 8);
  EXPECT_EQ(RowStride(4800, 24), 14400);
  EXPECT_EQ(RowStride(5, 24), 16) << "15 bytes padded to 16";
  EXPECT_EQ(AlignPad(32), 32);
  EXPECT_EQ(AlignPad(33), 31);
  EXPECT_EQ(AlignPad(0), 0);
  EXPECT_EQ(AlignPad(1), 31);
  EXPECT_EQ(AlignPad(100), 28);
}

TEST_F(BandGeometry, BandHeightFromTheMemoryLimit) {
  struct Row {
    const char* name;
    DWORD limit;
    BOOL reset;
    WORD height, count;
  };
  // 6600 rows of 640 bytes: 6600 / 4 = 1650 rows take 1,056,000 bytes, too
  // many for 1,000,000; 6600 / 5 = 1320 rows take 844,800.
  const Row rows[] = {
      {"1,000,000 bytes", 1000000, FALSE, 1320, 5},
      {"a smaller limit counts as 1,000,000", 1000, FALSE, 1320, 5},
      {"2,000,000 bytes: 2200 rows of 1,408,000", 2000000, FALSE, 2200, 3},
      {"the whole page in 4,224,000 bytes", 4224000, FALSE, 6600, 1},
      {"after a reset that gave up banding", 0, TRUE, 6600, 1},
  };
  for (const Row& row : rows) {
    GeometryRig rig;
    rig.pdev->cbBandMemory = row.limit;
    rig.pdev->fReset = row.reset;
    ASSERT_EQ(CreateBandSurface(rig.pdev.get()), 0) << row.name;
    ASSERT_NE(rig.pdev->psoBand, nullptr) << row.name;
    EXPECT_EQ(rig.pdev->psoBand->sizlBitmap.cy, row.height) << row.name;
    EXPECT_EQ(rig.pdev->psoBand->sizlBitmap.cx, 5120) << row.name;
    EXPECT_EQ(rig.pdev->psoBand->iBitmapFormat, static_cast<ULONG>(BMF_1BPP)) << row.name;
    EXPECT_EQ(rig.pdev->wBandHeight, row.height) << row.name;
    EXPECT_EQ(rig.pdev->wBandCount, row.count) << row.name;
    EXPECT_NE(rig.pdev->hsurf, nullptr) << row.name;
    const BYTE* bits = static_cast<const BYTE*>(rig.pdev->psoBand->pvBits);
    EXPECT_EQ(bits[0], 0xFF) << row.name << ": the band starts white";
    EXPECT_EQ(bits[rig.pdev->psoBand->cjBits - 1], 0xFF) << row.name;
  }
}

TEST_F(BandGeometry, NothingToDoOutsideTheRasterLanguagesOrWithABand) {
  GeometryRig vector(5120, kPdlHpgl);
  EXPECT_EQ(CreateBandSurface(vector.pdev.get()), 0);
  EXPECT_EQ(vector.pdev->psoBand, nullptr);
  GeometryRig recorded;
  recorded.pdev->bOutputMode = kOutputRecorded;
  EXPECT_EQ(CreateBandSurface(recorded.pdev.get()), 0);
  EXPECT_EQ(recorded.pdev->psoBand, nullptr);
  GeometryRig twice;
  ASSERT_EQ(CreateBandSurface(twice.pdev.get()), 0);
  SURFOBJ* first = twice.pdev->psoBand;
  EXPECT_EQ(CreateBandSurface(twice.pdev.get()), 0);
  EXPECT_EQ(twice.pdev->psoBand, first) << "an existing band is kept";
}

TEST_F(BandGeometry, ThinColourBandsFitTheMemoryLimit) {
  // 24-bit rows of 15,360 bytes: 1,000,000 bytes hold 65 rows (998,400), so
  // the page takes 6600 / 101 = 65 rows a band, 102 bands; heights of
  // 128 rows and more never fit.
  GeometryRig rig;
  rig.pdev->fColour = 1;
  ASSERT_EQ(CreateBandSurface(rig.pdev.get()), 0);
  EXPECT_EQ(rig.pdev->psoBand->iBitmapFormat, static_cast<ULONG>(BMF_24BPP));
  EXPECT_EQ(rig.pdev->wBandHeight, 65);
  EXPECT_EQ(rig.pdev->wBandCount, 102);
  GeometryRig more;
  more.pdev->fColour = 1;
  more.pdev->cbBandMemory = 4000000;
  ASSERT_EQ(CreateBandSurface(more.pdev.get()), 0);
  // 6600 / 26 = 253 rows of 15,360 bytes: 3,886,080.
  EXPECT_EQ(more.pdev->wBandHeight, 253);
  EXPECT_EQ(more.pdev->wBandCount, 27);
}

TEST_F(BandGeometry, NoBandFitsLeavesNothingBehind) {
  // Every bitmap is refused: 6600 / 128 + 1 = 52 fitting heights are tried,
  // then the page is given up with nothing left behind.
  GeometryRig rig;
  PlatFailCall("EngCreateBitmap", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
  EXPECT_EQ(CreateBandSurface(rig.pdev.get()), -5);
  EXPECT_EQ(PlatCallCount("EngCreateBitmap"), 52);
  EXPECT_EQ(rig.pdev->psoBand, nullptr);
  EXPECT_EQ(rig.pdev->hbmBand, nullptr);
  EXPECT_EQ(rig.pdev->hsurf, nullptr);
  PlatClearFailures();
  ASSERT_EQ(CreateBandSurface(rig.pdev.get()), 0);
  EXPECT_EQ(rig.pdev->wBandHeight, 1320);
}

TEST_F(BandGeometry, ColourHostRasterBandsHoldWholeTiles) {
  struct Row {
    const char* name;
    SHORT orientation;
    SHORT topMargin;
    LONG tile, remainder, pad;
    LONG aligned1000, count;
  };
  // Pad of a remainder r: 32 - r mod 32. Portrait (2) tiles are 512 rows.
  const Row rows[] = {
      // Tiles meet at rows 412 + 512 k: the first band ends at 412, every
      // later one holds one tile, and the fourteenth reaches row 6600.
      {"portrait, top margin 100", 2, 100, 512, 100, 28, 540, 14},
      {"portrait, top margin 512", 2, 512, 512, 0, 0, 512, 13},
      {"90 degrees, top margin 0", -2, 0, 512, 0, 0, 512, 13},
      {"unrotated, top margin 100", 1, 100, 128, 100, 28, 924, 8},
      {"180 degrees, top margin 130", -1, 130, 128, 2, 30, 926, 8},
  };
  for (const Row& row : rows) {
    GeometryRig rig(4800, kPdlColorRaster);
    rig.pdev->pfPage.usedOrientation = row.orientation;
    rig.pdev->pfPage.topMargin = row.topMargin;
    EXPECT_EQ(TileRows(rig.pdev.get()), row.tile) << row.name;
    EXPECT_EQ(TileRemainder(rig.pdev.get()), row.remainder) << row.name;
    EXPECT_EQ(BandMemoryNeed(rig.pdev.get(), 4800), static_cast<DWORD>((row.tile + row.pad) * 14400)) << row.name;
    EXPECT_EQ(AlignBandHeight(rig.pdev.get(), 1000), row.aligned1000) << row.name;
    EXPECT_EQ(AlignBandHeight(rig.pdev.get(), 100), row.tile + row.pad) << row.name << ": at least one tile";
    // The bands, each begun at a tile boundary, reach the page's end with
    // the last of them and not before.
    EXPECT_EQ(ComputeBandCount(rig.pdev.get(), 6600, row.aligned1000), row.count) << row.name;
    rig.pdev->wBandHeight = static_cast<WORD>(row.aligned1000);
    rig.pdev->wBandCount = static_cast<WORD>(row.count);
    POINTL last, before;
    GetBandOrigin(&last, rig.pdev.get(), static_cast<WORD>(row.count));
    GetBandOrigin(&before, rig.pdev.get(), static_cast<WORD>(row.count - 1));
    EXPECT_GE(last.y + row.aligned1000, 6600) << row.name;
    EXPECT_LT(before.y + row.aligned1000, 6600) << row.name;
  }
}

TEST_F(BandGeometry, ColourHostRasterOrientationTurnsOnSmallPapers) {
  GeometryRig rig(4800, kPdlColorRaster);
  rig.pdev->pfPage.usedOrientation = 1;
  rig.pdev->pfPage.usedPaperId = 20;
  EXPECT_EQ(TileRows(rig.pdev.get()), 128);
  rig.pdev->paperCaps = 0x0008;
  EXPECT_EQ(TileRows(rig.pdev.get()), 128) << "1 counts as -1";
  rig.pdev->pfPage.usedOrientation = -2;
  EXPECT_EQ(TileRows(rig.pdev.get()), 512) << "-2 counts as 2";
  rig.pdev->pfPage.usedPaperId = 39;
  rig.pdev->pfPage.usedOrientation = 1;
  EXPECT_EQ(TileRows(rig.pdev.get()), 128) << "paper 39 is not turned";
}

TEST_F(BandGeometry, ColourHostRasterBandMemoryIsAtLeastOneTile) {
  GeometryRig rig(4800, kPdlColorRaster);
  rig.pdev->fColour = 1;
  rig.pdev->pfPage.usedOrientation = 2;
  rig.pdev->pfPage.topMargin = 100;
  ASSERT_EQ(CreateBandSurface(rig.pdev.get()), 0);
  // 540 rows (one tile and its pad) of 14,400 bytes: 7,776,000, above 1,000,000.
  EXPECT_EQ(rig.pdev->wBandHeight, 540);
  EXPECT_EQ(rig.pdev->wBandCount, 14);
  EXPECT_EQ(BandStep(rig.pdev.get()), 512);
  // Tiles meet at rows 412 + 512 k (the logical top lies 100 rows above the
  // printable top): band 2 begins at the first tile band 1 cut, band 3 one
  // tile further.
  POINTL origin;
  GetBandOrigin(&origin, rig.pdev.get(), 2);
  EXPECT_EQ(origin.y, 412);
  GetBandOrigin(&origin, rig.pdev.get(), 3);
  EXPECT_EQ(origin.y, 924);
}

TEST_F(BandGeometry, BandWalk) {
  GeometryRig rig;
  ASSERT_EQ(CreateBandSurface(rig.pdev.get()), 0);
  PDEV* pdev = rig.pdev.get();
  pdev->wBandsWanted = 1;
  pdev->wPageCount = 1;
  StartBandWalk(pdev);
  EXPECT_EQ(pdev->wBand, 1);
  EXPECT_EQ(pdev->wCursorY, 0xFFFF);
  const LONG tops[] = {1320, 2640, 3960, 5280};
  for (LONG top : tops) {
    ++pdev->wBandsWanted;  // one band sent
    POINTL origin{};
    ASSERT_EQ(GetNextBand(pdev, &origin), 1) << top;
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, top);
    EXPECT_EQ(pdev->wBandTop, top);
    EXPECT_EQ(pdev->bBandPending, 1);
  }
  ++pdev->wBandsWanted;
  POINTL end{};
  EXPECT_EQ(GetNextBand(pdev, &end), 0);
  EXPECT_EQ(end.x, -1);
  EXPECT_EQ(end.y, -1);
  POINTL origin;
  GetBandOrigin(&origin, pdev, 9);
  EXPECT_EQ(origin.y, 5280) << "numbers past the count are capped";
  GetBandOrigin(&origin, pdev, 2);
  EXPECT_EQ(origin.y, 1320);
  pdev->wBandCount = 1;
  GetBandOrigin(&origin, pdev, 2);
  EXPECT_EQ(origin.y, 0) << "a page of one band";
}

TEST_F(BandGeometry, TheWalkEndsWithTheBandOfThePrintableAreasLastRow) {
  // Bands of 1320 rows over the paper's 6600 rows, but the printable area
  // ends at row 4999 (VERTRES 5000): band 4 (rows 3960 to 5279) holds its
  // last row, and band 5, wholly below it, is never drawn or sent.
  struct Row {
    const char* name;
    SHORT printable;
    int bands;
  };
  const Row rows[] = {
      {"the area ends inside band 4", 5000, 4},
      {"the area ends on band 4's last row", 5280, 4},
      {"the area reaches one row into band 5", 5281, 5},
      {"the area ends inside the last band", 6400, 5},
  };
  for (const Row& row : rows) {
    GeometryRig rig;
    ASSERT_EQ(CreateBandSurface(rig.pdev.get()), 0);
    PDEV* pdev = rig.pdev.get();
    pdev->pfPage.printableLength = row.printable;
    EXPECT_EQ(pdev->wBandCount, 5) << row.name << ": the band geometry goes by the page height";
    pdev->wBandsWanted = 1;
    pdev->wPageCount = 1;
    StartBandWalk(pdev);
    int bands = 1;
    for (;;) {
      ++pdev->wBandsWanted;
      POINTL origin{};
      if (GetNextBand(pdev, &origin) == 0) break;
      EXPECT_LT(origin.y, row.printable) << row.name;
      ++bands;
    }
    EXPECT_EQ(bands, row.bands) << row.name;
  }
}

TEST_F(BandGeometry, PageParitySkip) {
  struct Row {
    const char* name;
    BYTE pageParity;
    WORD page;
    BYTE skip;
  };
  const Row rows[] = {
      {"no skipping", 0, 2, 0},
      {"odd pages printed: page 1", 1, 1, 0},
      {"odd pages printed: page 2 is skipped", 1, 2, 1},
      {"even pages printed: page 1 is skipped", 2, 1, 1},
      {"even pages printed: page 2", 2, 2, 0},
  };
  for (const Row& row : rows) {
    GeometryRig rig;
    ASSERT_EQ(CreateBandSurface(rig.pdev.get()), 0);
    PDEV* pdev = rig.pdev.get();
    pdev->pageParity = row.pageParity;
    pdev->wPageCount = row.page;
    pdev->wBandsWanted = 1;
    StartBandWalk(pdev);
    EXPECT_EQ(pdev->bSkipPage, row.skip) << row.name << ": known before the first band is sent";
    ++pdev->wBandsWanted;
    POINTL origin{};
    EXPECT_EQ(GetNextBand(pdev, &origin), row.skip != 0 ? 0 : 1) << row.name;
    EXPECT_EQ(origin.y, row.skip != 0 ? -1 : 1320) << row.name << ": a skipped page ends after one band";
  }
}

TEST_F(BandGeometry, AWalkThatCannotMoveOnEndsThePage) {
  GeometryRig rig;
  ASSERT_EQ(CreateBandSurface(rig.pdev.get()), 0);
  PDEV* pdev = rig.pdev.get();
  pdev->pageParity = 1;
  pdev->wPageCount = 2;
  pdev->wBandsWanted = 1;  // no band counted: nothing is wanted
  StartBandWalk(pdev);
  EXPECT_EQ(AdvanceBand(pdev), 1);
  POINTL origin{};
  EXPECT_EQ(GetNextBand(pdev, &origin), 0) << "GDI would replay band 1 for ever";
  EXPECT_EQ(origin.y, -1);
}

}  // namespace
