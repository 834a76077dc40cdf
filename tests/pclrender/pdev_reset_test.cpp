// The PDEV's surfaces, its reset between pages and its release: what carries
// over, the page set-up change bits, and that nothing is left behind.
#include <cstring>

#include "tests/support/pdevtest.h"

namespace {

TEST_F(PdevTest, ReleaseLeavesNoBlockBehind) {
  // The count is compared with this baseline after every pass, so a block left by one language
  // fails at that language, whose number the message prints. The cast to int there matters,
  // because a BYTE would be streamed as a character.
  const int before = PlatLiveGlobalBlocks();
  for (BYTE pdl : {kPdlPcl5Raster, kPdlPclXl, kPdlMetafile, kPdlColorRaster}) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[2], pdl);
    dm.dmPublic.dmColor = DMCOLOR_COLOR;
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr) << int(pdl);
    // The heap handle has to be read while the PDEV is alive; after DrvDisablePDEV the pointer may
    // no longer be followed. The check below expects -1 for this heap, not a count of 0.
    HANDLE heap = pdev->hHeap;
    DrvCompletePDEV(reinterpret_cast<DHPDEV>(pdev), nullptr);
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
    EXPECT_EQ(PlatLiveGlobalBlocks(), before) << int(pdl);
    EXPECT_EQ(PlatLiveHeapBlocks(heap), -1) << int(pdl);
  }
}

TEST_F(PdevTest, ResetCarriesTheJobStateAndMarksTheNewPaper) {
  const int before = PlatLiveGlobalBlocks();
  PCLDEVMODE first = MakeTestDevmode(kTestModels[0], kPdlHpgl);
  PDEV* oldPdev = Enable(&first);
  ASSERT_NE(oldPdev, nullptr);
  // The carried values differ from one another, so a reset that copies one field into another
  // shows up as a mismatch.
  oldPdev->wPageCount = 5;
  oldPdev->sOutputState = 3;
  oldPdev->lMemLeft = 1234;
  oldPdev->fSuppressed = 1;
  oldPdev->hpgl.dwJoin = 77;
  // The name lies in a local array. The reset must give the new PDEV its own copy, which is why
  // the checks want a different pointer but equal text.
  WCHAR name[] = u"Report";
  oldPdev->pwszDocName = name;
  // The slot table moves instead of being copied: the new PDEV must end up with this very pointer
  // and the old one with null, so that only one of the two still refers to it when both are
  // released.
  void* slots = oldPdev->pSlotTable;
  PCLDEVMODE second = MakeTestDevmode(kTestModels[0], kPdlHpgl);
  second.dmPublic.dmPaperSize = 9;
  PDEV* newPdev = Enable(&second);
  ASSERT_NE(newPdev, nullptr);
  EXPECT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(oldPdev), reinterpret_cast<DHPDEV>(newPdev)));
  EXPECT_EQ(newPdev->wPageCount, 5);
  EXPECT_EQ(newPdev->sOutputState, 3);
  EXPECT_EQ(newPdev->lMemLeft, 1234);
  EXPECT_EQ(newPdev->fSuppressed, 1);
  EXPECT_EQ(newPdev->hpgl.dwJoin, 77u);
  EXPECT_EQ(newPdev->fReset, 1u);
  EXPECT_EQ(newPdev->pSlotTable, slots);
  EXPECT_EQ(oldPdev->pSlotTable, nullptr);
  // Only dmPaperSize differs between the two DEVMODEs. The comparison is exact, 0x42, so an extra
  // change bit fails as surely as a missing one.
  EXPECT_EQ(newPdev->bChange, 2 | 0x40);
  EXPECT_EQ(newPdev->fSetupChanged, 1);
  ASSERT_NE(newPdev->pwszDocName, nullptr);
  EXPECT_NE(newPdev->pwszDocName, name);
  EXPECT_EQ(std::u16string(newPdev->pwszDocName), u"Report");
  // The old PDEV still points at the local array, so the pointer is cleared before DrvDisablePDEV
  // can see an address that no allocator handed out.
  oldPdev->pwszDocName = nullptr;
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(oldPdev));
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(newPdev));
  EXPECT_EQ(PlatLiveGlobalBlocks(), before);
}

// Both PDEVs come from one DEVMODE, so bChange stays 0. fSetupChanged must still become 1, here
// with five bytes waiting in pbMain and sOutputState at 1.
TEST_F(PdevTest, ResetWithoutChangesFindsAPendingSetUp) {
  PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlPclXl);
  PDEV* oldPdev = Enable(&dm);
  PDEV* newPdev = Enable(&dm);
  ASSERT_NE(oldPdev, nullptr);
  ASSERT_NE(newPdev, nullptr);
  oldPdev->sOutputState = 1;
  std::memcpy(oldPdev->pbMain, "\x1B&l0o", 5);
  oldPdev->cbMain = 5;
  EXPECT_TRUE(PclResetPDEV(oldPdev, newPdev));
  EXPECT_EQ(newPdev->bChange, 0);
  EXPECT_EQ(newPdev->fSetupChanged, 1);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(oldPdev));
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(newPdev));
}

TEST_F(PdevTest, SurfacesByLanguage) {
  struct Row {
    const char* name;
    BYTE pdl;
    BOOL banding;
    FLONG hooks;
  };
  const Row rows[] = {
      {"PCL 5 raster bands", kPdlPcl5Raster, TRUE, 0x24EB},
      {"HP-GL/2 plain surface", kPdlHpgl, FALSE, 0x24EB},
      {"PCL XL plain surface", kPdlPclXl, FALSE, 0x24EB},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], row.pdl);
    // With 0 bytes stated, the raster row falls to the 1,000,000 bytes worked out below, which is
    // too little for the whole page and so forces bands. The two plain rows expect no banding at
    // all.
    dm.availableMemory = 0;
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr) << row.name;
    DRVENABLEDATA ded{};
    // DrvEnableDriver fills the table that PlatDevCreate needs, and DrvCompletePDEV hands the
    // device to the PDEV before a surface is asked for. The teardown at the end of the loop runs
    // the other way: surface, PDEV, device, driver.
    ASSERT_TRUE(DrvEnableDriver(0x20000, sizeof ded, &ded));
    HDEV hdev = PlatDevCreate(&ded, printer_);
    DrvCompletePDEV(reinterpret_cast<DHPDEV>(pdev), hdev);
    HSURF surface = DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev));
    ASSERT_NE(surface, nullptr) << row.name;
    EXPECT_EQ(PlatSurfaceIsBanding(surface), row.banding) << row.name;
    EXPECT_EQ(PlatSurfaceHooks(surface), row.hooks) << row.name;
    if (row.pdl == kPdlPcl5Raster) {
      // 6600 rows of 4800 pixels (stride 600 bytes) in 1,000,000 bytes: 6600 / 4 = 1650
      // rows take 990,000 bytes, 6600 / 3 = 2200 rows would take 1,320,000.
      EXPECT_EQ(pdev->psoBand->sizlBitmap.cy, 1650) << row.name;
      EXPECT_EQ(pdev->wBandCount, 4) << row.name;
    }
    DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev));
    // This can be read only here, between the release of the surface and that of the PDEV.
    EXPECT_EQ(pdev->hsurf, nullptr);
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
    PlatDevDelete(hdev);
    DrvDisableDriver();
  }
}

}  // namespace
