// Whole jobs in the vector languages: every sample page and a page
// description printed in HP-GL/2 and PCL XL (and n-up), decoded without
// fault, drawn by the test tree's rasteriser and compared with the preview:
// every inked pixel of one lies within 1 pixel of an inked pixel of the
// other. Hatch and pattern fills are the printer's own patterns (scaled to
// the resolution), and greys of a monochrome page the printer's halftone,
// not the preview's cells: inside them both are only checked to hold ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "pclrender/device/screens.h"
#include "tests/tvrprint/printed.h"
#include "tests/tvrprint_vector/vecraster.h"
#include "tools/tvrprint/host.h"
#include "tools/tvrprint/pages_impl.h"

namespace {

constexpr long kDpi = 600;
constexpr long kPageWidth = 3256, kPageHeight = 4720, kMargin = 120;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

InkPage InkOf(const PclPageImage& p) {
  InkPage ink;
  ink.width = p.width;
  ink.height = p.height;
  ink.ink.resize(static_cast<size_t>(p.width * p.height));
  for (long y = 0; y < p.height; ++y)
    for (long x = 0; x < p.width; ++x) {
      const unsigned long v = PclPagePixel(p, x, y);
      ink.ink[static_cast<size_t>(y * p.width + x)] = p.bitsPerPixel == 1 ? v == 1 : v != 0xFFFFFF;
    }
  return ink;
}

// Whether a fill's ink is a screen or pattern rather than solid: hatches,
// patterns, and greys other than black and white on a monochrome page.
bool ScreenedFill(const TvrBrushSpec& b, bool colour) {
  if (b.kind != TvrBrushKind::kSolid) return true;
  return !colour && b.rgb != 0 && (b.rgb & 0xFFFFFF) != 0xFFFFFF;
}

// The boxes of the screened fills of a page, 3 pixels wider.
InkPage PatternAreas(const TvrPage& page, bool colour) {
  InkPage m;
  m.width = kPageWidth;
  m.height = kPageHeight;
  m.ink.assign(static_cast<size_t>(m.width * m.height), 0);
  for (const TvrCall& c : page.calls) {
    const bool fill = c.op == TvrOp::kFillRect || c.op == TvrOp::kFillPolygon || c.op == TvrOp::kFillBezier ||
                      c.op == TvrOp::kFillEllipse;
    if (!fill || !ScreenedFill(c.brush, colour) || c.pts.empty()) continue;
    long l = c.pts[0].x, t = c.pts[0].y, r = l, b = t;
    for (const POINTL& p : c.pts) l = std::min<long>(l, p.x), t = std::min<long>(t, p.y), r = std::max<long>(r, p.x), b = std::max<long>(b, p.y);
    for (long y = std::max(0L, t - 3); y < std::min(m.height, b + 4); ++y)
      for (long x = std::max(0L, l - 3); x < std::min(m.width, r + 4); ++x) m.ink[static_cast<size_t>(y * m.width + x)] = 1;
  }
  return m;
}

bool HasCurves(const TvrPage& page) {
  return std::any_of(page.calls.begin(), page.calls.end(), [](const TvrCall& c) {
    return c.op == TvrOp::kBezier || c.op == TvrOp::kFillBezier || c.op == TvrOp::kEllipse || c.op == TvrOp::kFillEllipse;
  });
}

long InkCount(const InkPage& p, const InkPage& within) {
  long n = 0;
  for (size_t i = 0; i < p.ink.size(); ++i) n += p.ink[i] != 0 && within.ink[i] != 0;
  return n;
}

struct VectorCase {
  const char* name;
  const char* model;
  const char* language;  // "hpgl2" or "pclxl"
  bool colour;
};

void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.name; }

const VectorCase kCases[] = {
    {"hpgl2_mono", "Torvane TL 1200", "hpgl2", false},
    {"pclxl_mono", "Torvane TL 2400 XL", "pclxl", false},
    {"pclxl_colour", "Torvane TC 3500", "pclxl", true},
};

class VectorPages : public JobFolder, public ::testing::WithParamInterface<VectorCase> {};

