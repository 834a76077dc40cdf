// PCL adaptive compression framing: blocks of row records written straight
// into the main output buffer, the per-row choice between PackBits, delta row
// and repeated rows, and the row preparation of 1-bit and RGB rows.
#include "pclrender/device/compress_adaptive.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "byteorder.h"
#include "pclrender/device/compress_pcl.h"

namespace {

constexpr DWORD kRecordHead = 3;
// The header ESC*b#W of a block, written in place with five digits that are
// filled in when the block's length is known.
constexpr char kBlockHeader[] = "\x1b*b00000W";
static_assert(sizeof(kBlockHeader) - 1 == kAdaptiveHeaderSize);

BOOL OutputFlows(const PCLOUT* out) { return *out->psOutputState > 0; }

DWORD BlockStart(const ADAPTIVEBLOCK* block) { return block->dwDigits + 6; }

#if defined(__i386__) || defined(__x86_64__)
// Inverts `blocks` 16-byte blocks of the row; returns the end of the last
// block that held a byte other than 0xFF (0 when none did).
__attribute__((target("sse2"))) DWORD InvertBlocksSse2(BYTE* row, DWORD blocks) {
  const __m128i white = _mm_set1_epi32(-1);
  DWORD last = 0;
  for (DWORD k = 0; k < blocks; ++k) {
    __m128i* at = reinterpret_cast<__m128i*>(row + 16 * k);
    const __m128i v = _mm_loadu_si128(at);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, white)) != 0xFFFF) last = 16 * (k + 1);
    _mm_storeu_si128(at, _mm_xor_si128(v, white));
  }
  return last;
}
#endif

#if defined(__i386__) || defined(__x86_64__)
// Loaded at kTailLanes + t: 0xFF in the last t lanes, the bytes of a short
// last block that the whole blocks before it did not cover.
constexpr BYTE kTailLanes[32] = {0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                             0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// InvertMonoRowAgainst for rows of 16 bytes or more, in 16-byte blocks; a
// short last block is the 16 bytes that end the row, inverted only in its
// tail lanes. The bytes equal to those of `seed` are added up in byte
// counters summed before they overflow; the end of the last block with ink
// (one value, so kept without a branch) and that block's mask of inked
// bytes give the trimmed length without a search.
__attribute__((target("sse2"))) DWORD InvertCompareRowSse2(BYTE* row, const BYTE* seed, DWORD length,
                                                           DWORD* changed) {
  const __m128i white = _mm_set1_epi32(-1);
  const __m128i zero = _mm_setzero_si128();
  const DWORD blocks = length / 16;
  DWORD lastEnd = 0;
  DWORD same = 0;
  for (DWORD k = 0; k < blocks;) {
    __m128i lanes = zero;
    const DWORD stop = k + (blocks - k < 255 ? blocks - k : 255);
    for (; k < stop; ++k) {
      __m128i* at = reinterpret_cast<__m128i*>(row + 16 * k);
      const __m128i v = _mm_xor_si128(_mm_loadu_si128(at), white);
      _mm_storeu_si128(at, v);
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)) != 0xFFFF) lastEnd = 16 * (k + 1);
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(seed + 16 * k));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, s));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    same += static_cast<DWORD>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
  DWORD lastAt = lastEnd - 16;
  unsigned lastInk = 0;
  if (lastEnd != 0) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + lastAt));
    lastInk = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) ^ 0xFFFF;
  }
  if (const DWORD tail = length % 16; tail != 0) {
    const DWORD end = length - 16;
    __m128i* at = reinterpret_cast<__m128i*>(row + end);
    const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTailLanes + tail));
    const unsigned inTail = static_cast<unsigned>(_mm_movemask_epi8(lanes));
    const __m128i v = _mm_xor_si128(_mm_loadu_si128(at), lanes);
    _mm_storeu_si128(at, v);
    const unsigned ink = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & inTail;
    if (ink != 0) {
      lastAt = end;
      lastInk = ink;
    }
    const __m128i equal = _mm_cmpeq_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(seed + end)));
    const __m128i ones = _mm_sub_epi8(zero, _mm_and_si128(equal, lanes));  // 1 per equal byte
    const __m128i sums = _mm_sad_epu8(ones, zero);
    same += static_cast<DWORD>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
  *changed = length - same;
  return lastInk != 0 ? lastAt + 32 - static_cast<DWORD>(__builtin_clz(lastInk)) : 0;
}
#endif

