// The n-up layout, until it exists: an empty cell table of pages per sheet
// cells.
#include "pclrender/ddi/bodies.h"

BOOL BuildNupLayout(PDEV* pdev, const PAGEFORMAT*, BYTE* mark) {
  *mark = 0;
  const DWORD cells = pdev->bPagesPerSheet > 0 ? pdev->bPagesPerSheet : 1;
  pdev->pNupCells = GlobalAlloc(GPTR, cells * 16);
  return pdev->pNupCells != nullptr;
}
