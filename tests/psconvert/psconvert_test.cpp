// The converter of page descriptions to PostScript and a second, outside
// rendering of the sample pages: the engine's preview of each page against
// Ghostscript's rendering of the converted page, every inked pixel of one
// within 1 pixel of an inked pixel of the other (2 on pages with curves;
// screened fills only checked to hold ink, as Ghostscript's halftone is its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/psconvert/psconvert.h"
#include "tests/tvrprint/printed.h"
#include "tests/tvrprint_vector/vecraster.h"
#include "tools/tvrprint/host.h"

namespace {

// Tests the converter twice: a page of two calls against exact operator strings, and four sample
// pages against Ghostscript. For each sample page the print job leaves a preview picture, while
// the converted page goes through the gs command to a bitmap. Both are turned into an InkPage, and
// InkNotNear compares them in both directions with the mask from ScreenedAreas. The second test
// needs gs on the path and keeps its files in the fixture's folder.
constexpr long kDpi = 600;
constexpr long kPageWidth = 3256, kPageHeight = 4720, kMargin = 120;

// A binary PBM (P4) as an ink page (a set bit is black).
bool ReadPbm(const std::string& path, InkPage& page) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  long w = 0, h = 0;
  in >> magic >> std::ws;
  while (in.peek() == '#') in.ignore(1 << 16, '\n');  // comment lines
  in >> w >> h;
  // Exactly one byte separates the height from the pixels. Skipping all white space here could
  // swallow pixel bytes that happen to look like it.
  in.get();
  if (magic != "P4" || w <= 0 || h <= 0) return false;
  // Rows are padded to whole bytes: 10 pixels take 2 bytes.
  const long rowBytes = (w + 7) / 8;
  std::vector<char> row(static_cast<size_t>(rowBytes));
  page.width = w;
  page.height = h;
  page.ink.assign(static_cast<size_t>(w * h), 0);
  for (long y = 0; y < h && in.read(row.data(), rowBytes); ++y)
    for (long x = 0; x < w; ++x)
      page.ink[static_cast<size_t>(y * w + x)] = (static_cast<unsigned char>(row[static_cast<size_t>(x / 8)]) >> (7 - x % 8)) & 1;
  return true;
}

InkPage InkOf(const PclPageImage& p) {
  InkPage ink;
  ink.width = p.width;
  ink.height = p.height;
  ink.ink.resize(static_cast<size_t>(p.width * p.height));
  for (long y = 0; y < p.height; ++y)
    for (long x = 0; x < p.width; ++x) ink.ink[static_cast<size_t>(y * p.width + x)] = PclPagePixel(p, x, y) == 1;
  return ink;
}

// Marks the bounding boxes of fills that a renderer has to draw with dots. Solid black and solid
// white stay out of the mask and so in the strict comparison.
InkPage ScreenedAreas(const TvrPage& page) {
  InkPage m;
  m.width = kPageWidth;
  m.height = kPageHeight;
  m.ink.assign(static_cast<size_t>(m.width * m.height), 0);
  for (const TvrCall& c : page.calls) {
    const bool fill = c.op == TvrOp::kFillRect || c.op == TvrOp::kFillPolygon || c.op == TvrOp::kFillBezier ||
                      c.op == TvrOp::kFillEllipse;
    const bool screened = c.brush.kind != TvrBrushKind::kSolid || (c.brush.rgb != 0 && (c.brush.rgb & 0xFFFFFF) != 0xFFFFFF);
    if (!fill || !screened || c.pts.empty()) continue;
    long l = c.pts[0].x, t = c.pts[0].y, r = l, b = t;
    for (const POINTL& p : c.pts) l = std::min<long>(l, p.x), t = std::min<long>(t, p.y), r = std::max<long>(r, p.x), b = std::max<long>(b, p.y);
    // The box grows by 3 pixels on each side and is clipped to the page: corners 100 and 200 mark
    // 97 to 203.
    for (long y = std::max(0L, t - 3); y < std::min(m.height, b + 4); ++y)
      for (long x = std::max(0L, l - 3); x < std::min(m.width, r + 4); ++x) m.ink[static_cast<size_t>(y * m.width + x)] = 1;
  }
  return m;
}

// One curve is enough to give the whole page the wider radius, its straight lines included.
bool HasCurves(const TvrPage& page) {
  return std::any_of(page.calls.begin(), page.calls.end(), [](const TvrCall& c) {
    return c.op == TvrOp::kBezier || c.op == TvrOp::kFillBezier || c.op == TvrOp::kEllipse || c.op == TvrOp::kFillEllipse;
  });
}

