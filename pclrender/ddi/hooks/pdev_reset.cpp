// The end of a PDEV and its hand-over: PclResetPDEV (the job state carried
// into the PDEV that GDI makes when the DEVMODE changes between pages),
// DrvDisablePDEV and FreePdev, and the driver-information helper.
#include <cstring>

#include "common/spoolaccess.h"
#include "pclrender/ddi/band/band.h"
#include "pclrender/ddi/hooks/ddihooks.h"

namespace {

// Frees a GlobalAlloc block held in a PDEV field and clears the field.
template <typename T>
void FreeBlock(T*& block) {
  if (block != nullptr) GlobalFree(const_cast<void*>(static_cast<const void*>(block)));
  block = nullptr;
}

// The page set-up change of a reset: the set-up byte and the change bits.
void MarkSetupChanges(const PDEV* oldPdev, PDEV* newPdev) {
  WORD bits = static_cast<WORD>((oldPdev->bChange | oldPdev->bChange2 << 8) & 0x2FF);
  if (oldPdev->wCopies != newPdev->wCopies) bits |= 8;
  const bool orientation = oldPdev->wValid != newPdev->wValid;
  const bool source = oldPdev->wDefaultSource != newPdev->wDefaultSource;
  const bool paper = oldPdev->wPaperSize != newPdev->wPaperSize;
  const bool duplex = newPdev->duplexUnit != 0 && oldPdev->bDuplex != newPdev->bDuplex;
  const bool pages = oldPdev->bPagesPerSheet != newPdev->bPagesPerSheet;
  bool changed = oldPdev->fSetupChanged != 0;
  if (orientation || source || paper || duplex || pages) {
    changed = true;
    if (orientation || source || paper || duplex) bits |= 2;
    if (source) bits |= 0x80;
    if (paper) bits |= 0x40;
    if (orientation) bits |= 0x20;
    if (duplex) bits |= 0x100;
    if (pages && oldPdev->bPagesPerSheet > 1) bits |= 0x200;
  }
  newPdev->bChange = static_cast<BYTE>(bits & 0xFF);
  newPdev->bChange2 = static_cast<BYTE>(bits >> 8);
  newPdev->fSetupChanged = changed ? 1 : 0;
}

// The graphics and per-language state of the old PDEV.
void CarryGraphicsState(const PDEV* oldPdev, PDEV* newPdev) {
  if (oldPdev->wHpglState != 0 && newPdev->wHpglState != 0) {
    newPdev->wHpglState = oldPdev->wHpglState;
    newPdev->hpgl = oldPdev->hpgl;
  }
  newPdev->pcl5 = oldPdev->pcl5;
  PVOID ownPalette = newPdev->xl.pPalette;
  newPdev->xl = oldPdev->xl;
  // The palette last set lives in the old PDEV's buffer: none is set in the new one.
  newPdev->xl.pPalette = ownPalette;
  newPdev->xl.wPaletteCount = 0;
}

// The job's output and font state of the old PDEV; the slot table and the
// deferred text records change hands.
void CarryJobState(PDEV* oldPdev, PDEV* newPdev) {
  newPdev->wDrawState = oldPdev->wDrawState;
  newPdev->sOutputState = oldPdev->sOutputState;
  newPdev->wPageFontCount = oldPdev->wPageFontCount;
  newPdev->wPageDownloadFlag = oldPdev->wPageDownloadFlag;
  newPdev->lMemLeft = oldPdev->lMemLeft;
  newPdev->renderLimits[0] = oldPdev->renderLimits[0];
  newPdev->wPageCount = oldPdev->wPageCount;
  newPdev->wNupCellIndex = oldPdev->wNupCellIndex;
  newPdev->wPagesFinished = oldPdev->wPagesFinished;
  newPdev->wNextSoftFontId = oldPdev->wNextSoftFontId;
  newPdev->fSuppressed = oldPdev->fSuppressed;
  newPdev->dwUiValue = oldPdev->dwUiValue;
  newPdev->dwManualDuplex = oldPdev->dwManualDuplex;
  newPdev->fBanding = oldPdev->fBanding;
  newPdev->cbBandMemory = oldPdev->cbBandMemory;
  newPdev->bidiUpdate = oldPdev->bidiUpdate;
  newPdev->fReset = 1;
  FreeDownloadFontTable(newPdev);
  newPdev->pSlotTable = oldPdev->pSlotTable;
  oldPdev->pSlotTable = nullptr;
  FreeTextRecordLists(newPdev);
  newPdev->pTextRecords = oldPdev->pTextRecords;
  newPdev->pTextRecords2 = oldPdev->pTextRecords2;
  oldPdev->pTextRecords = nullptr;
  oldPdev->pTextRecords2 = nullptr;
  newPdev->wLruHead = oldPdev->wLruHead;
  newPdev->wLruTail = oldPdev->wLruTail;
  std::memcpy(newPdev->abFontState, oldPdev->abFontState, sizeof newPdev->abFontState);
}

// The document name, copied onto the new PDEV's heap.
void CopyDocName(const PDEV* oldPdev, PDEV* newPdev) {
  if (oldPdev->pwszDocName == nullptr) return;
  const size_t units = std::char_traits<char16_t>::length(oldPdev->pwszDocName) + 1;
  LPWSTR copy = static_cast<LPWSTR>(HeapAlloc(newPdev->hHeap, 0, units * sizeof(WCHAR)));
  if (copy == nullptr) return;
  std::memcpy(copy, oldPdev->pwszDocName, units * sizeof(WCHAR));
  newPdev->pwszDocName = copy;
}

}  // namespace

