// Whole colour jobs of the colour model through the print host: the sample
// job goes out as colour host raster, and each page's decoded 2-bit levels
// are the halftone rule of the default table applied to the pixels of the
// host's preview of that page, for several band heights and every
// orientation code.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "decode_tiles.h"
#include "pclrender/device/halftone_host.h"
#include "printed.h"
#include "tests/support/chrlevel.h"
#include "tools/tvrprint/host.h"

namespace {

constexpr long kDpi = 600;
// A5 portrait at 600 dpi: the printable area of 3256 x 4720 pixels starts
// 120 pixels in from the sheet's left and top edges.
constexpr long kPageWidth = 3256, kPageHeight = 4720, kMargin = 120;

struct JobCase {
  const char* name;
  SHORT orientation;  // the page format's orientation code
  DWORD memory;       // band memory of the job
};

void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

const JobCase kCases[] = {
    {"unrotated_one_band", 1, 80000000},
    {"unrotated_least_memory", 1, 0},
    {"turned_180_bands", -1, 12000000},
    {"turned_90_bands", -2, 12000000},
    {"turned_270_one_band", 2, 80000000},
    {"turned_270_least_memory", 2, 0},
};

class ColourJobs : public JobFolder, public ::testing::WithParamInterface<JobCase> {};

TEST_P(ColourJobs, LevelsAreTheHalftoneOfThePreview) {
  const JobCase& c = GetParam();
  JobOptions o;
  o.model = "Torvane TC 3500";
  o.paper = "A5";
  o.resolution = static_cast<int>(kDpi);
  o.colour = true;
  o.pages = 5;
  o.output = out_ + "/job.prn";
  o.previewPrefix = out_ + "/page";
  o.editDevmode = [c](PCLDEVMODE& dm) {
    dm.availableMemory = c.memory;
    dm.pageFormats[0].usedOrientation = c.orientation;
  };
  JobResult result;
  std::string error;
  ASSERT_EQ(PrintJob(o, result, error), kExitOk) << error;
  EXPECT_EQ(result.language, "colour host raster");
  const TileStream s = DecodeTileStream(ReadWholeFile(o.output), kPageWidth, kPageHeight, kDpi, 2);
  for (const std::string& f : s.faults) ADD_FAILURE() << f;
  ASSERT_EQ(s.pages.size(), static_cast<size_t>(result.pages));
  for (int page = 0; page < result.pages; ++page) {
    const std::string where = "page " + std::to_string(page + 1);
    PclPageImage sheet;
    ASSERT_TRUE(ReadPreviewPng(o.previewPrefix + "-" + std::to_string(page + 1) + ".png", 24, sheet, error)) << error;
    const PclPageImage want = CutPage(sheet, kMargin, kMargin, kPageWidth, kPageHeight);
    const TilePage& got = s.pages[static_cast<size_t>(page)];
    long wrong = 0, twice = 0, inked = 0;
    std::string first;
    for (long y = 0; y < kPageHeight; ++y) {
      const uint8_t* row = want.rows[static_cast<size_t>(y)].data();
      for (long x = 0; x < kPageWidth; ++x) {
        const uint8_t level = DefaultTableLevel(row + x * 3, x, y);
        inked += level != 0;
        twice += got.CoveredAt(x, y) > 1;
        if (got.At(x, y) != level && wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
      }
    }
    EXPECT_GT(inked, 0) << where;
    EXPECT_EQ(twice, 0) << where << ": pixels in more than one tile";
    EXPECT_EQ(wrong, 0) << where << ": the first at " << first;
  }
}

INSTANTIATE_TEST_SUITE_P(Jobs, ColourJobs, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<JobCase>& i) { return std::string(i.param.name); });

TEST_F(JobFolder, ColourSampleJobPrintsInColourHostRaster) {
  JobOptions o;
  o.model = "Torvane TC 3500";
  o.paper = "A5";
  o.resolution = static_cast<int>(kDpi);
  o.colour = true;
  o.pages = 1;
  o.output = out_ + "/job.prn";
  JobResult result;
  std::string error;
  ASSERT_EQ(PrintJob(o, result, error), kExitOk) << error;
  EXPECT_EQ(result.language, "colour host raster");
  const TileStream s = DecodeTileStream(ReadWholeFile(o.output), kPageWidth, kPageHeight, kDpi, 2);
  EXPECT_FALSE(s.tiles.empty()) << "the page goes out as tiles";
  // Asked for by name, PCL 5 stays PCL 5 RGB raster.
  o.language = "pcl5";
  ASSERT_EQ(PrintJob(o, result, error), kExitOk) << error;
  EXPECT_EQ(result.language, "PCL 5 colour");
  EXPECT_TRUE(DecodeTileStream(ReadWholeFile(o.output), kPageWidth, kPageHeight, kDpi, 2).tiles.empty());
}

}  // namespace
