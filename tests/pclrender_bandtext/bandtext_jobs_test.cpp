// Whole colour pages with text through the print host: on the colour model
// in colour host raster the TrueType text goes out as bitmap soft fonts,
// whose printed pixels are exactly the preview's text, while everything
// else (a fill drawn over a string among it) is the tiles' halftone of the
// preview; for one band a page and for many.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "decode_softfont.h"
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

// Text in two faces and sizes, one line across many band edges' worth of
// rows, and a string that a green fill drawn after it covers in part.
constexpr char kTextPage[] =
    "font \"DejaVu Sans\" 14\n"
    "text 200 300 \"Hamburgefonstiv: kept as a soft font\"\n"
    "font \"Liberation Serif\" 36\n"
    "text 200 1000 \"Serif text, larger\"\n"
    "font \"DejaVu Sans\" 120\n"
    "text 150 2400 \"Tall!\"\n"
    "font \"Liberation Serif\" 20\n"
    "text 200 3600 \"Covered by a fill\"\n"
    "brush solid 0,160,0\n"
    "fillrect 150 3520 600 3640\n";

struct TextJobCase {
  const char* name;
  DWORD memory;  // band memory of the job: one band a page, or the least
};

// The job of the text page with the font substitution table on or off;
// TrueType text is downloaded, not drawn as graphics.
int PrintTextPage(const std::string& folder, DWORD memory, BYTE substitute, JobOptions& o, std::string& error) {
  const std::string pages = folder + "/text.txt";
  std::ofstream(pages) << kTextPage;
  o.model = "Torvane TC 3500";
  o.paper = "A5";
  o.resolution = static_cast<int>(kDpi);
  o.colour = true;
  o.pageFile = pages;
  o.output = folder + "/job.prn";
  o.previewPrefix = folder + "/page";
  o.editDevmode = [memory, substitute](PCLDEVMODE& dm) {
    dm.availableMemory = memory;
    dm.dmPublic.dmTTOption = 2;  // TrueType downloaded as soft fonts, not drawn as graphics
    dm.useSubstTable = substitute;
  };
  JobResult result;
  const int rc = PrintJob(o, result, error);
  if (rc == kExitOk && result.language != "colour host raster") error = "printed in " + result.language;
  return rc;
}

void PrintTo(const TextJobCase& c, std::ostream* os) { *os << c.name; }

class TextJobs : public JobFolder, public ::testing::WithParamInterface<TextJobCase> {};

TEST_P(TextJobs, SoftFontTextIsThePreviewsTextAndTheRestItsHalftone) {
  const TextJobCase& c = GetParam();
  JobOptions o;
  std::string error;
  ASSERT_EQ(PrintTextPage(out_, c.memory, 0, o, error), kExitOk) << error;
  ASSERT_TRUE(error.empty()) << error;
  const std::vector<uint8_t> job = ReadWholeFile(o.output);
  const TileStream tiles = DecodeTileStream(job, kPageWidth, kPageHeight, kDpi, 2);
  for (const std::string& f : tiles.faults) ADD_FAILURE() << f;
  ASSERT_EQ(tiles.pages.size(), 1u);
  const PclDecoded decoded = DecodePcl(job);
  const PclSoftFonts fonts = DecodeSoftFonts(job, decoded, kDpi);
  for (const std::string& f : fonts.faults) ADD_FAILURE() << f;
  EXPECT_GE(fonts.fonts.size(), 3u) << "one soft font a face and size";
  PclPageImage text = BlankPclPage(kPageWidth, kPageHeight, 1);
  std::vector<std::string> problems;
  DrawSoftFontText(fonts, 0, 0, 0, text, problems);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  PclPageImage sheet;
  ASSERT_TRUE(ReadPreviewPng(o.previewPrefix + "-1.png", 24, sheet, error)) << error;
  const PclPageImage want = CutPage(sheet, kMargin, kMargin, kPageWidth, kPageHeight);
  const TilePage& got = tiles.pages[0];
  long textPixels = 0, notBlack = 0, inRaster = 0, wrong = 0, covered = 0;
  std::string first;
  for (long y = 0; y < kPageHeight; ++y) {
    const uint8_t* row = want.rows[static_cast<size_t>(y)].data();
    for (long x = 0; x < kPageWidth; ++x) {
      const uint8_t* px = row + x * 3;
      if (PclPagePixel(text, x, y) != 0) {
        ++textPixels;
        notBlack += px[0] != 0 || px[1] != 0 || px[2] != 0;
        inRaster += got.At(x, y) != 0;
        continue;
      }
      // Black in the preview but no soft-font ink: text that went into the band.
      if (px[0] == 0 && px[1] == 0 && px[2] == 0) ++covered;
      if (got.At(x, y) != DefaultTableLevel(px, x, y) && wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
    }
  }
  EXPECT_GT(textPixels, 10000);
  EXPECT_EQ(notBlack, 0) << "soft-font ink where the preview has no text";
  EXPECT_EQ(inRaster, 0) << "soft-font text also in the raster";
  EXPECT_EQ(wrong, 0) << "raster pixels that are not the preview's halftone, the first at " << first;
  EXPECT_GT(covered, 0) << "the part of the covered string the fill leaves went into the band";
  // The covered string's part under the fill was painted over: no soft-font ink there.
  for (long y = 3520; y < 3640; ++y)
    for (long x = 150; x < 600; ++x) ASSERT_EQ(PclPagePixel(text, x, y), 0u) << x << ", " << y;
}

const TextJobCase kTextCases[] = {
    {"one_band", 80000000},
    {"least_memory", 0},
};

INSTANTIATE_TEST_SUITE_P(Jobs, TextJobs, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextJobCase>& i) { return std::string(i.param.name); });

// With the substitution table on, the strings whose faces a device font
// stands for print in that font after the band, as text.
TEST_F(JobFolder, SubstitutedTextPrintsAsDeviceTextAfterTheBand) {
  JobOptions o;
  std::string error;
  ASSERT_EQ(PrintTextPage(out_, 80000000, 1, o, error), kExitOk) << error;
  ASSERT_TRUE(error.empty()) << error;
  const std::vector<uint8_t> job = ReadWholeFile(o.output);
  std::string text;
  for (const PclItem& item : DecodePcl(job).items)
    if (item.kind == PclKind::Text) text += item.text;
  for (const char* line : {"Hamburgefonstiv: kept as a soft font", "Serif text, larger", "Tall!"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // The covered string went into the band under the fill, not out as text.
  EXPECT_EQ(text.find("Covered"), std::string::npos);
}

}  // namespace
