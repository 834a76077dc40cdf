// Tests of the sheets of compstui: a sheet function of the test's own adds
// pages with callbacks and records every reason and callback it receives;
// the test's host plays the person through the frame's buttons.
#include <string>
#include <vector>

#include "tests/support/driverfolder.h"
#include "tvrtest.h"
#include "win/compstui.h"
#include "win/windows.h"

namespace {

// What the test's sheet function and pages do and what they saw.
struct Script {
  // The callbacks append here in the order they are called, so one list shows how sheet reasons,
  // page callbacks and the host interleave.
  std::vector<std::string> events;
  int pages = 2;
  LONG initAnswer = 1;
  bool setResultAtDestroy = false;
  DWORD pressInHost = 0;      // a PLATSHEET_ button, or 0
  // Starts as neither TRUE nor FALSE, so a press that never happened can't pass for an answer.
  BOOL pressAnswer = -1;
  PROPSHEETUI_INFO_HEADER header{};
  DWORD pageCount = 0;
  std::vector<LONG_PTR> addAnswers;
  // Filled by Host from the page at index 1, to compare with what SheetFunction added.
  PROPSHEETPAGEW seenPage{};
};

// Set to the fixture's script_ in SetUp and cleared in TearDown. The callbacks use it unchecked,
// so they may run only between the two.
Script* gScript = nullptr;

// The message serves directly as the index: PSPCB_ADDREF is 0, PSPCB_RELEASE 1 and PSPCB_CREATE 2.
// A larger message would read past the array.
UINT CALLBACK PageCallback(HWND, UINT message, PROPSHEETPAGEW* page) {
  const char* names[] = {"ADDREF", "RELEASE", "CREATE"};
  gScript->events.push_back(std::string(names[message]) + " " + std::to_string(page->lParam));
  // For PSPCB_CREATE a nonzero answer lets the page be created.
  return 1;
}

INT_PTR CALLBACK PageProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Plays the caller's side of a sheet: adds pages at INIT, fills in the header, passes results on
// and logs each reason with the values that came with it.
LONG CALLBACK SheetFunction(PROPSHEETUI_INFO* info, LPARAM lParam) {
  Script& s = *gScript;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      // The caller's parameter arrives twice, as lParam and as lParamInit, so a run with 42 logs
      // "INIT 42 42".
      s.events.push_back("INIT " + std::to_string(lParam) + " " + std::to_string(info->lParamInit));
      for (int i = 0; i < s.pages; ++i) {
        PROPSHEETPAGEW page{};
        page.dwSize = sizeof(page);
        page.dwFlags = PSP_USECALLBACK | PSP_HASHELP;
        page.pszTemplate = MAKEINTRESOURCEW(300 + i);
        page.pfnDlgProc = PageProc;
        // Template and lParam both follow from the index: page 0 has 300 and 10, page 1 has 301
        // and 11. The tests tell the pages apart by these numbers.
        page.lParam = 10 + i;
        page.pfnCallback = PageCallback;
        s.addAnswers.push_back(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                                                     reinterpret_cast<LPARAM>(&page), 0));
      }
      // Read back at GET_INFO_HEADER, where the 77 in the event shows that UserData lasts from one
      // reason to the next.
      info->UserData = 77;
      return s.initAnswer;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      // The size logged as 20 is two WORDs and four 4-byte fields, so the expected events hold for
      // 32-bit structures.
      s.events.push_back("GET_INFO_HEADER " + std::to_string(header->cbSize) + " " +
                         std::to_string(info->UserData));
      // PSUIHDRF_NOAPPLYNOW leaves the sheet without Apply, which RefusesBadPagesAndStrangeHandles
      // relies on.
      header->Flags = PSUIHDRF_PROPTITLE | PSUIHDRF_NOAPPLYNOW;
      header->pTitle = u"Printer";
      header->IconID = 0xFA52;
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
      auto* result = reinterpret_cast<SETRESULT_INFO*>(lParam);
      s.events.push_back("SET_RESULT " + std::to_string(result->cbSize) + " " + std::to_string(result->Result));
      // Passing the value on to info->Result is what brings it to the caller's result variable.
      info->Result = static_cast<ULONG_PTR>(result->Result);
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      // lParam is 1 after OK and 0 when the sheet was cancelled or never came up.
      s.events.push_back("DESTROY " + std::to_string(lParam));
      // Tries to set a result of 5 when it is too late; NoResultIsTakenAtDestroy expects no trace
      // of it.
      if (s.setResultAtDestroy) info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, 5);
      return 1;
    default:
      // A reason without a case here is logged by number, so it would break the expected lists.
      s.events.push_back("REASON " + std::to_string(info->Reason));
      return -1;
  }
}