// Writes the count of the pending run into its record.
void EndRun(PCLOUT* out, ADAPTIVEBLOCK* block) {
  if (block->bRunKind == 0) return;
  Put16Be(out->pbMain + block->dwRunRecord + 1, block->wRunCount);
  block->bRunKind = 0;
  block->wRunCount = 0;
}

// TRUE when `bytes` more do not fit the block or the buffer.
BOOL NeedsNewBlock(const PCLOUT* out, const ADAPTIVEBLOCK* block, DWORD bytes) {
  DWORD end = *out->pcbMain + bytes;
  return (end > kAdaptiveBlockLimit && *out->pcbMain > BlockStart(block)) || end > kPclOutBufferSize;
}

void ReopenBlock(PCLOUT* out, ADAPTIVEBLOCK* block) {
  CloseAdaptiveBlock(out, block);
  OpenAdaptiveBlock(out, block);
}

// The smallest and the largest PackBits record of `length` bytes of a row in
// the transfer's PackBits method.
DWORD PackedBestCase(const ADAPTIVEROWS* rows, DWORD length) {
  return rows->bPackMethod == ADAPTIVE_PackBits16 ? PackBits16BestCase(length / 2) : PackBitsBestCase(length);
}

DWORD PackedWorstCase(const ADAPTIVEROWS* rows, DWORD length) {
  return rows->bPackMethod == ADAPTIVE_PackBits16 ? PackBits16WorstCase(length / 2) : PackBitsWorstCase(length);
}

// What is known of the size of a row's PackBits record without making it: a
// lower bound, first the one of its length alone, then the one of its
// stretches of equal bytes (counted as far as asked for, or all of them).
struct PACKBOUND {
  const ADAPTIVEROWS* rows;
  std::span<const BYTE> row;
  DWORD least;
  BOOL fStretchesDone;  // all stretches counted, or not to be counted
};

// TRUE when the PackBits record of the row is smaller than `bound` bytes.
// The cheap lower bounds settle most rows; the record is counted (as far as
// `bound`) only where they do not, or made in `output` (which then holds the
// record of *size bytes when TRUE) when one is given.
BOOL PacksSmaller(PACKBOUND* pack, DWORD bound, std::span<BYTE> output = {}, DWORD* size = nullptr) {
  const BOOL wide = pack->rows->bPackMethod == ADAPTIVE_PackBits16;
  if (pack->least >= bound) return FALSE;
  if (!pack->fStretchesDone) {
    const DWORD stretches = wide ? PackBits16LeastSize(pack->row, bound) : PackBitsLeastSize(pack->row, bound);
    pack->fStretchesDone = stretches < bound;  // all of them
    if (stretches > pack->least) pack->least = stretches;
    if (pack->least >= bound) return FALSE;
  }
  DWORD n;
  if (output.empty()) {
    n = wide ? PackBits16Size(pack->row, bound) : PackBitsSize(pack->row, bound);
  } else {
    n = wide ? PackBitsEncode16(pack->row, output, bound) : PackBitsEncode(pack->row, output, bound);
  }
  if (n >= bound) {
    pack->least = bound;
    return FALSE;
  }
  if (size != nullptr) *size = n;
  return TRUE;
}

// Writes one PackBits record of the row's first `length` bytes; FALSE, with
// nothing written, when the record would make its block pass the largest
// transfer (only a fresh block can take a record that large).
BOOL SendPackBitsRow(PCLOUT* out, ADAPTIVEROWS* rows, std::span<const BYTE> row, DWORD length) {
  if (ReserveRowRecord(out, &rows->block, AdaptiveRecordRoom(length)) == ADAPTIVE_NoRoom) return FALSE;
  std::span<BYTE> room(AdaptiveRecordData(out, &rows->block), AdaptiveRecordRoom(length));
  DWORD n = rows->bPackMethod == ADAPTIVE_PackBits16 ? PackBitsEncode16(row.first(length), room)
                                                     : PackBitsEncode(row.first(length), room);
  if (n == kCompressNoRoom || rows->block.dwRecord + kRecordHead + n - BlockStart(&rows->block) > kAdaptiveMaxBlockData) {
    return FALSE;
  }
  CommitRowRecord(out, &rows->block, rows->bPackMethod, static_cast<WORD>(n));
  rows->fNoDeltaNext = TRUE;
  return TRUE;
}

