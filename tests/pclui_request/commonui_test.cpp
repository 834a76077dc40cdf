// The binding of the engine to a sheet, and a printing-preferences sheet
// run through the stand-in engine: the engine takes the sheet, sets a value
// through the handler, saves, and the stored settings carry it.
#include <fstream>
#include <string>
#include <vector>

#include "common/procaddr.h"
#include "tests/pclui_request/requestrig.h"
#include "tests/support/driverfolder.h"
#include "tests/support/enginerig.h"
#include "win/plat.h"

namespace {

// Runs sheets through the driver's own entry points. The same info_ has to serve every reason of
// one sheet, because the start leaves the sheet's data in its UserData and the later SET_RESULT
// and DESTROY calls find it there.
class CommonUiTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    OpenModel(1);
  }
  // Has to run before the engine is loaded, since without its tree the engine yields no object.
  // The stream is a temporary, so the file is flushed and closed by the end of the statement.
  void WriteTree(const char* name, const std::string& tree) {
    std::ofstream(std::string(PlatStateDir()) + "/" + name, std::ios::binary) << tree;
  }
  // The engine's call lines.
  std::string Calls() { return ReadStateFile("VJKEW2UI.txt"); }
  std::u16string EnginePath() { return DriverFileW("VJKEW2UI.DLL"); }
  // Starts the printing-preferences sheet of the test printer as compstui
  // does (reason INIT); the entry point's answer.
  LONG StartDocumentSheet() {
    // Both structures are cleared first, so nothing is left over from an earlier start, UserData
    // included.
    header_ = {};
    header_.cbSize = sizeof header_;
    header_.hPrinter = printer_;
    header_.pszPrinterName = const_cast<LPWSTR>(u"Tvr PCL Sheet");
    // With DM_COPY the sheet hands its settings back through this buffer, which is why a test can
    // read the copies from out_ after the OK.
    header_.pdmOut = reinterpret_cast<DEVMODEW*>(out_.data());
    header_.fMode = DM_UPDATE | DM_COPY;
    info_ = {};
    info_.cbSize = sizeof info_;
    info_.hComPropSheet = reinterpret_cast<HANDLE>(0x5000);
    info_.pfnComPropSheet = reinterpret_cast<PFNCOMPROPSHEET>(Record);
    info_.lParamInit = reinterpret_cast<LPARAM>(&header_);
    info_.Reason = PROPSHEETUI_REASON_INIT;
    return DrvDocumentPropertySheets(&info_, reinterpret_cast<LPARAM>(&header_));
  }
  DOCUMENTPROPERTYHEADER header_{};
  PROPSHEETUI_INFO info_{};
  // As long as the stored CurrentDevmode value, whose size the document sheet test checks as 1256
  // bytes.
  std::vector<BYTE> out_ = std::vector<BYTE>(1256, 0);
};

// Each way of failing to get an engine ends in a plain null, and the other calls accept that null:
// unloading it does nothing harmful and both sheet calls answer FALSE.
TEST_F(CommonUiTest, NoEngineWithoutItsDllExportOrObject) {
  EXPECT_EQ(LoadCommonUI(nullptr), nullptr);
  EXPECT_EQ(LoadCommonUI(DriverFileW("NOSUCHUI.DLL").c_str()), nullptr);
  // The DLL is there but has no tree: no object, so no engine. The PCL
  // engine does not read the PostScript engine's tree.
  WriteTree("VJKEW1UI.tree", kBaseTree);
  EXPECT_EQ(LoadCommonUI(EnginePath().c_str()), nullptr);
  // A module without "getDevIC".
  EXPECT_EQ(LoadCommonUI(DriverFileW("VJKEW2DL.DLL").c_str()), nullptr);
  UnloadCommonUI(nullptr);
  EXPECT_FALSE(UIDocumentPropertySheets(nullptr, context_, nullptr, 0));
  EXPECT_FALSE(UIDevicePropertySheets(nullptr, context_, nullptr, 0));
}

// Follows one engine record from load to release. The log at the end proves the order and that the
// handler is registered a single time, although three sheet calls are made.
TEST_F(CommonUiTest, RecordHandlerOnceAndRelease) {
  WriteTree("VJKEW2UI.tree", kBaseTree);
  auto* record = static_cast<PCLCOMMONUI*>(LoadCommonUI(EnginePath().c_str()));
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record->module, nullptr);
  EXPECT_NE(record->devic, nullptr);
  // Loading alone does not register the request handler. The first sheet call does, and sets
  // kCommonUiHandlerSet so that later calls skip it.
  EXPECT_EQ(record->flags, 0u);
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.Reason = PROPSHEETUI_REASON_INIT;
  EXPECT_TRUE(UIDocumentPropertySheets(record, context_, &info, 0));
  EXPECT_EQ(record->flags, kCommonUiHandlerSet);
  info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  EXPECT_TRUE(UIDevicePropertySheets(record, context_, &info, 0));
  EXPECT_FALSE(UIDocumentPropertySheets(record, context_, nullptr, 0)) << "the engine refuses a missing info";
  // The engine's requests now reach this context.
  auto latest = GetProcAs<LPVOID (*)()>(record->module, "TvrUiEngineLatest");
  // These pointers lead into the loaded module, so they may be used only until UnloadCommonUI.
  auto send = GetProcAs<HRESULT (*)(LPVOID, LONG, DWORD, LPCWSTR)>(record->module, "TvrUiEngineRequest");
  ASSERT_NE(latest, nullptr);
  ASSERT_NE(send, nullptr);
  EXPECT_EQ(send(latest(), 1, UIREQ_GET, u"\\Info"), 0);
  UnloadCommonUI(record);
  // The number after a sheet call is the reason it was given: 0 for INIT, 1 for GET_INFO_HEADER,
  // and (null) for the call without an info. Release is there because the log is read after the
  // unload.
  EXPECT_EQ(Calls(), "getDevIC\nSetRequestCallback\nDocumentSheets\t0\nDeviceSheets\t1\nDocumentSheets\t(null)\nRelease\n");
}

