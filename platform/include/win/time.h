// The stand-in Windows: the one clock that Sleep, timed waits, GetTickCount,
// the system and local time and the performance counter all read, and the
// platform controls that switch it between host time and a virtual clock.
#pragma once

#include "win/windef.h"
#include "win/error.h"

// The clock has two modes.
//
// Real (the default): the tick count and the performance counter follow the
// host's monotonic clock, the system time follows the host's UTC time (moved
// by PlatClockSetSystemTime, if called), local time uses the host's zone.
//
// Virtual (PlatClockUseVirtual(TRUE)): time stands still until something
// moves it. It starts at tick 0 and system time 2001-01-01 00:00:00.000 UTC,
// and the local zone is UTC, so results do not depend on the host. It moves by
// PlatClockAdvance, by Sleep(n) (which adds n at once and returns), and by
// timed waits:
//  - PLAT_WAIT_VIRTUAL (the default wait mode): a wait with a finite time-out
//    that finds its objects unavailable moves the clock to the wait's
//    deadline and answers WAIT_TIMEOUT at once, without blocking. A held
//    mutex thus costs a test nothing, and GetTickCount shows the time-out.
//  - PLAT_WAIT_REAL: such a wait blocks for real until the object is
//    signalled, the virtual clock passes its deadline (moved by another
//    thread), or the real time of the time-out has run; in the last case the
//    clock is moved to the deadline. Cross-thread tests use this mode.
// Waits with INFINITE block for real in every mode; a wait of 0 never blocks.

#define PLAT_WAIT_VIRTUAL 0
#define PLAT_WAIT_REAL 1

extern "C" {

// Suspends the thread for `ms` milliseconds (virtual mode: adds them to the
// clock at once). Sleep(0) gives up the rest of the time slice; INFINITE
// blocks for ever.
PLATAPI VOID WINAPI Sleep(DWORD ms);
// Sleep with the alertable flag, which is ignored (no APCs are queued here);
// answers 0.
PLATAPI DWORD WINAPI SleepEx(DWORD ms, BOOL alertable);
// Milliseconds on the clock, wrapping every 49.7 days.
PLATAPI DWORD WINAPI GetTickCount();
// The current time in UTC.
PLATAPI VOID WINAPI GetSystemTime(LPSYSTEMTIME time);
// The current time in the local zone.
PLATAPI VOID WINAPI GetLocalTime(LPSYSTEMTIME time);
// The current UTC time in 100 ns units since 1601-01-01.
PLATAPI VOID WINAPI GetSystemTimeAsFileTime(LPFILETIME time);
// Converts a calendar time to a file time; FALSE with ERROR_INVALID_PARAMETER
// for a null pointer or a field out of range (wDayOfWeek is ignored).
PLATAPI BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* system, LPFILETIME file);
// Converts a file time to a calendar time with the day of the week; FALSE
// with ERROR_INVALID_PARAMETER for a null pointer or a time past 30827.
PLATAPI BOOL WINAPI FileTimeToSystemTime(const FILETIME* file, LPSYSTEMTIME system);
// UTC file time to local file time with the zone's current bias; FALSE with
// ERROR_INVALID_PARAMETER for a null pointer.
PLATAPI BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
// Local file time to UTC file time; FALSE with ERROR_INVALID_PARAMETER for a
// null pointer.
PLATAPI BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc);
// -1, 0 or 1 as the first time is earlier, equal or later.
PLATAPI LONG WINAPI CompareFileTime(const FILETIME* a, const FILETIME* b);
// The performance counter, in units of QueryPerformanceFrequency (100 ns);
// FALSE with ERROR_NOACCESS for a null pointer.
PLATAPI BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count);
// The counter's frequency, 10 000 000 per second; FALSE for a null pointer.
PLATAPI BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Platform controls (no Windows counterparts) ------------------------------

// Switches to the virtual clock (TRUE) or back to host time (FALSE).
// Switching on starts the virtual clock afresh (tick 0, 2001-01-01 UTC).
PLATAPI void PlatClockUseVirtual(BOOL on);
// Whether the virtual clock is in use.
PLATAPI BOOL PlatClockIsVirtual();
// Moves the virtual clock forward by `ms` and wakes waiters whose deadline
// has passed; ignored in real mode.
PLATAPI void PlatClockAdvance(DWORD ms);
// The clock in milliseconds, the value of which GetTickCount is the low 32
// bits.
PLATAPI ULONGLONG PlatClockNow();
// Sets the system time (UTC) that the clock runs on from, in either mode; the
// tick count is not changed. Ignored for a null or invalid time.
PLATAPI void PlatClockSetSystemTime(const SYSTEMTIME* time);
// Chooses how timed waits behave on the virtual clock: PLAT_WAIT_VIRTUAL or
// PLAT_WAIT_REAL (see above).
PLATAPI void PlatClockSetWaitMode(DWORD mode);

}  // extern "C"
