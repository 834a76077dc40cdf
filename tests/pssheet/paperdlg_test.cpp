// Tests of the paper page's dialog procedure driven through a compstui sheet
// as a person would: a page made from an in-memory template with the paper
// page's control ids, whose controls are a small test class that keeps a
// check state and a list (the user layer's own controls come later); then
// clicks and list choices sent as the controls send them, Apply and OK, and
// the stored PSDEVMODE read at its offsets.
#include <map>
#include <string>
#include <vector>

#include "psui/core/commonui.h"
#include "psui/core/sheets.h"
#include "psui/pages/ctl_scroll.h"
#include "psui/pages/pages.h"
#include "psui/pages/wndclass.h"
#include "res_ids.h"
#include "sheettest.h"

namespace {

// PSDEVMODE offsets.
constexpr size_t kDmOrientation = 76;
constexpr size_t kDmCopies = 86;
constexpr size_t kDmDuplex = 94;
constexpr size_t kNupIndex = 408;
constexpr size_t kReverseOrder = 1688;
constexpr size_t kPrinterNup = 412;

// The test control: a check state, a list with item data, a selection.
struct ControlState {
  WPARAM check = 0;
  std::vector<std::pair<std::u16string, LPARAM>> items;
  LRESULT selection = CB_ERR;
};
std::map<HWND, ControlState> gControls;

LRESULT CALLBACK TestControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlState& c = gControls[window];
  switch (message) {
    case BM_SETCHECK: c.check = wParam; return 0;
    case BM_GETCHECK: return static_cast<LRESULT>(c.check);
    case CB_RESETCONTENT: c.items.clear(); c.selection = CB_ERR; return 0;
    case CB_ADDSTRING:
      c.items.push_back({reinterpret_cast<LPCWSTR>(lParam), 0});
      return static_cast<LRESULT>(c.items.size() - 1);
    case CB_GETCOUNT: return static_cast<LRESULT>(c.items.size());
    case CB_SETCURSEL:
      c.selection = wParam < c.items.size() ? static_cast<LRESULT>(wParam) : CB_ERR;
      return c.selection;
    case CB_GETCURSEL: return c.selection;
    case CB_SETITEMDATA:
      if (wParam >= c.items.size()) return CB_ERR;
      c.items[wParam].second = lParam;
      return 0;
    case CB_GETITEMDATA: return wParam < c.items.size() ? c.items[wParam].second : CB_ERR;
    case WM_DESTROY: gControls.erase(window); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// A page template in memory with one test control for each id of the paper
// page, and the real numeric field for the copies.
std::vector<WORD> PaperTemplate() {
  std::vector<WORD> t = {0x0000, 0x4000, 0, 0, 0, 0, 0, 252, 218, 0, 0, 0};
  const size_t count = sizeof(res_ids_psui_check::kPaperControls) / sizeof(unsigned);
  t[4] = static_cast<WORD>(count);
  for (unsigned id : res_ids_psui_check::kPaperControls) {
    const std::u16string cls = id == IDC_PS_COPIES ? u"TvrScroll" : u"TestCtl";
    if (t.size() % 2 != 0) t.push_back(0);  // items start on 4-byte boundaries
    const std::vector<WORD> item = {0x0000, 0x5001, 0, 0, 1, 1, 20, 10, static_cast<WORD>(id)};
    t.insert(t.end(), item.begin(), item.end());
    t.insert(t.end(), cls.begin(), cls.end());
    t.push_back(0);
    t.push_back(0);  // no text
    t.push_back(0);  // no creation data
  }
  return t;
}

struct PaperRun {
  std::vector<WORD> dialog = PaperTemplate();
  UIDATA* ui = nullptr;
  std::function<void(HANDLE, HWND)> play;
};
PaperRun* gPaper = nullptr;
PSDEVMODE gPaperRecord{};

// The sheet: the paper page over a context of the test printer, the
// document sheet's frame around it.
LONG CALLBACK PaperSheet(PROPSHEETUI_INFO* info, LPARAM lParam) {
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
  if (info->Reason != PROPSHEETUI_REASON_INIT) return DrvDocumentPropertySheets(info, lParam);
  UIDATA* ui = FillUiData(header->hPrinter, nullptr);
  if (ui == nullptr) return -1;
  ui->mayChange = 1;
  ui->comPropSheet = reinterpret_cast<PVOID>(info->pfnComPropSheet);
  ui->comPropSheetHandle = info->hComPropSheet;
  PrepareDataForCommonUi(ui);
  gPaper->ui = ui;
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof(page);
  page.dwFlags = PSP_DLGINDIRECT;
  page.pResource = reinterpret_cast<LPCDLGTEMPLATE>(gPaper->dialog.data());
  page.pfnDlgProc = fnPaperDlg;
  page.lParam = reinterpret_cast<LPARAM>(ui);
  info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page), 0);
  info->UserData = reinterpret_cast<ULONG_PTR>(ui);
  return 1;
}

class PaperPageTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    InstallWith("");
    WNDCLASSW wc{};
    wc.lpfnWndProc = TestControl;
    wc.lpszClassName = u"TestCtl";
    wc.style = CS_GLOBALCLASS;
    ASSERT_NE(RegisterClassW(&wc), 0);
    WNDCLASSW field{};
    field.lpfnWndProc = TorvaneScrollControl;
    field.cbWndExtra = 28;
    field.lpszClassName = u"TvrScroll";
    field.style = CS_GLOBALCLASS;
    ASSERT_NE(RegisterClassW(&field), 0);
    host = [this](HANDLE sheet) {
      HWND page = PlatSheetPageWindow(sheet, 0);
      ASSERT_NE(page, nullptr);
      run_.play(sheet, page);
    };
  }
  void TearDown() override {
    gControls.clear();
    SheetTest::TearDown();
  }
  // Opens the sheet with `play` as the person; answers the caller's record.
  std::vector<BYTE> Open(std::function<void(HANDLE, HWND)> play, DWORD* result) {
    run_.play = std::move(play);
    gPaper = &run_;
    std::vector<BYTE> out(1804, 0);
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof(header);
    header.hPrinter = printer_;
    header.pszPrinterName = const_cast<LPWSTR>(kPrinterName);
    header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
    header.fMode = DM_COPY | DM_UPDATE | DM_PROMPT;
    *result = 0;
    CallCompstui(nullptr, PaperSheet, reinterpret_cast<LPARAM>(&header), result);
    gPaper = nullptr;
    return out;
  }
  static void Click(HWND page, int id) {
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
  }
  static void ClickCheck(HWND page, int id) {
    SendDlgItemMessageW(page, id, BM_SETCHECK, IsDlgButtonChecked(page, id) == BST_CHECKED ? 0 : 1, 0);
    Click(page, id);
  }
  static void Pick(HWND page, int id, int entry) {
    SendDlgItemMessageW(page, id, CB_SETCURSEL, entry, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
  }
  PaperRun run_;
};

TEST_F(PaperPageTest, TheShownPageReflectsTheRecord) {
  LRESULT papers = -1, nups = -1, listed = -2;
  UINT copies = 0;
  bool portrait = false;
  DWORD result = 0;
  Open(
      [&](HANDLE, HWND page) {
        papers = SendDlgItemMessageW(page, IDC_PS_PAPER, CB_GETCOUNT, 0, 0);
        listed = static_cast<LRESULT>(gPaper->ui->paperCount);
        nups = SendDlgItemMessageW(page, IDC_PS_NUP, CB_GETCOUNT, 0, 0);
        copies = static_cast<UINT>(SendDlgItemMessageW(page, IDC_PS_COPIES, TSM_GETVALUE, 0, 0));
        portrait = IsDlgButtonChecked(page, IDC_PS_PORTRAIT) == BST_CHECKED;
      },
      &result);
  EXPECT_GE(papers, static_cast<LRESULT>(3));  // the fixture's three PageSize options at least
  EXPECT_EQ(papers, listed);
  EXPECT_EQ(nups, 8);
  EXPECT_EQ(copies, 1u);
  EXPECT_TRUE(portrait);
}

