// The hand-filled PDEV of pdevrig.h.
#include "tests/support/pdevrig.h"

#include <cstring>

#include "pclrender/ddi/hooks/ddihooks.h"

PdevRig::PdevRig(BYTE pdl) : OutputRig(FALSE) {
  std::memset(pdev.get(), 0, sizeof(PDEV));
  pdev->wValid = kPdevValidPortrait;
  pdev->bPdl = pdl;
}

PdevRig::~PdevRig() {
  DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev.get()));
  if (pdev->pNupCells != nullptr) GlobalFree(pdev->pNupCells);
  if (pdev->pColourBlock != nullptr) GlobalFree(pdev->pColourBlock);
  if (pdev->hHeap != nullptr) HeapDestroy(pdev->hHeap);
}

void PdevRig::Bind() { out.psOutputState = &pdev->sOutputState; }
