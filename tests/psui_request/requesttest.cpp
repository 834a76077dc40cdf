// The fixture of the request tests.
#include "requesttest.h"

#include <fstream>

#include "common/procaddr.h"
#include "psui/core/commonui.h"
#include "psui/core/ppd/ppdkeys.h"
#include "tests/support/driverfolder.h"
#include "tests/support/enginerig.h"
#include "win/plat.h"

namespace {

// Looks up an export of the engine library as a function pointer of type F. The caller tests the
// result for null before calling it, as StartEngine does.
template <typename F>
F EngineProc(HMODULE engine, const char* name) {
  return GetProcAs<F>(engine, name);
}

// The features the routines name, as a PPD of their own would give them.
constexpr char kMoreFeatures[] =
    "*OpenUI *HolePunch/Punch: PickOne\n"
    "*DefaultHolePunch: None\n"
    "*HolePunch None/Off: \"\"\n"
    "*HolePunch True/Holes: \"\"\n"
    "*HolePunch Edge/Edge: \"\"\n"
    "*CloseUI: *HolePunch\n"
    "*OpenUI *ColorSaver/Colour Saver: PickOne\n"
    "*DefaultColorSaver: Off\n"
    "*ColorSaver Off/Off: \"\"\n"
    "*ColorSaver On/On: \"\"\n"
    "*ColorSaver Custom/Custom: \"\"\n"
    "*CloseUI: *ColorSaver\n"
    "*OpenUI *JCLTonerDarkness/Darkness: PickOne\n"
    "*DefaultJCLTonerDarkness: None\n"
    "*JCLTonerDarkness None/Printer: \"\"\n"
    "*JCLTonerDarkness Light/Light: \"\"\n"
    "*JCLTonerDarkness Dark/Dark: \"\"\n"
    "*CloseUI: *JCLTonerDarkness\n"
    "*OpenUI *StapleLocation/Staple: PickOne\n"
    "*DefaultStapleLocation: False\n"
    "*StapleLocation False/Off: \"\"\n"
    "*StapleLocation TopLeft/Top Left: \"\"\n"
    "*CloseUI: *StapleLocation\n"
    "*OpenUI *Jog/Offset: PickOne\n"
    "*DefaultJog: None\n"
    "*Jog None/Off: \"\"\n"
    "*Jog Sets/Sets: \"\"\n"
    "*CloseUI: *Jog\n"
    "*OpenUI *JCLQKImageSmoothing/Smoothing: PickOne\n"
    "*DefaultJCLQKImageSmoothing: False\n"
    "*JCLQKImageSmoothing False/Off: \"\"\n"
    "*JCLQKImageSmoothing True/On: \"\"\n"
    "*CloseUI: *JCLQKImageSmoothing\n"
    "\n";

// The order of the options fixes the indexes that the tests expect in the option byte: Standard 0,
// Stacker 1, Mailbox 2. The text goes inside the InstallableOptions group, which puts the feature
// on the printer's side and not the document's.
constexpr char kMoreInstallables[] =
    "*OpenUI *OutputBins/Output Bins: PickOne\n"
    "*DefaultOutputBins: Standard\n"
    "*OutputBins Standard/Standard: \"\"\n"
    "*OutputBins Stacker/Stacker: \"\"\n"
    "*OutputBins Mailbox/Mailbox: \"\"\n"
    "*CloseUI: *OutputBins\n";

}  // namespace

// Indentation sets the nesting, so the first entry below is reached as
// \DeviceContext\SettingsChanged. Tests append their own nodes to this text, so it must end with a
// line break.
const char kBaseTree[] =
    "DeviceContext\n"
    "  SettingsChanged: bool 0\n"
    "  MasterUnits: long 1200\n"
    "Info: string\n";

std::string RequestPpdText() {
  std::string text = FixturePpdText();
  const size_t installable = text.find("*OpenGroup: InstallableOptions");
  const size_t closing = text.find("*CloseGroup: InstallableOptions");
  // An empty text reports a missing marker, and SetUp stops on it.
  if (installable == std::string::npos || closing == std::string::npos) return "";
  // The later position is filled first. Inserting at `installable` first would shift the closing
  // line and leave `closing` pointing into the wrong text.
  text.insert(closing, kMoreInstallables);
  text.insert(installable, kMoreFeatures);
  return text;
}

void RequestTest::SetUp() {
  SheetTest::SetUp();
  const std::string ppd = RequestPpdText();
  ASSERT_FALSE(ppd.empty());
  // The PPD is installed before FillUiData, so that the context is built over the groups added
  // above.
  InstallWith(ppd);
  ui_ = FillUiData(printer_, nullptr);
  ASSERT_NE(ui_, nullptr);
  PrepareDataForCommonUi(ui_);
  // The copy must precede LoadLibraryW, which loads the engine from the driver folder.
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW1UI.so", BuiltIn::kOutsideExtra));
  engine_ = LoadLibraryW(DriverFileW("VJKEW1UI.DLL").c_str());
  ASSERT_NE(engine_, nullptr);
}

void RequestTest::TearDown() {
  // The object goes first, while its library is still loaded and the context registered with it
  // still exists. The null checks matter because SetUp can stop halfway at a failed assertion.
  if (devic_ != nullptr) static_cast<DEVIC*>(devic_)->Release();
  if (ui_ != nullptr) DestroyUiData(ui_);
  if (engine_ != nullptr) FreeLibrary(engine_);
  SheetTest::TearDown();
}

void RequestTest::StartEngine(const std::string& tree) {
  if (devic_ != nullptr) static_cast<DEVIC*>(devic_)->Release();
  // Cleared at once, so that a failed assertion below does not leave TearDown a released object to
  // release again.
  devic_ = nullptr;
  // The temporary stream closes at the end of this statement, so the tree is complete on disk
  // before getDevIC is called.
  std::ofstream(std::string(PlatStateDir()) + "/VJKEW1UI.tree", std::ios::binary) << tree;
  auto getDevIC = EngineProc<LPVOID (*)()>(engine_, "getDevIC");
  ASSERT_NE(getDevIC, nullptr);
  devic_ = getDevIC();
  ASSERT_NE(devic_, nullptr) << ReadStateFile("VJKEW1UI.txt");
  EXPECT_EQ(static_cast<DEVIC*>(devic_)->SetRequestCallback(RequestHandler, ui_), 0);
}

HRESULT RequestTest::Send(LONG code, DWORD direction, const char16_t* path) {
  return EngineSend(engine_, devic_, code, direction, path);
}

UINODE* RequestTest::At(const char16_t* path) { return EngineNode(engine_, devic_, path); }

std::string RequestTest::ValueAt(const char16_t* path) { return EngineValue(engine_, devic_, path); }

std::string RequestTest::Events() { return EngineEvents(engine_, devic_); }

BYTE RequestTest::DocumentOption(const char* group) const {
  const UIGROUP* g = FindUiGroup(ui_->ppd, group);
  // Reads the raw byte at 1220 plus the group's index, not the docOptions field, so the record's
  // layout is checked too. 0xEE marks a group the PPD lacks and differs from the option indexes
  // the tests expect.
  return g != nullptr ? Record()[1220 + g->classIndex] : 0xEE;
}

BYTE RequestTest::PrinterOption(const char* group) const {
  const UIGROUP* g = FindUiGroup(ui_->ppd, group);
  // The printer's option bytes start at 48 in printerData; 0xEE again means that the group was not
  // found.
  return g != nullptr ? reinterpret_cast<const BYTE*>(&ui_->printerData)[48 + g->classIndex] : 0xEE;
}
