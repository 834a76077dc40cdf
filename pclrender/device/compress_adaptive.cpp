// PCL adaptive compression framing: blocks of row records written straight
// into the main output buffer, the per-row choice between PackBits, delta row
// and repeated rows, and the row preparation of 1-bit and RGB rows.
#include "pclrender/device/compress_adaptive.h"

#include <cstdint>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "pclrender/device/compress_pcl.h"

namespace {

constexpr DWORD kRecordHead = 3;
constexpr char kBlockHeader[] = "\x1b*b00000W";
static_assert(sizeof(kBlockHeader) - 1 == kAdaptiveHeaderSize);

BOOL OutputFlows(const PCLOUT* out) { return *out->psOutputState > 0; }

DWORD BlockStart(const ADAPTIVEBLOCK* block) { return block->dwDigits + 6; }

void PutBigEndian16(BYTE* at, WORD value) {
  at[0] = static_cast<BYTE>(value >> 8);
  at[1] = static_cast<BYTE>(value & 0xFF);
}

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

// Writes the count of the pending run into its record.
void EndRun(PCLOUT* out, ADAPTIVEBLOCK* block) {
  if (block->bRunKind == 0) return;
  PutBigEndian16(out->pbMain + block->dwRunRecord + 1, block->wRunCount);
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

// Writes one PackBits record of the row's first `length` bytes.
BOOL SendPackBitsRow(PCLOUT* out, ADAPTIVEROWS* rows, std::span<const BYTE> row, DWORD length) {
  if (ReserveRowRecord(out, &rows->block, AdaptiveRecordRoom(length)) == ADAPTIVE_NoRoom) return FALSE;
  std::span<BYTE> room(AdaptiveRecordData(out, &rows->block), AdaptiveRecordRoom(length));
  DWORD n = rows->bPackMethod == ADAPTIVE_PackBits16 ? PackBitsEncode16(row.first(length), room)
                                                     : PackBitsEncode(row.first(length), room);
  CommitRowRecord(out, &rows->block, rows->bPackMethod, static_cast<WORD>(n));
  rows->fNoDeltaNext = TRUE;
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
  PutBigEndian16(record + 1, length);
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
    PutBigEndian16(out->pbMain + block->dwRunRecord + 1, 0);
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
                     DWORD trimmed) {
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
  if (std::memcmp(row.data(), seed.data(), span) == 0) {
    AddRepeatRow(out, &rows->block, ADAPTIVE_RepeatRows);
    rows->fNoDeltaNext = TRUE;
    return TRUE;
  }
  std::span<BYTE> data(AdaptiveRecordData(out, &rows->block), AdaptiveRecordRoom(span));
  DWORD n = DeltaRowEncode(row.first(span), seed.first(span), data);
  if (n == kCompressNoRoom) return SendPackBitsRow(out, rows, row, packed);
  if (n == 0) {
    AddRepeatRow(out, &rows->block, ADAPTIVE_RepeatRows);
  } else {
    CommitRowRecord(out, &rows->block, ADAPTIVE_DeltaRow, static_cast<WORD>(n));
  }
  rows->fNoDeltaNext = n == 0;
  return TRUE;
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

DWORD TrimRgbRow(const BYTE* row, DWORD length) {
  DWORD end = length;
  DWORD whole = length - length % 3;
  if (end != whole) return end;
  while (end >= 3 && row[end - 3] == 0xFF && row[end - 2] == 0xFF && row[end - 1] == 0xFF) end -= 3;
  return end;
}

BYTE ChooseMonoMethod(DWORD flagWord, DWORD rowLength) {
  BOOL allowed = (flagWord & 0x2) != 0;
  return allowed && rowLength % 2 == 0 && rowLength >= 4 ? ADAPTIVE_PackBits16 : ADAPTIVE_PackBits;
}
