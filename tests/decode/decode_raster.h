// Test-tree decoders of PCL raster rows: compression modes 0, 1, 2, 3, 9,
// the adaptive modes 5 and 1008 (with the 16-bit PackBits method 0xFE) and
// the deflated tiles of mode 1009, each over a seed row.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// One record of an adaptive block: method and its 16-bit value.
struct AdaptiveRecord {
  uint8_t method;
  uint16_t value;
};

// The rows one raster data transfer (ESC*b#W) adds, appended to `rows`, with
// `seed` the last row so far (kept across transfers) and `rowBytes` the row
// width in bytes (0 when unknown: rows are not padded). Adaptive records are
// appended to `records` when given. Returns "" or the fault found.
std::string DecodeRasterTransfer(long mode, std::span<const uint8_t> data, size_t rowBytes, Bytes& seed,
                                 std::vector<Bytes>& rows, std::vector<AdaptiveRecord>* records);

// Single-row decoders (data of one row; the seed row is updated in place).
std::string UnpackBits(std::span<const uint8_t> data, Bytes& row);
std::string UnpackBits16(std::span<const uint8_t> data, Bytes& row);
std::string UnpackRunLength(std::span<const uint8_t> data, Bytes& row);
std::string ApplyDeltaRow(std::span<const uint8_t> data, Bytes& seed);
std::string ApplyReplacementDelta(std::span<const uint8_t> data, Bytes& seed);
// Inflates a 1009 tile stream (68 05 header, raw deflate, 4 zero bytes).
std::string InflateTile(std::span<const uint8_t> data, Bytes& out);

// `row` cut or padded with `fill` to `width` bytes.
Bytes PadRow(const Bytes& row, size_t width, uint8_t fill = 0);
