// Tests of the engine binding and of sheets that the stand-in engine takes:
// the binding's calls as the engine records them, and a document sheet whose
// settings are changed by requests, applied and saved.
#include <fstream>
#include <string>

#include "common/procaddr.h"
#include "psui/core/commonui.h"
#include "psui/core/dllinit.h"
#include "psui/core/sheets.h"
#include "requesttest.h"
#include "tests/support/driverfolder.h"
#include "win/plat.h"

namespace {

// Runs the engine binding and the driver's property-sheet entry points against a test engine whose
// exports are looked up by name. A test writes the tree file, puts the engine's module into the
// global `ghCommonUI`, and then loads a binding or opens a sheet. Setting values travel from tree
// nodes through requests into the sheet's settings, and reach the caller's record when the sheet
// is destroyed. The engine logs its calls to a state file, which shows their order and that the
// object was released.
class CommonUiTest : public RequestTest {
 protected:
  // The module handle is global, so it is cleared here; otherwise the next test would start with
  // an engine already set.
  void TearDown() override {
    ghCommonUI = nullptr;
    RequestTest::TearDown();
  }
  static void WriteTree(const std::string& tree) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // engine looks for it. Binary mode keeps the line ends unchanged.
    std::ofstream(std::string(PlatStateDir()) + "/VJKEW1UI.tree", std::ios::binary) << tree;
  }
  LPVOID Latest() { return GetProcAs<LPVOID (*)()>(engine_, "TvrUiEngineLatest")(); }
  HRESULT SendTo(LPVOID engine, LONG code, DWORD direction, const char16_t* path) {
    return GetProcAs<HRESULT (*)(LPVOID, LONG, DWORD, LPCWSTR)>(engine_, "TvrUiEngineRequest")(engine, code,
                                                                                               direction, path);
  }
  UINODE* NodeOf(LPVOID engine, const char16_t* path) {
    return static_cast<UINODE*>(GetProcAs<LPVOID (*)(LPVOID, LPCWSTR)>(engine_, "TvrUiEngineNode")(engine, path));
  }
};

// Answers 1 to whatever the sheet code asks, so adding pages succeeds without a real
// property-sheet window.
LONG_PTR CALLBACK AcceptEverything(HANDLE, UINT, LPARAM, LPARAM) { return 1; }

TEST_F(CommonUiTest, NoBindingWithoutTheEngineOrItsObject) {
  ghCommonUI = nullptr;
  EXPECT_EQ(LoadCommonUI(nullptr), nullptr);
  ghCommonUI = engine_;
  EXPECT_EQ(LoadCommonUI(nullptr), nullptr);  // no tree file: the engine has no object
  // A failed load gives null, and both unloading and opening a sheet have to cope with that.
  UnloadCommonUI(nullptr);
  EXPECT_FALSE(UIDocumentPropertySheets(nullptr, ui_, nullptr, 0));
}

TEST_F(CommonUiTest, TheCallbackIsRegisteredOnceABinding) {
  WriteTree(kBaseTree);
  ghCommonUI = engine_;
  PVOID binding = LoadCommonUI(u"ignored");
  ASSERT_NE(binding, nullptr);
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof(info);
  info.Reason = PROPSHEETUI_REASON_INIT;
  EXPECT_TRUE(UIDocumentPropertySheets(binding, ui_, &info, 0));
  info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  EXPECT_TRUE(UIDocumentPropertySheets(binding, ui_, &info, 0));
  // The engine refuses a call without its info record.
  EXPECT_FALSE(UIDocumentPropertySheets(binding, ui_, nullptr, 0));
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  // The destroy reason goes through a separate function, which answers 0 here, yet it appears in
  // the log as "DocumentSheets 2" like the other reasons.
  EXPECT_EQ(UIForwardSheetReason(binding, &info, 0), 0);
  UnloadCommonUI(binding);
  // The number after a call is its reason: 0 for init, 1 for the info header, 2 for destroy.
  // SetRequestCallback stands there once although several sheet calls follow, and the refused call
  // is logged as (null).
  EXPECT_EQ(ReadStateFile("VJKEW1UI.txt"),
            "getDevIC\n"
            "SetRequestCallback\n"
            "DocumentSheets\t0\n"
            "DocumentSheets\t1\n"
            "DocumentSheets\t(null)\n"
            "DocumentSheets\t2\n"
            "Release\n");
}

