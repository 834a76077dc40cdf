// Property sheets: pages made when first selected, the page records as the
// caller wrote them, PSN_APPLY to every page made so far in page order,
// answers through DWL_MSGRESULT, Cancel's PSN_QUERYCANCEL and PSN_RESET,
// and the page callbacks.
#include <functional>
#include <vector>

#include "tvrtest.h"
#include "win/module.h"

namespace {

// A page record with the caller's own data after it, as sheets' users pass.
struct PageRecord {
  PROPSHEETPAGEW psp;
  DWORD cookie;
};

struct Event {
  int page;
  UINT code;  // PSN_ code, or WM_INITDIALOG
  LPARAM lParam;
  bool operator==(const Event& o) const { return page == o.page && code == o.code && lParam == o.lParam; }
};
std::vector<Event> g_events;
std::vector<std::pair<int, UINT>> g_callbacks;
LONG g_answer[3][4] = {};  // per page: KILLACTIVE, APPLY, QUERYCANCEL, SETACTIVE answers
DWORD g_cookie = 0;

int PageOf(HWND page) { return static_cast<int>(GetWindowLongW(page, DWL_USER)); }

INT_PTR CALLBACK PageProc(HWND d, UINT m, WPARAM, LPARAM lp) {
  if (m == WM_INITDIALOG) {
    const auto* rec = reinterpret_cast<const PageRecord*>(lp);
    SetWindowLongW(d, DWL_USER, static_cast<LONG>(rec->psp.lParam));
    g_cookie = rec->cookie;
    g_events.push_back({static_cast<int>(rec->psp.lParam), WM_INITDIALOG, 0});
    return TRUE;
  }
  if (m != WM_NOTIFY) return FALSE;
  const auto* nm = reinterpret_cast<const PSHNOTIFY*>(lp);
  const int page = PageOf(d);
  g_events.push_back({page, nm->hdr.code, nm->hdr.code == PSN_APPLY ? nm->lParam : 0});
  int slot = -1;
  if (nm->hdr.code == PSN_KILLACTIVE) slot = 0;
  if (nm->hdr.code == PSN_APPLY) slot = 1;
  if (nm->hdr.code == PSN_QUERYCANCEL) slot = 2;
  if (nm->hdr.code == PSN_SETACTIVE) slot = 3;
  if (slot < 0) return FALSE;
  SetWindowLongW(d, DWL_MSGRESULT, g_answer[page][slot]);
  return TRUE;
}

UINT CALLBACK PageCallback(HWND, UINT reason, PROPSHEETPAGEW* p) {
  g_callbacks.push_back({static_cast<int>(p->lParam), reason});
  return 1;
}

// The person at the sheet: one step per idle turn of the modal loop.
std::vector<std::function<void(HWND)>> g_steps;
size_t g_step = 0;
BOOL Person(HWND sheet, void*) {
  if (g_step >= g_steps.size()) return FALSE;
  g_steps[g_step++](sheet);
  return TRUE;
}

class PropSheetTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    g_events.clear();
    g_callbacks.clear();
    std::fill(&g_answer[0][0], &g_answer[0][0] + 12, 0);
    g_steps.clear();
    g_step = 0;
    g_cookie = 0;
    module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\TESTUI.DLL", _tvr_resources, _tvr_resource_count);
    PlatSetModalDriver(Person, nullptr);
  }
  INT_PTR Show(std::vector<std::function<void(HWND)>> steps, DWORD flags = 0, UINT firstTemplate = 210) {
    g_steps = std::move(steps);
    HPROPSHEETPAGE pages[3];
    for (int i = 0; i < 3; ++i) {
      PageRecord rec{};
      rec.psp.dwSize = sizeof rec;
      rec.psp.dwFlags = PSP_USECALLBACK;
      rec.psp.hInstance = module_;
      rec.psp.pszTemplate = MAKEINTRESOURCEW(i == 0 ? firstTemplate : 210 + i);
      rec.psp.pfnDlgProc = PageProc;
      rec.psp.lParam = i;
      rec.psp.pfnCallback = PageCallback;
      rec.cookie = 0xC0FFEE00u + static_cast<DWORD>(i);
      pages[i] = CreatePropertySheetPageW(&rec.psp);
    }
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.hInstance = module_;
    h.pszCaption = u"Printer";
    h.dwFlags = flags;
    h.nPages = 3;
    h.phpage = pages;
    return PropertySheetW(&h);
  }
  static std::vector<Event> Of(UINT code) {
    std::vector<Event> out;
    for (const Event& e : g_events) {
      if (e.code == code) out.push_back(e);
    }
    return out;
  }
  static void Press(HWND sheet, UINT id) { SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  HMODULE module_ = nullptr;
};

