// The recorder's side of DrvResetPDEV: the new PDEV goes on with the old
// one's stream (page table, stream offset, caches and handles), so a reset
// between pages does not interrupt the recording.
#include <cstring>

#include "pclrender/record/temfdoc_impl.h"

namespace {

constexpr DWORD kHandleCacheBytes = kPdevRecorderBuffer;

// The values, clip and last pen last recorded; the pen's style copy lives
// on the old heap, so the new PDEV starts without a last pen.
void CarryRecordedValues(const PDEV* oldPdev, PDEV* newPdev) {
  std::memcpy(newPdev->adwRecorded, oldPdev->adwRecorded, sizeof newPdev->adwRecorded);
  for (int i = kTemfPenAttrs; i < kTemfPenColour; ++i) newPdev->adwRecorded[i] = 0;
  newPdev->adwRecorded[kTemfPenColour] = 0xFFFFFFFF;
}

// The old page table and stream offset, and the submitter's identity in the
// new DEVMODE copy (the job ticket names them).
void CarryStream(PDEV* oldPdev, PDEV* newPdev) {
  if (newPdev->pPageTable != nullptr) GlobalFree(newPdev->pPageTable);
  newPdev->pPageTable = oldPdev->pPageTable;
  oldPdev->pPageTable = nullptr;
  newPdev->cbStream = oldPdev->cbStream;
  PCLDEVMODE* to = newPdev->pDevmode;
  const PCLDEVMODE* from = oldPdev->pDevmode;
  if (to == nullptr || from == nullptr) return;
  std::memcpy(to->accountNumber, from->accountNumber, sizeof to->accountNumber);
  std::memcpy(to->computerName, from->computerName, sizeof to->computerName);
  std::memcpy(to->userName, from->userName, sizeof to->userName);
}

void CarryCaches(const PDEV* oldPdev, PDEV* newPdev) {
  newPdev->dwNextObject = oldPdev->dwNextObject;
  if (oldPdev->pRecBuffer != nullptr && newPdev->pRecBuffer != nullptr) {
    DWORD size = oldPdev->cbRecBuffer < newPdev->cbRecBuffer ? oldPdev->cbRecBuffer : newPdev->cbRecBuffer;
    if (size > kHandleCacheBytes) size = kHandleCacheBytes;
    std::memcpy(newPdev->pRecBuffer, oldPdev->pRecBuffer, size);
    newPdev->cFontCache = oldPdev->cFontCache;
    newPdev->cBrushCache = oldPdev->cBrushCache;
    newPdev->cPenCache = oldPdev->cPenCache;
  }
  if (oldPdev->pGlyphCache != nullptr && newPdev->pGlyphCache != nullptr) {
    const DWORD size = oldPdev->cbGlyphCache < newPdev->cbGlyphCache ? oldPdev->cbGlyphCache : newPdev->cbGlyphCache;
    std::memcpy(newPdev->pGlyphCache, oldPdev->pGlyphCache, size);
    newPdev->cGlyphFonts = oldPdev->cGlyphFonts;
  }
}

}  // namespace

BOOL TemfResetPDEV(PDEV* oldPdev, PDEV* newPdev) {
  // What the old PDEV holds goes out first, so the stream keeps its order;
  // a refused write then ends the new PDEV's output too.
  if (oldPdev->fSuppressed == 0 && oldPdev->sOutputState > 0) (void)TemfFlush(oldPdev);
  CarryRecordedValues(oldPdev, newPdev);
  // The same job state as a direct-mode reset: output state, page counter,
  // change bits, suppression, manual duplex, document name and the rest.
  (void)PclResetPDEV(oldPdev, newPdev);
  newPdev->bPdl = oldPdev->bPdl;
  if (oldPdev->wPageCount != 0) newPdev->bPdlCreated = oldPdev->bPdlCreated;
  if (newPdev->sOutputState != 0) CarryStream(oldPdev, newPdev);
  CarryCaches(oldPdev, newPdev);
  return TRUE;
}
