// Help calls: nothing is shown, each call is recorded with its file,
// command and data, and the table commands with the context their table
// gives the window that asked.
#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Makes WinHelpW calls and reads them back from the platform's call log. Windows supplies a parent
// and two children whose ids serve as keys into a help table. The first test makes a row of calls,
// takes the log with PlatHelpCalls and compares it entry by entry; the second shows that a refused
// call leaves no entry.
class HelpTest : public PlatTest {};

// A parent with two children of ids 2351 and 2403.
struct Windows {
  // Members are initialised in declaration order, so the parent must stay above the children that
  // name it.
  HWND parent = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND paper = CreateWindowExW(0, u"Button", u"", WS_CHILD, 0, 0, 10, 10, parent,
                               reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(2351)), nullptr, nullptr);
  HWND reverse = CreateWindowExW(0, u"Button", u"", WS_CHILD, 0, 20, 10, 10, parent,
                                 reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(2403)), nullptr, nullptr);
  // Destroying the parent destroys its children too, so one call is enough.
  ~Windows() { DestroyWindow(parent); }
};

TEST_F(HelpTest, EveryCallIsRecordedWithTheContextItsTableGives) {
  Windows w;
  ASSERT_NE(w.paper, nullptr);
  // Pairs of control id and context id, ended by a zero pair: 2351 gives 5101 and 2403 gives 5125.
  // The pair for 2352 lies past the end mark.
  const DWORD table[] = {2350, 5100, 2351, 5101, 2403, 5125, 0, 0, 2352, 7777};
  const struct {
    const char* name;
    HWND window;
    UINT command;
    ULONG_PTR data;
    int controlId;
    DWORD context;
  } rows[] = {
      {"finder", w.parent, HELP_FINDER, 0, 0, 0},
      {"help on a control", w.paper, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(table), 2351, 5101},
      {"context menu on a control", w.reverse, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(table), 2403, 5125},
      {"a control the table does not hold", w.parent, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(table), 0, 0},
      {"a context by number", w.parent, HELP_CONTEXT, 5032, 0, 0},
  };
  for (const auto& row : rows) EXPECT_TRUE(WinHelpW(row.window, u"C:\\help\\drv.hlp", row.command, row.data)) << row.name;
  const auto calls = PlatHelpCalls();
  // Stops here on a wrong count, since the loop below uses the log's index to read rows.
  ASSERT_EQ(calls.size(), sizeof rows / sizeof rows[0]);
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].window, rows[i].window) << rows[i].name;
    EXPECT_EQ(calls[i].file, "C:\\help\\drv.hlp") << rows[i].name;
    EXPECT_EQ(calls[i].command, rows[i].command) << rows[i].name;
    EXPECT_EQ(calls[i].data, rows[i].data) << rows[i].name;
    EXPECT_EQ(calls[i].controlId, rows[i].controlId) << rows[i].name;
    EXPECT_EQ(calls[i].context, rows[i].context) << rows[i].name;
  }
  PlatClearHelpCalls();
  EXPECT_EQ(PlatHelpCallCount(), 0u);
}

TEST_F(HelpTest, CallsWithoutTheirFileOrTableAreRefused) {
  Windows w;
  EXPECT_FALSE(WinHelpW(w.paper, nullptr, HELP_FINDER, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(WinHelpW(w.paper, u"a.hlp", HELP_WM_HELP, 0));
  // The data is non-zero here, so the refusal comes from the null window and not from a missing
  // table.
  EXPECT_FALSE(WinHelpW(nullptr, u"a.hlp", HELP_CONTEXTMENU, 1));
  EXPECT_TRUE(WinHelpW(nullptr, nullptr, HELP_QUIT, 0));
  PlatFailCall("WinHelpW", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
  EXPECT_FALSE(WinHelpW(w.paper, u"a.hlp", HELP_FINDER, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  PlatClearFailures();
  const auto calls = PlatHelpCalls();
  // Five calls were made, and only HELP_QUIT, which needs neither window nor file, was recorded.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].command, UINT(HELP_QUIT));
  EXPECT_EQ(calls[0].file, "");
}

}  // namespace