// Sends a row that differs from the seed in `changed` bytes of `delta` (its
// part compared with `seed`), into the record reserved for its delta row:
// the delta row unless its PackBits record (of `packed`) is smaller.
BOOL SendChangedRow(PCLOUT* out, ADAPTIVEROWS* rows, std::span<const BYTE> packed, std::span<const BYTE> delta,
                    std::span<const BYTE> seed, DWORD changed) {
  // A delta row larger than the PackBits record goes out as PackBits: dithered
  // fills change every byte against the row above but pack into a few runs.
  // The changed bytes bound the delta row from below: PackBits is weighed
  // first against that bound, then against the delta row once it is made.
  const DWORD length = static_cast<DWORD>(packed.size());
  const DWORD deltaLeast = DeltaRowBestCase(changed);
  if (deltaLeast > PackedWorstCase(rows, length)) return SendPackBitsRow(out, rows, packed, length);
  // The stretches only pay where the delta row is small against the row
  // (text); where most bytes changed (dither, images) PackBits is made at once.
  PACKBOUND pack{rows, packed, PackedBestCase(rows, length), deltaLeast > length / 2};
  std::span<BYTE> data(AdaptiveRecordData(out, &rows->block), AdaptiveRecordRoom(static_cast<DWORD>(delta.size())));
  // Where the reserved record holds it, PackBits is made in place, so a row
  // that it wins is done at once.
  const BOOL packInPlace = PackedWorstCase(rows, length) <= data.size();
  DWORD packedSize = 0;
  if (PacksSmaller(&pack, deltaLeast, packInPlace ? data : std::span<BYTE>(), &packedSize)) {
    if (!packInPlace) return SendPackBitsRow(out, rows, packed, length);
    CommitRowRecord(out, &rows->block, rows->bPackMethod, static_cast<WORD>(packedSize));
    rows->fNoDeltaNext = TRUE;
    return TRUE;
  }
  DWORD n = DeltaRowEncode(delta, seed, data);
  if (n == kCompressNoRoom || PacksSmaller(&pack, n)) return SendPackBitsRow(out, rows, packed, length);
  CommitRowRecord(out, &rows->block, ADAPTIVE_DeltaRow, static_cast<WORD>(n));
  rows->fNoDeltaNext = FALSE;
  return TRUE;
}


}  // namespace

void OpenAdaptiveBlock(PCLOUT* out, ADAPTIVEBLOCK* block) {
  if (*out->pcbMain != 0) FlushSpoolBuffer(out);
  block->bRunKind = 0;
  block->wRunCount = 0;
  block->dwDigits = *out->pcbMain + 3;
  block->dwRecord = *out->pcbMain + kAdaptiveHeaderSize;
  if (!OutputFlows(out)) return;
  std::memcpy(out->pbMain + *out->pcbMain, kBlockHeader, kAdaptiveHeaderSize);
  *out->pcbMain += kAdaptiveHeaderSize;
}

void CloseAdaptiveBlock(PCLOUT* out, ADAPTIVEBLOCK* block) {
  if (!OutputFlows(out)) return;
  EndRun(out, block);
  DWORD length = *out->pcbMain - BlockStart(block);
  for (int i = 4; i >= 0; --i, length /= 10) out->pbMain[block->dwDigits + i] = static_cast<BYTE>('0' + length % 10);
}

