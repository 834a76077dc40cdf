// The dialog manager's tab order for a window inside a control: the child
// of a custom control stands at the place of the control that holds it.
#include "tvrtest.h"
#include "win/module.h"

extern "C" const PLATRESOURCE _tvr_resources[];
extern "C" const DWORD _tvr_resource_count;

namespace {

LRESULT CALLBACK PlainTabProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class TabOrderTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\TESTUI.DLL", _tvr_resources, _tvr_resource_count);
    ASSERT_NE(module_, nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainTabProc;
    wc.hInstance = module_;
    wc.lpszClassName = u"TestTab";
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
  HMODULE module_ = nullptr;
};

TEST_F(TabOrderTest, AWindowInsideAControlTabsFromItsControl) {
  // Template 200: tab stops 11, 12, 14 (13 is hidden, 15 no stop).
  HWND dialog = CreateDialogParamW(module_, MAKEINTRESOURCEW(200), nullptr, PlainDialog, 0);
  ASSERT_NE(dialog, nullptr);
  HWND holder = GetDlgItem(dialog, 12);
  HWND inner = CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 5, 5, holder,
                               reinterpret_cast<HMENU>(1), module_, nullptr);
  ASSERT_NE(inner, nullptr);
  HWND deeper = CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE, 0, 0, 2, 2, inner,
                                reinterpret_cast<HMENU>(2), module_, nullptr);
  ASSERT_NE(deeper, nullptr);
  struct Row {
    const char* name;
    HWND from;
    BOOL previous;
    int to;
  };
  const Row rows[] = {{"child, next", inner, FALSE, 14},
                      {"child, previous", inner, TRUE, 11},
                      {"grandchild, next", deeper, FALSE, 14},
                      {"the control itself", holder, FALSE, 14}};
  for (const Row& row : rows)
    EXPECT_EQ(GetNextDlgTabItem(dialog, row.from, row.previous), GetDlgItem(dialog, row.to)) << row.name;
  // The dialog's own Tab step from the inner window.
  SetFocus(inner);
  SendMessageW(dialog, WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 14));
  DestroyWindow(dialog);
}

}  // namespace
