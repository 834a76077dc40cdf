// Tests of the sheet functions through compstui.dll: the pages a sheet adds,
// what OK saves (the caller's record and the printer's stored default, read
// back at their byte offsets), that Cancel saves nothing, the silent
// document properties, and the context released on every path.
#include <cstring>

#include "psui/core/ppdcache.h"
#include "psui/core/ppdload.h"
#include "psui/core/sheets.h"
#include "sheettest.h"
#include "tests/support/driverfolder.h"

namespace {

// DEVMODEW offsets.
constexpr size_t kDmSize = 68;
constexpr size_t kDmDriverExtra = 70;
constexpr size_t kDmCopies = 86;
// The first byte after the public part of the record, whose dmSize is 220.
constexpr size_t kSignature1 = 220;

// The tests fill with 0xCD where the caller's buffer must stay untouched, since a stray write then
// shows up in a comparison of the whole buffer.
std::vector<BYTE> Filled(size_t n, BYTE value) { return std::vector<BYTE>(n, value); }

DEVMODEW* AsDm(std::vector<BYTE>& bytes) { return reinterpret_cast<DEVMODEW*>(bytes.data()); }

class DocumentSheetTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    InstallWith("");
  }
  // Passes no input record, so the values start from the printer's own. The default mode shows the
  // sheet, copies the result to the buffer and updates the stored default; other modes leave out
  // some of these steps.
  LONG Open(std::vector<BYTE>* out, DWORD mode = DM_PROMPT | DM_COPY | DM_UPDATE) {
    return DrvDocumentProperties(nullptr, printer_, const_cast<LPWSTR>(kPrinterName), AsDm(*out), nullptr, mode);
  }
};

TEST_F(DocumentSheetTest, TheDocumentPagesInTheirOrder) {
  struct Row {
    const char* name;
    const char* from;
    const char* to;
    std::vector<std::string> pages;
  };
  // The second row differs only by the missing 312/32, the page that goes away when the PPD says
  // the device has no colour.
  const Row rows[] = {
      {"a colour device", "", "",
       {"301/32", "316/32", "300/32", "304/32", "302/32", "303/32", "312/32", "310/32", "317/32", "165/0"}},
      {"monochrome, no finishing group, no web support", "*ColorDevice: True", "*ColorDevice: False",
       {"301/32", "316/32", "300/32", "304/32", "302/32", "303/32", "310/32", "317/32", "165/0"}},
  };
  for (const Row& row : rows) {
    std::string text = FixturePpdText();
    if (row.from[0] != 0) {
      const size_t at = text.find(row.from);
      // Without this check a changed fixture text would leave the PPD unedited and the row would
      // test the wrong device.
      ASSERT_NE(at, std::string::npos) << row.name;
      text.replace(at, strlen(row.from), row.to);
    }
    // SetUp has already installed a printer, and each row leaves its own behind. The old PPD and
    // printer go first and the cache is flushed before the install, so that the edited text is
    // loaded and not an earlier result.
    if (ppd_ != nullptr) UnloadPpdFile(ppd_);
    if (printer_ != nullptr) {
      DeletePrinter(printer_);
      ClosePrinter(printer_);
    }
    FlushPpdCache();
    InstallWith(text);
    std::vector<std::string> pages;
    PROPSHEETUI_INFO_HEADER header{};
    DWORD mayChange = 99;
    // Runs while the sheet is open, the only time its pages and context can be inspected. It
    // presses no button, which is why the sheet ends with IDCANCEL.
    host = [&](HANDLE sheet) {
      pages = PageList(sheet);
      PlatSheetInfoHeader(sheet, &header);
      UIDATA* ui = ContextOf(sheet);
      ASSERT_TRUE(IsValidUiData(ui));
      mayChange = ui->mayChange;
      PROPSHEETPAGEW first{};
      PlatSheetPage(sheet, 0, &first);
      EXPECT_EQ(first.hInstance, language_);
      EXPECT_EQ(first.dwSize, 48u);
    };
    std::vector<BYTE> out = Filled(1804, 0);
    EXPECT_EQ(Open(&out), IDCANCEL) << row.name;
    EXPECT_EQ(pages, row.pages) << row.name;
    EXPECT_EQ(header.Flags, PSUIHDRF_PROPTITLE) << row.name;
    EXPECT_EQ(header.IconID, 0xFA52u) << row.name;
    EXPECT_EQ(header.hInst, language_) << row.name;
    EXPECT_EQ(std::u16string(header.pTitle), kPrinterName) << row.name;
    EXPECT_EQ(mayChange, 1u) << row.name;
  }
}

