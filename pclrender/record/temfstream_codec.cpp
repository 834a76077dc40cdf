// The two bitmap codes of the recorded stream. RGB runs: per row of 3-byte
// pixels, literals (0x01-0x7F, n pixels), white runs (0x80 | hi, lo; 2 to
// 16383) and repeats (0xC2-0xFF, one pixel); worst case 3 x width +
// ceil(width / 127) a row. PackBits (TIFF 32773) over the whole block, with
// runs of 3 to 128 as repeats; worst case n + ceil(n / 128).
#include <cstring>

#include "pclrender/record/temfstream.h"

namespace {

constexpr DWORD kRgbMaxLiteral = 127;
constexpr DWORD kRgbMaxWhite = 16383;
constexpr DWORD kRgbMaxRepeat = 63;
constexpr BYTE kRgbWhiteCode = 0x80;
constexpr BYTE kRgbRepeatCode = 0xC0;
constexpr DWORD kPackMaxRun = 128;
constexpr DWORD kPackMinRepeat = 3;

bool SamePixel(const BYTE* a, const BYTE* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }
bool WhitePixel(const BYTE* p) { return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF; }

// Output with a bound: a code that would pass it fails the whole encoding.
struct Sink {
  BYTE* out;
  DWORD used;
  DWORD bound;
  bool Fits(DWORD count) const { return count <= bound && used <= bound - count; }
  void Put(BYTE value) { out[used++] = value; }
  void Put(const BYTE* bytes, DWORD count) {
    std::memcpy(out + used, bytes, count);
    used += count;
  }
};

// Length of the literal that starts at pixel i (which differs from its
// successor): up to the first pixel that equals its successor, at most 127.
DWORD LiteralLength(const BYTE* row, DWORD i, DWORD width) {
  DWORD n = 1;
  for (DWORD j = i + 1; j < width && n < kRgbMaxLiteral; ++j, ++n) {
    if (j + 1 < width && SamePixel(row + 3 * j, row + 3 * (j + 1))) break;
  }
  return n;
}

DWORD RunLength(const BYTE* row, DWORD i, DWORD width, DWORD most) {
  DWORD n = 1;
  while (i + n < width && n < most && SamePixel(row + 3 * i, row + 3 * (i + n))) ++n;
  return n;
}

bool EncodeRgbRow(const BYTE* row, DWORD width, Sink* sink) {
  for (DWORD i = 0; i < width;) {
    const BYTE* pixel = row + 3 * i;
    if (i + 1 == width || !SamePixel(pixel, pixel + 3)) {
      const DWORD n = i + 1 == width ? 1 : LiteralLength(row, i, width);
      if (!sink->Fits(1 + 3 * n)) return false;
      sink->Put(static_cast<BYTE>(n));
      sink->Put(pixel, 3 * n);
      i += n;
    } else if (WhitePixel(pixel)) {
      const DWORD n = RunLength(row, i, width, kRgbMaxWhite);
      if (!sink->Fits(2)) return false;
      sink->Put(static_cast<BYTE>(kRgbWhiteCode | (n >> 8)));
      sink->Put(static_cast<BYTE>(n & 0xFF));
      i += n;
    } else {
      const DWORD n = RunLength(row, i, width, kRgbMaxRepeat);
      if (!sink->Fits(4)) return false;
      sink->Put(static_cast<BYTE>(kRgbRepeatCode | n));
      sink->Put(pixel, 3);
      i += n;
    }
  }
  return true;
}

// Writes the pending literal bytes [from, to) as literal runs of at most 128.
bool FlushLiteral(const BYTE* in, DWORD from, DWORD to, Sink* sink) {
  while (from < to) {
    const DWORD n = to - from < kPackMaxRun ? to - from : kPackMaxRun;
    if (!sink->Fits(1 + n)) return false;
    sink->Put(static_cast<BYTE>(n - 1));
    sink->Put(in + from, n);
    from += n;
  }
  return true;
}

}  // namespace

LONG EncodeRgbRuns(const BYTE* rows, DWORD stride, DWORD rowCount, DWORD width, BYTE* out, DWORD limit) {
  if (limit < 4) return -1;
  Sink sink{out, 0, limit - 4};
  for (DWORD r = 0; r < rowCount; ++r) {
    if (!EncodeRgbRow(rows + static_cast<size_t>(r) * stride, width, &sink)) return -1;
  }
  return static_cast<LONG>(sink.used);
}

LONG PackBitsEncodeBytes(const BYTE* in, DWORD length, BYTE* out) {
  if (length < kPackMinRepeat) return -1;
  Sink sink{out, 0, length - 2};
  DWORD literal = 0;
  for (DWORD i = 0; i < length;) {
    DWORD run = 1;
    while (i + run < length && run < kPackMaxRun && in[i + run] == in[i]) ++run;
    if (run < kPackMinRepeat) {
      i += run;
      continue;
    }
    if (!FlushLiteral(in, literal, i, &sink) || !sink.Fits(2)) return -1;
    sink.Put(static_cast<BYTE>(257 - run));
    sink.Put(in[i]);
    i += run;
    literal = i;
  }
  if (!FlushLiteral(in, literal, length, &sink)) return -1;
  return static_cast<LONG>(sink.used);
}
