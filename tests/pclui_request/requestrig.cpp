// The fixture of requestrig.h.
#include "tests/pclui_request/requestrig.h"

#include <fstream>

#include "common/procaddr.h"
#include "tests/support/driverfolder.h"
#include "tests/support/enginerig.h"
#include "win/plat.h"

// Prepares one test's printer, driver folder and engine, and passes requests through that engine
// to the driver. SetUp copies and loads the libraries; a test then opens a model, which supplies
// context_, and calls StartEngine, which ties that context to the engine object in devic_. Send,
// At, ValueAt and Events need both in place, while Rec and its word helpers need just the context.
const char kBaseTree[] =
    "DeviceContext\n"
    "  SettingsChanged: bool 0\n"
    "  MasterUnits: long 1200\n"
    "Info: string\n";

void RequestTest::SetUp() {
  SheetsTest::SetUp();
  folder_ = MakeDriverFolder();
  ASSERT_FALSE(folder_.empty());
  for (const char* so : {"VJKEW2DU.so", "VJKEW2DL.so", "TVRLOG.so"})
    ASSERT_TRUE(CopyBuilt(folder_, so, BuiltIn::kDriverFolder)) << so;
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2UI.so", BuiltIn::kOutsideExtra));
  engine_ = LoadLibraryW(DriverFileW("VJKEW2UI.DLL").c_str());
  ASSERT_NE(engine_, nullptr);
}

// Runs after a failed SetUp too, hence the null checks. The object's code lives in the library, so
// it is released before FreeLibrary, and the folder goes after the unload.
void RequestTest::TearDown() {
  if (devic_ != nullptr) static_cast<DEVIC*>(devic_)->Release();
  devic_ = nullptr;
  if (engine_ != nullptr) FreeLibrary(engine_);
  engine_ = nullptr;
  if (!folder_.empty()) RemoveFolder(folder_);
  SheetsTest::TearDown();
}

void RequestTest::OpenModel(int model) {
  ASSERT_NE(OpenSheet(model), nullptr) << "model " << model;
}

// On success the matching model's context stays open for the test.
bool RequestTest::OpenModelWith(std::initializer_list<WORD> types) {
  for (int model = 0; model < kModels; ++model) {
    if (OpenSheet(model) == nullptr) continue;
    bool all = true;
    for (WORD type : types) all = all && Rec(type) != nullptr;
    if (all) return true;
  }
  return false;
}

void RequestTest::StartEngine(const std::string& tree) {
  if (devic_ != nullptr) static_cast<DEVIC*>(devic_)->Release();
  devic_ = nullptr;
  // The temporary stream closes at the end of this statement, so the file is complete before
  // getDevIC runs.
  std::ofstream(std::string(PlatStateDir()) + "/VJKEW2UI.tree", std::ios::binary) << tree;
  auto getDevIC = GetProcAs<LPVOID (*)()>(engine_, "getDevIC");
  ASSERT_NE(getDevIC, nullptr);
  devic_ = getDevIC();
  ASSERT_NE(devic_, nullptr) << ReadStateFile("VJKEW2UI.txt");
  EXPECT_EQ(static_cast<DEVIC*>(devic_)->SetRequestCallback(RequestHandler, context_), 0);
}

HRESULT RequestTest::Send(LONG code, DWORD direction, const char16_t* path) {
  return EngineSend(engine_, devic_, code, direction, path);
}

UINODE* RequestTest::At(const char16_t* path) { return EngineNode(engine_, devic_, path); }

std::string RequestTest::ValueAt(const char16_t* path) { return EngineValue(engine_, devic_, path); }

std::string RequestTest::Events() { return EngineEvents(engine_, devic_); }

BYTE* RequestTest::Rec(WORD type) const { return reinterpret_cast<BYTE*>(context_->slots[type]); }

WORD RequestTest::RecWord(WORD type, size_t at) const { return WordAt(Rec(type), at); }

// The low byte goes first: 0x1234 at 6 puts 0x34 at 6 and 0x12 at 7. The record must exist.
void RequestTest::PutRecWord(WORD type, size_t at, WORD value) {
  BYTE* record = Rec(type);
  record[at] = static_cast<BYTE>(value & 0xFF);
  record[at + 1] = static_cast<BYTE>(value >> 8);
}