TEST(PostScriptConverter, OneOrTwoOperatorsACall) {
  TvrPage page;
  TvrCall fill{};
  fill.op = TvrOp::kFillPolygon;
  fill.pts = {{0, 0}, {10, 0}, {0, 10}};
  fill.fillMode = FP_WINDINGMODE;
  fill.brush.rgb = 0x0000FF;
  page.calls.push_back(fill);
  TvrCall line{};
  line.op = TvrOp::kLine;
  line.pts = {{0, 0}, {100, 0}};
  // Any width above 1 takes the wide branch of the pen, hence the round caps and joins expected
  // below.
  line.pen.width = 4;
  page.calls.push_back(line);
  const std::string ps = PageToPostScript(page, 600, 600, 600);
  EXPECT_NE(ps.find("1.000 0.000 0.000 setrgbcolor newpath 0.500 0.500 moveto 10.500 0.500 lineto 0.500 10.500 lineto "
                    "closepath fill"),
            std::string::npos)
      << ps;
  EXPECT_NE(ps.find("0.000 setgray 4.000 setlinewidth 1 setlinecap 1 setlinejoin newpath 0.500 0.500 moveto 100.500 "
                    "0.500 lineto stroke"),
            std::string::npos)
      << ps;
  EXPECT_NE(ps.find("0.120 dup scale 0 600 translate 1 -1 scale"), std::string::npos) << "pixels, y down";
}

class GhostscriptPages : public JobFolder {};

TEST_F(GhostscriptPages, PreviewIsGhostscriptsRenderingOfTheConvertedPage) {
  JobOptions o;
  o.model = "Torvane TL 1200";
  o.paper = "A5";
  o.resolution = static_cast<int>(kDpi);
  o.pages = 4;
  o.output = out_ + "/job.prn";
  o.previewPrefix = out_ + "/page";
  JobResult result;
  std::string error;
  ASSERT_EQ(PrintJob(o, result, error), kExitOk) << error;
  // The count and size must agree with the job above, so that pages[i] describes the same page as
  // preview i + 1.
  const TvrPageList pages = SamplePages(4, false, SIZEL{kPageWidth, kPageHeight});
  for (int i = 0; i < 4; ++i) {
    const std::string where = "page " + std::to_string(i + 1);
    const std::string ps = out_ + "/page" + std::to_string(i + 1) + ".ps", pbm = out_ + "/gs" + std::to_string(i + 1) + ".pbm";
    // The temporary stream closes at the end of this statement, so the file is complete before gs
    // opens it.
    std::ofstream(ps) << PageToPostScript(*pages[static_cast<size_t>(i)], kPageWidth, kPageHeight, kDpi);
    // The resolution is written out as -r600 and has to change together with kDpi; -g fixes the
    // bitmap at the page's pixel size.
    const std::string command = "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pbmraw -r600 -g" + std::to_string(kPageWidth) + "x" +
                                std::to_string(kPageHeight) + " -sOutputFile=" + pbm + " " + ps + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << where << ": Ghostscript (" << command << ")";
    InkPage rendered;
    ASSERT_TRUE(ReadPbm(pbm, rendered)) << where;
    ASSERT_EQ(rendered.width, kPageWidth);
    PclPageImage sheet;
    ASSERT_TRUE(ReadPreviewPng(o.previewPrefix + "-" + std::to_string(i + 1) + ".png", 1, sheet, error)) << error;
    // The cut gives the preview the size and origin of Ghostscript's page, so equal coordinates
    // mean the same place.
    const InkPage preview = InkOf(CutPage(sheet, kMargin, kMargin, kPageWidth, kPageHeight));
    const InkPage skip = ScreenedAreas(*pages[static_cast<size_t>(i)]);
    const long radius = HasCurves(*pages[static_cast<size_t>(i)]) ? 2 : 1;
    std::vector<std::string> first;
    // This direction finds ink that only Ghostscript draws; the one below finds ink it leaves out.
    // Either alone would pass a page that is blank on one side.
    EXPECT_EQ(InkNotNear(rendered, preview, &skip, first, 8, radius), 0)
        << where << ": Ghostscript's ink away from the preview's, first at " << (first.empty() ? "" : first[0]);
    first.clear();
    EXPECT_EQ(InkNotNear(preview, rendered, &skip, first, 8, radius), 0)
        << where << ": preview ink Ghostscript lacks, first at " << (first.empty() ? "" : first[0]);
  }
}

}  // namespace
