// The page protocol: the combo-box read into a record, the commit of the
// document sheet once every created page applied, the device sheet's
// directory-service values and republish, and the refresh binding.
#include "pcldlg/pageproto.h"

#include <gtest/gtest.h>

#include "byteorder.h"
#include "sheetrig.h"
#include "tvrtest.h"
#include "win/compstui.h"
#include "win/controls.h"
#include "win/prsht.h"
#include "win/spooler.h"

namespace {

class PageProtocolTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    // The counters and the last block in Services() are shared by the tests, and the expectations
    // below use absolute counts.
    ResetServices();
  }
};

TEST_F(PageProtocolTest, StoreComboSelection) {
  HWND page = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  // For a child window the menu argument is its control id, here the 300 that StoreComboSelection
  // looks up.
  HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 80, 80, page,
                               reinterpret_cast<HMENU>(300), nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  struct Row {
    const char* name;
    std::vector<WORD> items;
    int selected;  // -1: none
    // The number of bytes to store: 1 writes the low byte only, 2 the whole word, low byte first.
    WORD width;
    BYTE before[2];
    BYTE after[2];
    int selectedAfter;
  };
  // In the second row item 1 carries 0x0105, but a width of 1 stores just 0x05 and leaves 0x77 in
  // place. In the third, nothing is selected, so item 0 is both selected and read, giving 9. Item
  // data 0xFFFF marks an entry without a value.
  const Row rows[] = {
      {"word value", {3, 0x0105}, 1, 2, {3, 0}, {0x05, 0x01}, 1},
      {"byte value keeps the high byte", {3, 0x0105}, 1, 1, {3, 0x77}, {0x05, 0x77}, 1},
      {"no selection reads the first item", {9, 4}, -1, 2, {4, 0}, {9, 0}, 0},
      {"item data -1 changes nothing", {0xFFFF}, 0, 2, {2, 0}, {2, 0}, 0},
      {"same value changes nothing", {6}, 0, 2, {6, 0}, {6, 0}, 0},
  };
  for (const Row& row : rows) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (WORD data : row.items) {
      const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
      SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
    }
    // An index of -1 clears the selection.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(row.selected), 0);
    BYTE value[2] = {row.before[0], row.before[1]};
    StoreComboSelection(page, 300, value, row.width);
    EXPECT_EQ(value[0], row.after[0]) << row.name;
    EXPECT_EQ(value[1], row.after[1]) << row.name;
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), row.selectedAfter) << row.name;
  }
  DestroyWindow(page);
}

TEST_F(PageProtocolTest, DocumentCommitWaitsForEveryCreatedPage) {
  SheetRig rig({RangeRecord(53, 1, 0), RangeRecord(57, 2, 2)});
  // Three pages count as created, so the first two calls only raise documentApplies; the third
  // copies the block, calls the services once and sets the count back to 0.
  rig.context.documentPages = 3;
  rig.context.installedConfig[5] = 0x00030007;
  // A record's value is a little-endian word at byte 6. Writing it after the rig is built changes
  // the current block alone, so the applied block still holds 2.
  Put16Le(const_cast<BYTE*>(rig.Current(57)) + 6, 5);
  CommitDocumentSheet(&rig.context);
  CommitDocumentSheet(&rig.context);
  EXPECT_EQ(Services().applies, 0);
  EXPECT_EQ(rig.Applied(57)[6], 2);  // not yet copied
  CommitDocumentSheet(&rig.context);
  EXPECT_EQ(Services().applies, 1);
  EXPECT_EQ(rig.context.documentApplies, 0);
  EXPECT_EQ(rig.Applied(57)[6], 5);
  // The configuration entries are copied in the same commit as the option block.
  EXPECT_EQ(rig.context.appliedConfig[5], 0x00030007u);
  ASSERT_EQ(Services().appliedBlock.size(), rig.current.size());
  EXPECT_EQ(Services().appliedBlock[14 + 6], 5);  // type 57 follows the 14-byte type 53
  for (int i = 0; i < 3; ++i) CommitDocumentSheet(&rig.context);
  EXPECT_EQ(Services().applies, 2);  // every further Apply commits again
}

