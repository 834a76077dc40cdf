// PCL raster row compressors: PackBits over bytes and over 16-bit units, and
// delta row. PackBits worst case n + ceil(n / 128) control bytes (units for
// the 16-bit form); delta row worst case n + ceil(n / 8).
#include "pclrender/device/compress_pcl.h"

#include <cstdint>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

constexpr DWORD kMaxRun = 128;
constexpr DWORD kBlock = 16;  // bytes compared at a time, and bytes of one mask of changed bytes
// Blocks whose masks of changed bytes the delta row collects before it walks
// them: enough for a 600 dpi A4 row in one go, small enough for the stack.
constexpr DWORD kChunkBlocks = 64;

DWORD Smaller(DWORD a, DWORD b) { return a < b ? a : b; }
DWORD LowestBit(unsigned mask) { return static_cast<DWORD>(__builtin_ctz(mask)); }

template <DWORD Unit>
BOOL SameUnit(const BYTE* row, DWORD a, DWORD b) {
  if constexpr (Unit == 1) {
    return row[a] == row[b];
  } else {
    return row[a * 2] == row[b * 2] && row[a * 2 + 1] == row[b * 2 + 1];
  }
}

// The searches the encoders are built on, one byte or unit at a time.
struct ScalarScan {
  // Bit k set when byte at + k of row and seed differ, for `count` (1 to
  // 16) bytes.
  static unsigned ChangeMask(const BYTE* row, const BYTE* seed, DWORD at, DWORD count) {
    unsigned mask = 0;
    for (DWORD k = 0; k < count; ++k) mask |= row[at + k] != seed[at + k] ? 1u << k : 0;
    return mask;
  }
  // Units from `at` that equal the unit at `at` (itself included), at most
  // `limit` (at least 1).
  template <DWORD Unit>
  static DWORD RunLength(const BYTE* row, DWORD at, DWORD limit, DWORD k = 1) {
    while (k < limit && SameUnit<Unit>(row, at, at + k)) ++k;
    return k;
  }
  // The first unit p >= from where units p, p + 1 and p + 2 are equal: where
  // a literal run ends. `count` when there is none.
  template <DWORD Unit>
  static DWORD NextRunOfThree(const BYTE* row, DWORD from, DWORD count) {
    for (DWORD p = from; p + 2 < count; ++p) {
      if (SameUnit<Unit>(row, p, p + 1) && SameUnit<Unit>(row, p + 1, p + 2)) return p;
    }
    return count;
  }
};

#if defined(__i386__) || defined(__x86_64__)
#define TVR_SSE2 __attribute__((target("sse2")))

TVR_SSE2 __m128i Load(const BYTE* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// Bit k set when byte k of both blocks belongs to an equal unit.
template <DWORD Unit>
TVR_SSE2 unsigned SameMask(__m128i a, __m128i b) {
  if constexpr (Unit == 1) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
  } else {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(a, b)));
  }
}

