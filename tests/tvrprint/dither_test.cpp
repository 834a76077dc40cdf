// Grey fills on printed pages: jobs of solid grey and colour fills printed
// through the host and the PCL 5 rendering DLL at 600 and 1200 dpi, their
// raster and rectangle fills decoded into a page that equals the preview
// pixel for pixel; every dithered pixel is the driver's halftone screen for
// the job's screen set, resolution and dither kind, applied to the grey
// through the job's tone curve; a grey rectangle goes out as a PCL rectangle
// fill with the grey's user pattern, unless something is drawn over it, and
// prints in the order the application drew it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pclrender/device/screens.h"
#include "pclrender/device/tonecurve.h"
#include "printed.h"
#include "tools/tvrprint/host.h"
#include "tvrtest.h"

namespace {

// A5 portrait as the models lay it out: the printable area and its corner on
// the sheet, at 600 dpi (twice as much at 1200).
constexpr long kWidth600 = 3256, kHeight600 = 4720, kMargin600 = 120;

struct GreyCase {
  const char* name;
  const char* model;
  long dpi;
  DWORD ditherType;  // dmDitherType: 2 coarse, 3 fine
  BYTE toneCurve;
};

void PrintTo(const GreyCase& c, std::ostream* os) { *os << c.name; }

const GreyCase kCases[] = {
    {"fine_600_plain", "Torvane TL 1200", 600, 3, 2},
    {"coarse_600_darker", "Torvane TL 1200", 600, 2, 0},
    {"fine_1200_lighter", "Torvane TL 2400 XL", 1200, 3, 6},
    {"coarse_1200_lightest", "Torvane TL 2400 XL", 1200, 2, 8},
};

// A filled shape of the page and a box inside it whose every pixel is the
// shape's grey.
struct Shape {
  const char* what;
  BYTE grey;
  long x0, y0, x1, y1;  // the inner box at 600 dpi
};

// The page at 600 dpi coordinates, scaled by `k`: a grey rectangle with its
// outline drawn over it (so it stays in the raster), a grey ellipse and a triangle of
// a colour across the edge of a band, a grey rectangle that crosses the
// same edge (two fills, one a band), and an unfilled gap between.
std::string GreyPage(long k) {
  auto n = [k](long v) { return std::to_string(v * k) + " "; };
  std::string s = "# grey fills\n";
  s += "brush solid 96\nfillrect " + n(200) + n(200) + n(1200) + n(700) + "\n";
  s += "pen " + n(3) + "0\nrect " + n(200) + n(200) + n(1200) + n(700) + "\n";
  s += "brush solid 160\nfillellipse " + n(1400) + n(200) + n(2600) + n(1000) + "\n";
  s += "brush solid 200,120,40\nfillpolygon " + n(200) + n(1200) + n(1600) + n(1300) + n(900) + n(2400) + "\n";
  s += "brush solid 64\nfillrect " + n(1800) + n(1500) + n(2800) + n(1800) + "\n";
  s += "brush solid 224\nfillbezier " + n(300) + n(3000) + n(800) + n(3800) + n(1600) + n(3800) + n(2200) + n(3000) +
       "\n";
  return s;
}

// Boxes inside the shapes of GreyPage, at 600 dpi.
const Shape kShapes[] = {
    {"grey rectangle", 96, 204, 204, 1196, 696},
    {"grey ellipse", 160, 1800, 400, 2200, 800},
    {"colour triangle (grey 135)", 135, 700, 1400, 1000, 1900},
    {"rectangle across the band edge", 64, 1800, 1500, 2800, 1800},
    {"grey Bezier figure", 224, 1000, 3050, 1400, 3400},
};

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The fills of `fills` with the user pattern `id`, in stream order.
std::vector<PclFill> FillsOf(const std::vector<PclFill>& fills, long id) {
  std::vector<PclFill> out;
  std::copy_if(fills.begin(), fills.end(), std::back_inserter(out), [id](const PclFill& f) { return f.patternId == id; });
  return out;
}

// Whether the fills, one below the other, make up exactly the rectangle.
bool CoverExactly(const std::vector<PclFill>& fills, long x, long y, long width, long height) {
  long next = y;
  for (const PclFill& f : fills) {
    if (f.x != x || f.width != width || f.y != next || f.height <= 0) return false;
    next += f.height;
  }
  return !fills.empty() && next == y + height;
}

class GreyFills : public JobFolder, public ::testing::WithParamInterface<GreyCase> {};

TEST_P(GreyFills, PrintAndPreviewAreTheDriversScreen) {
  const GreyCase& c = GetParam();
  const long k = c.dpi / 600;
  const long width = kWidth600 * k, height = kHeight600 * k, margin = kMargin600 * k;
  JobOptions o;
  o.model = c.model;
  o.paper = "A5";
  o.language = "pcl5";
  o.resolution = static_cast<int>(c.dpi);
  o.output = out_ + "/job.prn";
  o.previewPrefix = out_ + "/page";
  o.pageFile = out_ + "/greys.txt";
  std::ofstream(o.pageFile) << GreyPage(k);
  BYTE screenSet = 0;
  o.editDevmode = [&c, &screenSet](PCLDEVMODE& dm) {
    dm.dmPublic.dmDitherType = c.ditherType;
    dm.toneCurve = c.toneCurve;
    dm.availableMemory = 1000000;  // several bands a page
    screenSet = static_cast<BYTE>(dm.modelRecord.screenSet);
  };
  JobResult result;
  std::string error;
  ASSERT_EQ(PrintJob(o, result, error), kExitOk) << error;
  ASSERT_EQ(result.language, "PCL 5");

  PclPageImage sheet;
  ASSERT_TRUE(ReadPreviewPng(o.previewPrefix + "-1.png", 1, sheet, error)) << error;
  const PclPageImage preview = CutPage(sheet, margin, margin, width, height);
  const PclDecoded d = DecodePcl(ReadFile(o.output));
  EXPECT_TRUE(d.faults.empty()) << (d.faults.empty() ? "" : d.faults[0]);
  ASSERT_FALSE(d.places.empty());
  const size_t page = d.places.front().page;
  std::vector<std::string> problems;
  PclPageImage printed = ComposePclPage(d, page, width, height, c.dpi, 1, problems);
  const std::vector<PclFill> fills = DrawPclFills(d, page, c.dpi, printed, problems);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  for (const std::string& line : DiffPclPages(preview, printed)) ADD_FAILURE() << "print against preview: " << line;

  // A grey rectangle goes out as fills with its grey's user pattern, one for
  // each band it crosses; the rectangle of grey 64 crosses a band edge. The
  // rectangle of grey 96 has its outline drawn over it, so it goes out as
  // raster.
  const std::vector<PclFill> grey96 = FillsOf(fills, 96 + 512), grey64 = FillsOf(fills, 64 + 512);
  EXPECT_TRUE(grey96.empty()) << grey96.size() << " fills";
  EXPECT_TRUE(CoverExactly(grey64, 1800 * k, 1500 * k, 1000 * k, 300 * k)) << grey64.size() << " fills";
  EXPECT_GE(grey64.size(), 2u);
  EXPECT_EQ(fills.size(), grey64.size()) << "no other fills";

  // Inside each shape every pixel is the screen's: black where the toned grey
  // is below the threshold of the pixel's place in the 16 x 16 cell.
  const BYTE kind = c.ditherType == 2 ? 2 : c.ditherType == 3 ? 0 : 1;
  const BYTE* matrix = ScreenMatrix(screenSet, static_cast<WORD>(c.dpi), kind);
  for (const Shape& shape : kShapes) {
    const BYTE toned = ToneCurveApply(c.toneCurve, shape.grey);
    long wrong = 0, black = 0, pixels = 0;
    for (long y = shape.y0 * k; y < shape.y1 * k; ++y) {
      for (long x = shape.x0 * k; x < shape.x1 * k; ++x) {
        const bool want = toned < matrix[(x % 16) * 16 + (y % 16)];
        wrong += (PclPagePixel(printed, x, y) != 0) != want;
        black += want;
        ++pixels;
      }
    }
    EXPECT_EQ(wrong, 0) << shape.what << ": " << wrong << " of " << pixels << " pixels are not the screen's";
    EXPECT_GT(black, 0) << shape.what << ": the screen leaves no black (pick a darker grey)";
    EXPECT_LT(black, pixels) << shape.what << ": the screen leaves no white (pick a lighter grey)";
  }
}

INSTANTIATE_TEST_SUITE_P(Jobs, GreyFills, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GreyCase>& row) { return std::string(row.param.name); });

