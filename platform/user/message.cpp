// Messages: SendMessage calls the window procedure at once; PostMessage
// queues, and GetMessage and PeekMessage take from the queue, then from the
// timers that have come due on the platform clock. Nothing ever waits: the
// headless layer has no other source of input than the program itself.
#include <algorithm>
#include <deque>
#include <mutex>

#include "internal.h"
#include "kernel/sync_internal.h"
#include "text.h"
#include "user/wnd.h"
#include "win/time.h"

namespace {

// Delivers window messages either directly or through one process-wide Queue, whose mutex guards
// posted messages and timers together. PostMessageW appends, PeekMessageW looks through the posted
// messages before any due timer, and DispatchMessageW passes the result to a timer callback or to
// SendMessageW. Window procedures and timer callbacks run without the lock held, so they may post
// messages or set timers themselves. The ANSI entry points convert strings where needed and then
// use the wide ones.
struct Timer {
  HWND window;
  UINT_PTR id;
  UINT period;
  ULONGLONG due;
  TIMERPROC proc;
};

struct Queue {
  std::mutex lock;
  std::deque<MSG> posted;
  std::vector<Timer> timers;
  // Source of ids for timers set without a window; SetTimer ignores the caller's id for those.
  UINT_PTR nextThreadTimer = 1;
};

Queue& Q() {
  static Queue queue;
  return queue;
}

bool InRange(UINT message, UINT first, UINT last) {
  // A range of 0 to 0 means no filter, as in the Windows API; otherwise both ends count as inside.
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool ForWindow(HWND msgWindow, HWND filter) {
  // A window filter also lets through messages for the windows below it, and a null filter lets
  // through everything.
  return filter == nullptr || msgWindow == filter || IsChild(filter, msgWindow);
}

// A due timer as a WM_TIMER message (its next time set), or false.
bool DueTimer(HWND filter, MSG* out, bool remove) {
  const ULONGLONG now = PlatClockNow();
  std::lock_guard guard(Q().lock);
  // The first due timer in the order they were set wins, even if a later one has been due for
  // longer.
  for (Timer& t : Q().timers) {
    if (t.due > now || !ForWindow(t.window, filter)) continue;
    *out = MSG{t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), static_cast<DWORD>(now), {0, 0}};
    // The next time counts from now, so missed periods merge into one message: period 10, due at
    // 100 and read at 135 gives 145. The minimum of 1 stops a zero-period timer from being due
    // again at the same clock reading, which would keep PlatPumpMessages looping. A peek without
    // removal leaves the timer due.
    if (remove) t.due = now + std::max<UINT>(t.period, 1);
    return true;
  }
  return false;
}

}  // namespace

void tvr::UserDropWindowMessages(HWND window) {
  std::lock_guard guard(Q().lock);
  auto& posted = Q().posted;
  posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == window; }),
               posted.end());
  auto& timers = Q().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window; }),
               timers.end());
}

void tvr::UserResetMessages() {
  std::lock_guard guard(Q().lock);
  Q().posted.clear();
  Q().timers.clear();
  // Thread timer ids start again at 1, so they repeat from one reset to the next.
  Q().nextThreadTimer = 1;
}

extern "C" LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = tvr::WndCheck(window);
  if (!w || w->proc == nullptr) return 0;
  return w->proc(window, message, wParam, lParam);
}

