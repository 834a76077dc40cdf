// Fuzzes the device-font sources both PCL DLLs read: the input is taken as a
// double-byte metrics file (VJKEW2F0.DFM), as the bytes of a soft-font list
// file and as those of a cartridge list file, each walked into a list whose
// face offsets must stay inside the block.
#include <cstdint>
#include <vector>

#include "common/fontlistfile.h"
#include "common/fontsources.h"

namespace {

void Check(const DevFontSources& build) {
  std::vector<BYTE> devmode(sizeof(PCLDEVMODE), 0);
  std::vector<BYTE> list = build.list.Finish(devmode.data());
  if (list.size() < kDevFontListHeadSize) __builtin_trap();
  size_t count = list[4] | list[5] << 8;
  size_t strings = list[8] | list[9] << 8 | list[10] << 16;
  size_t base = kDevFontListHeadSize + count * kDevFontRecSize;
  if (count > kDevFontMaxRecords) __builtin_trap();
  for (size_t i = 0; i < count; ++i) {
    const BYTE* r = list.data() + kDevFontListHeadSize + i * kDevFontRecSize;
    size_t face = r[4] | r[5] << 8 | r[6] << 16;
    if (face >= strings || base + face >= list.size()) __builtin_trap();
  }
}

void Walk(const FONTLISTKIND& kind, const uint8_t* data, size_t size) {
  HRECLIST list = RECLIST_FromBytes(data, static_cast<DWORD>(size), kind.rules);
  if (list == nullptr) return;
  DevFontSources build;
  build.resolution = 600;
  if (&kind == &kSoftFontList)
    AddSoftFonts(&build, list);
  else
    AddCartridgeFonts(&build, list);
  RECLIST_Free(list);
  Check(build);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  DevFontSources dbcs;
  dbcs.resolution = 300;
  AddDoubleByteFonts(&dbcs, data, size);
  Check(dbcs);
  Walk(kSoftFontList, data, size);
  Walk(kCartridgeList, data, size);
  return 0;
}