// A size query is recognised in two ways: by mode 0, even with a buffer, and by a missing output
// buffer, even with DM_PROMPT. Neither may open a sheet or write to the buffer.
TEST_F(DocumentSheetTest, ModeZeroAnswersTheSizeAndShowsNothing) {
  bool shown = false;
  host = [&](HANDLE) { shown = true; };
  std::vector<BYTE> out = Filled(1804, 0xCD);
  EXPECT_EQ(Open(&out, 0), 1804);
  EXPECT_EQ(DrvDocumentProperties(nullptr, printer_, const_cast<LPWSTR>(kPrinterName), nullptr, nullptr, DM_PROMPT),
            1804);
  EXPECT_FALSE(shown);
  EXPECT_EQ(out, Filled(1804, 0xCD));
}

TEST_F(DocumentSheetTest, CancelLeavesTheCallersRecordAndStoresNothing) {
  // The printer's stored default as it is before the sheet (its first use
  // writes it).
  std::vector<BYTE> silent = Filled(1804, 0);
  // This must come before the snapshot: otherwise the first use would create the default during
  // the sheet and look like something Cancel had stored.
  ASSERT_EQ(Open(&silent, DM_COPY), IDOK);
  bool stored = false;
  const std::vector<BYTE> before = GetData(printer_, u"CurDefPSDEVMODE", &stored);
  ASSERT_TRUE(stored);
  host = [&](HANDLE sheet) {
    UIDATA* ui = ContextOf(sheet);
    // The edit goes into the context's own copy of the record, so dropping the context is enough
    // to lose it.
    ui->devMode.dm.dmCopies = 7;  // a change the person then cancels
    EXPECT_TRUE(PlatSheetPress(sheet, PLATSHEET_CANCEL));
  };
  std::vector<BYTE> out = Filled(1804, 0xCD);
  EXPECT_EQ(Open(&out), IDCANCEL);
  EXPECT_EQ(out, Filled(1804, 0xCD));
  EXPECT_EQ(GetData(printer_, u"CurDefPSDEVMODE"), before);
}

TEST_F(DocumentSheetTest, OkCopiesTheRecordOutAndStoresTheDefault) {
  host = [&](HANDLE sheet) {
    UIDATA* ui = ContextOf(sheet);
    ui->devMode.dm.dmCopies = 7;
    ApplyAsPages(ui, true);
    EXPECT_TRUE(PlatSheetPress(sheet, PLATSHEET_OK));
  };
  std::vector<BYTE> out = Filled(1804, 0xCD);
  EXPECT_EQ(Open(&out), IDOK);
  EXPECT_EQ(Le16(out.data(), kDmSize), 220u);
  // The public 220 bytes and the driver's 1584 add up to the 1804 that the size query returns and
  // the stored default occupies.
  EXPECT_EQ(Le16(out.data(), kDmDriverExtra), 1584u);
  EXPECT_EQ(Le16(out.data(), kDmCopies), 7u);
  EXPECT_EQ(Le32(out.data(), kSignature1), 43u);
  bool stored = false;
  std::vector<BYTE> bytes = GetData(printer_, u"CurDefPSDEVMODE", &stored);
  ASSERT_TRUE(stored);
  ASSERT_EQ(bytes.size(), 1804u);
  EXPECT_EQ(Le16(bytes.data(), kDmCopies), 7u);
  EXPECT_EQ(Le32(bytes.data(), kSignature1), 43u);
  // The record's length is kept beside it as a four-byte value, and the two have to agree.
  std::vector<BYTE> size = GetData(printer_, u"CurDefPSDEVMODESize", &stored);
  ASSERT_EQ(size.size(), 4u);
  EXPECT_EQ(Le32(size.data(), 0), 1804u);
}

