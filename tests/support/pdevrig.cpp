// The hand-filled PDEV of pdevrig.h.
#include "tests/support/pdevrig.h"

#include <cstring>

#include "pclrender/ddi/hooks/ddihooks.h"

// Supplies a zeroed PDEV for code that needs no enabled device, and releases at the end whatever
// was hung on it. Bind is a separate step: until it is called, the output record does not point at
// this PDEV's output state.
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

void PdevRig::MakeColourCaches() {
  static constexpr WORD kCounts[kColourCaches] = {6, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  static constexpr WORD kSizes[kColourCaches] = {8, 256, 8, 8, 64, 1024, 0, 8, 8, 8, 0};
  BYTE* block = static_cast<BYTE*>(GlobalAlloc(GPTR, kColourCacheBytes));
  pdev->pColourBlock = block;
  DWORD used = 0;
  for (int i = 0; i < kColourCaches; ++i) {
    // The caches lie back to back: the first takes 6 x 8 = 48 bytes, the second starts at 48 and
    // the third at 48 + 6 x 256 = 1584. A cache of entry size 0 shares its start with the next.
    pdev->aCaches[i] = COLOURCACHE{block + used, kCounts[i], kSizes[i], 0, 0};
    used += static_cast<DWORD>(kCounts[i]) * kSizes[i];
  }
}
