// Byte order: 16-bit and 32-bit values read from and stored at byte pointers,
// little-endian (the stored records of Windows) and big-endian (the PCL XL and
// font formats). Any alignment; the bytes are never cast to a wider type.
#pragma once

#include <cstdint>

// The value whose bytes start at `p`.
constexpr uint16_t Get16Le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
constexpr uint32_t Get32Le(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
constexpr uint16_t Get16Be(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
constexpr uint32_t Get32Be(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Stores `v` at `p` (2 or 4 bytes).
constexpr void Put16Le(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
constexpr void Put32Le(uint8_t* p, uint32_t v) {
  Put16Le(p, static_cast<uint16_t>(v));
  Put16Le(p + 2, static_cast<uint16_t>(v >> 16));
}
constexpr void Put16Be(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
constexpr void Put32Be(uint8_t* p, uint32_t v) {
  Put16Be(p, static_cast<uint16_t>(v >> 16));
  Put16Be(p + 2, static_cast<uint16_t>(v));
}
