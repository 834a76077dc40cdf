// Stand-in of the PostScript common UI engine VJKEW1UI: its three exports.
// It has no engine object yet, so getDevIC answers null and the driver shows
// its native pages; the COM registration calls are recorded as lines of
// <state folder>/VJKEW1UI.txt.
#include "outside/support/statelog.h"
#include "win/windows.h"

namespace {

constexpr char kCallFile[] = "VJKEW1UI.txt";

}  // namespace

// The engine object that shows the sheets; null: no engine object exists.
TVR_EXPORT LPVOID WINAPI getDevIC() { return nullptr; }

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
