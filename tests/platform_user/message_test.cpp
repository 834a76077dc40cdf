// Messages: sent at once, posted in order, filtered and peeked, timers that
// come due on the platform clock, and the queue of a destroyed window.
#include <vector>

#include "tvrtest.h"

namespace {

// Sends and posts messages to a window whose procedure logs them, then compares the log with the
// expected order. Proc fills g_got and TimerProc fills g_timerProcCalls; both are shared by the
// tests, so SetUp empties them. Posted messages and timers reach these logs only when a test
// pumps, and timers also need the clock advanced first.
std::vector<std::pair<UINT, WPARAM>> g_got;
std::vector<UINT_PTR> g_timerProcCalls;

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // WM_TIMER lies below WM_USER and needs its own test. Creation messages are not logged, so each
  // test starts with an empty log.
  if (m >= WM_USER || m == WM_TIMER) g_got.push_back({m, wp});
  if (m == WM_USER + 50) return 1234;
  return DefWindowProcW(w, m, wp, lp);
}

void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD) { g_timerProcCalls.push_back(id); }

class MessageTest : public PlatTest {
 protected:
  void SetUp() override {
    PlatTest::SetUp();
    g_got.clear();
    g_timerProcCalls.clear();
    // With the virtual clock a test steps time by exact milliseconds through PlatClockAdvance
    // instead of waiting.
    PlatClockUseVirtual(TRUE);
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"Sink";
    ASSERT_NE(RegisterClassW(&wc), 0);
    window_ = CreateWindowExW(0, u"Sink", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  HWND window_ = nullptr;
};

TEST_F(MessageTest, SendIsAnsweredAtOncePostWaitsForTheQueue) {
  EXPECT_EQ(SendMessageW(window_, WM_USER + 50, 0, 0), 1234);
  ASSERT_TRUE(PostMessageW(window_, WM_USER + 1, 1, 0));
  ASSERT_TRUE(PostMessageW(window_, WM_USER + 2, 2, 0));
  ASSERT_TRUE(PostMessageW(window_, WM_USER + 3, 3, 0));
  EXPECT_EQ(g_got.size(), 1u);
  MSG msg;
  // PM_NOREMOVE leaves the message queued, so the pump below still delivers three.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 3, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));  // the filter skips the first
  EXPECT_EQ(PlatPumpMessages(), 3u);
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_USER + 50, 0}, {WM_USER + 1, 1}, {WM_USER + 2, 2}, {WM_USER + 3, 3}};
  EXPECT_EQ(g_got, expected);
  SetLastError(0);
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), -1);  // nothing left and nobody to post
  PostQuitMessage(3);
  // GetMessageW returns 0 for WM_QUIT, and wParam carries the exit code.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageTest, TimersComeDueOnThePlatformClock) {
  EXPECT_EQ(SetTimer(window_, 7, 100, nullptr), 7u);
  // Without a window the requested id is not kept; the returned one identifies the timer.
  const UINT_PTR threadTimer = SetTimer(nullptr, 0, 250, TimerProc);
  EXPECT_NE(threadTimer, 0u);
  EXPECT_EQ(PlatPumpMessages(), 0u);
  PlatClockAdvance(99);
  EXPECT_EQ(PlatPumpMessages(), 0u);
  PlatClockAdvance(1);
  EXPECT_EQ(PlatPumpMessages(), 1u);
  EXPECT_EQ(g_got, (std::vector<std::pair<UINT, WPARAM>>{{WM_TIMER, 7}}));
  // At 250 the window timer is due again after its tick at 100, and the thread timer for the first
  // time. The latter goes to TimerProc, so g_got gains one entry.
  PlatClockAdvance(150);  // 250: both due
  EXPECT_EQ(PlatPumpMessages(), 2u);
  EXPECT_EQ(g_timerProcCalls, (std::vector<UINT_PTR>{threadTimer}));
  ASSERT_TRUE(KillTimer(window_, 7));
  EXPECT_FALSE(KillTimer(window_, 7));
  PlatClockAdvance(1000);
  PlatPumpMessages();
  // The two entries are the ticks pumped at 100 and 250; the killed timer adds none.
  EXPECT_EQ(g_got.size(), 2u);
}

TEST_F(MessageTest, DestroyedWindowTakesItsMessagesAndTimers) {
  ASSERT_TRUE(PostMessageW(window_, WM_USER, 0, 0));
  SetTimer(window_, 1, 10, nullptr);
  ASSERT_TRUE(DestroyWindow(window_));
  PlatClockAdvance(100);
  EXPECT_EQ(PlatPumpMessages(), 0u);
  SetLastError(0);
  EXPECT_FALSE(PostMessageW(window_, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
