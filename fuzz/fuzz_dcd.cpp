// Fuzz target of the PostScript DCD reader: the block applier with the
// driver's dispatchers, and a walk that enters every record and reads each
// one as a string sub-record into an ANSI and a wide field.
#include <cstddef>
#include <cstdint>

#include "psui/core/dcd/dcdcntrl.h"

namespace {

void WalkAll(TagParseCntrl* reader) {
  TagInfo info;
  while (TagParse_Open(reader, &info)) {
    TagParseCntrl copy = *reader;
    char ansi[8];
    WCHAR wide[4];
    DWORD count = 0;
    (void)ParseStringSubTag(&copy, ansi, sizeof(ansi), &count, 0, 0);
    copy = *reader;
    (void)ParseStringSubTag(&copy, wide, sizeof(wide), &count, 0, kTagFlagWide);
    WalkAll(reader);
    TagParse_Close(reader);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 0xFFFFFFFFu) return 0;
  int devmode = 0, printerData = 0;
  ParseCfgDataCntrl* dcd =
      InitParseCfgDataCntrl(reinterpret_cast<HANDLE>(&devmode), &devmode, &printerData, data, static_cast<DWORD>(size));
  if (dcd == nullptr) return 0;
  (void)RestoreDrvCfgDataBlockToCurSet(dcd);
  FreeParseCfgDataCntrl(dcd);
  TagParseCntrl* reader = TagParse_InitCntrl(data, static_cast<DWORD>(size));
  if (reader != nullptr) WalkAll(reader);
  TagParse_FreeCntrlAll(reader);
  return 0;
}
