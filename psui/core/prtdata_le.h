// Little-endian readers and writers for the stored settings of printer data
// and the per-user keys: every stored record and table is read and written
// through these, never by casting a structure over the bytes.
#pragma once

#include "win/windows.h"

// The 16-bit and 32-bit little-endian values at `p`.
inline WORD GetLe16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
inline DWORD GetLe32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}
// Stores the value little-endian at `p`.
inline void PutLe16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
inline void PutLe32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<BYTE>(v >> (8 * i));
}
