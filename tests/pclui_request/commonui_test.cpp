// The binding of the engine to a sheet, and a printing-preferences sheet
// run through the stand-in engine: the engine takes the sheet, sets a value
// through the handler, saves, and the stored settings carry it.
#include <fstream>
#include <string>
#include <vector>

#include "common/procaddr.h"
#include "tests/pclui_request/requestrig.h"
#include "tests/support/driverfolder.h"
#include "win/plat.h"

namespace {

class CommonUiTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    OpenModel(1);
  }
  void WriteTree(const char* name, const std::string& tree) {
    std::ofstream(std::string(PlatStateDir()) + "/" + name, std::ios::binary) << tree;
  }
  // The engine's call lines.
  std::string Calls() { return ReadStateFile("VJKEW2UI.txt"); }
  std::u16string EnginePath() { return DriverFileW("VJKEW2UI.DLL"); }
};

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

TEST_F(CommonUiTest, RecordHandlerOnceAndRelease) {
  WriteTree("VJKEW2UI.tree", kBaseTree);
  auto* record = static_cast<PCLCOMMONUI*>(LoadCommonUI(EnginePath().c_str()));
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record->module, nullptr);
  EXPECT_NE(record->devic, nullptr);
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
  auto send = GetProcAs<HRESULT (*)(LPVOID, LONG, DWORD, LPCWSTR)>(record->module, "TvrUiEngineRequest");
  ASSERT_NE(latest, nullptr);
  ASSERT_NE(send, nullptr);
  EXPECT_EQ(send(latest(), 1, UIREQ_GET, u"\\Info"), 0);
  UnloadCommonUI(record);
  EXPECT_EQ(Calls(), "getDevIC\nSetRequestCallback\nDocumentSheets\t0\nDeviceSheets\t1\nDocumentSheets\t(null)\nRelease\n");
}

TEST_F(CommonUiTest, DocumentSheetThroughTheEngine) {
  WriteTree("VJKEW2UI.tree",
            "DeviceContext\n"
            "  SettingsChanged: bool 0\n"
            "Copies: short 1\n"
            "Save: bool 0\n");
  DOCUMENTPROPERTYHEADER header{};
  std::vector<BYTE> out(1256, 0);
  header.cbSize = sizeof header;
  header.hPrinter = printer_;
  header.pszPrinterName = const_cast<LPWSTR>(u"Tvr PCL Sheet");
  header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
  header.fMode = DM_UPDATE | DM_COPY;
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.hComPropSheet = reinterpret_cast<HANDLE>(0x5000);
  info.pfnComPropSheet = reinterpret_cast<PFNCOMPROPSHEET>(Record);
  info.lParamInit = reinterpret_cast<LPARAM>(&header);
  info.Reason = PROPSHEETUI_REASON_INIT;
  ASSERT_EQ(DrvDocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&header)), 1) << Calls();
  auto* sheet = reinterpret_cast<PCLUIDATA*>(info.UserData);
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->engine, nullptr) << "the engine beside the DLL takes the sheet";
  EXPECT_EQ(sheet->dialogDll, nullptr) << "no native pages";

  HMODULE engine = static_cast<PCLCOMMONUI*>(sheet->engine)->module;
  auto latest = GetProcAs<LPVOID (*)()>(engine, "TvrUiEngineLatest");
  auto send = GetProcAs<HRESULT (*)(LPVOID, LONG, DWORD, LPCWSTR)>(engine, "TvrUiEngineRequest");
  auto node = GetProcAs<LPVOID (*)(LPVOID, LPCWSTR)>(engine, "TvrUiEngineNode");
  ASSERT_TRUE(latest != nullptr && send != nullptr && node != nullptr);
  LPVOID devic = latest();
  static_cast<UINODE*>(node(devic, u"\\Copies"))->Value()->SetShort(7);
  EXPECT_EQ(send(devic, 100, UIREQ_SET, u"\\Copies"), 0);
  auto* changed = static_cast<UINODE*>(node(devic, u"\\DeviceContext\\SettingsChanged"));
  BYTE flag = 0;
  ASSERT_EQ(changed->Value()->GetBool(&flag), 0);
  EXPECT_EQ(flag, 1) << "seven copies differ from the applied settings";
  static_cast<UINODE*>(node(devic, u"\\Save"))->Value()->SetBool(1);
  EXPECT_EQ(send(devic, 1000, UIREQ_SET, u"\\Save"), 1);
  ASSERT_EQ(changed->Value()->GetBool(&flag), 0);
  EXPECT_EQ(flag, 0);

  // compstui's OK: the sheet saves; the stored "CurrentDevmode" holds seven
  // copies in dmCopies (byte 86), and so does the caller's DEVMODE.
  SETRESULT_INFO result{};
  result.cbSize = sizeof result;
  result.Result = CPSUI_OK;
  info.Reason = PROPSHEETUI_REASON_SET_RESULT;
  EXPECT_EQ(DrvDocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&result)), 1);
  const std::vector<BYTE> stored = PrinterValue("CurrentDevmode");
  ASSERT_EQ(stored.size(), 1256u);
  EXPECT_EQ(WordAt(stored.data(), 86), 7);
  EXPECT_EQ(WordAt(out.data(), 86), 7);
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  EXPECT_EQ(DrvDocumentPropertySheets(&info, 1), 1);
  const std::string calls = Calls();
  EXPECT_NE(calls.find("getDevIC\nSetRequestCallback\nDocumentSheets\t0\n"), std::string::npos) << calls;
  EXPECT_EQ(calls.substr(calls.size() - 8), "Release\n") << calls;
}

// Without the engine in the driver folder the same sheet shows the dialog
// DLL's pages.
TEST_F(CommonUiTest, NativePagesWithoutTheEngine) {
  FreeLibrary(engine_);
  engine_ = nullptr;
  RemoveFolder(folder_);
  folder_ = MakeDriverFolder();
  ASSERT_FALSE(folder_.empty());
  for (const char* so : {"VJKEW2DU.so", "VJKEW2DL.so", "TVRLOG.so"})
    ASSERT_TRUE(CopyBuilt(folder_, so, BuiltIn::kDriverFolder)) << so;
  WriteTree("VJKEW2UI.tree", kBaseTree);
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer_;
  header.pszPrinterName = const_cast<LPWSTR>(u"Tvr PCL Sheet");
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.hComPropSheet = reinterpret_cast<HANDLE>(0x5000);
  info.pfnComPropSheet = reinterpret_cast<PFNCOMPROPSHEET>(Record);
  info.lParamInit = reinterpret_cast<LPARAM>(&header);
  info.Reason = PROPSHEETUI_REASON_INIT;
  const LONG started = DrvDocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&header));
  auto* sheet = reinterpret_cast<PCLUIDATA*>(info.UserData);
  if (started == 1 && sheet != nullptr) {
    EXPECT_EQ(sheet->engine, nullptr);
    EXPECT_NE(sheet->dialogDll, nullptr);
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    EXPECT_EQ(DrvDocumentPropertySheets(&info, 1), 1);
  } else {
    ADD_FAILURE() << "the native sheet did not start";
  }
  EXPECT_EQ(ReadStateFile("VJKEW2UI.txt"), "");
}

}  // namespace