// Runs while the sheet is up and reads back what the sheet holds before it presses anything, since
// a press can close the sheet.
void Host(HANDLE sheet, void*) {
  Script& s = *gScript;
  s.events.push_back("HOST");
  s.pageCount = PlatSheetPageCount(sheet);
  PlatSheetInfoHeader(sheet, &s.header);
  PlatSheetPage(sheet, 1, &s.seenPage);
  if (s.pressInHost != 0) s.pressAnswer = PlatSheetPress(sheet, s.pressInHost);
}

// Points the callbacks at script_ and installs Host for each test. A test that needs another host
// replaces it before running the sheet.
class SheetTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    gScript = &script_;
    PlatSheetSetHost(Host, nullptr);
  }
  void TearDown() override {
    gScript = nullptr;
    PlatTest::TearDown();
  }
  // The 42 is the value the INIT event shows twice.
  LONG Run(DWORD* result) { return PlatCommonPropertySheetUI(nullptr, SheetFunction, 42, result); }
  Script script_;
};

// Both pages are added, but page 1 is never shown and so gets ADDREF and RELEASE without CREATE.
// RELEASE comes before DESTROY, and the rows differ only in the answer and the last event.
TEST_F(SheetTest, ReasonsAndPageCallbacksComeInTheLibrarysOrder) {
  struct Row {
    const char* name;
    DWORD press;
    LONG answer;
    std::vector<std::string> events;
  };
  const Row rows[] = {
      {"left by the host: cancelled", 0, CPSUI_CANCEL,
       {"INIT 42 42", "ADDREF 10", "ADDREF 11", "GET_INFO_HEADER 20 77", "CREATE 10", "HOST", "RELEASE 10",
        "RELEASE 11", "DESTROY 0"}},
      {"OK", PLATSHEET_OK, CPSUI_OK,
       {"INIT 42 42", "ADDREF 10", "ADDREF 11", "GET_INFO_HEADER 20 77", "CREATE 10", "HOST", "RELEASE 10",
        "RELEASE 11", "DESTROY 1"}},
      {"Cancel", PLATSHEET_CANCEL, CPSUI_CANCEL,
       {"INIT 42 42", "ADDREF 10", "ADDREF 11", "GET_INFO_HEADER 20 77", "CREATE 10", "HOST", "RELEASE 10",
        "RELEASE 11", "DESTROY 0"}},
  };
  for (const Row& row : rows) {
    // Assigns into the same object, so gScript stays valid.
    script_ = Script{};
    script_.pressInHost = row.press;
    // Starts at 99 so that the 0 expected below proves it was written, though no result was ever
    // set.
    DWORD result = 99;
    EXPECT_EQ(Run(&result), row.answer) << row.name;
    EXPECT_EQ(script_.events, row.events) << row.name;
    EXPECT_EQ(result, 0u) << row.name;
    EXPECT_EQ(script_.pageCount, 2u) << row.name;
    if (row.press != 0) {
      EXPECT_EQ(script_.pressAnswer, TRUE) << row.name;
    }
  }
}

// Compares what Host read from the running sheet with what SheetFunction supplied: index 1 has to
// give template 301 and lParam 11.
TEST_F(SheetTest, PagesAreKeptAsAddedAndTheHeaderAsGiven) {
  DWORD result = 0;
  Run(&result);
  ASSERT_EQ(script_.addAnswers.size(), 2u);
  EXPECT_NE(script_.addAnswers[0], 0);
  EXPECT_NE(script_.addAnswers[1], 0);
  EXPECT_NE(script_.addAnswers[0], script_.addAnswers[1]);
  // Twelve 4-byte fields, the size of the record in a 32-bit layout.
  EXPECT_EQ(script_.seenPage.dwSize, 48u);
  EXPECT_EQ(script_.seenPage.pszTemplate, MAKEINTRESOURCEW(301));
  EXPECT_EQ(script_.seenPage.lParam, 11);
  EXPECT_EQ(script_.seenPage.dwFlags, DWORD(PSP_USECALLBACK | PSP_HASHELP));
  EXPECT_EQ(script_.header.Flags, PSUIHDRF_PROPTITLE | PSUIHDRF_NOAPPLYNOW);
  EXPECT_EQ(script_.header.IconID, 0xFA52u);
  EXPECT_EQ(std::u16string(script_.header.pTitle), u"Printer");
}

