// The settings-tree steps that both drivers' request routines use, each one
// call of the engine's objects by position with the typed value it needs:
// reads answer false (or null) when the path does not resolve or the engine
// refuses, so a routine can stop at the first failing step.
#pragma once

#include <string>

#include "uiengine.h"
#include "win/windows.h"

// Node operations.
std::u16string NodeName(UINODE* node);
void NodeSetName(UINODE* node, LPCWSTR name);
void NodeNotify(UINODE* node, DWORD event);
// Reports a node just appended to a list (events 5 and 6).
void NodeNotifyAppended(UINODE* node);
UINODE* NodeFind(UINODE* node, LPCWSTR path);
UINODE* NodeFindByStringAttr(UINODE* node, LPCWSTR path, LPCWSTR attribute, LPCWSTR value);
UINODE* NodeFindByShortAttr(UINODE* node, LPCWSTR path, LPCWSTR attribute, SHORT value);
UINODE* NodeFindByColorAttr(UINODE* node, LPCWSTR path, LPCWSTR attribute, COLORREF value);
UINODE* NodeFindByShortValue(UINODE* node, LPCWSTR path, SHORT value);
bool NodeGetStringAt(UINODE* node, LPCWSTR path, std::u16string* out);
bool NodeGetShortAt(UINODE* node, LPCWSTR path, SHORT* out);
bool NodeGetLongAt(UINODE* node, LPCWSTR path, LONG* out);
bool NodeGetBoolAt(UINODE* node, LPCWSTR path, BYTE* out);
bool NodeGetColorAt(UINODE* node, LPCWSTR path, COLORREF* out);
bool NodeGetNodeAt(UINODE* node, LPCWSTR path, UINODE** out);
// A binary value of exactly `size` bytes.
bool NodeGetBinaryAt(UINODE* node, LPCWSTR path, BYTE* out, DWORD size);
void NodeSetStringAt(UINODE* node, LPCWSTR path, LPCWSTR value);
void NodeSetShortAt(UINODE* node, LPCWSTR path, SHORT value);
void NodeSetLongAt(UINODE* node, LPCWSTR path, LONG value);
void NodeSetBinaryAt(UINODE* node, LPCWSTR path, const BYTE* value, DWORD size);
// The node's own value.
bool NodeGetString(UINODE* node, std::u16string* out);
bool NodeGetShort(UINODE* node, SHORT* out);
bool NodeGetNode(UINODE* node, UINODE** out);
void NodeSetShort(UINODE* node, SHORT value);
void NodeSetNode(UINODE* node, UINODE* target);
UITREE* NodeTree(UINODE* node);
UINODE* NodeRoot(UINODE* node);
UINODELIST* NodeChildren(UINODE* node);
UIVALUE* NodeValue(UINODE* node);
UINODE* NodeClone(UINODE* node);
// Reads a 16-bit counter at `path` and writes it back plus 1 (after the
// value's flag 1); 0 when it cannot be read.
SHORT NodeTakeNextId(UINODE* node, LPCWSTR path);

// Value operations; the getters answer the engine's result (0 success).
void ValueFlag(UIVALUE* value, DWORD flag);
HRESULT ValueGetOption(UIVALUE* value, UINODE** out);
HRESULT ValueGetString(UIVALUE* value, std::u16string* out);
HRESULT ValueGetBool(UIVALUE* value, BYTE* out);
HRESULT ValueGetShort(UIVALUE* value, SHORT* out);
HRESULT ValueSetOption(UIVALUE* value, UINODE* option);
HRESULT ValueSetString(UIVALUE* value, LPCWSTR text);
HRESULT ValueSetBool(UIVALUE* value, BOOL on);
HRESULT ValueSetShort(UIVALUE* value, SHORT number);

// Child cursors.
void ListRelease(UINODELIST* list);
void ListAppend(UINODELIST* list, UINODE* node);
UINODE* ListCurrent(UINODELIST* list);
void ListFirst(UINODELIST* list);
bool ListIsValid(UINODELIST* list);
void ListNext(UINODELIST* list);
void ListRemoveCurrent(UINODELIST* list);
// Appends `node` to the children of `parent`, reports it, and releases the
// cursor; false without a parent or cursor.
bool NodeAppendChild(UINODE* parent, UINODE* node);

void TreeBeginUpdate(UITREE* tree);
void TreeEndUpdate(UITREE* tree);
void TreeRefresh(UITREE* tree);

// The selected option of the node's value; null when none.
UINODE* SelectedOption(UINODE* node);
// The name of the selected option of the node at `path` from `node`; false
// when there is none.
bool SelectedOptionNameAt(UINODE* node, LPCWSTR path, std::u16string* out);
// Units per inch of the engine's coordinates ("\DeviceContext\MasterUnits",
// 1200 when absent).
LONG MasterUnits(UINODE* node);

