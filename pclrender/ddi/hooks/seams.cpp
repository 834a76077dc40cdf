// Bodies that later parts of the renderer fill in: the font-table step does
// the least that keeps the PDEV whole.
#include "pclrender/ddi/hooks/ddihooks.h"

void FreeDownloadFontTable(PDEV* pdev) {
  if (pdev->pSlotTable != nullptr) GlobalFree(pdev->pSlotTable);
  pdev->pSlotTable = nullptr;
}
