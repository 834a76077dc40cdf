// Threshold screens: the first column of matrix 0, the 267 distinct matrices
// all referenced, the 12 with a threshold of 0, the indexing by set, class and
// kind, the shared 1200/600-dpi matrices and the guards on set and kind.
#include "pclrender/device/screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

TEST(Screens, FirstColumnOfMatrixZero) {
  const BYTE expected[16] = {126, 110, 86, 62, 48, 88, 112, 120, 135, 151, 167, 191, 183, 153, 137, 129};
  const BYTE* m = ScreenMatrix(0, 1200, 0);
  EXPECT_EQ(m, ScreenMatrices[0].data());
  for (UINT y = 0; y < 16; ++y) EXPECT_EQ(m[y], expected[y]) << "row " << y;
}

TEST(Screens, TwoHundredSixtySevenDistinctMatricesAllReferenced) {
  std::set<std::array<BYTE, kScreenCells>> distinct(ScreenMatrices.begin(), ScreenMatrices.end());
  EXPECT_EQ(distinct.size(), 267u);
  std::set<WORD> used(ScreenTable.begin(), ScreenTable.end());
  EXPECT_EQ(used.size(), 267u);
  EXPECT_EQ(*used.rbegin(), 266);
}

TEST(Screens, TwelveMatricesHoldAZeroThreshold) {
  auto withZero = std::count_if(ScreenMatrices.begin(), ScreenMatrices.end(),
                                [](const auto& m) { return std::find(m.begin(), m.end(), BYTE{0}) != m.end(); });
  EXPECT_EQ(withZero, 12);
}

struct ClassRow {
  const char* name;
  WORD dpi;
  UINT resClass;
};

TEST(Screens, ResolutionClass) {
  const ClassRow rows[] = {
      {"1200 dpi", 1200, 0}, {"600 dpi", 600, 1},   {"300 dpi", 300, 2},
      {"400 dpi", 400, 2},   {"2400 dpi", 2400, 2}, {"0 dpi", 0, 2},
  };
  for (const ClassRow& row : rows) EXPECT_EQ(ScreenResolutionClass(row.dpi), row.resClass) << row.name;
}

struct IndexRow {
  const char* name;
  BYTE set;
  WORD dpi;
  BYTE kind;
  UINT ref;
};

TEST(Screens, IndexedBySetClassAndKind) {
  const IndexRow rows[] = {
      {"set 0 1200 fine", 0, 1200, 0, 0},     {"set 0 600 other", 0, 600, 1, 4},    {"set 1 300 coarse", 1, 300, 2, 17},
      {"set 39 400 coarse", 39, 400, 2, 359}, {"set 20 600 fine", 20, 600, 0, 183},
  };
  for (const IndexRow& row : rows) {
    EXPECT_EQ(ScreenMatrix(row.set, row.dpi, row.kind), ScreenMatrices[ScreenTable[row.ref]].data()) << row.name;
  }
}

TEST(Screens, MostSetsShare1200And600DpiMatrices) {
  int shared = 0;
  for (BYTE set = 0; set < kScreenSets; ++set) {
    bool same = true;
    for (BYTE kind = 0; kind < 3; ++kind) same = same && ScreenMatrix(set, 1200, kind) == ScreenMatrix(set, 600, kind);
    shared += same ? 1 : 0;
    for (BYTE kind = 0; kind < 3; ++kind) {
      EXPECT_NE(ScreenMatrix(set, 600, kind), ScreenMatrix(set, 300, kind)) << "set " << int{set};
    }
  }
  EXPECT_EQ(shared, 31);
}

TEST(Screens, SetAndKindOutOfRange) {
  EXPECT_EQ(ScreenMatrix(40, 1200, 0), ScreenMatrix(0, 1200, 0));
  EXPECT_EQ(ScreenMatrix(255, 300, 2), ScreenMatrix(0, 300, 2));
  EXPECT_EQ(ScreenMatrix(7, 600, 3), ScreenMatrix(7, 600, 1));
  EXPECT_EQ(ScreenMatrix(7, 600, 255), ScreenMatrix(7, 600, 1));
}

// A clustered-dot screen turns a light grey into compact dots: at 1 in 8 of
// the cells black, every black cell of the fine and coarse screens touches
// another black cell (side or corner) within the 16 x 16 tile, wrapping round.
TEST(Screens, ClusteredKindsMakeCompactDots) {
  for (BYTE set = 0; set < kScreenSets; ++set) {
    for (WORD dpi : {WORD{1200}, WORD{600}, WORD{300}}) {
      for (BYTE kind : {BYTE{0}, BYTE{2}}) {
        const BYTE* m = ScreenMatrix(set, dpi, kind);
        auto black = [m](int x, int y) { return 223 < m[((x + 16) % 16) * 16 + (y + 16) % 16]; };
        for (int x = 0; x < 16; ++x) {
          for (int y = 0; y < 16; ++y) {
            if (!black(x, y)) continue;
            bool near = false;
            for (int dx = -1; dx <= 1; ++dx)
              for (int dy = -1; dy <= 1; ++dy) near = near || ((dx || dy) && black(x + dx, y + dy));
            EXPECT_TRUE(near) << "set " << int{set} << " dpi " << dpi << " kind " << int{kind} << " at " << x << ","
                              << y;
          }
        }
      }
    }
  }
}

}  // namespace