TEST_F(PaperPageTest, DrivenThroughItsControlsAndConfirmed) {
  DWORD result = 0;
  std::vector<BYTE> out = Open(
      [&](HANDLE sheet, HWND page) {
        Click(page, IDC_PS_LANDSCAPE);
        Click(page, IDC_PS_DUPLEX_LONG);
        Pick(page, IDC_PS_NUP, 1);
        EXPECT_TRUE(PlatTypeText(GetDlgItem(GetDlgItem(page, IDC_PS_COPIES), 1), u"3"));
        EXPECT_TRUE(PlatSheetApplyEnabled(sheet));
        EXPECT_TRUE(PlatSheetPress(sheet, PLATSHEET_OK));
      },
      &result);
  EXPECT_EQ(result, DWORD(CPSUI_OK));
  EXPECT_EQ(Le16(out.data(), kDmOrientation), 2u);
  EXPECT_EQ(Le16(out.data(), kDmDuplex), 2u);
  EXPECT_EQ(Le16(out.data(), kDmCopies), 3u);
  EXPECT_EQ(Le16(out.data(), kNupIndex), 1u);
  std::vector<BYTE> stored = GetData(printer_, u"CurDefPSDEVMODE");
  ASSERT_EQ(stored.size(), 1804u);
  EXPECT_EQ(Le16(stored.data(), kDmOrientation), 2u);
  EXPECT_EQ(Le16(stored.data(), kDmCopies), 3u);
  // Two pages per sheet with duplex on a PPD that declares manual duplex:
  // the n-up that needs the QDF step.
  EXPECT_EQ(Le16(stored.data(), 1684), 2u);
}

TEST_F(PaperPageTest, CopiesOutOfRangeKeepThePage) {
  DWORD result = 0;
  BOOL ok = TRUE;
  Open(
      [&](HANDLE sheet, HWND page) {
        EXPECT_TRUE(PlatTypeText(GetDlgItem(GetDlgItem(page, IDC_PS_COPIES), 1), u"12000"));
        ok = PlatSheetPress(sheet, PLATSHEET_OK);
      },
      &result);
  EXPECT_FALSE(ok);
  auto boxes = PlatMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Enter a number of copies from 1 to 9999.");
  EXPECT_EQ(result, DWORD(CPSUI_CANCEL));
}

TEST_F(PaperPageTest, PrinterNupAndReverseOrderExcludeEachOther) {
  DWORD result = 0;
  BYTE printerNup = 9;
  DWORD reverse = 9;
  Open(
      [&](HANDLE, HWND page) {
        gPaper->ui->devMode.reverseOrder = 1;
        ClickCheck(page, IDC_PS_PRINTER_NUP);
        printerNup = gPaper->ui->devMode.printerNup;
        reverse = gPaper->ui->devMode.reverseOrder;
        gPaperRecord = gPaper->ui->devMode;
      },
      &result);
  EXPECT_EQ(printerNup, 1);
  EXPECT_EQ(reverse, 0u);
  const BYTE* record = reinterpret_cast<const BYTE*>(&gPaperRecord);
  EXPECT_EQ(record[kPrinterNup], 1);
  EXPECT_EQ(Le32(record, kReverseOrder), 0u);
}

TEST_F(PaperPageTest, APaperChoiceTakesItsSource) {
  DWORD result = 0;
  LRESULT source = -1;
  Open(
      [&](HANDLE, HWND page) {
        PutDword(printer_, static_cast<const WCHAR(*)[64]>(gPaper->ui->paperNames)[1], 3);
        Pick(page, IDC_PS_PAPER, 1);
        source = SendDlgItemMessageW(page, IDC_PS_SOURCE, CB_GETCURSEL, 0, 0);
      },
      &result);
  EXPECT_EQ(source, 3);
}

}  // namespace
