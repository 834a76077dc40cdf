// The scroll-bar calls over a scroll bar control: position, range and
// information reach the control's state; other bars and bad windows fail.
#include "tvrtest.h"
#include "win/controls.h"
#include "win/window.h"

namespace {

// Drives one scroll bar control through the scroll calls, each step building on the position and
// range left by the last. It ends with calls that must fail and leave that state alone.
class ScrollCallTest : public PlatTest {};

TEST_F(ScrollCallTest, CallsReachTheControl) {
  HWND bar = CreateWindowExW(0, u"ScrollBar", u"", SBS_VERT | WS_POPUP, 0, 0, 16, 100, nullptr, nullptr, nullptr,
                             nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 5, FALSE));
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 3, TRUE), 0);  // the old position
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 3);
  // Returns the old position 3, while the requested 9 is cut to the maximum 5.
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 9, TRUE), 3);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5);  // held within the range
  // Narrowing the range to 0 to 2 pulls the position down from 5 to 2.
  EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 2, TRUE));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2);
  SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_POS, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
  EXPECT_EQ(info.nMin, 0);
  EXPECT_EQ(info.nMax, 2);
  EXPECT_EQ(info.nPos, 2);
  // Range 1 to 8 and position 4; the page size is not in the mask. SetScrollInfo returns the new
  // position, unlike SetScrollPos.
  SCROLLINFO set{sizeof(set), SIF_RANGE | SIF_POS, 1, 8, 0, 4, 0};
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &set, TRUE), 4);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);
  struct Row {
    const char* name;
    HWND window;
    int bar;
    DWORD error;
  };
  const Row rows[] = {{"a window's own bar", bar, SB_VERT, ERROR_INVALID_PARAMETER},
                      {"no window", reinterpret_cast<HWND>(0x1234), SB_CTL, ERROR_INVALID_WINDOW_HANDLE}};
  for (const Row& row : rows) {
    // Clears the last error so that the code checked below comes from this row's call.
    SetLastError(0);
    EXPECT_FALSE(SetScrollRange(row.window, row.bar, 0, 3, FALSE)) << row.name;
    EXPECT_EQ(GetLastError(), row.error) << row.name;
    EXPECT_EQ(SetScrollPos(row.window, row.bar, 1, FALSE), 0) << row.name;
    EXPECT_FALSE(GetScrollInfo(row.window, row.bar, &info)) << row.name;
  }
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);
  DestroyWindow(bar);
}

}  // namespace
