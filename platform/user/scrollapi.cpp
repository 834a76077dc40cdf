// The scroll-bar calls over a scroll bar control's SBM_ messages. The
// headless windows have no scroll bars of their own, so only SB_CTL is
// served; other bars fail with ERROR_INVALID_PARAMETER.
#include "win/controls.h"
#include "win/window.h"

namespace {

// Whether the call can go to the control: a live window and SB_CTL.
bool ControlBar(HWND window, int bar) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (bar != SB_CTL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

}  // namespace

extern "C" int WINAPI SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (!ControlBar(window, bar)) return 0;
  return static_cast<int>(SendMessageW(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
}

extern "C" BOOL WINAPI GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  if (!ControlBar(window, bar)) return FALSE;
  return static_cast<BOOL>(SendMessageW(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

extern "C" int WINAPI SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
  if (!ControlBar(window, bar)) return 0;
  return static_cast<int>(SendMessageW(window, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
}

extern "C" int WINAPI GetScrollPos(HWND window, int bar) {
  if (!ControlBar(window, bar)) return 0;
  return static_cast<int>(SendMessageW(window, SBM_GETPOS, 0, 0));
}

extern "C" BOOL WINAPI SetScrollRange(HWND window, int bar, int min, int max, BOOL redraw) {
  if (!ControlBar(window, bar)) return FALSE;
  SendMessageW(window, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(min), max);
  return TRUE;
}
