// The built-in sample pages: laid out on 2400 x 3200 pixels and fitted into
// the printable area of the job, their proportions kept.
#include <gtest/gtest.h>

#include "tests/support/tvrtest.h"
#include "tests/tvrprint_pages/pages_testutil.h"
#include "win/strings.h"

namespace {

using PagesSample = PlatTest;

TEST_F(PagesSample, PagesFitThePrintableArea) {
  // The scale is the smaller of area width / 2400 and area height / 3200, so the layout fits both
  // ways. For 3256 x 4720 these are about 1.36 and 1.48, which gives 3256 / 2400; for 4000 x 1600
  // they are about 1.67 and 0.5, which gives 1 / 2.
  struct Row {
    const char* name;
    SIZEL area;
    LONG num, den;  // the scale the layout takes
  };
  const Row rows[] = {
      {"the layout's own size", {2400, 3200}, 1, 1},
      {"A5 at 600 dpi: by the width", {3256, 4720}, 3256, 2400},
      {"a wide page: by the height", {4000, 1600}, 1, 2},
  };
  const TvrPageList layout = SamplePages(5, true);
  for (const Row& row : rows) {
    const TvrPageList pages = SamplePages(5, true, row.area);
    ASSERT_EQ(pages.size(), layout.size()) << row.name;
    for (size_t p = 0; p < pages.size(); ++p) {
      // The counts have to match before the loop below pairs calls by index, so a mismatch ends
      // the test here.
      ASSERT_EQ(pages[p]->calls.size(), layout[p]->calls.size()) << row.name;
      for (size_t c = 0; c < pages[p]->calls.size(); ++c) {
        const TvrCall& got = pages[p]->calls[c];
        const TvrCall& base = layout[p]->calls[c];
        const std::string where = std::string(row.name) + ", page " + std::to_string(p + 1) + ", call " +
                                  std::to_string(c + 1);
        for (size_t i = 0; i < got.pts.size(); ++i) {
          // MulDiv rounds to nearest, so x = 1000 at 3256 / 2400 must become exactly 1357, not
          // 1356.
          EXPECT_EQ(got.pts[i].x, MulDiv(base.pts[i].x, row.num, row.den)) << where;
          EXPECT_EQ(got.pts[i].y, MulDiv(base.pts[i].y, row.num, row.den)) << where;
          EXPECT_TRUE(got.pts[i].x >= 0 && got.pts[i].x <= row.area.cx && got.pts[i].y >= 0 &&
                      got.pts[i].y <= row.area.cy)
              << where << ": " << got.pts[i].x << "," << got.pts[i].y << " off the area";
        }
        // Scaling down may thin a wide pen, but not below 1.
        EXPECT_GE(got.pen.width, base.pen.width > 1 ? 1 : base.pen.width) << where;
      }
    }
  }
}

}  // namespace
