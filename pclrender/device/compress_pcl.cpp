// PCL raster row compressors: PackBits over bytes and over 16-bit units, and
// delta row. PackBits worst case n + ceil(n / 128) control bytes (units for
// the 16-bit form); delta row worst case n + ceil(n / 8).
#include "pclrender/device/compress_pcl.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr DWORD kMaxRun = 128;

// PackBits over `count` units of `Unit` bytes each; the shared scheme of both
// PackBits forms. `out` holds the worst case.
template <DWORD Unit>
DWORD PackUnits(const BYTE* row, DWORD count, BYTE* out) {
  auto same = [row](DWORD a, DWORD b) {
    if constexpr (Unit == 1) {
      return row[a] == row[b];
    } else {
      return row[a * 2] == row[b * 2] && row[a * 2 + 1] == row[b * 2 + 1];
    }
  };
  DWORD n = 0;
  DWORD literal = 0;  // start of the open literal run
  DWORD i = 0;
  auto flushLiteral = [&](DWORD end) {
    while (literal < end) {
      DWORD len = end - literal < kMaxRun ? end - literal : kMaxRun;
      out[n++] = static_cast<BYTE>(len - 1);
      std::memcpy(out + n, row + literal * Unit, len * Unit);
      n += len * Unit;
      literal += len;
    }
  };
  if (count < 3) {
    flushLiteral(count);
    return n;
  }
  while (i < count) {
    DWORD run = 1;
    while (i + run < count && run < kMaxRun && same(i, i + run)) ++run;
    if (run >= 3 || (run == 2 && literal == i)) {
      flushLiteral(i);
      out[n++] = static_cast<BYTE>(257 - run);
      std::memcpy(out + n, row + i * Unit, Unit);
      n += Unit;
      i += run;
      literal = i;
    } else {
      i += run;
    }
  }
  flushLiteral(count);
  return n;
}

uint32_t Load32(const BYTE* at) {
  uint32_t word;
  std::memcpy(&word, at, 4);
  return word;
}

// Appends an offset continuation: bytes of 255 while at least 255 is left,
// then the rest (possibly 0).
DWORD PutOffsetTail(BYTE* out, DWORD rest) {
  DWORD n = 0;
  for (; rest >= 255; rest -= 255) out[n++] = 255;
  out[n++] = static_cast<BYTE>(rest);
  return n;
}

}  // namespace

DWORD PackBitsEncode(std::span<const BYTE> row, std::span<BYTE> output) {
  if (output.size() < PackBitsWorstCase(static_cast<DWORD>(row.size()))) return kCompressNoRoom;
  return PackUnits<1>(row.data(), static_cast<DWORD>(row.size()), output.data());
}

DWORD PackBitsEncode16(std::span<const BYTE> row, std::span<BYTE> output) {
  DWORD units = static_cast<DWORD>(row.size() / 2);
  if (output.size() < PackBits16WorstCase(units)) return kCompressNoRoom;
  return PackUnits<2>(row.data(), units, output.data());
}

DWORD DeltaRowEncode(std::span<const BYTE> row, std::span<const BYTE> seed, std::span<BYTE> output) {
  DWORD length = static_cast<DWORD>(row.size());
  if (seed.size() < row.size() || output.size() < DeltaRowWorstCase(length)) return kCompressNoRoom;
  BYTE* out = output.data();
  DWORD n = 0;
  DWORD last = 0;  // end of the last replacement
  DWORD i = 0;
  while (i < length) {
    if (row[i] == seed[i]) {
      // Unchanged stretches are skipped four bytes at a time.
      ++i;
      while (i + 4 <= length && Load32(row.data() + i) == Load32(seed.data() + i)) i += 4;
      continue;
    }
    DWORD offset = i - last;
    BYTE* command = out + n++;
    if (offset >= 31) n += PutOffsetTail(out + n, offset - 31);
    // The replacement bytes are copied as they are counted (1 to 8).
    DWORD count = 0;
    do {
      out[n++] = row[i++];
      ++count;
    } while (count < 8 && i < length && row[i] != seed[i]);
    *command = static_cast<BYTE>(((count - 1) << 5) | (offset < 31 ? offset : 31));
    last = i;
  }
  return n;
}