// Grey rectangles among other drawing, in the order the application drew
// them: what is drawn over a grey rectangle covers it, a grey rectangle
// covers what lies under it, and of two overlapping greys the later one
// shows. Each page also holds a lone grey rectangle, which still goes out
// as the printer's fill.
struct OrderCase {
  const char* name;
  const char* page;  // at 600 dpi on A5; bands of 1653 rows
  std::vector<long> filled;    // greys that go out as rectangle fills
  std::vector<long> rastered;  // greys drawn over, which go out as raster only
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// The lone grey rectangle, and a black mark so that the page sends raster.
const char kLoneGrey[] = "brush solid 128\nfillrect 2000 3000 2800 3500\nbrush solid 0\nfillrect 3000 4500 3100 4600\n";

const OrderCase kOrderCases[] = {
    {"white_box_and_black_line_over_grey",
     "brush solid 96\nfillrect 200 200 1200 700\nbrush solid 255\nfillrect 400 300 700 500\n"
     "pen 3 0\nline 200 600 1200 650\n",
     {128}, {96}},
    {"white_box_over_grey_across_a_band_edge",
     "brush solid 96\nfillrect 200 1500 1200 1800\nbrush solid 255\nfillrect 400 1600 700 1700\n", {128}, {96}},
    {"overlapping_greys_the_later_shows",
     "brush solid 96\nfillrect 200 200 1200 700\nbrush solid 200\nfillrect 800 500 1600 1000\n", {128, 200}, {96}},
    {"overlapping_rectangles_of_one_grey",
     "brush solid 64\nfillrect 200 200 1200 700\nfillrect 800 500 1600 1000\n", {64, 128}, {}},
    {"grey_covers_black_marks",
     "brush solid 0\nfillrect 300 300 500 500\npen 5 0\nline 250 650 1150 250\nfillrect 1100 600 1300 800\n"
     "brush solid 160\nfillrect 200 200 1200 700\n",
     {128, 160}, {}},
    {"grey_over_a_grey_ellipse",
     "brush solid 200\nfillellipse 100 100 900 600\nbrush solid 96\nfillrect 500 300 1200 700\n", {96, 128}, {}},
};

class GreyOrder : public JobFolder, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(GreyOrder, PrintIsThePreview) {
  const OrderCase& c = GetParam();
  JobOptions o;
  o.model = "Torvane TL 1200";
  o.paper = "A5";
  o.language = "pcl5";
  o.resolution = 600;
  o.output = out_ + "/job.prn";
  o.previewPrefix = out_ + "/page";
  o.pageFile = out_ + "/order.txt";
  std::ofstream(o.pageFile) << c.page << kLoneGrey;
  o.editDevmode = [](PCLDEVMODE& dm) { dm.availableMemory = 1000000; };
  JobResult result;
  std::string error;
  ASSERT_EQ(PrintJob(o, result, error), kExitOk) << error;

