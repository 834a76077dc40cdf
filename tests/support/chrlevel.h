// What the colour host raster of the default table must hold: the 2-bit
// level of a band pixel, read from the table's bytes as the format lays them
// out (not through the driver's prepared screen), and a whole file's bytes.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "pclrender/device/halftone_host.h"

// The level of the default table for `rgb` at page pixel (x, y).
inline uint8_t DefaultTableLevel(const uint8_t* rgb, long x, long y) {
  const std::span<const BYTE> t = DefaultHostRasterTable();
  const long cell = (y % 16) * 12 + x % 12;
  const long dark = 255 - ((5 * rgb[0] + 9 * rgb[1] + 2 * rgb[2]) >> 4);
  const long base = t[2 + static_cast<size_t>(cell)];
  if (dark < base) return 0;
  const size_t at = 2 + 384 + t[2 + 192 + static_cast<size_t>(cell)];
  return dark - base < t[at] ? t[at + 1 + static_cast<size_t>(dark - base)] : 3;
}

inline std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
