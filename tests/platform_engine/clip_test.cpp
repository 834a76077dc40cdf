// Clip objects: merging into disjoint bands, complexity and bounds, the four
// enumeration directions, batches and limits, and the region as a path.
#include "engine_test.h"

namespace {

// Flattens a list to one string so that a single comparison checks coordinates, count and order
// together, and a failure prints them. An empty list gives an empty string.
std::string Rects(const std::vector<RECTL>& v) {
  std::string s;
  for (const RECTL& r : v)
    s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
  return s;
}

// Every rectangle of the clip in the direction, fetched in batches of `batch`.
std::vector<RECTL> Enumerate(CLIPOBJ* pco, ULONG dir, ULONG batch, int* calls) {
  CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, dir, 0);
  // The byte size is what limits a batch: a count followed by `batch` rectangles of 16 bytes, so
  // 50 rectangles need 804 bytes.
  std::vector<BYTE> buf(sizeof(ULONG) + batch * sizeof(RECTL));
  ENUMRECTS* er = reinterpret_cast<ENUMRECTS*>(buf.data());
  std::vector<RECTL> out;
  BOOL more;
  *calls = 0;
  do {
    // The call that returns FALSE may still deliver rectangles, so they are collected before
    // `more` is tested.
    more = CLIPOBJ_bEnum(pco, static_cast<ULONG>(buf.size()), reinterpret_cast<ULONG*>(er));
    ++*calls;
    for (ULONG i = 0; i < er->c; ++i) out.push_back(er->arcl[i]);
  } while (more);
  return out;
}

TEST_F(EngTest, ClipMergesOverlapsIntoBands) {
  // Two overlapping squares: an L-shaped union of three bands.
  RECTL in[2] = {{0, 0, 4, 4}, {2, 2, 6, 6}};
  CLIPOBJ* c = PlatClipCreate(in, 2);
  EXPECT_EQ(c->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(c->iFComplexity, FC_RECT4);
  EXPECT_EQ(c->iMode, TC_RECTANGLES);
  EXPECT_EQ(Rects({c->rclBounds}), "(0,0,6,6)");
  int calls = 0;
  // The union is cut at y = 2 and y = 4. Between them both squares cover the rows, and 0..4 with
  // 2..6 joins into 0..6.
  EXPECT_EQ(Rects(Enumerate(c, CD_RIGHTDOWN, 10, &calls)), "(0,0,4,2)(0,2,6,4)(2,4,6,6)");
  PlatClipDelete(c);
}

TEST_F(EngTest, ClipOfOneRectangleIsRect) {
  RECTL in{1, 2, 3, 4};
  CLIPOBJ* c = PlatClipCreate(&in, 1);
  EXPECT_EQ(c->iDComplexity, DC_RECT);
  EXPECT_EQ(Rects({c->rclBounds}), "(1,2,3,4)");
  PlatClipDelete(c);
  RECTL page{0, 0, 100, 200};
  CLIPOBJ* t = PlatClipCreateTrivial(&page);
  EXPECT_EQ(t->iDComplexity, DC_TRIVIAL);
  PlatClipDelete(t);
}

struct DirRow {
  const char* name;
  ULONG dir;
  const char* order;
};

TEST_F(EngTest, ClipEnumeratesInEachDirection) {
  // Four unit squares with gaps between them, so nothing merges: two bands of two. Left or right
  // turns the order inside a band, up or down the order of the bands.
  RECTL in[4] = {{0, 0, 1, 1}, {2, 0, 3, 1}, {0, 2, 1, 3}, {2, 2, 3, 3}};
  CLIPOBJ* c = PlatClipCreate(in, 4);
  const DirRow rows[] = {
      {"right down", CD_RIGHTDOWN, "(0,0,1,1)(2,0,3,1)(0,2,1,3)(2,2,3,3)"},
      {"left down", CD_LEFTDOWN, "(2,0,3,1)(0,0,1,1)(2,2,3,3)(0,2,1,3)"},
      {"right up", CD_RIGHTUP, "(0,2,1,3)(2,2,3,3)(0,0,1,1)(2,0,3,1)"},
      {"left up", CD_LEFTUP, "(2,2,3,3)(0,2,1,3)(2,0,3,1)(0,0,1,1)"},
      {"any", CD_ANY, "(0,0,1,1)(2,0,3,1)(0,2,1,3)(2,2,3,3)"},
  };
  for (const DirRow& row : rows) {
    int calls = 0;
    EXPECT_EQ(Rects(Enumerate(c, row.dir, 10, &calls)), row.order) << row.name;
  }
  PlatClipDelete(c);
}

TEST_F(EngTest, ClipEnumeratesInBatchesAndHonoursTheLimit) {
  std::vector<RECTL> in;
  // An empty row follows each one-row rectangle, which keeps all 120 apart. The last has i = 119,
  // so its top is 238.
  for (LONG i = 0; i < 120; ++i) in.push_back(RECTL{0, 2 * i, 5 + i % 2, 2 * i + 1});
  CLIPOBJ* c = PlatClipCreate(in.data(), static_cast<ULONG>(in.size()));
  EXPECT_EQ(CLIPOBJ_cEnumStart(c, FALSE, CT_RECTANGLES, CD_ANY, 0), 120u);
  // A limit below the count gives 0xFFFFFFFF instead of the count. A limit equal to it still
  // passes, and 0 sets no limit.
  EXPECT_EQ(CLIPOBJ_cEnumStart(c, FALSE, CT_RECTANGLES, CD_ANY, 119), 0xFFFFFFFFu);
  EXPECT_EQ(CLIPOBJ_cEnumStart(c, FALSE, CT_RECTANGLES, CD_ANY, 120), 120u);
  int calls = 0;
  std::vector<RECTL> got = Enumerate(c, CD_ANY, 50, &calls);
  EXPECT_EQ(got.size(), 120u);
  EXPECT_EQ(calls, 3);  // 50, 50, 20
  EXPECT_EQ(got[119].top, 238);
  PlatClipDelete(c);
}

TEST_F(EngTest, ClipPathFillsTheRegion) {
  // Row 2 and column 4 lie outside both rectangles and must stay 0, which shows right and bottom
  // edges are exclusive.
  RECTL in[2] = {{1, 0, 3, 2}, {0, 3, 4, 4}};
  CLIPOBJ* c = PlatClipCreate(in, 2);
  PATHOBJ* ppo = CLIPOBJ_ppoGetPath(c);
  ASSERT_NE(ppo, nullptr);
  TestBitmap b(5, 5, BMF_8BPP);
  BRUSHOBJ* pbo = PlatBrushCreateSolid(b.so, 7, 0);
  ASSERT_TRUE(EngFillPath(b.so, ppo, nullptr, pbo, nullptr, 0x0D0D, FP_ALTERNATEMODE));
  EXPECT_EQ(Picture(b), "07700|07700|00000|77770|00000");
  PlatBrushDelete(pbo);
  // The path from CLIPOBJ_ppoGetPath is the caller's to delete, apart from the clip.
  EngDeletePath(ppo);
  PlatClipDelete(c);
}

}  // namespace
