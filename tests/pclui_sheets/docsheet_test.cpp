// DrvDocumentPropertySheets by reason over a context built as its start
// builds it: the refusals, the info header, the save on OK (the caller's
// DEVMODE and every stored copy without the hold PIN, bytes read at their
// offsets), save failures reported, and the end of the sheet.
#include <vector>

#include "pclui/sheets/sheets.h"
#include "tests/pclui_sheets/sheetsrig.h"
#include "tests/support/spooltest.h"

namespace {

// Offset of the hold PIN from the start of the 1256-byte record, so 849 - 220 = 629 bytes into the
// driver's part. The tests look at five bytes there, four digits and the terminator.
constexpr size_t kPin = 849;

// Runs the document sheet through its reasons with one header, one info record and one output
// buffer shared by the helpers. A test calls OpenSheet, then Prepare, then edits the context or
// its option records as a user would on the pages. SetResult or Reason then triggers the save, and
// the results are read from out_, the printer's data and the per-user registry copy.
class DocSheetTest : public SheetsTest {
 protected:
  // A document header for the test printer and a compstui info record
  // whose UserData is the open context.
  void Prepare(DWORD mode) {
    header_ = {};
    header_.cbSize = sizeof header_;
    header_.hPrinter = printer_;
    header_.pszPrinterName = const_cast<LPWSTR>(u"Tvr PCL Sheet");
    header_.pdmOut = reinterpret_cast<DEVMODEW*>(out_.data());
    header_.fMode = mode;
    info_ = {};
    info_.cbSize = sizeof info_;
    info_.hComPropSheet = reinterpret_cast<HANDLE>(0x5000);
    info_.pfnComPropSheet = reinterpret_cast<PFNCOMPROPSHEET>(Record);
    info_.lParamInit = reinterpret_cast<LPARAM>(&header_);
    info_.UserData = reinterpret_cast<ULONG_PTR>(context_);
  }
  LONG Reason(WORD reason, LPARAM lParam) {
    info_.Reason = reason;
    const LONG answer = DrvDocumentPropertySheets(&info_, lParam);
    // DESTROY answered with 1 ends the context, so a test that goes on must open a new sheet and
    // call Prepare again.
    if (reason == PROPSHEETUI_REASON_DESTROY && answer == 1) context_ = nullptr;
    return answer;
  }
  LONG SetResult(LRESULT result) {
    SETRESULT_INFO set{};
    set.cbSize = sizeof set;
    set.Result = result;
    return Reason(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&set));
  }
  // A PIN typed on the page: into the hold record (type 77, PIN at 37).
  void TypePin() {
    BYTE* hold = FindRec(context_->optRecs, 77);
    ASSERT_NE(hold, nullptr);
    // Copies the terminator too. The PIN goes into the option record, not into workingDevmode, so
    // the save itself has to carry it across.
    std::memcpy(hold + 37, "4711", 5);
  }
  DOCUMENTPROPERTYHEADER header_{};
  PROPSHEETUI_INFO info_{};
  std::vector<BYTE> out_ = std::vector<BYTE>(1256, 0);
};

TEST_F(DocSheetTest, RefusalsAndTheInfoHeader) {
  ASSERT_NE(OpenSheet(1), nullptr);
  Prepare(DM_UPDATE | DM_COPY);
  EXPECT_EQ(Reason(4, 0), -1) << "an unknown reason";
  EXPECT_EQ(context_->deviceSheet, 0u);
  // From here each refusal breaks one thing and puts it back before the next, so every -1 has a
  // single cause.
  info_.lParamInit = 0;
  EXPECT_EQ(Reason(PROPSHEETUI_REASON_GET_INFO_HEADER, 0), -1) << "no header";
  info_.lParamInit = reinterpret_cast<LPARAM>(&header_);
  info_.UserData = 0;
  EXPECT_EQ(Reason(PROPSHEETUI_REASON_GET_INFO_HEADER, 0), -1) << "no context";
  info_.UserData = reinterpret_cast<ULONG_PTR>(context_);
  // A context is recognised by its self pointer leading back to itself; clearing that is enough to
  // have it refused.
  context_->self = nullptr;
  EXPECT_EQ(Reason(PROPSHEETUI_REASON_GET_INFO_HEADER, 0), -1) << "a context that is not one";
  context_->self = context_;
  PROPSHEETUI_INFO_HEADER title{};
  title.cbSize = sizeof title;
  EXPECT_EQ(Reason(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&title)), 1);
  EXPECT_EQ(title.Flags, PSUIHDRF_PROPTITLE);
  EXPECT_EQ(title.pTitle, header_.pszPrinterName);
  EXPECT_EQ(title.IconID, 64063u);
  EXPECT_EQ(DrvDocumentPropertySheets(nullptr, 0), -1) << "neither info nor header";
  header_.cbSize = 20;
  EXPECT_EQ(Reason(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&title)), -1) << "a short header";
  header_.cbSize = sizeof header_;
  HANDLE printer = header_.hPrinter;
  header_.hPrinter = nullptr;
  info_.UserData = 0;
  EXPECT_EQ(Reason(PROPSHEETUI_REASON_INIT, reinterpret_cast<LPARAM>(&header_)), -1) << "no context can be built";
  // A failed INIT leaves UserData at 0, so later reasons find no context.
  EXPECT_EQ(info_.UserData, 0u);
  header_.hPrinter = printer;
}

