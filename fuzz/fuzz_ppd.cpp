// Fuzzes the PPD reader, keyword handlers and packer: parses the input as a
// PPD held in memory, then packs and unpacks the result and runs the queries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "byteorder.h"
#include "psui/core/ppd/bpd.h"
#include "win/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  FILETIME time{1, 2};
  PPDOBJ* ppd = PPDOBJ_CreateFromBytes(u"C:\\ppd\\VJKEW1P3.PPD", data, static_cast<DWORD>(size), &time, nullptr);
  if (ppd == nullptr) return 0;
  PBYTE block = PackPpdData(ppd);
  if (block == nullptr) return 0;
  DWORD packed = Get32Le(block);
  if (UnpackPpdData(block, packed)) {
    auto* p = reinterpret_cast<PPDOBJ*>(block);
    // The selection arrays as the DEVMODE and the printer properties hold
    // them, each a block of its own so that a read past one shows.
    std::vector<BYTE> documents(PPD_SELECTION_BYTES), installables(PPD_SELECTION_BYTES);
    std::vector<BYTE> allDocuments(p->docGroups + 1u), allInstallables(p->instGroups + 1u);
    PpdDefaultDocumentStickyFeatures(p, allDocuments.data());
    PpdDefaultPrinterStickyFeatures(p, allInstallables.data());
    std::copy_n(allDocuments.begin(), std::min<size_t>(p->docGroups, PPD_SELECTION_BYTES), documents.begin());
    std::copy_n(allInstallables.begin(), std::min<size_t>(p->instGroups, PPD_SELECTION_BYTES), installables.begin());
    // Each query walks every group against the whole constraint table; the
    // first groups of each class take every path the query has.
    constexpr WORD kGroupsAsked = 32;
    for (WORD g = 0; g < p->docGroups && g < kGroupsAsked; g++)
      PpdFeatureConstrained(p, installables.data(), documents.data(), g, documents[g % PPD_SELECTION_BYTES]);
    for (WORD g = 0; g < p->instGroups && g < kGroupsAsked; g++)
      PpdFeatureConstrained(p, installables.data(), nullptr, g, 0);
    PpdDefaultResolution(p);
    PpdSupportCustomPageSize(p, 612 * 256, 792 * 256);
  }
  GlobalFree(block);
  return 0;
}
