// Fuzzes the BPD loader: the input is a cache file's content; it is checked
// and unpacked, and an accepted block is walked through the queries.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "psui/core/ppd/bpd.h"
#include "win/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 1 << 20) return 0;
  auto* block = static_cast<PBYTE>(GlobalAlloc(GMEM_FIXED, size));
  if (block == nullptr) return 0;
  memcpy(block, data, size);
  // The size word must match for the block to be read at all; set it so the
  // fuzzer spends its time on the rest.
  DWORD n = static_cast<DWORD>(size);
  memcpy(block, &n, 4);
  if (UnpackPpdData(block, n)) {
    auto* ppd = reinterpret_cast<PPDOBJ*>(block);
    BYTE selections[512] = {};
    if (ppd->docGroups + ppd->instGroups <= 512) {
      PpdDefaultDocumentStickyFeatures(ppd, selections);
      PpdDefaultPrinterStickyFeatures(ppd, selections + ppd->docGroups);
      for (WORD g = 0; g < ppd->docGroups; g++) PpdFeatureConstrained(ppd, selections + ppd->docGroups, selections, g, 0);
    }
    PpdDefaultResolution(ppd);
    PpdFindResolution(ppd, 600, 1, 2);
    PpdSupportDuplex(ppd);
    PpdSupportCustomPageSize(ppd, 612 * 256, 792 * 256);
    for (DWORD i = 0; ppd->fontDir && i < ppd->fontDir->count; i++) (void)ppd->fontDir->entries[i].metric;
  }
  GlobalFree(block);
  return 0;
}
