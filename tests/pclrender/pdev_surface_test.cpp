// Tests of the device surface: the fall-back to HP-GL/2 when no band bitmap
// can be made, and what the PDEV then tells the PCL UI DLL.
#include <cstring>

#include "byteorder.h"
#include "tests/support/pdevtest.h"

namespace {

WORD PdevWord(const PDEV* pdev, size_t offset) { return Get16Le(reinterpret_cast<const BYTE*>(pdev) + offset); }

// Letter at 1200 dpi: 10200 x 13200 pixels, printable 9600 x 12800.
void SetLetterAt1200(PCLDEVMODE* dm) {
  for (size_t format : {854u, 908u, 962u}) {
    for (size_t word : {4u, 28u}) PutDevmodeBytes(dm, format + word, 10200, 2);
    for (size_t word : {6u, 30u}) PutDevmodeBytes(dm, format + word, 13200, 2);
    for (size_t word : {8u, 32u}) PutDevmodeBytes(dm, format + word, 9600, 2);
    for (size_t word : {10u, 34u}) PutDevmodeBytes(dm, format + word, 12800, 2);
  }
  PutDevmodeBytes(dm, 90, 1200, 2);
}

}  // namespace

// The band bitmap is sized from the available memory (availableMemory), never below
// what one band needs and never above 64 MiB; a bitmap that cannot be made
// gives way to the next smaller band.
TEST_F(PdevTest, BandMemoryHasACeiling) {
  struct Row {
    const char* name;
    DWORD available;
    bool bigColourPage;
    bool reset;
    int refusedBitmaps;
    WORD bandHeight, bandCount;
  };
  // Letter at 600 dpi, 1 bpp: stride 600, 6600 rows. Letter at 1200 dpi,
  // 24 bpp: stride 28,800, 13,200 rows; 64 MiB holds 2330 rows, so 13200 / 6.
  const Row rows[] = {
      {"4,000,000 bytes hold the whole 1-bit page", 4000000, false, false, 0, 6600, 1},
      {"1 byte is raised to the 1,000,000 bytes of one band: 6600 / 4", 1, false, false, 0, 1650, 4},
      {"two refused bitmaps: 6600 / 3", 4000000, false, false, 2, 2200, 3},
      {"0xFF010100 on a 24-bit 1200-dpi page", 0xFF010100, true, false, 0, 2200, 6},
      {"0xFFFFFFFF on a 24-bit 1200-dpi page", 0xFFFFFFFF, true, false, 0, 2200, 6},
      {"64 MiB on a 24-bit 1200-dpi page", 64u << 20, true, false, 0, 2200, 6},
      {"0xFF010100 with two refused bitmaps: 13200 / 8", 0xFF010100, true, false, 2, 1650, 8},
      {"after a reset without banding the ceiling holds", 4000000, true, true, 0, 2200, 6},
  };
  DRVENABLEDATA ded{};
  ASSERT_TRUE(DrvEnableDriver(0x20000, sizeof ded, &ded));
  HDEV hdev = PlatDevCreate(&ded, printer_);
  for (const Row& row : rows) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlPcl5Raster);
    if (row.bigColourPage) {
      SetLetterAt1200(&dm);
      PutDevmodeBytes(&dm, 92, DMCOLOR_COLOR, 2);
    }
    PutDevmodeBytes(&dm, 1072, row.available, 4);
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr) << row.name;
    ASSERT_EQ(pdev->bPdl, kPdlPcl5Raster) << row.name;
    if (row.reset) pdev->fReset = 1;
    DrvCompletePDEV(reinterpret_cast<DHPDEV>(pdev), hdev);
    if (row.refusedBitmaps > 0) PlatFailCall("EngCreateBitmap", ERROR_NOT_ENOUGH_MEMORY, row.refusedBitmaps, 0);
    HSURF surface = DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev));
    PlatClearFailures();
    ASSERT_NE(surface, nullptr) << row.name;
    EXPECT_EQ(pdev->bPdl, kPdlPcl5Raster) << row.name;
    EXPECT_EQ(pdev->wBandHeight, row.bandHeight) << row.name;
    EXPECT_EQ(pdev->wBandCount, row.bandCount) << row.name;
    ASSERT_NE(pdev->psoBand, nullptr) << row.name;
    EXPECT_LE(pdev->psoBand->cjBits, 64u << 20) << row.name;
    EXPECT_EQ(PlatSurfaceIsBanding(surface), row.bandCount > 1) << row.name;
    DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev));
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
  PlatDevDelete(hdev);
  DrvDisableDriver();
}

TEST_F(PdevTest, AbandonedBandingFallsBackToHpglAndMarksThePageHeight) {
  PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlPcl5Raster);
  PDEV* pdev = Enable(&dm);
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(PdevWord(pdev, 0x104), 6600) << "the page height of the page format";
  DRVENABLEDATA ded{};
  ASSERT_TRUE(DrvEnableDriver(0x20000, sizeof ded, &ded));
  HDEV hdev = PlatDevCreate(&ded, printer_);
  DrvCompletePDEV(reinterpret_cast<DHPDEV>(pdev), hdev);
  PlatFailCall("EngCreateBitmap", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
  HSURF surface = DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev));
  PlatClearFailures();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(pdev->bPdl, kPdlHpgl);
  EXPECT_EQ(pdev->wHpglState, kHpglOn);
  EXPECT_EQ(PdevWord(pdev, 0x106), 1) << "band count";
  EXPECT_EQ(PdevWord(pdev, 0x104), 1) << "banding abandoned";
  EXPECT_FALSE(PlatSurfaceIsBanding(surface));
  // The plain surface still covers the printable width by the page height.
  SURFOBJ* so = EngLockSurface(surface);
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->sizlBitmap.cx, 4800);
  EXPECT_EQ(so->sizlBitmap.cy, 6600);
  EngUnlockSurface(so);
  DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev));
  // A surface made again for the same PDEV is the same plain page.
  surface = DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev));
  ASSERT_NE(surface, nullptr);
  so = EngLockSurface(surface);
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->sizlBitmap.cx, 4800);
  EXPECT_EQ(so->sizlBitmap.cy, 6600);
  EngUnlockSurface(so);
  DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev));
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  PlatDevDelete(hdev);
  DrvDisableDriver();
}
