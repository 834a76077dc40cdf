// Raster from outside writers decoded to pixels: ghostscript's ljet4 PCL 5
// pages (and its lj5mono PCL XL images) against the same pages from its
// pbmraw device, and pbmtolj's and pnmtopclxl's streams against the PBM
// they were made from, bit for bit, row by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "decode_page.h"
#include "outside_tools.h"

namespace {

PclPageImage AsPage(const Bitmap& b) {
  PclPageImage p;
  p.width = b.width;
  p.height = b.height;
  p.rows = b.rows;
  return p;
}

// Draws the rows of `page` at the places the stream gave them, at
// `resolution` dots an inch, on a blank page of the given size. Rows at
// another resolution, places between pixels and black pixels off the page
// are problems.
Bitmap ComposePage(const PclDecoded& d, size_t page, long width, long height, long resolution,
                   std::vector<std::string>& problems) {
  Bitmap b = BlankBitmap(width, height);
  b.rows = ComposePclPage(d, page, width, height, resolution, 1, problems).rows;
  return b;
}

// One line for each row that differs (at most `limit`, then a count).
std::vector<std::string> DiffRows(const Bitmap& want, const Bitmap& got, size_t limit = 12) {
  return DiffPclPages(AsPage(want), AsPage(got), limit);
}

std::set<long> ModesUsed(const PclDecoded& d) {
  std::set<long> modes;
  for (const PclRasterBlock& b : d.blocks) modes.insert(b.mode);
  return modes;
}

std::string ModeList(const std::set<long>& modes) {
  std::string t;
  for (long m : modes) t += (t.empty() ? "" : " ") + std::to_string(m);
  return t;
}

size_t PageCount(const PclDecoded& d) {
  size_t pages = 0;
  for (const PclRowPlace& p : d.places) pages = std::max(pages, p.page + 1);
  return pages;
}

class OutsidePixels : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = MakeScratch();
    ASSERT_FALSE(scratch_.empty()) << "no scratch folder";
  }
  void TearDown() override { RemoveScratch(scratch_); }

  // Runs `argv`, its output to `out` (a file argument or its standard output).
  void Run(const std::vector<std::string>& argv, const std::string& stdoutPath = "") {
    std::string err = scratch_ + "/errors.txt";
    ASSERT_EQ(RunTool(argv, stdoutPath, err), 0) << argv[0] << " failed:\n" << FileHead(err);
  }

  // Compares every page of `d` with `pages`, reporting differences by row.
  void ComparePages(const PclDecoded& d, const std::vector<Bitmap>& pages, long resolution, const std::string& what) {
    EXPECT_TRUE(d.faults.empty()) << what << ": " << (d.faults.empty() ? "" : d.faults[0]);
    EXPECT_EQ(PageCount(d), pages.size()) << what;
    for (size_t page = 0; page < pages.size(); ++page) {
      std::vector<std::string> problems;
      Bitmap got = ComposePage(d, page, pages[page].width, pages[page].height, resolution, problems);
      for (const std::string& p : problems) ADD_FAILURE() << what << " page " << page + 1 << ": " << p;
      for (const std::string& line : DiffRows(pages[page], got)) {
        ADD_FAILURE() << what << " page " << page + 1 << ": " << line;
      }
    }
  }

  std::string scratch_;
};

// ---- ghostscript: ljet4 against pbmraw ----

struct GsRasterCase {
  const char* name;
  const char* device;
  long resolution;
  bool duplex;  // the back side gets its own registration offsets
};

const GsRasterCase kGsRasterCases[] = {
    {"ljet4_300", "ljet4", 300, false},
    {"ljet4_600", "ljet4", 600, false},
    {"ljet4d_duplex_300", "ljet4d", 300, true},
};

class GhostscriptRaster : public OutsidePixels, public ::testing::WithParamInterface<GsRasterCase> {
 protected:
  void SetUp() override {
    if (!ToolFound("gs")) GTEST_SKIP() << MissingToolMessage("gs");
    OutsidePixels::SetUp();
  }
};

