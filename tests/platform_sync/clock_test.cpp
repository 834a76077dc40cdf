// The clock: virtual time moved by Sleep and PlatClockAdvance, calendar
// conversions against worked dates, and the file-time comparison.
#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Checks the clock in its virtual and real modes, and the conversions between calendar fields and
// file times. On the virtual clock the tick count, the performance counter and the system time all
// follow one time, which moves when a test sleeps or advances it, so exact differences can be
// expected. Tests that need this switch it on first; the others run on the host's clock or use
// fixed dates.
class ClockTest : public PlatTest {};

TEST_F(ClockTest, VirtualClockMovesOnlyWhenTold) {
  PlatClockUseVirtual(TRUE);
  // The start value is arbitrary, so only differences are checked. Unsigned subtraction keeps them
  // right even if the count wraps.
  const DWORD start = GetTickCount();
  EXPECT_EQ(GetTickCount(), start);
  Sleep(1500);
  EXPECT_EQ(GetTickCount() - start, 1500u);
  PlatClockAdvance(250);
  EXPECT_EQ(GetTickCount() - start, 1750u);
  LARGE_INTEGER freq;
  LARGE_INTEGER count;
  ASSERT_TRUE(QueryPerformanceFrequency(&freq));
  ASSERT_TRUE(QueryPerformanceCounter(&count));
  // Dividing the frequency by 1000 gives counts per millisecond, which brings the counter to the
  // unit of PlatClockNow.
  EXPECT_EQ(count.QuadPart / (freq.QuadPart / 1000), static_cast<LONGLONG>(PlatClockNow()));
}

TEST_F(ClockTest, VirtualSystemTimeStartsAt2001AndFollowsTicks) {
  PlatClockUseVirtual(TRUE);
  SYSTEMTIME st;
  GetSystemTime(&st);
  EXPECT_EQ(st.wYear, 2001);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 1);
  EXPECT_EQ(st.wDayOfWeek, 1);  // a Monday
  Sleep(90061001);              // 1 day, 1 h, 1 min, 1 s, 1 ms
  GetLocalTime(&st);            // the virtual zone is UTC
  EXPECT_EQ(st.wDay, 2);
  EXPECT_EQ(st.wHour, 1);
  EXPECT_EQ(st.wMinute, 1);
  EXPECT_EQ(st.wSecond, 1);
  EXPECT_EQ(st.wMilliseconds, 1);
  // The fields run year, month, weekday, day, so the 0 is a weekday and 29 the day. One more
  // millisecond carries through every smaller field into March 1, and the weekday read back is
  // computed from the date.
  const SYSTEMTIME set{2024, 2, 0, 29, 23, 59, 59, 999};
  PlatClockSetSystemTime(&set);
  Sleep(1);
  GetSystemTime(&st);
  EXPECT_EQ(st.wYear, 2024);
  EXPECT_EQ(st.wMonth, 3);
  EXPECT_EQ(st.wDay, 1);
  EXPECT_EQ(st.wDayOfWeek, 5);  // a Friday
}

TEST_F(ClockTest, RealClockAdvancesWithTheHost) {
  ASSERT_FALSE(PlatClockIsVirtual());
  FILETIME a;
  FILETIME b;
  GetSystemTimeAsFileTime(&a);
  Sleep(2);
  GetSystemTimeAsFileTime(&b);
  // Equal times are allowed, so the check only rules out a clock that runs backwards.
  EXPECT_LE(CompareFileTime(&a, &b), 0);
  SYSTEMTIME st;
  GetSystemTime(&st);
  EXPECT_GE(st.wYear, 2024);
}

// File times count units of 100 ns from the start of 1601, so one millisecond is 10000.
struct DateRow {
  const char* name;
  SYSTEMTIME time;
  ULONGLONG fileTime;
};

TEST_F(ClockTest, SystemTimeAndFileTimeConvertBothWays) {
  // The weekdays must be correct, because the way back computes them and the whole structure is
  // compared.
  const DateRow rows[] = {
      {"epoch 1601", {1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {"unix epoch", {1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
      {"2001 start", {2001, 1, 1, 1, 0, 0, 0, 0}, 126227808000000000ull},
      {"leap day 2000", {2000, 2, 2, 29, 12, 30, 15, 500}, 125963010155000000ull},
      {"last ms of 1999", {1999, 12, 5, 31, 23, 59, 59, 999}, 125911583999990000ull},
  };
  for (const auto& row : rows) {
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&row.time, &ft)) << row.name;
    EXPECT_EQ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, row.fileTime) << row.name;
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back)) << row.name;
    // SYSTEMTIME is eight 16-bit fields without padding, so its bytes can be compared directly.
    EXPECT_EQ(memcmp(&back, &row.time, sizeof(back)), 0) << row.name << " weekday " << back.wDayOfWeek;
  }
}

TEST_F(ClockTest, InvalidCalendarFieldsAreRefused) {
  // Each row breaks one rule. 1900 is divisible by 100 but not by 400, so it had no February 29,
  // unlike 2000 in the table above.
  const struct {
    const char* name;
    SYSTEMTIME time;
  } rows[] = {
      {"before 1601", {1600, 12, 0, 31, 0, 0, 0, 0}},
      {"month 13", {2001, 13, 0, 1, 0, 0, 0, 0}},
      {"Feb 29 of 1900", {1900, 2, 0, 29, 0, 0, 0, 0}},
      {"hour 24", {2001, 1, 0, 1, 24, 0, 0, 0}},
      {"ms 1000", {2001, 1, 0, 1, 0, 0, 0, 1000}},
  };
  for (const auto& row : rows) {
    FILETIME ft;
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&row.time, &ft)) << row.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << row.name;
  }
  // The low half comes first in the structure. This value has its top bit set, one past the
  // largest signed 64-bit number.
  const FILETIME tooLate{0, 0x80000000u};
  SYSTEMTIME st;
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &st));
}

TEST_F(ClockTest, CompareFileTimeOrdersByBothHalves) {
  // The low halves are ordered the opposite way to the high halves, so a comparison that looked at
  // them first would fail.
  const FILETIME low{0xFFFFFFFFu, 1};
  const FILETIME high{0, 2};
  EXPECT_EQ(CompareFileTime(&low, &high), -1);
  EXPECT_EQ(CompareFileTime(&high, &low), 1);
  EXPECT_EQ(CompareFileTime(&low, &low), 0);
}

// The offset of the local zone is unknown here, so only the round trip is checked.
TEST_F(ClockTest, LocalFileTimeRoundTrips) {
  FILETIME utc;
  GetSystemTimeAsFileTime(&utc);
  FILETIME local;
  FILETIME back;
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(CompareFileTime(&utc, &back), 0);
  EXPECT_FALSE(FileTimeToLocalFileTime(nullptr, &local));
}

}  // namespace