// A dialog DLL that cannot be loaded or does not export DialogControl fails
// the start with a message instead of opening an empty sheet.
TEST_F(DocSheetTest, MissingDialogDllOrExportFailsThePagesWithAMessage) {
  struct Missing {
    const char* name;
    const char* api;
  };
  const Missing rows[] = {{"the export", "GetProcAddress"}, {"the DLL", "LoadLibraryA"}};
  for (const Missing& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(OpenSheet(1), nullptr);
    Prepare(DM_UPDATE | DM_COPY);
    // The count runs on across rows, so each row compares against its own starting value.
    const DWORD boxes = PlatMessageBoxCount();
    PlatFailCall(row.api, ERROR_MOD_NOT_FOUND, -1, 0);
    const WORD added = AddDialogDllPages(context_, *context_->defaultDevmode, printer_, 0, &info_, 10, 1);
    PlatClearFailures();
    EXPECT_EQ(added, 0);
    EXPECT_EQ(PlatMessageBoxCount(), boxes + 1);
    // Holds in both rows: even when the DLL loads and only the export is missing, the context
    // keeps no module handle.
    EXPECT_EQ(context_->dialogDll, nullptr);
    EXPECT_EQ(info_.UserData, reinterpret_cast<ULONG_PTR>(context_)) << "UserData untouched";
  }
  // Failures are cleared by now, so the 0 comes from the page count of 0 alone.
  EXPECT_EQ(AddDialogDllPages(context_, *context_->defaultDevmode, printer_, 0, &info_, 0, 1), 0) << "no pages";
}

TEST_F(DocSheetTest, OkHandsBackAndStoresCopiesWithoutThePin) {
  ASSERT_NE(OpenSheet(1), nullptr);
  Prepare(DM_UPDATE | DM_COPY);
  TypePin();
  BYTE* copies = FindRec(context_->optRecs, 3);
  ASSERT_NE(copies, nullptr);
  // Sets the copies in the option record; the 3 must then turn up as dmCopies in the caller's, the
  // printer's and the user's record.
  copies[6] = 3;
  context_->unsavedChanges = 1;
  ASSERT_EQ(SetResult(CPSUI_OK), 1);
  EXPECT_EQ(info_.Result, static_cast<ULONG_PTR>(CPSUI_OK));
  EXPECT_EQ(context_->unsavedChanges, 0u);
  // The caller's record: dmCopies 3 at 86, no PIN at 849.
  EXPECT_EQ(WordAt(out_.data(), 86), 3);
  EXPECT_EQ(ToHex(out_.data() + kPin, 5), "0000000000");
  const std::vector<BYTE> stored = PrinterValue("CurrentDevmode");
  ASSERT_EQ(stored.size(), 1256u);
  EXPECT_EQ(WordAt(stored.data(), 86), 3);
  EXPECT_EQ(ToHex(stored.data() + kPin, 5), "0000000000");
  const std::vector<BYTE> user = UserValue(u"Tvr PCL Sheet", "CurrentDevmode");
  ASSERT_EQ(user.size(), 1256u);
  EXPECT_EQ(WordAt(user.data(), 86), 3);
  EXPECT_EQ(ToHex(user.data() + kPin, 5), "0000000000");
  // The document sheet's OK also writes the 32-byte configuration block, not just the DEVMODE
  // copies.
  EXPECT_EQ(PrinterValue("PrinterConfig").size(), 32u);
  EXPECT_EQ(PrinterValue("PrinterConfig")[0], 1);
  EXPECT_FALSE(PrinterValue("DefDrvCfgData").empty());
  // The sheet's own working record still has it.
  EXPECT_EQ(std::memcmp(context_->workingDevmode->holdPin, "4711", 5), 0);
}

// One save under a given set of rights, with at most one API made to fail; a null failApi means
// nothing fails. userCopy tells whether the per-user record must exist afterwards.
struct SaveRow {
  const char* name;
  DWORD readOnly;       // +56
  DWORD printerFolder;  // +60
  const char* failApi;
  ULONG_PTR result;
  bool userCopy;
};

