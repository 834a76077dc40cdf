// Host scaling of 1-bit rows: shrinking keeps every black pixel, enlarging
// replicates pixels, rectangles are clipped to their surfaces.
#include <string>

#include "bandtest.h"
#include "pclrender/device/raster_rows.h"

namespace {

// A 1-bit bitmap from text rows: '#' black, anything else white.
struct Picture {
  TestBitmap bitmap;
  // The first row sets the width for the whole bitmap, so `rows` must not be empty and no later
  // row may be longer than the first.
  explicit Picture(const std::vector<std::string>& rows)
      : bitmap(static_cast<LONG>(rows[0].size()), static_cast<LONG>(rows.size()), BMF_1BPP) {
    for (size_t y = 0; y < rows.size(); ++y) {
      for (size_t x = 0; x < rows[y].size(); ++x) {
        // TestBitmap starts all white (ones), so black is made by clearing a bit. The leftmost
        // pixel is the byte's top bit: x = 3 clears 0x10 of byte 0.
        if (rows[y][x] == '#') bitmap.Row(static_cast<LONG>(y))[x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
      }
    }
  }
};

// The inverse of Picture, so a failed comparison prints as readable rows. It stops at the bitmap's
// width, which keeps row padding out of the result.
std::vector<std::string> Text(const TestBitmap& b) {
  std::vector<std::string> rows;
  for (LONG y = 0; y < b.so->sizlBitmap.cy; ++y) {
    std::string row;
    for (LONG x = 0; x < b.so->sizlBitmap.cx; ++x) row += (b.Row(y)[x / 8] & (0x80 >> (x % 8))) != 0 ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

class ScaleRows : public PlatTest {};

TEST_F(ScaleRows, Table) {
  struct Row {
    const char* name;
    std::vector<std::string> source;
    RECTL from;
    // Size of the whole target bitmap, which `to` may cover only partly or overrun.
    LONG width, height;
    RECTL to;
    std::vector<std::string> want;
  };
  // Halving maps each 2 x 2 source block to one pixel: black at (3, 1) lands at (1, 0), and (0, 3)
  // at (0, 1).
  const Row rows[] = {
      {"halving keeps a lone black pixel",
       {"....", "...#", "....", "#..."},
       {0, 0, 4, 4},
       2, 2, {0, 0, 2, 2},
       {".#", "#."}},
      {"doubling replicates",
       {"#.", ".#"},
       {0, 0, 2, 2},
       4, 4, {0, 0, 4, 4},
       {"##..", "##..", "..##", "..##"}},
      {"three rows onto two",
       {"#..", "...", "..#"},
       {0, 0, 3, 3},
       2, 2, {0, 0, 2, 2},
       {"#.", ".#"}},
      {"into a part of the target",
       {"##", "##"},
       {0, 0, 2, 2},
       4, 3, {1, 1, 3, 2},
       {"....", ".##.", "...."}},
      {"rectangles past the surfaces are clipped",
       {"#.", ".."},
       {0, 0, 9, 9},
       2, 2, {0, 0, 5, 5},
       {"#.", ".."}},
      {"an empty rectangle does nothing",
       {"##", "##"},
       {1, 1, 1, 2},
       2, 2, {0, 0, 2, 2},
       {"..", ".."}},
  };
  for (const Row& row : rows) {
    Picture source(row.source);
    // A fresh white target for each row, so pixels outside `to` must still read '.' afterwards.
    TestBitmap target(row.width, row.height, BMF_1BPP);
    ScaleMonoRows(source.bitmap.so, target.so, &row.from, &row.to);
    EXPECT_EQ(Text(target), row.want) << row.name;
  }
}

}  // namespace
