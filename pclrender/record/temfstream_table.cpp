// The page table of the recorded stream: one 36-byte entry a page (its first
// record's stream offset and eight columns) kept in a GlobalAlloc block that
// grows past its first 1819 entries, and written at EndDoc as record 14
// whose last word repeats its size.
#include <cstring>

#include "byteorder.h"
#include "pclrender/record/temfstream.h"

namespace {

// The record's page count is 16-bit.
constexpr DWORD kTemfMostPages = 0xFFFF;
constexpr DWORD kTemfTableType = TEMFR_PAGETABLE;

DWORD TableBytes(DWORD pages) { return kTemfPageTableHead + kTemfPageEntry * pages; }

// Makes the block hold `need` bytes, doubling it, keeping what it holds.
BOOL GrowTable(PDEV* pdev, DWORD need) {
  const DWORD have = pdev->pPageTable != nullptr ? static_cast<DWORD>(GlobalSize(pdev->pPageTable)) : 0;
  if (have >= need) return TRUE;
  DWORD size = have > 0 ? have : kPdevPageTable;
  while (size < need) size *= 2;
  PVOID grown = GlobalAlloc(GPTR, size);
  if (grown == nullptr) return FALSE;
  if (pdev->pPageTable != nullptr) {
    std::memcpy(grown, pdev->pPageTable, have);
    GlobalFree(pdev->pPageTable);
  }
  pdev->pPageTable = grown;
  return TRUE;
}

}  // namespace

BYTE* TemfPageEntry(PDEV* pdev, DWORD page) {
  if (page == 0 || page > kTemfMostPages) return nullptr;
  if (!GrowTable(pdev, TableBytes(page))) return nullptr;
  return static_cast<BYTE*>(pdev->pPageTable) + TableBytes(page - 1);
}

BOOL TemfSetPageOffset(PDEV* pdev, DWORD page) {
  BYTE* entry = TemfPageEntry(pdev, page);
  if (entry == nullptr) return FALSE;
  if (Get32Le(entry) == 0) Put32Le(entry, pdev->cbStream);
  return TRUE;
}

void TemfFillPageColumns(PDEV* pdev, DWORD page, DWORD columns[8]) {
  const DWORD flags = TemfPageFlags(pdev);
  const bool text = (flags & kTemfFlagText) != 0;
  const bool drawing = (flags & kTemfFlagDrawing) != 0;
  columns[0] = (flags & kTemfFlagUnusualRop) != 0 ? 1 : 0;
  columns[1] = (flags & kTemfFlagStretch) != 0 && !text && !drawing ? 1 : 0;
  columns[2] = (flags & kTemfFlagGrey) == 0 ? 1 : (flags & kTemfFlagColour) == 0 ? 2 : 0;
  columns[3] = static_cast<DWORD>(static_cast<LONG>(pdev->pfPage.printableWidth) * pdev->pfPage.printableLength);
  columns[4] = pdev->dwPageStretchArea;
  columns[5] = pdev->cbPageRecords;
  columns[6] = pdev->cPageRecords;
  columns[7] = (flags & (kTemfFlag256 | kTemfFlag24)) != 0 ? 1 : 0;
  BYTE* entry = TemfPageEntry(pdev, page);
  if (entry == nullptr) return;
  for (int i = 0; i < 8; ++i) Put32Le(entry + 4 + 4 * i, columns[i]);
}

BOOL TemfWritePageTable(PDEV* pdev, DWORD pages) {
  if (pages > kTemfMostPages || !GrowTable(pdev, TableBytes(pages))) {
    pdev->sOutputState = 0;
    EngSetLastError(ERROR_NO_SPOOL_SPACE);
    return FALSE;
  }
  BYTE* block = static_cast<BYTE*>(pdev->pPageTable);
  const DWORD size = TableBytes(pages) + 4;
  Put32Le(block, kTemfTableType);
  Put32Le(block + 4, size);
  Put16Le(block + 8, static_cast<WORD>(pages));
  Put16Le(block + 10, static_cast<WORD>(kTemfPageEntry));
  BYTE last[4];
  Put32Le(last, size);
  return TemfPutBytes(pdev, block, size - 4) && TemfPutBytes(pdev, last, sizeof last);
}
