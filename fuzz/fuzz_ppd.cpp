// Fuzzes the PPD reader, keyword handlers and packer: parses the input as a
// PPD held in memory, then packs and unpacks the result and runs the queries.
#include <cstddef>
#include <cstdint>

#include "psui/core/ppd/bpd.h"
#include "win/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  FILETIME time{1, 2};
  PPDOBJ* ppd = PPDOBJ_CreateFromBytes(u"C:\\ppd\\VJKEW1P3.PPD", data, static_cast<DWORD>(size), &time, nullptr);
  if (ppd == nullptr) return 0;
  PBYTE block = PackPpdData(ppd);
  if (block == nullptr) return 0;
  DWORD packed = DWORD(block[0]) | DWORD(block[1]) << 8 | DWORD(block[2]) << 16 | DWORD(block[3]) << 24;
  if (UnpackPpdData(block, packed)) {
    auto* p = reinterpret_cast<PPDOBJ*>(block);
    BYTE selections[512] = {};
    if (p->docGroups + p->instGroups <= 512) {
      PpdDefaultDocumentStickyFeatures(p, selections);
      PpdDefaultPrinterStickyFeatures(p, selections + p->docGroups);
      PpdFeatureConstrained(p, selections + p->docGroups, selections, 0, 0);
    }
    PpdDefaultResolution(p);
    PpdSupportCustomPageSize(p, 612 * 256, 792 * 256);
  }
  GlobalFree(block);
  return 0;
}