// The same searches over 16-byte blocks, the rest as ScalarScan.
struct Sse2Scan {
  TVR_SSE2 static unsigned ChangeMask(const BYTE* row, const BYTE* seed, DWORD at, DWORD count) {
    if (count == kBlock) return ~SameMask<1>(Load(row + at), Load(seed + at)) & 0xFFFF;
    if (at + count < kBlock) return ScalarScan::ChangeMask(row, seed, at, count);
    // A short last mask: the 16 bytes that end with it, shifted down.
    return ChangeMask(row, seed, at + count - kBlock, kBlock) >> (kBlock - count);
  }
  template <DWORD Unit>
  TVR_SSE2 static DWORD RunLength(const BYTE* row, DWORD at, DWORD limit) {
    // Most runs end at once (literal bytes, the edges of marks).
    if (limit < 2 || !SameUnit<Unit>(row, at, at + 1)) return 1;
    // The unit is spread over a register from a general one: _mm_set1_epi8
    // goes through a byte stored to memory and read back wider, which stalls.
    uint32_t value;
    if constexpr (Unit == 1) {
      value = row[at] * 0x01010101u;
    } else {
      uint16_t pair;
      std::memcpy(&pair, row + at * 2, 2);
      value = pair * 0x00010001u;
    }
    const __m128i unit = _mm_shuffle_epi32(_mm_cvtsi32_si128(static_cast<int>(value)), 0);
    constexpr DWORD kUnits = kBlock / Unit;
    DWORD k = 2;
    for (; k + kUnits <= limit; k += kUnits) {
      const unsigned differ = ~SameMask<Unit>(Load(row + (at + k) * Unit), unit) & 0xFFFF;
      if (differ != 0) return k + LowestBit(differ) / Unit;
    }
    if (k == limit) return k;
    if (limit < kUnits) return ScalarScan::RunLength<Unit>(row, at, limit, k);
    // The rest is the block that ends at `limit`: its units before k are
    // known to be equal, so its first other unit is at k or later.
    const DWORD last = limit - kUnits;
    const unsigned differ = ~SameMask<Unit>(Load(row + (at + last) * Unit), unit) & 0xFFFF;
    return differ != 0 ? last + LowestBit(differ) / Unit : limit;
  }
  template <DWORD Unit>
  TVR_SSE2 static DWORD NextRunOfThree(const BYTE* row, DWORD from, DWORD count) {
    constexpr DWORD kUnits = kBlock / Unit;
    for (; from + 2 + kUnits <= count; from += kUnits) {
      const __m128i next = Load(row + (from + 1) * Unit);
      const unsigned three =
          SameMask<Unit>(Load(row + from * Unit), next) & SameMask<Unit>(next, Load(row + (from + 2) * Unit));
      if (three != 0) return from + LowestBit(three) / Unit;
    }
    // The rest is the block of starts that ends at the last one, count - 3;
    // the starts in it before `from` are left out.
    if (count < kUnits + 2 || from + 2 >= count) return ScalarScan::NextRunOfThree<Unit>(row, from, count);
    const DWORD last = count - 2 - kUnits;
    const __m128i next = Load(row + (last + 1) * Unit);
    const unsigned three = SameMask<Unit>(Load(row + last * Unit), next) &
                           SameMask<Unit>(next, Load(row + (last + 2) * Unit)) & (~0u << ((from - last) * Unit));
    return three != 0 ? last + LowestBit(three) / Unit : count;
  }
};

BOOL HaveSse2() { return __builtin_cpu_supports("sse2"); }

