// Runs of one row painted a byte at a time: a ROP3 without source is a bitwise
// function of pattern and destination, so each byte of the row is combined
// with the pattern's bytes in the target's own format (one value repeated for
// a solid brush, one period of the pattern's row otherwise), with the bits of
// pixels outside the run masked off at either end.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "engine/engine.h"

namespace {

// The most bytes one period of a pattern row may take in the target's format;
// a longer period is painted pixel by pixel.
constexpr LONG kMostPeriodBytes = 256;

// A ROP3 with source 0 as four byte masks: rK is 0xFF when bit K of the ROP3
// is set, so that a result bit is (P ? (D ? r5 : r4) : (D ? r1 : r0)).
struct RopMasks {
  BYTE r0, r1, r4, r5;
};

RopMasks MasksOf(BYTE rop) {
  auto bit = [rop](int k) { return static_cast<BYTE>(((rop >> k) & 1) != 0 ? 0xFF : 0x00); };
  return RopMasks{bit(0), bit(1), bit(4), bit(5)};
}

BYTE RopByte(const RopMasks& m, BYTE p, BYTE d) {
  const BYTE withD = static_cast<BYTE>((p & m.r5) | (~p & m.r1));
  const BYTE withoutD = static_cast<BYTE>((p & m.r4) | (~p & m.r0));
  return static_cast<BYTE>((d & withD) | (~d & withoutD));
}

// Writes pixel k of a row of bytes in a format of bpp bits (1 and 4 bits with
// the leftmost pixel in the high bits, wider ones little-endian).
void PutPixel(BYTE* row, LONG k, ULONG bpp, ULONG v) {
  switch (bpp) {
    case 1: {
      const BYTE bit = static_cast<BYTE>(0x80 >> (k & 7));
      row[k >> 3] = static_cast<BYTE>((v & 1) != 0 ? (row[k >> 3] | bit) : (row[k >> 3] & ~bit));
      break;
    }
    case 4:
      row[k >> 1] = static_cast<BYTE>((k & 1) != 0 ? ((row[k >> 1] & 0xF0) | (v & 0x0F))
                                                   : ((row[k >> 1] & 0x0F) | ((v & 0x0F) << 4)));
      break;
    default:
      for (ULONG i = 0; i < bpp / 8; ++i) row[k * static_cast<LONG>(bpp / 8) + static_cast<LONG>(i)] = static_cast<BYTE>(v >> (8 * i));
      break;
  }
}

// The pixels after which the pattern's row repeats, 0 when it has none the
// byte painter can use (no pattern, a solid one, or a pattern of no size).
LONG PatternPeriod(const EngPattern& pat) {
  switch (pat.kind) {
    case 2: return 8;
    case 3: return pat.pattern != nullptr ? pat.pattern->sizlBitmap.cx : 0;
    case 4: return pat.cx;
    default: return 0;
  }
}

}  // namespace