ADAPTIVEROOM ReserveRowRecord(PCLOUT* out, ADAPTIVEBLOCK* block, DWORD room) {
  if (!OutputFlows(out)) return ADAPTIVE_NoRoom;
  ADAPTIVEROOM result = ADAPTIVE_Continued;
  if (NeedsNewBlock(out, block, room + kRecordHead)) {
    ReopenBlock(out, block);
    result = ADAPTIVE_NewBlock;
  }
  if (!OutputFlows(out) || *out->pcbMain + room + kRecordHead > kPclOutBufferSize) return ADAPTIVE_NoRoom;
  block->dwRecord = *out->pcbMain;
  return result;
}

BYTE* AdaptiveRecordData(PCLOUT* out, const ADAPTIVEBLOCK* block) {
  return out->pbMain + block->dwRecord + kRecordHead;
}

void CommitRowRecord(PCLOUT* out, ADAPTIVEBLOCK* block, BYTE method, WORD length) {
  if (!OutputFlows(out)) return;
  EndRun(out, block);
  BYTE* record = out->pbMain + block->dwRecord;
  record[0] = method;
  Put16Be(record + 1, length);
  *out->pcbMain = block->dwRecord + kRecordHead + length;
}

void AddRepeatRow(PCLOUT* out, ADAPTIVEBLOCK* block, BYTE kind) {
  if (!OutputFlows(out)) return;
  if (block->bRunKind != 0 && (block->bRunKind != kind || block->wRunCount == 0xFFFF)) EndRun(out, block);
  if (block->bRunKind == 0) {
    if (NeedsNewBlock(out, block, kRecordHead)) ReopenBlock(out, block);
    if (!OutputFlows(out)) return;
    block->dwRunRecord = *out->pcbMain;
    out->pbMain[block->dwRunRecord] = kind;
    Put16Be(out->pbMain + block->dwRunRecord + 1, 0);
    *out->pcbMain += kRecordHead;
    block->bRunKind = kind;
    block->wRunCount = 0;
  }
  ++block->wRunCount;
}

void StartAdaptiveRows(PCLOUT* out, ADAPTIVEROWS* rows, BYTE packMethod, BOOL packFullRow, BOOL packOnly) {
  *rows = ADAPTIVEROWS{};
  rows->bPackMethod = packMethod;
  rows->fPackFullRow = packFullRow;
  rows->fPackOnly = packOnly;
  OpenAdaptiveBlock(out, &rows->block);
}

BOOL SendAdaptiveRow(PCLOUT* out, ADAPTIVEROWS* rows, std::span<const BYTE> row, std::span<const BYTE> seed,
                     DWORD trimmed, DWORD changedBytes) {
  DWORD length = static_cast<DWORD>(row.size());
  BOOL wide = rows->bPackMethod == ADAPTIVE_PackBits16;
  if (trimmed > length) trimmed = length;
  // A first 1-bit row that is all white still goes out whole; an RGB row keeps
  // its trimmed length, since its PackBits record covers the whole row anyway.
  if (!rows->fStarted && trimmed == 0 && !rows->fPackFullRow) trimmed = length;
  if (wide && (trimmed & 1) != 0 && trimmed < length) ++trimmed;
  DWORD packed = rows->fPackFullRow ? length : trimmed;
  DWORD prev = rows->cbPrevTrim;
  BOOL first = !rows->fStarted;
  rows->fStarted = TRUE;
  rows->cbPrevTrim = trimmed;
  if (first || rows->fPackOnly || (wide && rows->fNoDeltaNext)) return SendPackBitsRow(out, rows, row, packed);
  DWORD span = prev > trimmed ? prev : trimmed;
  if (seed.size() < span) return SendPackBitsRow(out, rows, row, packed);
  ADAPTIVEROOM room = ReserveRowRecord(out, &rows->block, AdaptiveRecordRoom(span));
  if (room == ADAPTIVE_NoRoom) return FALSE;
  if (room == ADAPTIVE_NewBlock) return SendPackBitsRow(out, rows, row, packed);
  // Identical rows (the common case on text pages) need no delta pass.
  const DWORD changed =
      changedBytes != kAdaptiveChangedUnknown ? changedBytes : CountChangedBytes(row.first(span), seed.first(span));
  if (changed == 0) {
    AddRepeatRow(out, &rows->block, ADAPTIVE_RepeatRows);
    rows->fNoDeltaNext = TRUE;
    return TRUE;
  }
  return SendChangedRow(out, rows, row.first(packed), row.first(span), seed.first(span), changed);
}

