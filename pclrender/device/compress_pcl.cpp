// PCL raster row compressors: PackBits over bytes and over 16-bit units, and
// delta row. PackBits worst case n + ceil(n / 128) control bytes (units for
// the 16-bit form); delta row worst case n + ceil(n / 8).
#include "pclrender/device/compress_pcl.h"

#include <cstring>

namespace {

constexpr DWORD kMaxRun = 128;

// PackBits over `count` units of `unit` bytes each; the shared scheme of both
// PackBits forms. `out` holds the worst case.
DWORD PackUnits(const BYTE* row, DWORD count, DWORD unit, BYTE* out) {
  auto same = [&](DWORD a, DWORD b) { return std::memcmp(row + a * unit, row + b * unit, unit) == 0; };
  DWORD n = 0;
  DWORD literal = 0;  // start of the open literal run
  DWORD i = 0;
  auto flushLiteral = [&](DWORD end) {
    while (literal < end) {
      DWORD len = end - literal < kMaxRun ? end - literal : kMaxRun;
      out[n++] = static_cast<BYTE>(len - 1);
      std::memcpy(out + n, row + literal * unit, len * unit);
      n += len * unit;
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
      std::memcpy(out + n, row + i * unit, unit);
      n += unit;
      i += run;
      literal = i;
    } else {
      i += run;
    }
  }
  flushLiteral(count);
  return n;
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
  return PackUnits(row.data(), static_cast<DWORD>(row.size()), 1, output.data());
}

DWORD PackBitsEncode16(std::span<const BYTE> row, std::span<BYTE> output) {
  DWORD units = static_cast<DWORD>(row.size() / 2);
  if (output.size() < PackBits16WorstCase(units)) return kCompressNoRoom;
  return PackUnits(row.data(), units, 2, output.data());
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
      ++i;
      continue;
    }
    DWORD count = 1;
    while (count < 8 && i + count < length && row[i + count] != seed[i + count]) ++count;
    DWORD offset = i - last;
    out[n++] = static_cast<BYTE>(((count - 1) << 5) | (offset < 31 ? offset : 31));
    if (offset >= 31) n += PutOffsetTail(out + n, offset - 31);
    std::memcpy(out + n, row.data() + i, count);
    n += count;
    i += count;
    last = i;
  }
  return n;
}
