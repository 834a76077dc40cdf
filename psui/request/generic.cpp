// The settings-changed notice, the default option and the generic routines
// through which most settings travel between the engine's tree and the
// accessors (the typed values and node helpers are in common/uinode).
#include "psui/request/request.h"

// Writes the flag to the tree's SettingsChanged node as 0 or 1 and hands it unchanged to
// SetbEnableApply, so a flag of 5 becomes 1 in the tree and stays 5 for the context. The answer
// tells only how the tree write went: with the node or its value missing it is UIREQ_NOT_DONE, yet
// SetbEnableApply has still been called. The set paths below call this after their setter and
// ignore the answer.
HRESULT setApply(UIREQUEST* request, DWORD flag) {
  HRESULT answer = UIREQ_NOT_DONE;
  UINODE* changed = request->node->Find(u"\\DeviceContext\\SettingsChanged");
  UIVALUE* value = changed != nullptr ? changed->Value() : nullptr;
  if (value != nullptr) answer = value->SetBool(flag != 0 ? 1 : 0);
  SetbEnableApply(request->context, flag);
  return answer;
}

UINODE* getOptionListDefault(UINODE* node) {
  if (node == nullptr) return nullptr;
  LPCWSTR name = UiChildString(node, u"Default");
  if (name != nullptr) {
    WCHAR path[UIREQ_STRING_UNITS + 16];
    // The prefix takes ten units of the 16 reserved for it, and the name gets UIREQ_STRING_UNITS
    // after it, so both fit the buffer. A default named A4 gives the path .\Options\A4.
    const DWORD head = UiCopyBounded(path, 16, u".\\Options\\");
    UiCopyBounded(path + head, UIREQ_STRING_UNITS, name);
    if (UINODE* found = node->Find(path)) return found;
  }
  // Reached when no default is named and also when the named one is not among the options.
  return UiFirstChild(node->Find(u"Options"));
}

namespace {

HRESULT SelectFound(UINODE* node, UINODE* option) {
  UIVALUE* value = node->Value();
  // A null option means the lookup found no entry for the current setting; the selection is then
  // left as it was.
  if (option == nullptr || value == nullptr) return UIREQ_NOT_DONE;
  return value->SetOption(option);
}

// The set of a selection by a number of its option: the setter's answer
// decides, and a change is marked.
HRESULT StoreOptionNumber(UIREQUEST* request, UINUMBERSETTER setter, SHORT number) {
  if (setter == nullptr || setter(request->context, number) == 0) return UIREQ_NOT_DONE;
  setApply(request, 1);
  return UIREQ_DONE;
}

}  // namespace

HRESULT doBool(UIREQUEST* request, UINUMBERGETTER getter, UINUMBERSETTER setter) {
  UIVALUE* value = request->node->Value();
  if (value == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return value->SetBool(getter(request->context) != 0 ? 1 : 0);
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  // A null setter makes the setting read-only: a get has already returned, and a set ends here
  // before anything changes.
  if (setter == nullptr) return UIREQ_NOT_DONE;
  BYTE flag = 0;
  // Any nonzero answer ends the set, so the setter never receives the initial 0 in place of a
  // value that could not be read.
  if (HRESULT error = value->GetBool(&flag)) return error;
  setter(request->context, flag);
  setApply(request, 1);
  return UIREQ_DONE;
}

HRESULT doShort(UIREQUEST* request, UINUMBERGETTER getter, UINUMBERSETTER setter) {
  UIVALUE* value = request->node->Value();
  if (value == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) return value->SetShort(static_cast<SHORT>(getter(request->context)));
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  if (setter == nullptr) return UIREQ_NOT_DONE;
  SHORT number = 0;
  if (HRESULT error = value->GetShort(&number)) return error;
  setter(request->context, number);
  setApply(request, 1);
  return UIREQ_DONE;
}

HRESULT doString(UIREQUEST* request, UISTRINGGETTER getter, UISTRINGSETTER setter) {
  UIVALUE* value = request->node->Value();
  if (value == nullptr) return UIREQ_NOT_DONE;
  if (request->direction == UIREQ_GET) {
    // The getter is given no length, so it must keep within UIREQ_STRING_UNITS. The zero forced
    // into the last unit ends the text even when the whole buffer was filled.
    WCHAR buffer[UIREQ_STRING_UNITS] = {};
    getter(request->context, buffer);
    buffer[UIREQ_STRING_UNITS - 1] = 0;
    return value->SetString(buffer);
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  if (setter == nullptr) return UIREQ_NOT_DONE;
  LPCWSTR text = nullptr;
  if (HRESULT error = value->GetString(&text)) return error;
  setter(request->context, text);
  setApply(request, 1);
  return UIREQ_DONE;
}

// The node is a selection here. For a setting of 3, get selects the option whose own value is the
// short 3; set reads that number back from the selected option.
HRESULT doShortOptVal(UIREQUEST* request, UINUMBERGETTER getter, UINUMBERSETTER setter) {
  UINODE* node = request->node;
  if (request->direction == UIREQ_GET) {
    const UITYPEDVALUE wanted = UiShortValue(static_cast<SHORT>(getter(request->context)));
    return SelectFound(node, node->FindByValue(u"Options", &wanted));
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  UINODE* option = UiSelectedOption(node);
  UIVALUE* value = option != nullptr ? option->Value() : nullptr;
  SHORT number = 0;
  if (value == nullptr || value->GetShort(&number) != 0) return UIREQ_NOT_DONE;
  return StoreOptionNumber(request, setter, number);
}

// Works like doShortOptVal, but the number that links option and setting is the option's psId
// child, not its own value.
HRESULT doOption_psId(UIREQUEST* request, UINUMBERGETTER getter, UINUMBERSETTER setter) {
  UINODE* node = request->node;
  if (request->direction == UIREQ_GET) {
    const UITYPEDVALUE wanted = UiShortValue(static_cast<SHORT>(getter(request->context)));
    return SelectFound(node, node->FindByAttribute(u"Options", u"psId", &wanted));
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT number = 0;
  if (!UiChildShort(UiSelectedOption(node), u"psId", &number)) return UIREQ_NOT_DONE;
  return StoreOptionNumber(request, setter, number);
}
