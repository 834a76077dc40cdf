// The settings-tree steps of both drivers' request routines, each one call
// of the engine's objects with the typed value it needs.
#include "common/uitreeops.h"

#include <cstring>

#include "common/uinode.h"

namespace {

// The value at `path` when it resolves and has type `type`.
bool ReadAt(UINODE* node, LPCWSTR path, DWORD type, UITYPEDVALUE* out) {
  if (node == nullptr || path == nullptr) return false;
  UITYPEDVALUE value{};
  // The wanted type is set before the call and compared again after it, so an answer of another
  // type counts as a failure and out stays as it was.
  value.type = type;
  if (!node->GetValueAt(path, &value) || value.type != type) return false;
  *out = value;
  return true;
}

}  // namespace

// The name is copied into a string of the caller's own. A null node and a node without a name both
// give an empty string, so the two cannot be told apart.
std::u16string NodeName(UINODE* node) {
  LPCWSTR name = node != nullptr ? node->Name() : nullptr;
  return name != nullptr ? name : u"";
}

void NodeSetName(UINODE* node, LPCWSTR name) {
  if (node != nullptr) node->SetName(name);
}

void NodeNotify(UINODE* node, DWORD event) {
  if (node != nullptr) node->Notify(static_cast<LONG>(event), node, -1);
}

// Sends the two events in a fixed order, the appended one first; NodeAppendChild calls this once
// the node is in the list.
void NodeNotifyAppended(UINODE* node) {
  NodeNotify(node, UINOTIFY_APPENDED);
  NodeNotify(node, UINOTIFY_ADDED);
}

UINODE* NodeFind(UINODE* node, LPCWSTR path) { return node != nullptr && path != nullptr ? node->Find(path) : nullptr; }

// Unlike in NodeFind, the path is not tested here and reaches the engine as given; a null value is
// refused, so the typed value never carries a null string.
UINODE* NodeFindByStringAttr(UINODE* node, LPCWSTR path, LPCWSTR attribute, LPCWSTR value) {
  if (node == nullptr || attribute == nullptr || value == nullptr) return nullptr;
  UITYPEDVALUE typed = UiStringValue(value);
  return node->FindByAttribute(path, attribute, &typed);
}

UINODE* NodeFindByShortAttr(UINODE* node, LPCWSTR path, LPCWSTR attribute, SHORT value) {
  if (node == nullptr || attribute == nullptr) return nullptr;
  UITYPEDVALUE typed = UiShortValue(value);
  return node->FindByAttribute(path, attribute, &typed);
}

UINODE* NodeFindByColorAttr(UINODE* node, LPCWSTR path, LPCWSTR attribute, COLORREF value) {
  if (node == nullptr || attribute == nullptr) return nullptr;
  UITYPEDVALUE typed = UiColorValue(value);
  return node->FindByAttribute(path, attribute, &typed);
}

UINODE* NodeFindByShortValue(UINODE* node, LPCWSTR path, SHORT value) {
  if (node == nullptr) return nullptr;
  UITYPEDVALUE typed = UiShortValue(value);
  return node->FindByValue(path, &typed);
}

// The text is copied, so it does not depend on the engine's string afterwards. A string value with
// a null pointer counts as a failure, and on failure out keeps its content.
bool NodeGetStringAt(UINODE* node, LPCWSTR path, std::u16string* out) {
  UITYPEDVALUE value{};
  if (!ReadAt(node, path, UITV_STRING, &value) || value.value.string == nullptr) return false;
  *out = value.value.string;
  return true;
}

// The low 16 bits are read as a signed number, the reverse of UiShortValue: 0xFFFF comes back as
// -1.
bool NodeGetShortAt(UINODE* node, LPCWSTR path, SHORT* out) {
  UITYPEDVALUE value{};
  if (!ReadAt(node, path, UITV_SHORT, &value)) return false;
  *out = static_cast<SHORT>(value.value.word & 0xFFFF);
  return true;
}

bool NodeGetLongAt(UINODE* node, LPCWSTR path, LONG* out) {
  UITYPEDVALUE value{};
  if (!ReadAt(node, path, UITV_LONG, &value)) return false;
  *out = static_cast<LONG>(value.value.word);
  return true;
}

bool NodeGetColorAt(UINODE* node, LPCWSTR path, COLORREF* out) {
  UITYPEDVALUE value{};
  if (!ReadAt(node, path, UITV_COLOR, &value)) return false;
  *out = value.value.word;
  return true;
}

