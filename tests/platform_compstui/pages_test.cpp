// Tests of the pages of a compstui sheet as dialogs: created at their first
// showing with their record in WM_INITDIALOG, PSN_ notifications in the
// library's order and the answers the pages leave in DWL_MSGRESULT, PSN_APPLY
// to every created page in order, and Apply following PSM_CHANGED.
#include <array>
#include <string>
#include <vector>

#include "tvrtest.h"
#include "win/compstui.h"
#include "win/windows.h"

namespace {

// A page template in memory: a child dialog without controls.
alignas(4) constexpr std::array<WORD, 12> kTemplate = {
    0x0000, 0x4000,  // style WS_CHILD
    0, 0,            // extended style
    0,               // no controls
    0, 0, 100, 80,   // x y cx cy
    0, 0, 0};        // no menu, the dialog class, no title

// One run's plan and its record. A test fills in the actions and page answers, Open lends the
// struct to the callbacks through gRun, and the callbacks append to events, answers and
// applyEnabled.
struct SheetRun {
  std::vector<std::string> events;
  std::vector<DWORD> actions;  // what the host does, PLATSHEET_ buttons or 100 + page to show
  // One entry per action, in the same order as actions.
  std::vector<BOOL> answers;
  int pages = 3;
  // What the pages answer: the page and code whose DWL_MSGRESULT is set.
  int answerPage = -1;
  // Looked at only together with answerPage. The default of -1 there equals no page index, so the
  // pages then answer 0 to everything.
  UINT answerCode = 0;
  LONG answer = 0;
  // Makes a page report a change from inside its own PSN_SETACTIVE, before that notification has
  // been answered.
  bool changeOnSetActive = false;
  // Sampled before each action, so entry i is the state of Apply that action i met.
  std::vector<BOOL> applyEnabled;
};
// Points at a test's local SheetRun while Open runs and is null otherwise. The callbacks use it
// without a check, so they must not run outside Open.
SheetRun* gRun = nullptr;

// A code without a name comes out as its number, so an unexpected notification still shows up as a
// mismatch in the compared events.
std::string CodeName(UINT code) {
  switch (code) {
    case PSN_SETACTIVE: return "SETACTIVE";
    case PSN_KILLACTIVE: return "KILLACTIVE";
    case PSN_APPLY: return "APPLY";
    case PSN_RESET: return "RESET";
    case PSN_QUERYCANCEL: return "QUERYCANCEL";
    default: return std::to_string(code);
  }
}

// Logs each notification with the page's index, then leaves the scripted answer in DWL_MSGRESULT.
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
    // Later notifications don't carry the page record, so the index is kept in the window for the
    // WM_NOTIFY branch to read back.
    SetWindowLongW(page, DWL_USER, static_cast<LONG>(record->lParam));
    gRun->events.push_back("INIT " + std::to_string(record->lParam));
    return TRUE;
  }
  if (message != WM_NOTIFY) return FALSE;
  const int index = GetWindowLongW(page, DWL_USER);
  const auto* notify = reinterpret_cast<const PSHNOTIFY*>(lParam);
  std::string line = CodeName(notify->hdr.code) + " " + std::to_string(index);
  // The lParam of PSN_APPLY tells OK from Apply: nonzero means the sheet is about to close.
  if (notify->hdr.code == PSN_APPLY) line += notify->lParam != 0 ? " closing" : " staying";
  gRun->events.push_back(line);
  if (notify->hdr.code == PSN_SETACTIVE && gRun->changeOnSetActive)
    SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
  LONG answer = 0;
  if (index == gRun->answerPage && notify->hdr.code == gRun->answerCode) answer = gRun->answer;
  // Written on every notification, 0 included, so an earlier answer can't linger. It also comes
  // after the nested PSM_CHANGED, so nothing done during that message can replace it.
  SetWindowLongW(page, DWL_MSGRESULT, answer);
  // A dialog procedure has to return TRUE for the value in DWL_MSGRESULT to count.
  return TRUE;
}

// Adds the pages at INIT, numbered from 0 through lParam, and agrees to every reason with 1.
LONG CALLBACK PagesSheet(PROPSHEETUI_INFO* info, LPARAM) {
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    for (int i = 0; i < gRun->pages; ++i) {
      PROPSHEETPAGEW page{};
      page.dwSize = sizeof(page);
      // With this flag the page takes its template from pResource in memory, so the test needs no
      // resource.
      page.dwFlags = PSP_DLGINDIRECT;
      page.pResource = reinterpret_cast<LPCDLGTEMPLATE>(kTemplate.data());
      page.pfnDlgProc = PageProc;
      page.lParam = i;
      info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page), 0);
    }
  }
  if (info->Reason == PROPSHEETUI_REASON_DESTROY) gRun->events.push_back("DESTROY");
  return 1;
}

void Host(HANDLE sheet, void*) {
  for (DWORD action : gRun->actions) {
    gRun->applyEnabled.push_back(PlatSheetApplyEnabled(sheet));
    // Values from 100 up name a page, so 102 activates page 2, while smaller ones are pressed as
    // buttons. A PLATSHEET_ value of 100 or more would be taken for a page.
    gRun->answers.push_back(action >= 100 ? PlatSheetActivate(sheet, action - 100) : PlatSheetPress(sheet, action));
  }
}

