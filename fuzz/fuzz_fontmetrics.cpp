// Fuzzes the device-font metric readers both PCL DLLs share: the input is read
// as a soft font's metrics file (.PFM, packed or aligned by its version word)
// and as a cartridge metrics file (.PCM) whose records are parsed in turn;
// every font parsed is rescaled and put into a list, whose offsets must stay
// inside the block.
#include <cstdint>
#include <vector>

#include "common/fontmetrics.h"

namespace {

void Check(const std::vector<BYTE>& list) {
  if (list.size() < kDevFontListHeadSize) __builtin_trap();
  size_t count = list[4] | list[5] << 8;
  size_t strings = list[8] | list[9] << 8 | list[10] << 16;
  size_t base = kDevFontListHeadSize + count * kDevFontRecSize;
  for (size_t i = 0; i < count; ++i) {
    const BYTE* r = list.data() + kDevFontListHeadSize + i * kDevFontRecSize;
    size_t face = r[4] | r[5] << 8 | r[6] << 16;
    if (face >= strings || base + face >= list.size()) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> devmode(sizeof(PCLDEVMODE), 0);
  DevFontListBuilder list;
  for (WORD kind = 1; kind <= 2; ++kind) {
    DevFontWork font;
    if (ParseFontMetricRecord(data, size, kind, kind == 2, &font) == FontParse::kOk) {
      ScaleFontWork(&font, 600);
      list.Add(font);
    }
  }
  for (auto [at, n] : CartridgeFontRecords(data, size)) {
    if (at > size || n > size - at) __builtin_trap();
    DevFontWork font;
    if (ParseFontMetricRecord(data + at, n, 3, false, &font) == FontParse::kOk) {
      ScaleFontWork(&font, 300);
      list.Add(font);
    }
  }
  Check(list.Finish(devmode.data()));
  return 0;
}
