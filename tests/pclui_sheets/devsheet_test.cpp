// DrvDevicePropertySheets by reason, and the device save: the printer-scope
// fields of the sheet go into the stored settings' configuration block, the
// stored "CurrentDevmode" itself is not rewritten.
#include <vector>

#include "pclui/model/store/drvcfgstore.h"
#include "pclui/sheets/sheets.h"
#include "tests/pclui_sheets/sheetsrig.h"

namespace {

// Drives the device sheet's entry point one reason at a time and checks both its answers and the
// values a save leaves in the printer's data. A test opens a sheet with OpenSheet, then calls
// Prepare, which copies the resulting printer_ and context_ into the records passed to the entry
// point. Reason then sends a single reason through those shared records, so a change to header_,
// info_ or context_ between calls reaches the next one. SET_RESULT has to come before DESTROY,
// because a successful DESTROY ends the use of context_.
class DevSheetTest : public SheetsTest {
 protected:
  void Prepare() {
    header_ = {};
    header_.cbSize = sizeof header_;
    header_.hPrinter = printer_;
    header_.pszPrinterName = const_cast<LPWSTR>(u"Tvr PCL Sheet");
    info_ = {};
    info_.cbSize = sizeof info_;
    info_.hComPropSheet = reinterpret_cast<HANDLE>(0x5000);
    info_.pfnComPropSheet = reinterpret_cast<PFNCOMPROPSHEET>(Record);
    // Points at the member itself, so a test can alter header_ later without calling Prepare
    // again.
    info_.lParamInit = reinterpret_cast<LPARAM>(&header_);
    info_.UserData = reinterpret_cast<ULONG_PTR>(context_);
  }
  LONG Reason(WORD reason, LPARAM lParam) {
    info_.Reason = reason;
    const LONG answer = DrvDevicePropertySheets(&info_, lParam);
    // Only a DESTROY answered with 1 ends the context; after a refusal the pointer stays for
    // further use.
    if (reason == PROPSHEETUI_REASON_DESTROY && answer == 1) context_ = nullptr;
    return answer;
  }
  DEVICEPROPERTYHEADER header_{};
  PROPSHEETUI_INFO info_{};
};

TEST_F(DevSheetTest, ReasonsOfTheDeviceSheet) {
  EXPECT_EQ(DrvDevicePropertySheets(nullptr, 0), -1);
  ASSERT_NE(OpenSheet(1), nullptr);
  Prepare();
  header_.cbSize = 4;
  EXPECT_EQ(Reason(PROPSHEETUI_REASON_GET_INFO_HEADER, 0), -1) << "a header shorter than its kind";
  header_.cbSize = sizeof header_;
  EXPECT_EQ(Reason(7, 0), -1);
  // The context is marked as a device sheet's although both calls so far were refused; the
  // document sheet's test expects 0 at the same point.
  EXPECT_EQ(context_->deviceSheet, 1u);
  PROPSHEETUI_INFO_HEADER title{};
  EXPECT_EQ(Reason(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&title)), 1);
  // Compares pointers, not text: the title is the header's own string, which must therefore
  // outlive its use.
  EXPECT_EQ(title.pTitle, header_.pszPrinterName);
  EXPECT_EQ(title.Flags, PSUIHDRF_PROPTITLE);
  header_.hPrinter = nullptr;
  info_.UserData = 0;
  EXPECT_EQ(Reason(PROPSHEETUI_REASON_INIT, 0), -1) << "no context can be built";
  info_.lParamInit = 0;
  EXPECT_EQ(Reason(PROPSHEETUI_REASON_INIT, 0), -1) << "no header";
}

