// The fixture of requestrig.h.
#include "tests/pclui_request/requestrig.h"

#include <fstream>

#include "common/procaddr.h"
#include "tests/support/driverfolder.h"
#include "win/plat.h"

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
  std::ofstream(std::string(PlatStateDir()) + "/VJKEW2UI.tree", std::ios::binary) << tree;
  auto getDevIC = GetProcAs<LPVOID (*)()>(engine_, "getDevIC");
  ASSERT_NE(getDevIC, nullptr);
  devic_ = getDevIC();
  ASSERT_NE(devic_, nullptr) << ReadStateFile("VJKEW2UI.txt");
  EXPECT_EQ(static_cast<DEVIC*>(devic_)->SetRequestCallback(RequestHandler, context_), 0);
}

HRESULT RequestTest::Send(LONG code, DWORD direction, const char16_t* path) {
  auto request = GetProcAs<HRESULT (*)(LPVOID, LONG, DWORD, LPCWSTR)>(engine_, "TvrUiEngineRequest");
  return request != nullptr ? request(devic_, code, direction, path) : E_FAIL;
}

UINODE* RequestTest::At(const char16_t* path) {
  auto node = GetProcAs<LPVOID (*)(LPVOID, LPCWSTR)>(engine_, "TvrUiEngineNode");
  return node != nullptr ? static_cast<UINODE*>(node(devic_, path)) : nullptr;
}

std::string RequestTest::ValueAt(const char16_t* path) {
  UINODE* node = At(path);
  UITYPEDVALUE v{};
  if (node == nullptr) return "(no node)";
  if (!node->GetValue(&v)) return "";
  switch (v.type) {
    case 11: return "bool " + std::to_string(v.value.word);
    case UITV_SHORT: return "short " + std::to_string(static_cast<SHORT>(v.value.word & 0xFFFF));
    case UITV_LONG: return "long " + std::to_string(static_cast<LONG>(v.value.word));
    case UITV_STRING: return "string " + Narrow(v.value.string);
    case UITV_NODE: return "option " + Narrow(v.value.node->Name());
    default: return "type " + std::to_string(v.type);
  }
}

std::string RequestTest::Events() {
  auto events = GetProcAs<DWORD (*)(LPVOID, LPSTR, DWORD)>(engine_, "TvrUiEngineEvents");
  if (events == nullptr) return "";
  std::string text(events(devic_, nullptr, 0), '\0');
  events(devic_, text.data(), static_cast<DWORD>(text.size()));
  text.pop_back();
  return text;
}

BYTE* RequestTest::Rec(WORD type) const { return reinterpret_cast<BYTE*>(context_->slots[type]); }

WORD RequestTest::RecWord(WORD type, size_t at) const { return WordAt(Rec(type), at); }

void RequestTest::PutRecWord(WORD type, size_t at, WORD value) {
  BYTE* record = Rec(type);
  record[at] = static_cast<BYTE>(value & 0xFF);
  record[at + 1] = static_cast<BYTE>(value >> 8);
}
