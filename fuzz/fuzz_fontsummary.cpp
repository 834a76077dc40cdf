// Fuzzes the reader of the font summary file as both PCL DLLs read it: the
// input is the file's bytes; the key is the first entry's own key when there
// is one (so the walk reaches a list), else a key of zeros. The found entry is
// moved to the front, its list read as a driver-information list, and a
// list stored for the key over the damaged file.
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/fontsummary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const BYTE> file(data, size);
  std::vector<BYTE> key(sizeof(PCLDEVMODE), 0);
  if (FontSummaryHeadValid(file)) {
    size_t first = data[24] | data[25] << 8 | data[26] << 16 | static_cast<size_t>(data[27]) << 24;
    if (size - first >= key.size()) std::memcpy(key.data(), data + first, key.size());
  }
  // A key without DM_PRINTQUALITY shares no list, not even with itself.
  const bool findable = (key[72 + 1] & 0x04) != 0;
  FontSummaryHit hit;
  if (FontSummaryFind(file, key.data(), &hit)) {
    // The list's bytes read as a driver-information list, as a font's metrics carry one.
    for (WORD type = 1; type <= 3; ++type) {
      WORD n = 0;
      if (const BYTE* item = FindFontInfoItem(data + hit.list, hit.listSize, type, &n)) {
        if (item + n > data + hit.list + hit.listSize) __builtin_trap();
      }
    }
    std::vector<BYTE> moved = FontSummaryMoveToFront(file, hit.entry);
    FontSummaryHit again;
    if (!FontSummaryFind(moved, key.data(), &again) || again.listSize != hit.listSize) __builtin_trap();
  }
  const BYTE list[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  std::vector<BYTE> stored = FontSummaryStore(file, key.data(), list, {});
  if (findable && (!FontSummaryFind(stored, key.data(), &hit) || hit.listSize != sizeof list)) __builtin_trap();
  return 0;
}