TEST_P(VectorPages, SamplePagesDrawnAsPrintedAreThePreview) {
  const VectorCase& c = GetParam();
  JobOptions o;
  o.model = c.model;
  o.paper = "A5";
  o.resolution = static_cast<int>(kDpi);
  o.language = c.language;
  o.colour = c.colour;
  o.pages = c.colour ? 5 : 4;
  o.output = out_ + "/job.prn";
  o.previewPrefix = out_ + "/page";
  BYTE screenSet = 0, kind = 1;
  o.editDevmode = [&screenSet, &kind](PCLDEVMODE& dm) {
    screenSet = static_cast<BYTE>(dm.modelRecord.screenSet);
    kind = dm.dmPublic.dmDitherType == 2 ? 2 : dm.dmPublic.dmDitherType == 3 ? 0 : 1;
  };
  JobResult result;
  std::string error;
  ASSERT_EQ(PrintJob(o, result, error), kExitOk) << error;
  const std::vector<uint8_t> bytes = ReadFile(o.output);
  InkRule rule;
  rule.colour = c.colour;
  rule.resolution = kDpi;
  rule.screen = ScreenMatrix(screenSet, static_cast<WORD>(kDpi), kind);
  std::vector<std::string> problems;
  std::vector<InkPage> printed;
  if (std::string(c.language) == "hpgl2") {
    const PclDecoded d = DecodePcl(bytes);
    EXPECT_TRUE(d.faults.empty()) << (d.faults.empty() ? "" : d.faults[0]);
    printed = RasterHpglJob(d, kPageWidth, kPageHeight, rule, problems);
  } else {
    const PclDecoded pcl = DecodePcl(bytes);
    ASSERT_GT(pcl.xlOffset, 0u);
    const XlDecoded d = DecodeXl(std::span<const uint8_t>(bytes).subspan(pcl.xlOffset));
    EXPECT_TRUE(d.faults.empty()) << (d.faults.empty() ? "" : d.faults[0]);
    printed = RasterXlJob(d, kPageWidth, kPageHeight, rule, problems);
  }
  for (const std::string& p : problems) ADD_FAILURE() << p;
  ASSERT_EQ(printed.size(), static_cast<size_t>(result.pages));
  const TvrPageList pages = SamplePages(o.pages, c.colour, SIZEL{kPageWidth, kPageHeight});
  for (int i = 0; i < result.pages; ++i) {
    const std::string where = "page " + std::to_string(i + 1);
    PclPageImage sheet;
    ASSERT_TRUE(ReadPreviewPng(o.previewPrefix + "-" + std::to_string(i + 1) + ".png", c.colour ? 24 : 1, sheet, error))
        << error;
    const InkPage preview = InkOf(CutPage(sheet, kMargin, kMargin, kPageWidth, kPageHeight));
    const InkPage skip = PatternAreas(*pages[static_cast<size_t>(i)], c.colour);
    // Curves go out with their control points floored to whole pixels and
    // thin lines at the printer's least width, so they may lie a pixel
    // further off than straight edges.
    const long radius = HasCurves(*pages[static_cast<size_t>(i)]) ? 2 : 1;
    std::vector<std::string> first;
    EXPECT_EQ(InkNotNear(printed[static_cast<size_t>(i)], preview, &skip, first, 8, radius), 0)
        << where << ": printed ink away from the preview's, first at " << (first.empty() ? "" : first[0]);
    first.clear();
    EXPECT_EQ(InkNotNear(preview, printed[static_cast<size_t>(i)], &skip, first, 8, radius), 0)
        << where << ": preview ink the print lacks, first at " << (first.empty() ? "" : first[0]);
    const long inPatterns = InkCount(preview, skip);
    if (inPatterns > 0) {
      EXPECT_GT(InkCount(printed[static_cast<size_t>(i)], skip), 0) << where << ": hatch and pattern fills print";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Jobs, VectorPages, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<VectorCase>& row) { return std::string(row.param.name); });

// Every sample page and a page description print in each language, and
// n-up sheets through HP-GL/2, decoded without fault.
class VectorJobs : public JobFolder {};

TEST_F(VectorJobs, EveryLanguageAndPagesASheetPrint) {
  struct Row {
    const char* name;
    const char* model;
    const char* language;
    int nup;
    bool file;
    const char* expected;
  };
  const Row rows[] = {
      {"hpgl2 samples", "Torvane TL 1200", "hpgl2", 0, false, "HP-GL/2"},
      {"hpgl2 file", "Torvane TL 1200", "hpgl2", 0, true, "HP-GL/2"},
      {"pclxl file", "Torvane TL 2400 XL", "pclxl", 0, true, "PCL XL"},
      {"2 up", "Torvane TL 1200", "", 2, false, "HP-GL/2"},
      {"4 up file", "Torvane TL 1200", "", 4, true, "HP-GL/2"},
      {"16 up", "Torvane TL 1200", "", 16, false, "HP-GL/2"},
  };
  std::ofstream(out_ + "/pages.txt") << "pen 3 0\nrect 100 100 1100 700\nbrush hatch cross 0\nfillellipse 200 200 1000 600\n"
                                        "page\nbrush solid 128\nfillpolygon 100 100 900 100 500 800\npen 1 0\nbezier 0 0 100 300 200 -300 300 0\n";
  for (const Row& row : rows) {
    JobOptions o;
    o.model = row.model;
    o.language = row.language;
    o.pagesPerSheet = row.nup;
    if (row.file) {
      o.pageFile = out_ + "/pages.txt";
    } else {
      o.pages = 4;
    }
    o.output = out_ + "/job.prn";
    JobResult result;
    std::string error;
    ASSERT_EQ(PrintJob(o, result, error), kExitOk) << row.name << ": " << error;
    EXPECT_EQ(result.language, row.expected) << row.name;
    const std::vector<uint8_t> bytes = ReadFile(o.output);
    const PclDecoded d = DecodePcl(bytes);
    EXPECT_TRUE(d.faults.empty()) << row.name << ": " << (d.faults.empty() ? "" : d.faults[0]);
    if (std::string(row.language) == "pclxl") {
      const XlDecoded xl = DecodeXl(std::span<const uint8_t>(bytes).subspan(d.xlOffset));
      EXPECT_TRUE(xl.faults.empty()) << row.name << ": " << (xl.faults.empty() ? "" : xl.faults[0]);
      EXPECT_GT(std::count_if(xl.ops.begin(), xl.ops.end(), [](const XlOp& op) { return op.op == 0x86; }), 0) << row.name;
    } else {
      const std::vector<std::string> texts = PclTexts(d);
      EXPECT_GT(std::count(texts.begin(), texts.end(), "PM2"), 0) << row.name << ": polygons are drawn";
    }
  }
}

}  // namespace