TEST_F(PropSheetTest, PagesAreMadeWhenFirstSelected) {
  std::vector<int> madeBeforeSelect;
  const INT_PTR result = Show({
      [&](HWND s) {
        for (const Event& e : Of(WM_INITDIALOG)) madeBeforeSelect.push_back(e.page);
        PropSheet_SetCurSel(s, nullptr, 2);
      },
      [](HWND s) { Press(s, IDOK); },
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(madeBeforeSelect, (std::vector<int>{0}));
  const std::vector<Event> made = Of(WM_INITDIALOG);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[1].page, 2);  // page 1 was never shown, never made
  EXPECT_EQ(g_cookie, 0xC0FFEE02u);  // the record reached the page with the caller's own data
  const std::vector<std::pair<int, UINT>> callbacks = {
      {0, PSPCB_ADDREF}, {1, PSPCB_ADDREF}, {2, PSPCB_ADDREF}, {0, PSPCB_CREATE},
      {2, PSPCB_CREATE}, {0, PSPCB_RELEASE}, {1, PSPCB_RELEASE}, {2, PSPCB_RELEASE}};
  EXPECT_EQ(g_callbacks, callbacks);
}

TEST_F(PropSheetTest, OkAppliesEveryMadePageInPageOrder) {
  Show({
      [](HWND s) { PropSheet_SetCurSel(s, nullptr, 2); },
      [](HWND s) { PropSheet_SetCurSel(s, nullptr, 0); },
      [](HWND s) { Press(s, IDOK); },
  });
  const std::vector<Event> expected = {
      {0, WM_INITDIALOG, 0}, {0, PSN_SETACTIVE, 0}, {0, PSN_KILLACTIVE, 0}, {2, WM_INITDIALOG, 0},
      {2, PSN_SETACTIVE, 0}, {2, PSN_KILLACTIVE, 0}, {0, PSN_SETACTIVE, 0}, {0, PSN_KILLACTIVE, 0},
      {0, PSN_APPLY, TRUE},  {2, PSN_APPLY, TRUE}};
  EXPECT_EQ(g_events, expected);
}

TEST_F(PropSheetTest, AnswersInDwlMsgResultSteerTheSheet) {
  struct Row {
    const char* name;
    int page, slot;
    LONG answer;
    std::vector<Event> applies;  // PSN_APPLY seen after OK, then Apply
    INT_PTR result;
  };
  const std::vector<Row> rows = {
      {"a page that will not be left keeps the sheet open", 0, 0, TRUE, {}, 0},
      {"an invalid page stops the apply", 0, 1, PSNRET_INVALID, {{0, PSN_APPLY, TRUE}, {0, PSN_APPLY, FALSE}}, 0},
      {"a valid sheet applies", 0, 1, PSNRET_NOERROR, {{0, PSN_APPLY, TRUE}}, 1},
  };
  for (const Row& row : rows) {
    g_events.clear();
    std::fill(&g_answer[0][0], &g_answer[0][0] + 12, 0);
    g_answer[row.page][row.slot] = row.answer;
    g_step = 0;
    const INT_PTR result = Show({
        [](HWND s) { Press(s, IDOK); },
        [](HWND s) { SendMessageW(s, PSM_APPLY, 0, 0); },
        [](HWND s) {
          std::fill(&g_answer[0][0], &g_answer[0][0] + 12, 0);
          Press(s, IDCANCEL);
        },
    });
    EXPECT_EQ(Of(PSN_APPLY), row.applies) << row.name;
    EXPECT_EQ(result, row.result) << row.name;
  }
}

TEST_F(PropSheetTest, CancelAsksTheCurrentPageThenResetsEveryMadePage) {
  g_answer[1][2] = TRUE;  // page 1 refuses the first Cancel
  const INT_PTR result = Show({
      [](HWND s) { PropSheet_SetCurSel(s, nullptr, 1); },
      [](HWND s) { Press(s, IDCANCEL); },
      [](HWND s) {
        g_answer[1][2] = FALSE;
        Press(s, IDCANCEL);
      },
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Of(PSN_QUERYCANCEL).size(), 2u);
  EXPECT_EQ(Of(PSN_RESET), (std::vector<Event>{{0, PSN_RESET, 0}, {1, PSN_RESET, 0}}));
  EXPECT_TRUE(Of(PSN_APPLY).empty());
}

TEST_F(PropSheetTest, ChangedPagesEnableApply) {
  bool before = true, after = false, applied = true;
  Show({
      [&](HWND s) {
        before = IsWindowEnabled(GetDlgItem(s, IDC_PS_APPLYNOW));
        PropSheet_Changed(s, PropSheet_GetCurrentPageHwnd(s));
        after = IsWindowEnabled(GetDlgItem(s, IDC_PS_APPLYNOW));
        PlatClickWindow(GetDlgItem(s, IDC_PS_APPLYNOW));
        applied = IsWindowEnabled(GetDlgItem(s, IDC_PS_APPLYNOW));
      },
  });
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_FALSE(applied);
  EXPECT_EQ(Of(PSN_APPLY), (std::vector<Event>{{0, PSN_APPLY, FALSE}}));
}

// A modeless sheet answers its frame at once; OK applies and ends it as
// EndDialog ends a modeless dialog, and destroying the frame destroys the
// pages (their callbacks hear PSPCB_RELEASE) and the sheet's record with it.
// A start page that cannot be made leaves the sheet up without a page, and
// the pages still go with the frame.
TEST_F(PropSheetTest, ModelessSheetEndsWithItsButtonsAndGoesWithItsFrame) {
  struct Row {
    const char* name;
    UINT firstTemplate;
    std::vector<Event> events;
  };
  const Row rows[] = {
      {"start page made",
       210,
       {{0, WM_INITDIALOG, 0}, {0, PSN_SETACTIVE, 0}, {0, PSN_KILLACTIVE, 0}, {0, PSN_APPLY, TRUE}}},
      {"start page without its template", 999, {}},
  };
  for (const Row& row : rows) {
    g_events.clear();
    g_callbacks.clear();
    const INT_PTR made = Show({}, PSH_MODELESS, row.firstTemplate);
    ASSERT_GT(made, 0) << row.name;
    const HWND frame = reinterpret_cast<HWND>(made);
    const HWND page = PropSheet_GetCurrentPageHwnd(frame);
    EXPECT_EQ(page != nullptr, row.firstTemplate == 210) << row.name;
    if (page != nullptr) {
      // The page keeps the size of its template, 120 x 60 dialog units.
      RECT r{};
      GetWindowRect(page, &r);
      EXPECT_EQ(r.right - r.left, 180) << row.name;
      EXPECT_EQ(r.bottom - r.top, 97) << row.name;
    }
    EXPECT_EQ(PlatModalDepth(), 0u) << row.name;
    Press(frame, IDOK);
    EXPECT_EQ(g_events, row.events) << row.name;
    EXPECT_TRUE(IsWindow(frame)) << row.name;
    EXPECT_FALSE(IsWindowVisible(frame)) << row.name;
    DestroyWindow(frame);
    const std::vector<std::pair<int, UINT>> released = {{0, PSPCB_RELEASE}, {1, PSPCB_RELEASE}, {2, PSPCB_RELEASE}};
    ASSERT_GE(g_callbacks.size(), released.size()) << row.name;
    const std::vector<std::pair<int, UINT>> last(g_callbacks.end() - 3, g_callbacks.end());
    EXPECT_EQ(last, released) << row.name;
    EXPECT_EQ(PlatWindowCount(), 0u) << row.name;
  }
}

}  // namespace