  PclPageImage sheet;
  ASSERT_TRUE(ReadPreviewPng(o.previewPrefix + "-1.png", 1, sheet, error)) << error;
  const PclPageImage preview = CutPage(sheet, kMargin600, kMargin600, kWidth600, kHeight600);
  const PclDecoded d = DecodePcl(ReadFile(o.output));
  EXPECT_TRUE(d.faults.empty()) << (d.faults.empty() ? "" : d.faults[0]);
  ASSERT_FALSE(d.places.empty());
  const size_t page = d.places.front().page;
  std::vector<std::string> problems;
  PclPageImage printed = ComposePclPage(d, page, kWidth600, kHeight600, 600, 1, problems);
  const std::vector<PclFill> fills = DrawPclFills(d, page, 600, printed, problems);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  for (const std::string& line : DiffPclPages(preview, printed)) ADD_FAILURE() << "print against preview: " << line;

  for (long grey : c.filled) EXPECT_FALSE(FillsOf(fills, grey + 512).empty()) << "grey " << grey << " is filled";
  for (long grey : c.rastered) EXPECT_TRUE(FillsOf(fills, grey + 512).empty()) << "grey " << grey << " is raster";
  EXPECT_TRUE(CoverExactly(FillsOf(fills, 128 + 512), 2000, 3000, 800, 500)) << "the lone grey rectangle";
}

INSTANTIATE_TEST_SUITE_P(Jobs, GreyOrder, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<OrderCase>& row) { return std::string(row.param.name); });

}  // namespace