void EndAdaptiveRows(PCLOUT* out, ADAPTIVEROWS* rows) { CloseAdaptiveBlock(out, &rows->block); }

DWORD InvertMonoRow(BYTE* row, DWORD length) {
  // Whole blocks first (16 bytes with SSE2, else 4); the last block that
  // was not all white is searched for its last such byte afterwards.
  DWORD i = 0;
  DWORD lastBlock = 0;
#if defined(__i386__) || defined(__x86_64__)
  if (__builtin_cpu_supports("sse2")) {
    lastBlock = InvertBlocksSse2(row, length / 16);
    i = length / 16 * 16;
  }
#endif
  for (; i + 4 <= length; i += 4) {
    uint32_t word;
    std::memcpy(&word, row + i, 4);
    if (word != 0xFFFFFFFFu) lastBlock = i + 4;
    word = ~word;
    std::memcpy(row + i, &word, 4);
  }
  DWORD last = 0;
  for (; i < length; ++i) {
    if (row[i] != 0xFF) last = i + 1;
    row[i] = static_cast<BYTE>(~row[i]);
  }
  if (last != 0) return last;
  while (lastBlock > 0 && row[lastBlock - 1] == 0) --lastBlock;
  return lastBlock;
}

DWORD InvertMonoRowAgainst(BYTE* row, const BYTE* seed, DWORD length, DWORD* changed) {
#if defined(__i386__) || defined(__x86_64__)
  if (length >= 16 && __builtin_cpu_supports("sse2")) return InvertCompareRowSse2(row, seed, length, changed);
#endif
  return InvertMonoRowAgainstPlain(row, seed, length, changed);
}

DWORD InvertMonoRowAgainstPlain(BYTE* row, const BYTE* seed, DWORD length, DWORD* changed) {
  DWORD last = 0;
  DWORD same = 0;
  for (DWORD i = 0; i < length; ++i) {
    row[i] = static_cast<BYTE>(~row[i]);
    if (row[i] != 0) last = i + 1;
    same += row[i] == seed[i] ? 1 : 0;
  }
  *changed = length - same;
  return last;
}

DWORD TrimRgbRow(const BYTE* row, DWORD length) {
  if (length % 3 != 0) return length;
  // The trailing white groups end where the last byte that is not 0xFF lies:
  // the row keeps the whole group that holds it. White is passed over in
  // blocks compared with a white block, then byte by byte.
  static constexpr auto kWhite = [] {
    std::array<BYTE, 256> white{};
    white.fill(0xFF);
    return white;
  }();
  DWORD end = length;
  while (end >= kWhite.size() && std::memcmp(row + end - kWhite.size(), kWhite.data(), kWhite.size()) == 0) {
    end -= static_cast<DWORD>(kWhite.size());
  }
  while (end >= 16 && std::memcmp(row + end - 16, kWhite.data(), 16) == 0) end -= 16;
  while (end > 0 && row[end - 1] == 0xFF) --end;
  return end == 0 ? 0 : ((end - 1) / 3 + 1) * 3;
}

DWORD AdaptiveMaxRowBytes(BYTE packMethod) {
  // The worst case grows by one or two bytes a byte: step down from the
  // largest length the transfer could hold at all.
  DWORD length = kAdaptiveMaxBlockData - kRecordHead;
  const auto worst = [packMethod](DWORD n) {
    return packMethod == ADAPTIVE_PackBits16 ? PackBits16WorstCase(n / 2) : PackBitsWorstCase(n);
  };
  while (length > 0 && kRecordHead + worst(length) > kAdaptiveMaxBlockData) --length;
  if (packMethod == ADAPTIVE_PackBits16) length &= ~1u;
  return length;
}

BYTE ChooseMonoMethod(DWORD flagWord, DWORD rowLength) {
  BOOL allowed = (flagWord & 0x2) != 0;
  return allowed && rowLength % 2 == 0 && rowLength >= 4 ? ADAPTIVE_PackBits16 : ADAPTIVE_PackBits;
}
