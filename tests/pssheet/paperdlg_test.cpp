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
#include "psui/core/ourdir.h"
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
  std::vector<WPARAM> marks;  // entries marked as forbidden (WM_USER+100)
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
    case CB_FINDSTRING: {
      const std::u16string prefix = reinterpret_cast<LPCWSTR>(lParam);
      for (size_t i = 0; i < c.items.size(); ++i)
        if (c.items[i].first.compare(0, prefix.size(), prefix) == 0) return static_cast<LRESULT>(i);
      return CB_ERR;
    }
    case WM_USER + 100: c.marks.push_back(wParam); return 0;
    case WM_USER + 101: c.marks.clear(); return 0;
    case WM_DESTROY: gControls.erase(window); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// A page template in memory with one test control for each id of the paper
// page, each 20 x 10 dialog units at (1, 1), and the real numeric field for
// the copies; the reverse-order box 2403 with `reverseCaption`.
std::vector<WORD> PaperTemplate(const std::u16string& reverseCaption = u"") {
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
    if (id == IDC_PS_REVERSE) t.insert(t.end(), reverseCaption.begin(), reverseCaption.end());
    t.push_back(0);  // the end of the text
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
    InstallWith(PpdText());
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
  // The printer's PPD: the fixture's.
  virtual std::string PpdText() { return ""; }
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

// The page's help: the help notification opens the driver's help file on
// the whole, WM_HELP and WM_CONTEXTMENU on the control that asked, each with
// the context the page's table gives that control.
TEST_F(PaperPageTest, HelpOnThePageAndOnItsControls) {
  struct Row {
    const char* name;
    UINT message;  // WM_HELP, WM_CONTEXTMENU or WM_NOTIFY (the help notification)
    int control;   // 0: the page
    UINT command;
    DWORD context;
  };
  const Row rows[] = {
      {"help on the paper list", WM_HELP, IDC_PS_PAPER, HELP_WM_HELP, 5100},
      {"context menu on reverse order", WM_CONTEXTMENU, IDC_PS_REVERSE, HELP_CONTEXTMENU, 5125},
      {"help on manual duplex", WM_HELP, IDC_PS_MANUAL_DUPLEX, HELP_WM_HELP, 7102},
      {"help on a frame without help of its own", WM_HELP, IDC_PS_DUPLEX_FRAME, HELP_WM_HELP, 5099},
      {"context menu on the preview", WM_CONTEXTMENU, IDC_PS_PREVIEW, HELP_CONTEXTMENU, 5120},
      {"help on black and white", WM_HELP, IDC_PS_BLACK_WHITE, HELP_WM_HELP, 6000},
      {"the sheet's help button", WM_NOTIFY, 0, HELP_FINDER, 0},
  };
  std::vector<HWND> windows;
  DWORD result = 0;
  Open(
      [&](HANDLE, HWND page) {
        PlatClearHelpCalls();
        for (const Row& row : rows) {
          HWND window = row.control == 0 ? page : GetDlgItem(page, row.control);
          windows.push_back(window);
          if (row.message == WM_HELP) {
            HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, row.control, window, 0, {0, 0}};
            SendMessageW(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
          } else if (row.message == WM_CONTEXTMENU) {
            SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(5, 5));
          } else {
            PSHNOTIFY notify{{GetParent(page), 0, static_cast<UINT>(PSN_HELP)}, 0};
            SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
          }
        }
      },
      &result);
  LPWSTR file = GetHelpFileName(printer_, GetProcessHeap());
  ASSERT_NE(file, nullptr);
  const std::string expected = Narrow(file);
  HeapFree(GetProcessHeap(), 0, file);
  EXPECT_NE(expected.find(".hlp"), std::string::npos) << expected;
  const std::vector<PlatHelpCall> calls = PlatHelpCalls();
  ASSERT_EQ(calls.size(), sizeof rows / sizeof rows[0]);
  for (size_t i = 0; i < calls.size(); ++i) {
    const Row& row = rows[i];
    ASSERT_NE(windows[i], nullptr) << row.name;
    EXPECT_EQ(calls[i].window, windows[i]) << row.name;
    EXPECT_EQ(calls[i].file, expected) << row.name;
    EXPECT_EQ(calls[i].command, row.command) << row.name;
    EXPECT_EQ(calls[i].context, row.context) << row.name;
    if (row.control != 0) {
      EXPECT_EQ(calls[i].controlId, row.control) << row.name;
    } else {
      EXPECT_EQ(calls[i].data, 0u) << row.name;
    }
  }
}

