// DialogControl: which pages of the template record and page flags reach
// compstui, with which procedure, flags, instance and context, and the
// result when compstui refuses a page.
#include "pcldlg/dlgcontrol.h"

#include <gtest/gtest.h>

#include <vector>

#include "sheetrig.h"
#include "tvrtest.h"
#include "win/compstui.h"

namespace {

// The callback has no argument for caller data, so what it records travels through these globals.
// Each entry is a copy of the page structure, readable after DialogControl has reused or dropped
// its own; the pointers inside it are not followed.
std::vector<PROPSHEETPAGEW> gAdded;
// Counted from 0, so 1 refuses the second page offered.
int gRefuse = -1;  // the call number compstui refuses, -1 none
int gCalls = 0;

// The page is recorded before the answer is chosen, so a refused page is in gAdded too and its
// size counts offers, not acceptances.
LONG_PTR CALLBACK RecordPage(HANDLE sheet, UINT function, LPARAM first, LPARAM second) {
  EXPECT_EQ(sheet, reinterpret_cast<HANDLE>(0x5150));
  EXPECT_EQ(function, static_cast<UINT>(CPSFUNC_ADD_PROPSHEETPAGEW));
  EXPECT_EQ(second, 0);
  gAdded.push_back(*reinterpret_cast<const PROPSHEETPAGEW*>(first));
  // The old value of gCalls is compared and then raised. With gRefuse at 1 the calls answer 1, 0,
  // 1 and so on; with -1 no call matches.
  return gCalls++ == gRefuse ? 0 : 1;
}

class DialogControlTest : public PlatTest {
 protected:
  // The globals outlive a test, so a refusal set by one would reach the next.
  void SetUp() override {
    PlatTest::SetUp();
    gAdded.clear();
    gRefuse = -1;
    gCalls = 0;
  }
};

TEST_F(DialogControlTest, PagesOfBothSheets) {
  struct Row {
    const char* name;
    WORD pageCount;
    std::vector<WORD> flags;         // from the sheet's first page
    // Indices 0 to 9 are the document pages and 10 to 12 the device pages, so 11 takes out the
    // middle device page.
    std::vector<int> zeroTemplates;  // template indices given as 0
    // One entry for each page that should arrive, in order, parallel to pageFlags. It is shorter
    // than flags whenever a page is left out.
    std::vector<DLGPROC> procs;
    std::vector<DWORD> pageFlags;
  };
  const DWORD H = PSP_HASHELP;
  // In the second row flag 3 at position 8 drops the web page, and flag 2 at position 9 keeps
  // About but without help: ten flags, nine procedures, the last page flag 0.
  const Row rows[] = {
      {"every document page",
       10,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {},
       {SetupDlgProc, PaperDlgProc, GraphicsDlgProc, FontDlgProc, OverlayDlgProc, ColorDlgProc, AdvColorDlgProc,
        CnfgDlgProc, fnWebDlg, AboutDlgProc},
       {H, H, H, H, H, H, H, H, H, H}},
      {"web page without web support: About follows Configurations",
       10,
       {1, 1, 1, 1, 1, 1, 1, 1, 3, 2},
       {},
       {SetupDlgProc, PaperDlgProc, GraphicsDlgProc, FontDlgProc, OverlayDlgProc, ColorDlgProc, AdvColorDlgProc,
        CnfgDlgProc, AboutDlgProc},
       {H, H, H, H, H, H, H, H, 0}},
      {"no colour pages, no web support",
       10,
       {1, 1, 1, 1, 1, 1, 1, 1, 3, 1},
       {5, 6},
       {SetupDlgProc, PaperDlgProc, GraphicsDlgProc, FontDlgProc, OverlayDlgProc, CnfgDlgProc, AboutDlgProc},
       {H, H, H, H, H, H, H}},
      {"no colour pages",
       10,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {5, 6},
       {SetupDlgProc, PaperDlgProc, GraphicsDlgProc, FontDlgProc, OverlayDlgProc, CnfgDlgProc, fnWebDlg,
        AboutDlgProc},
       {H, H, H, H, H, H, H, H}},
      {"flag 0 leaves a page out", 10, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {}, {PaperDlgProc}, {H}},
      {"device sheet: only flag 1 has help",
       3,
       {1, 2, 3},
       {},
       {DeviceDlgProc, UserCustDlgProc, AboutDlgProc},
       {H, 0, 0}},
      {"device sheet without the user page", 3, {1, 1, 1}, {11}, {DeviceDlgProc, AboutDlgProc}, {H, H}},
  };
  for (const Row& row : rows) {
    // SetUp runs once for the whole table, so each row empties the record itself.
    gAdded.clear();
    SheetRig rig({});
    rig.context.sheetCallback = RecordPage;
    rig.context.sheetHandle = reinterpret_cast<HANDLE>(0x5150);
    for (size_t i = 0; i < row.flags.size(); ++i) rig.context.pageFlags[i] = row.flags[i];
    PAGETEMPLATES templates = AllTemplates();
    for (int index : row.zeroTemplates) templates.ids[index] = 0;
    EXPECT_EQ(DialogControl(&rig.context, rig.context.optRecs, templates, row.pageCount, nullptr), 0) << row.name;
    // A wrong count must end the test here, because the loop below indexes the row's vectors by
    // gAdded's size.
    ASSERT_EQ(gAdded.size(), row.procs.size()) << row.name;
    for (size_t i = 0; i < gAdded.size(); ++i) {
      EXPECT_EQ(gAdded[i].pfnDlgProc, row.procs[i]) << row.name << " page " << i;
      EXPECT_EQ(gAdded[i].dwFlags, row.pageFlags[i]) << row.name << " page " << i;
      EXPECT_EQ(gAdded[i].dwSize, sizeof(PROPSHEETPAGEW)) << row.name;
      // The property sheet hands the page structure to the page's WM_INITDIALOG, and lParam is how
      // the procedure finds its context there.
      EXPECT_EQ(gAdded[i].lParam, reinterpret_cast<LPARAM>(&rig.context)) << row.name;
      EXPECT_EQ(gAdded[i].pfnCallback, nullptr) << row.name;
      EXPECT_EQ(gAdded[i].pszTitle, nullptr) << row.name;
    }
  }
}

TEST_F(DialogControlTest, TemplatesAreIntegerResourcesOfTheSheet) {
  SheetRig rig({});
  rig.context.sheetCallback = RecordPage;
  rig.context.sheetHandle = reinterpret_cast<HANDLE>(0x5150);
  ASSERT_EQ(DialogControl(&rig.context, nullptr, AllTemplates(), 3, nullptr), 0);
  ASSERT_EQ(gAdded.size(), 3u);
  // An integer resource is a number carried in the pointer, so comparing pointers is right and no
  // string is read.
  EXPECT_EQ(gAdded[0].pszTemplate, MAKEINTRESOURCEW(7110));
  EXPECT_EQ(gAdded[1].pszTemplate, MAKEINTRESOURCEW(7111));
  EXPECT_EQ(gAdded[2].pszTemplate, MAKEINTRESOURCEW(7112));
}

TEST_F(DialogControlTest, RefusedPageStillOffersTheOthers) {
  SheetRig rig({});
  rig.context.sheetCallback = RecordPage;
  rig.context.sheetHandle = reinterpret_cast<HANDLE>(0x5150);
  gRefuse = 1;
  // One refusal makes the result 1, yet all ten pages are offered: the loop goes on and only
  // remembers the failure.
  EXPECT_EQ(DialogControl(&rig.context, nullptr, AllTemplates(), 10, nullptr), 1);
  EXPECT_EQ(gAdded.size(), 10u);
  // A missing callback and a missing context give the same result as a refusal.
  rig.context.sheetCallback = nullptr;
  EXPECT_EQ(DialogControl(&rig.context, nullptr, AllTemplates(), 10, nullptr), 1);
  EXPECT_EQ(DialogControl(nullptr, nullptr, AllTemplates(), 10, nullptr), 1);
}

}  // namespace