class SheetPagesTest : public PlatTest {
 protected:
  // Runs one whole sheet. The DESTROY event is already in run when this returns, so gRun can be
  // cleared before the caller's struct goes away.
  LONG Open(SheetRun& run) {
    gRun = &run;
    PlatSheetSetHost(Host, nullptr);
    const LONG answer = PlatCommonPropertySheetUI(nullptr, PagesSheet, 0, nullptr);
    gRun = nullptr;
    return answer;
  }
};

// Compares the complete event list. In the first row page 2 is never shown, so it gets neither
// INIT nor RESET; in the second, page 1 is skipped and so gets no APPLY, while KILLACTIVE goes to
// the active page 2 before any page applies.
TEST_F(SheetPagesTest, NotificationsInTheLibrarysOrder) {
  struct Row {
    const char* name;
    std::vector<DWORD> actions;
    LONG answer;
    std::vector<std::string> events;
  };
  const Row rows[] = {
      {"pages are created at their first showing, once",
       {101, 100, PLATSHEET_CANCEL},
       CPSUI_CANCEL,
       {"INIT 0", "SETACTIVE 0", "KILLACTIVE 0", "INIT 1", "SETACTIVE 1", "KILLACTIVE 1", "SETACTIVE 0",
        "QUERYCANCEL 0", "RESET 0", "RESET 1", "DESTROY"}},
      {"OK applies every created page in order, closing",
       {102, PLATSHEET_OK},
       CPSUI_OK,
       {"INIT 0", "SETACTIVE 0", "KILLACTIVE 0", "INIT 2", "SETACTIVE 2", "KILLACTIVE 2", "APPLY 0 closing",
        "APPLY 2 closing", "DESTROY"}},
      {"a sheet the host leaves is cancelled", {}, CPSUI_CANCEL,
       {"INIT 0", "SETACTIVE 0", "QUERYCANCEL 0", "RESET 0", "DESTROY"}},
  };
  for (const Row& row : rows) {
    // A new struct for each row, so no events carry over.
    SheetRun run;
    run.actions = row.actions;
    EXPECT_EQ(Open(run), row.answer) << row.name;
    EXPECT_EQ(run.events, row.events) << row.name;
  }
}

// The first action is refused and the second succeeds, which shows that the sheet stayed open. In
// the first row the refused switch to page 1 also leaves it uncreated, so the closing events name
// page 0 alone.
TEST_F(SheetPagesTest, AnswersInMsgResultKeepTheSheet) {
  struct Row {
    const char* name;
    int page;
    UINT code;
    LONG answer;
    std::vector<DWORD> actions;
    std::vector<BOOL> answers;
    std::vector<std::string> last;
  };
  const Row rows[] = {
      {"KILLACTIVE 1 keeps the page", 0, PSN_KILLACTIVE, 1, {101, PLATSHEET_CANCEL}, {FALSE, TRUE},
       {"QUERYCANCEL 0", "RESET 0", "DESTROY"}},
      {"an invalid apply keeps the sheet open", 0, PSN_APPLY, PSNRET_INVALID_NOCHANGEPAGE,
       {PLATSHEET_OK, PLATSHEET_CANCEL}, {FALSE, TRUE}, {"QUERYCANCEL 0", "RESET 0", "DESTROY"}},
      {"QUERYCANCEL nonzero keeps the sheet", 0, PSN_QUERYCANCEL, 1, {PLATSHEET_CANCEL, PLATSHEET_OK}, {FALSE, TRUE},
       {"KILLACTIVE 0", "APPLY 0 closing", "DESTROY"}},
  };
  for (const Row& row : rows) {
    SheetRun run;
    run.answerPage = row.page;
    run.answerCode = row.code;
    run.answer = row.answer;
    run.actions = row.actions;
    Open(run);
    EXPECT_EQ(run.answers, row.answers) << row.name;
    // Guards the subtraction below: with fewer events than expected, end() minus the size would
    // point before the start of the vector.
    ASSERT_GE(run.events.size(), row.last.size()) << row.name;
    EXPECT_EQ(std::vector<std::string>(run.events.end() - row.last.size(), run.events.end()), row.last) << row.name;
  }
}

TEST_F(SheetPagesTest, ApplyFollowsTheChangesOfThePages) {
  SheetRun run;
  run.changeOnSetActive = true;
  run.actions = {PLATSHEET_APPLY, PLATSHEET_APPLY, PLATSHEET_CANCEL};
  Open(run);
  // PSM_CHANGED during SETACTIVE enables Apply before the host's first action. The first press
  // clears it, and as the page isn't activated again, it stays off for the other two.
  EXPECT_EQ(run.applyEnabled, (std::vector<BOOL>{TRUE, FALSE, FALSE}));
  EXPECT_EQ(run.answers, (std::vector<BOOL>{TRUE, FALSE, TRUE}));
  const std::vector<std::string> expected = {"INIT 0",      "SETACTIVE 0", "KILLACTIVE 0", "APPLY 0 staying",
                                             "QUERYCANCEL 0", "RESET 0",   "DESTROY"};
  // One APPLY for two presses: the refused second press sends the page nothing, not even
  // KILLACTIVE.
  EXPECT_EQ(run.events, expected);
  EXPECT_EQ(PlatWindowCount(), 0u);
}

}  // namespace