// A null node pointer of the right type still counts as success, unlike a null string, so a caller
// has to test the node it receives as well as the result.
bool NodeGetNodeAt(UINODE* node, LPCWSTR path, UINODE** out) {
  UITYPEDVALUE value{};
  if (!ReadAt(node, path, UITV_NODE, &value)) return false;
  *out = value.value.node;
  return true;
}

bool NodeGetBinaryAt(UINODE* node, LPCWSTR path, BYTE* out, DWORD size) {
  UITYPEDVALUE value{};
  // The length must equal size exactly: a shorter or longer block is refused, so out is filled
  // whole or not at all.
  if (!ReadAt(node, path, UITV_BLOCK, &value) || value.length != size || value.value.block == nullptr) return false;
  memcpy(out, value.value.block, size);
  return true;
}

// A null text leaves the present value in place; to store an empty text, pass an empty string.
void NodeSetStringAt(UINODE* node, LPCWSTR path, LPCWSTR text) {
  if (node == nullptr || path == nullptr || text == nullptr) return;
  UITYPEDVALUE value = UiStringValue(text);
  node->SetValueAt(path, &value);
}

// Nothing is reported back, so a caller that must know whether the number was stored has to read
// it again, for instance with NodeGetShortAt.
void NodeSetShortAt(UINODE* node, LPCWSTR path, SHORT number) {
  if (node == nullptr || path == nullptr) return;
  UITYPEDVALUE value = UiShortValue(number);
  node->SetValueAt(path, &value);
}

void NodeSetLongAt(UINODE* node, LPCWSTR path, LONG number) {
  if (node == nullptr || path == nullptr) return;
  UITYPEDVALUE value = UiLongValue(number);
  node->SetValueAt(path, &value);
}

void NodeSetBinaryAt(UINODE* node, LPCWSTR path, const BYTE* block, DWORD size) {
  if (node == nullptr || path == nullptr || block == nullptr) return;
  UITYPEDVALUE value{};
  value.type = UITV_BLOCK;
  value.value.block = block;
  value.length = size;
  node->SetValueAt(path, &value);
}

// The type is set and checked as in ReadAt, but for the node's own value instead of one at a path.
bool NodeGetString(UINODE* node, std::u16string* out) {
  if (node == nullptr) return false;
  UITYPEDVALUE value{};
  value.type = UITV_STRING;
  if (!node->GetValue(&value) || value.type != UITV_STRING || value.value.string == nullptr) return false;
  *out = value.value.string;
  return true;
}

bool NodeGetShort(UINODE* node, SHORT* out) {
  if (node == nullptr) return false;
  UITYPEDVALUE value{};
  value.type = UITV_SHORT;
  if (!node->GetValue(&value) || value.type != UITV_SHORT) return false;
  *out = static_cast<SHORT>(value.value.word & 0xFFFF);
  return true;
}

bool NodeGetNode(UINODE* node, UINODE** out) {
  if (node == nullptr) return false;
  UITYPEDVALUE value{};
  value.type = UITV_NODE;
  if (!node->GetValue(&value) || value.type != UITV_NODE) return false;
  *out = value.value.node;
  return true;
}

void NodeSetShort(UINODE* node, SHORT number) {
  if (node == nullptr) return;
  UITYPEDVALUE value = UiShortValue(number);
  node->SetValue(&value);
}

// A null target is passed on as a node value holding null; only a null node makes the call do
// nothing.
void NodeSetNode(UINODE* node, UINODE* target) {
  if (node == nullptr) return;
  UITYPEDVALUE value{};
  value.type = UITV_NODE;
  value.value.node = target;
  node->SetValue(&value);
}

UITREE* NodeTree(UINODE* node) { return node != nullptr ? node->Tree() : nullptr; }
UINODE* NodeRoot(UINODE* node) { return node != nullptr ? node->Root() : nullptr; }
// The list is to be given back with ListRelease after use, as NodeAppendChild does with its own.
UINODELIST* NodeChildren(UINODE* node) { return node != nullptr ? node->Children() : nullptr; }
UIVALUE* NodeValue(UINODE* node) { return node != nullptr ? node->Value() : nullptr; }
UINODE* NodeClone(UINODE* node) { return node != nullptr ? node->Clone() : nullptr; }