TEST_F(CommonUiTest, DocumentSheetThroughTheEngine) {
  WriteTree("VJKEW2UI.tree",
            "DeviceContext\n"
            "  SettingsChanged: bool 0\n"
            "Copies: short 1\n"
            "Save: bool 0\n");
  ASSERT_EQ(StartDocumentSheet(), 1) << Calls();
  auto* sheet = reinterpret_cast<PCLUIDATA*>(info_.UserData);
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->engine, nullptr) << "the engine beside the DLL takes the sheet";
  EXPECT_EQ(sheet->dialogDll, nullptr) << "no native pages";

  // The module is taken from the sheet's own engine record, so the exports act on the engine
  // object this sheet created and not on another one.
  HMODULE engine = static_cast<PCLCOMMONUI*>(sheet->engine)->module;
  auto latest = GetProcAs<LPVOID (*)()>(engine, "TvrUiEngineLatest");
  auto send = GetProcAs<HRESULT (*)(LPVOID, LONG, DWORD, LPCWSTR)>(engine, "TvrUiEngineRequest");
  auto node = GetProcAs<LPVOID (*)(LPVOID, LPCWSTR)>(engine, "TvrUiEngineNode");
  ASSERT_TRUE(latest != nullptr && send != nullptr && node != nullptr);
  LPVOID devic = latest();
  // Writing the node changes only the tree. The handler learns of the seven copies through the SET
  // request that follows, as it would after a user's entry.
  static_cast<UINODE*>(node(devic, u"\\Copies"))->Value()->SetShort(7);
  EXPECT_EQ(send(devic, 100, UIREQ_SET, u"\\Copies"), 0);
  auto* changed = static_cast<UINODE*>(node(devic, u"\\DeviceContext\\SettingsChanged"));
  BYTE flag = 0;
  ASSERT_EQ(changed->Value()->GetBool(&flag), 0);
  // The handler itself writes this node: a set compares the current records with the applied ones
  // and reports the difference to the engine.
  EXPECT_EQ(flag, 1) << "seven copies differ from the applied settings";
  static_cast<UINODE*>(node(devic, u"\\Save"))->Value()->SetBool(1);
  // Here the answer 1 means the save was done, unlike the 0 of the copies request. Afterwards the
  // current settings are the applied ones, so the changed node drops back to 0.
  EXPECT_EQ(send(devic, 1000, UIREQ_SET, u"\\Save"), 1);
  ASSERT_EQ(changed->Value()->GetBool(&flag), 0);
  EXPECT_EQ(flag, 0);

  // compstui's OK: the sheet saves; the stored "CurrentDevmode" holds seven
  // copies in dmCopies (byte 86), and so does the caller's DEVMODE.
  SETRESULT_INFO result{};
  result.cbSize = sizeof result;
  result.Result = CPSUI_OK;
  info_.Reason = PROPSHEETUI_REASON_SET_RESULT;
  EXPECT_EQ(DrvDocumentPropertySheets(&info_, reinterpret_cast<LPARAM>(&result)), 1);
  const std::vector<BYTE> stored = PrinterValue("CurrentDevmode");
  ASSERT_EQ(stored.size(), 1256u);
  EXPECT_EQ(WordAt(stored.data(), 86), 7);
  EXPECT_EQ(WordAt(out_.data(), 86), 7);
  // The destroy comes last, as it ends the sheet and releases the engine; the final check wants
  // Release as the last line of the log, 8 characters with its newline.
  info_.Reason = PROPSHEETUI_REASON_DESTROY;
  EXPECT_EQ(DrvDocumentPropertySheets(&info_, 1), 1);
  const std::string calls = Calls();
  EXPECT_NE(calls.find("getDevIC\nSetRequestCallback\nDocumentSheets\t0\n"), std::string::npos) << calls;
  EXPECT_EQ(calls.substr(calls.size() - 8), "Release\n") << calls;
}

