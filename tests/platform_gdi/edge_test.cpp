// DrawEdge's BF_ADJUST: the rectangle comes back inside the edges drawn.
#include "tvrtest.h"
#include "win/gdi.h"

namespace {

// Draws edges into a 60 x 50 memory bitmap and checks how far DrawEdge moves the caller's
// rectangle, row by row from a table.
class EdgeTest : public PlatTest {};

TEST_F(EdgeTest, AdjustLeavesTheRectangleInsideTheDrawnSides) {
  struct Row {
    const char* name;
    UINT edge;
    UINT flags;
    RECT after;
  };
  // An etched edge is two rings, so 10,5,50,40 shrinks by 2 to 12,7,48,38. With left and top
  // alone, right and bottom stay at 50 and 40.
  const Row rows[] = {
      {"etched, all sides", EDGE_ETCHED, BF_RECT | BF_ADJUST, {12, 7, 48, 38}},
      {"one ring, all sides", BDR_RAISEDINNER, BF_RECT | BF_ADJUST, {11, 6, 49, 39}},
      {"etched, left and top", EDGE_ETCHED, BF_LEFT | BF_TOP | BF_ADJUST, {12, 7, 50, 40}},
      {"etched, no adjust", EDGE_ETCHED, BF_RECT, {10, 5, 50, 40}},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(60, 50, 1, 32, nullptr);
  SelectObject(dc, bitmap);
  for (const Row& row : rows) {
    // Set afresh for every row, since DrawEdge writes its result into it.
    RECT r{10, 5, 50, 40};
    EXPECT_TRUE(DrawEdge(dc, &r, row.edge, row.flags)) << row.name;
    EXPECT_EQ(r.left, row.after.left) << row.name;
    EXPECT_EQ(r.top, row.after.top) << row.name;
    EXPECT_EQ(r.right, row.after.right) << row.name;
    EXPECT_EQ(r.bottom, row.after.bottom) << row.name;
  }
  DeleteDC(dc);
  DeleteObject(bitmap);
}

}  // namespace
