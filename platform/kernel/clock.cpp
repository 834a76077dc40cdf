// The one clock: host time or a virtual clock that only moves when told,
// Sleep, the tick count, the performance counter and the current system and
// local time. The clock's state is guarded by the sync lock, so that moving
// it can wake the waiters whose deadlines passed.
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "internal.h"
#include "kernel/clock_convert.h"
#include "kernel/sync_internal.h"

namespace {

// 2001-01-01 00:00:00 UTC as a file time: the virtual clock's start.
constexpr ULONGLONG kVirtualStart = 126227808000000000ull;

// Functions in this file read and write these fields only while holding the sync lock. The
// defaults mean host time with no offset. Turning the virtual clock on or off restarts the virtual
// fields but keeps waitMode and realOffset.
struct ClockState {
  bool virtualOn = false;
  DWORD waitMode = PLAT_WAIT_VIRTUAL;
  ULONGLONG virtualMs = 0;       // the virtual tick count
  ULONGLONG virtualBase = 0;     // file time at virtual tick 0
  LONGLONG realOffset = 0;       // added to the host's UTC file time
};

// Hands out the state without locking, so the caller must already hold the sync lock and keep it
// while using the reference.
ClockState& State() {
  static ClockState state;
  return state;
}

ULONGLONG HostMonotonic100ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 10000000ull + static_cast<ULONGLONG>(ts.tv_nsec) / 100;
}

// File times count from 1601 and the host from 1970, hence the added epoch constant.
ULONGLONG HostUtcFileTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return tvr::kUnixEpochFileTime + static_cast<ULONGLONG>(ts.tv_sec) * 10000000ull +
         static_cast<ULONGLONG>(ts.tv_nsec) / 100;
}

// The current UTC file time, with the lock held.
ULONGLONG NowFileTimeLocked() {
  // The offset may be negative; cast to unsigned, the addition wraps round and still gives the
  // right difference.
  const ClockState& s = State();
  if (s.virtualOn) return s.virtualBase + s.virtualMs * 10000ull;
  return HostUtcFileTime() + static_cast<ULONGLONG>(s.realOffset);
}

// The local zone's bias (local minus UTC) in 100 ns units: the host's
// current offset in real mode, 0 (UTC) on the virtual clock.
LONGLONG LocalBias100ns() {
  {
    // The lock is taken here and dropped before the zone lookup, which needs none of the clock's
    // state.
    std::lock_guard guard(tvr::SyncLock());
    if (State().virtualOn) return 0;
  }
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is in seconds east of UTC, so a zone one hour ahead gives 3600 * 10000000 =
  // 36000000000.
  return static_cast<LONGLONG>(local.tm_gmtoff) * 10000000ll;
}

}  // namespace

namespace tvr {

// Milliseconds on the clock in use. Neither source follows changes to the system time, so setting
// the date leaves tick counts alone.
ULONGLONG ClockNowLocked() {
  const ClockState& s = State();
  if (s.virtualOn) return s.virtualMs;
  return HostMonotonic100ns() / 10000;
}

bool ClockVirtualLocked() { return State().virtualOn; }

DWORD ClockWaitModeLocked() { return State().waitMode; }

// Moves the virtual clock forward to an absolute tick. An earlier or equal tick, or host time,
// changes nothing. Unlike PlatClockAdvance it notifies nobody.
void ClockAdvanceToLocked(ULONGLONG ms) {
  ClockState& s = State();
  if (s.virtualOn && ms > s.virtualMs) s.virtualMs = ms;
}

}  // namespace tvr

// Returns to host time and also drops the real offset and wait mode, which PlatClockUseVirtual
// leaves standing.
extern "C" void TvrResetClock() {
  std::lock_guard guard(tvr::SyncLock());
  State() = ClockState{};
}

extern "C" VOID WINAPI Sleep(DWORD ms) { SleepEx(ms, FALSE); }