TEST_F(SheetTest, NoResultIsTakenAtDestroy) {
  // A host that only looks; the sheet function sets a result at DESTROY.
  PlatSheetSetHost(
      [](HANDLE sheet, void*) {
        gScript->events.push_back("HOST");
        EXPECT_EQ(PlatSheetPageCount(sheet), 2u);
      },
      nullptr);
  // Can be set after SetUp because SheetFunction looks at it only at DESTROY.
  script_.setResultAtDestroy = true;
  DWORD result = 99;
  EXPECT_EQ(Run(&result), CPSUI_CANCEL);
  // At DESTROY the sheet is past taking results: nothing comes back.
  EXPECT_EQ(script_.events.back(), "DESTROY 0");
  EXPECT_EQ(result, 0u);
}

// A sheet function that sets its result through the callback while the sheet
// is up, as the last page's apply does.
LONG CALLBACK SettingSheet(PROPSHEETUI_INFO* info, LPARAM lParam) {
  if (info->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER) {
    // Runs first, so that GET_INFO_HEADER is logged before the events of setting the result.
    LONG answer = SheetFunction(info, lParam);
    // The call re-enters SheetFunction with SET_RESULT before it returns, hence "SET_RESULT 12 1"
    // ahead of "set 1".
    gScript->events.push_back("set " + std::to_string(info->pfnComPropSheet(info->hComPropSheet,
                                                                             CPSFUNC_SET_RESULT, 1, CPSUI_OK)));
    return answer;
  }
  return SheetFunction(info, lParam);
}

TEST_F(SheetTest, ResultSetWhileUpIsTheCallersResult) {
  // The function's answer and the result variable are separate: the host leaves without pressing,
  // so the answer is CPSUI_CANCEL, while the result holds the CPSUI_OK set earlier.
  DWORD result = 99;
  EXPECT_EQ(PlatCommonPropertySheetUI(nullptr, SettingSheet, 42, &result), CPSUI_CANCEL);
  EXPECT_EQ(result, DWORD(CPSUI_OK));
  const std::vector<std::string> expected = {"INIT 42 42", "ADDREF 10", "ADDREF 11", "GET_INFO_HEADER 20 77",
                                             "SET_RESULT 12 1", "set 1", "CREATE 10", "HOST", "RELEASE 10",
                                             "RELEASE 11", "DESTROY 0"};
  EXPECT_EQ(script_.events, expected);
}

