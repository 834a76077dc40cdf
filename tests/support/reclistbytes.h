// Bytes of record-list files written by hand for tests: one record is its
// 16-bit length, then items {16-bit key, 16-bit data length + 5, the data,
// one byte}, then the end item {0, 5, one byte}.
#pragma once

#include <cstring>
#include <utility>
#include <vector>

#include "win/windef.h"

inline std::vector<BYTE> ListRecord(const std::vector<std::pair<WORD, std::vector<BYTE>>>& items) {
  std::vector<BYTE> out(2, 0);
  const auto put16 = [&out](size_t at, size_t v) {
    out[at] = static_cast<BYTE>(v);
    out[at + 1] = static_cast<BYTE>(v >> 8);
  };
  for (const auto& [key, data] : items) {
    const size_t at = out.size();
    out.resize(at + 4 + data.size() + 1, 0);
    put16(at, key);
    put16(at + 2, data.size() + 5);
    if (!data.empty()) std::memcpy(&out[at + 4], data.data(), data.size());
  }
  const size_t end = out.size();
  out.resize(end + 5, 0);
  put16(end + 2, 5);
  put16(0, out.size());
  return out;
}