// The alertable flag is ignored and the result is always 0.
extern "C" DWORD WINAPI SleepEx(DWORD ms, BOOL) {
  {
    std::lock_guard guard(tvr::SyncLock());
    ClockState& s = State();
    // On the virtual clock a finite sleep moves time on and returns at once, waking waiters so
    // they can recheck deadlines. INFINITE is excluded, as it would otherwise count as a jump of
    // 4294967295 ms; it blocks the thread for real.
    if (s.virtualOn && ms != INFINITE) {
      s.virtualMs += ms;
      tvr::SyncWake().notify_all();
      return 0;
    }
  }
  if (ms == 0) {
    std::this_thread::yield();
  } else if (ms == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  return 0;
}

// Keeps the low 32 bits, so the count wraps to 0 after 4294967296 ms, about 49.7 days.
extern "C" DWORD WINAPI GetTickCount() { return static_cast<DWORD>(PlatClockNow()); }

extern "C" VOID WINAPI GetSystemTimeAsFileTime(LPFILETIME time) {
  if (time == nullptr) return;
  ULONGLONG now;
  {
    std::lock_guard guard(tvr::SyncLock());
    now = NowFileTimeLocked();
  }
  *time = tvr::ToFileTime(now);
}

extern "C" VOID WINAPI GetSystemTime(LPSYSTEMTIME time) {
  if (time == nullptr) return;
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  FileTimeToSystemTime(&ft, time);
}

extern "C" VOID WINAPI GetLocalTime(LPSYSTEMTIME time) {
  if (time == nullptr) return;
  FILETIME utc;
  FILETIME local;
  GetSystemTimeAsFileTime(&utc);
  FileTimeToLocalFileTime(&utc, &local);
  FileTimeToSystemTime(&local, time);
}

// The bias is added as unsigned, so for zones west of UTC the wraparound amounts to a subtraction.
// LocalFileTimeToFileTime undoes this by subtracting the same bias.
extern "C" BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local) {
  if (utc == nullptr || local == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *local = tvr::ToFileTime(tvr::FromFileTime(*utc) + static_cast<ULONGLONG>(LocalBias100ns()));
  return TRUE;
}

extern "C" BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc) {
  if (utc == nullptr || local == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *utc = tvr::ToFileTime(tvr::FromFileTime(*local) - static_cast<ULONGLONG>(LocalBias100ns()));
  return TRUE;
}

extern "C" BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (count == nullptr) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  std::lock_guard guard(tvr::SyncLock());
  const ClockState& s = State();
  // Both sources count 100 ns units, matching the fixed frequency of 10000000: virtual tick 1500
  // reads 15000000, which is 1.5 seconds.
  count->QuadPart = static_cast<LONGLONG>(s.virtualOn ? s.virtualMs * 10000ull : HostMonotonic100ns());
  return TRUE;
}

extern "C" BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  frequency->QuadPart = 10000000;
  return TRUE;
}

// Each call restarts virtual time at tick 0 and 2001-01-01, even if the virtual clock was already
// on. Waiters are woken because the clock their deadlines refer to may have changed.
extern "C" void PlatClockUseVirtual(BOOL on) {
  std::lock_guard guard(tvr::SyncLock());
  ClockState& s = State();
  s.virtualOn = on != FALSE;
  s.virtualMs = 0;
  s.virtualBase = kVirtualStart;
  tvr::SyncWake().notify_all();
}

extern "C" BOOL PlatClockIsVirtual() {
  std::lock_guard guard(tvr::SyncLock());
  return State().virtualOn ? TRUE : FALSE;
}

// Does nothing on host time. The tick moves before the notification, so woken threads see the new
// time.
extern "C" void PlatClockAdvance(DWORD ms) {
  std::lock_guard guard(tvr::SyncLock());
  if (!State().virtualOn) return;
  State().virtualMs += ms;
  tvr::SyncWake().notify_all();
}

extern "C" ULONGLONG PlatClockNow() {
  std::lock_guard guard(tvr::SyncLock());
  return tvr::ClockNowLocked();
}

// A null or invalid date is ignored.
extern "C" void PlatClockSetSystemTime(const SYSTEMTIME* time) {
  FILETIME ft;
  if (time == nullptr || !SystemTimeToFileTime(time, &ft)) return;
  const ULONGLONG wanted = tvr::FromFileTime(ft);
  std::lock_guard guard(tvr::SyncLock());
  ClockState& s = State();
  if (s.virtualOn) {
    // Moves the base and not the tick, so pending deadlines stay put. At tick 5000 the base
    // becomes wanted - 50000000, and adding the tick back gives exactly the wanted time.
    s.virtualBase = wanted - s.virtualMs * 10000ull;
  } else {
    s.realOffset = static_cast<LONGLONG>(wanted - HostUtcFileTime());
  }
}

extern "C" void PlatClockSetWaitMode(DWORD mode) {
  std::lock_guard guard(tvr::SyncLock());
  // Anything other than PLAT_WAIT_REAL selects the virtual mode.
  State().waitMode = mode == PLAT_WAIT_REAL ? PLAT_WAIT_REAL : PLAT_WAIT_VIRTUAL;
  tvr::SyncWake().notify_all();
}