// The commit stores 7 copies and the test then plants 3 behind the sheet's back. A second save at
// the end would bring the 7 back, so reading 3 proves that none took place.
TEST_F(DocumentSheetTest, TheEndOfTheSheetDoesNotSaveAgainWhatTheApplySaved) {
  host = [&](HANDLE sheet) {
    UIDATA* ui = ContextOf(sheet);
    ui->devMode.dm.dmCopies = 7;
    ApplyAsPages(ui, true);
    // Someone else changes the stored default after the commit; the end of
    // this sheet has nothing new to save and must leave it.
    std::vector<BYTE> stored = GetData(printer_, u"CurDefPSDEVMODE");
    ASSERT_EQ(stored.size(), 1804u);
    // Changes just the low byte of the 16-bit count; the high byte is already 0 after 7 was
    // stored, so the field reads 3.
    stored[kDmCopies] = 3;
    PutData(printer_, u"CurDefPSDEVMODE", REG_BINARY, stored);
    EXPECT_TRUE(PlatSheetPress(sheet, PLATSHEET_OK));
  };
  std::vector<BYTE> out = Filled(1804, 0);
  EXPECT_EQ(Open(&out), IDOK);
  EXPECT_EQ(Le16(GetData(printer_, u"CurDefPSDEVMODE").data(), kDmCopies), 3u);
}

TEST_F(DocumentSheetTest, AChangeAfterTheApplyIsSavedAtTheEnd) {
  host = [&](HANDLE sheet) {
    UIDATA* ui = ContextOf(sheet);
    ApplyAsPages(ui, false);
    ui->devMode.dm.dmCopies = 9;
    // Clearing applied and raising saveSettings marks the context as changed again. The end of the
    // sheet then has to write the 9 both to the printer and to the caller's buffer.
    ui->applied = 0;  // as TvrPropSheet_Changed does
    ui->saveSettings = 1;
    EXPECT_TRUE(PlatSheetPress(sheet, PLATSHEET_OK));
  };
  std::vector<BYTE> out = Filled(1804, 0);
  EXPECT_EQ(Open(&out), IDOK);
  EXPECT_EQ(Le16(GetData(printer_, u"CurDefPSDEVMODE").data(), kDmCopies), 9u);
  EXPECT_EQ(Le16(out.data(), kDmCopies), 9u);
}

// The two entry points report the same failure differently: -1 from the document properties and 0
// from the advanced ones. In both cases the caller's record stays as it was.
TEST_F(DocumentSheetTest, WithoutCompstuiTheSheetCannotRun) {
  ASSERT_EQ(unlink((folder_ + "/COMPSTUI.so").c_str()), 0);
  std::vector<BYTE> out = Filled(1804, 0xCD);
  EXPECT_EQ(Open(&out), -1);
  EXPECT_EQ(DrvAdvancedDocumentProperties(nullptr, printer_, const_cast<LPWSTR>(kPrinterName), AsDm(out), nullptr),
            0);
  EXPECT_EQ(out, Filled(1804, 0xCD));
}

TEST_F(DocumentSheetTest, SilentPropertiesCopyTheRecordOut) {
  std::vector<BYTE> out = Filled(1804, 0xCD);
  // Without DM_PROMPT no sheet runs, and the call still answers IDOK with the record filled in.
  EXPECT_EQ(Open(&out, DM_COPY), IDOK);
  EXPECT_EQ(Le16(out.data(), kDmSize), 220u);
  EXPECT_EQ(Le16(out.data(), kDmCopies), 1u);
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof(header);
  header.hPrinter = printer_;
  header.pdmOut = AsDm(out);
  // With a null info pointer and mode 0 the call is a size query: 1804 comes back both as the
  // result and in cbOut.
  header.fMode = 0;
  EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1804);
  EXPECT_EQ(header.cbOut, 1804u);
}

// A compstui callback of the test's own that refuses the third page and
// keeps the context the first page carried.
struct Refusing {
  // The key and the heap are copied out because ui may not be dereferenced once the context has
  // been released; they are all the test has left to check by.
  int added = 0;
  UIDATA* ui = nullptr;
  HKEY key = nullptr;
  HANDLE heap = nullptr;
};
// Global because the callback has no parameter of the test's own to reach it through. The test
// resets it before use, or an old count would shift the refusal to another page.
Refusing gRefusing;

