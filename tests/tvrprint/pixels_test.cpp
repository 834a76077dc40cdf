// Whole printed pages against the preview: jobs printed through PrintJob and
// the PCL 5 rendering DLL, banded as GDI bands, their raster and rectangle
// fills decoded into page bitmaps and compared pixel by pixel with the
// printable area of the sheet preview the host wrote for the same page, for
// band memory limits that give one band a page and several; and the
// printable area's place on the sheet.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "printed.h"
#include "tools/tvrprint/host.h"
#include "tvrtest.h"

namespace {

constexpr long kDpi = 600;
constexpr long kPlaceUnits = 7200;  // PclRowPlace positions are in 1/7200 inch
// A5 portrait at 600 dpi as the models lay it out: a sheet of 3496 x 4960
// pixels whose printable area of 3256 x 4720 starts 120 pixels in from the
// left and top edges (GDIINFO's HORZRES, VERTRES and ptlPhysOffset).
constexpr long kPaperWidth = 3496, kPaperHeight = 4960;
constexpr long kPageWidth = 3256, kPageHeight = 4720, kMargin = 120;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A small RGB PNG: red across, green down, a blue square in the middle.
bool WriteTestPng(const std::string& path) {
  constexpr int kW = 60, kH = 40;
  std::vector<uint8_t> rgb(kW * kH * 3);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      uint8_t* px = &rgb[static_cast<size_t>(y * kW + x) * 3];
      const bool square = x >= 20 && x < 40 && y >= 10 && y < 30;
      px[0] = static_cast<uint8_t>(x * 255 / (kW - 1));
      px[1] = static_cast<uint8_t>(y * 255 / (kH - 1));
      px[2] = square ? 255 : 0;
    }
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = kW;
  img.height = kH;
  img.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// Calls of every kind, several across the band edges of an A5 page at 600
// dpi (rows 1653, 2480 and 3306 for the limits below) and along the edges of
// the printable area (rows 0 and 4719).
std::string TestPageText(bool colour) {
  const std::string ink = colour ? "200,0,40" : "0";
  std::string s = "# a page of every call\n";
  s += "pen 1 0\nrect 100 100 3100 4700\nline 100 1650 3100 1660\nline 200 4719 3000 4718\n";
  s += "pen 5 " + ink + "\npolyline 300 300 900 2600 1500 300 2100 2600\n";
  s += "pen 12 0\npolygon 2300 1500 3000 1800 2700 2700 2200 2300\n";
  s += "brush solid " + (colour ? std::string("0,120,255") : std::string("0")) +
       "\nfillmode winding\nfillpolygon 400 3000 1400 3000 600 3700 900 2700 1200 3700\n";
  s += "fillmode alternate\nfillpolygon 1800 3000 2800 3000 2000 3700 2300 2700 2600 3700\n";
  s += "pen 3 0\nbezier 200 1000 900 200 2000 2400 3000 1200\n";
  s += "brush solid 128\nfillbezier 300 4000 800 3600 1600 4600 2200 4000\nfillrect 2500 4200 3000 4600\n";
  s += "pen 2 " + ink + "\nellipse 2300 3800 3100 4800\n";
  s += "brush hatch diagcross " + ink + "\nfillellipse 1200 1300 2100 2000\n";
  s += "brush hatch horizontal 0\nfillrect 100 2400 700 2560\n";
  s += "brush pattern " + ink + " 81 42 24 18 18 24 42 81\nfillrect 2400 3250 3150 3350\n";
  s += "brush solid 200\nfillellipse 2600 100 3200 700\n";
  s += "image 900 2420 300 200 test.png\n";   // stretched across the edge at 2480
  s += "image 2000 1620 60 40 test.png\n";    // 1:1 across the edge at 1653
  s += "page\npen 1 0\nline 0 0 3255 4719\n";  // corner to corner of the printable page
  return s;
}

// The decoded pages that hold raster, in order: the job's pages. (The
// decoder starts a page at every ESC&l0H, also the one before the first
// page's raster, which ejects nothing on a printer.)
std::vector<size_t> MarkedPages(const PclDecoded& d) {
  std::set<size_t> pages;
  for (const PclRowPlace& p : d.places) pages.insert(p.page);
  return std::vector<size_t>(pages.begin(), pages.end());
}

// A raster transfer of one decoded page: its first row on the page and its rows.
struct Transfer {
  long top;
  long rows;
};

std::vector<Transfer> PageTransfers(const PclDecoded& d, size_t page) {
  std::vector<Transfer> out;
  for (const PclRasterBlock& b : d.blocks) {
    if (b.rowCount == 0 || b.firstRow >= d.places.size()) continue;
    const PclRowPlace& at = d.places[b.firstRow];
    if (at.page == page && at.resolution > 0)
      out.push_back(Transfer{at.y * at.resolution / kPlaceUnits, static_cast<long>(b.rowCount)});
  }
  return out;
}

// Raster rows of a decoded page that start at or below row `bottom`.
long RowsFrom(const PclDecoded& d, size_t page, long bottom) {
  return static_cast<long>(std::count_if(d.places.begin(), d.places.end(), [page, bottom](const PclRowPlace& p) {
    return p.page == page && p.resolution > 0 && p.y * p.resolution / kPlaceUnits >= bottom;
  }));
}

bool RowsInked(const PclPageImage& page, long from, long to) {
  const uint8_t white = page.bitsPerPixel == 1 ? 0x00 : 0xFF;
  for (long y = from; y < std::min(to, page.height); ++y) {
    const Bytes& row = page.rows[static_cast<size_t>(y)];
    if (std::any_of(row.begin(), row.end(), [white](uint8_t b) { return b != white; })) return true;
  }
  return false;
}

// Checks that the page was sent band by band: the renderer sends each band's
// rows in transfers of their own, so no transfer crosses a band's edge, and
// every band that holds ink begins with a transfer.
void ExpectBanded(const std::vector<Transfer>& transfers, const PclPageImage& want, long bandRows, int bands,
                  const std::string& where) {
  for (const Transfer& t : transfers) {
    const long first = t.top / bandRows, last = (t.top + t.rows - 1) / bandRows;
    EXPECT_EQ(first, last) << where << ": the transfer of rows " << t.top << " to " << t.top + t.rows - 1
                           << " crosses the edge of band " << first + 1;
  }
  int inked = 0;
  for (int band = 0; band < bands; ++band) {
    const long top = band * bandRows;
    if (!RowsInked(want, top, top + bandRows)) continue;
    ++inked;
    const bool starts = std::any_of(transfers.begin(), transfers.end(), [top](const Transfer& t) { return t.top == top; });
    EXPECT_TRUE(starts || band == 0) << where << ": no transfer begins band " << band + 1 << " at row " << top;
  }
  EXPECT_GE(inked, 1) << where;
}

struct JobCase {
  const char* name;
  const char* model;
  bool colour;
  bool pageFile;  // the page description of TestPageText, else the sample pages
  int samplePages;
  DWORD memory;   // availableMemory
  long bandRows;  // rows a band: the largest page height / i whose band fits the memory
  int bands;      // bands a page
};

// The device page of A5 at 600 dpi, which the bands cover (the printable
// width by the paper's length), is 3256 x 4960 pixels: 408 bytes a row in one
// bit (2,023,680 bytes a page), 9768 in 24 bits (48,449,280 a page).
void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

const JobCase kCases[] = {
    {"mono_samples_one_band", "Torvane TL 1200", false, false, 4, 4000000, 4960, 1},
    {"mono_samples_two_bands", "Torvane TL 1200", false, false, 4, 1100000, 2480, 2},
    {"mono_samples_least_memory", "Torvane TL 1200", false, false, 4, 1000000, 1653, 4},
    {"mono_file_one_band", "Torvane TL 1200", false, true, 0, 4000000, 4960, 1},
    {"mono_file_least_memory", "Torvane TL 1200", false, true, 0, 0, 1653, 4},
    {"rgb_samples_one_band", "Torvane TC 3500", true, false, 5, 50000000, 4960, 1},
    {"rgb_samples_four_bands", "Torvane TC 3500", true, false, 5, 20000000, 1653, 4},
    {"rgb_file_one_band", "Torvane TC 3500", true, true, 0, 50000000, 4960, 1},
    {"rgb_file_many_bands", "Torvane TC 3500", true, true, 0, 2000000, 198, 26},
    // 1,000,000 bytes hold 102 rows of 9768 bytes: 4960 / 49 = 101 rows a band.
    {"rgb_file_least_memory", "Torvane TC 3500", true, true, 0, 1000000, 101, 50},
};

class PrintedPixels : public JobFolder, public ::testing::WithParamInterface<JobCase> {};

TEST_P(PrintedPixels, PagesAreThePreview) {
  const JobCase& c = GetParam();
  JobOptions o;
  o.model = c.model;
  o.paper = "A5";
  o.resolution = static_cast<int>(kDpi);
  o.colour = c.colour;
  if (c.colour) o.language = "pcl5";
  o.output = out_ + "/job.prn";
  o.previewPrefix = out_ + "/page";
  const DWORD memory = c.memory;
  o.editDevmode = [memory](PCLDEVMODE& dm) { dm.availableMemory = memory; };
  if (c.pageFile) {
    ASSERT_TRUE(WriteTestPng(out_ + "/test.png"));
    o.pageFile = out_ + "/pages.txt";
    std::ofstream(o.pageFile) << TestPageText(c.colour);
  } else {
    o.pages = c.samplePages;
  }
  JobResult result;
  std::string error;
  ASSERT_EQ(PrintJob(o, result, error), kExitOk) << error;
  ASSERT_EQ(result.language, c.colour ? "PCL 5 colour" : "PCL 5");
  PclDecodeOptions options;
  options.bitsPerPixel = c.colour ? 24 : 1;
  const PclDecoded d = DecodePcl(ReadFile(o.output), options);
  EXPECT_TRUE(d.faults.empty()) << (d.faults.empty() ? "" : d.faults[0]);
  const std::vector<size_t> marked = MarkedPages(d);
  ASSERT_EQ(marked.size(), static_cast<size_t>(result.pages)) << "every page sends raster";
  const unsigned bpp = c.colour ? 24 : 1;
  for (int page = 0; page < result.pages; ++page) {
    const std::string where = "page " + std::to_string(page + 1);
    PclPageImage sheet;
    ASSERT_TRUE(ReadPreviewPng(o.previewPrefix + "-" + std::to_string(page + 1) + ".png", bpp, sheet, error)) << error;
    ASSERT_EQ(sheet.width, kPaperWidth) << where;
    ASSERT_EQ(sheet.height, kPaperHeight) << where;
    EXPECT_EQ(InkOutside(sheet, kMargin, kMargin, kPageWidth, kPageHeight), 0) << where << ": ink off the page";
    const PclPageImage want = CutPage(sheet, kMargin, kMargin, kPageWidth, kPageHeight);
    const size_t decoded = marked[static_cast<size_t>(page)];
    ExpectBanded(PageTransfers(d, decoded), want, c.bandRows, c.bands, where);
    // The band geometry goes by the paper's length from the printable area's
    // top, but no raster row goes out at or below VERTRES: past the area's
    // bottom the paper may already have ended.
    EXPECT_EQ(RowsFrom(d, decoded, kPageHeight), 0) << where << ": raster rows below the printable area";
    std::vector<std::string> problems;
    PclPageImage bands = ComposePclPage(d, decoded, kPageWidth, kPaperHeight, kDpi, bpp, problems);
    if (!c.colour) DrawPclFills(d, decoded, kDpi, bands, problems);
    for (const std::string& p : problems) ADD_FAILURE() << where << ": " << p;
    EXPECT_EQ(InkOutside(bands, 0, 0, kPageWidth, kPageHeight), 0) << where << ": ink below the printable area";
    const PclPageImage got = CutPage(bands, 0, 0, kPageWidth, kPageHeight);
    for (const std::string& line : DiffPclPages(want, got)) ADD_FAILURE() << where << ": " << line;
  }
}

TEST_F(PrintedPixels, PrintableAreaLiesOnTheSheetAsPrinted) {
  // Marks at the printable area's top-left and bottom-right corners, and two
  // that run off the area to the right and below it, where GDI clips them.
  JobOptions o;
  o.model = "Torvane TL 1200";
  o.paper = "A5";
  o.resolution = static_cast<int>(kDpi);
  o.output = out_ + "/job.prn";
  o.previewPrefix = out_ + "/sheet";
  o.pageFile = out_ + "/corners.txt";
  std::ofstream(o.pageFile) << "fillrect 0 0 20 20\nfillrect 3236 4700 3256 4720\n"
                               "fillrect 3256 0 3496 100\nfillrect 0 4720 3256 4960\n";
  JobResult result;
  std::string error;
  ASSERT_EQ(PrintJob(o, result, error), kExitOk) << error;
  struct Mark {
    long x, y;  // the top-left pixel of a 20 x 20 mark on the printable area
  };
  const Mark marks[] = {{0, 0}, {kPageWidth - 20, kPageHeight - 20}};
  auto expectMarks = [&marks](const PclPageImage& p, long dx, long dy, const char* what) {
    long black = 0;
    for (long y = 0; y < p.height; ++y)
      for (long x = 0; x < p.width; ++x) black += static_cast<long>(PclPagePixel(p, x, y));
    EXPECT_EQ(black, 2 * 20 * 20) << what << ": the two marks and nothing else";
    for (const Mark& m : marks) {
      EXPECT_EQ(PclPagePixel(p, m.x + dx, m.y + dy), 1u) << what << ": mark at " << m.x << "," << m.y;
      EXPECT_EQ(PclPagePixel(p, m.x + dx + 19, m.y + dy + 19), 1u) << what << ": mark at " << m.x << "," << m.y;
    }
  };
  // The preview is the sheet, the printable area at its margins.
  PclPageImage sheet;
  ASSERT_TRUE(ReadPreviewPng(o.previewPrefix + "-1.png", 1, sheet, error)) << error;
  ASSERT_EQ(sheet.width, kPaperWidth);
  ASSERT_EQ(sheet.height, kPaperHeight);
  expectMarks(sheet, kMargin, kMargin, "preview");
  EXPECT_LT(kMargin + kPageHeight, kPaperHeight) << "the bottom mark lies on the paper";
  // The print: the marks at the same places of the printable area, nothing
  // beyond it; the page's top margin is the area's offset on the sheet.
  const PclDecoded d = DecodePcl(ReadFile(o.output));
  ASSERT_FALSE(d.places.empty());
  std::vector<std::string> problems;
  PclPageImage printed = ComposePclPage(d, d.places.front().page, kPageWidth, kPageHeight, kDpi, 1, problems);
  DrawPclFills(d, d.places.front().page, kDpi, printed, problems);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  expectMarks(printed, 0, 0, "print");
  long topMargin = -1;
  for (const PclItem& item : d.items) {
    if (item.text.rfind("ESC&l", 0) != 0) continue;
    double vmi = 0;  // in 1/48 inch
    for (const PclParam& p : item.params) {
      if (p.term == 'c' || p.term == 'C') vmi = std::strtod(p.value.c_str(), nullptr);
      if ((p.term == 'e' || p.term == 'E') && vmi > 0)
        topMargin = std::lround(std::strtod(p.value.c_str(), nullptr) * vmi * kDpi / 48);
    }
  }
  EXPECT_EQ(topMargin, kMargin) << "ESC&l#E in lines of ESC&l#C";
}

INSTANTIATE_TEST_SUITE_P(Jobs, PrintedPixels, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<JobCase>& row) { return std::string(row.param.name); });

}  // namespace