TEST_P(GhostscriptRaster, RowsAreThePbmrawPages) {
  const GsRasterCase& c = GetParam();
  std::string ps = scratch_ + "/pages.ps";
  std::string text = TestPagesPostScript();
  ASSERT_TRUE(WriteFileBytes(ps, Bytes(text.begin(), text.end())));
  auto gs = [&](const char* device, const std::string& out) {
    std::vector<std::string> argv{"gs", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-q", "-r" + std::to_string(c.resolution),
                                  std::string("-sDEVICE=") + device, "-sOutputFile=" + out};
    if (c.duplex) argv.push_back("-dDuplex=true");
    argv.push_back(ps);
    Run(argv);
  };
  gs(c.device, scratch_ + "/pages.prn");
  gs("pbmraw", scratch_ + "/pages.pbm");
  std::string fault;
  std::vector<Bitmap> pages = ParsePbm(ReadFileBytes(scratch_ + "/pages.pbm"), &fault);
  ASSERT_EQ(fault, "");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].width, 612 * c.resolution / 72);
  PclDecoded d = DecodePcl(ReadFileBytes(scratch_ + "/pages.prn"));
  if (c.duplex) {
    std::vector<std::string> escapes = PclEscapes(d);
    EXPECT_NE(std::find(escapes.begin(), escapes.end(), "ESC&l1S"), escapes.end()) << "no duplex command";
  }
  std::set<long> modes = ModesUsed(d);
  // The device chooses its compression per row; over these pages it must use
  // both PackBits (2) and delta rows (3) for this test to cover them.
  EXPECT_TRUE(modes.count(2) && modes.count(3)) << "modes used: " << ModeList(modes);
  ComparePages(d, pages, c.resolution, std::string(c.device) + " at " + std::to_string(c.resolution) + " dpi");
}

INSTANTIATE_TEST_SUITE_P(Devices, GhostscriptRaster, ::testing::ValuesIn(kGsRasterCases),
                         [](const ::testing::TestParamInfo<GsRasterCase>& row) {
                           return std::string(row.param.name);
                         });

// ---- netpbm: pbmtolj against its PBM ----

struct PbmtoljCase {
  const char* name;
  std::vector<std::string> options;
  long resolution;        // raster resolution the stream must declare
  bool packbitsAndDelta;  // both modes 2 and 3 must appear
};

const PbmtoljCase kPbmtoljCases[] = {
    {"plain", {}, 75, false},
    {"packbits_delta", {"-packbits", "-delta"}, 75, true},
    {"packbits", {"-packbits"}, 75, false},
    {"delta", {"-delta"}, 75, false},
    {"r300_packbits_delta", {"-resolution", "300", "-packbits", "-delta"}, 300, true},
    {"r150_compress", {"-resolution", "150", "-compress"}, 150, false},
};

class PbmtoljRaster : public OutsidePixels, public ::testing::WithParamInterface<PbmtoljCase> {
 protected:
  void SetUp() override {
    if (!ToolFound("pbmtolj")) GTEST_SKIP() << MissingToolMessage("pbmtolj");
    OutsidePixels::SetUp();
  }
};