TEST_F(DevSheetTest, OkStoresTheConfigurationAndNoCurrentDevmode) {
  ASSERT_NE(OpenSheet(1), nullptr);
  Prepare();
  const std::vector<BYTE> before = PrinterValue("CurrentDevmode");
  // Removed first, so that finding the value after OK proves the save wrote it.
  DeletePrinterDataA(printer_, "DefDrvCfgData");
  // Gives each of the seven values its own repeated digit, 0x11111111 up to 0x77777777, so a
  // swapped or dropped one shows in the dump below.
  for (int i = 0; i < 7; ++i) context_->installedConfig[i] = 0x11111111u * static_cast<DWORD>(i + 1);
  std::memcpy(context_->workingDevmode->holdPin, "9999", 5);
  SETRESULT_INFO set{};
  set.Result = CPSUI_OK;
  context_->unsavedChanges = 1;
  ASSERT_EQ(Reason(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&set)), 1);
  EXPECT_EQ(info_.Result, static_cast<ULONG_PTR>(CPSUI_OK));
  EXPECT_EQ(context_->unsavedChanges, 0u);
  // Eight DWORDs, 4 + 7 * 4 = 32 bytes: a leading 1, low byte first, then the seven values in
  // index order.
  EXPECT_EQ(ToHex(PrinterValue("PrinterConfig").data(), 32),
            "01000000" "11111111" "22222222" "33333333" "44444444" "55555555" "66666666" "77777777");
  EXPECT_FALSE(PrinterValue("DefDrvCfgData").empty());
  EXPECT_EQ(PrinterValue("CurrentDevmode"), before);
  context_->sheetResult = 1;
  ASSERT_EQ(Reason(PROPSHEETUI_REASON_DESTROY, 0), 1);
  EXPECT_EQ(PrinterValue("DCDPrtPropOK"), (std::vector<BYTE>{1, 0, 0, 0}));
}

TEST_F(DevSheetTest, ARefusedStoreIsReportedAndCancelledSheetsSayNotOk) {
  ASSERT_NE(OpenSheet(1), nullptr);
  Prepare();
  SETRESULT_INFO set{};
  set.Result = CPSUI_OK;
  // Preset to 1, so the 0 expected below can only come from the failed save.
  context_->sheetResult = 1;
  PlatFailCall("SetPrinterDataA", ERROR_ACCESS_DENIED, -1, 0);
  // The answer is still 1 when the store is refused; the failure shows only in info_.Result.
  ASSERT_EQ(Reason(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&set)), 1);
  PlatClearFailures();
  EXPECT_EQ(info_.Result, static_cast<ULONG_PTR>(CPSUI_CANCEL));
  EXPECT_EQ(context_->sheetResult, 0u);
  ASSERT_EQ(Reason(PROPSHEETUI_REASON_DESTROY, 0), 1);
  EXPECT_EQ(PrinterValue("DCDPrtPropOK"), (std::vector<BYTE>{0, 0, 0, 0}));
}

TEST_F(DevSheetTest, SaveDeviceSheetSettingsKeepsTheStoredDocumentSettings) {
  ASSERT_NE(OpenSheet(1), nullptr);
  // The stored record says 5 copies; the working one 2 copies and 64 MB.
  std::vector<BYTE> stored = PrinterValue("CurrentDevmode");
  ASSERT_EQ(stored.size(), 1256u);
  // Byte 86 is the low byte of dmCopies.
  stored[86] = 5;
  ASSERT_EQ(SetPrinterDataA(printer_, "CurrentDevmode", REG_BINARY, stored.data(), 1256), 0u);
  context_->workingDevmode->dmPublic.dmCopies = 2;
  context_->workingDevmode->installedMemory = 64;
  DeletePrinterDataA(printer_, "DefDrvCfgData");
  EXPECT_TRUE(SaveDeviceSheetSettings(context_));
  PCLDEVMODE* read = reinterpret_cast<PCLDEVMODE*>(GlobalAlloc(GPTR, 1257));
  // Starts from the defaults, so the 5 copies and 64 MB expected below have to come from the
  // stored settings: copies from "CurrentDevmode", memory from the working record.
  std::memcpy(read, context_->defaultDevmode, 1256);
  ASSERT_TRUE(LoadDefDrvCfgData(context_->printerNameA, "DefDrvCfgData", read, printer_, FALSE, TRUE));
  EXPECT_EQ(read->dmPublic.dmCopies, 5);
  EXPECT_EQ(read->installedMemory, 64);
  GlobalFree(read);
}

}  // namespace
