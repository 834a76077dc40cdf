// Tests of the apply protocol and the change notice: a sheet commits once
// its last page has seen PSN_APPLY, and again after the next full cycle;
// the device sheet publishes its directory-service values.
#include <cstring>
#include <string>

#include "psui/pages/dlgutil.h"
#include "sheettest.h"

namespace {

// Drives SaveDialogInfo and the change functions on a context built from the fixture's printer,
// with the sheet's callback replaced by a stub. SetUp stores CountSetResult in comPropSheet, so a
// commit shows as a CPSFUNC_SET_RESULT call whose arguments land in the global gCalls. The stub
// has no access to the test object, which is why the record is global and why SetUp must reset it
// before each test. Further tests read the record's bytes, the printer's DsDriver values and the
// names found for PPD keywords.
struct Calls {
  int setResults = 0;
  LPARAM handle = 0;
  LPARAM result = -1;
};
Calls gCalls;

LONG_PTR CALLBACK CountSetResult(HANDLE, UINT function, LPARAM lParam1, LPARAM lParam2) {
  if (function == CPSFUNC_SET_RESULT) {
    ++gCalls.setResults;
    gCalls.handle = lParam1;
    gCalls.result = lParam2;
  }
  return 1;
}

class ApplyTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    InstallWith("");
    ui_ = FillUiData(printer_, nullptr);
    ASSERT_NE(ui_, nullptr);
    gCalls = Calls{};
    // The stub ignores its first argument, so the made-up handle is never used as a real sheet.
    ui_->comPropSheet = reinterpret_cast<PVOID>(CountSetResult);
    ui_->comPropSheetHandle = reinterpret_cast<HANDLE>(0x7000);
  }
  void TearDown() override {
    DestroyUiData(ui_);
    SheetTest::TearDown();
  }
  UIDATA* ui_ = nullptr;
};

TEST_F(ApplyTest, TheLastOfThreePagesCommitsEachCycle) {
  ui_->pageCount = 3;
  // In cycle 1 two calls leave setResults at 0 and the third raises it to 1. The second cycle
  // needs three calls again, which holds only if pagesApplied went back to 0 at the commit.
  for (int cycle = 1; cycle <= 2; ++cycle) {
    EXPECT_EQ(SaveDialogInfo(nullptr, ui_), 0);
    EXPECT_EQ(SaveDialogInfo(nullptr, ui_), 0);
    EXPECT_EQ(gCalls.setResults, cycle - 1);
    EXPECT_EQ(SaveDialogInfo(nullptr, ui_), 0);
    EXPECT_EQ(gCalls.setResults, cycle);
    EXPECT_EQ(ui_->pagesApplied, 0);
    EXPECT_EQ(ui_->applied, 1u);
  }
  EXPECT_EQ(gCalls.handle, 0x7001);
  EXPECT_EQ(gCalls.result, CPSUI_OK);
}

TEST_F(ApplyTest, AChangeClearsTheProfileAndTheApply) {
  ui_->applied = 1;
  ui_->devMode.profileMark = 5;
  memset(ui_->devMode.profileId, 0xAB, 16);
  ui_->devMode.profileCrc = 77;
  // This variant withdraws the apply but keeps the profile mark at 5. The flag is set again
  // afterwards so that the second function has something to clear.
  TvrPropSheet_Changed_No_RstPrPf(nullptr, ui_);
  EXPECT_EQ(ui_->applied, 0u);
  EXPECT_EQ(ui_->devMode.profileMark, 5u);
  ui_->applied = 1;
  TvrPropSheet_Changed(nullptr, ui_);
  EXPECT_EQ(ui_->applied, 0u);
  const BYTE* record = reinterpret_cast<const BYTE*>(&ui_->devMode);
  // The mark and the 16 bytes of 0xAB must read as zero, while the CRC directly behind them at
  // 1740 keeps its 77.
  for (size_t at = 1720; at < 1740; ++at) EXPECT_EQ(record[at], 0) << at;
  EXPECT_EQ(Le32(record, 1740), 77u);
}

TEST_F(ApplyTest, TheDeviceSheetPublishesItsDirectoryValues) {
  ui_->sheetKind = UIDATA_DEVICE_SHEET;
  // With one page, a single SaveDialogInfo call completes the cycle.
  ui_->pageCount = 1;
  EXPECT_EQ(SaveDialogInfo(nullptr, ui_), 0);
  for (const char16_t* name : {u"printDuplexSupported", u"printMemory", u"printStaplingSupported"}) {
    DWORD type = 0;
    BYTE value[4] = {};
    DWORD needed = 0;
    EXPECT_EQ(GetPrinterDataExW(printer_, u"DsDriver", name, &type, value, 4, &needed), DWORD(ERROR_SUCCESS))
        << Narrow(name);
    EXPECT_EQ(needed, 4u);
  }
  // The fixture has no StapleLocation feature.
  DWORD type = 0;
  // The nines make sure that a read which stores nothing cannot pass for the expected value 0.
  BYTE value[4] = {9, 9, 9, 9};
  DWORD needed = 0;
  GetPrinterDataExW(printer_, u"DsDriver", u"printStaplingSupported", &type, value, 4, &needed);
  EXPECT_EQ(Le32(value, 0), 0u);
}

TEST_F(ApplyTest, FeatureNames) {
  WCHAR name[64] = {};
  EXPECT_TRUE(GetFeatureString(ui_, "MediaType", name));
  EXPECT_FALSE(name[0] == 0);
  EXPECT_FALSE(GetFeatureString(ui_, "NoSuchFeature", name));
  // MediaType is found as a feature but not as an option, so the two lookups search different
  // names. Option1 answers its display text, not its keyword.
  EXPECT_FALSE(GetOptionString(ui_, "MediaType", name));
  EXPECT_TRUE(GetOptionString(ui_, "Option1", name));
  EXPECT_EQ(std::u16string(name), u"Duplex Unit");
}

}  // namespace