TEST_P(PbmtoljRaster, RowsAreThePbm) {
  const PbmtoljCase& c = GetParam();
  Bitmap bitmap = TestBitmap();
  std::string in = scratch_ + "/page.pbm";
  ASSERT_TRUE(WriteFileBytes(in, WritePbm(bitmap)));
  std::vector<std::string> argv{"pbmtolj"};
  argv.insert(argv.end(), c.options.begin(), c.options.end());
  argv.push_back(in);
  Run(argv, scratch_ + "/page.prn");
  PclDecoded d = DecodePcl(ReadFileBytes(scratch_ + "/page.prn"));
  ASSERT_EQ(d.rows.size(), static_cast<size_t>(bitmap.height)) << "one row per PBM row";
  if (c.packbitsAndDelta) {
    std::set<long> modes = ModesUsed(d);
    EXPECT_TRUE(modes.count(2) && modes.count(3)) << "modes used: " << ModeList(modes);
  }
  // pbmtolj writes no cursor move: its raster starts at the cursor origin.
  ComparePages(d, {bitmap}, c.resolution, std::string("pbmtolj ") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Options, PbmtoljRaster, ::testing::ValuesIn(kPbmtoljCases),
                         [](const ::testing::TestParamInfo<PbmtoljCase>& row) {
                           return std::string(row.param.name);
                         });

// pbmtolj -delta leaves blank rows out of its seed row: a blank row goes out
// as an empty transfer (in mode 0 a row of zeros, which becomes the seed
// row; in mode 3 a repeat of the seed row) and the next delta row is worked
// out against the last marked row. The decoder reads such a stream by the
// definition (as ghostscript's ljet4 uses empty delta rows, and its pages
// match above), so the row after the blank one differs from the PBM; the
// test shows that the delta was taken against the marked row, or, with a
// pbmtolj that keeps the blank row in its seed, that the rows are the PBM.
TEST_F(OutsidePixels, PbmtoljDeltaAfterABlankRow) {
  if (!ToolFound("pbmtolj")) GTEST_SKIP() << MissingToolMessage("pbmtolj");
  Bitmap bitmap = BlankBitmap(256, 3);
  bitmap.rows[0].assign(32, 0xFF);
  bitmap.rows[2].assign(32, 0xFF);
  bitmap.rows[2][31] = 0x0F;
  std::string in = scratch_ + "/rows.pbm";
  ASSERT_TRUE(WriteFileBytes(in, WritePbm(bitmap)));
  Run({"pbmtolj", "-delta", in}, scratch_ + "/rows.prn");
  PclDecoded d = DecodePcl(ReadFileBytes(scratch_ + "/rows.prn"));
  EXPECT_TRUE(d.faults.empty());
  ASSERT_EQ(d.rows.size(), 3u);
  ASSERT_EQ(d.blocks.size(), 3u);
  if (PadRow(d.rows[2], 32) == bitmap.rows[2] && PadRow(d.rows[1], 32) == bitmap.rows[1]) {
    ComparePages(d, {bitmap}, 75, "pbmtolj -delta");
    return;
  }
  EXPECT_EQ(PadRow(d.rows[1], 32), bitmap.rows[1]) << "the blank row decodes blank";
  ASSERT_EQ(d.blocks[2].mode, 3) << "the row after the blank one is a delta row";
  const PclItem* transfer = nullptr;
  size_t seen = 0;
  for (const PclItem& item : d.items) {
    if (item.kind == PclKind::Escape && !item.params.empty() && item.params.back().term == 'W' && seen++ == 2) {
      transfer = &item;
    }
  }
  ASSERT_NE(transfer, nullptr);
  Bytes base = bitmap.rows[0];
  ASSERT_EQ(ApplyDeltaRow(transfer->data, base), "");
  EXPECT_EQ(base, bitmap.rows[2]) << "pbmtolj took the delta against the last marked row";
  RecordProperty("pbmtolj", "delta rows skip blank rows in their seed");
}

// ---- PCL XL images: lj5mono against pbmraw, pnmtopclxl against its PBM ----

// The state of one image of a PCL XL page while its blocks arrive.
struct XlImage {
  long left = 0, top = 0, width = 0, height = 0;
  long mapping = 0;            // 0 direct grey, 1 through the palette
  std::vector<double> palette;  // grey levels of the colour space
};

double XlValue(const XlOp& op, const char* attribute, size_t index, double absent) {
  const XlAttr* a = XlFind(op, static_cast<uint8_t>(XlAttributeCode(attribute)));
  return a != nullptr && a->values.size() > index ? a->values[index] : absent;
}

// Draws one ReadImage block: rows of 1-bit pixels, each padded to
// PadBytesMultiple (4 unless given), unencoded or run-length (PackBits).
void DrawXlBlock(const XlOp& op, const XlImage& image, Bitmap& page, std::vector<std::string>& problems) {
  std::string at = "ReadImage at line " + std::to_string(static_cast<long>(XlValue(op, "StartLine", 0, 0)));
  long start = static_cast<long>(XlValue(op, "StartLine", 0, 0));
  long lines = static_cast<long>(XlValue(op, "BlockHeight", 0, 0));
  long pad = static_cast<long>(XlValue(op, "PadBytesMultiple", 0, 4));
  long compress = static_cast<long>(XlValue(op, "CompressMode", 0, 0));
  Bytes pixels;
  if (compress == 0) {
    pixels = op.data;
  } else if (compress == 1) {
    std::string fault = UnpackBits(op.data, pixels);
    if (!fault.empty()) problems.push_back(at + ": " + fault);
  } else {
    problems.push_back(at + ": compression " + std::to_string(compress) + " is not read here");
    return;
  }
  long rowBytes = (image.width + 7) / 8;
  if (pad > 0) rowBytes = (rowBytes + pad - 1) / pad * pad;
  if (static_cast<long>(pixels.size()) != rowBytes * lines) {
    problems.push_back(at + ": " + std::to_string(pixels.size()) + " bytes of pixels for " + std::to_string(lines) +
                       " rows of " + std::to_string(rowBytes));
    return;
  }
  for (long r = 0; r < lines; ++r) {
    for (long x = 0; x < image.width; ++x) {
      unsigned bit = pixels[static_cast<size_t>(r * rowBytes + x / 8)] >> (7 - x % 8) & 1;
      double grey = image.mapping == 0 ? (bit ? 255 : 0) : image.palette.size() > bit ? image.palette[bit] : 255;
      if (grey >= 128) continue;
      long px = image.left + x, py = image.top + start + r;
      if (px < 0 || py < 0 || px >= page.width || py >= page.height) {
        problems.push_back(at + ": black pixels off the page");
        return;
      }
      page.rows[static_cast<size_t>(py)][static_cast<size_t>(px / 8)] |= static_cast<uint8_t>(0x80 >> (px % 8));
    }
  }
}

// The pages of a PCL XL session whose marks are 1-bit images drawn at
// their size, each on a blank page of `width` x `height` pixels.
std::vector<Bitmap> XlImagePages(const XlDecoded& x, long width, long height, std::vector<std::string>& problems) {
  std::vector<Bitmap> pages;
  Bitmap page;
  XlImage image;
  long cursorX = 0, cursorY = 0;
  for (const XlOp& op : x.ops) {
    std::string name = XlOperatorName(op.op);
    if (name == "BeginPage") page = BlankBitmap(width, height);
    if (name == "EndPage") pages.push_back(page);
    if (name == "SetCursor") {
      cursorX = static_cast<long>(XlValue(op, "Point", 0, 0));
      cursorY = static_cast<long>(XlValue(op, "Point", 1, 0));
    }
    if (name == "SetColorSpace") {
      const XlAttr* palette = XlFind(op, static_cast<uint8_t>(XlAttributeCode("PaletteData")));
      image.palette = palette != nullptr ? palette->values : std::vector<double>{};
    }
    if (name == "BeginImage") {
      image.left = cursorX;
      image.top = cursorY;
      image.width = static_cast<long>(XlValue(op, "SourceWidth", 0, 0));
      image.height = static_cast<long>(XlValue(op, "SourceHeight", 0, 0));
      image.mapping = static_cast<long>(XlValue(op, "ColorMapping", 0, 0));
      if (XlValue(op, "ColorDepth", 0, 0) != 0) problems.push_back("an image of more than 1 bit a pixel");
      if (XlValue(op, "DestinationSize", 0, 0) != image.width || XlValue(op, "DestinationSize", 1, 0) != image.height) {
        problems.push_back("a scaled image: " + XlOpText(op));
      }
    }
    if (name == "ReadImage" && !page.rows.empty()) DrawXlBlock(op, image, page, problems);
  }
  return pages;
}

struct XlImageCase {
  const char* name;
  const char* tool;
  std::vector<std::string> options;
  long resolution;
};

const XlImageCase kXlImageCases[] = {
    {"gs_lj5mono_300", "gs", {"-dNOPAUSE", "-dBATCH", "-dSAFER", "-q", "-r300", "-sDEVICE=lj5mono"}, 300},
    {"gs_lj5mono_600", "gs", {"-dNOPAUSE", "-dBATCH", "-dSAFER", "-q", "-r600", "-sDEVICE=lj5mono"}, 600},
    {"pnmtopclxl_300", "pnmtopclxl", {"-dpi", "300"}, 300},
};

class XlImagePixels : public OutsidePixels, public ::testing::WithParamInterface<XlImageCase> {
 protected:
  void SetUp() override {
    if (!ToolFound(GetParam().tool)) GTEST_SKIP() << MissingToolMessage(GetParam().tool);
    OutsidePixels::SetUp();
  }
};

TEST_P(XlImagePixels, ImagesAreThePages) {
  const XlImageCase& c = GetParam();
  bool gs = std::string(c.tool) == "gs";
  std::vector<Bitmap> pages;
  std::vector<std::string> argv{c.tool};
  argv.insert(argv.end(), c.options.begin(), c.options.end());
  std::string out = scratch_ + "/pages.prn";
  if (gs) {
    std::string ps = scratch_ + "/pages.ps";
    std::string text = TestPagesPostScript();
    ASSERT_TRUE(WriteFileBytes(ps, Bytes(text.begin(), text.end())));
    argv.insert(argv.end(), {"-sOutputFile=" + out, ps});
    Run(argv);
    Run({"gs", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-q", "-r" + std::to_string(c.resolution), "-sDEVICE=pbmraw",
         "-sOutputFile=" + scratch_ + "/pages.pbm", ps});
    std::string fault;
    pages = ParsePbm(ReadFileBytes(scratch_ + "/pages.pbm"), &fault);
    ASSERT_EQ(fault, "");
  } else {
    std::string in = scratch_ + "/page.pbm";
    ASSERT_TRUE(WriteFileBytes(in, WritePbm(TestBitmap())));
    argv.push_back(in);
    Run(argv, out);
    pages = {TestBitmap()};
  }
  ASSERT_FALSE(pages.empty());
  JobDecoded job = DecodeJob(ReadFileBytes(out));
  for (const std::string& p : job.problems) ADD_FAILURE() << c.name << ": " << p;
  ASSERT_EQ(job.xl.size(), 1u);
  EXPECT_EQ(XlValue(job.xl[0].ops.front(), "UnitsPerMeasure", 0, 0), c.resolution);
  std::vector<std::string> problems;
  std::vector<Bitmap> got = XlImagePages(job.xl[0], pages[0].width, pages[0].height, problems);
  for (const std::string& p : problems) ADD_FAILURE() << c.name << ": " << p;
  ASSERT_EQ(got.size(), pages.size());
  for (size_t k = 0; k < pages.size(); ++k) {
    for (const std::string& line : DiffRows(pages[k], got[k])) {
      ADD_FAILURE() << c.name << " page " << k + 1 << ": " << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Producers, XlImagePixels, ::testing::ValuesIn(kXlImageCases),
                         [](const ::testing::TestParamInfo<XlImageCase>& row) {
                           return std::string(row.param.name);
                         });

// ---- the comparison itself ----

TEST(OutsidePixelCompare, ReportsDifferencesByRow) {
  Bitmap want = BlankBitmap(20, 3);
  Bitmap got = want;
  got.rows[1][1] = 0x40;  // x 9 turned black
  std::vector<std::string> lines = DiffRows(want, got);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "row 1: 1 pixels differ, the first at x 9 (expected white)");
  std::string fault;
  std::vector<Bitmap> back = ParsePbm(WritePbm(TestBitmap()), &fault);
  ASSERT_EQ(back.size(), 1u) << fault;
  EXPECT_TRUE(DiffRows(TestBitmap(), back[0]).empty());
}

}  // namespace
