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
// The bytes of pattern a run combines at once when the period is not a
// divisor of 8 (a whole number of periods of at most this many bytes).
constexpr LONG kPieceBytes = 1024;

// A ROP3 with source 0 as four byte masks: rK is 0xFF when bit K of the ROP3
// is set, so that a result bit is (P ? (D ? r5 : r4) : (D ? r1 : r0)).
struct RopMasks {
  BYTE r0, r1, r4, r5;
};

RopMasks MasksOf(BYTE rop) {
  auto bit = [rop](int k) { return static_cast<BYTE>(((rop >> k) & 1) != 0 ? 0xFF : 0x00); };
  return RopMasks{bit(0), bit(1), bit(4), bit(5)};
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

// The span functions: bytes [0, n) of a row combined with the pattern, which
// is either one 64-bit word repeated (pat == NULL) or n bytes of its own. The
// common ROP3s have their own loop; any other goes through the four masks.
typedef void (*SpanFn)(BYTE* row, LONG n, uint64_t word, const BYTE* pat, const RopMasks& m);

uint64_t PatWord(const BYTE* pat, LONG j, uint64_t word) {
  if (pat == nullptr) return word;
  uint64_t w;
  std::memcpy(&w, pat + j, 8);
  return w;
}
BYTE PatByte(const BYTE* pat, LONG j, uint64_t word) {
  return pat != nullptr ? pat[j] : static_cast<BYTE>(word >> (8 * (j & 7)));
}

template <class Op>
void SpanLoop(BYTE* row, LONG n, uint64_t word, const BYTE* pat, Op op) {
  LONG j = 0;
  for (; j + 8 <= n; j += 8) {
    uint64_t d;
    std::memcpy(&d, row + j, 8);
    const uint64_t out = op(PatWord(pat, j, word), d);
    std::memcpy(row + j, &out, 8);
  }
  for (; j < n; ++j) row[j] = static_cast<BYTE>(op(PatByte(pat, j, word), row[j]));
}

void SpanPatCopy(BYTE* row, LONG n, uint64_t word, const BYTE* pat, const RopMasks&) {
  if (pat != nullptr) {
    std::memcpy(row, pat, static_cast<size_t>(n));
    return;
  }
  SpanLoop(row, n, word, nullptr, [](uint64_t p, uint64_t) { return p; });
}
void SpanPatInvert(BYTE* row, LONG n, uint64_t word, const BYTE* pat, const RopMasks&) {
  SpanLoop(row, n, word, pat, [](uint64_t p, uint64_t d) { return p ^ d; });
}
void SpanPatAnd(BYTE* row, LONG n, uint64_t word, const BYTE* pat, const RopMasks&) {
  SpanLoop(row, n, word, pat, [](uint64_t p, uint64_t d) { return p & d; });
}
void SpanPatOr(BYTE* row, LONG n, uint64_t word, const BYTE* pat, const RopMasks&) {
  SpanLoop(row, n, word, pat, [](uint64_t p, uint64_t d) { return p | d; });
}
void SpanNotPatCopy(BYTE* row, LONG n, uint64_t word, const BYTE* pat, const RopMasks&) {
  SpanLoop(row, n, word, pat, [](uint64_t p, uint64_t) { return ~p; });
}
void SpanDstInvert(BYTE* row, LONG n, uint64_t word, const BYTE* pat, const RopMasks&) {
  SpanLoop(row, n, word, pat, [](uint64_t, uint64_t d) { return ~d; });
}
void SpanAnyRop(BYTE* row, LONG n, uint64_t word, const BYTE* pat, const RopMasks& m) {
  const uint64_t r0 = m.r0 * 0x0101010101010101ull, r1 = m.r1 * 0x0101010101010101ull;
  const uint64_t r4 = m.r4 * 0x0101010101010101ull, r5 = m.r5 * 0x0101010101010101ull;
  SpanLoop(row, n, word, pat, [=](uint64_t p, uint64_t d) {
    return (d & ((p & r5) | (~p & r1))) | (~d & ((p & r4) | (~p & r0)));
  });
}
void SpanAnyRopNoDest(BYTE* row, LONG n, uint64_t word, const BYTE* pat, const RopMasks& m) {
  const uint64_t r0 = m.r0 * 0x0101010101010101ull, r4 = m.r4 * 0x0101010101010101ull;
  SpanLoop(row, n, word, pat, [=](uint64_t p, uint64_t) { return (p & r4) | (~p & r0); });
}

// The common ROP3s of pattern and destination, by their masks (r0, r1, r4, r5).
struct SpanEntry {
  RopMasks masks;
  SpanFn fn;
};
constexpr SpanEntry kSpanFns[] = {
    {{0x00, 0x00, 0xFF, 0xFF}, SpanPatCopy},     // PATCOPY 0xF0
    {{0x00, 0xFF, 0xFF, 0x00}, SpanPatInvert},   // PATINVERT 0x5A
    {{0x00, 0x00, 0x00, 0xFF}, SpanPatAnd},      // P & D 0xA0
    {{0x00, 0xFF, 0xFF, 0xFF}, SpanPatOr},       // P | D 0xFA
    {{0xFF, 0xFF, 0x00, 0x00}, SpanNotPatCopy},  // NOT PATCOPY 0x0F
    {{0xFF, 0x00, 0xFF, 0x00}, SpanDstInvert},   // DSTINVERT 0x55
};

// The span function of a ROP3 without source, chosen once a run.
SpanFn SpanFnOf(const RopMasks& m, bool usesD) {
  for (const SpanEntry& e : kSpanFns) {
    if (e.masks.r0 == m.r0 && e.masks.r1 == m.r1 && e.masks.r4 == m.r4 && e.masks.r5 == m.r5) return e.fn;
  }
  return usesD ? SpanAnyRop : SpanAnyRopNoDest;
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
  const LONG startPixel = bpp < 8 ? static_cast<LONG>((static_cast<long long>(firstByte) * 8) >> (bpp == 1 ? 0 : 2)) : x0;
  if (period == 0) {
    const ULONG p = usesP ? EngPatternPixel(pat, x0, y) & mask : 0;
    laneCount = bpp < 8 ? 1 : static_cast<LONG>(bpp / 8);
    if (bpp == 1) lanes[0] = static_cast<BYTE>(p != 0 ? 0xFF : 0x00);  // the pixel in all eight bits
    else if (bpp == 4) lanes[0] = static_cast<BYTE>(p << 4 | p);
    else PutPixel(lanes, 0, bpp, p);
  } else {
    // A period of more than 8 * kMostPeriodBytes pixels takes more bytes at any depth.
    if (period > 8 * kMostPeriodBytes) return false;
    const LONG bits = period * static_cast<LONG>(bpp);
    const LONG periodBytes = bits / std::gcd(bits, 8L);
    if (periodBytes > kMostPeriodBytes) return false;
    laneCount = std::min(periodBytes, runBytes);
    const LONG pixels = static_cast<LONG>(static_cast<long long>(laneCount) * 8 / bpp);
    ULONG values[kMostPeriodBytes * 8];
    EngPatternRow(pat, y, startPixel, pixels, values);
    if (bpp == 1) {
      for (LONG k = 0; k < laneCount; ++k) {
        const ULONG* v = values + 8 * k;
        lanes[k] = static_cast<BYTE>((v[0] & 1) << 7 | (v[1] & 1) << 6 | (v[2] & 1) << 5 | (v[3] & 1) << 4 |
                                     (v[4] & 1) << 3 | (v[5] & 1) << 2 | (v[6] & 1) << 1 | (v[7] & 1));
      }
    } else {
      for (LONG k = 0; k < pixels; ++k) PutPixel(lanes, k, bpp, values[k] & mask);
    }
  }
  BYTE* row = static_cast<BYTE*>(pso->pvScan0) + static_cast<ptrdiff_t>(y) * pso->lDelta + firstByte;
  // The end bytes keep the bits of pixels outside the run.
  const BYTE head = row[0], tail = row[runBytes - 1];
  const BYTE headKeep = static_cast<BYTE>(0xFF >> (firstBit & 7));
  const BYTE tailKeep = static_cast<BYTE>(0xFF << (7 - ((endBit - 1) & 7)));
  const RopMasks m = MasksOf(rop3);
  const bool usesD = ROP3_USES_DEST(rop3);
  const SpanFn fn = SpanFnOf(m, usesD);
  if (laneCount == 1 || laneCount == 2 || laneCount == 4 || laneCount == 8) {
    // A period that divides a 64-bit word: the run is combined with one word.
    uint64_t word;
    if (laneCount == 1) {
      word = lanes[0] * 0x0101010101010101ull;
    } else if (laneCount == 2) {
      word = (lanes[0] | static_cast<uint64_t>(lanes[1]) << 8) * 0x0001000100010001ull;
    } else if (laneCount == 4) {
      uint32_t half;
      std::memcpy(&half, lanes, 4);
      word = half * 0x0000000100000001ull;
    } else {
      std::memcpy(&word, lanes, 8);
    }
    fn(row, runBytes, word, nullptr, m);
  } else {
    // Pieces of a whole number of periods, so that every piece starts at the
    // period's first byte.
    BYTE piece[kPieceBytes];
    const LONG pieceBytes = std::min<LONG>(kPieceBytes / laneCount * laneCount, runBytes);
    std::memcpy(piece, lanes, static_cast<size_t>(std::min(laneCount, pieceBytes)));
    for (LONG filled = laneCount; filled < pieceBytes; filled *= 2) {
      std::memcpy(piece + filled, piece, static_cast<size_t>(std::min(filled, pieceBytes - filled)));
    }
    for (LONG done = 0; done < runBytes; done += pieceBytes) {
      fn(row + done, std::min(pieceBytes, runBytes - done), 0, piece, m);
    }
  }
  row[0] = static_cast<BYTE>((head & ~headKeep) | (row[0] & headKeep));
  row[runBytes - 1] = static_cast<BYTE>((tail & ~tailKeep) | (row[runBytes - 1] & tailKeep));
  return true;
}
