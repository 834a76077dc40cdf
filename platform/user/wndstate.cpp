// The state of windows that the controls and dialogs read: text through
// WM_SETTEXT and WM_GETTEXT, enabled and shown state, position and size on
// the headless desktop, and the colours and metrics of the system.
#include <algorithm>

#include "internal.h"
#include "kernel/sync_internal.h"
#include "text.h"
#include "user/wnd.h"

namespace {

// Implements the window calls that read or change a window's text, state and place, without any
// real display. A call looks up the shared record with WndGet or WndCheck; text goes through
// WM_SETTEXT and WM_GETTEXT to the window's own procedure, while style bits and rectangles are
// changed in the record and announced by messages. ClientOrigin underlies the conversions between
// client and screen coordinates. The rest answers from constants: a desktop of fixed size, the
// colours and metrics, and cursors and icons that are tokens or resource addresses.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// The screen position of a window's client origin.
POINT ClientOrigin(HWND window) {
  POINT at{0, 0};
  // Each child's rect is relative to its parent, so the offsets add up until a top-level window is
  // reached. A child at (5, 7) in a top-level window at (100, 50) gives (105, 57). A handle
  // without a record gives (0, 0).
  for (auto w = tvr::WndGet(window); w; w = (w->style & WS_CHILD) != 0 ? tvr::WndGet(w->parent) : nullptr) {
    at.x += w->rect.left;
    at.y += w->rect.top;
    if ((w->style & WS_CHILD) == 0) break;
  }
  return at;
}

}  // namespace

extern "C" BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text) {
  if (!tvr::WndCheck(window)) return FALSE;
  return static_cast<BOOL>(SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

extern "C" BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
  if (!tvr::WndCheck(window)) return FALSE;
  // A null text is passed on as null rather than as an empty string, so the procedure can tell the
  // two apart.
  const std::u16string wide = text != nullptr ? tvr::AnsiToWide(text) : std::u16string();
  return SetWindowTextW(window, text != nullptr ? wide.c_str() : nullptr);
}

extern "C" int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int size) {
  if (!tvr::WndCheck(window) || buffer == nullptr || size <= 0) return 0;
  // A procedure that ignores WM_GETTEXT thus leaves an empty string in the buffer, not old
  // contents.
  buffer[0] = 0;
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

extern "C" int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size) {
  if (!tvr::WndCheck(window) || buffer == nullptr || size <= 0) return 0;
  const int length = GetWindowTextLengthW(window);
  // The whole text is fetched first, because the caller's size counts ANSI bytes and not UTF-16
  // units.
  std::u16string wide(static_cast<size_t>(length) + 1, u'\0');
  GetWindowTextW(window, wide.data(), length + 1);
  // The procedure may copy less than the length it announced, so the string is cut at its first
  // null before conversion.
  wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
  const std::string ansi = tvr::Utf16ToAnsi(wide);
  // One byte is kept for the terminator: ten converted bytes with a size of 5 give four bytes, a
  // null and the result 4.
  const size_t n = std::min(ansi.size(), static_cast<size_t>(size - 1));
  std::copy_n(ansi.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

extern "C" int WINAPI GetWindowTextLengthW(HWND window) {
  if (!tvr::WndCheck(window)) return 0;
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

extern "C" int WINAPI GetWindowTextLengthA(HWND window) {
  auto w = tvr::WndCheck(window);
  if (!w) return 0;
  // The text has to be converted to be measured, since one UTF-16 unit can take more than one ANSI
  // byte.
  std::u16string wide(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  GetWindowTextW(window, wide.data(), static_cast<int>(wide.size()));
  wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
  return static_cast<int>(tvr::Utf16ToAnsi(wide).size());
}

extern "C" BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  auto w = tvr::WndCheck(window);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  // When the state already matches, no message is sent and the window isn't marked for painting.
  // The result is the earlier disabled state, not success.
  if (wasDisabled == !enable) return wasDisabled;
  // The focus is given up before the disabled bit is set, also when a descendant holds it.
  if (!enable && (GetFocus() == window || IsChild(window, GetFocus()))) SetFocus(nullptr);
  // The style changes before WM_ENABLE is sent, so a handler that calls IsWindowEnabled sees the
  // new state.
  w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
  w->dirty = true;
  SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

extern "C" BOOL WINAPI IsWindowEnabled(HWND window) {
  // Looks only at this window's own bit, not its ancestors', and leaves the last error alone for a
  // bad handle.
  auto w = tvr::WndGet(window);
  return w && (w->style & WS_DISABLED) == 0;
}

extern "C" BOOL WINAPI ShowWindow(HWND window, int command) {
  auto w = tvr::WndCheck(window);
  if (!w) return FALSE;
  const BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
  // Every command but SW_HIDE counts as showing; minimised and maximised states aren't kept apart.
  const bool show = command != SW_HIDE;
  if (show == static_cast<bool>(wasVisible)) return wasVisible;
  if (!show && (GetFocus() == window || IsChild(window, GetFocus()))) SetFocus(nullptr);
  SendMessageW(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  // The WM_SHOWWINDOW handler runs before the style changes and may destroy the window, in which
  // case there is nothing left to update.
  if (!IsWindow(window)) return wasVisible;
  w->style = show ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
  w->dirty = true;
  return wasVisible;
}

extern "C" BOOL WINAPI IsWindowVisible(HWND window) {
  // A child is visible only if all its ancestors up to the top-level window are too. A chain that
  // breaks at a missing parent ends in FALSE.
  for (auto w = tvr::WndGet(window); w; w = tvr::WndGet(w->parent)) {
    if ((w->style & WS_VISIBLE) == 0) return FALSE;
    if ((w->style & WS_CHILD) == 0) return TRUE;
  }
  return FALSE;
}

extern "C" HWND WINAPI GetDesktopWindow() {
  return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x00010000u));
}

extern "C" BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  if (rect == nullptr) return FALSE;
  // The desktop's fixed handle is answered before WndCheck, so it needs no window record.
  if (window == GetDesktopWindow()) {
    *rect = RECT{0, 0, kScreenWidth, kScreenHeight};
    return TRUE;
  }
  auto w = tvr::WndCheck(window);
  if (!w) return FALSE;
  const POINT origin = ClientOrigin(window);
  *rect = RECT{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left), origin.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

extern "C" BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  if (rect == nullptr) return FALSE;
  if (window == GetDesktopWindow()) {
    *rect = RECT{0, 0, kScreenWidth, kScreenHeight};
    return TRUE;
  }
  // The client area has the full size of the window's rect; no border or caption is taken off.
  auto w = tvr::WndCheck(window);
  if (!w) return FALSE;
  *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

extern "C" BOOL WINAPI SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
  auto w = tvr::WndCheck(window);
  if (!w) return FALSE;
  RECT r = w->rect;
  // Moving keeps the old size, and sizing then starts from the moved corner, so the order matters.
  // {10, 10, 110, 60} moved to (20, 30) becomes {20, 30, 120, 80}, and a size of 50 by 40 makes it
  // {20, 30, 70, 70}. Negative sizes count as zero.
  if ((flags & SWP_NOMOVE) == 0) r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
  if ((flags & SWP_NOSIZE) == 0) r = RECT{r.left, r.top, r.left + std::max(cx, 0), r.top + std::max(cy, 0)};
  const bool moved = r.left != w->rect.left || r.top != w->rect.top;
  const bool sized = r.right - r.left != w->rect.right - w->rect.left || r.bottom - r.top != w->rect.bottom - w->rect.top;
  if (moved || sized) {
    WINDOWPOS pos{window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags};
    SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // The record is updated between the two position messages, so handlers of WM_WINDOWPOSCHANGED,
    // WM_MOVE and WM_SIZE read the new rectangle.
    w->rect = r;
    w->dirty = true;
    SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (moved) SendMessageW(window, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
    if (sized) SendMessageW(window, WM_SIZE, 0, MAKELPARAM(r.right - r.left, r.bottom - r.top));
  }
  // Showing and hiding come after the move, and with both flags set the window ends up hidden.
  if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(window, SW_SHOWNA);
  if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(window, SW_HIDE);
  return TRUE;
}

extern "C" BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

extern "C" BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) {
  if (point == nullptr || !tvr::WndCheck(window)) return FALSE;
  const POINT origin = ClientOrigin(window);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

extern "C" BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
  if (point == nullptr || !tvr::WndCheck(window)) return FALSE;
  const POINT origin = ClientOrigin(window);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

extern "C" int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  // Null and the desktop both stand for screen coordinates, whose origin is (0, 0).
  const POINT a = from != nullptr && from != GetDesktopWindow() ? ClientOrigin(from) : POINT{0, 0};
  const POINT b = to != nullptr && to != GetDesktopWindow() ? ClientOrigin(to) : POINT{0, 0};
  const LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // A result of 0 is also valid, for two windows with the same origin, so the last error is
  // cleared to let callers tell it from a failure.
  SetLastError(ERROR_SUCCESS);
  // The low word holds the horizontal shift and the high word the vertical one, each cut to 16
  // bits.
  return MAKELONG(dx, dy);
}

extern "C" DWORD WINAPI GetSysColor(int index) {
  // The standard scheme of the system's classic look.
  static constexpr DWORD kColours[] = {
      RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
      RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
      RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225)};
  // The table has 25 entries, so index 24 is the last. Any other index gives 0, which is also the
  // value of black.
  if (index < 0 || index >= static_cast<int>(sizeof kColours / sizeof kColours[0])) return 0;
  return kColours[index];
}

extern "C" int WINAPI GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return kScreenWidth;
    case SM_CYSCREEN: return kScreenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    default: return 0;
  }
}

