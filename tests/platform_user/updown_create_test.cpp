// The helper that makes an up-down control with its buddy, range and
// position in one call.
#include "tvrtest.h"
#include "win/commctrl.h"
#include "win/controls.h"

namespace {

class UpDownCreateTest : public PlatTest {};

TEST_F(UpDownCreateTest, TheControlTakesItsBuddyRangeAndPosition) {
  HWND parent = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 10, 10, 60, 20, parent,
                              reinterpret_cast<HMENU>(1), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  HWND arrows = CreateUpDownControl(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 0, 0, 16, 20, parent, 7,
                                    nullptr, edit, 500, -20, 42);
  ASSERT_NE(arrows, nullptr);
  EXPECT_EQ(GetDlgCtrlID(arrows), 7);
  EXPECT_EQ(GetParent(arrows), parent);
  EXPECT_EQ(SendMessageW(arrows, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(edit));
  EXPECT_EQ(SendMessageW(arrows, UDM_GETRANGE, 0, 0), MAKELRESULT(500, static_cast<WORD>(-20)));
  EXPECT_EQ(SendMessageW(arrows, UDM_GETPOS, 0, 0), 42);
  WCHAR text[16] = {};
  GetWindowTextW(edit, text, 16);
  EXPECT_EQ(std::u16string(text), u"42");
  // Aligned right: the arrows stand at the buddy's right edge, which gave up their width.
  RECT e{}, a{};
  GetWindowRect(edit, &e);
  GetWindowRect(arrows, &a);
  EXPECT_EQ(a.right, 70);
  EXPECT_EQ(e.right, a.left);
  DestroyWindow(parent);
}

TEST_F(UpDownCreateTest, ABadParentMakesNothing) {
  EXPECT_EQ(CreateUpDownControl(WS_CHILD, 0, 0, 16, 20, reinterpret_cast<HWND>(0x1234), 7, nullptr, nullptr, 10, 0, 0),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
