// The output mode of a PDEV (direct, recorded or automatic) from the DEVMODE's
// requested output and spool choice, and the recorder's blocks of a recorded
// job.
#include "common/spoolaccess.h"
#include "pclrender/ddi/hooks/pdev_build.h"

namespace {

// The spool choice 2 (automatic) resolved as the 0x40 request resolves it:
// the per-program value when there is one, else recorded for the raster
// languages. Written back into spoolMode; the journal byte takes it.
void ResolveSpoolChoice(PDEV* pdev, PCLDEVMODE* dm) {
  if (dm->spoolMode == 2) {
    const BYTE perProgram = dm->spoolModeResolved;
    if (perProgram != 0xFF && perProgram != 2) {
      dm->spoolMode = perProgram;
    } else {
      dm->spoolMode = pdev->bPdl == kPdlPcl5Raster || pdev->bPdl == kPdlColorRaster ? 1 : 0;
    }
  }
  pdev->fJournal = dm->spoolMode;
}

// The job features that only the recorder can print (the last five of the
// list of the colour host raster).
bool NeedsRecorderFeature(const PDEV* pdev) {
  const bool handDuplex = (pdev->finishCaps & 0x1800) != 0;
  return pdev->pageLayout == 1 || (pdev->dwManualDuplex & 1) != 0 || pdev->wFitPaper != 0 ||
         pdev->reverseOrder == 1 || (handDuplex && pdev->bDuplex != DMDUP_SIMPLEX);
}

// Spool choice 2 for a request other than 0x40 and 0x80.
BYTE AutomaticMode(PDEV* pdev, PCLDEVMODE* dm) {
  switch (pdev->bPdl) {
    case kPdlPcl5Raster:
      return kOutputRecorded;
    case kPdlColorRaster:
      if (pdev->watermarkOptions[2] != 0 || pdev->watermarkOptions[3] != 0 || dm->formWatermarkId1 != 0 ||
          dm->formWatermarkId2 != 0 || dm->jobAccounting != 0 || pdev->bPagesPerSheet > 1 ||
          NeedsRecorderFeature(pdev)) {
        return kOutputRecorded;
      }
      ResolveSpoolChoice(pdev, dm);
      return kOutputDirect;
    default:
      return NeedsRecorderFeature(pdev) ? kOutputRecorded : kOutputDirect;
  }
}

}  // namespace

void ResolveOutputMode(PDEV* pdev, PCLDEVMODE* dm) {
  const BYTE request = dm->jobOrigin;
  pdev->fJournal = 0;
  if (request == kOutputResolve) {
    pdev->bOutputMode = kOutputResolve;
    ResolveSpoolChoice(pdev, dm);
    return;
  }
  if (request == kOutputFollowUp) {
    pdev->bOutputMode = kOutputDirect;
    pdev->fFollowUp = 1;
    return;
  }
  if (pdev->bPdl == kPdlMetafile) {
    pdev->bOutputMode = kOutputRecorded;
  } else if (dm->spoolMode == 1) {
    pdev->bOutputMode = request == kOutputJournal ? kOutputJournal : kOutputRecorded;
    pdev->fJournal = request == kOutputJournal ? 1 : 0;
  } else if (dm->spoolMode == 0) {
    pdev->bOutputMode = request == kOutputRecorded ? kOutputRecorded : kOutputDirect;
  } else if (dm->spoolMode == 2) {
    pdev->bOutputMode = AutomaticMode(pdev, dm);
  } else {
    pdev->bOutputMode = kOutputDirect;
  }
}

BOOL AllocateRecorderBlocks(PDEV* pdev) {
  pdev->pRecBuffer = GlobalAlloc(GPTR, kPdevRecorderBuffer);
  if (pdev->pRecBuffer == nullptr) return FALSE;
  pdev->cbRecBuffer = kPdevRecorderBuffer;
  if (pdev->bPdl == kPdlMetafile) {
    pdev->pGlyphCache = GlobalAlloc(GPTR, kPdevGlyphCache);
    if (pdev->pGlyphCache == nullptr) return FALSE;
    pdev->cbGlyphCache = kPdevGlyphCache;
  }
  pdev->pPageTable = GlobalAlloc(GPTR, kPdevPageTable);
  if (pdev->pPageTable == nullptr) return FALSE;
  DWORD type = 0;
  DWORD needed = 0;
  BYTE value[4] = {};
  const DWORD rc = TvrGetPrinterData(pdev->hPrinter, u"Compress", &type, value, sizeof value, &needed);
  pdev->dwCompress = rc == ERROR_SUCCESS ? value[0] : 1;
  return TRUE;
}