bool EngPaintRun(SURFOBJ* pso, BYTE rop3, const EngPattern& pat, LONG y, LONG x0, LONG x1) {
  const ULONG bpp = EngFormatBits(pso->iBitmapFormat);
  if (bpp == 0) return false;
  if (x0 >= x1 || rop3 == 0xAA) return true;
  const bool usesP = ROP3_USES_PATTERN(rop3);
  const LONG period = usesP ? PatternPeriod(pat) : 0;
  if (usesP && (pat.kind == 2 || pat.kind == 3 || pat.kind == 4) && period <= 0) return false;
  const ULONG mask = bpp == 32 ? ~0u : ((1u << bpp) - 1);
  const long long firstBit = static_cast<long long>(x0) * bpp, endBit = static_cast<long long>(x1) * bpp;
  const LONG firstByte = static_cast<LONG>(firstBit >> 3), lastByte = static_cast<LONG>((endBit - 1) >> 3);
  const LONG runBytes = lastByte - firstByte + 1;
  // The pattern's bytes from firstByte on: one pixel's bytes (or one byte of
  // repeated sub-byte pixels) for a constant pattern, else one period.
  BYTE lanes[kMostPeriodBytes];
  LONG laneCount;
  const LONG startPixel = bpp < 8 ? static_cast<LONG>((static_cast<long long>(firstByte) * 8) / bpp) : x0;
  if (period == 0) {
    const ULONG p = usesP ? EngPatternPixel(pat, x0, y) & mask : 0;
    laneCount = bpp < 8 ? 1 : static_cast<LONG>(bpp / 8);
    if (bpp == 1) lanes[0] = static_cast<BYTE>(p != 0 ? 0xFF : 0x00);  // the pixel in all eight bits
    else if (bpp == 4) lanes[0] = static_cast<BYTE>(p << 4 | p);
    else PutPixel(lanes, 0, bpp, p);
  } else {
    const long long bits = static_cast<long long>(period) * bpp;
    const long long periodBytes = bits / std::gcd(bits, 8LL);
    if (periodBytes > kMostPeriodBytes) return false;
    laneCount = static_cast<LONG>(std::min<long long>(periodBytes, runBytes));
    const LONG pixels = static_cast<LONG>(static_cast<long long>(laneCount) * 8 / bpp);
    for (LONG k = 0; k < pixels; ++k) PutPixel(lanes, k, bpp, EngPatternPixel(pat, startPixel + k, y) & mask);
  }
  BYTE* row = static_cast<BYTE*>(pso->pvScan0) + static_cast<ptrdiff_t>(y) * pso->lDelta + firstByte;
  // The pattern's bytes over the whole run: the lanes repeated.
  thread_local std::vector<BYTE> scratch;
  if (scratch.size() < static_cast<size_t>(runBytes)) scratch.resize(static_cast<size_t>(runBytes));
  BYTE* p = scratch.data();
  std::memcpy(p, lanes, static_cast<size_t>(std::min(laneCount, runBytes)));
  for (LONG filled = laneCount; filled < runBytes; filled *= 2) {
    std::memcpy(p + filled, p, static_cast<size_t>(std::min(filled, runBytes - filled)));
  }
  const RopMasks m = MasksOf(rop3);
  const bool usesD = ROP3_USES_DEST(rop3);
  // The end bytes keep the bits of pixels outside the run.
  const BYTE head = row[0], tail = row[runBytes - 1];
  const BYTE headKeep = static_cast<BYTE>(0xFF >> (firstBit & 7));
  const BYTE tailKeep = static_cast<BYTE>(0xFF << (7 - ((endBit - 1) & 7)));
  if (!usesD && m.r4 == 0xFF && m.r0 == 0x00) {
    std::memcpy(row, p, static_cast<size_t>(runBytes));  // the pattern itself
  } else {
    LONG j = 0;
    const uint64_t r0 = m.r0 * 0x0101010101010101ull, r1 = m.r1 * 0x0101010101010101ull;
    const uint64_t r4 = m.r4 * 0x0101010101010101ull, r5 = m.r5 * 0x0101010101010101ull;
    for (; j + 8 <= runBytes; j += 8) {
      uint64_t pw, dw = 0;
      std::memcpy(&pw, p + j, 8);
      if (usesD) std::memcpy(&dw, row + j, 8);
      const uint64_t out = (dw & ((pw & r5) | (~pw & r1))) | (~dw & ((pw & r4) | (~pw & r0)));
      std::memcpy(row + j, &out, 8);
    }
    for (; j < runBytes; ++j) row[j] = RopByte(m, p[j], usesD ? row[j] : 0);
  }
  row[0] = static_cast<BYTE>((head & ~headKeep) | (row[0] & headKeep));
  row[runBytes - 1] = static_cast<BYTE>((tail & ~tailKeep) | (row[runBytes - 1] & tailKeep));
  return true;
}
