// The recorder's document and pages: the stream's signature at StartDoc, the
// job records and each page's set-up and state records at the page start,
// the page-end record and page-table entry at the page's end, and the page
// table at EndDoc.
#include <cstring>
#include <string>

#include "byteorder.h"
#include "pclrender/record/temfdoc_impl.h"

namespace {

// The nine state records of every page start, in order.
struct STATERECORD {
  DWORD type;
  DWORD value;
};
constexpr STATERECORD kPageStates[] = {
    {EMR_SETBKMODE, 1},  {EMR_SETROP2, 13},       {EMR_SETPOLYFILLMODE, 1}, {EMR_SETSTRETCHBLTMODE, 1},
    {EMR_SETTEXTALIGN, 24}, {EMR_SETBKCOLOR, 0xFFFFFF}, {EMR_SETTEXTCOLOR, 0},
};
constexpr DWORD kClipRecordSize = 20;
constexpr DWORD kClipCopy = 5;
constexpr DWORD kEndPageSize = 128;
constexpr DWORD kPageEndIds[8] = {28, 32, 33, 34, 35, 42, 43, 44};
// The object handle caches of the other languages: fonts, brushes and pens.
constexpr DWORD kHandleCacheBytes = kPdevRecorderBuffer;

bool PageOpen(const PDEV* pdev) { return (pdev->sOutputState & kTemfPageOpen) != 0; }

BOOL WriteBuilt(PDEV* pdev, const TEMFRECBUF& rec) {
  return TemfPutBytes(pdev, rec.bytes.data(), static_cast<DWORD>(rec.bytes.size()));
}

// The state records after record 106, each counted, and the values last
// recorded set to match them (the text alignment is not remembered).
BOOL WriteStateRecords(PDEV* pdev) {
  for (const STATERECORD& state : kPageStates) {
    if (!TemfWriteValueRecord(pdev, state.type, state.value)) return FALSE;
  }
  BYTE clip[kClipRecordSize] = {};
  TemfPutHead(clip, EMR_EXTSELECTCLIPRGN, kClipRecordSize);
  Put32Le(clip + 12, kClipCopy);
  if (!TemfWriteRecord(pdev, clip, sizeof clip)) return FALSE;
  if (!TemfWriteValueRecord(pdev, EMR_SETMITERLIMIT, kTemfMiterLimitDefault)) return FALSE;
  pdev->adwRecorded[kTemfBkMode] = 1;
  pdev->adwRecorded[kTemfRop2] = 13;
  pdev->adwRecorded[kTemfFillMode] = 1;
  pdev->adwRecorded[kTemfStretchMode] = 1;
  pdev->adwRecorded[kTemfBkColor] = 0xFFFFFF;
  pdev->adwRecorded[kTemfTextColor] = 0;
  pdev->adwRecorded[kTemfMiterLimit] = kTemfMiterLimitDefault;
  TemfForgetClip(pdev);
  return TRUE;
}

// The records of the first page only: 112, 116, the first page's offset,
// then (other than the metafile language) 117.
BOOL WriteJobRecords(PDEV* pdev) {
  BYTE* table = static_cast<BYTE*>(pdev->pPageTable);
  if (table == nullptr || pdev->pDevmode == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Put32Le(table, kTemfColumnMask);
  Put16Le(table + 10, static_cast<WORD>(kTemfPageEntry));
  TEMFRECBUF rec;
  TemfBuildJobTicket(pdev, &rec);
  if (!WriteBuilt(pdev, rec)) return FALSE;
  TemfBuildJobLimits(pdev, &rec);
  if (!WriteBuilt(pdev, rec) || !TemfSetPageOffset(pdev, 1)) return FALSE;
  return TemfWriteOptionRecords(pdev);
}

void ClearPageCounters(PDEV* pdev) {
  pdev->dwPageStretchArea = 0;
  pdev->cPageRecords = 0;
  pdev->cbPageRecords = 0;
}

void ClearPageFlags(PDEV* pdev) {
  if (pdev->pPageTable != nullptr) Put32Le(static_cast<BYTE*>(pdev->pPageTable) + 4, 0);
}

// The next page number, or FALSE when the page counter is full.
BOOL CountPage(PDEV* pdev) {
  if (pdev->wPageCount == 0xFFFF) {
    pdev->sOutputState = 0;
    EngSetLastError(ERROR_NO_SPOOL_SPACE);
    return FALSE;
  }
  ++pdev->wPageCount;
  return TRUE;
}

}  // namespace

BOOL TemfWriteOptionRecords(PDEV* pdev) {
  if (pdev->bPdl == kPdlMetafile) return TRUE;
  const DWORD size = pdev->pOptRecs != nullptr ? pdev->cbOptRecs : 0;
  BYTE head[kTemfHead];
  TemfPutHead(head, TEMFR_OPTIONRECORDS, size + kTemfHead);
  return TemfPutBytes(pdev, head, sizeof head) && TemfPutBytes(pdev, pdev->pOptRecs, size);
}

BOOL SetOptionRecordValue(PDEV* pdev, WORD type, WORD value, WORD* previous) {
  BYTE* list = static_cast<BYTE*>(pdev->pOptRecs);
  const DWORD size = list != nullptr ? pdev->cbOptRecs : 0;
  // Records {16-bit size, 16-bit type, ...} back to back; a size or type of
  // 0 ends the list. A record that runs past the kept bytes ends it too.
  for (DWORD at = 0; at + 4 <= size;) {
    const WORD recordSize = Get16Le(list + at);
    const WORD recordType = Get16Le(list + at + 2);
    if (recordSize == 0 || recordType == 0 || recordSize > size - at) break;
    if (recordType == type && recordSize >= 8) {
      if (previous != nullptr) *previous = Get16Le(list + at + 6);
      Put16Le(list + at + 6, value);
      return TRUE;
    }
    at += recordSize;
  }
  return FALSE;
}

BOOL TemfEnsurePage(PDEV* pdev) {
  if (PageOpen(pdev) || pdev->fDeferredPageStart == 0) return TRUE;
  return TemfStartPage(pdev, nullptr);
}

BOOL TemfStartDoc(PDEV* pdev, SURFOBJ*, LPWSTR pwszDocName, DWORD) {
  if (pdev->sOutputState != 0) {
    EngSetLastError(ERROR_NO_SPOOL_SPACE);
    return FALSE;
  }
  if (pdev->pwszDocName != nullptr) HeapFree(pdev->hHeap, 0, pdev->pwszDocName);
  pdev->pwszDocName = nullptr;
  if (pwszDocName != nullptr) {
    const size_t units = std::char_traits<char16_t>::length(pwszDocName) + 1;
    pdev->pwszDocName = static_cast<LPWSTR>(HeapAlloc(pdev->hHeap, 0, units * sizeof(WCHAR)));
    if (pdev->pwszDocName == nullptr) return FALSE;
    std::memcpy(pdev->pwszDocName, pwszDocName, units * sizeof(WCHAR));
  }
  pdev->sOutputState = 1;
  pdev->wPageCount = 0;
  pdev->cbStream = 0;
  if (pdev->pPageTable != nullptr) std::memset(pdev->pPageTable, 0, GlobalSize(pdev->pPageTable));
  return TemfPutBytes(pdev, kTemfSignature, sizeof kTemfSignature);
}

BOOL TemfWritePageSettings(PDEV* pdev) {
  const DWORD page = pdev->wPageCount;
  if (!TemfSetPageOffset(pdev, page)) {
    pdev->sOutputState = 0;
    EngSetLastError(ERROR_NO_SPOOL_SPACE);
    return FALSE;
  }
  TEMFRECBUF rec;
  TemfBuildPageSetup(pdev, page, &rec);
  if (!WriteBuilt(pdev, rec) || !WriteStateRecords(pdev)) return FALSE;
  if (pdev->dwNextObject == 0) pdev->dwNextObject = 1;
  if (pdev->bPdl != kPdlMetafile) {
    // The reader starts every page of these languages afresh.
    if (pdev->pRecBuffer != nullptr) {
      std::memset(pdev->pRecBuffer, 0, pdev->cbRecBuffer < kHandleCacheBytes ? pdev->cbRecBuffer : kHandleCacheBytes);
    }
    pdev->cFontCache = 0;
    pdev->cBrushCache = 0;
    pdev->cPenCache = 0;
  }
  return TRUE;
}

BOOL TemfStartPage(PDEV* pdev, SURFOBJ*) {
  if (pdev->sOutputState <= 0) return FALSE;
  if (PageOpen(pdev)) return TRUE;
  if (pdev->wPageCount == 0 && !WriteJobRecords(pdev)) return FALSE;
  if (!CountPage(pdev)) return FALSE;
  ClearPageFlags(pdev);
  pdev->sOutputState = static_cast<SHORT>(pdev->sOutputState | kTemfPageOpen);
  ClearPageCounters(pdev);
  return TemfWritePageSettings(pdev);
}

void TemfCountEscapePage(PDEV* pdev) {
  ClearPageFlags(pdev);
  (void)CountPage(pdev);
  ClearPageCounters(pdev);
}

BOOL TemfEndPageEntry(PDEV* pdev) {
  DWORD columns[8];
  TemfFillPageColumns(pdev, pdev->wPageCount, columns);
  if (!PageOpen(pdev)) return Flowing(pdev);
  TemfCountRecord(pdev, kEndPageSize);
  BYTE record[kEndPageSize] = {};
  TemfPutHead(record, TEMFR_ENDPAGE, kEndPageSize);
  Put32Le(record + 8, kEndPageSize - 20);
  Put32Le(record + 12, 16);
  for (int i = 0; i < 8; ++i) {
    BYTE* item = record + 16 + 12 * i;
    Put32Le(item, kPageEndIds[i]);
    Put32Le(item + 4, 12);
    Put32Le(item + 8, columns[i]);
  }
  Put32Le(record + 16 + 96 + 4, 12);
  Put32Le(record + kEndPageSize - 4, kEndPageSize);
  return TemfPutBytes(pdev, record, sizeof record);
}

BOOL TemfClosePage(PDEV* pdev) {
  if (pdev->bPdl == kPdlMetafile) {
    DeleteGlyphFonts(pdev);
    DeleteBrushHandles(pdev);
    DeletePenHandles(pdev);
  } else {
    TemfForgetPen(pdev);
  }
  return TemfEndPageEntry(pdev);
}

BOOL TemfSendPage(PDEV* pdev, SURFOBJ*) {
  if (pdev->sOutputState <= 0) return FALSE;
  if (!PageOpen(pdev)) {
    // A page that had no drawing and no page start still takes its place in
    // the stream; the first one brings the job records with it.
    if (pdev->wPageCount == 0 && !WriteJobRecords(pdev)) return FALSE;
    if (!CountPage(pdev) || !TemfWritePageSettings(pdev)) return FALSE;
  }
  if (pdev->sOutputState <= 0) return FALSE;
  const BOOL ended = TemfClosePage(pdev);
  pdev->sOutputState = static_cast<SHORT>(pdev->sOutputState & ~kTemfPageOpen);
  return ended && Flowing(pdev);
}

BOOL TemfEndDoc(PDEV* pdev, SURFOBJ*, FLONG) {
  if (pdev->sOutputState <= 0) {
    pdev->dwNextObject = 0;
    pdev->sOutputState = 0;
    return TRUE;
  }
  BOOL written = TRUE;
  if (PageOpen(pdev)) written = TemfEndPageEntry(pdev);
  written = written && TemfWritePageTable(pdev, pdev->wPageCount);
  written = TemfFlush(pdev) && written;
  pdev->dwNextObject = 0;
  pdev->sOutputState = 0;
  if (pdev->pRowBuffer != nullptr) GlobalFree(pdev->pRowBuffer);
  if (pdev->pCompressBuffer != nullptr) GlobalFree(pdev->pCompressBuffer);
  pdev->pRowBuffer = nullptr;
  pdev->cbRowBuffer = 0;
  pdev->pCompressBuffer = nullptr;
  pdev->cbCompressBuffer = 0;
  return written;
}
