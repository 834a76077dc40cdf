// The recorded stream's writer: appends through the PDEV's main buffer in
// recorded mode, record heads and item lists built in memory, the state
// records with the values last recorded, the page flags, and the bitmap
// information and bitmap records with the codecs' choice.
#include "pclrender/record/temfstream.h"

#include <cstring>

#include "byteorder.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/device/outbuf.h"

namespace {

// The spooler writer of the recorder: a write that the spooler refuses ends
// the job's output, so no later record lands after a hole in the stream.
DWORD WriteRecorded(void* context, const BYTE* bytes, DWORD count) {
  PDEV* pdev = static_cast<PDEV*>(context);
  if (!Flowing(pdev)) return 0;
  const DWORD written = OutWritePrinter(pdev->hPrinter, bytes, count);
  if (written == 0) pdev->sOutputState = 0;
  return written;
}

void BindRecorderOutput(PDEV* pdev, PCLOUT* out) {
  BindPdevOutput(pdev, out);
  out->pbText = nullptr;
  out->pfnWrite = WriteRecorded;
  out->pvWriteContext = pdev;
}

// ROP2 values that keep a page's raster operations usual: black, no-op, copy pen, white.
bool IsUsualRop2(DWORD rop2) { return rop2 == 1 || rop2 == 11 || rop2 == 13 || rop2 == 16; }

constexpr DWORD kTemfItemEnd = 0;
constexpr DWORD kTemfItemSize = 12;
// The page flag word lies in word 1 of the page table block until EndDoc.
constexpr DWORD kPageFlagsAt = 4;

}  // namespace

BOOL TemfPutBytes(PDEV* pdev, const void* bytes, DWORD length) {
  if (!Flowing(pdev) || pdev->fSuppressed != 0 || pdev->pbMain == nullptr) return FALSE;
  if (length == 0) return TRUE;
  if (static_cast<unsigned long long>(pdev->cbStream) + length > 0xFFFFFFFFull) {
    // The page table's 32-bit offsets cannot reach past 4 GiB.
    pdev->sOutputState = 0;
    EngSetLastError(ERROR_NO_SPOOL_SPACE);
    return FALSE;
  }
  PCLOUT out;
  BindRecorderOutput(pdev, &out);
  WriteSpoolBufferLarge(&out, bytes, length);
  return Flowing(pdev);
}

BOOL TemfFlush(PDEV* pdev) {
  if (pdev->pbMain == nullptr) return FALSE;
  PCLOUT out;
  BindRecorderOutput(pdev, &out);
  if (Flowing(pdev)) FlushSpoolBufferLarge(&out);
  pdev->cbMain = 0;
  return Flowing(pdev);
}

void TemfCountRecord(PDEV* pdev, DWORD bytes) {
  ++pdev->cPageRecords;
  pdev->cbPageRecords += bytes;
}

BOOL TemfWriteRecord(PDEV* pdev, const void* record, DWORD size) {
  if (!TemfPutBytes(pdev, record, size)) return FALSE;
  TemfCountRecord(pdev, size);
  return TRUE;
}

void TemfPutHead(BYTE* at, DWORD type, DWORD size) {
  Put32Le(at, type);
  Put32Le(at + 4, size);
}

void TemfAdd32(TEMFRECBUF* rec, DWORD value) {
  BYTE bytes[4];
  Put32Le(bytes, value);
  rec->bytes.insert(rec->bytes.end(), bytes, bytes + 4);
}

void TemfAdd16(TEMFRECBUF* rec, WORD value) {
  BYTE bytes[2];
  Put16Le(bytes, value);
  rec->bytes.insert(rec->bytes.end(), bytes, bytes + 2);
}

void TemfAddBytes(TEMFRECBUF* rec, const void* bytes, DWORD length) {
  const BYTE* from = static_cast<const BYTE*>(bytes);
  rec->bytes.insert(rec->bytes.end(), from, from + length);
}

void TemfAddItem(TEMFRECBUF* rec, DWORD id, DWORD value) { TemfAddItemWords(rec, id, &value, 1); }