namespace {

// The messages whose lParam is a string in (or out for the GET ones) that
// SendMessageA converts.
enum class AnsiArg { None, TextIn, TextOut, ListTextOut };

AnsiArg AnsiArgOf(HWND window, UINT message) {
  switch (message) {
    case WM_SETTEXT: return AnsiArg::TextIn;
    case WM_GETTEXT: return AnsiArg::TextOut;
    default: break;
  }
  // String messages of list boxes and combo boxes with strings.
  auto w = tvr::WndGet(window);
  if (!w) return AnsiArg::None;
  // The message numbers below count as string messages just for these two classes, so the class
  // name is compared first, without regard to case.
  const std::u16string cls = tvr::Fold(w->cls.name);
  const bool list = cls == tvr::Fold(u"ListBox"), combo = cls == tvr::Fold(u"ComboBox");
  if (list && (message == 0x0180 || message == 0x0181 || message == 0x018F || message == 0x01A2 || message == 0x018C)) {
    return AnsiArg::TextIn;  // LB_ADDSTRING, LB_INSERTSTRING, LB_FINDSTRING, LB_FINDSTRINGEXACT, LB_SELECTSTRING
  }
  if (list && message == 0x0189) return AnsiArg::ListTextOut;  // LB_GETTEXT
  if (combo && (message == 0x0143 || message == 0x014A || message == 0x014C || message == 0x0158 || message == 0x014D)) {
    return AnsiArg::TextIn;  // CB_ADDSTRING, CB_INSERTSTRING, CB_FINDSTRING, CB_FINDSTRINGEXACT, CB_SELECTSTRING
  }
  if (combo && message == 0x0148) return AnsiArg::ListTextOut;  // CB_GETLBTEXT
  return AnsiArg::None;
}

}  // namespace

extern "C" LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const AnsiArg arg = AnsiArgOf(window, message);
  if (arg == AnsiArg::TextIn && lParam != 0) {
    // The converted string is a local, which is enough because SendMessageW returns after the
    // window procedure has finished with it.
    const std::u16string wide = tvr::AnsiToWide(reinterpret_cast<LPCSTR>(lParam));
    return SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(wide.c_str()));
  }
  // A zero wParam must not get here, since wParam - 1 below would wrap round to a huge size.
  if (arg == AnsiArg::TextOut && lParam != 0 && wParam > 0) {
    std::u16string wide(wParam, u'\0');
    SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(wide.data()));
    // Cuts the buffer at the first zero; c_str() supplies one even if the procedure filled every
    // unit.
    wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
    const std::string ansi = tvr::Utf16ToAnsi(wide);
    // wParam counts the terminator too: with 4, at most 3 bytes are copied and the zero lands at
    // index 3 or before.
    const size_t n = std::min(ansi.size(), static_cast<size_t>(wParam - 1));
    std::copy_n(ansi.data(), n, reinterpret_cast<char*>(lParam));
    reinterpret_cast<char*>(lParam)[n] = 0;
    return static_cast<LRESULT>(n);
  }
  if (arg == AnsiArg::ListTextOut && lParam != 0) {
    // The caller's buffer is sized by the ANSI length it asked for; take the
    // item's length from the control first.
    const UINT lengthMessage = message == 0x0189 ? 0x018A : 0x0149;  // LB_GETTEXTLEN, CB_GETLBTEXTLEN
    const LRESULT length = SendMessageW(window, lengthMessage, wParam, 0);
    if (length < 0) return length;
    // One unit more than the length, for the terminator the control writes.
    std::u16string wide(static_cast<size_t>(length) + 1, u'\0');
    const LRESULT got = SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(wide.data()));
    if (got < 0) return got;
    const std::string ansi = tvr::Utf16ToAnsi(std::u16string_view(wide.data(), static_cast<size_t>(got)));
    // The extra byte copied is the terminator; the answer leaves it out.
    std::copy_n(ansi.c_str(), ansi.size() + 1, reinterpret_cast<char*>(lParam));
    return static_cast<LRESULT>(ansi.size());
  }
  return SendMessageW(window, message, wParam, lParam);
}

extern "C" LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc != nullptr ? proc(window, message, wParam, lParam) : 0;
}

extern "C" LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(proc, window, message, wParam, lParam);
}

extern "C" BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (tvr::InjectedFailure("PostMessageW")) return FALSE;
  // A null window is allowed and queues a message that belongs to no window.
  if (window != nullptr && !tvr::WndCheck(window)) return FALSE;
  std::lock_guard guard(Q().lock);
  Q().posted.push_back(MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}});
  return TRUE;
}

extern "C" BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageW(window, message, wParam, lParam);
}

extern "C" BOOL WINAPI PostThreadMessageW(DWORD, UINT message, WPARAM wParam, LPARAM lParam) {
  // There is one queue for the whole process, so the thread id is ignored.
  return PostMessageW(nullptr, message, wParam, lParam);
}

