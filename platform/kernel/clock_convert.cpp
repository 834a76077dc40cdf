// Calendar conversions between SYSTEMTIME and FILETIME on the proleptic
// Gregorian calendar (days counted from 1601-01-01, a Monday), and the
// comparison of file times.
#include "kernel/clock_convert.h"
#include "win/time.h"

namespace {

constexpr ULONGLONG kPerMs = 10000;
// 864000000000 units of 100 ns in a day.
constexpr ULONGLONG kPerDay = 86400000ull * kPerMs;
// The last day FileTimeToSystemTime can give: 30827-12-31.
constexpr LONGLONG kMaxYear = 30827;

bool IsLeap(LONGLONG y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table.
int DaysInMonth(LONGLONG y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to y-m-d (the civil-days algorithm over 400-year eras).
constexpr LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the year's end.
  y -= m <= 2;
  const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March gives 0, 1 January gives 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  // For 2001-01-01: era 5, doe 306, so 730485 + 306 - 719468 = 11323.
  return era * 146097 + static_cast<LONGLONG>(doe) - 719468;
}

// The date of a count of days from 1970-01-01.
void CivilFromDays(LONGLONG z, LONGLONG* y, unsigned* m, unsigned* d) {
  // Reverses DaysFromCivil, starting with its shift to 0000-03-01.
  z += 719468;
  const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Taking out the leap days first keeps the year within 0 to 399. The era's last day, 146096,
  // becomes 145999 and gives 399, where plain division by 365 would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<LONGLONG>(yoe) + era * 400 + (*m <= 2);
}

// Days from 1970-01-01 to 1601-01-01.
constexpr LONGLONG kDays1601 = DaysFromCivil(1601, 1, 1);

}  // namespace

extern "C" BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  // The order matters: the month is checked before DaysInMonth uses it. wDayOfWeek is not looked
  // at.
  if (st == nullptr || ft == nullptr || st->wYear < 1601 || st->wYear > kMaxYear || st->wMonth < 1 ||
      st->wMonth > 12 || st->wDay < 1 || st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 ||
      st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Never negative, as years before 1601 were refused; 2001-01-01 gives 11323 + 134774 = 146097.
  const LONGLONG days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) - kDays1601;
  const ULONGLONG ms =
      ((static_cast<ULONGLONG>(st->wHour) * 60 + st->wMinute) * 60 + st->wSecond) * 1000 + st->wMilliseconds;
  *ft = tvr::ToFileTime(static_cast<ULONGLONG>(days) * kPerDay + ms * kPerMs);
  return TRUE;
}

extern "C" BOOL WINAPI FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  // File times with the top bit set are refused. On failure the output is left untouched.
  if (ft == nullptr || st == nullptr || (ft->dwHighDateTime & 0x80000000u) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ULONGLONG value = tvr::FromFileTime(*ft);
  const LONGLONG days = static_cast<LONGLONG>(value / kPerDay);
  // Fractions of a millisecond are dropped.
  ULONGLONG ms = (value % kPerDay) / kPerMs;
  LONGLONG year;
  unsigned month;
  unsigned day;
  CivilFromDays(days + kDays1601, &year, &month, &day);
  // The largest value passing the first check falls in year 30828, so this test is still needed.
  if (year > kMaxYear) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  st->wYear = static_cast<WORD>(year);
  st->wMonth = static_cast<WORD>(month);
  st->wDay = static_cast<WORD>(day);
  // Sunday is 0, so day 0 gives 1, and day 146097 gives 146098 % 7 = 1, again a Monday.
  st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st->wMilliseconds = static_cast<WORD>(ms % 1000);
  ms /= 1000;
  st->wSecond = static_cast<WORD>(ms % 60);
  ms /= 60;
  st->wMinute = static_cast<WORD>(ms % 60);
  st->wHour = static_cast<WORD>(ms / 60);
  return TRUE;
}

// A null pointer counts as file time 0, so two nulls compare equal. The values are compared as
// unsigned 64-bit numbers.
extern "C" LONG WINAPI CompareFileTime(const FILETIME* a, const FILETIME* b) {
  const ULONGLONG x = a != nullptr ? tvr::FromFileTime(*a) : 0;
  const ULONGLONG y = b != nullptr ? tvr::FromFileTime(*b) : 0;
  return x < y ? -1 : (x > y ? 1 : 0);
}