// Answers 0 to requests other than adding a page. For pages the count is raised first, so the
// first and second get 1 for accepted and the third gets 0 for refused.
LONG_PTR CALLBACK RefuseThirdPage(HANDLE, UINT function, LPARAM lParam1, LPARAM) {
  if (function != CPSFUNC_ADD_PROPSHEETPAGEW) return 0;
  auto* page = reinterpret_cast<PROPSHEETPAGEW*>(lParam1);
  // The first page is the moment to take the copies, as the context is certainly alive while its
  // pages are being added.
  if (gRefusing.added == 0) {
    gRefusing.ui = reinterpret_cast<UIDATA*>(page->lParam);
    gRefusing.key = gRefusing.ui->devMode.userListKey;
    gRefusing.heap = gRefusing.ui->heap;
  }
  return ++gRefusing.added == 3 ? 0 : 1;
}

TEST_F(DocumentSheetTest, ARefusedPageReleasesTheWholeContext) {
  gRefusing = Refusing{};
  const WORD refsBefore = cacheRefCount;
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof(header);
  header.hPrinter = printer_;
  header.pszPrinterName = const_cast<LPWSTR>(kPrinterName);
  header.fMode = DM_PROMPT;
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof(info);
  info.Reason = PROPSHEETUI_REASON_INIT;
  // A made-up handle will do, since RefuseThirdPage ignores its first parameter.
  info.hComPropSheet = reinterpret_cast<HANDLE>(0x5000);
  info.pfnComPropSheet = RefuseThirdPage;
  info.lParamInit = reinterpret_cast<LPARAM>(&header);
  EXPECT_EQ(DrvDocumentPropertySheets(&info, info.lParamInit), -1);
  // Exactly three: after the refusal no further page may be offered.
  EXPECT_EQ(gRefusing.added, 3);
  ASSERT_NE(gRefusing.key, nullptr);
  DWORD subKeys = 0;
  // The registry call serves as a probe here: ERROR_INVALID_HANDLE shows that the key held by the
  // context has been closed.
  EXPECT_EQ(RegQueryInfoKeyW(gRefusing.key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_INVALID_HANDLE);
  // A live heap would give a count of blocks; -1 is expected because the heap itself must be gone,
  // not merely emptied.
  EXPECT_EQ(PlatLiveHeapBlocks(gRefusing.heap), -1);
  EXPECT_EQ(cacheRefCount, refsBefore);
  // Zero keeps a later call with this info from finding the released context.
  EXPECT_EQ(info.UserData, 0u);
}

TEST_F(DocumentSheetTest, ContextsThatFailTheirCheckAreRefused) {
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof(header);
  header.hPrinter = printer_;
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof(info);
  info.lParamInit = reinterpret_cast<LPARAM>(&header);
  struct Row {
    const char* name;
    WORD reason;
    ULONG_PTR userData;
    WORD headerSize;
  };
  // A zeroed record gives a pointer that is not null but does not pass as a context, so the
  // refusal must come from looking into the record and not from a null check.
  UIDATA fake{};
  // The first three rows use an acceptable header size, so their reason or user data causes the
  // refusal. The last has a valid reason and fails on its size of 12 alone.
  const Row rows[] = {
      {"SET_RESULT without a context", PROPSHEETUI_REASON_SET_RESULT, 0, 28},
      {"DESTROY with a record that is no context", PROPSHEETUI_REASON_DESTROY,
       reinterpret_cast<ULONG_PTR>(&fake), 28},
      {"an unknown reason", 9, 0, 28},
      {"a short header", PROPSHEETUI_REASON_INIT, 0, 12},
  };
  for (const Row& row : rows) {
    info.Reason = row.reason;
    info.UserData = row.userData;
    header.cbSize = row.headerSize;
    EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), -1) << row.name;
  }
}

class DeviceSheetTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    InstallWith("");
  }
};