// WM_QUIT joins the end of the queue, so messages posted earlier are still read first.
extern "C" void WINAPI PostQuitMessage(int exitCode) { PostMessageW(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

extern "C" BOOL WINAPI PeekMessageW(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    std::lock_guard guard(Q().lock);
    auto& posted = Q().posted;
    for (auto it = posted.begin(); it != posted.end(); ++it) {
      // Messages without a window pass any window filter, so WM_QUIT is found while reading for
      // one window, though the number range still applies to it.
      if (!InRange(it->message, first, last) || !(it->hwnd == nullptr || ForWindow(it->hwnd, window))) continue;
      *msg = *it;
      if ((remove & PM_REMOVE) != 0) posted.erase(it);
      return TRUE;
    }
  }
  // DueTimer takes the same non-recursive mutex, so the block above must have released it first.
  return InRange(WM_TIMER, first, last) && DueTimer(window, msg, (remove & PM_REMOVE) != 0);
}

extern "C" BOOL WINAPI GetMessageW(LPMSG msg, HWND window, UINT first, UINT last) {
  // An empty queue answers -1 instead of waiting; callers have to tell it from FALSE, which means
  // WM_QUIT.
  if (!PeekMessageW(msg, window, first, last, PM_REMOVE)) {
    SetLastError(msg == nullptr ? ERROR_INVALID_PARAMETER : ERROR_NO_MORE_ITEMS);
    return -1;
  }
  return msg->message != WM_QUIT;
}

extern "C" LRESULT WINAPI DispatchMessageW(const MSG* msg) {
  if (msg == nullptr) return 0;
  // Comes before the null window test so that callbacks of thread timers run too.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (msg->hwnd == nullptr) return 0;
  return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

extern "C" BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (msg == nullptr || msg->message != WM_KEYDOWN) return FALSE;
  const WPARAM key = msg->wParam;
  WPARAM ch = 0;
  // For these keys the virtual key code equals the character code; letters are turned to lower
  // case whatever the shift state, so 'Q' posts 'q'.
  if ((key >= '0' && key <= '9') || key == VK_SPACE) ch = key;
  else if (key >= 'A' && key <= 'Z') ch = key - 'A' + 'a';
  else if (key == VK_BACK || key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB) ch = key;
  if (ch == 0) return FALSE;
  return PostMessageW(msg->hwnd, WM_CHAR, ch, msg->lParam);
}

extern "C" UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT ms, TIMERPROC proc) {
  if (window != nullptr && !tvr::WndCheck(window)) return 0;
  std::lock_guard guard(Q().lock);
  // Each thread timer gets a new number, so setting one adds a timer instead of replacing one.
  if (window == nullptr) id = Q().nextThreadTimer++;
  const ULONGLONG due = PlatClockNow() + std::max<UINT>(ms, 1);
  for (Timer& t : Q().timers) {
    if (t.window == window && t.id == id) {
      // Setting a window's timer again under the same id restarts it with the new period and
      // callback.
      t = Timer{window, id, ms, due, proc};
      return window == nullptr ? id : (id != 0 ? id : 1);
    }
  }
  Q().timers.push_back(Timer{window, id, ms, due, proc});
  // 0 would mean failure, so a window timer with id 0 answers 1 while it stays stored under 0.
  return window == nullptr ? id : (id != 0 ? id : 1);
}

extern "C" BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
  std::lock_guard guard(Q().lock);
  auto& timers = Q().timers;
  const auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(it);
  return TRUE;
}

extern "C" DWORD PlatPumpMessages() {
  DWORD delivered = 0;
  MSG msg;
  // Messages posted by the handlers are picked up in the same run, so it ends when the queue is
  // empty and no timer is due, or at WM_QUIT, which is removed but not counted.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
    ++delivered;
    const HWND dialog = tvr::UserDialogOf(msg.hwnd);
    // A message the dialog has used for itself must not be dispatched a second time.
    if (dialog == nullptr || !IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return delivered;
}
