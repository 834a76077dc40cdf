// Little-endian 16-bit and 32-bit values at byte pointers, for the areas of the
// stand-in platform (the drivers have their own in common/byteorder.h: the
// platform lies below them and includes nothing of theirs). Any alignment.
#pragma once

#include <cstdint>

namespace tvr {

// The value whose bytes start at `p`.
constexpr uint16_t Get16Le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
constexpr uint32_t Get32Le(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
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

}  // namespace tvr
