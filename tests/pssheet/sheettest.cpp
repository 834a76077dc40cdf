// The fixture of the sheet tests.
#include "sheettest.h"

#include "psui/core/dllinit.h"
#include "psui/pages/dlgutil.h"
#include "tests/support/driverfolder.h"

namespace {

// Prepares a sheet test around the loaded language DLL and lets the test act on a sheet while it
// is up. SetUp registers RunHost with the address of the fixture's host member, so a test may
// assign host later, and an empty host is skipped. TearDown withdraws that address before the
// fixture goes away.
void RunHost(HANDLE sheet, void* context) {
  auto* host = static_cast<std::function<void(HANDLE)>*>(context);
  if (*host) (*host)(sheet);
}

}  // namespace

void SheetTest::SetUp() {
  DmTest::SetUp();
  ASSERT_TRUE(CopyBuilt(folder_, "COMPSTUI.so", BuiltIn::kDriverFolder));
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1DL.so", BuiltIn::kDriverFolder));
  language_ = LoadLibraryW(DriverFileW("VJKEW1DL.DLL").c_str());
  ASSERT_NE(language_, nullptr);
  ghResource = language_;
  PlatSheetSetHost(RunHost, &host);
}

void SheetTest::TearDown() {
  PlatSheetSetHost(nullptr, nullptr);
  ghResource = nullptr;
  // TearDown also runs when an assert stopped SetUp before the load, so the handle may still be
  // null.
  if (language_ != nullptr) FreeLibrary(language_);
  DmTest::TearDown();
}

UIDATA* SheetTest::ContextOf(HANDLE sheet) {
  PROPSHEETPAGEW page{};
  if (!PlatSheetPage(sheet, 0, &page)) return nullptr;
  return reinterpret_cast<UIDATA*>(page.lParam);
}

std::vector<std::string> SheetTest::PageList(HANDLE sheet) {
  std::vector<std::string> list;
  for (DWORD i = 0; i < PlatSheetPageCount(sheet); ++i) {
    PROPSHEETPAGEW page{};
    PlatSheetPage(sheet, i, &page);
    list.push_back(std::to_string(reinterpret_cast<ULONG_PTR>(page.pszTemplate)) + "/" +
                   std::to_string(page.dwFlags));
  }
  return list;
}

void SheetTest::ApplyAsPages(UIDATA* ui, bool closing) {
  if (ui->pageCount == 0) ui->pageCount = 1;
  for (WORD i = 0; i < ui->pageCount; ++i) {
    // Tested anew for each page, so once applied is set the remaining pages save nothing.
    if (ui->applied != 0) continue;
    if (closing) ui->saveSettings = 1;
    SaveDialogInfo(nullptr, ui);
  }
}
