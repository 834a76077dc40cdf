// The typed values and node helpers through which both drivers' request
// routines read and write the common UI engine's settings tree (whose
// objects are in uiengine.h).
#pragma once

#include "uiengine.h"
#include "win/windows.h"

// Typed values.
UITYPEDVALUE UiShortValue(SHORT number);
UITYPEDVALUE UiLongValue(LONG number);
UITYPEDVALUE UiColorValue(DWORD color);
UITYPEDVALUE UiStringValue(LPCWSTR text);
UITYPEDVALUE UiBlockValue(const void* block, DWORD length);
UITYPEDVALUE UiNodeValue(UINODE* node);

// Node helpers. Each tolerates a null node (answering failure).
// The selected option of the node's value; null when there is none.
UINODE* UiSelectedOption(UINODE* node);
// The string value of the child `name` of `node` (the engine's string);
// null when the child is absent or has no string.
LPCWSTR UiChildString(UINODE* node, LPCWSTR name);
// The 16-bit value of the child `name`; FALSE when absent or unreadable.
BOOL UiChildShort(UINODE* node, LPCWSTR name, SHORT* number);
// The boolean of the child `name`; FALSE when absent or unreadable.
BOOL UiChildBool(UINODE* node, LPCWSTR name, BYTE* flag);
// The first child of `node`; null when it has none.
UINODE* UiFirstChild(UINODE* node);
// Copies at most units - 1 characters of `text` (null: empty) and a
// terminator into `buffer`; the number of characters copied.
DWORD UiCopyBounded(LPWSTR buffer, DWORD units, LPCWSTR text);

// Selects the option ".\Options\<name>" of `node`: the engine's answer, or 1
// when there is no such option (or the name is longer than 255 characters).
HRESULT setOption(UINODE* node, LPCWSTR name);
