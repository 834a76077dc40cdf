// The typed values and node helpers over the engine's settings tree.
#include "common/uinode.h"

namespace {

// Characters of an option name that setOption looks up.
constexpr DWORD kOptionNameUnits = 256;

}  // namespace

// The cast through WORD keeps the upper half of the value word clear: -1 is stored as 0x0000FFFF,
// not sign-extended.
UITYPEDVALUE UiShortValue(SHORT number) {
  UITYPEDVALUE v{};
  v.type = UITV_SHORT;
  v.value.word = static_cast<WORD>(number);
  return v;
}

UITYPEDVALUE UiLongValue(LONG number) {
  UITYPEDVALUE v{};
  v.type = UITV_LONG;
  v.value.word = static_cast<DWORD>(number);
  return v;
}

UITYPEDVALUE UiColorValue(DWORD color) {
  UITYPEDVALUE v{};
  v.type = UITV_COLOR;
  v.value.word = color;
  return v;
}

// The value holds the pointer and not a copy, so text must stay valid while the typed value is in
// use.
UITYPEDVALUE UiStringValue(LPCWSTR text) {
  UITYPEDVALUE v{};
  v.type = UITV_STRING;
  v.value.string = text;
  return v;
}

// The block is held by pointer too; length travels with it so that a reader such as
// NodeGetBinaryAt can check the size.
UITYPEDVALUE UiBlockValue(const void* block, DWORD length) {
  UITYPEDVALUE v{};
  v.type = UITV_BLOCK;
  v.value.block = block;
  v.length = length;
  return v;
}

UITYPEDVALUE UiNodeValue(UINODE* node) {
  UITYPEDVALUE v{};
  v.type = UITV_NODE;
  v.value.node = node;
  return v;
}

UINODE* UiSelectedOption(UINODE* node) {
  if (node == nullptr) return nullptr;
  UIVALUE* value = node->Value();
  UINODE* option = nullptr;
  // GetOption answers 0 for success, so any other answer counts as no selection, whatever it left
  // in option.
  if (value == nullptr || value->GetOption(&option) != 0) return nullptr;
  return option;
}

LPCWSTR UiChildString(UINODE* node, LPCWSTR name) {
  UINODE* child = node != nullptr ? node->Find(name) : nullptr;
  UIVALUE* value = child != nullptr ? child->Value() : nullptr;
  LPCWSTR text = nullptr;
  if (value == nullptr || value->GetString(&text) != 0) return nullptr;
  return text;
}

BOOL UiChildShort(UINODE* node, LPCWSTR name, SHORT* number) {
  UINODE* child = node != nullptr ? node->Find(name) : nullptr;
  UIVALUE* value = child != nullptr ? child->Value() : nullptr;
  return value != nullptr && value->GetShort(number) == 0;
}

BOOL UiChildBool(UINODE* node, LPCWSTR name, BYTE* flag) {
  UINODE* child = node != nullptr ? node->Find(name) : nullptr;
  UIVALUE* value = child != nullptr ? child->Value() : nullptr;
  return value != nullptr && value->GetBool(flag) == 0;
}

UINODE* UiFirstChild(UINODE* node) {
  UINODELIST* children = node != nullptr ? node->Children() : nullptr;
  if (children == nullptr) return nullptr;
  UINODE* first = nullptr;
  // The cursor is set to the start and checked before the current node is asked for; an empty list
  // skips this and leaves first null.
  if (children->Count() != 0) {
    children->First();
    if (children->IsValid() != 0) first = children->Current();
  }
  // Reached with an empty list as well as a filled one, so the list is given back on both paths.
  children->Release();
  return first;
}

DWORD UiCopyBounded(LPWSTR buffer, DWORD units, LPCWSTR text) {
  if (buffer == nullptr || units == 0) return 0;
  DWORD n = 0;
  if (text != nullptr)
    while (n + 1 < units && text[n] != 0) {
      buffer[n] = text[n];
      ++n;
    }
  buffer[n] = 0;
  return n;
}

HRESULT setOption(UINODE* node, LPCWSTR name) {
  if (node == nullptr || name == nullptr) return UIREQ_NOT_DONE;
  // A longer name would be cut to another option's name.
  DWORD length = 0;
  // Counting stops at the limit: a name of 255 characters passes, and the 256th makes the call
  // answer without touching the tree.
  while (name[length] != 0)
    if (++length >= kOptionNameUnits) return UIREQ_NOT_DONE;
  // The prefix has 10 characters, so the longest path takes 10 + 255 + 1 = 266 of the 272 units.
  WCHAR path[kOptionNameUnits + 16];
  const DWORD head = UiCopyBounded(path, 16, u".\\Options\\");
  UiCopyBounded(path + head, kOptionNameUnits, name);
  UINODE* option = node->Find(path);
  UIVALUE* value = node->Value();
  if (option == nullptr || value == nullptr) return UIREQ_NOT_DONE;
  return value->SetOption(option);
}