void TemfAddItemWords(TEMFRECBUF* rec, DWORD id, const DWORD* values, DWORD count) {
  TemfAdd32(rec, id);
  TemfAdd32(rec, 8 + 4 * count);
  for (DWORD i = 0; i < count; ++i) TemfAdd32(rec, values[i]);
}

void TemfAddItemBytes(TEMFRECBUF* rec, DWORD id, const void* bytes, DWORD length) {
  TemfAdd32(rec, id);
  TemfAdd32(rec, 8 + length);
  TemfAddBytes(rec, bytes, length);
}

void TemfAddEndItem(TEMFRECBUF* rec) {
  TemfAdd32(rec, kTemfItemEnd);
  TemfAdd32(rec, kTemfItemSize);
  TemfAdd32(rec, 0);
}

void TemfPatch32(TEMFRECBUF* rec, DWORD offset, DWORD value) { Put32Le(rec->bytes.data() + offset, value); }

BOOL TemfWriteValueRecord(PDEV* pdev, DWORD type, DWORD value) {
  BYTE record[kTemfValueRecord];
  TemfPutHead(record, type, kTemfValueRecord);
  Put32Le(record + 8, value);
  return TemfWriteRecord(pdev, record, sizeof record);
}

BOOL TemfRecordValue(PDEV* pdev, TEMFVALUE which, DWORD value) {
  static constexpr DWORD kTypes[] = {EMR_SETBKMODE,  EMR_SETROP2,     EMR_SETPOLYFILLMODE, EMR_SETSTRETCHBLTMODE,
                                     EMR_SETBKCOLOR, EMR_SETTEXTCOLOR, EMR_SETMITERLIMIT};
  if (which < kTemfBkMode || which > kTemfMiterLimit) return FALSE;
  if (pdev->adwRecorded[which] == value) return TRUE;
  if (!TemfWriteValueRecord(pdev, kTypes[which], value)) return FALSE;
  pdev->adwRecorded[which] = value;
  if (which == kTemfRop2 && !IsUsualRop2(value)) TemfSetPageFlags(pdev, kTemfFlagUnusualRop);
  return TRUE;
}

DWORD TemfPageFlags(const PDEV* pdev) {
  if (pdev->pPageTable == nullptr) return 0;
  return Get32Le(static_cast<const BYTE*>(pdev->pPageTable) + kPageFlagsAt);
}

void TemfSetPageFlags(PDEV* pdev, DWORD flags) {
  if (pdev->pPageTable == nullptr) return;
  BYTE* word = static_cast<BYTE*>(pdev->pPageTable) + kPageFlagsAt;
  Put32Le(word, Get32Le(word) | flags);
}

void NoteColourUse(PDEV* pdev, DWORD rgb) {
  const DWORD red = rgb & 0xFF;
  const DWORD green = (rgb >> 8) & 0xFF;
  const DWORD blue = (rgb >> 16) & 0xFF;
  if (red != green || green != blue) {
    TemfSetPageFlags(pdev, kTemfFlagGrey | kTemfFlagColour);
  } else if (red != 0 && red != 0xFF) {
    TemfSetPageFlags(pdev, kTemfFlagGrey);
  }
}

void TemfForgetClip(PDEV* pdev) {
  for (int i = kTemfClipSelected; i <= kTemfClipId; ++i) pdev->adwRecorded[i] = 0;
}

void TemfForgetPen(PDEV* pdev) {
  constexpr int kStyleWord = kTemfPenAttrs + offsetof(LINEATTRS, pstyle) / 4;
  PVOID style = reinterpret_cast<PVOID>(static_cast<uintptr_t>(pdev->adwRecorded[kStyleWord]));
  if (style != nullptr && pdev->hHeap != nullptr) HeapFree(pdev->hHeap, 0, style);
  for (int i = kTemfPenAttrs; i < kTemfPenColour; ++i) pdev->adwRecorded[i] = 0;
  pdev->adwRecorded[kTemfPenColour] = 0xFFFFFFFF;
}