TEST_F(PageProtocolTest, CommitWithoutVjkew2daStillCopies) {
  SheetRig rig({RangeRecord(57, 2, 2)});
  // Without the module there is no apply or refresh procedure to find, but the copy and the reset
  // of the count must not depend on that.
  rig.context.pclUiModule = nullptr;
  rig.context.documentPages = 1;
  Put16Le(const_cast<BYTE*>(rig.Current(57)) + 6, 4);
  CommitDocumentSheet(&rig.context);
  EXPECT_EQ(rig.Applied(57)[6], 4);
  EXPECT_EQ(rig.context.documentApplies, 0);
  EXPECT_EQ(CallRefreshProc(&rig.context), 0);
  // The test program's own module now supplies the procedures, and the calls are counted in
  // Services().
  rig.context.pclUiModule = GetModuleHandleW(nullptr);
  EXPECT_EQ(CallRefreshProc(&rig.context), 1);
  EXPECT_EQ(Services().refreshes, 1);
}

class DeviceCommitTest : public PageProtocolTest {
 protected:
  void SetUp() override {
    PageProtocolTest::SetUp();
    // The published values live in the printer's own data, so this fixture needs an installed
    // printer and an open handle.
    printer_ = InstallPrinterOf(u"Torvane DS", u"Torvane TL 2400 XL", u"VJKEW2DD.DLL", u"VJKEW2DA.DLL",
                                u"VJKEW2DA.DLL");
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at its assertion, with the handle still null.
    if (printer_ != nullptr) ClosePrinter(printer_);
    PageProtocolTest::TearDown();
  }
  // The 4 bytes of "DsDriver" value `name`, empty when absent.
  std::vector<BYTE> DsValue(const char16_t* name, DWORD* type) {
    BYTE bytes[16] = {};
    DWORD needed = 0;
    // On failure `type` keeps its old value, so callers look at it only when bytes came back.
    if (GetPrinterDataExW(printer_, u"DsDriver", name, type, bytes, sizeof bytes, &needed) != ERROR_SUCCESS)
      return {};
    return std::vector<BYTE>(bytes, bytes + needed);
  }
  HANDLE printer_ = nullptr;
};

TEST_F(DeviceCommitTest, PublishesWhatChanged) {
  struct Row {
    const char* name;
    WORD outputs, duplex, memory;  // new values (applied: 0x10, 0, 64)
    WORD caps;
    std::vector<BYTE> stapling, duplexValue, memoryValue;
  };
  // Memory is published in kilobytes as a little-endian DWORD: 256 * 1024 = 0x00040000, bytes 00
  // 00 04 00. An empty vector means the value must not be written at all, which differs from four
  // zero bytes: the mailbox row changes the outputs and so publishes stapling as false.
  const Row rows[] = {
      {"nothing changed", 0x10, 0, 64, 0x10, {}, {}, {}},
      {"256 MB newly chosen", 0x10, 0, 256, 0x10, {}, {}, {0x00, 0x00, 0x04, 0x00}},
      {"stapling finisher installed", 0x20, 0, 64, 0x10, {1, 0, 0, 0}, {}, {}},
      {"mailbox without stapler caps", 0x0800, 0, 64, 0, {0, 0, 0, 0}, {}, {}},
      {"duplex unit and memory", 0x10, 1, 128, 0x10, {}, {1, 0, 0, 0}, {0x00, 0x00, 0x02, 0x00}},
  };
  for (const Row& row : rows) {
    // Values left by the row before would look like values published by this one.
    DeletePrinterKeyW(printer_, u"DsDriver");
    PlatClearFailures();
    SheetRig rig({RangeRecord(20, 64, 64), RangeRecord(23, 0, 0), RangeRecord(81, row.caps, 0),
                  RangeRecord(82, 0x10, 0x10)});
    rig.context.printer = printer_;
    // With a single page created, one call is enough to commit.
    rig.context.devicePages = 1;
    rig.context.documentSheetStarted = 0;
    // The rig starts with equal current and applied blocks, and these three writes make the
    // difference that the commit looks for. A value equal to the applied one publishes nothing.
    Put16Le(const_cast<BYTE*>(rig.Current(82)) + 6, row.outputs);
    Put16Le(const_cast<BYTE*>(rig.Current(23)) + 6, row.duplex);
    Put16Le(const_cast<BYTE*>(rig.Current(20)) + 6, row.memory);
    // The call count runs on across rows, so only its growth is compared.
    const int setPrinterBefore = PlatCallCount("SetPrinterW");
    CommitDeviceSheet(&rig.context);
    EXPECT_EQ(Services().applies > 0, true) << row.name;
    DWORD type = 0;
    EXPECT_EQ(DsValue(u"printStaplingSupported", &type), row.stapling) << row.name;
    if (!row.stapling.empty()) {
      EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY)) << row.name;
    }
    EXPECT_EQ(DsValue(u"printDuplexSupported", &type), row.duplexValue) << row.name;
    EXPECT_EQ(DsValue(u"printMemory", &type), row.memoryValue) << row.name;
    if (!row.memoryValue.empty()) {
      EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << row.name;
    }
    // SetPrinterW is the republish. It comes once however many values changed: the last row writes
    // two values and still expects one call.
    const bool published = !row.stapling.empty() || !row.duplexValue.empty() || !row.memoryValue.empty();
    EXPECT_EQ(PlatCallCount("SetPrinterW") - setPrinterBefore, published ? 1 : 0) << row.name;
    EXPECT_EQ(rig.context.deviceApplies, 0) << row.name;
    EXPECT_EQ(rig.Applied(20)[6], rig.Current(20)[6]) << row.name;
  }
}