// Without the engine in the driver folder the same sheet shows the dialog
// DLL's pages.
TEST_F(CommonUiTest, NativePagesWithoutTheEngine) {
  // The module is unloaded before its folder is removed, and the member is set to null because the
  // handle is dead from here on.
  FreeLibrary(engine_);
  engine_ = nullptr;
  RemoveFolder(folder_);
  folder_ = MakeDriverFolder();
  ASSERT_FALSE(folder_.empty());
  // The new folder gets these three modules but not VJKEW2UI, so loading the engine fails.
  for (const char* so : {"VJKEW2DU.so", "VJKEW2DL.so", "TVRLOG.so"})
    ASSERT_TRUE(CopyBuilt(folder_, so, BuiltIn::kDriverFolder)) << so;
  // The tree is still written, so that the missing module and not a missing tree is what leads to
  // the native pages.
  WriteTree("VJKEW2UI.tree", kBaseTree);
  const LONG started = StartDocumentSheet();
  auto* sheet = reinterpret_cast<PCLUIDATA*>(info_.UserData);
  // A plain condition instead of an ASSERT, so that a sheet that did start is also destroyed.
  if (started == 1 && sheet != nullptr) {
    EXPECT_EQ(sheet->engine, nullptr);
    EXPECT_NE(sheet->dialogDll, nullptr);
    info_.Reason = PROPSHEETUI_REASON_DESTROY;
    EXPECT_EQ(DrvDocumentPropertySheets(&info_, 1), 1);
  } else {
    ADD_FAILURE() << "the native sheet did not start";
  }
  // An empty log shows that no engine was asked for anything during the whole sheet.
  EXPECT_EQ(ReadStateFile("VJKEW2UI.txt"), "");
}

}  // namespace

namespace {

// The printer-properties sheet through the engine: an input source turned
// on through the handler reaches "PrinterConfig" (bits 6-7 of the body's
// first word, at byte 4 of the value) when compstui reports OK.
TEST_F(CommonUiTest, DeviceSheetThroughTheEngine) {
  // Tray already stands on On, whose pclid is 3, so the test only has to send the request. In bits
  // 6 and 7 the value 3 is 3 << 6 = 0xC0.
  WriteTree("VJKEW2UI.tree",
            "DeviceContext\n"
            "  SettingsChanged: bool 0\n"
            "Tray: option On\n"
            "  Options\n"
            "    Off\n"
            "      pclid: short 0\n"
            "    On\n"
            "      pclid: short 3\n"
            "Save: bool 1\n");
  DEVICEPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer_;
  header.pszPrinterName = const_cast<LPWSTR>(u"Tvr PCL Sheet");
  info_ = {};
  info_.cbSize = sizeof info_;
  info_.hComPropSheet = reinterpret_cast<HANDLE>(0x5000);
  info_.pfnComPropSheet = reinterpret_cast<PFNCOMPROPSHEET>(Record);
  info_.lParamInit = reinterpret_cast<LPARAM>(&header);
  info_.Reason = PROPSHEETUI_REASON_INIT;
  ASSERT_EQ(DrvDevicePropertySheets(&info_, reinterpret_cast<LPARAM>(&header)), 1) << Calls();
  auto* sheet = reinterpret_cast<PCLUIDATA*>(info_.UserData);
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->engine, nullptr);
  ASSERT_NE(sheet->slots[24], nullptr) << "the model has no installed-input record";
  // Read before the request, as the final check needs the old bits. If both source bits were
  // already set, turning the source on would change nothing and the test would prove nothing.
  const DWORD before = sheet->installedConfig[0];
  ASSERT_NE(before & 0xC0u, 0xC0u) << "the source is installed already";
  HMODULE engine = static_cast<PCLCOMMONUI*>(sheet->engine)->module;
  auto latest = GetProcAs<LPVOID (*)()>(engine, "TvrUiEngineLatest");
  ASSERT_NE(latest, nullptr);
  LPVOID devic = latest();
  EXPECT_EQ(EngineSend(engine, devic, 3000, UIREQ_SET, u"\\Tray"), 1);
  EXPECT_EQ(EngineValue(engine, devic, u"\\DeviceContext\\SettingsChanged"), "bool 1");
  EXPECT_EQ(EngineSend(engine, devic, 1000, UIREQ_SET, u"\\Save"), 1);
  SETRESULT_INFO result{};
  result.cbSize = sizeof result;
  result.Result = CPSUI_OK;
  info_.Reason = PROPSHEETUI_REASON_SET_RESULT;
  EXPECT_EQ(DrvDevicePropertySheets(&info_, reinterpret_cast<LPARAM>(&result)), 1);
  const std::vector<BYTE> config = PrinterValue("PrinterConfig");
  ASSERT_EQ(config.size(), 32u);
  EXPECT_EQ(WordAt(config.data(), 0), 1) << "version";
  // Only the two source bits may differ from the old word: 0x01, for instance, has to become 0xC1.
  // The word starts at byte 4, behind the version.
  EXPECT_EQ(DwordAt(config.data(), 4), before | 0xC0u);
  info_.Reason = PROPSHEETUI_REASON_DESTROY;
  EXPECT_EQ(DrvDevicePropertySheets(&info_, 1), 1);
  EXPECT_NE(Calls().find("DeviceSheets\t0\n"), std::string::npos) << Calls();
}

}  // namespace
