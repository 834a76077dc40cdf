// Tests of the device surface: the fall-back to HP-GL/2 when no band bitmap
// can be made, and what the PDEV then tells the PCL UI DLL.
#include <cstring>

#include "tests/pclrender/pdevtest.h"

namespace {

WORD PdevWord(const PDEV* pdev, size_t offset) {
  WORD value = 0;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(pdev) + offset, sizeof value);
  return value;
}

}  // namespace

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