// The device sheet's three pages each apply; the directory service hears of
// the change once per Apply, and an Apply without a change of what it
// publishes writes nothing.
TEST_F(DeviceCommitTest, OneRepublishPerApplyOfTheSheet) {
  HMODULE dll = LoadDialogDll();
  ASSERT_NE(dll, nullptr);
  SheetRig rig({RangeRecord(20, 64, 64), RangeRecord(23, 0, 0), RangeRecord(81, 0x10, 0), RangeRecord(82, 0, 0)});
  rig.context.printer = printer_;
  rig.context.documentSheetStarted = 0;
  RunSheet(dll, rig, AllTemplates(), 3, [&](HANDLE sheet) {
    ASSERT_EQ(PlatSheetPageCount(sheet), 3u);
    // A page is created when it is first shown, so all three must be visited before each of them
    // takes part in Apply.
    for (DWORD i = 1; i < 3; ++i) ASSERT_TRUE(PlatSheetActivate(sheet, i));
    EXPECT_EQ(rig.context.devicePages, 3);
    Put16Le(const_cast<BYTE*>(rig.Current(20)) + 6, 256);
    const int before = PlatCallCount("SetPrinterW");
    // The memory value was written straight into the block, so no control told the sheet of a
    // change; this message enables the Apply button.
    SendMessageW(GetParent(PlatSheetPageWindow(sheet, 0)), PSM_CHANGED,
                 reinterpret_cast<WPARAM>(PlatSheetPageWindow(sheet, 0)), 0);
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_APPLY));
    // Three pages applied, but only the last of them completes the commit.
    EXPECT_EQ(Services().applies, 1);
    EXPECT_EQ(PlatCallCount("SetPrinterW") - before, 1);
    DWORD type = 0;
    EXPECT_EQ(DsValue(u"printMemory", &type), (std::vector<BYTE>{0x00, 0x00, 0x04, 0x00}));
    // OK commits the device sheet again; nothing it publishes changed since.
    ASSERT_TRUE(PlatSheetPress(sheet, PLATSHEET_OK));
    EXPECT_EQ(Services().applies, 2);
    EXPECT_EQ(PlatCallCount("SetPrinterW") - before, 1);
  });
  // OK after Apply keeps the result that marks the sheet as changed.
  EXPECT_EQ(rig.context.sheetResult, 1u);
  FreeLibrary(dll);
}

}  // namespace