// The host only looks and presses nothing, so the sheet counts as cancelled: PrinterProperties
// returns FALSE and the stored DCDPrtPropOK is 0.
TEST_F(DeviceSheetTest, ThreePagesAndNoApplyButton) {
  std::vector<std::string> pages;
  PROPSHEETUI_INFO_HEADER header{};
  // The sheet would set 0 or 1 here, so a 99 left over shows that the host never ran.
  DWORD applyEnabled = 99;
  DWORD kind = 99;
  host = [&](HANDLE sheet) {
    pages = PageList(sheet);
    PlatSheetInfoHeader(sheet, &header);
    applyEnabled = ContextOf(sheet)->applyEnabled;
    kind = ContextOf(sheet)->sheetKind;
  };
  EXPECT_EQ(PrinterProperties(nullptr, printer_), FALSE);
  EXPECT_EQ(pages, (std::vector<std::string>{"306/32", "311/32", "165/0"}));
  EXPECT_EQ(header.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
  EXPECT_EQ(applyEnabled, 0u);
  EXPECT_EQ(kind, 1u);
  std::vector<BYTE> ok = GetData(printer_, u"DCDPrtPropOK");
  ASSERT_EQ(ok.size(), 4u);
  EXPECT_EQ(Le32(ok.data(), 0), 0u);
}

TEST_F(DeviceSheetTest, ThePermissionProbeLeavesNothingBehind) {
  DWORD mayChange = 99;
  host = [&](HANDLE sheet) { mayChange = ContextOf(sheet)->mayChange; };
  PrinterProperties(nullptr, printer_);
  EXPECT_EQ(mayChange, 1u);
  // Starts as true so that the check passes only if GetData itself reports the value as absent.
  bool present = true;
  GetData(printer_, u"Permission", &present);
  EXPECT_FALSE(present);
}

TEST_F(DeviceSheetTest, AWriteThatFailsTakesThePermissionAway) {
  DWORD mayChange = 99;
  host = [&](HANDLE sheet) { mayChange = ContextOf(sheet)->mayChange; };
  // Armed after SetUp, so the installation's own writes succeed, and cleared before the check. The
  // refused write must turn into mayChange 0 while the sheet still opens, since the host reads the
  // flag from it.
  PlatFailCall("SetPrinterDataW", ERROR_ACCESS_DENIED, 10, 0);
  PrinterProperties(nullptr, printer_);
  PlatClearFailures();
  EXPECT_EQ(mayChange, 0u);
}

// The counterpart of the cancelled sheet: after OK the result is TRUE, DCDPrtPropOK is 1 and the
// properties are stored as a record of 116 bytes.
TEST_F(DeviceSheetTest, OkSavesThePropertiesAndPublishesTheDirectoryValues) {
  host = [&](HANDLE sheet) {
    UIDATA* ui = ContextOf(sheet);
    ApplyAsPages(ui, true);
    EXPECT_TRUE(PlatSheetPress(sheet, PLATSHEET_OK));
  };
  EXPECT_EQ(PrinterProperties(nullptr, printer_), TRUE);
  std::vector<BYTE> ok = GetData(printer_, u"DCDPrtPropOK");
  ASSERT_EQ(ok.size(), 4u);
  EXPECT_EQ(Le32(ok.data(), 0), 1u);
  bool stored = false;
  std::vector<BYTE> properties = GetData(printer_, u"PrinterData", &stored);
  ASSERT_TRUE(stored);
  EXPECT_EQ(properties.size(), 116u);
  DWORD type = 0;
  DWORD value = 99;
  DWORD needed = 0;
  // The amount of memory depends on the device, so only the success and the type are checked, not
  // the number.
  EXPECT_EQ(GetPrinterDataExW(printer_, u"DsDriver", u"printMemory", &type, reinterpret_cast<BYTE*>(&value),
                              sizeof(value), &needed),
            DWORD(ERROR_SUCCESS));
  EXPECT_EQ(type, DWORD(REG_DWORD));
  EXPECT_EQ(GetPrinterDataExW(printer_, u"DsDriver", u"printDuplexSupported", &type,
                              reinterpret_cast<BYTE*>(&value), sizeof(value), &needed),
            DWORD(ERROR_SUCCESS));
  // The duplex flag is published as binary data, not as a DWORD, though it takes four bytes as
  // well; a reader that goes by the type has to expect that.
  EXPECT_EQ(type, DWORD(REG_BINARY));
  EXPECT_EQ(needed, 4u);
}

}  // namespace