// In each row the sheet fails before the frame appears. The last event tells how far it got: a
// refused INIT stops after the second page's ADDREF, while an accepted INIT without pages still
// gets its DESTROY.
TEST_F(SheetTest, FailuresOfTheSheetFunctionAndOfItsPages) {
  struct Row {
    const char* name;
    LONG initAnswer;
    int pages;
    bool failAdd;
    LONG answer;
    const char* last;
  };
  const Row rows[] = {
      {"INIT answers 0: no DESTROY", 0, 2, false, ERR_CPSUI_GETLASTERROR, "ADDREF 11"},
      {"INIT answers -1: no DESTROY", -1, 2, false, ERR_CPSUI_GETLASTERROR, "ADDREF 11"},
      {"no page: DESTROY without the frame", 1, 0, false, ERR_CPSUI_NO_PROPSHEETPAGE, "DESTROY 0"},
      {"every add refused", 1, 2, true, ERR_CPSUI_NO_PROPSHEETPAGE, "DESTROY 0"},
  };
  for (const Row& row : rows) {
    script_ = Script{};
    script_.initAnswer = row.initAnswer;
    script_.pages = row.pages;
    if (row.failAdd) PlatFailCall("CPSFUNC_ADD_PROPSHEETPAGEW", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
    EXPECT_EQ(Run(nullptr), row.answer) << row.name;
    // Ends the injected failure before the next row, which expects its own adds to work.
    PlatClearFailures();
    ASSERT_FALSE(script_.events.empty()) << row.name;
    EXPECT_EQ(script_.events.back(), row.last) << row.name;
    // Each add answers nonzero exactly when no failure was injected. The row without pages has
    // nothing to loop over.
    for (LONG_PTR added : script_.addAnswers) EXPECT_EQ(added != 0, !row.failAdd) << row.name;
    // The host must not have run, as it is called only once the frame is up.
    for (const std::string& e : script_.events) EXPECT_NE(e, "HOST") << row.name;
  }
}

// The order inside the host matters: the refused calls come first and leave the sheet open, so
// Cancel still succeeds, and after it even OK is refused.
TEST_F(SheetTest, RefusesBadPagesAndStrangeHandles) {
  PlatSheetSetHost(
      [](HANDLE sheet, void*) {
        EXPECT_EQ(PlatSheetPageCount(sheet), 2u);
        EXPECT_EQ(PlatSheetPress(sheet, 77), FALSE);
        EXPECT_EQ(PlatSheetPress(sheet, PLATSHEET_APPLY), FALSE);  // NOAPPLYNOW
        EXPECT_EQ(PlatSheetApplyEnabled(sheet), FALSE);
        // Index 5 is past the two pages.
        EXPECT_EQ(PlatSheetActivate(sheet, 5), FALSE);
        EXPECT_EQ(PlatSheetPageWindow(sheet, 0), nullptr);
        EXPECT_EQ(PlatSheetPress(sheet, PLATSHEET_CANCEL), TRUE);
        EXPECT_EQ(PlatSheetPress(sheet, PLATSHEET_OK), FALSE);  // closed already
      },
      nullptr);
  EXPECT_EQ(Run(nullptr), CPSUI_CANCEL);
  // A made-up handle and a null one are answered with 0 and FALSE, here after the sheet has gone.
  EXPECT_EQ(PlatSheetPageCount(reinterpret_cast<HANDLE>(0x1234)), 0u);
  EXPECT_EQ(PlatSheetPress(nullptr, PLATSHEET_OK), FALSE);
  // Without a sheet function there is nothing to call, so the error comes back at once.
  EXPECT_EQ(PlatCommonPropertySheetUI(nullptr, nullptr, 0, nullptr), ERR_CPSUI_INVALID_PDATA);
}

// A sheet function that tries pages the library must refuse.
LONG CALLBACK PickySheet(PROPSHEETUI_INFO* info, LPARAM lParam) {
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    PROPSHEETPAGEW page{};
    // Far below the 48 bytes of a full record, so the page is refused for its size.
    page.dwSize = 12;
    gScript->addAnswers.push_back(
        info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page), 0));
    // The sheet handle is good here and the page pointer is null.
    gScript->addAnswers.push_back(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, 0, 0));
    gScript->addAnswers.push_back(
        info->pfnComPropSheet(reinterpret_cast<HANDLE>(0x999), CPSFUNC_ADD_PROPSHEETPAGEW, 0, 0));
    // Not an add: the count is 0 because the three calls before it added nothing.
    gScript->addAnswers.push_back(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_GET_PAGECOUNT, 0, 0));
    // INIT itself succeeds, so the error the test sees comes from having no pages and not from a
    // refused INIT.
    return 1;
  }
  (void)lParam;
  return 1;
}

// Four zeros stand for three refused adds and an empty page count.
TEST_F(SheetTest, PageRecordsAreChecked) {
  EXPECT_EQ(PlatCommonPropertySheetUI(nullptr, PickySheet, 0, nullptr), ERR_CPSUI_NO_PROPSHEETPAGE);
  EXPECT_EQ(script_.addAnswers, (std::vector<LONG_PTR>{0, 0, 0, 0}));
}

// Runs the sheet through the exported function of the built library. The host installed in SetUp
// drives this sheet too: "DESTROY 1" can come only from its press of OK.
TEST_F(SheetTest, CompstuiDllRunsTheSameSheets) {
  const std::string folder = MakeDriverFolder();
  ASSERT_FALSE(folder.empty());
  // The library has to be in the driver folder before LoadLibraryW looks for it there.
  ASSERT_TRUE(CopyBuilt(folder, "COMPSTUI.so", BuiltIn::kDriverFolder));
  HMODULE module = LoadLibraryW((std::u16string(kDriverDirW) + u"\\compstui.dll").c_str());
  ASSERT_NE(module, nullptr);
  // The detour through void (*)() converts between unlike function types without the compiler's
  // cast warning.
  auto run = reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "CommonPropertySheetUIW")));
  ASSERT_NE(run, nullptr);
  script_.pressInHost = PLATSHEET_OK;
  DWORD result = 5;
  EXPECT_EQ(run(nullptr, SheetFunction, 42, &result), CPSUI_OK);
  EXPECT_EQ(script_.events.back(), "DESTROY 1");
  EXPECT_EQ(result, 0u);
  // Unloaded before its folder is removed, and after the last call into it.
  FreeLibrary(module);
  RemoveFolder(folder);
}

}  // namespace