TEST_F(CommonUiTest, ADocumentSheetChangedThroughTheEngineIsSaved) {
  WriteTree(std::string(kBaseTree) +
            "Copies: short 1\n"
            "Collate: bool 1\n"
            "Rotate: bool 0\n"
            "Apply: bool 0\n");
  ghCommonUI = engine_;
  // Zero-filled, so the values checked at the end must have been written by the sheet.
  std::vector<BYTE> out(PSDEVMODE_SIZE, 0);
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof(header);
  header.hPrinter = printer_;
  header.pszPrinterName = const_cast<LPWSTR>(u"PS Test");
  header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
  // DM_COPY asks for the final settings to be written to `pdmOut`.
  header.fMode = DM_PROMPT | DM_COPY | DM_UPDATE;
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof(info);
  info.Reason = PROPSHEETUI_REASON_INIT;
  // A made-up handle is enough, since AcceptEverything ignores its arguments.
  info.hComPropSheet = reinterpret_cast<HANDLE>(0x5000);
  info.pfnComPropSheet = AcceptEverything;
  info.lParamInit = reinterpret_cast<LPARAM>(&header);
  ASSERT_EQ(DrvDocumentPropertySheets(&info, info.lParamInit), 1);
  LPVOID engine = Latest();
  ASSERT_NE(engine, nullptr);
  // The person changes three settings and presses OK.
  NodeOf(engine, u"\\Copies")->Value()->SetShort(3);
  NodeOf(engine, u"\\Collate")->Value()->SetBool(0);
  NodeOf(engine, u"\\Rotate")->Value()->SetBool(1);
  EXPECT_EQ(SendTo(engine, 2, UIREQ_GET, u"\\Info"), 0);
  EXPECT_EQ(SendTo(engine, 100, UIREQ_SET, u"\\Copies"), 0);
  EXPECT_EQ(SendTo(engine, 110, UIREQ_SET, u"\\Collate"), 0);
  EXPECT_EQ(SendTo(engine, 1030, UIREQ_SET, u"\\Rotate"), 0);
  NodeOf(engine, u"\\Apply")->Value()->SetBool(1);
  EXPECT_EQ(SendTo(engine, 1000, UIREQ_SET, u"\\Apply"), 0);
  UITYPEDVALUE kind{};
  ASSERT_TRUE(NodeOf(engine, u"\\Info")->GetValue(&kind));
  EXPECT_EQ(Narrow(kind.value.string), "DocProps");
  // Destroying the sheet has to come before the checks of `out`: it ends the sheet and releases
  // the engine's object, so Latest() gives null.
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  ASSERT_EQ(DrvDocumentPropertySheets(&info, 0), 1);
  EXPECT_EQ(Latest(), nullptr);
  // The caller's record, read at the offsets of the layout.
  EXPECT_EQ(Le16(out.data(), 86), 3u);
  EXPECT_EQ(Le16(out.data(), 100), 0u);
  EXPECT_NE(Le32(out.data(), 224) & 0x00200000u, 0u);
  EXPECT_EQ(Le32(out.data(), 220), PSDEVMODE_SIGNATURE);
  const std::string calls = ReadStateFile("VJKEW1UI.txt");
  // Just the beginning and the end of the log are compared, as the requests fall between them. The
  // whole log is printed on failure.
  EXPECT_NE(calls.find("getDevIC\nSetRequestCallback\nDocumentSheets\t0\n"), std::string::npos) << calls;
  EXPECT_NE(calls.find("DocumentSheets\t2\nRelease\n"), std::string::npos) << calls;
}

TEST_F(CommonUiTest, ADeviceSheetGoesToTheEnginesDeviceOperation) {
  WriteTree(kBaseTree);
  ghCommonUI = engine_;
  DEVICEPROPERTYHEADER header{};
  header.cbSize = sizeof(header);
  header.hPrinter = printer_;
  header.pszPrinterName = const_cast<LPWSTR>(u"PS Test");
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof(info);
  info.Reason = PROPSHEETUI_REASON_INIT;
  info.hComPropSheet = reinterpret_cast<HANDLE>(0x5000);
  info.pfnComPropSheet = AcceptEverything;
  info.lParamInit = reinterpret_cast<LPARAM>(&header);
  ASSERT_EQ(DrvDevicePropertySheets(&info, info.lParamInit), 1);
  LPVOID engine = Latest();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(SendTo(engine, 2, UIREQ_GET, u"\\Info"), 0);
  UITYPEDVALUE kind{};
  ASSERT_TRUE(NodeOf(engine, u"\\Info")->GetValue(&kind));
  // The frame name tells the sheets apart: "PrintProps" here, "DocProps" for a document sheet.
  EXPECT_EQ(Narrow(kind.value.string), "PrintProps");
  PROPSHEETUI_INFO_HEADER infoHeader{};
  info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  // For this reason the second argument is the info header to fill, not the header passed at init.
  EXPECT_EQ(DrvDevicePropertySheets(&info, reinterpret_cast<LPARAM>(&infoHeader)), 1);
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  EXPECT_EQ(DrvDevicePropertySheets(&info, 0), 1);
  EXPECT_EQ(ReadStateFile("VJKEW1UI.txt"),
            "getDevIC\nSetRequestCallback\nDeviceSheets\t0\nDeviceSheets\t1\nDeviceSheets\t2\nRelease\n");
}

}  // namespace
