// Shared by the clock files: file times as 64-bit counts of 100 ns since
// 1601-01-01 UTC, and the host epoch in those units.
#pragma once

#include "win/windef.h"

namespace tvr {

// 1970-01-01 00:00:00 UTC as a file time.
constexpr ULONGLONG kUnixEpochFileTime = 116444736000000000ull;

// The count of a FILETIME.
inline ULONGLONG FromFileTime(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// A FILETIME of a count.
inline FILETIME ToFileTime(ULONGLONG value) {
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

}  // namespace tvr
