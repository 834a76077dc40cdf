// Stand-in of the common UI engine: VJKEW1UI for the PostScript driver and,
// built from the same source with TVR_UI_ENGINE "VJKEW2UI", the PCL driver's
// engine. getDevIC gives an engine object over the settings tree of <state
// folder>/<engine>.tree (none without that file, so the driver shows its
// native pages); the object takes the sheets and the driver's request
// callback. Test exports send requests to the callback as the engine would
// and read back the tree and what the driver did to it. Calls are recorded
// as lines of <state folder>/<engine>.txt.
#include <fstream>
#include <sstream>
#include <string>

#include "outside/support/statelog.h"
#include "outside/vjkew1ui/uitree.h"
#include "win/compstui.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

using uiengine::Decimal;
using uiengine::Node;
using uiengine::NotServed;

#ifndef TVR_UI_ENGINE
#define TVR_UI_ENGINE "VJKEW1UI"
#endif
constexpr char kCallFile[] = TVR_UI_ENGINE ".txt";
constexpr char kTreeFile[] = TVR_UI_ENGINE ".tree";

class Devic;
constinit Devic* gLatest = nullptr;

// The engine object: its tree, the callback, and the sheets it was given.
class Devic final : public DEVIC {
 public:
  void Slot0() override { NotServed("DEVIC", 0); }
  void Release() override;
  void Slot2() override { NotServed("DEVIC", 2); }
  void Slot3() override { NotServed("DEVIC", 3); }
  LONG DocumentSheets(PROPSHEETUI_INFO* info, LPARAM lParam) override { return Sheets("DocumentSheets", info, lParam); }
  LONG DeviceSheets(PROPSHEETUI_INFO* info, LPARAM lParam) override { return Sheets("DeviceSheets", info, lParam); }
  LONG SetRequestCallback(UIREQUESTCALLBACK callback, PVOID context) override {
    AppendStateLine(kCallFile, {"SetRequestCallback"});
    callback_ = callback;
    context_ = context;
    return 0;
  }

  uiengine::Tree tree;

  HRESULT Send(LONG code, DWORD direction, LPCWSTR path) {
    Node* node = path != nullptr ? tree.RootNode()->Find(path) : nullptr;
    if (callback_ == nullptr) return static_cast<HRESULT>(0x8000FFFFL);
    UIREQUEST request{code, direction, static_cast<UIDATA*>(context_), node};
    return callback_(&request);
  }

 private:
  LONG Sheets(const char* which, PROPSHEETUI_INFO* info, LPARAM) {
    const std::string reason = info != nullptr ? Decimal(info->Reason) : "(null)";
    AppendStateLine(kCallFile, {which, reason.c_str()});
    return info != nullptr ? 0 : -1;
  }

  UIREQUESTCALLBACK callback_ = nullptr;
  PVOID context_ = nullptr;
};

void Devic::Release() {
  AppendStateLine(kCallFile, {"Release"});
  if (gLatest == this) gLatest = nullptr;
  delete this;
}

bool ReadTreeFile(std::string* text) {
  std::ifstream file(std::string(PlatStateDir()) + "/" + kTreeFile, std::ios::binary);
  if (!file) return false;
  std::ostringstream all;
  all << file.rdbuf();
  *text = all.str();
  return true;
}

DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  if (buffer != nullptr && size > 0) {
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    text.copy(buffer, n);
    buffer[n] = 0;
  }
  return static_cast<DWORD>(text.size() + 1);
}

}  // namespace

// The engine object over the tree file; null when there is no tree file or
// it does not read (the line is recorded).
TVR_EXPORT LPVOID WINAPI getDevIC() {
  std::string text;
  if (!ReadTreeFile(&text)) return nullptr;
  auto* devic = new Devic;
  int bad = 0;
  if (!devic->tree.Read(text, &bad)) {
    const std::string line = Decimal(bad);
    AppendStateLine(kCallFile, {"getDevIC", "bad tree line", line.c_str()});
    delete devic;
    return nullptr;
  }
  AppendStateLine(kCallFile, {"getDevIC"});
  gLatest = devic;
  return devic;
}

// Registers the engine at driver installation; records the call, S_OK.
TVR_EXPORT HRESULT WINAPI DllRegisterServer() {
  AppendStateLine(kCallFile, {"DllRegisterServer"});
  return S_OK;
}

// Removes the engine's registration when its last driver goes; records the
// call, S_OK.
TVR_EXPORT HRESULT WINAPI DllUnregisterServer() {
  AppendStateLine(kCallFile, {"DllUnregisterServer"});
  return S_OK;
}

// For tests: the engine object made last and not yet released, or null.
TVR_EXPORT LPVOID WINAPI TvrUiEngineLatest() { return gLatest; }

// For tests: sends the driver's callback a request about the node at `path`
// (absolute; a path that names no node sends a null node), as the engine
// does; the driver's answer, or E_UNEXPECTED before a callback is set.
TVR_EXPORT HRESULT WINAPI TvrUiEngineRequest(LPVOID engine, LONG code, DWORD direction, LPCWSTR path) {
  return engine != nullptr ? static_cast<Devic*>(engine)->Send(code, direction, path) : E_INVALIDARG;
}

// For tests: the node at an absolute path, as the driver sees it, or null.
TVR_EXPORT LPVOID WINAPI TvrUiEngineNode(LPVOID engine, LPCWSTR path) {
  return engine != nullptr && path != nullptr ? static_cast<Devic*>(engine)->tree.RootNode()->Find(path) : nullptr;
}

// For tests: the tree in its text form; the size it needs with its terminator.
TVR_EXPORT DWORD WINAPI TvrUiEngineTree(LPVOID engine, LPSTR buffer, DWORD size) {
  return engine != nullptr ? CopyOut(static_cast<Devic*>(engine)->tree.Text(), buffer, size) : 0;
}

// For tests: what the driver did to the tree, one line an event ("write
// <path> <value>", "notify <event> <path>", "begin", "end", "refresh",
// "assign <flag> <path>", "remove <path>"); the size with the terminator.
TVR_EXPORT DWORD WINAPI TvrUiEngineEvents(LPVOID engine, LPSTR buffer, DWORD size) {
  return engine != nullptr ? CopyOut(static_cast<Devic*>(engine)->tree.Events(), buffer, size) : 0;
}
