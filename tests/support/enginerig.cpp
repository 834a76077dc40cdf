// The helpers of enginerig.h.
#include "enginerig.h"

#include "common/procaddr.h"
#include "tvrtest.h"

// Looks up an engine module's test exports by name at run time and turns their answers into values
// a test can compare. Since each lookup can fail, a missing export becomes E_FAIL, a null node or
// an empty text instead of a crash. EngineValue finds its node through EngineNode and then formats
// by the value's type tag.
HRESULT EngineSend(HMODULE engine, LPVOID devic, LONG code, DWORD direction, LPCWSTR path) {
  auto request = GetProcAs<HRESULT (*)(LPVOID, LONG, DWORD, LPCWSTR)>(engine, "TvrUiEngineRequest");
  return request != nullptr ? request(devic, code, direction, path) : E_FAIL;
}

UINODE* EngineNode(HMODULE engine, LPVOID devic, LPCWSTR path) {
  auto node = GetProcAs<LPVOID (*)(LPVOID, LPCWSTR)>(engine, "TvrUiEngineNode");
  return node != nullptr ? static_cast<UINODE*>(node(devic, path)) : nullptr;
}

std::string EngineValue(HMODULE engine, LPVOID devic, LPCWSTR path) {
  UINODE* node = EngineNode(engine, devic, path);
  UITYPEDVALUE v{};
  if (node == nullptr) return "(no node)";
  if (!node->GetValue(&v)) return "";
  switch (v.type) {
    case 11: return "bool " + std::to_string(v.value.word);
    // The low 16 bits are read as signed, so 0xFFFF prints as "short -1".
    case UITV_SHORT: return "short " + std::to_string(static_cast<SHORT>(v.value.word & 0xFFFF));
    case UITV_LONG: return "long " + std::to_string(static_cast<LONG>(v.value.word));
    case UITV_STRING: return "string " + Narrow(v.value.string);
    case UITV_NODE: return "option " + Narrow(v.value.node->Name());
    default: return "type " + std::to_string(v.type);
  }
}

std::string EngineEvents(HMODULE engine, LPVOID devic) {
  auto events = GetProcAs<DWORD (*)(LPVOID, LPSTR, DWORD)>(engine, "TvrUiEngineEvents");
  if (events == nullptr) return "";
  // The first call passes no buffer and gives the size; the second fills the text, whose last
  // character is then dropped.
  std::string text(events(devic, nullptr, 0), '\0');
  events(devic, text.data(), static_cast<DWORD>(text.size()));
  text.pop_back();
  return text;
}