// Answers the counter's present number and stores the next one: a counter at 7 answers 7 and is
// set to 8. A missing or unreadable counter answers 0 and is not changed, which looks the same as
// a counter standing at 0.
SHORT NodeTakeNextId(UINODE* node, LPCWSTR path) {
  UINODE* counter = NodeFind(node, path);
  SHORT number = 0;
  if (counter == nullptr || !NodeGetShort(counter, &number)) return 0;
  UIVALUE* value = counter->Value();
  if (value != nullptr) {
    value->SetAssigning(1);
    value->SetShort(static_cast<SHORT>(number + 1));
  }
  return number;
}

void ValueFlag(UIVALUE* value, DWORD flag) {
  if (value != nullptr) value->SetAssigning(static_cast<BYTE>(flag));
}

// A null value answers 1, which callers such as SelectedOption take as a failure because 0 alone
// means success; the one-line wrappers below follow the same rule.
HRESULT ValueGetOption(UIVALUE* value, UINODE** out) { return value != nullptr ? value->GetOption(out) : 1; }

HRESULT ValueGetString(UIVALUE* value, std::u16string* out) {
  if (value == nullptr) return 1;
  LPCWSTR text = nullptr;
  HRESULT r = value->GetString(&text);
  // Success with a null text gives an empty string here, whereas NodeGetString reports it as a
  // failure.
  if (r == 0) *out = text != nullptr ? text : u"";
  return r;
}

HRESULT ValueGetBool(UIVALUE* value, BYTE* out) { return value != nullptr ? value->GetBool(out) : 1; }
HRESULT ValueGetShort(UIVALUE* value, SHORT* out) { return value != nullptr ? value->GetShort(out) : 1; }
HRESULT ValueSetOption(UIVALUE* value, UINODE* option) { return value != nullptr ? value->SetOption(option) : 1; }
HRESULT ValueSetString(UIVALUE* value, LPCWSTR text) { return value != nullptr ? value->SetString(text) : 1; }
HRESULT ValueSetBool(UIVALUE* value, BOOL on) { return value != nullptr ? value->SetBool(on ? 1 : 0) : 1; }
HRESULT ValueSetShort(UIVALUE* value, SHORT number) { return value != nullptr ? value->SetShort(number) : 1; }

void ListRelease(UINODELIST* list) {
  if (list != nullptr) list->Release();
}
void ListAppend(UINODELIST* list, UINODE* node) {
  if (list != nullptr) list->Append(node);
}
UINODE* ListCurrent(UINODELIST* list) { return list != nullptr ? list->Current() : nullptr; }
void ListFirst(UINODELIST* list) {
  if (list != nullptr) list->First();
}
// A null list is never valid, so a loop over the children of a null node ends before its first
// step.
bool ListIsValid(UINODELIST* list) { return list != nullptr && list->IsValid() != 0; }
void ListNext(UINODELIST* list) {
  if (list != nullptr) list->Next();
}
void ListRemoveCurrent(UINODELIST* list) {
  if (list != nullptr) list->RemoveCurrent();
}

bool NodeAppendChild(UINODE* parent, UINODE* node) {
  UINODELIST* children = NodeChildren(parent);
  if (children == nullptr || node == nullptr) return false;
  // The append comes before the two events, so whoever reacts to them finds the node already in
  // its parent's list.
  children->Append(node);
  children->Release();
  NodeNotifyAppended(node);
  return true;
}

// A null tree is ignored, here and in the two calls below, so the result of NodeTree can be passed
// on untested.
void TreeBeginUpdate(UITREE* tree) {
  if (tree != nullptr) tree->BeginUpdate();
}
void TreeEndUpdate(UITREE* tree) {
  if (tree != nullptr) tree->EndUpdate();
}
void TreeRefresh(UITREE* tree) {
  if (tree != nullptr) tree->Refresh();
}

UINODE* SelectedOption(UINODE* node) {
  UINODE* option = nullptr;
  if (ValueGetOption(NodeValue(node), &option) != 0) return nullptr;
  return option;
}

// A path that is not found, a node without a value and a value without a selected option all end
// in false with out unchanged. A selected option without a name gives true and an empty string.
bool SelectedOptionNameAt(UINODE* node, LPCWSTR path, std::u16string* out) {
  UINODE* option = SelectedOption(NodeFind(node, path));
  if (option == nullptr) return false;
  *out = NodeName(option);
  return true;
}

LONG MasterUnits(UINODE* node) {
  LONG units = 0;
  // A figure that is absent, of another type, zero or negative is replaced by 1200, so the answer
  // is always positive and can serve as a divisor.
  if (!NodeGetLongAt(node, u"\\DeviceContext\\MasterUnits", &units) || units <= 0) return 1200;
  return units;
}