// Equal units of whole blocks of `a` and `b`: each equal unit adds one to
// the byte counters of its lane, which are summed before they can overflow.
template <DWORD Unit>
TVR_SSE2 DWORD CountSameSse2(const BYTE* a, const BYTE* b, DWORD blocks) {
  const __m128i zero = _mm_setzero_si128();
  DWORD same = 0;
  for (DWORD k = 0; k < blocks;) {
    __m128i lanes = zero;
    const DWORD stop = k + Smaller(blocks - k, 255);
    for (; k < stop; ++k) {
      const __m128i x = Load(a + k * kBlock), y = Load(b + k * kBlock);
      lanes = _mm_sub_epi8(lanes, Unit == 1 ? _mm_cmpeq_epi8(x, y) : _mm_cmpeq_epi16(x, y));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    same += static_cast<DWORD>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
  return same / Unit;
}
#endif

// Copies `count` bytes in moves of 16, the last one ending at `count` (and
// overlapping the one before): fixed-size moves beat copies of any length.
void CopyBytes(BYTE* to, const BYTE* from, DWORD count) {
  if (count < kBlock) {
    std::memcpy(to, from, count);
    return;
  }
  for (DWORD k = 0; k + kBlock < count; k += kBlock) std::memcpy(to + k, from + k, kBlock);
  std::memcpy(to + count - kBlock, from + count - kBlock, kBlock);
}

// Counts or writes (when Write) the PackBits output of a row of units.
template <DWORD Unit, bool Write>
class PackWriter {
 public:
  PackWriter(const BYTE* row, BYTE* out) : row_(row), out_(out) {}
  void Literal(DWORD from, DWORD end) {
    while (from < end) {
      const DWORD len = Smaller(end - from, kMaxRun);
      if constexpr (Write) {
        out_[n_] = static_cast<BYTE>(len - 1);
        CopyBytes(out_ + n_ + 1, row_ + from * Unit, len * Unit);
      }
      n_ += 1 + len * Unit;
      from += len;
    }
  }
  void Repeat(DWORD at, DWORD run) {
    if constexpr (Write) {
      out_[n_] = static_cast<BYTE>(257 - run);
      std::memcpy(out_ + n_ + 1, row_ + at * Unit, Unit);
    }
    n_ += 1 + Unit;
  }
  DWORD Size() const { return n_; }

 private:
  const BYTE* row_;
  BYTE* out_;
  DWORD n_ = 0;
};

// PackBits over `count` units of `Unit` bytes each; the shared scheme of both
// PackBits forms. A literal run ends only at three equal units; where no
// literal is open (row start, after a repeat) two equal units are a repeat.
// `out` holds the worst case when Write; nothing is written otherwise, and
// the count stops once it reaches `limit` (returning at least `limit`).
// Inlined into one function per search kind, so the searches inline too.
template <DWORD Unit, bool Write, class Scan>
__attribute__((always_inline)) inline DWORD PackUnits(const BYTE* row, DWORD count, BYTE* out, DWORD limit) {
  PackWriter<Unit, Write> writer(row, out);
  if (count < 3) {
    writer.Literal(0, count);
    return writer.Size();
  }
  DWORD i = 0;
  while (i < count && writer.Size() < limit) {
    DWORD run = Scan::template RunLength<Unit>(row, i, Smaller(kMaxRun, count - i));
    if (run < 2) {
      const DWORD literal = i;
      i = Scan::template NextRunOfThree<Unit>(row, i + 1, count);
      writer.Literal(literal, i);
      if (i == count) break;
      run = Scan::template RunLength<Unit>(row, i, Smaller(kMaxRun, count - i));
    }
    writer.Repeat(i, run);
    i += run;
  }
  return writer.Size();
}

// Stretches of equal units in a row of `count` units, counted only until
// there are `limit`: the result is exact when below `limit`.
template <DWORD Unit>
DWORD CountStretches(const BYTE* row, DWORD count, DWORD limit) {
  if (count == 0) return 0;
  const DWORD pairs = count - 1;  // neighbouring units compared
  DWORD stretches = 1;
  DWORD p = 0;
#if defined(TVR_SSE2)
  if (HaveSse2()) {
    constexpr DWORD kStep = 4 * kBlock / Unit;  // pairs per look at the limit
    for (; p + kStep <= pairs && stretches < limit; p += kStep) {
      stretches += kStep - CountSameSse2<Unit>(row + p * Unit, row + (p + 1) * Unit, 4);
    }
  }
#endif
  for (; p < pairs && stretches < limit; ++p) stretches += SameUnit<Unit>(row, p, p + 1) ? 0 : 1;
  return stretches;
}

// Appends an offset continuation: bytes of 255 while at least 255 is left,
// then the rest (possibly 0).
DWORD PutOffsetTail(BYTE* out, DWORD rest) {
  DWORD n = 0;
  for (; rest >= 255; rest -= 255) out[n++] = 255;
  out[n++] = static_cast<BYTE>(rest);
  return n;
}

// Writes the commands of delta row data: each stretch of changed bytes in
// commands of up to 8 bytes, the offset of every command after the first 0.
class DeltaWriter {
 public:
  DeltaWriter(const BYTE* row, DWORD length, BYTE* out, DWORD room)
      : row_(row), length_(length), out_(out), room_(room) {}
  void Replace(DWORD from, DWORD end) {
    for (; from < end; last_ = from) {
      const DWORD offset = from - last_;
      const DWORD count = Smaller(end - from, 8);
      out_[n_++] = static_cast<BYTE>(((count - 1) << 5) | (offset < 31 ? offset : 31));
      if (offset < 31 + 255) {
        // Without a branch on the offset, which varies from stretch to
        // stretch: the continuation byte is written either way and counts
        // only when due; else the data that follows overwrites it.
        out_[n_] = static_cast<BYTE>(offset - 31);
        n_ += offset >= 31 ? 1 : 0;
      } else {
        n_ += PutOffsetTail(out_ + n_, offset - 31);
      }
      // Eight bytes are copied where row and output have them (one move
      // instead of a copy of varying length); only `count` of them count.
      if (from + 8 <= length_ && n_ + 8 <= room_) {
        std::memcpy(out_ + n_, row_ + from, 8);
      } else {
        std::memcpy(out_ + n_, row_ + from, count);
      }
      n_ += count;
      from += count;
    }
  }
  DWORD Size() const { return n_; }

 private:
  const BYTE* row_;
  DWORD length_;
  BYTE* out_;
  DWORD room_;
  DWORD n_ = 0;
  DWORD last_ = 0;  // end of the last replacement
};

// Collects the masks of changed bytes of the 16-byte blocks from `from` (a
// multiple of 16) for kChunkBlocks blocks or to `length`, keeping only the
// masks that are not empty, with the block starts in `at`. Returns their
// count. No branch depends on the bytes: a page of text has short stretches
// of changes scattered over long unchanged ones.
template <class Scan>
__attribute__((always_inline)) inline DWORD CollectChangedBlocks(const BYTE* row, const BYTE* seed, DWORD from,
                                                                 DWORD length, DWORD* at, unsigned* masks) {
  const DWORD stop = Smaller(length, from + kChunkBlocks * kBlock);
  DWORD n = 0;
  DWORD p = from;
  for (; p + kBlock <= stop; p += kBlock) {
    const unsigned mask = Scan::ChangeMask(row, seed, p, kBlock);
    at[n] = p;
    masks[n] = mask;
    n += mask != 0 ? 1 : 0;
  }
  if (p < stop) {
    at[n] = p;
    masks[n] = Scan::ChangeMask(row, seed, p, stop - p);
    n += masks[n] != 0 ? 1 : 0;
  }
  return n;
}

// Delta row of `length` bytes into `out` (which holds the worst case), from
// the masks of the blocks that hold changed bytes: the starts and the ends of
// the stretches of changed bytes are masks too, so each stretch costs one
// turn of a loop and unchanged blocks cost nothing after the collection.
// Inlined as PackUnits is.
template <class Scan>
__attribute__((always_inline)) inline DWORD DeltaRows(const BYTE* row, const BYTE* seed, DWORD length, BYTE* out) {
  constexpr DWORD kNone = 0xFFFFFFFF;
  DeltaWriter writer(row, length, out, DeltaRowWorstCase(length));
  DWORD open = kNone;  // start of the stretch of changed bytes not yet written
  DWORD openEnd = 0;   // when open: the end of the block the stretch reaches
  DWORD at[kChunkBlocks];
  unsigned masks[kChunkBlocks];
  for (DWORD from = 0; from < length; from += kChunkBlocks * kBlock) {
    const DWORD blocks = CollectChangedBlocks<Scan>(row, seed, from, length, at, masks);
    for (DWORD k = 0; k < blocks; ++k) {
      // An open stretch goes on only into the block right after it.
      if (open != kNone && at[k] != openEnd) {
        writer.Replace(open, openEnd);
        open = kNone;
      }
      const unsigned changed = masks[k];
      const unsigned before = changed << 1 | (open != kNone ? 1 : 0);  // bit j: byte j - 1 changed
      unsigned starts = changed & ~before;
      unsigned ends = ~changed & before & 0xFFFF;  // bit j: a stretch ends before byte j
      for (; ends != 0; ends &= ends - 1) {
        // Only the first end can close a stretch from an earlier block; the
        // choice is made without a branch (bit 16 keeps the search defined).
        const BOOL carried = open != kNone;
        const DWORD start = carried ? open : at[k] + LowestBit(starts | 1u << 16);
        starts = carried ? starts : starts & (starts - 1);
        writer.Replace(start, at[k] + LowestBit(ends));
        open = kNone;
      }
      if (starts != 0) open = at[k] + LowestBit(starts);  // runs on to the end of the block
      openEnd = at[k] + kBlock;
    }
  }
  if (open != kNone) writer.Replace(open, openEnd);
  return writer.Size();
}

template <DWORD Unit, bool Write>
DWORD PackUnitsScalar(const BYTE* row, DWORD count, BYTE* out, DWORD limit) {
  return PackUnits<Unit, Write, ScalarScan>(row, count, out, limit);
}

DWORD DeltaRowsScalar(const BYTE* row, const BYTE* seed, DWORD length, BYTE* out) {
  return DeltaRows<ScalarScan>(row, seed, length, out);
}

#if defined(TVR_SSE2)
template <DWORD Unit, bool Write>
TVR_SSE2 DWORD PackUnitsSse2(const BYTE* row, DWORD count, BYTE* out, DWORD limit) {
  return PackUnits<Unit, Write, Sse2Scan>(row, count, out, limit);
}

TVR_SSE2 DWORD DeltaRowsSse2(const BYTE* row, const BYTE* seed, DWORD length, BYTE* out) {
  return DeltaRows<Sse2Scan>(row, seed, length, out);
}
#endif

// PackBits with the fastest search this processor has.
template <DWORD Unit, bool Write>
DWORD PackUnitsFast(const BYTE* row, DWORD count, BYTE* out, DWORD limit) {
#if defined(TVR_SSE2)
  if (HaveSse2()) return PackUnitsSse2<Unit, Write>(row, count, out, limit);
#endif
  return PackUnitsScalar<Unit, Write>(row, count, out, limit);
}

}  // namespace

DWORD PackBitsEncode(std::span<const BYTE> row, std::span<BYTE> output, DWORD limit) {
  if (output.size() < PackBitsWorstCase(static_cast<DWORD>(row.size()))) return kCompressNoRoom;
  const DWORD n = PackUnitsFast<1, true>(row.data(), static_cast<DWORD>(row.size()), output.data(), limit);
  return n < limit ? n : limit;
}

DWORD PackBitsEncode16(std::span<const BYTE> row, std::span<BYTE> output, DWORD limit) {
  DWORD units = static_cast<DWORD>(row.size() / 2);
  if (output.size() < PackBits16WorstCase(units)) return kCompressNoRoom;
  const DWORD n = PackUnitsFast<2, true>(row.data(), units, output.data(), limit);
  return n < limit ? n : limit;
}

DWORD PackBitsSize(std::span<const BYTE> row, DWORD limit) {
  const DWORD n = PackUnitsFast<1, false>(row.data(), static_cast<DWORD>(row.size()), nullptr, limit);
  return n < limit ? n : limit;
}

DWORD PackBits16Size(std::span<const BYTE> row, DWORD limit) {
  const DWORD n = PackUnitsFast<2, false>(row.data(), static_cast<DWORD>(row.size() / 2), nullptr, limit);
  return n < limit ? n : limit;
}

DWORD PackBitsLeastSize(std::span<const BYTE> row, DWORD limit) {
  return CountStretches<1>(row.data(), static_cast<DWORD>(row.size()), limit);
}

DWORD PackBits16LeastSize(std::span<const BYTE> row, DWORD limit) {
  return 2 * CountStretches<2>(row.data(), static_cast<DWORD>(row.size() / 2), limit / 2 + limit % 2);
}

DWORD DeltaRowEncode(std::span<const BYTE> row, std::span<const BYTE> seed, std::span<BYTE> output) {
  DWORD length = static_cast<DWORD>(row.size());
  if (seed.size() < row.size() || output.size() < DeltaRowWorstCase(length)) return kCompressNoRoom;
#if defined(TVR_SSE2)
  if (HaveSse2()) return DeltaRowsSse2(row.data(), seed.data(), length, output.data());
#endif
  return DeltaRowsScalar(row.data(), seed.data(), length, output.data());
}

DWORD DeltaRowEncodePlain(std::span<const BYTE> row, std::span<const BYTE> seed, std::span<BYTE> output) {
  DWORD length = static_cast<DWORD>(row.size());
  if (seed.size() < row.size() || output.size() < DeltaRowWorstCase(length)) return kCompressNoRoom;
  return DeltaRowsScalar(row.data(), seed.data(), length, output.data());
}

DWORD CountChangedBytes(std::span<const BYTE> row, std::span<const BYTE> seed) {
  const DWORD length = static_cast<DWORD>(row.size() < seed.size() ? row.size() : seed.size());
  DWORD same = 0;
  DWORD i = 0;
#if defined(TVR_SSE2)
  if (HaveSse2()) {
    same = CountSameSse2<1>(row.data(), seed.data(), length / kBlock);
    i = length / kBlock * kBlock;
  }
#endif
  for (; i < length; ++i) same += row[i] == seed[i] ? 1 : 0;
  return length - same;
}