namespace {

// A grey rectangle of a PCL 5 raster page is filled with its grey's user
// pattern; the pattern it names is defined on that page, before the fill,
// on every page (a printer may drop patterns between pages).
TEST_F(VectorJobs, GreyRectanglesDefineTheirPatternOnEveryPage) {
  JobOptions o;
  o.model = "Torvane TL 1200";
  o.language = "pcl5";
  o.pageFile = out_ + "/greys.txt";
  std::ofstream(o.pageFile) << "brush solid 128\nfillrect 100 100 400 300\npage\nbrush solid 128\nfillrect 500 500 900 700\n";
  o.output = out_ + "/job.prn";
  JobResult result;
  std::string error;
  ASSERT_EQ(PrintJob(o, result, error), kExitOk) << error;
  const PclDecoded d = DecodePcl(ReadFile(o.output));
  long pattern = -1, fills = 0;
  std::set<long> defined;
  for (const PclItem& item : d.items) {
    if (item.kind == PclKind::Text && item.text.find("<FF>") != std::string::npos) defined.clear();
    if (item.kind != PclKind::Escape) continue;
    if (item.text == "ESC E") defined.clear();
    if (item.text.rfind("ESC*c", 0) == 0 && item.text.back() == 'G') pattern = std::strtol(item.text.c_str() + 5, nullptr, 10);
    if (item.text.rfind("ESC*c", 0) == 0 && item.text.back() == 'W') defined.insert(pattern);
    if (item.text == "ESC*c4P" || item.text == "ESC*c5P") {
      ++fills;
      EXPECT_TRUE(defined.count(pattern) == 1) << "pattern " << pattern << " filled before it was defined on its page";
    }
  }
  EXPECT_GE(fills, 2) << "one fill a page";
}

TEST_F(VectorJobs, PagesASheetAreTheDriversChoices) {
  JobOptions o;
  o.model = "Torvane TL 1200";
  o.pages = 3;
  o.pagesPerSheet = 3;
  o.output = out_ + "/job.prn";
  JobResult result;
  std::string error;
  EXPECT_EQ(PrintJob(o, result, error), kExitUsage);
  EXPECT_NE(error.find("does not print 3 pages a sheet (it offers 1, 2, 4, 6, 9, 16)"), std::string::npos) << error;
}

}  // namespace
