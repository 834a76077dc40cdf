// Critical sections: recursion by the owner, exclusion between threads, and
// the interlocked operations.
#include <thread>

#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Checks that a critical section counts entries by its owner, shuts out other threads until the
// last leave, and protects a plain variable; the interlocked operations are checked by their
// return values. Short-lived threads play the outsider, and each is joined before its result is
// read, so the steps run in a fixed order without further locking.
class CriticalSectionTest : public PlatTest {};

TEST_F(CriticalSectionTest, OwnerEntersAgainAndOthersWaitUntilTheLastLeave) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  ASSERT_TRUE(TryEnterCriticalSection(&cs));
  EXPECT_EQ(cs.RecursionCount, 2);
  // Starts as TRUE so that a FALSE afterwards must have come from the other thread's attempt.
  BOOL otherGot = TRUE;
  std::thread([&] { otherGot = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(otherGot);
  LeaveCriticalSection(&cs);
  std::thread([&] { otherGot = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(otherGot) << "still held once";
  LeaveCriticalSection(&cs);
  std::thread([&] {
    otherGot = TryEnterCriticalSection(&cs);
    // The thread must leave what it entered, or the section would still be held when it is
    // deleted.
    if (otherGot) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(otherGot);
  DeleteCriticalSection(&cs);
  EXPECT_EQ(cs.DebugInfo, nullptr);
}

TEST_F(CriticalSectionTest, LeaveByANonOwnerIsIgnored) {
  CRITICAL_SECTION cs;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  EnterCriticalSection(&cs);
  // The leave from a thread that does not own the section must not lower the count, so the next
  // attempt still fails.
  std::thread([&] { LeaveCriticalSection(&cs); }).join();
  BOOL otherGot = TRUE;
  std::thread([&] { otherGot = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(otherGot);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
}

TEST_F(CriticalSectionTest, TwoThreadsUpdateSharedStateWithoutLosingWrites) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  long plain = 0;  // not atomic: only the section keeps the sum right
  // Each round enters twice, so an inner leave that freed the section too early could lose
  // updates. Two threads of 20000 rounds must reach exactly 40000.
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      EnterCriticalSection(&cs);
      EnterCriticalSection(&cs);
      plain = plain + 1;
      LeaveCriticalSection(&cs);
      LeaveCriticalSection(&cs);
    }
  };
  std::thread a(work);
  std::thread b(work);
  a.join();
  b.join();
  EXPECT_EQ(plain, 40000);
  DeleteCriticalSection(&cs);
}

TEST_F(CriticalSectionTest, InterlockedOperationsAnswerAsDocumented) {
  // Increment and decrement return the new value, while the exchange calls and the add return the
  // old one. In the compare-exchange the last argument is the value expected.
  LONG volatile value = 5;
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 8), 9) << "no match, no store";
  EXPECT_EQ(value, 9);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 9), 9);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 1);
  EXPECT_EQ(value, 11);
}

}  // namespace
