// The job settings that DrvEnablePDEV copies from the PCLDEVMODE: the printer
// memory budget from the installed megabytes (installedMemory) and the logical page
// with its fit-to-paper scale from page format 1 (pageFormats[0]), both written into
// the DEVMODE bytes by hand.
#include <climits>
#include <cstring>

#include "tests/support/pdevtest.h"

namespace {

// Byte offsets from the start of the DEVMODE. They must follow the layout of PCLDEVMODE: if a
// field moves, the tests quietly write into a neighbour.
constexpr size_t kInstalledMemory = 434;
constexpr size_t kMemoryTracking = 452;
constexpr size_t kPageFormat1 = 854;
constexpr size_t kFitPaper = 1096;

TEST_F(PdevTest, InstalledMemoryGivesABudgetWithoutOverflow) {
  struct Row {
    const char* name;
    WORD megabytes;
    LONG budget;
  };
  // The budget is megabytes x 921,600 - 463,872. 2330 gives 2,146,864,128, still under
  // 2,147,483,647; 2331 would give 2,147,785,728. The last row matters because 65535 x 921,600
  // wrapped to 32 bits is the positive 267,513,856, which a check for negative results alone would
  // let through.
  const Row rows[] = {
      {"16 MB: 16 x 921,600 - 463,872", 16, 14281728},
      {"0 MB stays below zero", 0, -463872},
      {"2330 MB, the largest exact budget", 2330, 2146864128},
      {"2331 MB saturates", 2331, LONG_MAX},
      {"4096 MB saturates", 4096, LONG_MAX},
      {"65535 MB saturates", 0xFFFF, LONG_MAX},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlHpgl);
    PutDevmodeBytes(&dm, kInstalledMemory, row.megabytes, 2);
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr) << row.name;
    EXPECT_EQ(pdev->lMemBudget, row.budget) << row.name;
    // Nothing has been printed yet, so the memory left must start at the full budget, negative or
    // saturated as it may be.
    EXPECT_EQ(pdev->lMemLeft, row.budget) << row.name;
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
}

// 4096 MB is one of the saturated budgets above. A page must still produce output from it, whether
// the memory tracking byte is 0 or 1.
TEST_F(PdevTest, LargeInstalledMemoryStillPrints) {
  for (BYTE tracking : {0, 1}) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlHpgl);
    PutDevmodeBytes(&dm, kInstalledMemory, 4096, 2);
    PutDevmodeBytes(&dm, kMemoryTracking, tracking, 1);
    EXPECT_FALSE(PrintEmptyPages(&dm, 1).empty()) << "memory tracking " << int(tracking);
  }
}

TEST_F(PdevTest, FitToPaperScaleWithoutOverflow) {
  struct Row {
    const char* name;
    SHORT printableWidth, printableHeight, usedWidth, usedHeight;
    LONG width, height;
    bool scaled;
  };
  // The scale is used x 5000 / printable, the smaller of both axes, where 5000 means full size.
  // For 3600 x 6400 used on 4800 x 6400 the axes give 3750 and 5000; 3750 wins, and the page
  // becomes 3600 x 4800. A used side of zero or less leaves the printable size as it is.
  const Row rows[] = {
      {"used area equal to the printable area", 4800, 6400, 4800, 6400, 4800, 6400, false},
      {"half the used area: 2500 / 5000", 4800, 6400, 2400, 3200, 2400, 3200, true},
      {"the narrower side gives the scale: 3750 / 5000", 4800, 6400, 3600, 6400, 3600, 4800, true},
      {"a larger used area enlarges: 163,835,000 / 5000", 1, 1, 32767, 32767, 32767, 32767, true},
      {"used width 0 is no scaling", 4800, 6400, 0, 6400, 4800, 6400, false},
      {"used height 0 is no scaling", 4800, 6400, 4800, 0, 4800, 6400, false},
      {"used width -1 is no scaling", 4800, 6400, -1, 6400, 4800, 6400, false},
      {"used height -32768 over a printable height of 1", 4800, 1, 4800, -32768, 4800, 1, false},
      {"used width -32768 over a printable width of 1", 1, 6400, -32768, 6400, 1, 6400, false},
      {"both used sides -32768 over 32767", 32767, 32767, -32768, -32768, 32767, 32767, false},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlPcl5Raster);
    // The cast keeps the two bytes of a SHORT: -1 is written as 0xFFFF and -32768 as 0x8000.
    PutDevmodeBytes(&dm, kPageFormat1 + 8, static_cast<WORD>(row.printableWidth), 2);
    PutDevmodeBytes(&dm, kPageFormat1 + 10, static_cast<WORD>(row.printableHeight), 2);
    PutDevmodeBytes(&dm, kPageFormat1 + 32, static_cast<WORD>(row.usedWidth), 2);
    PutDevmodeBytes(&dm, kPageFormat1 + 34, static_cast<WORD>(row.usedHeight), 2);
    // Every row asks for fitting with 9, so the page sizes alone decide whether scaling takes
    // place.
    PutDevmodeBytes(&dm, kFitPaper, 9, 2);
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr) << row.name;
    EXPECT_EQ(pdev->rclLogical.left, 0) << row.name;
    EXPECT_EQ(pdev->rclLogical.top, 0) << row.name;
    EXPECT_EQ(pdev->rclLogical.right, row.width) << row.name;
    EXPECT_EQ(pdev->rclLogical.bottom, row.height) << row.name;
    EXPECT_EQ(pdev->wCellWidth, row.width) << row.name;
    EXPECT_EQ(pdev->wCellHeight, row.height) << row.name;
    // When no scaling results, the request itself is dropped: wFitPaper goes back to 0 although
    // the DEVMODE holds 9. That includes the first row, where the scale would be exactly 5000.
    EXPECT_EQ(pdev->wFitPaper, row.scaled ? 9 : 0) << row.name;
    // A scaled page leaves PCL 5 raster for HP-GL/2; an unscaled one stays.
    EXPECT_EQ(pdev->bPdl, row.scaled ? kPdlHpgl : kPdlPcl5Raster) << row.name;
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
}

}  // namespace