BOOL PclResetPDEV(PDEV* oldPdev, PDEV* newPdev) {
  if (!IsValidPdev(oldPdev) || !IsValidPdev(newPdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  CarryGraphicsState(oldPdev, newPdev);
  CarryJobState(oldPdev, newPdev);
  MarkSetupChanges(oldPdev, newPdev);
  CopyDocName(oldPdev, newPdev);
  // A page set-up command ('o', the end of ESC&l#O) still waiting in the old
  // buffer means the next page must state its set-up again.
  if (oldPdev->sOutputState > 0 && newPdev->fSetupChanged == 0 && oldPdev->pbMain != nullptr &&
      oldPdev->cbMain <= kPdevBufferSize && std::memchr(oldPdev->pbMain, 0x6F, oldPdev->cbMain) != nullptr) {
    newPdev->fSetupChanged = 1;
  }
  return TRUE;
}

void WINAPI DrvDisablePDEV(DHPDEV dhpdev) {
  PDEV* pdev = reinterpret_cast<PDEV*>(dhpdev);
  if (!IsValidPdev(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  if (pdev->hpalDefault != nullptr) EngDeletePalette(pdev->hpalDefault);
  pdev->hpalDefault = nullptr;
  FreePdev(pdev);
}

void FreePdev(PDEV* pdev) {
  // Grey rectangles of a band never sent would otherwise stay in the table.
  ForgetGreyRectangles(pdev);
  ForgetBandInk(pdev);
  if (pdev->hModule != nullptr) {
    EngFreeModule(pdev->hModule);
    if (gDriverModule == pdev->hModule) gDriverModule = nullptr;
  }
  if (pdev->hpalDefault != nullptr) EngDeletePalette(pdev->hpalDefault);
  FreeBlock(pdev->pNupCells);
  FreeBlock(pdev->pSubstitutes);
  FreeBlock(pdev->pColourBlock);
  FreeBlock(pdev->xl.pPalette);
  FreeBlock(pdev->pDevmode);
  FreeBlock(pdev->pOptRecs);
  FreeBlock(pdev->pRecBuffer);
  FreeBlock(pdev->pGlyphCache);
  FreeBlock(pdev->pPageTable);
  FreeBlock(pdev->pFontNames);
  FreeBlock(pdev->pCompressBuffer);
  FreeBlock(pdev->pRowBuffer);
  FreeBlock(pdev->pInstructionPicture);
  FreeBlock(pdev->pbText);
  FreeDownloadFontTable(pdev);
  FreeBlock(pdev->pbScratch);
  FreeBlock(pdev->pbMain);
  FreeTextRecordLists(pdev);
  FreeDeviceFontList(pdev);
  HeapDestroy(pdev->hHeap);
}

LPBYTE AllocPrinterDriverInfo(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  if (TvrGetPrinterDriver(printer, nullptr, level, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) {
    return nullptr;
  }
  LPBYTE info = static_cast<LPBYTE>(GlobalAlloc(GPTR, needed));
  if (info == nullptr) return nullptr;
  if (!TvrGetPrinterDriver(printer, nullptr, level, info, needed, &needed)) {
    GlobalFree(info);
    return nullptr;
  }
  return info;
}
