// Bodies that later parts of the renderer and of the recorder fill in: until
// then each drawing, page and escape body answers FALSE with
// ERROR_INVALID_PARAMETER, and the band, n-up and font-table steps do the
// least that keeps the PDEV whole.
#include <cstring>

#include "pclrender/ddi/hooks/ddihooks.h"
#include "pclrender/record/temfdoc.h"

namespace {

// The answer of a body that does not exist yet.
BOOL NotYet() {
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

BOOL TemfResetPDEV(PDEV*, PDEV*) { return NotYet(); }
BOOL TemfSendPage(PDEV*, SURFOBJ*) { return NotYet(); }
BOOL TemfStartPage(PDEV*, SURFOBJ*) { return NotYet(); }
BOOL TemfStartDoc(PDEV*, SURFOBJ*, LPWSTR, DWORD) { return NotYet(); }
ULONG TemfEscape(PDEV*, SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID) { return NotYet(); }
BOOL TemfEndDoc(PDEV*, SURFOBJ*, FLONG) { return NotYet(); }

void FreeDownloadFontTable(PDEV* pdev) {
  if (pdev->pSlotTable != nullptr) GlobalFree(pdev->pSlotTable);
  pdev->pSlotTable = nullptr;
}