namespace {

// System cursors and icons are tokens; a module's own icons are the address
// of their group resource, which is all the headless layer needs of them.
HANDLE LoadImageToken(HINSTANCE instance, LPCWSTR name, LPCWSTR groupType) {
  if (instance == nullptr) {
    const ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
    // Without a module only the numeric ids 32512 to 32516 are known; a string name fails here as
    // well.
    if (!IS_INTRESOURCE(name) || id < 32512 || id > 32516) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    // Id 32512 (0x7F00) becomes 0x7F007F00. A cursor and an icon with the same id get the same
    // token.
    return reinterpret_cast<HANDLE>(0x7F000000u | id);
  }
  HRSRC found = FindResourceW(instance, name, groupType);
  if (found == nullptr) return nullptr;
  return LockResource(LoadResource(instance, found));
}

}  // namespace

extern "C" HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HCURSOR>(LoadImageToken(instance, name, MAKEINTRESOURCEW(12)));
}

extern "C" HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HICON>(LoadImageToken(instance, name, MAKEINTRESOURCEW(14)));
}

extern "C" HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  static HCURSOR current = nullptr;
  // The first call returns null, as no cursor was set before it.
  HCURSOR old = current;
  current = cursor;
  return old;
}

// Nothing is freed, because LoadIconW hands out tokens and resource addresses that own no memory.
extern "C" BOOL WINAPI DestroyIcon(HICON icon) { return icon != nullptr; }

extern "C" BOOL WINAPI MessageBeep(UINT) { return TRUE; }