// Off the far-east systems a reverse-order caption of at most 28 characters
// takes one line: the box keeps its left edge and width, moves down by half
// its height and takes half its height. Every test control stands at the
// same place of the template, so the black-and-white box shows where 2403
// stood.
TEST_F(PaperPageTest, ReverseOrderBoxTakesOneLineOffTheFarEast) {
  struct Row {
    const char* name;
    std::u16string caption;
    const char16_t* country;
    bool moved;
  };
  const Row rows[] = {
      {"short caption", u"Last page first", u"1", true},
      {"caption of 28 characters", std::u16string(28, u'x'), u"49", true},
      {"caption of 29 characters", std::u16string(29, u'x'), u"1", false},
      {"far-east system", u"Last page first", u"81", false},
  };
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  for (const Row& row : rows) {
    const std::u16string country(row.country);
    RegSetValueExW(key, u"iCountry", 0, REG_SZ, reinterpret_cast<const BYTE*>(country.c_str()),
                   static_cast<DWORD>((country.size() + 1) * 2));
    run_.dialog = PaperTemplate(row.caption);
    RECT box{}, place{};
    DWORD result = 0;
    Open(
        [&](HANDLE, HWND page) {
          GetWindowRect(GetDlgItem(page, IDC_PS_REVERSE), &box);
          GetWindowRect(GetDlgItem(page, IDC_PS_BLACK_WHITE), &place);
        },
        &result);
    const LONG height = place.bottom - place.top;
    ASSERT_EQ(height, 16) << row.name;  // 10 dialog units
    EXPECT_EQ(box.left, place.left) << row.name;
    EXPECT_EQ(box.right, place.right) << row.name;
    EXPECT_EQ(box.top, row.moved ? place.top + height / 2 : place.top) << row.name;
    EXPECT_EQ(box.bottom - box.top, row.moved ? height / 2 : height) << row.name;
  }
  RegCloseKey(key);
}

// The fax takes no copies, source, advanced paper settings, duplex or media
// type: showing the page with the fax as destination disables them, with the
// printer enables them again.
TEST_F(PaperPageTest, FaxDestinationDisablesWhatAFaxCannotUse) {
  const int ids[] = {IDC_PS_COPIES,      IDC_PS_SOURCE,      IDC_PS_ADVANCED_PAPER, IDC_PS_DUPLEX_FRAME,
                     IDC_PS_DUPLEX_NONE, IDC_PS_DUPLEX_LONG, IDC_PS_DUPLEX_SHORT,   IDC_PS_MEDIA};
  std::vector<BOOL> fax, printer;
  DWORD result = 0;
  Open(
      [&](HANDLE sheet, HWND page) {
        DWORD& flags = gPaper->ui->devMode.flags1;
        flags = (flags & ~0x3FFu) | 16;
        EXPECT_TRUE(PlatSheetActivate(sheet, 0));
        for (int id : ids) fax.push_back(IsWindowEnabled(GetDlgItem(page, id)));
        flags &= ~0x3FFu;
        EXPECT_TRUE(PlatSheetActivate(sheet, 0));
        for (int id : ids) printer.push_back(IsWindowEnabled(GetDlgItem(page, id)));
      },
      &result);
  EXPECT_EQ(fax, std::vector<BOOL>(sizeof ids / sizeof ids[0], FALSE));
  EXPECT_EQ(printer, std::vector<BOOL>(sizeof ids / sizeof ids[0], TRUE));
}

// The advanced paper dialog runs on a copy of the context; while it cannot
// be shown (and when the copy's block cannot be had) the button changes
// nothing and the sheet has nothing to apply.
TEST_F(PaperPageTest, AdvancedPaperButtonWithoutItsDialogChangesNothing) {
  DWORD result = 0;
  bool same = false, sameWithoutMemory = false;
  BOOL apply = TRUE;
  Open(
      [&](HANDLE sheet, HWND page) {
        const PSDEVMODE before = gPaper->ui->devMode;
        Click(page, IDC_PS_ADVANCED_PAPER);
        same = memcmp(&before, &gPaper->ui->devMode, sizeof before) == 0;
        PlatFailCall("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, -1, 0);
        Click(page, IDC_PS_ADVANCED_PAPER);
        PlatClearFailures();
        sameWithoutMemory = memcmp(&before, &gPaper->ui->devMode, sizeof before) == 0;
        apply = PlatSheetApplyEnabled(sheet);
      },
      &result);
  EXPECT_TRUE(same);
  EXPECT_TRUE(sameWithoutMemory);
  EXPECT_FALSE(apply);
}

// The fixture PPD with a media type that forbids the manual feed.
class PaperConstraintTest : public PaperPageTest {
 protected:
  std::string PpdText() override { return FixturePpdText() + "*UIConstraints: *MediaType Labels *InputSlot Manual\n"; }
};

// Choosing a media type marks the sources it forbids in the source list, by
// their labels; choosing another clears the marks. A change that leaves a
// conflict while the conflicts dialog cannot be shown keeps what the person
// chose.
TEST_F(PaperConstraintTest, ForbiddenSourcesAreMarkedAfterAMediaChange) {
  DWORD result = 0;
  std::vector<WPARAM> shown, labels, plain;
  std::u16string marked;
  BYTE slot = 0;
  Open(
      [&](HANDLE, HWND page) {
        HWND source = GetDlgItem(page, IDC_PS_SOURCE);
        shown = gControls[source].marks;
        Pick(page, IDC_PS_MEDIA, 1);
        labels = gControls[source].marks;
        if (!labels.empty() && labels[0] < gControls[source].items.size())
          marked = gControls[source].items[labels[0]].first;
        Pick(page, IDC_PS_SOURCE, 2);
        slot = gPaper->ui->devMode.docOptions[gPaper->ui->ppd->predefined[UIGRP_INPUTSLOT]->classIndex];
        Pick(page, IDC_PS_MEDIA, 0);
        plain = gControls[source].marks;
      },
      &result);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(labels, std::vector<WPARAM>{2});
  EXPECT_EQ(marked, u"Manual Feed");
  EXPECT_EQ(slot, 2);
  EXPECT_TRUE(plain.empty());
}

}  // namespace