DWORD TemfPutBitmapInfo(BYTE* at, LONG width, LONG height, WORD bitsPerPixel, const DWORD* colours, DWORD count) {
  std::memset(at, 0, TemfBitmapInfoSize(count));
  Put32Le(at, kTemfBitmapInfoHeader);
  Put32Le(at + 4, static_cast<DWORD>(width));
  Put32Le(at + 8, static_cast<DWORD>(height));
  Put16Le(at + 12, 1);
  Put16Le(at + 14, bitsPerPixel);
  Put32Le(at + 32, count);
  for (DWORD i = 0; i < count; ++i) {
    const DWORD rgb = colours[i];
    BYTE* entry = at + kTemfBitmapInfoHeader + 4 * i;
    entry[0] = static_cast<BYTE>(rgb >> 16);
    entry[1] = static_cast<BYTE>(rgb >> 8);
    entry[2] = static_cast<BYTE>(rgb);
  }
  return TemfBitmapInfoSize(count);
}

BOOL TemfGrowBuffer(PVOID* block, DWORD* size, DWORD need) {
  if (*block != nullptr && *size >= need) return TRUE;
  PVOID grown = GlobalAlloc(GPTR, need);
  if (grown == nullptr) return FALSE;
  if (*block != nullptr) GlobalFree(*block);
  *block = grown;
  *size = need;
  return TRUE;
}

namespace {

// The compressed form of the bitmap's bits in the PDEV's compression buffer,
// or -1 when the bits are to be stored as they are.
LONG CompressBits(PDEV* pdev, const TEMFBITMAP* bitmap, DWORD raw) {
  if (!bitmap->compress || (pdev->dwCompress & 0xFF) == 0 || raw == 0) return -1;
  if (raw > 0xFFFFFFFFu - 10) return -1;
  if (!TemfGrowBuffer(&pdev->pCompressBuffer, &pdev->cbCompressBuffer, raw + 10)) return -1;
  BYTE* out = static_cast<BYTE*>(pdev->pCompressBuffer);
  // RGB runs cover the row length that the bitmap info gives a reader
  // (stride x 8 / 24 pixels), so reader and writer agree on each row's end.
  const LONG coded = bitmap->bitsPerPixel == 24
                         ? EncodeRgbRuns(bitmap->bits, bitmap->stride, bitmap->rows, bitmap->stride / 3, out, raw)
                         : PackBitsEncodeBytes(bitmap->bits, raw, out);
  if (coded < 0 || static_cast<DWORD>(coded) > raw) return -1;
  return coded;
}

}  // namespace

BOOL TemfWriteBitmapRecord(PDEV* pdev, TEMFBITMAP* bitmap) {
  const bool blt = bitmap->type == EMR_BITBLT;
  const DWORD headSize = blt ? kTemfBitBltHead : kTemfStretchHead;
  const unsigned long long rawWide = static_cast<unsigned long long>(bitmap->stride) * bitmap->rows;
  if (rawWide > 0xFFFFFFFFull - headSize - bitmap->infoSize) {
    pdev->sOutputState = 0;
    EngSetLastError(ERROR_NO_SPOOL_SPACE);
    return FALSE;
  }
  const DWORD raw = static_cast<DWORD>(rawWide);
  const LONG coded = CompressBits(pdev, bitmap, raw);
  const bool compressed = coded >= 0;
  const DWORD stored = compressed ? static_cast<DWORD>(coded) : raw;
  BYTE* head = bitmap->head;
  TemfPutHead(head, bitmap->type | (compressed ? kTemfCompressedBit : 0), headSize + bitmap->infoSize + stored);
  // Record 76 keeps the EMF places of the offsets; record 81 has one more
  // word, the size before compression, after the size of the bits.
  const DWORD at = blt ? 84 : 48;
  Put32Le(head + at, headSize);
  Put32Le(head + at + 4, bitmap->infoSize);
  Put32Le(head + at + 8, headSize + bitmap->infoSize);
  Put32Le(head + at + 12, stored);
  Put32Le(head + at + 16, bitmap->noRawSize ? 0 : raw);
  const BYTE* bits = compressed ? static_cast<const BYTE*>(pdev->pCompressBuffer) : bitmap->bits;
  if (!TemfPutBytes(pdev, head, headSize) || !TemfPutBytes(pdev, bitmap->info, bitmap->infoSize) ||
      !TemfPutBytes(pdev, bits, stored)) {
    return FALSE;
  }
  TemfCountRecord(pdev, headSize + bitmap->infoSize + raw);
  return TRUE;
}
