// Tests of RequestHandler: the informational answers, the rows that answer
// 1, the checks of the request record, and the directions a row serves.
#include <string>

#include "psui/core/dllinit.h"
#include "requesttest.h"

namespace {

// The tests share one pattern: put a known value in a node, send a request code with a direction
// and the node's path, then compare the returned answer and the node's text. SetUp starts the
// engine over the base tree plus the boolean node Flag. Info serves the requests that write
// strings or longs, Flag those that read or write a boolean.
class HandlerTest : public RequestTest {
 protected:
  void SetUp() override {
    // The base step comes first because it loads engine_ and fills ui_, and StartEngine uses both.
    RequestTest::SetUp();
    StartEngine(std::string(kBaseTree) + "Flag: bool 0\n");
  }
  // The PPD file name the driver holds, as ASCII.
  std::string PpdPath() const { return Narrow(ui_->ppd->ppdPath); }
  // Keeps the path up to and including its last dot, so "C:\A.PPD" with "res" gives "C:\A.res".
  // Without a dot, npos + 1 wraps to 0 and just the extension is left.
  static std::string WithExtension(const std::string& path, const std::string& extension) {
    return path.substr(0, path.rfind('.') + 1) + extension;
  }
};

TEST_F(HandlerTest, InformationalRequestsWriteTheirValueWhateverTheDirection) {
  WCHAR module[MAX_PATH] = {};
  GetModuleFileNameW(ghInstance, module, MAX_PATH);
  std::string directory = Narrow(module);
  // The + 1 keeps the trailing separator, so the script's file name can be appended directly.
  directory = directory.substr(0, directory.find_last_of("\\/") + 1);
  // The node holds a 32-bit long, so the expected text is built from the handle cut to its low 32
  // bits and read as signed.
  const std::string printerHandle = "long " + std::to_string(static_cast<LONG>(reinterpret_cast<ULONG_PTR>(printer_)));
  struct Row {
    const char* name;
    LONG code;
    DWORD direction;
    HRESULT answer;
    std::string value;
  } rows[] = {
      {"description file", 0, UIREQ_SET, 0, "string " + WithExtension(PpdPath(), "XML")},
      {"instance name", 1, UIREQ_ACTION, 0, "string Printer1"},
      {"sheet kind", 2, UIREQ_GET, 0, "string DocProps"},
      {"script", 3, UIREQ_ENUMERATE, 0, "string " + directory + "VJKEW1UI.js"},
      {"resource file", 4, UIREQ_GET, 0, "string " + WithExtension(PpdPath(), "res")},
      {"printer handle", 5, UIREQ_SET, 0, printerHandle},
      {"constant", 20, UIREQ_GET, 0, "long 1"},
      {"PPD variant of ...P3.PPD", 30, UIREQ_GET, 0, "long 4"},
      {"edition of the VJ build", 50, UIREQ_SET, 0, "long 2"},
  };
  for (const Row& row : rows) {
    // A row leaves its own value, and perhaps another type, in Info. Resetting the node first
    // means that a match below must come from this row's request.
    ASSERT_TRUE(At(u"\\Info")->Value()->SetString(u"untouched") == 0);
    EXPECT_EQ(Send(row.code, row.direction, u"\\Info"), row.answer) << row.name;
    EXPECT_EQ(ValueAt(u"\\Info"), row.value) << row.name;
  }
}

TEST_F(HandlerTest, SheetKindIsOnlyReadAndNamesTheDeviceSheet) {
  At(u"\\Info")->Value()->SetString(u"untouched");
  EXPECT_EQ(Send(2, UIREQ_SET, u"\\Info"), 1);
  EXPECT_EQ(ValueAt(u"\\Info"), "string untouched");
  // The context is changed directly between two requests, so the second answer shows that the
  // handler looks at sheetKind when it is asked.
  ui_->sheetKind = UIDATA_DEVICE_SHEET;
  EXPECT_EQ(Send(2, UIREQ_GET, u"\\Info"), 0);
  EXPECT_EQ(ValueAt(u"\\Info"), "string PrintProps");
}

TEST_F(HandlerTest, CodePageClassFollowsTheAnsiCodePage) {
  struct Row {
    UINT codePage;
    const char* value;
  } rows[] = {{1252, "long 1"}, {936, "long 512"}, {932, "long 64"}, {1250, "long 2"}, {1257, "long 32"}};
  for (const Row& row : rows) {
    ASSERT_TRUE(PlatSetACP(row.codePage)) << row.codePage;
    EXPECT_EQ(Send(40, UIREQ_GET, u"\\Info"), 0) << row.codePage;
    EXPECT_EQ(ValueAt(u"\\Info"), row.value) << row.codePage;
  }
  // Puts back the code page of the first row, so that tests run later do not start under 1257, the
  // last one set.
  PlatSetACP(1252);
}

TEST_F(HandlerTest, APpdNameWithoutADotAnswersOneAndLeavesTheNode) {
  // The pointer is kept and put back at the end, because the replacement is a local array that no
  // longer exists when TearDown destroys the context.
  PWSTR kept = ui_->ppd->ppdPath;
  WCHAR plain[] = u"C:\\DRIVERS\\NODOT";
  ui_->ppd->ppdPath = plain;
  // These are the codes whose value is worked out from the PPD file name: the description file,
  // the resource file and the PPD variant.
  for (LONG code : {0, 4, 30}) {
    At(u"\\Info")->Value()->SetString(u"untouched");
    EXPECT_EQ(Send(code, UIREQ_GET, u"\\Info"), 1) << code;
    EXPECT_EQ(ValueAt(u"\\Info"), "string untouched") << code;
  }
  ui_->ppd->ppdPath = kept;
}

TEST_F(HandlerTest, PpdVariantDigitZeroOrNoDigitGivesOne) {
  PWSTR kept = ui_->ppd->ppdPath;
  WCHAR zero[] = u"C:\\DRIVERS\\VJKEW1P0.PPD";
  WCHAR letter[] = u"C:\\DRIVERS\\VJKEW1PX.PPD";
  WCHAR hex[] = u"C:\\DRIVERS\\VJKEW1PA.PPD";
  struct Row {
    PWSTR path;
    // The expected number has one bit set, at the position of the hex digit before the dot less
    // one: 3 gives 1 << 2 = 4 in the informational test, and A gives 1 << 9 = 512 here. Digit 0
    // and the letter X, which is no hex digit, both give 1.
    const char* value;
  } rows[] = {{zero, "long 1"}, {letter, "long 1"}, {hex, "long 512"}};
  for (const Row& row : rows) {
    ui_->ppd->ppdPath = row.path;
    EXPECT_EQ(Send(30, UIREQ_GET, u"\\Info"), 0) << Narrow(row.path);
    EXPECT_EQ(ValueAt(u"\\Info"), row.value) << Narrow(row.path);
  }
  ui_->ppd->ppdPath = kept;
}

TEST_F(HandlerTest, CodesThatNoRowNamesAnswerOne) {
  // Some of these sit right beside codes that other tests see served, such as 3001 after 3000 and
  // 3089 before 3090, so a match by range instead of by exact code would show here.
  for (LONG code : {-1, 6, 99, 3001, 3011, 3049, 3089, 9999}) {
    EXPECT_EQ(Send(code, UIREQ_GET, u"\\Flag"), 1) << code;
    EXPECT_EQ(ValueAt(u"\\Flag"), "bool 0") << code;
  }
}

TEST_F(HandlerTest, ARecordWithoutALiveContextOrANodeIsNotServed) {
  // The handler is called directly here, because Send goes through the engine with the context
  // registered in StartEngine and so cannot present a null or foreign one.
  UIREQUEST request{110, UIREQ_SET, ui_, nullptr};
  EXPECT_EQ(RequestHandler(&request), 1);
  EXPECT_EQ(RequestHandler(nullptr), 1);
  // A context that is not a sheet context of this driver: its self pointer
  // does not point to it.
  UIDATA stranger{};
  // The stored value is 0 and the node is set to 1, so a request that was served by mistake would
  // turn dmCollate into 1.
  stranger.devMode.dm.dmCollate = 0;
  At(u"\\Flag")->Value()->SetBool(1);
  request = {110, UIREQ_SET, &stranger, At(u"\\Flag")};
  EXPECT_EQ(RequestHandler(&request), 1);
  EXPECT_EQ(stranger.devMode.dm.dmCollate, 0);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 0");
  // The same record with the registered context is served.
  request.context = ui_;
  EXPECT_EQ(RequestHandler(&request), 0);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 1");
}

TEST_F(HandlerTest, ReadOnlyRowsRefuseASet) {
  // The field starts at 1 and the node at 0, so a set that got through would clear mayChange. The
  // node's 0 also makes the "bool 1" after the get a value that the request wrote.
  ui_->mayChange = 1;
  At(u"\\Flag")->Value()->SetBool(0);
  EXPECT_EQ(Send(1011, UIREQ_SET, u"\\Flag"), 1);
  EXPECT_EQ(Send(1010, UIREQ_SET, u"\\Flag"), 1);
  EXPECT_EQ(ui_->mayChange, 1u);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 0");
  EXPECT_EQ(Send(1011, UIREQ_GET, u"\\Flag"), 0);
  EXPECT_EQ(ValueAt(u"\\Flag"), "bool 1");
}

TEST_F(HandlerTest, GenericRowsRefuseOtherDirectionsAndPassEngineErrorsBack) {
  EXPECT_EQ(Send(110, UIREQ_ACTION, u"\\Flag"), E_INVALIDARG);
  EXPECT_EQ(Send(100, UIREQ_ENUMERATE, u"\\Flag"), E_INVALIDARG);
  EXPECT_EQ(Send(1610, UIREQ_ACTION, u"\\Flag"), E_INVALIDARG);
  // A string node read as a boolean: the engine's error is the answer and
  // nothing is stored.
  const SHORT collate = ui_->devMode.dm.dmCollate;
  const HRESULT answer = Send(110, UIREQ_SET, u"\\Info");
  // 1 is the handler's own refusal and 0 is success, so an answer that is neither must be the
  // engine's error passed through.
  EXPECT_NE(answer, 0);
  EXPECT_NE(answer, 1);
  EXPECT_EQ(ui_->devMode.dm.dmCollate, collate);
}

}  // namespace
