// The stand-in common UI engines' test exports (VJKEW1UI and VJKEW2UI, one
// source), as the request tests call them on an engine module and the
// object it made.
#pragma once

#include <string>

#include "uiengine.h"
#include "win/windows.h"

// A request about the node at `path` (absolute), sent as the engine does;
// the driver's answer, or E_FAIL when the export is missing.
HRESULT EngineSend(HMODULE engine, LPVOID devic, LONG code, DWORD direction, LPCWSTR path);
// The node at `path` as the driver sees it (null when there is none).
UINODE* EngineNode(HMODULE engine, LPVOID devic, LPCWSTR path);
// The node's value in the engine's text form ("bool 1", "short 3", "long
// 5", "string x", "option Name", "" without a value, "(no node)").
std::string EngineValue(HMODULE engine, LPVOID devic, LPCWSTR path);
// What the driver did to the tree, one event a line.
std::string EngineEvents(HMODULE engine, LPVOID devic);