TEST_F(DocSheetTest, StoreFailuresAreReported) {
  // A refused printer store counts as an error only if printerDataReadOnly is 0. In row two the
  // result is CANCEL although the per-user copy is still written; in row four the same refusal
  // gives OK and no per-user copy. Row five differs from row four only in printerFolderProcess,
  // which brings the copy back.
  const SaveRow rows[] = {
      {"every store written", 0, 0, nullptr, CPSUI_OK, true},
      {"printer data refused to a user who may write it", 0, 0, "SetPrinterDataA", CPSUI_CANCEL, true},
      {"per-user copy refused", 0, 0, "RegSetValueExA", CPSUI_CANCEL, false},
      {"printer data refused to a user who may not write it: the per-user copy is skipped", 1, 0,
       "SetPrinterDataA", CPSUI_OK, false},
      {"in the printer folder the per-user copy is made even so", 1, 1, "SetPrinterDataA", CPSUI_OK, true},
  };
  for (const SaveRow& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(OpenSheet(1), nullptr);
    Prepare(DM_UPDATE | DM_COPY);
    context_->printerDataReadOnly = row.readOnly;
    context_->printerFolderProcess = row.printerFolder;
    // Starts at 1 so that a failed save has to reset it to 0, while a successful one leaves it at
    // 1.
    context_->sheetResult = 1;
    if (row.failApi != nullptr) PlatFailCall(row.failApi, ERROR_ACCESS_DENIED, -1, 0);
    ASSERT_EQ(SetResult(CPSUI_OK), 1);
    PlatClearFailures();
    EXPECT_EQ(info_.Result, row.result);
    EXPECT_EQ(context_->sheetResult, row.result == CPSUI_OK ? 1u : 0u);
    EXPECT_EQ(UserValue(u"Tvr PCL Sheet", "CurrentDevmode").size(), row.userCopy ? 1256u : 0u);
    // Clears the per-user copy between rows. Without this, row three, which expects none, would
    // find the 1256 bytes left by row two.
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Torvane");
  }
}

TEST_F(DocSheetTest, CancelStoresNothingButSwEnableAndApplyThenCancelStoresAtTheEnd) {
  ASSERT_NE(OpenSheet(1), nullptr);
  Prepare(DM_UPDATE | DM_COPY);
  // Both values are deleted first, so whatever is present at the end was written by this sheet.
  DeletePrinterDataA(printer_, "CurrentDevmode");
  DeletePrinterDataA(printer_, "SWEnable");
  context_->workingDevmode->statusWindow = 1;
  ASSERT_EQ(SetResult(CPSUI_CANCEL), 1);
  EXPECT_EQ(info_.Result, static_cast<ULONG_PTR>(CPSUI_CANCEL));
  ASSERT_EQ(Reason(PROPSHEETUI_REASON_DESTROY, 0), 1);
  EXPECT_TRUE(PrinterValue("CurrentDevmode").empty());
  // The status window choice is stored as a single byte even though the sheet was cancelled.
  EXPECT_EQ(PrinterValue("SWEnable"), std::vector<BYTE>{1});
  ASSERT_FALSE(calls_.empty());
  // The last call made to the property sheet host reports the outcome: 0 here, 1 after the save at
  // the end of the second sheet.
  EXPECT_EQ(calls_.back().function, static_cast<UINT>(CPSFUNC_SET_RESULT));
  EXPECT_EQ(calls_.back().second, 0);

  ASSERT_NE(OpenSheet(1), nullptr);
  Prepare(DM_UPDATE | DM_COPY);
  DeletePrinterDataA(printer_, "CurrentDevmode");
  TypePin();
  // Sets up the state of Apply followed by Cancel: changes still unsaved, sheetResult already 1,
  // and CANCEL as the result. DESTROY then does the save and turns the result into OK.
  context_->unsavedChanges = 1;
  context_->sheetResult = 1;
  info_.Result = CPSUI_CANCEL;
  ASSERT_EQ(Reason(PROPSHEETUI_REASON_DESTROY, 0), 1);
  EXPECT_EQ(info_.Result, static_cast<ULONG_PTR>(CPSUI_OK)) << "saved at the end: the caller hears OK";
  const std::vector<BYTE> stored = PrinterValue("CurrentDevmode");
  ASSERT_EQ(stored.size(), 1256u);
  EXPECT_EQ(ToHex(stored.data() + kPin, 5), "0000000000");
  // The late save strips the PIN just as OK does, from the stored record and from the caller's
  // buffer.
  EXPECT_EQ(ToHex(out_.data() + kPin, 5), "0000000000");
  EXPECT_EQ(calls_.back().second, 1);
}

TEST_F(DocSheetTest, OkWithoutUpdateOrCopyStoresNothing) {
  ASSERT_NE(OpenSheet(1), nullptr);
  // DM_PROMPT alone asks for neither an update nor a copy, so OK succeeds with nothing to write.
  Prepare(DM_PROMPT);
  DeletePrinterDataA(printer_, "CurrentDevmode");
  ASSERT_EQ(SetResult(CPSUI_OK), 1);
  EXPECT_EQ(info_.Result, static_cast<ULONG_PTR>(CPSUI_OK));
  EXPECT_TRUE(PrinterValue("CurrentDevmode").empty());
  // The first word is the first character of dmDeviceName; it is still the 0 the buffer started
  // with, so no record was copied out.
  EXPECT_EQ(WordAt(out_.data(), 0), 0);
}

}  // namespace
