// PCL raster row compressors: TIFF PackBits (method 2), its 16-bit-unit form
// (the private method 0xFE of mode 1008) and delta row against a seed row
// (method 3). Each writes into a caller's span that holds its worst case.
#pragma once

#include <span>

#include "win/windows.h"

// Returned by a compressor whose output span is smaller than its worst case.
constexpr DWORD kCompressNoRoom = 0xFFFFFFFF;
// The output limit of a compressor that runs to the end of the row.
constexpr DWORD kCompressNoLimit = 0xFFFFFFFF;

// PackBits of n bytes: at most one control byte per 128 literal bytes.
constexpr DWORD PackBitsWorstCase(DWORD length) { return length + (length + 127) / 128; }
// 16-bit PackBits of n units (2n bytes): one control byte per 128 units.
constexpr DWORD PackBits16WorstCase(DWORD units) { return 2 * units + (units + 127) / 128; }
// Fewest bytes PackBits can make of n bytes: every run of up to 128 costs a
// control byte and at least one data byte (one unit in the 16-bit form).
constexpr DWORD PackBitsBestCase(DWORD length) { return 2 * ((length + 127) / 128); }
constexpr DWORD PackBits16BestCase(DWORD units) { return 3 * ((units + 127) / 128); }
// Delta row of n bytes: every replacement of 1 to 8 bytes costs one command
// byte, and offset bytes are paid for by the unchanged bytes they skip.
constexpr DWORD DeltaRowWorstCase(DWORD length) { return length + (length + 7) / 8; }

// TIFF PackBits: a repeated run of 2 to 128 bytes is 257 - n and the byte, a
// literal run of 1 to 128 bytes is n - 1 and the bytes; runs of 2 are only
// taken where no literal run is open, and a row shorter than 3 bytes is one
// literal run. `output` must hold PackBitsWorstCase(row.size()) bytes, else
// kCompressNoRoom. Returns the output byte count (0 for an empty row); with a
// `limit`, gives up once the output reaches it and returns `limit` (the
// output is then incomplete).
DWORD PackBitsEncode(std::span<const BYTE> row, std::span<BYTE> output, DWORD limit = kCompressNoLimit);

// PackBits over 16-bit units (byte pairs in memory order): control bytes count
// units, a repeated run is followed by one unit, a literal run by its units; a
// row of fewer than 3 units is one literal run. `row` holds 2 x units bytes
// (an odd last byte is ignored); `output` must hold PackBits16WorstCase units.
// `limit` as for PackBitsEncode.
DWORD PackBitsEncode16(std::span<const BYTE> row, std::span<BYTE> output, DWORD limit = kCompressNoLimit);

// The byte counts PackBitsEncode and PackBitsEncode16 would return for `row`,
// found without writing anything; the count stops at `limit`, which is
// returned when the size is `limit` or more.
DWORD PackBitsSize(std::span<const BYTE> row, DWORD limit = kCompressNoLimit);
DWORD PackBits16Size(std::span<const BYTE> row, DWORD limit = kCompressNoLimit);
// Lower bounds of those sizes that cost one pass over the row at most: every
// stretch of equal bytes costs PackBits at least one byte, every stretch of
// equal units at least one unit. The count stops once the bound reaches
// `limit`; a result below `limit` is the whole bound.
DWORD PackBitsLeastSize(std::span<const BYTE> row, DWORD limit = kCompressNoLimit);
DWORD PackBits16LeastSize(std::span<const BYTE> row, DWORD limit = kCompressNoLimit);

// Delta row against `seed` over row.size() bytes (seed at least as long):
// each command byte holds (count - 1) in its top 3 bits (1 to 8 replacement
// bytes) and the offset from the end of the last replacement in its low 5
// bits; an offset of 31 or more continues in further bytes, 255 meaning "add
// 255 and read on". Returns 0 for identical rows, the byte count otherwise;
// kCompressNoRoom when `output` is below DeltaRowWorstCase or the seed short.
DWORD DeltaRowEncode(std::span<const BYTE> row, std::span<const BYTE> seed, std::span<BYTE> output);
// DeltaRowEncode with the byte-at-a-time searches of processors without SSE2.
DWORD DeltaRowEncodePlain(std::span<const BYTE> row, std::span<const BYTE> seed, std::span<BYTE> output);

// Delta row of n changed bytes makes at least n + ceil(n / 8) bytes: one
// command byte per 8 of them.
constexpr DWORD DeltaRowBestCase(DWORD changed) { return changed + (changed + 7) / 8; }
// The bytes in which `row` and `seed` differ over the shorter of the two; 0
// for identical rows.
DWORD CountChangedBytes(std::span<const BYTE> row, std::span<const BYTE> seed);
